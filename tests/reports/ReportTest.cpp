// Report plug-ins: listing, building, binding the RV_ parameters, the cell texts, the report
// window, the report list and the report-value dialog, and the shipped plug-in on the demo
// database. Test plug-ins come from the build; what they describe is set through environment
// variables (see plugins/TestReport.cpp).

#include "tests/shell/DateEntrySupport.h"
#include "tests/views/ViewsTestSupport.h"

#include "platform/ib/IBDatabase.h"
#include "reports/KVReportBuild.h"
#include "reports/KVReportPlugin.h"
#include "reports/KVReports.h"
#include "reports/frmInputRepVar.h"
#include "reports/frmReportList.h"
#include "reports/ufrmReport.h"
#include "shell/KVDateEdit.h"
#include "shell/frmOkCancel.h"
#include "stock/_frmElementAvail.h"
#include "stock/frmChangeCount.h"
#include "stock/frmElementAvail.h"
#include "stock/frmProject.h"
#include "tests/shell/TypedNumberTestSupport.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TestDataBase.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets the test plug-in's environment for one test and clears it afterwards.
class TPluginEnv {
public:
    // Sets the variable at once and remembers its name for the destructor. Only the pointer is
    // kept, not the text, so AName must outlive this object; every caller here passes a string
    // literal. Returning *this lets calls chain, as in Env.Set(...).Set(...).
    TPluginEnv& Set(const char* AName, const QByteArray& AValue) {
        qputenv(AName, AValue);
        FNames.push_back(AName);
        return *this;
    }
    // Unsets every remembered name when the object goes out of scope; a name set twice is unset
    // twice, which does no harm. A TPluginEnv local to a loop body therefore clears its variable
    // before the next round, while a fixture member keeps its variables for the whole test.
    ~TPluginEnv() {
        for (const char* name : FNames)
            qunsetenv(name);
    }

private:
    std::vector<const char*> FNames;
};

// Answers the questions of a build as the test says and records them.
class TFakeAsker : public TKVReportAsker {
public:
    // Logs "value N" with the kind's number and, unless Cancel is set, copies Values into the
    // shared ReportValues() that the build binds from. On Cancel it returns false and leaves
    // ReportValues() as it was.
    bool AskValue(TInputRepValType AKind) override {
        Asked << QStringLiteral("value %1").arg(AKind);
        if (Cancel)
            return false;
        ReportValues() = Values;
        return true;
    }
    // ACount is written even when Cancel is set, and only then is the refusal returned, so a
    // cancelled count still changes the caller's variable.
    bool AskCount(double& ACount) override {
        Asked << QStringLiteral("count");
        ACount = Count;
        return !Cancel;
    }
    // Logs the kind and the Id of the class key it was given, then hands back DBId 1011 and Id 100
    // plus the kind: kind 0 gives {1011, 100}, kind 5 gives {1011, 105}. A later pick that is
    // passed such a key logs "of 100", which is how the tests see which answer fed which question.
    bool Pick(TKVReportPick AWhat, const TKVDBKey& AClass, TKVDBKey& AResult) override {
        Asked << QStringLiteral("pick %1 of %2").arg(AWhat).arg(AClass.Id);
        if (Cancel)
            return false;
        AResult = {1011, 100u + static_cast<quint32>(AWhat)};
        return true;
    }
    // Every question in the order it was asked; tests clear it between builds.
    QStringList Asked;
    TKVReportValues Values;
    double Count = 0;
    // Makes every question refuse; AskCount still fills ACount first.
    bool Cancel = false;
};

// A "Reports" folder holding copies of the named test plug-ins.
QString ReportsWith(const QTemporaryDir& ADir, const QStringList& APlugins) {
    // The trailing slash matters: plug-in file names are appended straight to the returned folder.
    // A source that cannot be copied is left out without failing here, since the result of
    // QFile::copy is not checked.
    const QString folder = ADir.filePath(QStringLiteral("Reports/"));
    QDir().mkpath(folder);
    for (const QString& plugin : APlugins)
        QFile::copy(QStringLiteral(KV_TEST_PLUGINS) + plugin, folder + plugin);
    return folder;
}

// Builds without windows: a fresh test database opened through TIBDatabase, a temporary Reports
// folder holding TestReport.so, and the fake asker. Members are destroyed in reverse order, so
// FDB, declared first, outlives FDatabase.
class TReportBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FFolder = ReportsWith(FDir, {QStringLiteral("TestReport.so")});
        FDatabase.SetDatabaseName(FDB.FileName());
        FDatabase.Open();
        // Clears the shared report values so answers left by an earlier test cannot reach this
        // build's parameters.
        ReportValues() = TKVReportValues();
    }
    void TearDown() override { FDatabase.Close(); }

    // Every build of this fixture runs for the user DBId 1011, which is what RV_USER_DBID comes
    // back as below.
    TKVReportData Build() {
        return BuildReportData(FFolder + QStringLiteral("TestReport.so"), FDatabase, Asker, 1011);
    }

    TTestDataBase FDB;
    TIBDatabase FDatabase;
    QTemporaryDir FDir;
    QString FFolder;
    // Variables set here stay set until the fixture is destroyed, across every build of a test.
    TPluginEnv Env;
    TFakeAsker Asker;
};

} // namespace

// Traced per Type: 0 keeps Old when New is empty, else takes New; 1 takes New; 2 joins with one
// blank even after an empty Old ("" and "b" give " b"); 3 joins with a comma but drops it after an
// empty Old; 4 concatenates; 7 and -1 give an empty text.
TEST(ReportCellTest, ProcessingTypesMergeTextsIntoTheCell) {
    struct TCase {
        QString Old, New;
        int Type;
        QString Result;
    } cases[] = {{"a", "", 0, "a"},    {"a", "b", 0, "b"}, {"", "", 0, ""},      {"a", "b", 1, "b"},
                 {"a", "b", 2, "a b"}, {"", "b", 2, " b"}, {"a", "b", 3, "a,b"}, {"", "b", 3, "b"},
                 {"a", "b", 4, "ab"},  {"a", "b", 7, ""},  {"a", "b", -1, ""}};
    for (const TCase& c : cases)
        EXPECT_EQ(CombineReportCellText(c.Old, c.New, c.Type), c.Result)
            << c.Old.toStdString() << " + " << c.New.toStdString() << " type " << c.Type;
    // The major number sits in the high byte and the minor in the low one: 256 × 3 + 14 = 782
    // reads "3.14".
    EXPECT_EQ(ReportVersionToStr(256 * 3 + 14), "3.14");
    // Columns 600 wide give 600 + 2 × 4 + 16 = 624; the next two calls pin 800 and 400 for widths
    // 900 and 500 with the same other arguments.
    EXPECT_EQ(ReportWindowWidth(600, 400, 4, 16), 600 + 8 + 16);
    EXPECT_EQ(ReportWindowWidth(900, 400, 4, 16), 800);
    EXPECT_EQ(ReportWindowWidth(500, 400, 4, 16), 400);
}

