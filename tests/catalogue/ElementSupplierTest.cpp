// Supplier prices on a real database: the price list in its three modes with the price column's
// text and numeric sort; the price card that creates, moves and edits prices; bad input; a
// read-only card that writes nothing whatever the close question is answered.

#include "tests/catalogue/CatalogueTestSupport.h"

#include "catalogue/frmElementSupplier.h"
#include "catalogue/frmElementSupplierEdit.h"
#include "platform/sys/Win1251.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmSupplier.h"
#include "refbooks/frmSupplierEdit.h"
#include "shell/KVButtonEdit.h"
#include "shell/frmExportDataToFile.h"
#include "tests/support/XlrdSheet.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The stored price: type, supplier, price (or "-"), note, flag.
const QString kRowOf = QStringLiteral(
    "SELECT ELEMENTTYPEID || '|' || SUPPLIERID || '|' || COALESCE(CAST(V_PRICE AS VARCHAR(30)), "
    "'-') || '|' || COALESCE(S_TEXT, '-') || '|' || COALESCE(V_FLAG, -1) FROM T_ELEMENT_SUPPLIER "
    "WHERE ID = %1");

class ElementSupplierTest : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        // New prices take IDs from the restarted sequence, so they stay above the IDs 1 to 6 that
        // the tests insert directly and never collide with them.
        NewDB().Exec(QStringLiteral("ALTER SEQUENCE GEN_T_ELEMENT_SUPPLIER_ID RESTART WITH 1000"));
        // Only class 1 gets the third argument 3. The first test expects ImageIndex 3 on the row
        // of R-10, a type of this class.
        AddClass(1, QStringLiteral("Резисторы"), 3);
        AddClass(2, QStringLiteral("Конденсаторы"));
        AddType(1, 1, QStringLiteral("R-10"));
        AddType(2, 1, QStringLiteral("R-22"));
        AddType(3, 2, QStringLiteral("C-100"));
        AddSupplier(1, QStringLiteral("Чип и Дип"));
        AddSupplier(2, QStringLiteral("Элитан"));
    }

    // Inserts a price row with no V_PRICE, note 'опт' and flag 0. The lists show it as an empty
    // price cell and RowOf reports its price as '-'. ELEMENTTYPEDBID is fixed at 1011, the DBID
    // under which the lists and pickers select types.
    void AddNullPrice(quint32 AId, quint32 ATypeId, quint32 ASupplierId) {
        Exec(QStringLiteral("INSERT INTO T_ELEMENT_SUPPLIER (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                            "SUPPLIERID, S_TEXT, V_FLAG) VALUES (%1, 1011, %2, %3, 'опт', 0)"),
             {AId, ATypeId, ASupplierId});
    }
    // Reads one row in the kRowOf form, for example '2|1|-|под заказ|0' for type 2 at supplier 1
    // with no price.
    QString RowOf(quint32 AId) { return Scalar(kRowOf.arg(AId)).toString(); }
    // Takes a snapshot of every price row as 'ID:type/supplier/price', joined by spaces, with -1
    // for a missing price. Two equal snapshots show that nothing at all was written in between.
    QString AllRows() {
        return Scalar(QStringLiteral("SELECT LIST(ID || ':' || ELEMENTTYPEID || '/' || SUPPLIERID "
                                     "|| '/' || COALESCE(V_PRICE, -1), ' ') FROM (SELECT * FROM "
                                     "T_ELEMENT_SUPPLIER ORDER BY ID)"))
            .toString();
    }

    // The frame of the open price window for which AMatches holds.
    T_frmElementSupplier* Window(const std::function<bool(const T_frmElementSupplier&)>& AMatches) {
        // Returns the first open price window whose frame matches. ADD_FAILURE records a non-fatal
        // failure and execution continues, so callers must check for nullptr.
        for (TfrmElementSupplier* host : Main().FindMDIChildren<TfrmElementSupplier>())
            if (AMatches(*host->BookFrame()))
                return host->BookFrame();
        ADD_FAILURE() << "no price window";
        return nullptr;
    }
    T_frmElementSupplier* OfSupplier(quint32 AId) {
        DB();
        // The opener reports only success. The window is then looked up by mode and supplier ID,
        // because several price windows can be open at once.
        EXPECT_TRUE(TKVOpener<TOpenPricesOfSupplier>::Open(AId));
        return Window([AId](const T_frmElementSupplier& AFrame) {
            return AFrame.ListSelectDataMode() == essdmOnSupplier && AFrame.SupplierId() == AId;
        });
    }
    // Collects every open price card in the main window's MDI area. The tests read index 1 as the
    // card opened after the first.
    std::vector<TfrmElementSupplierEdit*> Cards() {
        return Main().FindMDIChildren<TfrmElementSupplierEdit>();
    }
    // The title sits on the MDI host widget that wraps the frame, not on the frame itself.
    static QString Caption(const T_frmElementSupplier* AFrame) {
        return AFrame->parentWidget()->windowTitle();
    }

    // AnswerModal is armed before the click because the picker runs modally inside click(), so its
    // answer must already be queued. The answer selects class AId under DBID 1011 and accepts.
    static void PickClass(TfrmElementSupplierEdit* ACard, quint32 AId) {
        AnswerModal<TfrmSelectClass>([AId](TfrmSelectClass* ADialog) {
            ADialog->BookFrame()->SelectRecord(1011, AId);
            ADialog->accept();
        });
        Find<TKVButtonEdit>(ACard, "ElementSupplierClass_ButtonEdit")->Button()->click();
    }
    // Works the same way as PickClass. The type picker selects type AId under DBID 1011.
    static void PickType(TfrmElementSupplierEdit* ACard, quint32 AId) {
        AnswerModal<TfrmSelectElementType>([AId](TfrmSelectElementType* ADialog) {
            ADialog->BookFrame()->SelectRecord(1011, AId);
            ADialog->accept();
        });
        Find<TKVButtonEdit>(ACard, "ElementSupplierType_ButtonEdit")->Button()->click();
    }
    // Unlike classes and types, suppliers are selected under DBID 0.
    static void PickSupplier(TfrmElementSupplierEdit* ACard, quint32 AId) {
        AnswerModal<TfrmSelectSupplier>([AId](TfrmSelectSupplier* ADialog) {
            ADialog->BookFrame()->SelectRecord(0, AId);
            ADialog->accept();
        });
        Find<TKVButtonEdit>(ACard, "ElementSupplierSupplier_ButtonEdit")->Button()->click();
    }
};

} // namespace

