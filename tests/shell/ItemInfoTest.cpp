// Record details on a real database: the facts of a row of every kind, the permission rows
// for rows of DBID 0, of the open database and of another database under the options that
// matter, read-only databases, missing rows, kinds without a table, a failing query, and the
// copy to the clipboard.

#include "shell/frmItemInfo.h"

#include "core/udmMain.h"
#include "platform/sys/SysDrive.h"
#include "shell/frmHelp.h"
#include "shell/uHelpContext.h"
#include "tests/support/TestDataBase.h"
#include "tests/support/TestUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Each test gets a fresh temporary program directory and its own TdmMain. The global options
// ReadOnly, BLIMod and NSIMod are saved in SetUp and put back in TearDown, so a test that changes
// them leaves later tests unaffected.
class ItemInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FProgramDir.isValid());
        // The drive type is set before TdmMain is built, so the module sees its program directory
        // on a fixed drive from the start.
        SysTestSeams::SetDriveType(FProgramDir.path(), dtFixed);
        FModule = std::make_unique<TdmMain>(FProgramDir.path());
        // The tuple order ReadOnly, BLIMod, NSIMod must match the std::tie in TearDown.
        FSavedOptions = {ReadOnly, BLIMod, NSIMod};
    }
    void TearDown() override {
        // Disconnects only while connected, then destroys the module before the options and the
        // test seams are restored.
        if (FModule && FModule->DBConnected()) {
            int error = 0;
            FModule->DataBaseDisconnect(error);
        }
        FModule.reset();
        std::tie(ReadOnly, BLIMod, NSIMod) = FSavedOptions;
        SysTestSeams::Reset();
    }

    void Connect(const TTestDataBase& ADataBase) {
        // The database file's own directory is also marked fixed, since it lies outside the
        // program directory. A failed ASSERT here ends only this helper, but gtest still records
        // the failure.
        SysTestSeams::SetDriveType(QFileInfo(ADataBase.FileName()).path(), dtFixed);
        int error = 0;
        ASSERT_EQ(FModule->DataBaseConnect(ADataBase.FileName(), FModule->CurrentUser(), error),
                  crOk);
        ASSERT_TRUE(FModule->DBConnected());
    }

    void SetOptions(bool AReadOnly, bool ABLIMod, bool ANSIMod) {
        // Writes the globals directly; TearDown restores the values saved in SetUp.
        ReadOnly = AReadOnly;
        BLIMod = ABLIMod;
        NSIMod = ANSIMod;
    }

    // A fresh form for each call, so no rows from an earlier load carry over. The lines start with
    // the three heading lines, as kHeading shows.
    static QStringList Facts(TKVItemType AItemType, quint32 ADBId, quint32 AId) {
        TfrmItemInfo form;
        form.LoadItemInfo(AItemType, ADBId, AId);
        return form.InfoLines();
    }

    // The value of the fact ACaption, std::nullopt when the facts hold no such row.
    static std::optional<QString> Fact(const QStringList& ALines, const QString& ACaption) {
        // The caption is followed by a colon and two spaces, as in "ID:  5". For that line,
        // Fact(lines, "ID") returns "5", and the first matching line wins.
        const QString prefix = ACaption + QStringLiteral(":  ");
        for (const QString& line : ALines)
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return std::nullopt;
    }

    // Removed with the fixture, so each test's files vanish after it.
    QTemporaryDir FProgramDir;
    // Records the error reports that the tests inspect through Errors.
    TTestUserInterface FUI;
    std::unique_ptr<TdmMain> FModule;
    std::tuple<bool, bool, bool> FSavedOptions;
};

// The page caption and two empty lines. With no database open, this is all that Facts returns.
const QStringList kHeading = {"Общая информация", "", ""};

// The lines of the copy to the clipboard: the heading, then ALines.
QStringList WithHeading(const QStringList& ALines) {
    return kHeading + ALines;
}