TEST(ReportListTest, ListsOnlyPluginsThatLoadHaveTheFunctionsAndSupportTheDatabase) {
    QTemporaryDir dir;
    // A Reports folder that does not exist yet lists nothing.
    EXPECT_TRUE(ListReportPlugins(dir.filePath(QStringLiteral("Reports/"))).empty());
    const QString folder =
        ReportsWith(dir, {QStringLiteral("TestReport.so"), QStringLiteral("TestReportNoVersion.so"),
                          QStringLiteral("TestReportOtherDB.so")});
    // A file named like a plug-in that is no library.
    QFile junk(folder + QStringLiteral("junk.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    // A copy of the valid plug-in under a dot name; the single listed entry below shows it is
    // passed over, together with the plug-in without a version, the one for another database and
    // the junk file.
    QFile::copy(folder + QStringLiteral("TestReport.so"), folder + QStringLiteral(".hidden.so"));

    // Of the five .so files only TestReport.so is listed, with its version word shown as "3.14".
    const std::vector<TKVReportPluginInfo> plugins = ListReportPlugins(folder);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].Name, "Test report");
    EXPECT_EQ(plugins[0].FileName, "TestReport.so");
    EXPECT_EQ(plugins[0].Version, "3.14");
}

TEST_F(TReportBuildTest, RowsAreMergedIntoTheirCellsAndTheTransactionEnds) {
    // KVR_TEST_MAP is read as one "column:type" pair per result column in turn: 0 to Name with
    // type 1, 1 to Name with type 2, 2 to Note with type 1, 3 to Note with type 0, 4 to a column 5
    // that does not exist. Row two traced: Name takes "c", then "" joined by a blank gives "c ";
    // Note takes "z", and the empty text with type 0 keeps "z".
    Env.Set("KVR_TEST_COLUMNS", "Name:0:120;Note:0:80")
        .Set("KVR_TEST_SQL", "SELECT CAST('a' AS VARCHAR(5)), CAST('b' AS VARCHAR(5)), "
                             "CAST(NULL AS VARCHAR(5)), CAST('x' AS VARCHAR(5)), 'y' "
                             "FROM RDB$DATABASE UNION ALL SELECT 'c', '', 'z', '', 'w' "
                             "FROM RDB$DATABASE")
        // name joined by a blank; the note keeps its old text when the new one is empty,
        // result column 4 goes nowhere
        .Set("KVR_TEST_MAP", "0:1;0:2;1:1;1:0;5:1");
    const TKVReportData data = Build();
    EXPECT_EQ(data.Outcome, roDone) << data.Message.toStdString();
    // The caption is built from the plug-in's name and its version.
    EXPECT_EQ(data.Caption, "Отчет \"Test report\" (версия 3.14)");
    ASSERT_EQ(data.Columns.size(), 2u);
    EXPECT_EQ(data.Columns[0].Caption, "Name");
    EXPECT_EQ(data.Columns[0].Width, 120);
    ASSERT_EQ(data.Rows.size(), 2u);
    EXPECT_EQ(data.Rows[0], (QStringList{"a b", "x"}));
    EXPECT_EQ(data.Rows[1], (QStringList{"c ", "z"}));
    // The build's own transaction is ended; the fault cases below check the same after each
    // failure.
    EXPECT_TRUE(data.TransactionEnded);
}

TEST_F(TReportBuildTest, ValuesShowAsTheRussianLocaleShowsThem) {
    Env.Set("KVR_TEST_COLUMNS", "A:0:50;B:0:50;C:0:50;D:0:50;E:0:50;F:0:50")
        .Set("KVR_TEST_SQL",
             "SELECT CAST(12.5 AS NUMERIC(15,2)), CAST(2.5 AS DOUBLE PRECISION), 42, "
             "CAST('line1' || ASCII_CHAR(10) || 'line2' AS BLOB SUB_TYPE TEXT), "
             "CAST('2024-03-05' AS DATE), CAST(NULL AS INTEGER) FROM RDB$DATABASE");
    const TKVReportData data = Build();
    ASSERT_EQ(data.Rows.size(), 1u) << data.Message.toStdString();
    // Shown with the Russian decimal comma: the NUMERIC keeps its two decimals, the double drops
    // trailing zeros, a text blob gets "\r\n" after every line including the last, a date reads
    // day.month.year and NULL gives an empty text.
    EXPECT_EQ(data.Rows[0][0], "12,50");
    EXPECT_EQ(data.Rows[0][1], "2,5");
    EXPECT_EQ(data.Rows[0][2], "42");
    EXPECT_EQ(data.Rows[0][3], "line1\r\nline2\r\n");
    EXPECT_EQ(data.Rows[0][4], "05.03.2024");
    EXPECT_EQ(data.Rows[0][5], "");
}