TEST_F(ElementSupplierTest, PricesOfATypeASupplierAndAClassWithTheirPriceColumn) {
    // Supplier 1 gets prices for types 1, 2 (no price) and 3; supplier 2 gets prices for types 1
    // and 2.
    AddPrice(1, 1, 1, 10);
    AddPrice(2, 1, 2, 9.5);
    AddNullPrice(3, 2, 1);
    AddPrice(4, 3, 1, 1234.567);
    AddPrice(5, 2, 2, 100);

    // A type's prices, from the element-type list's command.
    T_frmElementType* types = OpenOnClass(1);
    // The command acts on the selected type, so type 1 is selected before it is triggered.
    types->SelectRecord(1011, 1);
    QAction* prices = types->MenuItem(QStringLiteral("pmiElementSuppliers"));
    ASSERT_TRUE(prices->isEnabled());
    prices->trigger();
    // The trigger returns no window, so it is found by its mode and type ID.
    T_frmElementSupplier* ofType = Window([](const T_frmElementSupplier& AFrame) {
        return AFrame.ListSelectDataMode() == essdmOnElementType && AFrame.ElementType().Id == 1;
    });
    ASSERT_NE(ofType, nullptr);
    EXPECT_EQ(Caption(ofType), QStringLiteral("R-10 - Поставщики и цены"));
    // Column 2 is the price, and its header embeds the currency name that dmMain supplies.
    EXPECT_EQ(ofType->Model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Цена (%1)").arg(dmMain->CurrencyName()));
    EXPECT_EQ(Column(ofType, 1), QStringList({"Чип и Дип", "Элитан"}));
    // Prices show two decimals with a comma, so 9.5 becomes '9,50'. Both rows belong to type 1,
    // one at each supplier.
    EXPECT_EQ(Column(ofType, 2), QStringList({"10,00", "9,50"}));
    // This row is R-10's, a type of class 1, which was seeded with the extra 3.
    EXPECT_EQ(ofType->Model()->Row(0).ImageIndex, 3);

    // A supplier's prices: an empty cell without a price; sorted as numbers, also after a
    // refill, a missing price as 0.
    T_frmElementSupplier* ofSupplier = OfSupplier(1);
    ASSERT_NE(ofSupplier, nullptr);
    EXPECT_EQ(Caption(ofSupplier), QStringLiteral("Чип и Дип - Поставщики и цены"));
    // Supplier 1 has three rows: 10, the null price as an empty cell, and 1234.567 rounded to
    // '1234,57'.
    EXPECT_EQ(Column(ofSupplier, 2), QStringList({"10,00", "", "1234,57"}));
    // The first click sorts ascending by number, with the missing price as 0, so the empty cell
    // comes first.
    ofSupplier->ListViewColumnClick(2);
    EXPECT_EQ(Column(ofSupplier, 2), QStringList({"", "10,00", "1234,57"}));
    // A second click on the same column reverses the direction.
    ofSupplier->ListViewColumnClick(2);
    EXPECT_EQ(Column(ofSupplier, 2), QStringList({"1234,57", "10,00", ""}));
    AddPrice(6, 2, 1, 2);
    ofSupplier->RefreshData();
    // After the refill the descending numeric order still holds: 1234,57 > 10,00 > 2,00 > empty. A
    // text sort would have put '2,00' first.
    EXPECT_EQ(Column(ofSupplier, 2), QStringList({"1234,57", "10,00", "2,00", ""}));

    // The prices of a class's types, from the class book.
    TfrmClass* classes = OpenRBClass();
    ASSERT_NE(classes, nullptr);
    // Class 1 is selected so that the class book's command opens the prices of all that class's
    // types.
    classes->BookFrame()->SelectRecord(1011, 1);
    QAction* ofClassItem = classes->BookFrame()->MenuItem(QStringLiteral("pmiElementSuppliers"));
    ASSERT_TRUE(ofClassItem->isEnabled());
    ofClassItem->trigger();
    T_frmElementSupplier* ofClass = Window([](const T_frmElementSupplier& AFrame) {
        return AFrame.ListSelectDataMode() == essdmOnClass;
    });
    ASSERT_NE(ofClass, nullptr);
    EXPECT_EQ(Caption(ofClass), QStringLiteral("Резисторы - Поставщики и цены"));
    ofClass->ListViewColumnClick(0);
    // Types 1 and 2 belong to class 1. Sorted by type name, that gives two prices of R-10 (IDs 1
    // and 2) and three of R-22 (IDs 3, 5 and 6). C-100 is in class 2 and is absent.
    EXPECT_EQ(Column(ofClass), QStringList({"R-10", "R-10", "R-22", "R-22", "R-22"}));

    // The supplier book's command, asked again, brings the open window to the front.
    TfrmSupplier* suppliers = OpenRBSupplier();
    suppliers->BookFrame()->SelectRecord(0, 1);
    suppliers->BookFrame()->MenuItem(QStringLiteral("pmiElementSuppliers"))->trigger();
    // Supplier 1's window is already open, so the count stays at three (type, supplier and class
    // windows) instead of rising to four.
    EXPECT_EQ(Main().FindMDIChildren<TfrmElementSupplier>().size(), 3u);

    // "Поставщик" opens the selected row's supplier.
    ofSupplier->SelectRecord(0, 4);
    Button(ofSupplier, "SupplierOnElement_ToolButton")->click();
    ASSERT_EQ(Main().FindMDIChildren<TfrmSupplierEdit>().size(), 1u);
    EXPECT_EQ(Main().FindMDIChildren<TfrmSupplierEdit>()[0]->Id(), 1u);
    // No message box was shown along the way.
    EXPECT_EQ(Messages, QStringList());
}

TEST_F(ElementSupplierTest, CardsCreateAndMovePricesAndTheListsFollow) {
    AddPrice(1, 1, 1, 10);
    T_frmElementSupplier* first = OfSupplier(1);
    // Two supplier windows are open so that a later save can be seen moving a row between them.
    T_frmElementSupplier* second = OfSupplier(2);
    // Add in supplier 1's window opens a card prefilled with that supplier, no class, and the
    // price box checked at 0,00.
    Button(first, "Add_ToolButton")->click();
    ASSERT_EQ(Cards().size(), 1u);
    TfrmElementSupplierEdit* card = Cards()[0];
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Element Supplier"));
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ElementSupplierSupplier_ButtonEdit")->text(),
              QStringLiteral("Чип и Дип"));
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ElementSupplierClass_ButtonEdit")->text(), QString());
    EXPECT_TRUE(Find<QCheckBox>(card, "ElementSupplierPrice_CheckBox")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(card, "ElementSupplierPrice_CurrencyEdit")->text(),
              QStringLiteral("0,00"));
    EXPECT_EQ(Find<QLabel>(card, "ElementSupplierCurrStr_Label")->text(), dmMain->CurrencyName());

    // Without a type the class editor is asked for first; the type waits for a class.
    EXPECT_FALSE(card->SaveItem());
    EXPECT_TRUE(
        Find<TKVButtonEdit>(card, "ElementSupplierClass_ButtonEdit")->LineEdit()->hasFocus());
    EXPECT_EQ(Messages, QStringList({"Выберите класс элемента"}));
    // Without a class no picker opens, so none is answered and the type text stays empty.
    Find<TKVButtonEdit>(card, "ElementSupplierType_ButtonEdit")
        ->Button()
        ->click(); // no picker without a class
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ElementSupplierType_ButtonEdit")->text(), QString());

    PickClass(card, 2);
    PickType(card, 3);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ElementSupplierType_ButtonEdit")->text(),
              QStringLiteral("C-100"));
    // Another class drops the type.
    PickClass(card, 1);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ElementSupplierType_ButtonEdit")->text(), QString());
    // The type is cleared in the edited object as well as in the editor, so ElementTypeId is 0.
    EXPECT_EQ(card->ElementSupplier()->ElementTypeId(), 0u);
    PickType(card, 2);
    // Unchecking the box stores V_PRICE as NULL. RowOf shows it as '-' and the list as an empty
    // cell.
    Find<QCheckBox>(card, "ElementSupplierPrice_CheckBox")->setChecked(false);
    Find<QLineEdit>(card, "ElementSupplierDesk_TextEdit")->setText(QStringLiteral("под заказ"));
    ASSERT_TRUE(card->SaveItem());
    // The stored row has type 2, supplier 1, no price, the note, and flag 0.
    EXPECT_EQ(RowOf(card->Id()), QStringLiteral("2|1|-|под заказ|0"));
    // Once saved, the card's title becomes the type's name.
    EXPECT_EQ(card->windowTitle(), QStringLiteral("R-22"));
    // Supplier 1's open window picks up the new row without any refresh call.
    EXPECT_EQ(Column(first), QStringList({"R-10", "R-22"}));
    EXPECT_EQ(Column(first, 2), QStringList({"10,00", ""}));

    // A price above 0 checks the box; moving the row to the other supplier moves it between
    // the windows.
    Find<QLineEdit>(card, "ElementSupplierPrice_CurrencyEdit")->setText(QStringLiteral("12,5"));
    EXPECT_TRUE(Find<QCheckBox>(card, "ElementSupplierPrice_CheckBox")->isChecked());
    PickSupplier(card, 2);
    ASSERT_TRUE(card->SaveItem());
    // The CAST to VARCHAR shows the column's full scale, so 12,5 reads back as 12.50000000000000.
    // The supplier is now 2.
    EXPECT_EQ(RowOf(card->Id()), QStringLiteral("2|2|12.50000000000000|под заказ|0"));
    // The saved supplier change took the row out of window 1 and put it into window 2.
    EXPECT_EQ(Column(first), QStringList({"R-10"}));
    EXPECT_EQ(Column(second), QStringList({"R-22"}));
    EXPECT_EQ(Column(second, 2), QStringList({"12,50"}));

    // A copy opens with every value and is stored as a second row.
    Button(card, "Copy_ToolButton")->click();
    ASSERT_EQ(Cards().size(), 2u);
    TfrmElementSupplierEdit* copy = Cards()[1];
    EXPECT_EQ(copy->windowTitle(), QStringLiteral("New Element Supplier"));
    EXPECT_EQ(Find<QLineEdit>(copy, "ElementSupplierPrice_CurrencyEdit")->text(),
              QStringLiteral("12,50"));
    ASSERT_TRUE(copy->SaveItem());
    // The copy's row matches the source field for field, although it has its own ID.
    EXPECT_EQ(RowOf(copy->Id()), RowOf(card->Id()));
    EXPECT_EQ(Column(second), QStringList({"R-22", "R-22"}));

    // Deleting a price closes its card.
    second->SelectRecord(0, copy->Id());
    // The pickers took the activation: the list is focused in the active main window.
    Main().activateWindow();
    // Waits until the main window is reported active; otherwise the focus checks below could run
    // too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Main().BringToFrontMDIChild(qobject_cast<TKVMDIChild*>(second->parentWidget()));
    FocusList(second);
    ASSERT_TRUE(second->ListView()->hasFocus());
    // Queues Yes for the confirmation that Delete raises.
    Answers = {mrYes};
    Button(second, "Delete_ToolButton")->click();
    // Lets pending events run so the card of the deleted row is gone before counting.
    Settle();
    // Only the copy's card closes. The first card, whose row still exists, stays open.
    EXPECT_EQ(Cards().size(), 1u);
    EXPECT_EQ(Column(second), QStringList({"R-22"}));
}