// One row of every table, in a database of DBID 1011.
void FillRows(const TTestDataBase& ADataBase) {
    // Inserts rows of DBID 0, 1000 and 1011 so each object-type branch has data. Element type 9 is
    // what the parameter, pin, analog, stock row 4, supplier link and project item 9 point at, so
    // their names come out as its name. Stock row 5 has no type, and project item 8 points at it.
    // The note is padded with spaces and runs past 64 characters.
    for (const char* sql : {
             "INSERT INTO T_CLASS (DBID, ID, S_NAME, C_TIMESTAMP, U_TIMESTAMP, R_TIMESTAMP) "
             "VALUES (1011, 5, 'Резисторы', '2015-02-01 12:30:45', NULL, '2016-03-04 00:00:00')",
             "INSERT INTO T_CLASS (DBID, ID, S_NAME) VALUES (0, 1, 'Базовый класс')",
             "INSERT INTO T_CLASS (DBID, ID, S_NAME) VALUES (1000, 2, 'Демо-класс')",
             "INSERT INTO T_CASE (DBID, ID, S_TYPENAME, U_TIMESTAMP) "
             "VALUES (0, 7, 'DIP-14', '2017-05-06 08:09:10')",
             "INSERT INTO T_MAKER (DBID, ID, S_NAME) VALUES (1000, 3, 'Интеграл')",
             "INSERT INTO T_UNIT (DBID, ID, S_PREFIX) VALUES (0, 2, 'мкФ')",
             "INSERT INTO T_ELEMENT_TYPE (DBID, ID, CLASSDBID, CLASSID, S_TYPENAME) "
             "VALUES (1011, 9, 1011, 5, 'К155ЛА3')",
             "INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, S_NAME) "
             "VALUES (1011, 4, 1011, 5, 'Ёмкость')",
             "INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, S_NAME) "
             "VALUES (1011, 6, 1011, 9, 'Uпит')",
             "INSERT INTO T_PIN (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM, S_NAME) "
             "VALUES (1011, 8, 1011, 9, 1, 'Вход A')",
             "INSERT INTO T_ELEMENT_ANALOG (DBID, ID, PELEMENTTYPEDBID, PELEMENTTYPEID, "
             "AELEMENTTYPEDBID, AELEMENTTYPEID) VALUES (1011, 10, 1011, 9, 1011, 9)",
             "INSERT INTO T_STORAGE (ID, S_NAME) VALUES (3, 'Шкаф')",
             "INSERT INTO T_ELEMENT_AVAIL (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, S_TYPENAME) "
             "VALUES (4, 1011, 9, 'Своё имя')",
             "INSERT INTO T_ELEMENT_AVAIL (ID, S_TYPENAME) VALUES (5, 'Без типа')",
             "INSERT INTO T_SUPPLIER (ID, S_NAME, C_TIMESTAMP, U_TIMESTAMP) "
             "VALUES (2, 'Чип и Дип', '2020-01-02 00:00:00', '2021-11-12 13:14:15')",
             "INSERT INTO T_ELEMENT_SUPPLIER (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, SUPPLIERID) "
             "VALUES (6, 1011, 9, 2)",
             "INSERT INTO T_PROJECT (ID, S_NAME) VALUES (7, 'Усилитель')",
             "INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTAVAILID) VALUES (8, 7, 5)",
             "INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
             "ELEMENTAVAILID) VALUES (9, 7, 1011, 9, 5)",
             "INSERT INTO T_NOTE (ID, S_TEXT) VALUES (11, '   Купить конденсаторы 100 мкФ на 25 "
             "В для блока питания и ещё резисторы 1 кОм   ')",
         })
        ADataBase.Exec(QString::fromUtf8(sql));
}

