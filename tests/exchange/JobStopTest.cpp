// The long jobs of the data exchange stopped by the user midway: the database, the files and
// the data module are as before, the log says that the user stopped the job, and no error box
// follows. Each job runs inside a stoppable load, as its dialog runs it, the windows served at
// every step; the stop comes from the job's progress, or as an event while a long statement runs
// beside the windows (which cancels the statement).

#include "tests/exchange/ExchangeTestSupport.h"

#include "exchange/KVPackageCheck.h"
#include "exchange/KVPackageDelete.h"
#include "exchange/KVPriceImport.h"
#include "platform/xls/XlsWorkbook.h"
#include "shell/KVLongJob.h"
#include "shell/KVStoppableLoad.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

const QString kStopped = QStringLiteral("Прервано пользователем;");

// Stops the load under way when the run moves its progress bar for the StopAt-th time (0:
// never).
class TStoppingMonitor : public TRecordingMonitor {
public:
    void SetProgressPosition(int) override {
        if (++FSteps == StopAt)
            TKVStoppableLoad::Current()->Stop();
    }
    int StopAt = 0;

private:
    int FSteps = 0;
};

// Stops the load under way as soon as the event loop runs, as a click on "Прервать" would.
void StopSoon() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
                load->Stop();
        },
        Qt::QueuedConnection);
}

// Every file under AFolder with the hash of its bytes.
QMap<QString, QByteArray> FolderState(const QString& AFolder) {
    QMap<QString, QByteArray> state;
    QDirIterator it(AFolder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QByteArray hash;
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        state.insert(QDir(AFolder).relativeFilePath(path), hash);
    }
    return state;
}

// The prices of the target database, every column.
QStringList Prices(const QString& AFileName) {
    QStringList lines;
    TDirectDataBase db(AFileName);
    db.Run([&](TIBQuery& q) {
        q.SetSQL(QStringLiteral("SELECT ID, ELEMENTTYPEDBID, ELEMENTTYPEID, SUPPLIERID, V_PRICE, "
                                "S_TEXT, C_TIMESTAMP, U_TIMESTAMP FROM T_ELEMENT_SUPPLIER ORDER "
                                "BY ID"));
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i)
                values << (q.Fields(i).IsNull() ? QStringLiteral("<NULL>")
                                                : q.Fields(i).AsString());
            lines << values.join(u'|');
        }
    });
    return lines;
}

} // namespace

class TJobStopTest : public TPackageTest {
protected:
    // Database A (DBID 1011) with the catalogue exported as a package of classes 3 and 5 with
    // their ancestors; database B (DBID 1012) with rows of its own and a supplier, connected.
    // The runs' temporary files go to a folder of the test's own, so that none can be left
    // unseen.
    void SetUp() override {
        TPackageTest::SetUp();
        TKVStoppableLoad::SetPaintInterval(0);
        FSource = &NewDataBase(1011, true);
        FTarget = &NewDataBase(1012, true);
        FTarget->Exec(QStringLiteral("INSERT INTO T_SUPPLIER (ID, S_NAME) VALUES (1, 'Платан')"));
        Connect(*FSource);
        FPackage = File(QStringLiteral("package.fdb"));
        ASSERT_TRUE(Export(FPackage, {{1011, 3}, {1011, 5}}))
            << FMonitor.Lines.join('\n').toStdString();
        Connect(*FTarget);
        // After the engine has chosen its lock folder and the databases have their folders.
        FTempWasSet = qEnvironmentVariableIsSet("TMPDIR");
        FSavedTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("tmp"))));
        qputenv("TMPDIR", QFile::encodeName(File(QStringLiteral("tmp"))));
    }
    void TearDown() override {
        TKVStoppableLoad::SetPaintInterval(100);
        if (FTempWasSet)
            qputenv("TMPDIR", FSavedTemp);
        else
            qunsetenv("TMPDIR");
        TPackageTest::TearDown();
    }

    // What a stopped job must leave as it was.
    struct TState {
        QMap<QString, TTableDump> DataBase;
        QStringList Prices;
        qint64 LayoutRows = 0;
        QMap<QString, QByteArray> Files;
        bool Imported = false;
        bool operator==(const TState&) const = default;
    };
    TState State() {
        return {DumpDataBase(FTarget->FileName()), Prices(FTarget->FileName()),
                CountOf(FTarget->FileName(), QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL")),
                FolderState(FFiles.path()), Module().DataBase().ExistsPackageImportedByDBId(1011)};
    }

    TTestDataBase* FSource = nullptr;
    TTestDataBase* FTarget = nullptr;
    QString FPackage;
    bool FTempWasSet = false;
    QByteArray FSavedTemp;
};