TEST_F(TReportBuildTest, AReportNeverChangesTheDatabase) {
    // Two makers inserted directly give the count checks below their baseline of 2.
    FDB.Exec(
        QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, V_FLAG) VALUES (1011, 1, 'A', 0)"));
    FDB.Exec(
        QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, V_FLAG) VALUES (1011, 2, 'B', 0)"));
    // An UPDATE that changes two rows: refused, no rows, the columns stay.
    Env.Set("KVR_TEST_SQL", "UPDATE T_MAKER SET S_NAME = 'X'");
    // Without KVR_TEST_COLUMNS one column is still described, and it survives the refusal while
    // the rows stay empty.
    TKVReportData data = Build();
    EXPECT_EQ(data.Outcome, roError);
    EXPECT_EQ(data.Message, "Данные не могут быть изменены");
    EXPECT_EQ(data.Columns.size(), 1u);
    EXPECT_TRUE(data.Rows.empty());
    // Neither row was renamed.
    EXPECT_EQ(FDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_MAKER WHERE S_NAME = 'X'")).toInt(),
              0);

    // A procedure that inserts and reports no changed rows is undone all the same.
    Env.Set("KVR_TEST_SQL",
            "EXECUTE PROCEDURE INSERT_MAKER ('New', NULL, NULL, NULL, 0, CURRENT_TIMESTAMP)");
    // Whatever the procedure call returns, the transaction ends and the table still holds only the
    // two rows inserted above.
    data = Build();
    EXPECT_TRUE(data.TransactionEnded);
    EXPECT_EQ(FDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_MAKER")).toInt(), 2)
        << data.Message.toStdString();
}

// Sequences stand outside transactions: whatever a report's statement does to one, every
// sequence is where it was after the build, and a new maker is saved with the next number.
TEST_F(TReportBuildTest, AReportLeavesEverySequenceWhereItWas) {
    // Two makers through the procedure move GEN_T_MAKER_ID to 2, the baseline "2,0,0" read by
    // values().
    const QString insertMaker =
        QStringLiteral("EXECUTE PROCEDURE INSERT_MAKER ('M', NULL, NULL, 0, CURRENT_TIMESTAMP)");
    FDB.Exec(insertMaker);
    FDB.Exec(insertMaker);
    // Reads the current values of three sequences as one text; GEN_ID with a step of 0 reads
    // without moving them.
    const auto values = [this] {
        return FDB
            .Scalar(QStringLiteral("SELECT GEN_ID(GEN_T_MAKER_ID, 0) || ',' || "
                                   "GEN_ID(GEN_T_CLASS_ID, 0) || ',' || "
                                   "GEN_ID(GEN_T_NOTE_ID, 0) FROM RDB$DATABASE"))
            .toString();
    };
    ASSERT_EQ(values(), "2,0,0");
    // Each statement moves a sequence: a negative step, NEXT VALUE once per maker row, a step
    // followed by a division by zero, two steps in one block, and a step in an autonomous
    // transaction. Each must end as refused with the same message and leave all three at "2,0,0".
    const char* statements[] = {
        "SELECT GEN_ID(GEN_T_MAKER_ID, -90) FROM RDB$DATABASE",
        "SELECT NEXT VALUE FOR GEN_T_NOTE_ID FROM T_MAKER",
        "SELECT GEN_ID(GEN_T_MAKER_ID, -1) / 0 FROM RDB$DATABASE",
        "EXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN N = GEN_ID(GEN_T_CLASS_ID, 5); SUSPEND; "
        "N = GEN_ID(GEN_T_MAKER_ID, -2); SUSPEND; END",
        "EXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN EXECUTE STATEMENT 'SELECT "
        "GEN_ID(GEN_T_MAKER_ID, -1) FROM RDB$DATABASE' WITH AUTONOMOUS TRANSACTION INTO N; "
        "SUSPEND; END",
    };
    for (const char* sql : statements) {
        Env.Set("KVR_TEST_SQL", sql);
        const TKVReportData data = Build();
        EXPECT_EQ(data.Outcome, roError) << sql;
        EXPECT_EQ(data.Message, "Данные не могут быть изменены") << sql;
        EXPECT_TRUE(data.TransactionEnded) << sql;
        EXPECT_EQ(values(), "2,0,0") << sql;
    }
    // A restart is work of the commit: the rollback drops it.
    for (const char* sql :
         {"ALTER SEQUENCE GEN_T_MAKER_ID RESTART WITH 0", "SET GENERATOR GEN_T_MAKER_ID TO 0"}) {
        // A restart may end as done or refused, but never as a system error, and the values still
        // read "2,0,0".
        Env.Set("KVR_TEST_SQL", sql);
        const TKVReportData data = Build();
        EXPECT_NE(data.Outcome, roSystemError) << sql << data.Message.toStdString();
        EXPECT_EQ(values(), "2,0,0") << sql;
    }

    // A read of a sequence is no change.
    Env.Set("KVR_TEST_SQL", "SELECT GEN_ID(GEN_T_MAKER_ID, 0) FROM RDB$DATABASE");
    // A step of 0 changes nothing, so the build is done and shows the current value 2.
    const TKVReportData read = Build();
    EXPECT_EQ(read.Outcome, roDone) << read.Message.toStdString();
    EXPECT_EQ(read.Rows, (std::vector<QStringList>{{"2"}}));

    // A real insert after all the builds takes Id 3, so no build left GEN_T_MAKER_ID moved.
    FDB.Exec(insertMaker);
    EXPECT_EQ(FDB.Scalar(QStringLiteral("SELECT COUNT(*) || ',' || MAX(ID) FROM T_MAKER")), "3,3");
}

// Each case sets one plug-in variable to a bad value: a name length of 0, negative or INT_MAX, a
// column count of 0 or -1, a negative SQL length, an RV_ name the program does not know, and a
// table that does not exist. An empty Message means only the outcome is checked, since the
// engine's text is not pinned.
TEST_F(TReportBuildTest, PluginFaultsStopTheBuildWithTheirMessages) {
    struct TCase {
        const char* Variable;
        QByteArray Value;
        TKVReportOutcome Outcome;
        QString Message;
    } cases[] = {
        {"KVR_TEST_NAME_LEN", "0", roError, "Internal report error in block INF"},
        {"KVR_TEST_NAME_LEN", "-5", roError, "Internal report error in block INF"},
        {"KVR_TEST_NAME_LEN", "2147483647", roError, "Internal report error in block INF"},
        {"KVR_TEST_COUNT", "0", roError, "Internal report error in block STRUCT"},
        {"KVR_TEST_COUNT", "-1", roError, "Internal report error in block STRUCT"},
        {"KVR_TEST_SQL_LEN", "-1", roError, "Internal report error in block SQL"},
        {"KVR_TEST_SQL", "SELECT 1 FROM RDB$DATABASE WHERE 1 = :RV_WHATEVER", roError,
         "Неизвестный параметр"},
        {"KVR_TEST_SQL", "SELECT * FROM NO_SUCH_TABLE", roSystemError, QString()},
    };
    for (const TCase& c : cases) {
        // Local to the round, so each bad value is unset before the next case.
        TPluginEnv env;
        env.Set(c.Variable, c.Value);
        const TKVReportData data = Build();
        EXPECT_EQ(data.Outcome, c.Outcome) << c.Variable << "=" << c.Value.toStdString();
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(data.Message, c.Message) << c.Variable << "=" << c.Value.toStdString();
        }
        EXPECT_TRUE(data.Rows.empty());
        EXPECT_TRUE(data.TransactionEnded);
    }
    // No fault reaches a question: every build stopped before any parameter was asked.
    EXPECT_TRUE(Asker.Asked.isEmpty());

    const TKVReportData missing =
        BuildReportData(FFolder + QStringLiteral("Gone.so"), FDatabase, Asker, 1011);
    // The message quotes the full path of the absent file.
    EXPECT_EQ(missing.Message, "File \"" + FFolder + "Gone.so\" not found");
    // Loaded straight from the build folder; both are refused before any column is described.
    for (const char* plugin : {"TestReportNoVersion.so", "TestReportOtherDB.so"}) {
        const TKVReportData data =
            BuildReportData(QStringLiteral(KV_TEST_PLUGINS) + plugin, FDatabase, Asker, 1011);
        EXPECT_EQ(data.Outcome, roError);
        EXPECT_TRUE(data.Columns.empty());
    }
}