TEST_F(ElementSupplierTest, BadInputIsToldAndNothingIsWritten) {
    AddPrice(1, 1, 1, 10);
    DB();
    // Taken before any card opens; every case must leave this snapshot unchanged.
    const QString stored = AllRows();
    // Each case edits one field of a card on price 1 and names the single message the save must
    // show.
    const struct {
        std::function<void(TfrmElementSupplierEdit*)> Edit;
        QString Message;
    } cases[] = {
        {[](TfrmElementSupplierEdit* ACard) {
             Find<QLineEdit>(ACard, "ElementSupplierPrice_CurrencyEdit")
                 ->setText(QStringLiteral("12.5.1"));
         },
         QStringLiteral("Значение поля «Цена»: «12.5.1» не является числом")},
        {[](TfrmElementSupplierEdit* ACard) {
             Find<QLineEdit>(ACard, "ElementSupplierPrice_CurrencyEdit")->setText(QString());
         },
         QStringLiteral("Значение поля «Цена»: «» не является числом")},
        {[](TfrmElementSupplierEdit* ACard) {
             Find<QLineEdit>(ACard, "ElementSupplierPrice_CurrencyEdit")
                 ->setText(QStringLiteral("-3"));
         },
         QStringLiteral("Цена не может быть отрицательной")},
        {[](TfrmElementSupplierEdit* ACard) {
             Find<QLineEdit>(ACard, "ElementSupplierDesk_TextEdit")
                 ->setText(QStringLiteral("цена ✓"));
         },
         QStringLiteral("Значение поля «Примечание» содержит знак «✓» (U+2713), который нельзя "
                        "сохранить в базе данных")},
        {[](TfrmElementSupplierEdit* ACard) {
             // Delete in the supplier's line edit clears the supplier, which the save then
             // rejects.
             Find<TKVButtonEdit>(ACard, "ElementSupplierSupplier_ButtonEdit")
                 ->LineEdit()
                 ->setFocus();
             QTest::keyClick(
                 Find<TKVButtonEdit>(ACard, "ElementSupplierSupplier_ButtonEdit")->LineEdit(),
                 Qt::Key_Delete);
         },
         QStringLiteral("Выберите поставщика")},
        {[](TfrmElementSupplierEdit* ACard) {
             Find<TKVButtonEdit>(ACard, "ElementSupplierType_ButtonEdit")->LineEdit()->setFocus();
             QTest::keyClick(
                 Find<TKVButtonEdit>(ACard, "ElementSupplierType_ButtonEdit")->LineEdit(),
                 Qt::Key_Delete);
         },
         QStringLiteral("Выберите тип элемента")},
    };
    for (const auto& c : cases) {
        // Each round opens a fresh card on price 1, so one case's edit never carries into the
        // next.
        TfrmElementSupplierEdit* card = OpenCardElementSupplier(1, false, 0, 0, 0, 0, 0);
        ASSERT_NE(card, nullptr);
        // Cleared after the card opens, so only the save's messages are compared.
        Messages.clear();
        c.Edit(card);
        // The edit must mark the card modified, so the failed save is down to the bad value and
        // not to there being nothing to save.
        EXPECT_TRUE(card->ModifedData());
        EXPECT_FALSE(card->SaveItem());
        EXPECT_EQ(Messages, QStringList({c.Message}));
        EXPECT_TRUE(card->ModifedData()); // the edits stay
        EXPECT_EQ(AllRows(), stored);
        // Closes the card without the save question its modified state would otherwise raise.
        card->ForciblyCloseItem();
        Settle();
    }
    // Unchecked, the price editor's text does not matter.
    TfrmElementSupplierEdit* card = OpenCardElementSupplier(1, false, 0, 0, 0, 0, 0);
    Find<QLineEdit>(card, "ElementSupplierPrice_CurrencyEdit")->setText(QStringLiteral("abc"));
    Find<QCheckBox>(card, "ElementSupplierPrice_CheckBox")->setChecked(false);
    // With the box unchecked, the text 'abc' is never parsed: the save succeeds and V_PRICE
    // becomes NULL.
    ASSERT_TRUE(card->SaveItem());
    // Type 1, supplier 1, no price, note still '-', flag 0.
    EXPECT_EQ(RowOf(1), QStringLiteral("1|1|-|-|0"));
}

