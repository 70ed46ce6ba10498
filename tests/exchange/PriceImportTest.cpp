// The supplier price-list import: rows found, unknown and with bad prices, insert then update,
// the test run, the class filter, the optional note column, a row the database refuses, the
// helpers of the sheet, and the dialog with its workbooks (the template read back by xlrd,
// damaged files refused).

#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/shell/TypedNumberTestSupport.h"

#include "exchange/KVPriceImport.h"
#include "exchange/frmImportPrice.h"
#include "platform/xls/XlsFile.h"
#include "platform/xls/XlsWorkbook.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVFileDialog.h"
#include "shell/KVWorkbookGrid.h"
#include "shell/uMessage.h"
#include "tests/support/XlrdSheet.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <limits>
#include <random>

namespace {

// A sheet of price rows after the header: name, price (a text, or a number cell when it
// starts with '#'), note.
void FillSheet(TXlsSheet& ASheet, const std::vector<std::array<QString, 3>>& ARows) {
    // Cell calls take the column first and the row second: the header fills row 0 across columns 0
    // to 2, and ARows[r] goes to sheet row r + 1.
    ASheet.SetCellText(0, 0, QStringLiteral("Тип элемента"));
    ASheet.SetCellText(1, 0, QStringLiteral("Цена"));
    ASheet.SetCellText(2, 0, QStringLiteral("Примечание"));
    for (int r = 0; r < static_cast<int>(ARows.size()); ++r) {
        const auto& row = ARows[size_t(r)];
        ASheet.SetCellText(0, r + 1, row[0]);
        if (row[1].startsWith(u'#'))
            ASheet.SetCellNumber(1, r + 1, row[1].mid(1).toDouble());
        else
            ASheet.SetCellText(1, r + 1, row[1]);
        // The note is written even when it is empty. As the expected Prices lines show, an empty
        // note ends up as NULL in the table.
        ASheet.SetCellText(2, r + 1, row[2]);
    }
}

// The prices of supplier 1 as "DBID:ID price note" lines in key order.
QStringList Prices(const QString& AFileName) {
    QStringList lines;
    TDirectDataBase db(AFileName);
    db.Run([&](TIBQuery& q) {
        // Only supplier 1 is read, ordered by both key parts and then by ID so the list is stable.
        // Only the first four fields go into each line.
        q.SetSQL(QStringLiteral("SELECT ELEMENTTYPEDBID, ELEMENTTYPEID, V_PRICE, S_TEXT, V_FLAG, "
                                "C_TIMESTAMP, U_TIMESTAMP FROM T_ELEMENT_SUPPLIER WHERE "
                                "SUPPLIERID = 1 ORDER BY ELEMENTTYPEDBID, ELEMENTTYPEID, ID"));
        // '%3' has no L flag, so the price is not localised: it prints with a dot even under the
        // Russian locale set in SetUp. A whole price prints without a fraction, for example
        // '1011:1 2 первая'.
        for (q.Open(); !q.Eof(); q.Next())
            lines << QStringLiteral("%1:%2 %3 %4")
                         .arg(q.Fields(0).AsInteger())
                         .arg(q.Fields(1).AsInteger())
                         .arg(q.Fields(2).AsDouble())
                         .arg(q.Fields(3).IsNull() ? QStringLiteral("<NULL>")
                                                   : q.Fields(3).AsString());
    });
    return lines;
}

} // namespace

// Adds to the package fixture a seeded database, a workbook with one sheet and the counts of the
// last run. Tests fill FSheet and call Run.
class TPriceImportTest : public TPackageTest {
protected:
    // A database with the catalogue (К561ИЕ1, К561ИЕ2 and К561ИЕ77 of DBID 1000 in class 3,
    // К561ИЕ3 in class 5) and two suppliers; supplier 2 has a price of К561ИЕ1.
    void SetUp() override {
        TPackageTest::SetUp();
        // The Russian default locale makes ',' the decimal separator that price texts such as
        // '12,5' are read against. The message about '1 000' names that separator. TearDown puts
        // the C locale back.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        FDB = &NewDataBase(1011, true);
        FDB->Exec(QStringLiteral("INSERT INTO T_SUPPLIER (ID, S_NAME) VALUES (1, 'Чип и Дип')"));
        FDB->Exec(QStringLiteral("INSERT INTO T_SUPPLIER (ID, S_NAME) VALUES (2, 'Платан')"));
        // Supplier 2 already has a price of 7 for type 1011:1. The tests check that importing for
        // supplier 1 leaves this row alone.
        FDB->Exec(QStringLiteral("INSERT INTO T_ELEMENT_SUPPLIER (ID, ELEMENTTYPEDBID, "
                                 "ELEMENTTYPEID, SUPPLIERID, V_PRICE) VALUES (1, 1011, 1, 2, 7)"));
        // Restarting the generator at 10 keeps new keys apart from the seeded row with ID 1, so
        // 'ID >= 10' selects exactly the rows the import inserted.
        FDB->Exec(QStringLiteral("ALTER SEQUENCE GEN_T_ELEMENT_SUPPLIER_ID RESTART WITH 10"));
        Connect(*FDB);
        // Every test starts with one empty sheet named 'Лист1', the name quoted in the log line
        // about a sheet without data.
        FSheet = &FBook.AddSheet(QStringLiteral("Лист1"));
    }
    void TearDown() override {
        // The locale is reset before the base TearDown so the Russian one does not carry over into
        // later tests.
        QLocale::setDefault(QLocale::c());
        TPackageTest::TearDown();
    }