// A plug-in name under which something other than a regular file stands (also through a link)
// is never loaded: the listing passes over it, and a build of it says what it is, naming it.
TEST_F(TReportBuildTest, APluginThatIsNoRegularFileIsNeitherListedNorLoaded) {
    // The named pipes made below, handed to the guard.
    QStringList pipes;
    std::vector<std::pair<TNonRegularCase, QString>> made;
    for (const TNonRegularCase& c : NonRegularCases()) {
        // One file per kind, numbered by the kind's value so the names differ.
        const QString path = FFolder + QStringLiteral("Odd%1.so").arg(int(c.Kind));
        ASSERT_EQ(MakeNonRegularFile(c.Kind, path, FFolder + QStringLiteral("devices")), QString())
            << c.Name;
        // A pipe is also reached through a symbolic link, PipeLink.so, which must be refused as
        // the pipe itself is.
        if (c.Kind == skPipe) {
            pipes << path;
            ASSERT_TRUE(QFile::link(path, FFolder + QStringLiteral("PipeLink.so")));
            made.emplace_back(c, FFolder + QStringLiteral("PipeLink.so"));
        }
        made.emplace_back(c, path);
    }
    // Created after every odd file exists and before the listing; Fired below says whether a
    // plug-in was loaded from a named pipe.
    const THangGuard guard(pipes);
    const std::vector<TKVReportPluginInfo> plugins = ListReportPlugins(FFolder);
    // Only the real plug-in is listed, none of the odd files.
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].FileName, "TestReport.so");
    for (const auto& [c, path] : made) {
        const TKVReportData data = BuildReportData(path, FDatabase, Asker, 1011);
        EXPECT_EQ(data.Outcome, roError) << c.Name;
        // The message names the path as given, the link's own path for the link, with the reason
        // of its case.
        EXPECT_EQ(data.Message, QStringLiteral("Не удалось прочитать файл «%1»: %2.")
                                    .arg(path, QString::fromUtf8(c.Reason)))
            << c.Name;
        EXPECT_TRUE(data.Columns.empty());
    }
    EXPECT_FALSE(guard.Fired()) << "a plug-in was loaded from a named pipe";
    EXPECT_TRUE(Asker.Asked.isEmpty());
}

// A family is asked once however many of its names appear, and names match in any case:
// :rv_min_int takes the same 5 as :RV_MIN_INT. The class pick answers {1011, 100}, which becomes
// the class of the element type pick (kind 5 gives 105) and the base parameter pick (kind 4 gives
// 104); RV_CLASSDBID reads the 1011 of that key. RV_STRING takes the text as typed, RV_TEXT comes
// out as "%AB%", and RV_COUNT used twice asks once.
TEST_F(TReportBuildTest, FamiliesAskOnceAndARangeNameMakesTheQuestionARange) {
    struct TCase {
        QByteArray SQL;
        QStringList Asked;
        QStringList Row;
    } cases[] = {
        {"SELECT CAST(:RV_INT AS INTEGER) FROM RDB$DATABASE", {"value 0"}, {"5"}},
        {"SELECT CAST(:RV_MIN_INT AS INTEGER), CAST(:RV_MAX_INT AS INTEGER), "
         "CAST(:rv_min_int AS INTEGER) FROM RDB$DATABASE",
         {"value 1"},
         {"5", "9", "5"}},
        // A single-value name before a range name of its family: the range is asked.
        {"SELECT CAST(:RV_INT AS INTEGER), CAST(:RV_MAX_INT AS INTEGER) FROM RDB$DATABASE",
         {"value 1"},
         {"5", "9"}},
        {"SELECT CAST(:RV_STRING AS VARCHAR(20)), CAST(:RV_TEXT AS VARCHAR(20)) "
         "FROM RDB$DATABASE",
         {"value 6"},
         {"A%B", "%AB%"}},
        {"SELECT CAST(:RV_CLASSID AS INTEGER), CAST(:RV_ELEMENTTYPEID AS INTEGER), "
         "CAST(:RV_BASEPARAMID AS INTEGER), CAST(:RV_CLASSDBID AS INTEGER) FROM RDB$DATABASE",
         {"pick 0 of 0", "pick 5 of 100", "pick 4 of 100"},
         {"100", "105", "104", "1011"}},
        {"SELECT CAST(:RV_COUNT AS DOUBLE PRECISION), CAST(:RV_COUNT AS DOUBLE PRECISION), "
         "CAST(:RV_USER_DBID AS INTEGER), CAST(:RV_ESCAPE AS VARCHAR(1)) FROM RDB$DATABASE",
         {"count"},
         {"2,5", "2,5", "1011", "/"}},
    };
    // Answers shared by every case: Int1 and Int2 are the ends of an integer range, so RV_INT
    // alone and RV_MIN_INT both take 5 and RV_MAX_INT takes 9.
    Asker.Values.Int1 = 5;
    Asker.Values.Int2 = 9;
    Asker.Values.Text = QStringLiteral("A%B");
    Asker.Count = 2.5;
    Env.Set("KVR_TEST_COLUMNS", "A:0:50;B:0:50;C:0:50;D:0:50");
    for (const TCase& c : cases) {
        TPluginEnv env;
        env.Set("KVR_TEST_SQL", c.SQL);
        Asker.Asked.clear();
        const TKVReportData data = Build();
        EXPECT_EQ(data.Outcome, roDone) << c.SQL.toStdString() << data.Message.toStdString();
        EXPECT_EQ(Asker.Asked, c.Asked) << c.SQL.toStdString();
        ASSERT_EQ(data.Rows.size(), 1u) << c.SQL.toStdString();
        // Rows always have the four described cells; only the first ones named by the case are
        // compared.
        EXPECT_EQ(data.Rows[0].mid(0, c.Row.size()), c.Row) << c.SQL.toStdString();
    }

    // A cancelled question ends the build: no later parameter is asked for.
    Asker.Cancel = true;
    // RV_MAKERID comes first in the statement and is asked first, as pick kind 1 with an empty
    // class; its refusal keeps RV_INT from being asked.
    Asker.Asked.clear();
    Env.Set("KVR_TEST_SQL", "SELECT 1 FROM RDB$DATABASE WHERE 1 = :RV_MAKERID AND 2 = :RV_INT");
    const TKVReportData data = Build();
    EXPECT_EQ(data.Outcome, roCancelled);
    EXPECT_EQ(data.Message, "Построение отчета отменено");
    EXPECT_EQ(Asker.Asked, QStringList{"pick 1 of 0"});
}