TEST_F(ElementSupplierTest, AReadOnlyCardWritesNothingEvenWhenItsCloseQuestionIsAnsweredYes) {
    AddPrice(1, 1, 1, 10);
    ::ReadOnly = true;
    DB();
    const QString stored = AllRows();
    TfrmElementSupplierEdit* card = OpenCardElementSupplier(1, false, 0, 0, 0, 0, 0);
    ASSERT_NE(card, nullptr);
    // A read-only card adds '(только просмотр)' to its title.
    EXPECT_EQ(card->windowTitle(), QStringLiteral("R-10 (только просмотр)"));
    for (TKVButtonEdit* editor :
         {Find<TKVButtonEdit>(card, "ElementSupplierClass_ButtonEdit"),
          Find<TKVButtonEdit>(card, "ElementSupplierType_ButtonEdit"),
          Find<TKVButtonEdit>(card, "ElementSupplierSupplier_ButtonEdit")}) {
        // For each picker the button is disabled, and Delete in the line edit leaves the text in
        // place.
        EXPECT_FALSE(editor->Button()->isEnabled());
        editor->LineEdit()->setFocus();
        QTest::keyClick(editor->LineEdit(), Qt::Key_Delete);
        EXPECT_FALSE(editor->text().isEmpty());
    }
    EXPECT_FALSE(Find<QCheckBox>(card, "ElementSupplierPrice_CheckBox")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(card, "ElementSupplierPrice_CurrencyEdit")->isReadOnly());
    EXPECT_TRUE(Find<QLineEdit>(card, "ElementSupplierDesk_TextEdit")->isReadOnly());
    // Nothing has been changed yet, so the card reports no modification.
    EXPECT_FALSE(card->ModifedData());

    // Even a card marked modified saves nothing on Yes.
    card->SetModifedData(true);
    Answers = {mrYes};
    // CloseWindow returns false and the card stays open. The table snapshot and the object's type
    // and supplier IDs are unchanged.
    EXPECT_FALSE(card->CloseWindow());
    EXPECT_EQ(AllRows(), stored);
    EXPECT_EQ(card->ElementSupplier()->ElementTypeId(), 1u);
    EXPECT_EQ(card->ElementSupplier()->SupplierId(), 1u);
    card->ForciblyCloseItem();
}

