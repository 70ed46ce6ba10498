// One window of each kind that shows a date, opened under each way the process may come to its
// locale (the start-up function on a C.UTF-8 system and on a Russian one, and Qt's bare C
// locale): every one shows the same dd.MM.yyyy text, never a month name, and the price caption
// names a currency.

#include "tests/catalogue/CatalogueTestSupport.h"
#include "tests/shell/DateEntrySupport.h"

#include "catalogue/frmElementTypeSummary.h"
#include "exchange/KVExchangeMonitor.h"
#include "exchange/KVPriceImport.h"
#include "exchange/frmDeletePackage.h"
#include "platform/sys/SysUtils.h"
#include "platform/sys/Win1251.h"
#include "platform/xls/XlsWorkbook.h"
#include "shell/frmDBInfo.h"
#include "shell/frmExportDataToFile.h"
#include "shell/frmItemInfo.h"
#include "shell/frmNews.h"
#include "stock/KVStock.h"
#include "stock/frmElementAvail.h"
#include "stock/frmNote.h"
#include "stock/frmProject.h"
#include "stock/frmRevDateSearch.h"
#include "tests/support/XlrdSheet.h"

#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace {

// Collects each message the exchange monitor is given, in arrival order, so the price import's
// first log line can be read back after the import.
class TLogLines : public TKVExchangeMonitor {
public:
    void AddLogMsg(const QString& AMsg) override { Lines << AMsg; }
    QStringList Lines;
};