// Option NSIMod alone is on; the class row belongs to the open database 1011, so change and delete
// both show Да.
TEST_F(ItemInfoTest, FactsOfEveryKind) {
    TTestDataBase dataBase(1011);
    FillRows(dataBase);
    Connect(dataBase);
    // The class shows worked dates: C_TIMESTAMP 2015-02-01 12:30:45 becomes "01.02.2015 12:30:45",
    // R_TIMESTAMP 2016-03-04 00:00:00 becomes "04.03.2016" with the midnight time left off, and
    // the NULL U_TIMESTAMP gives no change-date row.
    SetOptions(false, false, true);

    // A row keyed by (DBID, ID) and one keyed by ID alone, in full.
    EXPECT_EQ(Facts(itClass, 1011, 5), WithHeading({
                                           "Тип записи:  Класс",
                                           "DBID:  1011",
                                           "ID:  5",
                                           "Название записи:  Резисторы",
                                           "Дата создания:  01.02.2015 12:30:45",
                                           "Дата импорта в БД:  04.03.2016",
                                           "Object type:  User Object",
                                           "Возможность изменения:  Да",
                                           "Возможность удаления:  Да",
                                           "Возможность экспорта:  Да",
                                       }));
    // DBID 0 is passed but shows no DBID row, because suppliers are keyed by ID alone. Here export
    // is Нет, unlike the class above.
    EXPECT_EQ(Facts(itSupplier, 0, 2), WithHeading({
                                           "Тип записи:  Поставщик",
                                           "ID:  2",
                                           "Название записи:  Чип и Дип",
                                           "Дата создания:  02.01.2020",
                                           "Дата последнего изменения:  12.11.2021 13:14:15",
                                           "Object type:  Local",
                                           "Возможность изменения:  Да",
                                           "Возможность удаления:  Да",
                                           "Возможность экспорта:  Нет",
                                       }));

    // One expected row per kind: the caption of the kind and the value of the name row.
    struct TCase {
        TKVItemType ItemType;
        quint32 DBId;
        quint32 Id;
        QString Kind;
        QString Name;
    };
    const std::vector<TCase> cases = {
        {itCase, 0, 7, "Корпус", "DIP-14"},
        {itMaker, 1000, 3, "Производитель", "Интеграл"},
        {itUnit, 0, 2, "Единица измерения", "мкФ"},
        {itElementType, 1011, 9, "Тип элемента", "К155ЛА3"},
        {itBaseParam, 1011, 4, "Базовый параметр класса", "Ёмкость"},
        {itParam, 1011, 6, "Параметр", "Uпит"},
        {itPin, 1011, 8, "Вывод", "Вход A"},
        {itElementAnalog, 1011, 10, "Аналог элемента", "К155ЛА3"},
        {itStorage, 0, 3, "Место хранения", "Шкаф"},
        {itElementAvail, 0, 4, "Элемент в наличии", "К155ЛА3"},
        // Without an element type the stock record's own name.
        {itElementAvail, 0, 5, "Элемент в наличии", "Без типа"},
        {itElementSupplier, 0, 6, "Поставщик по типу элемента", "К155ЛА3"},
        {itProject, 0, 7, "Проект", "Усилитель"},
        {itProjectItem, 0, 8, "Элемент по проекту", "Без типа"},
        {itProjectItem, 0, 9, "Элемент по проекту", "К155ЛА3"},
        // The first 64 characters of the trimmed text.
        {itNote, 0, 11, "Заметка",
         "Купить конденсаторы 100 мкФ на 25 В для блока питания и ещё рези"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind.toStdString() + " " + std::to_string(c.Id));
        const QStringList lines = Facts(c.ItemType, c.DBId, c.Id);
        // Relies on the enum order: every kind up to itElementAnalog is keyed by (DBID, ID), every
        // later one by ID alone.
        const bool keyedByDBId = c.ItemType <= itElementAnalog;
        QStringList key{"Тип записи:  " + c.Kind};
        if (keyedByDBId)
            key << "DBID:  " + QString::number(c.DBId);
        key << "ID:  " + QString::number(c.Id) << "Название записи:  " + c.Name;
        // mid(3, …) skips the three heading lines and compares only the key rows and the name row
        // that follow them.
        EXPECT_EQ(lines.mid(3, key.size()), key);
        EXPECT_EQ(Fact(lines, "Object type").has_value(), true);
        // Only rows keyed by ID alone report "Local"; the others report a DBID-based object type.
        EXPECT_EQ(Fact(lines, "Object type") == "Local", !keyedByDBId);
        // No timestamps stored: no date rows; only (DBID, ID) rows have an import date row.
        EXPECT_FALSE(Fact(lines, "Дата создания"));
        // Among these rows, only case 7 has a U_TIMESTAMP.
        EXPECT_EQ(Fact(lines, "Дата последнего изменения").has_value(), c.ItemType == itCase);
    }
    // The change date uses the dd.MM.yyyy hh:mm:ss form, since its time is not midnight.
    EXPECT_EQ(Fact(Facts(itCase, 0, 7), "Дата последнего изменения"), "06.05.2017 08:09:10");
    EXPECT_TRUE(FUI.Errors.empty());
}