    // Each call builds a fresh importer for supplier 1, so its counts start at zero, and copies
    // those counts out. Class 0, 0 narrows nothing. As the tests show, the result is false once
    // any row is skipped or refused.
    bool Run(bool ATestImport = false, quint32 AClassDBId = 0, quint32 AClassId = 0) {
        // Clearing first means FMonitor.Lines and Log() hold only this run.
        FMonitor.Lines.clear();
        TKVPriceImporter importer(Module(), FMonitor);
        importer.SetSupplier(1);
        importer.SetClass(AClassDBId, AClassId);
        const bool result = importer.ImportPriceData(FSheet, ATestImport);
        FImported = importer.ImportedCount();
        FSkipped = importer.SkippedCount();
        return result;
    }
    // The log without the lines that carry the time of the run.
    QStringList Log() const {
        QStringList lines = FMonitor.Lines;
        // Only the time-stamped lines begin with '['. Dropping them lets whole logs be compared,
        // while the start and end lines are checked separately with endsWith.
        lines.removeIf([](const QString& ALine) { return ALine.startsWith(u'['); });
        return lines;
    }

    TTestDataBase* FDB = nullptr;
    TXlsWorkbook FBook;
    // Points into FBook. After FBook.Clear() it has to be taken again from AddSheet, as the tests
    // do.
    TXlsSheet* FSheet = nullptr;
    // FImported and FSkipped hold the counts of the last Run only and are overwritten on each
    // call.
    int FImported = 0;
    int FSkipped = 0;
};

TEST_F(TPriceImportTest, UnknownNamesAndBadPricesAreSkippedAndCounted) {
    // The rows are read as follows. A lower-case name with blanks matches, and its note is trimmed
    // to 'лента'. '#3.25' is a number cell. The empty name is passed over without a word. '1,5р'
    // and '1 000' are refused prices. 'ЕЩЁ НЕТ' is reported as unknown rather than for its empty
    // price. The last row prices К561ИЕ3.
    FillSheet(*FSheet, {{" к561ие1 ", "12,5", " лента "},
                        {"К561ИЕ2", "#3.25", ""},
                        {"Нет такого", "1", ""},
                        {"", "5", "пустое имя пропускается молча"},
                        {"К561ИЕ3", "1,5р", ""},
                        {"К561ИЕ77", "1 000", ""},
                        {"ЕЩЁ НЕТ", "", ""},
                        {"к561ие3", "0,75", ""}});
    // False because rows were skipped, although three were written.
    EXPECT_FALSE(Run());
    EXPECT_EQ(FImported, 3);
    // Four rows are skipped: two unknown names and two unreadable prices. The nameless row is not
    // counted.
    EXPECT_EQ(FSkipped, 4);
    // Cell positions read [row; column], both counted from 0 with the header as row 0. '1,5р' is
    // in sheet row 5, price column 1, so it reads [5; 1], and '1 000' reads [6; 1]. Unknown names
    // are quoted in upper case between blanks.
    EXPECT_EQ(Log(), (QStringList{
                         "Тип элемента \" НЕТ ТАКОГО \" не найден;",
                         "Ошибка: не удалось опеределить значение в ячейке [5; 1];",
                         "«1,5р» не является числом;",
                         "Ошибка: не удалось опеределить значение в ячейке [6; 1];",
                         "Число «1 000» не может быть прочитано однозначно: разделители разрядов "
                         "не допускаются, десятичный разделитель — «,»;",
                         "Тип элемента \" ЕЩЁ НЕТ \" не найден;",
                         "Всего импортировано записей: 3;",
                         "Пропущено записей с ошибками: 4;",
                     }));
    EXPECT_TRUE(FMonitor.Lines.first().endsWith("] Импорт данных начат..."));
    EXPECT_TRUE(FMonitor.Lines.last().endsWith("] Импорт данных завершен;"));
    // Both К561ИЕ3 rows map to key 1011:3. The first is skipped for its price, so only the later
    // 0.75 is stored, and К561ИЕ77 gets no row.
    EXPECT_EQ(Prices(FDB->FileName()),
              (QStringList{"1011:1 12.5 лента", "1011:2 3.25 <NULL>", "1011:3 0.75 <NULL>"}));
    // New rows: keys from the generator, no flag, created now, never updated.
    EXPECT_EQ(CountOf(FDB->FileName(),
                      QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_SUPPLIER WHERE ID >= 10 AND "
                                     "V_FLAG IS NULL AND C_TIMESTAMP IS NOT NULL AND U_TIMESTAMP "
                                     "IS NULL")),
              3);
}

