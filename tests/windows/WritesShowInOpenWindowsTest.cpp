// Every write the program makes shows at once in the open windows that show what it changed: a
// table of writes, each made as the user makes it, against the stock lists, the project's item
// list, the summary, the lists of the catalogue and the books, the storage tree and an open card,
// with no "Обновить" in between. The rows run in order, each on what the rows before it left.

#include "tests/catalogue/CatalogueTestSupport.h"

#include "catalogue/frmElementSupplier.h"
#include "catalogue/frmElementTypeEdit.h"
#include "catalogue/frmElementTypeSummary.h"
#include "catalogue/frmPin.h"
#include "catalogue/frmPinEdit.h"
#include "exchange/KVExchangeMonitor.h"
#include "exchange/KVPriceImport.h"
#include "platform/xls/XlsWorkbook.h"
#include "refbooks/frmBaseParam.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmStorage.h"
#include "refbooks/frmUnitEdit.h"
#include "shell/KVButtonEdit.h"
#include "stock/KVStock.h"
#include "stock/frmChangeCount.h"
#include "stock/frmElementAvail.h"
#include "stock/frmElementAvailEdit.h"
#include "stock/frmProject.h"
#include "stock/frmProjectEdit.h"
#include "stock/frmProjectItem.h"

#include <QSpinBox>
#include <QTreeWidget>

#include <functional>

namespace {

// Discards every log message it is handed, so the price import in the "price list imported" row
// can run without a real exchange window to write to.
class TQuietMonitor : public TKVExchangeMonitor {
public:
    void AddLogMsg(const QString&) override {}
};

// Each test starts from the catalogue fixture with the stock windows registered, and ends with
// three global options put back as they were, because the rows below change them.
class WritesShowInOpenWindowsTest : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        RegisterStockWindows();
        // The options are saved before ViewCountItems is forced on, so TearDown restores the
        // values from before the test and not the forced one.
        FSavedOptions = {::WriteOffAvailItemsInProject, ::MoveEmptyAvailToSpecStorage,
                         ::ViewCountItems};
        ::ViewCountItems = true;
    }
    void TearDown() override {
        std::tie(::WriteOffAvailItemsInProject, ::MoveEmptyAvailToSpecStorage, ::ViewCountItems) =
            FSavedOptions;
        // The "count emptied" row points emptied records at storage 9 through dmMain; this puts
        // that setting back, and it runs only while dmMain still exists.
        if (dmMain)
            dmMain->SetStorageForEmpty(0, QString());
        TCatalogueTest::TearDown();
    }

    // NE555 of class 1 in a case that can be drawn, without pins; class 2 has a base parameter.
    // Two stock records of it in place 1: 10 pieces, and 5 counted approximately. Project 1 in
    // work, one device planned and none made, needs 2 of the first and 1 of the second.
    void Fill() {
        AddUnit(1011, 1, QStringLiteral("шт"));
        AddClass(1, QStringLiteral("Микросхемы"));
        AddClass(2, QStringLiteral("Таймеры"));
        // Clear of the keys the generator gives the copies.
        AddBaseParam(100, 2, QStringLiteral("Uпит"), 1);
        AddCase(1, QStringLiteral("DIP-8"), 1, 4);
        AddType(1, 1, QStringLiteral("NE555"), QString(), 1);
        Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (%1, %2, 0)"),
             {1, QStringLiteral("Шкаф")});
        Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (%1, %2, 0)"),
             {9, QStringLiteral("Пустые")});
        // Record 1 holds 10 pieces with flag 0. Record 2 holds 5 with flag 1, which the lists show
        // as "~5".
        for (const auto& [id, count, flag] : {std::tuple{1, 10, 0}, std::tuple{2, 5, 1}})
            Exec(QStringLiteral("INSERT INTO T_ELEMENT_AVAIL (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                                "STORAGEID, V_COUNT_FLOAT, UNITCOUNTDBID, UNITCOUNTID, V_FLAG) "
                                "VALUES (%1, 1011, 1, 1, %2, 1011, 1, %3)"),
                 {id, count, flag});
        Exec(QStringLiteral("INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, "
                            "V_COUNTDEV_COMPLETE, F_PROGRESS, V_FLAG) VALUES (1, %1, 1, 0, 1, 0)"),
             {QStringLiteral("Усилитель")});
        // Item 1 draws 2 pieces from stock record 1 and item 2 draws 1 from record 2. These
        // per-device counts drive the write-off and the needs the rows below expect.
        for (const auto& [id, avail, count] : {std::tuple{1, 1, 2}, std::tuple{2, 2, 1}})
            Exec(QStringLiteral("INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTTYPEDBID, "
                                "ELEMENTTYPEID, ELEMENTAVAILID, V_COUNT_FLOAT, V_FLAG) VALUES "
                                "(%1, 1, 1011, 1, %2, %3, 0)"),
                 {id, avail, count});
        AddSupplier(1, QStringLiteral("Чип и Дип"));
    }

    // The text of a column of the row of a key, "<none>" when the list shows no such row.
    static QString Cell(const TKVListFrame* AFrame, quint32 ADBId, quint32 AId, int AColumn) {
        const int row = AFrame->Model()->Find({ADBId, AId});
        return row < 0 ? QStringLiteral("<none>") : AFrame->Model()->Row(row).Texts.value(AColumn);
    }
    // Collects one column of the top-level rows of a summary page, in display order; nested rows
    // are not included.
    static QStringList PageColumn(const TfrmElementTypeSummary* ASummary, TKVSummaryPage APage,
                                  int AColumn) {
        QStringList texts;
        const QTreeWidget* list = ASummary->PageList(APage);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(AColumn);
        return texts;
    }
    static void AnswerCount(const QString& AText) {
        AnswerModal<TfrmChangeCount>([=](TfrmChangeCount* ADialog) {
            ADialog->CountValue_SpinEdit()->setText(AText);
            ADialog->done(mrOk);
        });
    }
    // Answers the next selection dialog of type TDialog by selecting the given key in its book
    // frame and accepting.
    template <class TDialog> static void Pick(quint32 ADBId, quint32 AId) {
        AnswerModal<TDialog>([=](TDialog* ADialog) {
            ADialog->BookFrame()->SelectRecord(ADBId, AId);
            ADialog->accept();
        });
    }

    std::tuple<int, int, bool> FSavedOptions;
};

} // namespace