// Row 999 is absent, so the key rows are followed by the not-found row instead of any details.
TEST_F(ItemInfoTest, MissingRowsKindsWithoutTableAndClipboard) {
    TTestDataBase dataBase(1011);
    Connect(dataBase);

    TfrmItemInfo form;
    form.LoadItemInfo(itClass, 1011, 999);
    const QStringList missing =
        WithHeading({"Тип записи:  Класс", "DBID:  1011", "ID:  999", "Запись не найдена в БД!"});
    EXPECT_EQ(form.InfoLines(), missing);
    form.findChild<QPushButton*>("CopyToClipboard_Btn")->click();
    // The copy joins the displayed lines, heading included, with newlines and ends with one more
    // newline.
    EXPECT_EQ(QApplication::clipboard()->text(), missing.join(u'\n') + u'\n');

    EXPECT_EQ(Facts(itNote, 0, 1),
              WithHeading({"Тип записи:  Заметка", "ID:  1", "Запись не найдена в БД!"}));
    // System variables and local-configuration data get only the kind and ID rows, with no lookup
    // and no not-found row. The DBID 3 passed for the latter is not shown.
    EXPECT_EQ(Facts(itSysVar, 0, 5), WithHeading({"Тип записи:  Системная переменная", "ID:  5"}));
    EXPECT_EQ(Facts(itLocalConfig, 3, 6),
              WithHeading({"Тип записи:  Данные локальной конфигурации", "ID:  6"}));
    EXPECT_EQ(Facts(itUnknown, 1, 2), WithHeading({"Неизвестная запись"}));
    // An enum value outside the declared kinds falls back to the same single unknown-record row as
    // itUnknown.
    EXPECT_EQ(Facts(static_cast<TKVItemType>(42), 1, 2), WithHeading({"Неизвестная запись"}));

    // Loading again replaces the rows.
    form.LoadItemInfo(itSysVar, 0, 1);
    // The tree now holds only the kind and ID rows of the system variable; the not-found rows of
    // class 999 are gone.
    EXPECT_EQ(form.ListView()->topLevelItemCount(), 2);
    EXPECT_TRUE(FUI.Errors.empty());
}

TEST_F(ItemInfoTest, PermissionRowsByDBIdAndOptions) {
    TTestDataBase dataBase(1011);
    FillRows(dataBase);
    Connect(dataBase);

    struct TCase {
        const char* Name;
        quint32 DBId;
        quint32 Id;
        bool ReadOnly, BLIMod, NSIMod;
        const char* ObjectType;
        bool Other;
        const char *Change, *Delete;
    };
    // Object type follows the DBID: 0 is Base Level, 1011 User, 1000 Demo. Base rows: delete needs
    // BLIMod, change also needs NSIMod. Own rows: change and delete unless ReadOnly. Other rows:
    // delete always, change only with NSIMod. Export stays Да.
    const std::vector<TCase> cases = {
        {"base row, BLIMod off", 0, 1, false, false, true, "Base Level Object", true, "Нет", "Нет"},
        {"base row, BLIMod on", 0, 1, false, true, true, "Base Level Object", true, "Да", "Да"},
        {"base row, NSIMod off", 0, 1, false, true, false, "Base Level Object", true, "Нет", "Да"},
        {"own row", 1011, 5, false, false, false, "User Object", false, "Да", "Да"},
        {"own row, ReadOnly", 1011, 5, true, true, true, "User Object", false, "Нет", "Нет"},
        {"other row, NSIMod off", 1000, 2, false, false, false, "Demo Object", true, "Нет", "Да"},
        {"other row, NSIMod on", 1000, 2, false, false, true, "Demo Object", true, "Да", "Да"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetOptions(c.ReadOnly, c.BLIMod, c.NSIMod);
        const QStringList lines = Facts(itClass, c.DBId, c.Id);
        EXPECT_EQ(Fact(lines, "Object type"), c.ObjectType);
        EXPECT_EQ(Fact(lines, "Запись другой БД"),
                  c.Other ? std::optional<QString>("Да") : std::nullopt);
        EXPECT_EQ(Fact(lines, "Возможность изменения"), c.Change);
        EXPECT_EQ(Fact(lines, "Возможность удаления"), c.Delete);
        EXPECT_EQ(Fact(lines, "Возможность экспорта"), "Да");
    }

    // Rows keyed by ID alone: option ReadOnly forbids changing and deleting.
    SetOptions(true, true, true);
    // Suppliers ignore BLIMod and NSIMod here; option ReadOnly alone turns change and delete to
    // Нет, and export is Нет for ID-keyed rows whatever the options.
    const QStringList supplier = Facts(itSupplier, 0, 2);
    EXPECT_EQ(Fact(supplier, "Возможность изменения"), "Нет");
    EXPECT_EQ(Fact(supplier, "Возможность удаления"), "Нет");
    EXPECT_EQ(Fact(supplier, "Возможность экспорта"), "Нет");
}

TEST_F(ItemInfoTest, ExportNeedsADataBaseThatMayExport) {
    // Database DBIDs 1 and 1000 each give a new database in its own scope, holding only a base
    // row.
    for (const quint32 dbId : {1u, 1000u}) {
        SCOPED_TRACE(dbId);
        {
            TTestDataBase dataBase(dbId);
            dataBase.Exec("INSERT INTO T_CLASS (DBID, ID, S_NAME) VALUES (0, 1, 'Базовый')");
            Connect(dataBase);
            SetOptions(false, false, true);
            const QStringList lines = Facts(itClass, 0, 1);
            // Even with options that allow changes, neither database lets the base row be
            // exported.
            EXPECT_EQ(Fact(lines, "Возможность экспорта"), "Нет");
            EXPECT_EQ(Fact(lines, "Запись другой БД"), "Да");
            int error = 0;
            // Disconnects while the database object still exists, before the scope ends and
            // destroys it.
            FModule->DataBaseDisconnect(error);
        }
    }
}

TEST_F(ItemInfoTest, ReadOnlyDataBaseForbidsChanges) {
    TTestDataBase dataBase(1011);
    FillRows(dataBase);
    // READONLY = 1 in SYS_VAR makes the module treat the whole database as read-only, as the next
    // assertion confirms.
    dataBase.Exec("INSERT INTO SYS_VAR (S_PARAM, V_INTEGER) VALUES ('READONLY', 1)");
    Connect(dataBase);
    ASSERT_TRUE(FModule->CurrentDBReadOnly());
    SetOptions(false, true, true);

    const QStringList own = Facts(itClass, 1011, 5);
    // The database's read-only flag forbids changes even though option ReadOnly is off and BLIMod
    // and NSIMod are on; export of the own row is still Да.
    EXPECT_EQ(Fact(own, "Возможность изменения"), "Нет");
    EXPECT_EQ(Fact(own, "Возможность удаления"), "Нет");
    EXPECT_EQ(Fact(own, "Возможность экспорта"), "Да");

    const QStringList supplier = Facts(itSupplier, 0, 2);
    EXPECT_EQ(Fact(supplier, "Object type"), "Local");
    EXPECT_EQ(Fact(supplier, "Возможность изменения"), "Нет");
    EXPECT_EQ(Fact(supplier, "Возможность удаления"), "Нет");
    EXPECT_EQ(Fact(supplier, "Возможность экспорта"), "Нет");
}

TEST_F(ItemInfoTest, NothingWithoutDataBaseAndErrorsKeepRowsSoFar) {
    // No database open: an empty list.
    EXPECT_EQ(Facts(itClass, 1011, 5), kHeading);

    // A query the database refuses: the standard report, and the rows added before it stay.
    TTestDataBase dataBase(1011);
    // With U_TIMESTAMP gone, the note query fails when it runs.
    dataBase.Exec("ALTER TABLE T_NOTE DROP U_TIMESTAMP");
    Connect(dataBase);
    // The kind and ID rows added before the query stay; no not-found row follows the failure.
    EXPECT_EQ(Facts(itNote, 0, 1), WithHeading({"Тип записи:  Заметка", "ID:  1"}));
    // Exactly one report, captioned Ошибка and owned by the application.
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Caption, "Ошибка");
    EXPECT_TRUE(FUI.Errors[0].OwnedByApp);
    // The failed query leaves no transaction open, so later loads can run, as the next check
    // shows.
    EXPECT_FALSE(FModule->MainIBTransaction.InTransaction());

    // The window goes on working.
    EXPECT_EQ(Fact(Facts(itClass, 1011, 5), "Тип записи"), "Класс");
}