// ------------------------------------------------------------------- windows

class TReportWindowTest : public TViewsTest {
protected:
    // The test database of TViewsTest, the report windows registered, the shared values cleared,
    // and TestReport.so copied into the application's report folder.
    void SetUp() override {
        TViewsTest::SetUp();
        DB();
        RegisterReportWindows();
        ReportValues() = TKVReportValues();
        FFolder = ReportFolder(dmMain->AppFolder());
        QDir().mkpath(FFolder);
        QFile::copy(QStringLiteral(KV_TEST_PLUGINS "TestReport.so"),
                    FFolder + QStringLiteral("TestReport.so"));
    }
    QString FFolder;
    TPluginEnv Env;
    TFakeAsker Asker;
};

TEST_F(TReportWindowTest, TheWindowShowsTheReportSortsItsColumnsAndFitsTheirWidths) {
    // The middle field marks the sort: column 0 sorts as numbers, column 1 as texts.
    Env.Set("KVR_TEST_COLUMNS", "Number:1:300;Text:0:300")
        .Set("KVR_TEST_SQL", "SELECT 10, '10' FROM RDB$DATABASE UNION ALL "
                             "SELECT 9, '9' FROM RDB$DATABASE");
    TfrmReport* report = OpenReportWindow(FFolder, QStringLiteral("TestReport.so"), Asker);
    ASSERT_NE(report, nullptr);
    Settle();
    EXPECT_TRUE(report->Registered());
    EXPECT_EQ(report->windowTitle(), "Отчет \"Test report\" (версия 3.14)");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
    TKVReportModel* model = report->ReportModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->CellText(0, 0), "10");
    // A row past the end reads as an empty text.
    EXPECT_EQ(model->CellText(5, 0), "");

    // Integers: 9 before 10, then descending; texts: "10" before "9".
    report->Report_ListViewColumnClick(0);
    EXPECT_EQ(model->CellText(0, 0), "9");
    // A second click on the same column reverses the order, shown by SortedType -1.
    report->Report_ListViewColumnClick(0);
    EXPECT_EQ(report->SortedType(), -1);
    EXPECT_EQ(model->CellText(0, 0), "10");
    report->Report_ListViewColumnClick(1);
    EXPECT_EQ(model->CellText(0, 1), "10");

    const int border = report->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int scroll = report->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // As wide as the two 300-wide columns, the frame on both sides and one vertical scroll bar.
    EXPECT_EQ(report->SubWindow()->width(), 600 + 2 * border + scroll);

    // A build that fails still leaves a window, empty, with the message shown.
    TfrmReport* gone = OpenReportWindow(FFolder, QStringLiteral("Gone.so"), Asker);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->Registered());
    EXPECT_EQ(gone->ReportModel()->columnCount(), 0);
    EXPECT_EQ(Messages.value(0), "File \"" + FFolder + "Gone.so\" not found");
}

// The statement runs in a read-only transaction: a write is refused by the engine, also one made
// in an autonomous transaction, which no rollback could undo.
TEST_F(TReportWindowTest, AStatementThatWritesChangesNothingEvenInAnAutonomousTransaction) {
    // Rows A and B, which every statement below must leave in place.
    DB().Exec(
        QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, V_FLAG) VALUES (1011, 1, 'A', 0)"));
    DB().Exec(
        QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, V_FLAG) VALUES (1011, 2, 'B', 0)"));
    // Three writes in autonomous transactions, two through IN AUTONOMOUS TRANSACTION and one
    // through EXECUTE STATEMENT, plus a plain DELETE; each must be refused with the one message
    // and no error dialog, leaving both rows and the one described column.
    const char* statements[] = {
        "EXECUTE BLOCK AS BEGIN IN AUTONOMOUS TRANSACTION DO DELETE FROM T_MAKER; END",
        "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'DELETE FROM T_MAKER' WITH AUTONOMOUS "
        "TRANSACTION; END",
        "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO UPDATE T_MAKER "
        "SET S_NAME = 'X'; N = 1; SUSPEND; END",
        "DELETE FROM T_MAKER",
    };
    for (const char* sql : statements) {
        TPluginEnv env;
        env.Set("KVR_TEST_SQL", sql);
        Messages.clear();
        TfrmReport* report = OpenReportWindow(FFolder, QStringLiteral("TestReport.so"), Asker);
        ASSERT_NE(report, nullptr) << sql;
        EXPECT_EQ(Messages, QStringList{"Данные не могут быть изменены"}) << sql;
        EXPECT_TRUE(FUI.Errors.empty()) << sql;
        EXPECT_EQ(report->ReportModel()->columnCount(), 1) << sql;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_MAKER WHERE S_NAME IN ('A', "
                                        "'B')"))
                      .toInt(),
                  2)
            << sql;
        // The refused build leaves no transaction open on the main database.
        EXPECT_FALSE(dmMain->MainIBTransaction.InTransaction());
    }
}