TEST_F(TPriceImportTest, TestRunWritesNothingThenInsertsThenUpdates) {
    FillSheet(*FSheet, {{"К561ИЕ1", "2", "первая"}, {"К561ИЕ2", "3", ""}});
    // The recorder is made before either run so it catches any notice that a run sends.
    TNoticeRecorder recorder;
    // The test run succeeds and counts 2 imported rows, yet the Prices check below finds none
    // written.
    EXPECT_TRUE(Run(true));
    // The open windows hear of the prices only once they are committed.
    EXPECT_TRUE(recorder.Notices.empty());
    EXPECT_EQ(FImported, 2);
    // The warning is the second line, right after the time-stamped start line.
    EXPECT_EQ(FMonitor.Lines.value(1), "ВНИМАНИЕ! Импорт производится в тестовом режиме. Данные "
                                       "не будут записаны в БД!");
    EXPECT_TRUE(Prices(FDB->FileName()).isEmpty());

    EXPECT_TRUE(Run());
    EXPECT_EQ(Prices(FDB->FileName()), (QStringList{"1011:1 2 первая", "1011:2 3 <NULL>"}));
    // The committed run sends one notice covering the whole table, not one per row.
    EXPECT_EQ(recorder.Notices,
              std::vector<TKVRecordChanges>({{AllRecordsChanged(itElementSupplier)}}));

    // The second import updates the same rows; a type the sheet leaves out keeps its price,
    // and the price of the other supplier stays.
    FSheet->SetCellText(1, 1, QStringLiteral("2,2"));
    // With the note cell cleared, the update writes NULL over 'первая'.
    FSheet->ClearCell(2, 1);
    // Clearing the name of sheet row 2 makes it a nameless row that is passed over. Only one row
    // is imported, and К561ИЕ2 keeps its price 3.
    FSheet->ClearCell(0, 2);
    EXPECT_TRUE(Run());
    EXPECT_EQ(FImported, 1);
    EXPECT_EQ(Prices(FDB->FileName()), (QStringList{"1011:1 2.2 <NULL>", "1011:2 3 <NULL>"}));
    // Only the updated К561ИЕ1 row gets U_TIMESTAMP. The untouched К561ИЕ2 row still has none.
    EXPECT_EQ(CountOf(FDB->FileName(), QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_SUPPLIER "
                                                      "WHERE SUPPLIERID = 1 AND U_TIMESTAMP IS "
                                                      "NOT NULL")),
              1);
    // Supplier 2's seeded row for the same type keeps its price of 7.
    EXPECT_EQ(CountOf(FDB->FileName(),
                      QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_SUPPLIER WHERE SUPPLIERID = "
                                     "2 AND V_PRICE = 7")),
              1);
}

TEST_F(TPriceImportTest, ClassNarrowsTheLookup) {
    FillSheet(*FSheet, {{"К561ИЕ1", "1", ""}, {"К561ИЕ3", "2", ""}});
    // Class 1011:5 holds only К561ИЕ3 among these names, so К561ИЕ1 is reported unknown and the
    // run returns false.
    EXPECT_FALSE(Run(false, 1011, 5));
    EXPECT_EQ(Log().value(0), "Тип элемента \" К561ИЕ1 \" не найден;");
    EXPECT_EQ(Prices(FDB->FileName()), QStringList{"1011:3 2 <NULL>"});
}

TEST_F(TPriceImportTest, SheetShapes) {
    // Only the header, or rows without a type name: nothing to import, and the log says so.
    FillSheet(*FSheet, {});
    // A sheet with only the header is a success, with a log line saying there is nothing to
    // import.
    EXPECT_TRUE(Run());
    EXPECT_EQ(Log(), (QStringList{"На листе «Лист1» нет строк с данными для импорта;",
                                  "Всего импортировано записей: 0;"}));
    // A row without a type name counts as no data, not as a skipped row.
    FillSheet(*FSheet, {{"", "5", "без имени"}});
    EXPECT_TRUE(Run());
    EXPECT_EQ(Log().value(0), "На листе «Лист1» нет строк с данными для импорта;");

    // Name and price without a note column.
    FBook.Clear();
    // FSheet must be taken again after Clear, because the old sheet belonged to the cleared book.
    FSheet = &FBook.AddSheet(QStringLiteral("Два столбца"));
    FSheet->SetCellText(0, 0, QStringLiteral("Тип"));
    FSheet->SetCellText(0, 1, QStringLiteral("К561ИЕ2"));
    FSheet->SetCellNumber(1, 1, 4);
    // With only two columns, the importer must not need the note column, and the note is stored as
    // NULL.
    ASSERT_EQ(FSheet->ColumnCount(), 2);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Prices(FDB->FileName()), QStringList{"1011:2 4 <NULL>"});

    // No sheet, or no supplier: nothing happens.
    FMonitor.Lines.clear();
    // With no supplier set, or with a null sheet, the importer returns true and writes nothing to
    // the log.
    TKVPriceImporter importer(Module(), FMonitor);
    EXPECT_TRUE(importer.ImportPriceData(FSheet, false));
    importer.SetSupplier(1);
    EXPECT_TRUE(importer.ImportPriceData(nullptr, false));
    EXPECT_TRUE(FMonitor.Lines.isEmpty());
}