TEST_F(ElementSupplierTest, SupplierAndClassWindowsShareTheirLayoutAndAMissingTypeIsTold) {
    ::LocalConfig = true;
    AddPrice(1, 1, 1, 10);
    T_frmElementSupplier* ofSupplier = OfSupplier(1);
    ASSERT_NE(ofSupplier, nullptr);
    EXPECT_EQ(ofSupplier->RBWinWidth(), 400); // the default
    ofSupplier->SetRBWinWidth(600);
    ofSupplier->SetRBWinHeight(300);
    // UnInit writes the layout. The query expects one CFG_LOCAL row with S_PARAM 'RBW' and value
    // 600 under zero OBJ_DBID and OBJ_ID and a null mode, a record not keyed by the supplier.
    ofSupplier->UnInit();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL WHERE OBJ_TYPE = 29 AND "
                                    "OBJ_DBID = 0 AND OBJ_ID = 0 AND OBJ_MODE IS NULL AND "
                                    "S_PARAM = 'RBW' AND V_INTEGER = 600"))
                  .toInt(),
              1);
    // The window on class 1 opens at the 600 × 300 stored by the supplier window, so the two modes
    // share one layout record.
    TfrmElementSupplier* ofClass = OpenRBElementSupplierOnClass(1011, 1);
    ASSERT_NE(ofClass, nullptr);
    EXPECT_EQ(ofClass->BookFrame()->RBWinWidth(), 600);
    EXPECT_EQ(ofClass->BookFrame()->RBWinHeight(), 300);

    // A type deleted meanwhile: the box with its key, then an empty list.
    TfrmElementSupplier* ofType = OpenRBElementSupplierOnElementType(1011, 77);
    ASSERT_NE(ofType, nullptr);
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Text, QStringLiteral("Object DBID:1011, ID:77 not found in DataBase"));
    EXPECT_EQ(ofType->BookFrame()->Model()->Count(), 0);
    EXPECT_EQ(ofType->windowTitle(), QStringLiteral(" - Поставщики и цены"));
    // The type mode does not read the shared record, so its width stays at 400.
    EXPECT_EQ(ofType->BookFrame()->RBWinWidth(), 400); // a type's own rows
}