TEST_F(WritesShowInOpenWindowsTest, EveryWriteShowsAtOnceInTheWindowsThatShowIt) {
    Fill();
    DB();
    // Every window is open before the first write, so each check tests that a write reached
    // windows that were already showing the old data.
    T_frmElementAvail* all = OpenRBElementAvail()->BookFrame();
    T_frmElementAvail* place = OpenRBElementAvailOnStorage(1)->BookFrame();
    T_frmProjectItem* items = OpenRBProjectItem(1)->BookFrame();
    TfrmElementTypeSummary* summary = OpenCardElementTypeSummary(1011, 1);
    T_frmElementType* types = OpenRBElementTypeOnClass(1011, 1, true)->BookFrame();
    T_frmPin* pins = OpenRBPin(1011, 1)->BookFrame();
    T_frmBaseParam* baseParams = OpenRBBaseParam(1011, 1)->BookFrame();
    T_frmElementSupplier* prices = OpenRBElementSupplierOnElementType(1011, 1)->BookFrame();
    T_frmClass* classes = OpenRBClass()->BookFrame();
    T_frmStorage* storages = OpenRBStorage()->BookFrame();
    TfrmElementAvailEdit* stockCard = OpenCardElementAvail(1, false);
    // Stops the test before any row dereferences a window that failed to open.
    ASSERT_TRUE(all && place && items && summary && types && pins && baseParams && prices &&
                classes && storages && stockCard);
    // The storage tree keys places with DBID 0, and a node's text carries its record count in
    // brackets, e.g. "Шкаф (2)" for the two records in place 1.
    const auto storageText = [&](quint32 AId) {
        const TKVTreeNode* node = storages->TreeModel()->Find({0, AId});
        return node ? node->Text() : QStringLiteral("<none>");
    };
    // The card was opened on stock record 1 and nothing has been typed into it, so this field
    // follows that record's count through the rows.
    const auto stockCardCount = [&] {
        return Find<QLineEdit>(stockCard, "ElementAvailCount_SpinEdit")->text();
    };
    // The project's items show the stock they draw on as the stock list does: approximately.
    EXPECT_EQ(Column(items, 3), QStringList({"10", "~5"}));
    EXPECT_EQ(Column(all, 3), QStringList({"10", "~5"}));
    EXPECT_EQ(storageText(1), QStringLiteral("Шкаф (2)"));
    // The type is selected in the lists while the rows below change it.
    types->SelectRecord(1011, 1);
    // Stock records are keyed with DBID 0, while catalogue types use DBID 1011.
    all->SelectRecord(0, 1);
    // Both menu items start disabled because the type has no pins; the "pin added" row expects
    // them enabled.
    EXPECT_FALSE(types->MenuItem(QStringLiteral("pmiPttVisualView"))->isEnabled());
    EXPECT_FALSE(all->MenuItem(QStringLiteral("pmiPttVisualView"))->isEnabled());

    // Each row names its write, makes it the way the user would, and then checks the open windows.
    // Make runs on the state the earlier rows left behind.
    const struct {
        const char* Write;
        std::function<void()> Make;
        std::function<void()> Check;
    } rows[] = {
        {"write-off of two completed devices",
         [&] {
             ::WriteOffAvailItemsInProject = 2;
             TfrmProjectEdit* card = OpenCardProject(1, false);
             ASSERT_NE(card, nullptr);
             // With the write-off option at 2, saving 2 completed devices takes 2 × each item's
             // count from its stock record: 10 − 2×2 = 6 and 5 − 2×1 = 3, as the check expects.
             Find<QSpinBox>(card, "ProjectDeviceCompleteCount_SpinEdit")->setValue(2);
             ASSERT_TRUE(card->SaveItem());
             card->ForciblyCloseItem();
         },
         [&] {
             EXPECT_EQ(Column(all, 3), QStringList({"6", "~3"}));
             EXPECT_EQ(Column(place, 3), QStringList({"6", "~3"}));
             EXPECT_EQ(Column(items, 3), QStringList({"6", "~3"}));
             EXPECT_EQ(PageColumn(summary, spAvail, 1), QStringList({"6 шт", "3 шт"}));
             EXPECT_EQ(stockCardCount(), QStringLiteral("6"));
         }},
        {"quick count change",
         [&] {
             // ChangeCount acts on the selected record, so record 1 is selected again here; it
             // goes from 6 to 7.
             all->SelectRecord(0, 1);
             AnswerCount(QStringLiteral("7"));
             all->ChangeCount();
         },
         [&] {
             EXPECT_EQ(Column(place, 3), QStringList({"7", "~3"}));
             EXPECT_EQ(Column(items, 3), QStringList({"7", "~3"}));
             EXPECT_EQ(PageColumn(summary, spAvail, 1), QStringList({"7 шт", "3 шт"}));
             EXPECT_EQ(stockCardCount(), QStringLiteral("7"));
         }},
        {"count emptied, then every emptied record moved",
         [&] {
             ::LocalConfig = true;
             ::MoveEmptyAvailToSpecStorage = 0;
             // Emptied records are sent to storage 9, the "Пустые" place made in Fill.
             dmMain->SetStorageForEmpty(9, QStringLiteral("Пустые"));
             all->SelectRecord(0, 2);
             AnswerCount(QStringLiteral("0"));
             all->ChangeCount();
             // The list is cleared so that only the move's own report is compared.
             Messages.clear();
             all->pmiAddFunct_MoveEmptyClick();
             // Only record 2 stands at zero, so exactly one record is moved.
             EXPECT_EQ(Messages, QStringList({"Обновлено записей: 1"}));
             ::LocalConfig = false;
         },
         [&] {
             // Record 2 left place 1, so the place list keeps only record 1.
             EXPECT_EQ(Column(place, 0), QStringList({"NE555"}));
             EXPECT_EQ(Cell(all, 0, 2, 9), QStringLiteral("Пустые"));
             // Record 2 still shows as approximate: its count is 0, displayed as "~0".
             EXPECT_EQ(Column(items, 3), QStringList({"7", "~0"}));
             EXPECT_EQ(PageColumn(summary, spAvail, 3), QStringList({"Шкаф", "Пустые"}));
             // The move updates the tree counts on both sides: place 1 drops from 2 to 1, and
             // storage 9 rises from 0 to 1.
             EXPECT_EQ(storageText(1), QStringLiteral("Шкаф (1)"));
             EXPECT_EQ(storageText(9), QStringLiteral("Пустые (1)"));
         }},
        {"stock record added to the project",
         [&] {
             all->SelectRecord(0, 1);
             // The queued answers serve the dialogs AddToProject opens, in order: the project
             // choice, then a count of 3, then Yes to the question it asks.
             Pick<TfrmSelectProject>(0, 1);
             AnswerCount(QStringLiteral("3"));
             Answers = {mrYes};
             all->AddToProject();
         },
         [&] {
             // Project item 1 already drew 2 from record 1; adding 3 more gives 5.
             EXPECT_EQ(Cell(items, 0, 1, 2), QStringLiteral("5"));
             EXPECT_EQ(Cell(all, 0, 1, 6), QStringLiteral("5"));
             EXPECT_EQ(PageColumn(summary, spProject, 2), QStringList({"5 шт", "1 шт"}));
         }},
        {"planned devices of the project raised",
         [&] {
             TfrmProjectEdit* card = OpenCardProject(1, false);
             ASSERT_NE(card, nullptr);
             Find<QSpinBox>(card, "ProjectDeviceScheduledCount_SpinEdit")->setValue(3);
             ASSERT_TRUE(card->SaveItem());
             card->ForciblyCloseItem();
         },
         [&] {
             // The need column scales with the planned devices: 5 × 3 = 15 for record 1 and 1 × 3
             // = 3 for record 2.
             EXPECT_EQ(Column(all, 6), QStringList({"15", "3"}));
         }},
        {"pin added to the type",
         [&] {
             // Opens a card for a new pin of type 1011/1.
             TfrmPinEdit* card = OpenCardPin(0, 0, false, 1011, 1);
             ASSERT_NE(card, nullptr);
             Find<TKVButtonEdit>(card, "PinName_MRUEdit")->setText(QStringLiteral("VCC"));
             ASSERT_TRUE(card->SaveItem());
             card->ForciblyCloseItem();
         },
         [&] {
             EXPECT_EQ(Column(pins, 1), QStringList({"VCC"}));
             EXPECT_TRUE(types->MenuItem(QStringLiteral("pmiPttVisualView"))->isEnabled());
             EXPECT_TRUE(all->MenuItem(QStringLiteral("pmiPttVisualView"))->isEnabled());
             EXPECT_TRUE(summary->PageButton(2)->isEnabled());
             EXPECT_EQ(PageColumn(summary, spPin, 1), QStringList({"VCC"}));
         }},
        {"base parameters copied from another class",
         [&] {
             // The base parameters of class 2 are copied into the selected class 1, which NE555
             // belongs to.
             classes->SelectRecord(1011, 1);
             Pick<TfrmSelectClass>(1011, 2);
             classes->CopyBaseParamFromClass();
         },
         [&] {
             EXPECT_EQ(Column(baseParams), QStringList({"Uпит (шт)"}));
             // The types list gains a trailing column named after the copied parameter, with its
             // unit in brackets.
             EXPECT_EQ(types->Model()->Columns().back().Caption, QStringLiteral("Uпит (шт)"));
         }},
        {"price list imported",
         [&] {
             // The price sheet is built in memory, so the import reads no file.
             TXlsWorkbook book;
             TXlsSheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
             sheet.SetCellText(0, 0, QStringLiteral("Тип элемента"));
             sheet.SetCellText(0, 1, QStringLiteral("NE555"));
             sheet.SetCellNumber(1, 1, 12.5);
             TQuietMonitor monitor;
             TKVPriceImporter importer(*dmMain, monitor);
             // The supplier is set before the import, which is why supplier 1's name appears in
             // the price list and on the summary page.
             importer.SetSupplier(1);
             ASSERT_TRUE(importer.ImportPriceData(&sheet, false));
         },
         [&] {
             EXPECT_EQ(Column(prices, 1), QStringList({"Чип и Дип"}));
             EXPECT_EQ(PageColumn(summary, spSupplier, 0), QStringList({"Чип и Дип"}));
         }},
        {"unit renamed in its card",
         [&] {
             TfrmUnitEdit* card = OpenCardUnit(1011, 1, false);
             ASSERT_NE(card, nullptr);
             Find<QLineEdit>(card, "UnitPrefix_TextEdit")->setText(QStringLiteral("шт."));
             ASSERT_TRUE(card->SaveItem());
             card->ForciblyCloseItem();
         },
         [&] {
             // Renaming unit 1 changes every column that shows it: the stock and item lists, the
             // parameter captions and the summary counts.
             EXPECT_EQ(Column(all, 4), QStringList({"шт.", "шт."}));
             EXPECT_EQ(Column(items, 4), QStringList({"шт.", "шт."}));
             EXPECT_EQ(Column(baseParams), QStringList({"Uпит (шт.)"}));
             EXPECT_EQ(types->Model()->Columns().back().Caption, QStringLiteral("Uпит (шт.)"));
             // Record 2 now reads "0 шт." on the summary because it was emptied in the third row.
             EXPECT_EQ(PageColumn(summary, spAvail, 1), QStringList({"7 шт.", "0 шт."}));
         }},
        {"type renamed in its card",
         [&] {
             TfrmElementTypeEdit* card = OpenCardElementType(1011, 1, false, 0, 0, 0, 0);
             ASSERT_NE(card, nullptr);
             Find<QLineEdit>(card, "ElementTypeName_TextEdit")->setText(QStringLiteral("NE556"));
             ASSERT_TRUE(card->SaveItem());
             card->ForciblyCloseItem();
         },
         [&] {
             EXPECT_EQ(Column(all), QStringList({"NE556", "NE556"}));
             EXPECT_EQ(Column(items), QStringList({"NE556", "NE556"}));
             EXPECT_EQ(Column(types), QStringList({"NE556"}));
             // The summary window's title is built from the type name, so it follows the rename.
             EXPECT_EQ(summary->windowTitle(), QStringLiteral("NE556 - Сводная информация"));
         }},
    };
    // SCOPED_TRACE tags any failure with the row's name. Settle sits between each write and its
    // checks, and no explicit refresh is called anywhere.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Write);
        row.Make();
        Settle();
        row.Check();
    }
    // The card with nothing typed into it followed its record; what the user types is never
    // overwritten.
    Find<QLineEdit>(stockCard, "ElementAvailCount_SpinEdit")->setText(QStringLiteral("42"));
    // Record 1 goes from 7 to 8 in the list, while the card keeps the 42 typed into it.
    all->SelectRecord(0, 1);
    AnswerCount(QStringLiteral("8"));
    all->ChangeCount();
    EXPECT_EQ(stockCardCount(), QStringLiteral("42"));
    EXPECT_EQ(Cell(all, 0, 1, 3), QStringLiteral("8"));
}