// What the columns of T_ELEMENT_SUPPLIER cannot hold is found before the write, alike by the
// test run and the real run; what the database itself refuses at the write is logged in
// Russian with the database's words after.
TEST_F(TPriceImportTest, BothRunsSkipWhatTheColumnsCannotHoldAndTheDataBaseRefusalIsLogged) {
    // Notes of 256 and 255 characters test the limit from both sides. The emoji is a character the
    // database cannot store. The '#0' cell is overwritten just below.
    FillSheet(*FSheet, {{"К561ИЕ1", "1", QString(256, u'ж')},
                        {"К561ИЕ2", "2", QString(255, u'ж')},
                        {"К561ИЕ3", "3", QStringLiteral("лента 😀")},
                        {"К561ИЕ77", "#0", ""}});
    // Infinity cannot be taken as a price. It is reported like an unreadable cell, [4; 1].
    FSheet->SetCellNumber(1, 4, std::numeric_limits<double>::infinity());
    const QStringList skipped{
        "Ошибка: примечание в ячейке [1; 2] длиннее 255 символов;",
        "Ошибка: примечание в ячейке [3; 2] содержит знак «😀» (U+1F600), которого нет в базе "
        "данных;",
        "Ошибка: не удалось опеределить значение в ячейке [4; 1];",
        "Всего импортировано записей: 1;", "Пропущено записей с ошибками: 3;"};
    // Both modes must give the same skip lines, so the column checks come before any write and do
    // not depend on it.
    for (const bool test : {true, false}) {
        EXPECT_FALSE(Run(test));
        QStringList log = Log();
        // After removing the time-stamped lines, the test run's warning is the first line left.
        if (test)
            log.removeFirst(); // the test run's warning
        EXPECT_EQ(log, skipped) << test;
    }
    // Only the row with the 255-character note reached the table, and only from the real run.
    EXPECT_EQ(Prices(FDB->FileName()), QStringList{"1011:2 2 " + QString(255, u'ж')});
    // Skipped rows go to the log only, with no error window.
    EXPECT_TRUE(FUI.Errors.empty());

    // A write the database refuses (a trigger here) skips the row and the run goes on.
    FDB->Exec(QStringLiteral("CREATE EXCEPTION E_NO_PRICE 'no price for this type'"));
    // The trigger refuses inserts of element type ID 1, so К561ИЕ1 fails at the write while
    // К561ИЕ3 goes through.
    FDB->Exec(QStringLiteral(
        "CREATE TRIGGER T_ELEMENT_SUPPLIER_NO FOR T_ELEMENT_SUPPLIER BEFORE INSERT AS BEGIN IF "
        "(NEW.ELEMENTTYPEID = 1) THEN EXCEPTION E_NO_PRICE; END"));
    FBook.Clear();
    FSheet = &FBook.AddSheet(QStringLiteral("Лист1"));
    FillSheet(*FSheet, {{"К561ИЕ1", "1", ""}, {"К561ИЕ3", "3", ""}});
    EXPECT_FALSE(Run());
    EXPECT_EQ(FImported, 1);
    // The refused row is named by its sheet row number, 1 here.
    EXPECT_EQ(Log().value(0), "Ошибка: строка 1 не импортирована: база данных не приняла запись;");
    // The second line quotes the database's own answer, which includes the exception text checked
    // next.
    EXPECT_TRUE(Log().value(1).startsWith(
        "Ответ базы данных: Ошибка базы данных: действие не выполнено. (exception "))
        << Log().value(1).toStdString();
    EXPECT_TRUE(Log().value(1).contains("no price for this type")) << Log().value(1).toStdString();
    EXPECT_EQ(Prices(FDB->FileName()),
              (QStringList{"1011:2 2 " + QString(255, u'ж'), "1011:3 3 <NULL>"}));
}

TEST(PriceSheet, CutNames) {
    const std::pair<const char*, const char*> cuts[] = {
        {"КТ315Б, корпус КТ-13", "КТ315Б"}, {"К561ИЕ10", "К561ИЕ10"},  {"BC547.B", "BC547"},
        {"LM317;TO-220", "LM317"},          {" начало с пробела", ""}, {"", ""}};
    // From these pairs, the cut ends at the first comma, dot or semicolon. A text starting with a
    // blank cuts to an empty name, and an empty text stays empty.
    for (const auto& [text, cut] : cuts)
        EXPECT_EQ(CutElementTypeName(QString::fromUtf8(text)), QString::fromUtf8(cut)) << text;

    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet(QStringLiteral("s"));
    FillSheet(sheet, {{"  КТ315Б, КТ-13 ", "1", ""}, {"КТ361", "2", ""}});
    // The header in row 0 is left as it is. Blanks around a name are dropped before cutting here,
    // so '  КТ315Б, КТ-13 ' still gives 'КТ315Б', unlike the direct cut of ' начало с пробела'.
    ClearElementTypeNames(sheet);
    EXPECT_EQ(sheet.CellText(0, 0), "Тип элемента");
    EXPECT_EQ(sheet.CellText(0, 1), "КТ315Б");
    EXPECT_EQ(sheet.CellText(0, 2), "КТ361");
}