// A positional parameter cannot be bound: the message says so in Russian, the layer's words go
// to the details.
TEST_F(TReportWindowTest, APositionalParameterIsToldInRussian) {
    // The "?" stands before :RV_INT, and the build stops before any question is asked.
    Env.Set("KVR_TEST_SQL", "SELECT 1 FROM RDB$DATABASE WHERE 1 = ? AND 2 = :RV_INT");
    TfrmReport* report = OpenReportWindow(FFolder, QStringLiteral("TestReport.so"), Asker);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(Asker.Asked.isEmpty());
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Caption, "Ошибка");
    EXPECT_EQ(FUI.Errors[0].Text,
              "Запрос отчета содержит параметр «?» без имени, а программа задает значения только "
              "параметрам с именами RV_ (например, :RV_INT): отчет построить нельзя.");
    // The layer's own words go to the details, kept but not pinned.
    EXPECT_FALSE(FUI.Errors[0].Details.isEmpty());
    EXPECT_EQ(report->ReportModel()->rowCount(), 0);
}

TEST_F(TReportWindowTest, TheListOffersTheReportsAndTakesTheChosenOne) {
    // Built over the fixture's folder, which holds only TestReport.so.
    TfrmReportList list(FFolder);
    auto* ok = Find<QPushButton>(list, "OkBtn");
    auto* reports = Find<QTreeWidget>(list, "Reports_ListView");
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_EQ(reports->topLevelItemCount(), 1);
    // Without a current item OK is refused even when called directly: the result stays 0.
    list.done(mrOk); // nothing selected: stays open
    EXPECT_EQ(list.result(), 0);
    reports->setCurrentItem(reports->topLevelItem(0));
    EXPECT_TRUE(ok->isEnabled());
    list.done(mrOk);
    EXPECT_EQ(list.result(), mrOk);
    // The chosen file name is kept in SelectedReportFileName, and the reports command group is
    // registered.
    EXPECT_EQ(SelectedReportFileName, "TestReport.so");
    EXPECT_TRUE(CommandGroupRegistered(cgReports));
}

TEST_F(TReportWindowTest, TheValueDialogKeepsAReversedRangeAndUpperCasesTexts) {
    TfrmInputRepVar dialog;
    // The range 5 to 3 is reversed and refused; 5 to 5 is accepted, so equal ends are allowed.
    dialog.SetInputRepValType(irvtIntRange);
    dialog.BeginNumRangVal_SpinEdit()->setText(QStringLiteral("5"));
    dialog.EndNumRangVal_SpinEdit()->setText(QStringLiteral("3"));
    dialog.done(mrOk);
    EXPECT_EQ(dialog.result(), 0);
    dialog.EndNumRangVal_SpinEdit()->setText(QStringLiteral("5"));
    dialog.done(mrOk);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(ReportValues().Int1, 5);
    EXPECT_EQ(ReportValues().Int2, 5);

    TfrmInputRepVar text;
    text.SetInputRepValType(irvtText);
    text.StrVal_TextEdit()->setText(QStringLiteral("ab%c"));
    text.done(mrOk);
    // Upper-cased, with the % kept.
    EXPECT_EQ(ReportValues().Text, "AB%C");

    TfrmInputRepVar dates;
    dates.SetInputRepValType(irvtDateRange);
    dates.BeginDateVal_DateEdit()->setDate(QDate(2024, 5, 2));
    dates.EndDateVal_DateEdit()->setDate(QDate(2024, 5, 1));
    // A cancelled dialog writes nothing: Int2 keeps the 5 of the range dialog above, which shows
    // that ReportValues() is shared by every dialog.
    dates.done(mrCancel);
    EXPECT_EQ(dates.result(), mrCancel);
    EXPECT_EQ(ReportValues().Int2, 5);
}

TEST_F(TReportWindowTest, TheValueDialogRefusesATextTheDataBaseCannotHold) {
    // An earlier text, so the refusal can be seen to leave it.
    ReportValues().Text = QStringLiteral("ПРЕЖНИЙ");
    TfrmInputRepVar text;
    text.SetInputRepValType(irvtText);
    // The message names the character that the database cannot hold and its code point; OK is
    // refused and ReportValues().Text keeps "ПРЕЖНИЙ".
    text.StrVal_TextEdit()->setText(QStringLiteral("ом😀"));
    text.done(mrOk);
    EXPECT_EQ(text.result(), 0);
    EXPECT_EQ(Messages, QStringList{"Текст поиска «ом😀» содержит знак «😀» (U+1F600), которого "
                                    "нет в базе данных: искать по нему нельзя"});
    EXPECT_EQ(ReportValues().Text, QStringLiteral("ПРЕЖНИЙ"));
}

// A report value is read as every window reads a typed number; where the report asks for an
// integer, a fraction is refused too.
TEST_F(TReportWindowTest, TheValueDialogReadsTypedNumbersAsEveryWindowDoes) {
    // Each typed text comes with the number it should read as, or none where it must be refused.
    ForEachTypedNumber([&](const QString& AText, std::optional<double> AExpected,
                           const std::string& AWhere) {
        for (const TInputRepValType kind : {irvtFloat, irvtIntRange}) {
            const bool integer = kind == irvtIntRange;
            std::optional<double> expected = AExpected;
            // For the integer dialog a fraction becomes a refusal: 2.5 truncates to 2, which
            // differs, so nothing is expected; 3.0 truncates to itself and stays 3.
            if (integer && expected && std::trunc(*expected) != *expected)
                expected.reset();
            const std::string where = (integer ? "integer " : "") + AWhere;
            // Both targets are reset to 7 before each run, so a value left by the previous text
            // cannot pass for this one's.
            ReportValues().Float1 = 7;
            ReportValues().Int2 = 7;
            // The first callable names the field to type into, the second opens the dialog of this
            // kind, the third reads back what was stored: Int2 as a double for the integer range,
            // Float1 otherwise.
            AnswerTypedNumber<TfrmInputRepVar>(
                [integer](TfrmInputRepVar* ADialog) {
                    return integer ? ADialog->EndNumRangVal_SpinEdit() : ADialog->NumVal_SpinEdit();
                },
                [kind] { return ShowInputRepVarDlg(kind); },
                [integer] { return integer ? double(ReportValues().Int2) : ReportValues().Float1; },
                AText, expected, Messages, where);
        }
    });
}