TEST_F(TJobStopTest, AStoppedJobLeavesTheDataBaseAndTheFilesAsBefore) {
    // A package with a newer row than the one imported below, so that a second import updates.
    Connect(*FSource);
    FSource->Exec(QStringLiteral("UPDATE T_UNIT SET S_NAME = 'Новое имя', U_TIMESTAMP = "
                                 "'2030-01-01' WHERE DBID = 1011 AND ID = 1"));
    const QString newer = File(QStringLiteral("newer.fdb"));
    ASSERT_TRUE(Export(newer, {{1011, 3}, {1011, 5}}, EncodeDateTime(2016, 3, 6, 9, 7, 0)));
    Connect(*FTarget);
    // A package of an older export stands where the export below writes.
    const QString exported = File(QStringLiteral("exported.fdb"));
    ASSERT_TRUE(QFile::copy(FPackage, exported));

    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet(QStringLiteral("Прайс"));
    for (int r = 1; r <= 3; ++r) {
        sheet.SetCellText(0, r, QStringLiteral("К561ИЕ%1").arg(r));
        sheet.SetCellNumber(1, r, r * 1.5);
    }

    using TJob = std::function<bool(TStoppingMonitor&)>;
    // The import of AFile; with AStopTable the stop comes as an event when that table's step
    // starts, so that it falls in the count of the table's rows.
    const auto import = [this](const QString& AFile, int AStopTable = -1) -> TJob {
        return [this, AFile, AStopTable](TStoppingMonitor& AMonitor) {
            TKVPackageImporter importer(Module(), AMonitor);
            importer.SetTableStepHook([AStopTable](TKVPackageTable ATable) {
                if (ATable == AStopTable)
                    StopSoon();
            });
            const bool result = importer.ImportData(AFile, false);
            EXPECT_TRUE(importer.Stopped());
            return result;
        };
    };
    const TJob deletion = [this](TStoppingMonitor& AMonitor) {
        TKVPackageDeleter deleter(Module(), AMonitor);
        // The parameter values go first: the stop falls in their DELETE, which is cancelled.
        deleter.SetDeleteStepHook([](int AStep) {
            if (AStep == 0)
                StopSoon();
        });
        const bool result = deleter.DeletePackageData(1011);
        EXPECT_TRUE(deleter.Stopped());
        return result;
    };
    const TJob prices = [this, &book](TStoppingMonitor& AMonitor) {
        TKVPriceImporter importer(Module(), AMonitor);
        importer.SetSupplier(1);
        const bool result = importer.ImportPriceData(book.ActiveSheet(), false);
        EXPECT_TRUE(importer.Stopped());
        return result;
    };
    const TJob exportTo = [this, &exported](TStoppingMonitor& AMonitor) {
        Connect(*FSource);
        TKVPackageExporter exporter(Module(), AMonitor);
        const bool result = exporter.ExportData(exported, {{1011, 3, itClass}, {1011, 5, itClass}},
                                                EncodeDateTime(2016, 3, 7));
        EXPECT_TRUE(exporter.Stopped());
        EXPECT_FALSE(AMonitor.Lines.join('\n').contains(QStringLiteral("с ошибками")));
        EXPECT_EQ(AMonitor.Lines.last(), QStringLiteral("Экспорт данных завершен;"));
        Connect(*FTarget);
        return result;
    };
    const auto importFirst = [this] {
        ASSERT_TRUE(Import(FPackage)) << FMonitor.Lines.join('\n').toStdString();
    };
    const auto pricesFirst = [this, &book] {
        TKVPriceImporter importer(Module(), FMonitor);
        importer.SetSupplier(1);
        ASSERT_TRUE(importer.ImportPriceData(book.ActiveSheet(), false));
        FTarget->Exec(QStringLiteral("UPDATE T_ELEMENT_SUPPLIER SET V_PRICE = 99"));
    };

    struct TCase {
        const char* Name;
        std::function<void()> Before; // brings the database where the job starts from
        TJob Job;
        int StopAt; // the progress step the stop comes at; 0 for none, -1 as soon as it can
    };
    const TCase cases[] = {
        {"import at the copy of the package", {}, import(FPackage), -1},
        {"import among the classes", {}, import(FPackage), 4},
        {"import while the cases are counted", {}, import(FPackage, ptCase), 0},
        {"import of newer rows", importFirst, import(newer), 12},
        {"deletion of the package", importFirst, deletion, 0},
        {"price import", pricesFirst, prices, 3},
        {"export among the element types", {}, exportTo, 16},
        {"export at its start", {}, exportTo, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Before)
            c.Before();
        const TState before = State();
        TStoppingMonitor monitor;
        monitor.StopAt = c.StopAt;
        bool result = true;
        {
            TKVStoppableLoad load;
            if (c.StopAt < 0)
                StopSoon();
            result = c.Job(monitor);
        }
        EXPECT_FALSE(result);
        EXPECT_TRUE(monitor.Lines.contains(kStopped)) << monitor.Lines.join('\n').toStdString();
        EXPECT_TRUE(State() == before);
        EXPECT_TRUE(FUI.Errors.empty());
        EXPECT_FALSE(Module().ExchangeIBDatabase.Connected());
        EXPECT_FALSE(Module().MainIBTransaction.InTransaction());
        // The connection takes the next statement: no cancel is left pending on it.
        EXPECT_NO_THROW(RunInTransaction(Module().MainIBTransaction, epRethrow, [this] {
            TIBQuery q(&Module().MainIBDatabase, &Module().MainIBTransaction);
            q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T_SUPPLIER"));
            q.Open();
            EXPECT_EQ(q.Fields(0).AsInteger(), 1);
        }));
        FUI.Clear();
    }
}