// A price cell of text is read as every window reads a typed number: what the import wrote is
// read back from the database; a refused text is logged with its reason and writes nothing.
TEST_F(TPriceImportTest, PriceTextsAreReadAsEveryWindowReadsANumber) {
    // Reads the stored price of type 1 for supplier 1, then deletes all of supplier 1's rows. Each
    // check therefore starts with no price, and a refused text yields nullopt rather than a value
    // left from an earlier check.
    const auto price = [this]() -> std::optional<double> {
        std::optional<double> value;
        TDirectDataBase db(FDB->FileName());
        db.Run([&](TIBQuery& q) {
            q.SetSQL(QStringLiteral("SELECT V_PRICE FROM T_ELEMENT_SUPPLIER WHERE SUPPLIERID = 1 "
                                    "AND ELEMENTTYPEID = 1"));
            q.Open();
            if (!q.Eof())
                value = q.Fields(0).AsDouble();
            q.Close();
            q.SetSQL(QStringLiteral("DELETE FROM T_ELEMENT_SUPPLIER WHERE SUPPLIERID = 1"));
            q.ExecSQL();
        });
        return value;
    };
    // Run must return true exactly when a price is expected, and the stored price must equal that
    // expectation.
    const auto check = [&](const QString& AText, std::optional<double> AExpected,
                           const std::string& AWhere) {
        FillSheet(*FSheet, {{"К561ИЕ1", AText, ""}});
        EXPECT_EQ(Run(), AExpected.has_value()) << AWhere;
        EXPECT_EQ(price(), AExpected) << AWhere;
        const QStringList log = Log();
        if (AExpected) {
            EXPECT_EQ(FImported, 1) << AWhere;
        } else {
            // At least two lines are needed before at(1) is read.
            ASSERT_GE(log.size(), 2) << AWhere;
            EXPECT_EQ(log.at(0), QStringLiteral("Ошибка: не удалось опеределить значение в ячейке "
                                                "[1; 1];"))
                << AWhere;
            // The reason line quotes the trimmed text in «», so a text with blanks around it is
            // quoted without them.
            EXPECT_TRUE(log.at(1).contains(QStringLiteral("«%1»").arg(AText.trimmed())))
                << AWhere << ": " << log.at(1).toStdString();
        }
    };
    // ForEachTypedNumber passes each of its texts and the value expected from it to check.
    ForEachTypedNumber(check);

    // Blanks around a number, a sign, and texts that are no number at all.
    TLocaleGuard russian(QLocale(QLocale::Russian, QLocale::Russia));
    // ' 3 ' shows that blanks around a number are ignored. The empty text and 'inf' are refused
    // just like 'abc'.
    const std::pair<const char*, std::optional<double>> more[] = {{" 3 ", 3},
                                                                  {"-0,25", -0.25},
                                                                  {"", std::nullopt},
                                                                  {"abc", std::nullopt},
                                                                  {"inf", std::nullopt}};
    for (const auto& [text, expected] : more)
        check(QString::fromUtf8(text), expected, text);
}

// ------------------------------------------------------------------------------------ Dialog

class TPriceDialogTest : public TPriceImportTest, protected TMessageAnswers {
protected:
    void SetUp() override {
        TPriceImportTest::SetUp();
        // The dialog is built after the base SetUp, so the database, connection and locale exist
        // when it is created.
        FDialog = std::make_unique<TfrmImportPrice>();
    }
    void TearDown() override {
        // The dialog is destroyed before the base fixture is torn down, the reverse of SetUp.
        FDialog.reset();
        TPriceImportTest::TearDown();
    }
    TfrmImportPrice& Dlg() { return *FDialog; }

    std::unique_ptr<TfrmImportPrice> FDialog;
};

TEST_F(TPriceDialogTest, TemplateIsWrittenAndReadBackByXlrd) {
    // On an empty grid the template is made without the question about replacing the sheet.
    Find<QPushButton>(Dlg(), "CreatePattern_Button")->click();
    EXPECT_TRUE(Messages.isEmpty());
    const QString file = File(QStringLiteral("price"));
    {
        // The file answer is held only during the save click. The name has no extension, and the
        // file is written with '.xls' added.
        const auto files = AnswerFiles(file);
        Dlg().SaveButton()->click();
    }
    const QString saved = file + QStringLiteral(".xls");
    ASSERT_TRUE(QFile::exists(saved));

    const QJsonObject dump = XlrdHeaderDump(saved, 3);
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_EQ(dump["name"].toString(), "blank");
    EXPECT_EQ(dump["rows"].toInt(), 1);
    // The dump gives the row height in twips, while the reader below gives the same row as 30.
    EXPECT_EQ(dump["height"].toInt(), XlsPixelsToTwips(30));
    const QString currency = Module().CurrencyName();
    const QStringList texts{"Тип элемента", QStringLiteral("Цена (%1)").arg(currency),
                            "Примечание"};
    const QJsonArray cells = dump["cells"].toArray();
    ASSERT_EQ(cells.size(), 3);
    for (int c = 0; c < 3; ++c) {
        const QJsonObject cell = cells[c].toObject();
        EXPECT_EQ(cell["text"].toString(), texts[c]);
        EXPECT_TRUE(cell["bold"].toBool());
        EXPECT_EQ(cell["h"].toInt(), 2); // centred
        EXPECT_EQ(cell["v"].toInt(), 1); // centred
        // The dump reports 3 + 8 for the background, while our reader gives FBackground 3 for the
        // same cell.
        EXPECT_EQ(cell["bg"].toInt(), 3 + 8);
    }
    const QJsonArray widths = dump["widths"].toArray();
    // The note column is the widest and the price column the narrowest, which matches 300, 60 and
    // 200 read back below.
    EXPECT_LT(widths[0].toInt(), widths[2].toInt());
    EXPECT_LT(widths[1].toInt(), widths[0].toInt());

    // Our reader gives the same workbook back, and the grid shows it.
    Dlg().SpreadSheetBook()->Workbook().Clear();
    Dlg().SpreadSheetBook()->WorkbookChanged();
    ASSERT_TRUE(Dlg().OpenWorkbook(saved));
    const TXlsSheet* sheet = Dlg().SpreadSheetBook()->ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Name(), "blank");
    EXPECT_EQ(sheet->ColumnWidth(0), 200);
    EXPECT_EQ(sheet->ColumnWidth(1), 60);
    EXPECT_EQ(sheet->ColumnWidth(2), 300);
    EXPECT_EQ(sheet->RowHeight(0), 30);
    EXPECT_EQ(sheet->CellText(1, 0), texts[1]);
    EXPECT_EQ(sheet->CellStyle(0, 0).FBackground, 3);
    // The grid's model shows the header text in row 0, column 2.
    const QAbstractItemModel* model = Dlg().SpreadSheetBook()->View()->model();
    EXPECT_EQ(model->index(0, 2).data().toString(), "Примечание");
    EXPECT_EQ(Dlg().SpreadSheetBook()->View()->columnWidth(0), 200);

    // A filled sheet is replaced only after the question.
    Dlg().SpreadSheetBook()->ActiveSheet()->SetCellText(0, 1, QStringLiteral("К561ИЕ1"));
    // The question is asked because row 1 now holds a name. mrNo keeps the sheet as it was.
    Answers = {mrNo};
    Find<QPushButton>(Dlg(), "CreatePattern_Button")->click();
    EXPECT_EQ(Messages, QStringList{"Создать пустой шаблон?"});
    EXPECT_EQ(Dlg().SpreadSheetBook()->ActiveSheet()->CellText(0, 1), "К561ИЕ1");
    Answers = {mrYes};
    Find<QPushButton>(Dlg(), "CreatePattern_Button")->click();
    // After mrYes the sheet is back to the header row alone.
    EXPECT_EQ(Dlg().SpreadSheetBook()->ActiveSheet()->RowCount(), 1);
}