// Each test here starts from one record of every kind, all dated 15 October 2023; SetUp also
// switches ICEnable on and TearDown puts back the value SetUp found, so later tests see it
// unchanged.
class WindowDatesTest : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        // Registered before any stock window is opened by ShownDates or by the export test.
        RegisterStockWindows();
        // Every record of the day 15 October 2023, at 14:05 where it has a time.
        NewDB().Exec(QStringLiteral(
            "INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE, "
            "D_BEGIN, D_END, F_PROGRESS, V_FLAG) VALUES (1, 'Усилитель', 1, 0, '2023-10-15', "
            "'2023-10-20', 1, 0)"));
        NewDB().Exec(
            QStringLiteral("INSERT INTO T_NOTE (ID, V_MARKER, S_TEXT, V_FLAG, C_TIMESTAMP) "
                           "VALUES (1, 0, 'Заметка', 0, '2023-10-15 14:05:00')"));
        // The stored package number and name come back in the database-information line as "DBID:
        // 2045; " Пакет соседа "; Exported: 15.10.2023 14:05:00", which the first test expects
        // word for word.
        NewDB().Exec(
            QStringLiteral("INSERT INTO SYS_VAR (S_PARAM, V_INTEGER, V_STRING, V_TIMESTAMP) VALUES "
                           "('PACKAGEIMPORTED', 2045, 'Пакет соседа', '2023-10-15 14:05:00')"));
        // Unit 1011, class 1 and type 1 are the key ShownDates later opens the type summary with;
        // the stock row and the supplier's price feed its two pages.
        AddUnit(1011, 1, QStringLiteral("шт"));
        AddClass(1, QStringLiteral("Микросхемы"));
        AddType(1, 1, QStringLiteral("NE555"));
        AddStock(1, 1, 3);
        // Gives stock row 1 the time 14:05, so the stock list and the summary must show
        // "15.10.2023 14:05" rather than the day alone.
        DB().Exec(QStringLiteral(
            "UPDATE T_ELEMENT_AVAIL SET C_TIMESTAMP = '2023-10-15 14:05:00' WHERE ID = 1"));
        AddSupplier(1, QStringLiteral("Чип и Дип"));
        AddPrice(1, 1, 1, 12.5);

        // Reconnect points the news address at this file; its Date=2023-10-15 is what the news
        // window must show as 15.10.2023.
        QFile news(FProgramDir.filePath(QStringLiteral("news.ini")));
        ASSERT_TRUE(news.open(QIODevice::WriteOnly));
        news.write("[NS0]\nToken=3\nTitle=Версия\nText=Вышла.\nDate=2023-10-15\n");
        news.close();
        // Saved here and put back in TearDown, so the switch holds only for this fixture's tests.
        FSavedICEnable = ICEnable;
        ICEnable = true;
    }
    void TearDown() override {
        ICEnable = FSavedICEnable;
        TCatalogueTest::TearDown();
    }

    // Connects afresh, so that what the data module takes from the locale at connection (the
    // currency) follows the locale now in force.
    void Reconnect() {
        // Windows are closed and left to settle before the disconnect, so none of them is left
        // reading a closed connection.
        Main().CloseAllWindow();
        Settle();
        if (dmMain->DBConnected()) {
            int error = 0;
            // The error code is not checked; a failed disconnect shows up later as a failed news
            // load or a wrong text.
            dmMain->DataBaseDisconnect(error);
        }
        // The return value is not used; the call is there to connect again after the disconnect
        // above.
        DB();
        // Set again after each new connection, and the load must succeed, or the news window would
        // have no item to show.
        dmMain->SetNewsUrl(
            QUrl::fromLocalFile(FProgramDir.filePath(QStringLiteral("news.ini"))).toString());
        ASSERT_TRUE(dmMain->LoadNewsInfo(false));
    }

    // What each window shows of the day, by window.
    std::map<std::string, QString> ShownDates() {
        std::map<std::string, QString> shown;
        // Midnight of the seeded day, the date the stock list is asked to show its stock on.
        const TDateTime day = DateTimeFromQDateTime(QDate(2023, 10, 15).startOfDay());

        TfrmElementAvail* stock = OpenRBElementAvailOnRevDate(day, KVRevDateNotGiven, 0);
        // Texts are read only when the list holds exactly the one seeded row; otherwise the key
        // stays absent and the comparison in the test reports an empty text for this window.
        if (stock && stock->BookFrame()->Model()->Count() == 1) {
            shown["stock list, revision"] = stock->BookFrame()->Model()->Row(0).Texts.value(11);
            shown["stock list, caption"] = stock->windowTitle();
        }
        Main().OpenReferenceBook_Projects(psdmInProgress);
        if (const auto projects = Main().FindMDIChildren<TfrmProject>(); projects.size() == 1)
            shown["projects"] = Column(projects[0]->BookFrame(), 4).value(0);
        if (TfrmNote* notes = OpenRBNote())
            shown["notes"] = Column(notes->BookFrame(), 1).value(0);
        {
            // Built on the stack and destroyed at the end of the block; only its lines holding
            // "Дата" are kept, joined by '|', so a second date line would make the text differ
            // from the expected single line.
            TfrmItemInfo details;
            details.LoadItemInfo(itNote, 0, 1);
            shown["record details"] = details.InfoLines().filter(QStringLiteral("Дата")).join('|');
        }
        if (TfrmElementTypeSummary* summary = OpenCardElementTypeSummary(1011, 1)) {
            const QTreeWidgetItem* row = summary->PageList(spAvail)->topLevelItem(0);
            shown["summary"] = row ? row->text(5) : QString();
            // The currency in this caption is what the data module takes from the locale at
            // connection, which is why each locale is followed by Reconnect.
            shown["summary, price caption"] = summary->PageList(spSupplier)->headerItem()->text(1);
        }
        {
            TLogLines log;
            TXlsWorkbook book;
            // A one-row sheet: the type's name in the first column and its price in the second,
            // enough for the import to write a log line.
            TXlsSheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
            sheet.SetCellText(0, 0, QStringLiteral("NE555"));
            sheet.SetCellNumber(1, 0, 12.5);
            TKVPriceImporter importer(*dmMain, log);
            importer.SetSupplier(1);
            importer.ImportPriceData(&sheet, true);
            // Keeps the log's first line up to its first space; the test compares that with "["
            // followed by today's date in dd.MM.yyyy.
            shown["price-import log"] = log.Lines.value(0).section(u' ', 0, 0);
        }
        Main().OpenNewsDlg();
        if (const auto news = Main().FindMDIChildren<TfrmNews>(); news.size() == 1)
            shown["news"] = Find<QLabel>(news[0], "NewsDate_Label")->text();
        {
            TfrmDBInfo info;
            shown["database information"] =
                Find<QListWidget>(info, "IncludeData_ListBox")->item(0)->text();
        }
        {
            TfrmDeletePackage packages;
            const QTreeWidgetItem* row = packages.IncludeDataListView()->topLevelItem(0);
            shown["package deletion"] = row ? row->text(2) : QString();
        }
        return shown;
    }

    bool FSavedICEnable = false;
};

} // namespace