// The program's asker takes the count from the count dialog, a stock record from the picker of
// all stock records and a project from the picker of the projects in work; a cancelled dialog
// cancels the question.
TEST_F(TReportWindowTest, TheProgramAsksTheCountAndTheStockRecordWithTheStockDialogs) {
    // One storage and one stock record with Id 7 in it, for the stock picker.
    DB().Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (1, 'Шкаф', 0)"));
    DB().Exec(QStringLiteral(
        "INSERT INTO T_ELEMENT_AVAIL (ID, S_TYPENAME, STORAGEID, V_COUNT_FLOAT, V_FLAG, "
        "C_TIMESTAMP) VALUES (7, 'Самодельный', 1, 3, 0, '2024-03-01 10:00:00')"));
    // The program's own asker, whose questions open real dialogs answered by AnswerModal.
    TKVDialogReportAsker asker;

    double count = -1;
    // The count dialog opens at "0" with an empty unit prefix; "2,5" with a decimal comma reads as
    // 2.5.
    AnswerModal<TfrmChangeCount>([](TfrmChangeCount* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Количество"));
        EXPECT_EQ(ADialog->CountUnitPrefix_Label()->text(), QString());
        EXPECT_EQ(ADialog->CountValue_SpinEdit()->text(), QStringLiteral("0"));
        ADialog->CountValue_SpinEdit()->setText(QStringLiteral("2,5"));
        Find<QPushButton>(ADialog, "OkBtn")->click();
    });
    EXPECT_TRUE(asker.AskCount(count));
    EXPECT_DOUBLE_EQ(count, 2.5);
    // A rejected count dialog returns false and leaves count at the 2.5 from before.
    AnswerModal<TfrmChangeCount>([](TfrmChangeCount* ADialog) { ADialog->reject(); });
    EXPECT_FALSE(asker.AskCount(count));
    EXPECT_DOUBLE_EQ(count, 2.5);

    TKVDBKey picked;
    // The picker lists the one stock record, and choosing it returns the key {0, 7}.
    AnswerModal<TfrmSelectElementAvail>([](TfrmSelectElementAvail* ADialog) {
        ASSERT_EQ(ADialog->BookFrame()->Model()->Count(), 1);
        ADialog->BookFrame()->SelectRecord(0, 7);
        ADialog->ButtonPanel()->OkBtn()->click();
    });
    EXPECT_TRUE(asker.Pick(rpElementAvail, TKVDBKey{}, picked));
    EXPECT_EQ(picked.DBId, 0u);
    EXPECT_EQ(picked.Id, 7u);
    AnswerModal<TfrmSelectElementAvail>([](TfrmSelectElementAvail* ADialog) { ADialog->reject(); });
    EXPECT_FALSE(asker.Pick(rpElementAvail, TKVDBKey{}, picked));

    // One project in work, one in the archive: the picker lists the one in work.
    DB().Exec(QStringLiteral("INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, "
                             "V_COUNTDEV_COMPLETE, F_PROGRESS, V_FLAG) VALUES (4, 'Усилитель', "
                             "2, 0, 1, 0)"));
    DB().Exec(QStringLiteral("INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, "
                             "V_COUNTDEV_COMPLETE, F_PROGRESS, V_FLAG) VALUES (5, 'Старый', 1, "
                             "1, NULL, 0)"));
    // Only project 4 is listed, and choosing it returns the key {0, 4}; project 5, with all its
    // devices complete, is not offered.
    AnswerModal<TfrmSelectProject>([](TfrmSelectProject* ADialog) {
        ASSERT_EQ(ADialog->BookFrame()->Model()->Count(), 1);
        ADialog->BookFrame()->SelectRecord(0, 4);
        ADialog->ButtonPanel()->OkBtn()->click();
    });
    EXPECT_TRUE(asker.Pick(rpProject, TKVDBKey{}, picked));
    EXPECT_EQ(picked.DBId, 0u);
    EXPECT_EQ(picked.Id, 4u);
    AnswerModal<TfrmSelectProject>([](TfrmSelectProject* ADialog) { ADialog->reject(); });
    EXPECT_FALSE(asker.Pick(rpProject, TKVDBKey{}, picked));
}