TEST_F(TPriceDialogTest, ImportFromTheGridReportsSkippedRows) {
    // Import stays disabled until a supplier is set; a class alone does not enable it.
    EXPECT_FALSE(Dlg().ImportButton()->isEnabled());
    EXPECT_FALSE(Dlg().SaveLogButton()->isEnabled());
    Dlg().SetClass(1011, 3, QStringLiteral("Счётчики"));
    EXPECT_FALSE(Dlg().ImportButton()->isEnabled());
    Dlg().SetSupplier(1, QStringLiteral("Чип и Дип"));
    EXPECT_TRUE(Dlg().ImportButton()->isEnabled());
    EXPECT_EQ(Find<TKVButtonEdit>(Dlg(), "ImportPriceSupplier_ButtonEdit")->text(), "Чип и Дип");

    TXlsWorkbook& book = Dlg().SpreadSheetBook()->Workbook();
    FillSheet(book.AddSheet(QStringLiteral("Прайс")),
              {{"К561ИЕ1", "1,5", ""}, {"К561ИЕ3", "2", ""}, {"Нет", "3", ""}});
    Dlg().SpreadSheetBook()->WorkbookChanged();

    Find<QAction>(Dlg(), "pmiTestImport")->trigger();
    EXPECT_FALSE(Dlg().Mode());
    EXPECT_TRUE(Dlg().SelectDataModeItem()->isChecked()); // the run leaves the checks alone
    EXPECT_TRUE(Dlg().SaveLogButton()->isEnabled());
    // Two rows are skipped: К561ИЕ3 is outside class 3, and 'Нет' is unknown. The test run writes
    // nothing.
    EXPECT_EQ(Messages, QStringList{"Импорт данных завершен с ошибками (пропущено записей: 2)"});
    EXPECT_TRUE(Prices(FDB->FileName()).isEmpty());

    // Del in the class editor clears the class; the import then finds К561ИЕ3 too.
    Find<TKVButtonEdit>(Dlg(), "ImportPriceClass_ButtonEdit")->LineEdit()->setFocus();
    QTest::keyClick(Find<TKVButtonEdit>(Dlg(), "ImportPriceClass_ButtonEdit")->LineEdit(),
                    Qt::Key_Delete);
    // Del empties both the stored class, whose Id becomes 0, and the editor text.
    EXPECT_EQ(Dlg().Class().Id, 0u);
    EXPECT_TRUE(Find<TKVButtonEdit>(Dlg(), "ImportPriceClass_ButtonEdit")->text().isEmpty());
    // Column 0 of row 3 holds 'Нет'. Clearing it leaves a nameless row, so the real run has
    // nothing to skip.
    book.ActiveSheet()->ClearCell(0, 3);
    Messages.clear();
    Find<QAction>(Dlg(), "pmiImport")->trigger();
    EXPECT_EQ(Messages, QStringList{"Импорт данных завершен успешно"});
    EXPECT_EQ(Prices(FDB->FileName()), (QStringList{"1011:1 1.5 <NULL>", "1011:3 2 <NULL>"}));

    // Del in the supplier editor clears the supplier, and the import button is disabled again.
    QTest::keyClick(Find<TKVButtonEdit>(Dlg(), "ImportPriceSupplier_ButtonEdit")->LineEdit(),
                    Qt::Key_Delete);
    EXPECT_FALSE(Dlg().ImportButton()->isEnabled());
}