TEST_F(WindowDatesTest, EveryWindowShowsTheDayAlikeUnderEveryLocale) {
    // Taken once, before any locale is applied, so it is written with the fixed dd.MM.yyyy pattern
    // and not with a locale's format.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const std::map<std::string, QString> expected = {
        {"stock list, revision", QStringLiteral("15.10.2023 14:05")},
        {"stock list, caption", QString()}, // checked below: it holds the day
        {"projects", QStringLiteral("15.10.2023")},
        {"notes", QStringLiteral("15.10.2023")},
        {"record details", QStringLiteral("Дата создания:  15.10.2023 14:05:00")},
        {"summary", QStringLiteral("15.10.2023 14:05")},
        {"summary, price caption", QStringLiteral("Цена (₽)")},
        {"price-import log", QStringLiteral("[") + today},
        {"news", QStringLiteral("15.10.2023")},
        {"database information",
         QStringLiteral("DBID: 2045; \" Пакет соседа \"; Exported: 15.10.2023 14:05:00")},
        {"package deletion", QStringLiteral("15.10.2023 14:05:00")},
    };
    // Declared before the loop so that it outlives every setting the loop applies.
    const TDefaultLocaleScope restore;
    for (const TLocaleSetting& setting : LocaleSettings()) {
        SCOPED_TRACE(setting.Name);
        setting.Apply();
        // Reconnect after each setting, so the data module's currency follows that locale.
        Reconnect();
        std::map<std::string, QString> shown = ShownDates();
        // The caption holds more than the day, so only containment is checked; it is then cleared
        // to meet its empty expected value in the loop below.
        EXPECT_TRUE(shown["stock list, caption"].contains(QStringLiteral("15.10.2023")))
            << shown["stock list, caption"].toStdString();
        shown["stock list, caption"].clear();
        // A window missing from shown is inserted empty by operator[], so it fails with its name
        // rather than being skipped.
        for (const auto& [window, text] : expected)
            EXPECT_EQ(shown[window], text) << window;
        // Checked once per locale, so SCOPED_TRACE names the setting under which any message was
        // raised.
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
    }
}