TEST_F(ItemInfoTest, WindowLayoutAndHelp) {
    TfrmItemInfo form;
    EXPECT_EQ(form.windowTitle(), "Подробная информация о записи");
    auto* pages = form.findChild<QTabWidget*>("ItemInfo_PageControl");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(0), "Общая информация");
    EXPECT_EQ(pages->tabText(1), "Связи записей");
    // The links page exists but is disabled, and the general page is shown first.
    EXPECT_FALSE(pages->isTabEnabled(1));
    auto* ok = form.findChild<QPushButton*>("OkBtn");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    ASSERT_NE(form.findChild<QTreeWidget*>("ItemDepending_TreeView"), nullptr);

    auto* help = form.findChild<QAction*>("pmiHelpContext");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    // F1 triggers the help action, which opens the help window on the ItemInfo topic; the window
    // is closed so it does not outlive the test.
    help->trigger();
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->CurrentTopic(), "ItemInfo");
    HelpWindow()->close();

    // Enter on the list presses OK; Esc on a button closes with Cancel.
    form.show();
    // Return on the list accepts the dialog as if OK had been pressed, since OK is the default
    // button.
    QTest::keyClick(form.ListView(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    form.show();
    // Escape rejects even when the focus is on the copy button.
    QTest::keyClick(form.findChild<QPushButton*>("CopyToClipboard_Btn"), Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