TEST(ShippedReportTest, TheShippedPluginIsListedAndBuildsOnTheDemoDatabase) {
    // The shipped reports folder holds exactly one plug-in.
    const std::vector<TKVReportPluginInfo> plugins =
        ListReportPlugins(QStringLiteral(KV_SHIPPED_REPORTS));
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].Name, "Склад по классу");

    QTemporaryDir dir;
    // The build runs on a copy in a temporary folder.
    const QString file = dir.filePath(QStringLiteral("demo.fdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEST_DEMO_DB), file));
    TIBDatabase database;
    database.SetDatabaseName(file);
    database.Open();
    // The class of the demo's stock records with the most records.
    TIBTransaction transaction(&database);
    // Counts the stock records per class; FIRST 1 with ORDER BY 3 DESC keeps the class with the
    // most. The 64-bit key fields are narrowed to quint32.
    TIBQuery query(&database, &transaction);
    transaction.StartTransaction();
    query.SetSQL(QStringLiteral(
        "SELECT FIRST 1 TET.CLASSDBID, TET.CLASSID, COUNT(*) FROM T_ELEMENT_AVAIL TEA JOIN "
        "T_ELEMENT_TYPE TET ON TET.DBID = TEA.ELEMENTTYPEDBID AND TET.ID = TEA.ELEMENTTYPEID "
        "GROUP BY 1, 2 ORDER BY 3 DESC"));
    query.Open();
    const TKVDBKey cls{static_cast<quint32>(query.Fields(0).AsInt64()),
                       static_cast<quint32>(query.Fields(1).AsInt64())};
    // The number of rows the report must show for that class.
    const int records = query.Fields(2).AsInteger();
    query.Close();
    transaction.Commit();

    // Answers every pick with the found class and logs only the kind, ignoring the class key it is
    // passed.
    struct TClassAsker : TFakeAsker {
        TKVDBKey Class;
        bool Pick(TKVReportPick AWhat, const TKVDBKey&, TKVDBKey& AResult) override {
            Asked << QStringLiteral("pick %1").arg(AWhat);
            AResult = Class;
            return true;
        }
    } asker;
    asker.Class = cls;
    // Built for user DBId 1000; the copy is closed before the results are checked.
    const TKVReportData data = BuildReportData(
        QStringLiteral(KV_SHIPPED_REPORTS) + plugins[0].FileName, database, asker, 1000);
    database.Close();
    EXPECT_EQ(data.Outcome, roDone) << data.Message.toStdString();
    // One question, a class pick, and one row per stock record of that class, of which there is at
    // least one.
    EXPECT_EQ(asker.Asked, QStringList{"pick 0"});
    EXPECT_EQ(data.Columns.size(), 6u);
    EXPECT_EQ(static_cast<int>(data.Rows.size()), records);
    EXPECT_GT(records, 0);
}

// ------------------------------------------------------------------- dates typed and shown

namespace {

// The report window of ASQL, the program's own dialogs asking its values.
TfrmReport* OpenDialogReport(TPluginEnv& AEnv, const QString& AFolder, const QByteArray& AColumns,
                             const QByteArray& ASQL) {
    // The variables are set on the caller's TPluginEnv, so they stay set until that object is
    // destroyed, not just for this call.
    AEnv.Set("KVR_TEST_COLUMNS", AColumns).Set("KVR_TEST_SQL", ASQL);
    // Its dialogs are answered by whatever AnswerModal the caller registered beforehand.
    TKVDialogReportAsker asker;
    return OpenReportWindow(AFolder, QStringLiteral("TestReport.so"), asker);
}

} // namespace

TEST_F(TReportWindowTest, ATypedDateReachesTheReportAndATextThatIsNoDateIsNamed) {
    // Set by the third callable and read by the fourth, so it lives outside them.
    TfrmReport* report = nullptr;
    // For each typed date the four callables reset the windows and messages, answer the date
    // dialog, open the report and check it.
    ForEachTypedDate<TfrmInputRepVar>(
        [this] {
            Main().CloseAllWindow();
            Settle();
            Messages.clear();
        },
        [this](TfrmInputRepVar* ADialog, const TTypedDate& c) {
            // The date page opens at today.
            EXPECT_EQ(ADialog->DateVal_DateEdit()->date(), QDate::currentDate());
            TypeDate(ADialog->DateVal_DateEdit(), QString::fromUtf8(c.Text));
            // Given the case, the dialog's OK and Cancel buttons found by name, and the message
            // list, to press OK and judge the outcome.
            OkOnTypedDate(ADialog, ADialog->DateVal_DateEdit(), c,
                          Find<QPushButton>(ADialog, "OkBtn"),
                          Find<QPushButton>(ADialog, "CancelBtn"), Messages);
        },
        [&] {
            report = OpenDialogReport(Env, FFolder, "Date:0:100",
                                      "SELECT CAST(:RV_DATE AS DATE) FROM RDB$DATABASE");
        },
        [&](const TTypedDate& c) {
            ASSERT_NE(report, nullptr);
            // A text that is no date ends in Cancel, so the report binds nothing and shows no
            // rows.
            if (!c.Date.isValid()) {
                // The question was cancelled: the report shows nothing.
                EXPECT_EQ(report->ReportModel()->rowCount(), 0);
                return;
            }
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
            EXPECT_EQ(report->ReportModel()->CellText(0, 0), QString::fromUtf8(c.Shown));
        });
}

TEST_F(TReportWindowTest, ARangeOfTypedDatesKeepsItsOrderRule) {
    // The ends typed in the user's form, the second left with the focus in it; a range that
    // ends before it begins keeps the dialog open without a word.
    int rounds = 0;
    std::function<void(TfrmInputRepVar*)> answer = [&](TfrmInputRepVar* ADialog) {
        ++rounds;
        // The begin date is typed as "1.3.24" and left for the end field, which shows it at once
        // as "01.03.2024".
        TypeDateAndLeave(ADialog->BeginDateVal_DateEdit(), QStringLiteral("1.3.24"),
                         ADialog->EndDateVal_DateEdit()->LineEdit());
        EXPECT_EQ(ADialog->BeginDateVal_DateEdit()->text(), QStringLiteral("01.03.2024"));
        // 29 February 2024 ends before 1 March: OK is refused without a message and the dialog
        // stays open.
        TypeDate(ADialog->EndDateVal_DateEdit(), QStringLiteral("29.2.24"));
        Find<QPushButton>(ADialog, "OkBtn")->click();
        EXPECT_TRUE(ADialog->isVisible());
        // 31 March lies after the begin, so this OK is accepted.
        TypeDate(ADialog->EndDateVal_DateEdit(), QStringLiteral("31.3.24"));
        Find<QPushButton>(ADialog, "OkBtn")->click();
    };
    AnswerModal<TfrmInputRepVar>(answer);
    TfrmReport* report =
        OpenDialogReport(Env, FFolder, "From:0:100;To:0:100",
                         "SELECT CAST(:RV_BEGIN_DATE AS DATE), CAST(:RV_END_DATE AS "
                         "DATE) FROM RDB$DATABASE");
    // One round: the two range names are asked in one dialog.
    EXPECT_EQ(rounds, 1);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
    EXPECT_EQ(report->ReportModel()->CellText(0, 0), QStringLiteral("01.03.2024"));
    EXPECT_EQ(report->ReportModel()->CellText(0, 1), QStringLiteral("31.03.2024"));
}

TEST_F(TReportWindowTest, DateCellsShowAlikeUnderEveryLocale) {
    // Kept alive to the end of the test, past every Apply in the loop.
    const TDefaultLocaleScope restore;
    for (const TLocaleSetting& setting : LocaleSettings()) {
        SCOPED_TRACE(setting.Name);
        setting.Apply();
        // Under every locale the date cell reads day.month.year and the timestamp adds the time
        // with seconds.
        TfrmReport* report = OpenDialogReport(Env, FFolder, "Date:0:100;Time:0:100",
                                              "SELECT CAST('2023-10-15' AS DATE), CAST('2023-10-15 "
                                              "14:05:00' AS TIMESTAMP) FROM RDB$DATABASE");
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->ReportModel()->CellText(0, 0), QStringLiteral("15.10.2023"));
        EXPECT_EQ(report->ReportModel()->CellText(0, 1), QStringLiteral("15.10.2023 14:05:00"));
    }
    // No locale gave rise to a message.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}