TEST_F(TJobStopTest, AStopEndsTheHelperAndTheReadingOfThePackage) {
    // The helper that checks a package is killed at once, long before its time limit.
    {
        TKVStoppableLoad load;
        StopSoon();
        EXPECT_THROW(RunHelperProcess(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, 60000),
                     EJobStopped);
    }
    // The information window's reading: stopped, it leaves nothing open or in the temporary
    // folder; not stopped, it reads the package whole beside the windows.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "read whole");
        TRecordingMonitor monitor;
        TKVStoppableLoad load;
        if (stop)
            StopSoon();
        std::optional<TKVPackageInfo> info;
        try {
            info = ReadPackageInfo(Module().ExchangeIBDatabase, Module().ExchangeIBTransaction,
                                   FPackage, QStringLiteral("SYSDBA"), monitor);
        } catch (const EJobStopped&) {
        }
        EXPECT_EQ(info.has_value(), !stop);
        if (info) {
            EXPECT_EQ(info->piErrorCode, pecNone);
            EXPECT_EQ(info->piElementTypesCount, 4u);
        }
        EXPECT_FALSE(Module().ExchangeIBDatabase.Connected());
        EXPECT_EQ(QDir(File(QStringLiteral("tmp")))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
    }
}

// A stop that comes while the deletion's DELETE runs cancels the statement: the job ends soon
// after the stop, not when the statement would have ended. The test's database makes the DELETE
// of the package's parameter values (the deletion's first step) spin for 40 seconds at its first
// row, so that an uncancelled statement outlasts the bound below by far, however loaded the
// machine.
TEST_F(TJobStopTest, AStopCancelsTheDeletionsStatementUnderWay) {
    ASSERT_TRUE(Import(FPackage)) << FMonitor.Lines.join('\n').toStdString();
    FTarget->Exec(QStringLiteral(
        "CREATE TRIGGER TEST_SLOW_PARAM_DELETE FOR T_PARAM ACTIVE BEFORE DELETE POSITION 0 AS "
        "DECLARE UNTIL_TIME TIMESTAMP; DECLARE SLOWED INTEGER; "
        "BEGIN "
        "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'SLOWED') IS NULL) THEN "
        "  BEGIN "
        "    SLOWED = RDB$SET_CONTEXT('USER_TRANSACTION', 'SLOWED', 1); "
        "    UNTIL_TIME = DATEADD(40 SECOND TO CAST('NOW' AS TIMESTAMP)); "
        "    WHILE (CAST('NOW' AS TIMESTAMP) < UNTIL_TIME) DO "
        "      SLOWED = SLOWED + 1; "
        "  END "
        "END"));
    // The data module's connection sees the trigger from its next attach on.
    Connect(*FTarget);
    const TState before = State();

    TRecordingMonitor monitor;
    TKVPackageDeleter deleter(Module(), monitor);
    QElapsedTimer sinceStop;
    // A stop still queued when the test ends goes with it.
    QObject stopContext;
    std::thread stopper;
    // The stop comes a second after the DELETE of the parameter values began, as a click on
    // "Прервать" would.
    deleter.SetDeleteStepHook([&](int AStep) {
        if (AStep != 0)
            return;
        stopper = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            QMetaObject::invokeMethod(
                &stopContext,
                [&sinceStop] {
                    sinceStop.start();
                    if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
                        load->Stop();
                },
                Qt::QueuedConnection);
        });
    });
    bool result = true;
    {
        TKVStoppableLoad load;
        result = deleter.DeletePackageData(1011);
    }
    const qint64 afterStop = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    if (stopper.joinable())
        stopper.join();

    EXPECT_FALSE(result);
    EXPECT_TRUE(deleter.Stopped());
    ASSERT_GE(afterStop, 0) << "the stop never came";
    EXPECT_LT(afterStop, 10000);
    // Cut short, the statement counted no rows removed.
    EXPECT_EQ(monitor.Lines.filter(QStringLiteral("удалено:")), QStringList())
        << monitor.Lines.join('\n').toStdString();
    EXPECT_TRUE(monitor.Lines.contains(kStopped)) << monitor.Lines.join('\n').toStdString();
    EXPECT_TRUE(State() == before);
    EXPECT_TRUE(FUI.Errors.empty());
    EXPECT_FALSE(Module().MainIBTransaction.InTransaction());
}