// A book of chart sheets alone holds no cells: it is refused when opened. Without a sheet, or on
// a sheet without a row of data, the import says so instead of reporting a success.
TEST_F(TPriceDialogTest, ABookWithoutAWorksheetIsRefusedAndAnEmptySheetIsToldSo) {
    Dlg().SetSupplier(1, QStringLiteral("Чип и Дип"));
    // With no sheet at all, the import answers with a message and gives no log to save.
    Find<QAction>(Dlg(), "pmiImport")->trigger();
    EXPECT_EQ(Messages, QStringList{"Нет листа с прайсом для импорта: откройте книгу MS Excel "
                                    "97-2003 с прайсом или создайте шаблон и заполните его"});
    EXPECT_FALSE(Dlg().SaveLogButton()->isEnabled());

    // The book our writer makes, with its one sheet turned into a chart sheet.
    TXlsWorkbook chart;
    FillSheet(chart.AddSheet(QStringLiteral("Диаграмма")), {{"К561ИЕ1", "1", ""}});
    QByteArray stream = XlsBuildStream(chart, QStringLiteral("chart.xls"));
    // Reads a little-endian 16-bit value at APos, the layout of record headers in the stream.
    const auto u16 = [&stream](qsizetype APos) {
        return quint16(quint8(stream.at(APos)) | quint8(stream.at(APos + 1)) << 8);
    };
    // Each record is a 2-byte type and a 2-byte size followed by size bytes. The walk stops once
    // fewer than 4 header bytes remain.
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 type = u16(pos);
        const quint16 size = u16(pos + 2);
        if (type == XlsRecord::BoundSheet)
            stream[pos + 4 + 5] = 2; // the sheet's kind: a chart
        pos += 4 + size;
    }
    const QString file = File(QStringLiteral("chart.xls"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The patched stream is wrapped into a file again before it is written.
        out.write(XlsWrapStream(stream));
    }
    EXPECT_FALSE(Dlg().OpenWorkbook(file));
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_TRUE(FUI.Errors[0].Text.endsWith(
        "в книге нет ни одного листа с ячейками (рабочего листа) — только диаграммы, макросы "
        "или модули."))
        << FUI.Errors[0].Text.toStdString();
    // The refused book leaves the grid without an active sheet.
    EXPECT_EQ(Dlg().SpreadSheetBook()->ActiveSheet(), nullptr);

    // The template has only its header row, so the import finds no type name under it.
    MakePriceTemplate(Dlg().SpreadSheetBook()->Workbook(), QStringLiteral("руб."));
    Dlg().SpreadSheetBook()->WorkbookChanged();
    Messages.clear();
    Find<QAction>(Dlg(), "pmiImport")->trigger();
    EXPECT_EQ(Messages, QStringList{"На листе «blank» нет строк с данными для импорта: под "
                                    "заголовком нет ни одного названия типа элемента"});
    EXPECT_TRUE(Dlg().LogLines().contains("На листе «blank» нет строк с данными для импорта;"));
}

TEST_F(TPriceDialogTest, FilesThatAreNoWorkbooksAreRefusedAndTheGridStays) {
    MakePriceTemplate(Dlg().SpreadSheetBook()->Workbook(), QStringLiteral("руб."));
    Dlg().SpreadSheetBook()->WorkbookChanged();
    const QString good = File(QStringLiteral("good.xls"));
    // The bytes of a good template are kept as the source for the broken files below.
    Dlg().SpreadSheetBook()->SaveToFile(good);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    const auto write = [this](const QString& AName, const QByteArray& ABytes) {
        const QString name = File(AName);
        QFile out(name);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ABytes);
        return name;
    };
    EXPECT_FALSE(Dlg().OpenWorkbook(write("text.xls", "Тип;Цена\nК561ИЕ1;1\n")));
    // Half of a valid file, and an empty file, must be refused just like plain text.
    EXPECT_FALSE(Dlg().OpenWorkbook(write("half.xls", bytes.left(bytes.size() / 2))));
    EXPECT_FALSE(Dlg().OpenWorkbook(write("empty.xls", QByteArray())));
    // Each refused file reports exactly one error, each with text.
    EXPECT_EQ(FUI.Errors.size(), 3u);
    for (const auto& error : FUI.Errors)
        EXPECT_FALSE(error.Text.isEmpty());
    // Refused files leave the earlier template in the grid.
    EXPECT_EQ(Dlg().SpreadSheetBook()->ActiveSheet()->Name(), "blank");

    // Damaged copies either load or are refused with a message; the dialog stays usable.
    std::mt19937 random(28);
    // The fixed seed makes the same 40 damaged copies on every run.
    for (int i = 0; i < 40; ++i) {
        QByteArray damaged = bytes;
        // Eight random bytes are overwritten in each copy. A copy may still load, which is
        // allowed.
        for (int k = 0; k < 8; ++k)
            damaged[int(random() % damaged.size())] = char(random());
        FUI.Errors.clear();
        const bool loaded = Dlg().OpenWorkbook(write(QStringLiteral("d%1.xls").arg(i), damaged));
        // Either the copy loads with no error, or it is refused with exactly one.
        EXPECT_EQ(FUI.Errors.size(), loaded ? 0u : 1u);
    }
    Dlg().SetSupplier(1, QStringLiteral("Чип и Дип"));
    Find<QAction>(Dlg(), "pmiImport")->trigger();
    // After all the damaged files, the dialog still answers an import with a message.
    EXPECT_FALSE(Messages.isEmpty());
}