// The dates of the stock list, the projects and the notes reach a spreadsheet as dates: the
// exported workbook holds date cells (read back by python3-xlrd), so they sort and compare by
// day, under every locale the process may start with; the page keeps the list's texts.
TEST_F(WindowDatesTest, ListExportsWriteDatesAsDateCellsUnderEveryLocale) {
    // A second record of each kind, on a day that sorts before 15 October only as a date.
    AddStock(2, 1, 5);
    // As text "30.09.2023" sorts after "15.10.2023" because '3' comes after '1'; as dates it comes
    // first, so only real date cells give the order the test expects.
    DB().Exec(QStringLiteral(
        "UPDATE T_ELEMENT_AVAIL SET C_TIMESTAMP = '2023-09-30 08:30:00' WHERE ID = 2"));
    DB().Exec(QStringLiteral("INSERT INTO T_NOTE (ID, V_MARKER, S_TEXT, V_FLAG, C_TIMESTAMP) "
                             "VALUES (2, 0, 'Ещё', 0, '2023-09-30 08:30:00')"));
    const QDateTime revised(QDate(2023, 10, 15), QTime(14, 5));
    const QDateTime early(QDate(2023, 9, 30), QTime(8, 30));
    const QDateTime begun = QDate(2023, 10, 15).startOfDay();
    const QDateTime ended = QDate(2023, 10, 20).startOfDay();
    // The notes list shows the day alone, so its expected values are midnights although the notes
    // carry 14:05 and 08:30.
    const QDateTime noted = QDate(2023, 10, 15).startOfDay();
    const QDateTime notedEarly = QDate(2023, 9, 30).startOfDay();

    // Expected dates for one sheet column; both sides are sorted before comparing, so row order in
    // the export does not matter.
    struct TDates {
        int Column;
        std::vector<QDateTime> Dates; // in any order
    };
    struct TList {
        const char* Name;
        std::function<TKVListFrame*()> Open;
        std::vector<TDates> Columns;
        const char* PageText; // a date text the page keeps as the list shows it
    };
    // One project only, with its begin and end dates in columns 4 and 5; stock and notes each hold
    // both seeded records.
    const TList lists[] = {
        {"stock",
         [] {
             TfrmElementAvail* host = OpenRBElementAvail();
             return host ? static_cast<TKVListFrame*>(host->BookFrame()) : nullptr;
         },
         {{11, {revised, early}}},
         ">15.10.2023 14:05<"},
        {"projects",
         [this]() -> TKVListFrame* {
             Main().OpenReferenceBook_Projects(psdmInProgress);
             const auto hosts = Main().FindMDIChildren<TfrmProject>();
             // Null unless exactly one project window is open, which holds because every list's
             // windows are closed at the end of its turn.
             return hosts.size() == 1 ? hosts[0]->BookFrame() : nullptr;
         },
         {{4, {begun}}, {5, {ended}}},
         ">20.10.2023<"},
        {"notes",
         [] {
             TfrmNote* host = OpenRBNote();
             return host ? static_cast<TKVListFrame*>(host->BookFrame()) : nullptr;
         },
         {{1, {noted, notedEarly}}},
         ">30.09.2023<"},
    };

    // Both file paths are reused for every list and locale, each export overwriting the last; the
    // directory and its files go when dir is destroyed.
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("list.xls"));
    const QString page = dir.filePath(QStringLiteral("list.html"));
    const TDefaultLocaleScope restore;
    for (const TLocaleSetting& setting : LocaleSettings()) {
        setting.Apply();
        Reconnect();
        for (const TList& list : lists) {
            SCOPED_TRACE(std::string(setting.Name) + ", " + list.Name);
            TKVListFrame* frame = list.Open();
            // ASSERT ends the whole test, not only this list, when its window does not open.
            ASSERT_NE(frame, nullptr);
            // The answer is registered before the export command is triggered; it saves the
            // workbook and the page and then rejects the dialog.
            AnswerModal<TfrmExportDataToFile>([&](TfrmExportDataToFile* ADialog) {
                ADialog->Workbook().SaveToFile(workbook);
                ADialog->ExportTableDataToHTML(page);
                ADialog->reject();
            });
            frame->MenuItem(QStringLiteral("pmiExportDataToFile"))->trigger();
            Settle();

            const TXlrdSheet sheet = XlrdFirstSheet(workbook);
            for (const TDates& column : list.Columns) {
                std::vector<QDateTime> dates;
                double latest = 0;
                // Row 0 holds the column captions, so data rows start at 1.
                for (int row = 1; row < sheet.Rows; ++row) {
                    const TXlrdCell cell = sheet.Cell(column.Column, row);
                    EXPECT_EQ(cell.Kind, QStringLiteral("date")) << column.Column << ',' << row;
                    dates.push_back(cell.Date);
                    // Serial numbers of dates are positive, so starting from 0 yields the largest
                    // one in the column.
                    latest = std::max(latest, cell.Number);
                }
                std::vector<QDateTime> expected = column.Dates;
                std::sort(dates.begin(), dates.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(dates, expected) << column.Column;
                // What a spreadsheet's MAX over the column gives: the latest date.
                EXPECT_EQ(XlsSerialToDateTime(latest), expected.back()) << column.Column;
            }
            QFile html(page);
            ASSERT_TRUE(html.open(QIODevice::ReadOnly));
            // The page is read as Windows-1251; the '>' and '<' around the date make it match only
            // a cell whose whole text is that date.
            EXPECT_TRUE(FromWin1251(html.readAll()).contains(QString::fromUtf8(list.PageText)));
            // Closing every window here keeps the next list's opener from finding a window left by
            // this one.
            Main().CloseAllWindow();
            Settle();
        }
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
    }
}