TEST_F(ElementSupplierTest, ExportedPricesAreNumberCellsASpreadsheetSums) {
    AddPrice(1, 1, 1, 10);
    AddPrice(4, 3, 1, 1234.567);
    AddPrice(6, 2, 1, 0.5);
    AddNullPrice(3, 2, 2);
    T_frmElementSupplier* ofSupplier = OfSupplier(1);
    ASSERT_NE(ofSupplier, nullptr);
    // The rows appear as R-10, C-100, R-22, matching IDs 1, 4 and 6. The price with ID 3 belongs
    // to supplier 2.
    ASSERT_EQ(Column(ofSupplier, 2), QStringList({"10,00", "1234,57", "0,50"}));

    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("prices.xls"));
    const QString page = dir.filePath(QStringLiteral("prices.html"));
    // The dialog is answered before the command runs. It saves the workbook and the HTML page into
    // the temporary folder and then rejects, so both files exist once the trigger returns.
    AnswerModal<TfrmExportDataToFile>([&](TfrmExportDataToFile* ADialog) {
        ADialog->Workbook().SaveToFile(workbook);
        ADialog->ExportTableDataToHTML(page);
        ADialog->reject();
    });
    ofSupplier->MenuItem(QStringLiteral("pmiExportDataToFile"))->trigger();

    const TXlrdSheet sheet = XlrdFirstSheet(workbook);
    // One header row plus three data rows. Cell takes the column first, so (2, 0) is the price
    // header.
    ASSERT_EQ(sheet.Rows, 4);
    ASSERT_EQ(sheet.Cell(2, 0).Text, QStringLiteral("Цена (%1)").arg(dmMain->CurrencyName()));
    const QStringList names{"R-10", "C-100", "R-22"};
    // 1234.567 is exported rounded to two places as 1234.57, and the cells are compared exactly.
    const double prices[] = {10, 1234.57, 0.5};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(sheet.Cell(0, r).Kind, "text") << r;
        EXPECT_EQ(sheet.Cell(0, r).Text, names[r - 1]);
        EXPECT_EQ(sheet.Cell(2, r).Kind, "number") << r;
        EXPECT_EQ(sheet.Cell(2, r).Number, prices[r - 1]);
    }
    // 10 + 1234.57 + 0.5 = 1245.07. The sum only works out because the price cells are numbers,
    // not text.
    EXPECT_DOUBLE_EQ(sheet.ColumnSum(2), 1245.07);
    // The page shows the prices as the list does.
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The page is decoded from Windows-1251 before searching it for the list's '0,50' cell.
    EXPECT_TRUE(FromWin1251(file.readAll()).contains(u"<td class=\"table_item\">0,50</td>"));
}