TEST_F(TPriceDialogTest, PriceListTypedIntoTheTemplateIsSavedWithItsTypesAndImported) {
    // The window has to be active so the simulated keys reach the grid.
    Dlg().show();
    QApplication::setActiveWindow(&Dlg());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    Find<QPushButton>(Dlg(), "CreatePattern_Button")->click();
    TKVWorkbookGrid* grid = Dlg().SpreadSheetBook();
    // Empty texts stand for the separators of the popup menu.
    const QStringList popup{"Вставить &строку", "&Удалить строку", "", "&Вставить", "", "&Помощь"};
    QStringList shown;
    for (const QAction* action : grid->PopupMenu()->actions())
        shown << action->text();
    EXPECT_EQ(shown, popup);

    // Two rows typed under the header, a row pasted from a spreadsheet under them with a date in
    // a fourth column; a row inserted above the second and deleted again.
    TGridKeys keys(grid);
    keys.Go(0, 0);
    // Down moves from the header to row 1, where the first row is typed.
    TGridKeys::Key(Qt::Key_Down);
    TGridKeys::TypeRow({"К561ИЕ1", "1,5", "опт"});
    keys.Go(0, 2);
    TGridKeys::TypeRow({"К561ИЕ2", "2.25"});
    // Current is (column, row). After the last value, Enter moves one row down: column 1 of row 3.
    EXPECT_EQ(keys.Current(), qMakePair(1, 3));
    TGridKeys::Key(Qt::Key_Home);
    // Home goes back to column 0, so the pasted row fills row 3 and spills a date into a fourth
    // column.
    TGridKeys::Paste(QStringLiteral("К561ИЕ3\t3,75\tрозница\t17.01.2024\r\n"));
    keys.Go(0, 2);
    // Ctrl+Plus inserts a row above row 2. Ctrl+Minus below deletes it again, so К561ИЕ2 stays in
    // row 2.
    TGridKeys::Key(Qt::Key_Plus, Qt::ControlModifier);
    TGridKeys::TypeRow({"Лишний", "100"});
    keys.Go(1, 2);
    TGridKeys::Key(Qt::Key_Minus, Qt::ControlModifier);
    // The import button stayed as it was: Enter in the grid moves down, it presses nothing.
    EXPECT_TRUE(Messages.isEmpty());

    const QString file = File(QStringLiteral("price.xls"));
    {
        const auto files = AnswerFiles(file);
        Dlg().SaveButton()->click();
    }
    // Four rows are saved: the header and three prices.
    const TXlrdSheet saved = XlrdFirstSheet(file);
    EXPECT_EQ(saved.Rows, 4);
    const std::tuple<int, int, const char*, QVariant> cells[] = {
        {0, 0, "text", "Тип элемента"}, {0, 1, "text", "К561ИЕ1"},
        {1, 1, "number", 1.5},          {2, 1, "text", "опт"},
        {0, 2, "text", "К561ИЕ2"},      {1, 2, "number", 2.25},
        {0, 3, "text", "К561ИЕ3"},      {1, 3, "number", 3.75},
        {2, 3, "text", "розница"},      {3, 3, "date", QDate(2024, 1, 17)}};
    for (const auto& [column, row, kind, value] : cells) {
        const TXlrdCell cell = saved.Cell(column, row);
        EXPECT_EQ(cell.Kind, kind) << column << ',' << row;
        if (cell.Kind == "text") {
            EXPECT_EQ(cell.Text, value.toString()) << column << ',' << row;
        } else if (cell.Kind == "number") {
            EXPECT_EQ(cell.Number, value.toDouble()) << column << ',' << row;
        } else {
            EXPECT_EQ(cell.Date.date(), value.toDate()) << column << ',' << row;
        }
    }
    // К561ИЕ2 was typed without a note, and the inserted and deleted row left nothing behind.
    EXPECT_EQ(saved.Cell(2, 2).Kind, "");
    // 1.5 + 2.25 + 3.75 = 7.5: every price became a number cell, whether typed with a comma or a
    // dot.
    EXPECT_EQ(saved.ColumnSum(1), 7.5);

    // The saved list, opened in a new dialog, is imported.
    FDialog = std::make_unique<TfrmImportPrice>();
    {
        const auto files = AnswerFiles(file);
        // The saved file is opened through the file dialog into the new dialog, and then imported.
        Dlg().OpenButton()->click();
    }
    Dlg().SetSupplier(1, QStringLiteral("Чип и Дип"));
    Find<QAction>(Dlg(), "pmiImport")->trigger();
    EXPECT_EQ(Messages, QStringList{"Импорт данных завершен успешно"});
    EXPECT_EQ(Prices(FDB->FileName()),
              (QStringList{"1011:1 1.5 опт", "1011:2 2.25 <NULL>", "1011:3 3.75 розница"}));
}
