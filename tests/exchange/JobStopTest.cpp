// The long jobs of the data exchange stopped by the user midway: the database, the files and
// the data module are as before, the log says once that the user stopped the job and what it left
// unchanged, no line calls the stop an error, and no error box follows. Each job runs inside a
// stoppable load, as its dialog runs it, the windows served at every step; the stop comes from the
// job's progress, or as an event while a long statement runs beside the windows (which cancels
// the statement).

#include "tests/exchange/ExchangeTestSupport.h"

#include "exchange/KVPackageCheck.h"
#include "exchange/KVPackageDelete.h"
#include "exchange/KVPriceImport.h"
#include "platform/xls/XlsWorkbook.h"
#include "shell/KVLongJob.h"
#include "shell/KVStoppableLoad.h"
#include "tests/support/FileFaults.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>

#include <ibase.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

const QString kImportStopped =
    QStringLiteral("Прервано пользователем: импорт данных; база данных не изменена;");
const QString kDeletionStopped =
    QStringLiteral("Прервано пользователем: удаление пакета данных; база данных не изменена;");

// The log of a stopped job: it says AStopLine once, and no line speaks of an error or a failure.
void ExpectStoppedLog(const QStringList& ALines, const QString& AStopLine) {
    SCOPED_TRACE(ALines.join('\n').toStdString());
    EXPECT_EQ(ALines.filter(QStringLiteral("Прервано")), QStringList{AStopLine});
    for (const QString& line : ALines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("Error "))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Ошибка"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("с ошибками"))) << line.toStdString();
    }
}

// A statement of the engine that runs for 40 seconds, far longer than any bound below, however
// loaded the machine, unless it is cancelled.
const QString kSpin = QStringLiteral("DECLARE UNTIL_TIME TIMESTAMP; DECLARE SPUN INTEGER = 0; "
                                     "BEGIN "
                                     "  UNTIL_TIME = DATEADD(40 SECOND TO CAST('NOW' AS TIMESTAMP)); "
                                     "  WHILE (CAST('NOW' AS TIMESTAMP) < UNTIL_TIME) DO "
                                     "    SPUN = SPUN + 1; "
                                     "END");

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

// Stops the load under way when the run moves its progress bar for the StopAt-th time (0:
// never), or soon after it shows the step label StopAtLabel.
class TStoppingMonitor : public TRecordingMonitor {
public:
    void SetProgressPosition(int) override {
        if (++FSteps == StopAt)
            TKVStoppableLoad::Current()->Stop();
    }
    void SetStepLabel(const QString& AText) override {
        TRecordingMonitor::SetStepLabel(AText);
        if (!StopAtLabel.isEmpty() && AText == StopAtLabel)
            StopSoon();
    }
    int StopAt = 0;
    QString StopAtLabel;

private:
    int FSteps = 0;
};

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

    const QString exportStopped =
        QStringLiteral("Прервано пользователем: экспорт данных; пакет \"%1\" не записан;")
            .arg(exported);
    const QString pricesStopped =
        QStringLiteral("Прервано пользователем: импорт прайса; цены в базе данных не изменены;");

    struct TCase {
        const char* Name;
        std::function<void()> Before; // brings the database where the job starts from
        TJob Job;
        int StopAt; // the progress step the stop comes at; 0 for none, -1 as soon as it can
        QString StopLine;
        QString StopAtLabel = QString(); // or the step label the stop comes after
        bool StopLineOnly = false;       // the log holds the stop line alone
    };
    const TCase cases[] = {
        {"import at the copy of the package", {}, import(FPackage), -1, kImportStopped, {}, true},
        {"import during the check of the package", {}, import(FPackage), 0, kImportStopped,
         QStringLiteral("Проверка пакета..."), true},
        {"import among the classes", {}, import(FPackage), 4, kImportStopped},
        {"import while the cases are counted", {}, import(FPackage, ptCase), 0, kImportStopped},
        {"import of newer rows", importFirst, import(newer), 12, kImportStopped},
        {"deletion of the package", importFirst, deletion, 0, kDeletionStopped},
        {"price import", pricesFirst, prices, 3, pricesStopped},
        {"export among the element types", {}, exportTo, 16, exportStopped},
        {"export at its start", {}, exportTo, -1, exportStopped},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Before)
            c.Before();
        const TState before = State();
        TStoppingMonitor monitor;
        monitor.StopAt = c.StopAt;
        monitor.StopAtLabel = c.StopAtLabel;
        bool result = true;
        {
            TKVStoppableLoad load;
            if (c.StopAt < 0)
                StopSoon();
            result = c.Job(monitor);
        }
        EXPECT_FALSE(result);
        ExpectStoppedLog(monitor.Lines, c.StopLine);
        if (c.StopLineOnly) {
            EXPECT_EQ(monitor.Lines, QStringList{c.StopLine});
        }
        if (!c.StopAtLabel.isEmpty()) {
            EXPECT_TRUE(monitor.Labels.contains(c.StopAtLabel));
        }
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

// A stop that comes while a statement runs cancels it: the job ends soon after the stop, not when
// the statement would have ended, and the cancelled statement unwinds as the stop, also through
// the handlers of errors inside the job (a table step of the import logs every error of its
// statements and goes on): no error line, only the stop's. The test's database makes the statement
// spin for 40 seconds at its first row, so that an uncancelled statement outlasts the bound below
// by far, however loaded the machine. The stop comes a second after the step began, as a click on
// "Прервать" would.
TEST_F(TJobStopTest, AStopCancelsTheStatementUnderWayAndIsNoError) {
    // Starts a thread that stops the load under way a second later, once.
    QElapsedTimer sinceStop;
    // A stop still queued when a case ends goes with it.
    std::optional<QObject> stopContext;
    std::thread stopper;
    const auto stopInASecond = [&] {
        if (stopper.joinable())
            return;
        stopper = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            QMetaObject::invokeMethod(
                &*stopContext,
                [&sinceStop] {
                    sinceStop.start();
                    if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
                        load->Stop();
                },
                Qt::QueuedConnection);
        });
    };
    // A trigger that spins at the first row of the statement AEvent on ATable in a transaction.
    const auto slowTrigger = [](const char* ATable, const char* AEvent) {
        return QStringLiteral("CREATE TRIGGER TEST_SLOW FOR %1 ACTIVE BEFORE %2 POSITION 0 AS "
                              "DECLARE UNTIL_TIME TIMESTAMP; DECLARE SLOWED INTEGER; "
                              "BEGIN "
                              "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'SLOWED') IS NULL) THEN "
                              "  BEGIN "
                              "    SLOWED = RDB$SET_CONTEXT('USER_TRANSACTION', 'SLOWED', 1); "
                              "    UNTIL_TIME = DATEADD(40 SECOND TO CAST('NOW' AS TIMESTAMP)); "
                              "    WHILE (CAST('NOW' AS TIMESTAMP) < UNTIL_TIME) DO "
                              "      SLOWED = SLOWED + 1; "
                              "  END "
                              "END")
            .arg(QLatin1String(ATable), QLatin1String(AEvent));
    };

    struct TCase {
        const char* Name;
        bool ImportFirst;
        QString Trigger;
        std::function<bool(TRecordingMonitor&, bool&)> Job; // the result; the second: stopped
        QString StopLine;
    };
    const TCase cases[] = {
        // An element type's INSERT, in a table step beside the windows.
        {"import", false, slowTrigger("T_ELEMENT_TYPE", "INSERT"),
         [&](TRecordingMonitor& AMonitor, bool& AStopped) {
             TKVPackageImporter importer(Module(), AMonitor);
             importer.SetTableStepHook([&](TKVPackageTable ATable) {
                 if (ATable == ptElementType)
                     stopInASecond();
             });
             const bool result = importer.ImportData(FPackage, false);
             AStopped = importer.Stopped();
             return result;
         },
         kImportStopped},
        // The DELETE of the package's parameter values, the deletion's first step.
        {"deletion", true, slowTrigger("T_PARAM", "DELETE"),
         [&](TRecordingMonitor& AMonitor, bool& AStopped) {
             TKVPackageDeleter deleter(Module(), AMonitor);
             deleter.SetDeleteStepHook([&](int AStep) {
                 if (AStep == 0)
                     stopInASecond();
             });
             const bool result = deleter.DeletePackageData(1011);
             AStopped = deleter.Stopped();
             return result;
         },
         kDeletionStopped},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.ImportFirst) {
            ASSERT_TRUE(Import(FPackage)) << FMonitor.Lines.join('\n').toStdString();
        }
        FTarget->Exec(c.Trigger);
        // The data module's connection sees the trigger from its next attach on.
        Connect(*FTarget);
        const TState before = State();

        TRecordingMonitor monitor;
        sinceStop.invalidate();
        stopContext.emplace();
        bool result = true;
        bool stopped = false;
        {
            TKVStoppableLoad load;
            result = c.Job(monitor, stopped);
        }
        const qint64 afterStop = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        if (stopper.joinable())
            stopper.join();
        stopContext.reset();

        EXPECT_FALSE(result);
        EXPECT_TRUE(stopped);
        ASSERT_GE(afterStop, 0) << "the stop never came";
        EXPECT_LT(afterStop, 10000);
        // Cut short, the statement counted no rows.
        EXPECT_EQ(monitor.Lines.filter(QStringLiteral("удалено:")), QStringList());
        ExpectStoppedLog(monitor.Lines, c.StopLine);
        EXPECT_TRUE(State() == before);
        EXPECT_TRUE(FUI.Errors.empty());
        EXPECT_FALSE(Module().MainIBTransaction.InTransaction());
        EXPECT_FALSE(Module().ExchangeIBDatabase.Connected());
        FTarget->Exec(QStringLiteral("DROP TRIGGER TEST_SLOW"));
        Connect(*FTarget);
    }
}

// A cancel that no stop of a job made (another's, while a job runs or not) stays the engine's
// error, for the job to report.
TEST_F(TJobStopTest, ACancelOfAnothersIsAnError) {
    for (const bool inJob : {false, true}) {
        SCOPED_TRACE(inJob ? "in a job" : "outside a job");
        std::optional<TKVStoppableLoad> load;
        if (inJob)
            load.emplace();
        TIBDatabase& db = Module().MainIBDatabase;
        std::optional<EIBError> error;
        bool stopped = false;
        std::thread statement([&] {
            try {
                RunInTransaction(Module().MainIBTransaction, epRethrow, [&] {
                    TIBQuery q(&db, &Module().MainIBTransaction);
                    q.SetSQL(QStringLiteral("EXECUTE BLOCK AS ") + kSpin);
                    q.ExecSQL();
                });
            } catch (const EIBError& e) {
                error = e;
            } catch (const EJobStopped&) {
                stopped = true;
            }
        });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        db.CancelOperation();
        statement.join();
        db.ClearCancel();
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(error->HasIBErrorCode(isc_cancelled)) << error->Message().toStdString();
    }
}

// The stop of an import whose rollback fails (the disk fails every write to the database from the
// stop on): the stop ends at once and says so in the log as any stop does; the failure of its
// rollback, known later, is told once, in a box, as the failure of that stop: why, and that the
// database keeps none of the job. The engine shuts the connection down after the failed write and
// keeps the import's transaction open: the next save fails as the engine tells it, closing the
// database is refused and says so while the disk fails, and the database stays connected; once
// the disk works, it closes.
TEST_F(TJobStopTest, AStopWhoseRollbackFailsSaysSoOnceAndTheDataBaseKeepsNoneOfTheJob) {
    const TState before = State();
    std::optional<TFileWriteFault> fault;
    TRecordingMonitor monitor;
    bool result = true;
    {
        TKVStoppableLoad load;
        TKVPackageImporter importer(Module(), monitor);
        importer.SetTableStepHook([&](TKVPackageTable ATable) {
            if (ATable == ptElementType) {
                fault.emplace(FTarget->FileName());
                StopSoon();
            }
        });
        result = importer.ImportData(FPackage, false);
        EXPECT_TRUE(importer.Stopped());
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_FALSE(result);
    const QStringList stops = monitor.Lines.filter(QStringLiteral("Прервано"));
    ASSERT_EQ(stops.size(), 1) << monitor.Lines.join('\n').toStdString();
    EXPECT_EQ(stops[0], QStringLiteral("Прервано пользователем: импорт данных; база данных не "
                                       "изменена;"));
    Module().MainIBDatabase.WaitForEnd();
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(TFileWriteFault::Failed(), 0);
    ASSERT_EQ(FUI.ErrorMessages.size(), 1) << FUI.ErrorMessages.join('\n').toStdString();
    const QString told = FUI.ErrorMessages[0];
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("Прервано пользователем: импорт данных; отменить изменения в базе данных "
                       "не удалось: Не удалось записать файл «%1»")
            .arg(QDir::toNativeSeparators(FTarget->FileName()))))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(
        QStringLiteral(" Ни одно из этих изменений база данных не сохранит: изменения "
                       "незавершенной операции сервер баз данных не сохраняет.")))
        << told.toStdString();
    EXPECT_TRUE(FUI.Errors.empty());
    FUI.Clear();

    // The next save fails as the disk or the engine tells it (its own write fails, or the engine
    // has shut the connection down after the failed write): as the failure of its own, never with
    // the import's.
    EXPECT_FALSE(Module().ExecuteInTransaction([this] {
        TIBQuery q(&Module().MainIBDatabase, &Module().MainIBTransaction);
        q.SetSQL(QStringLiteral("UPDATE T_SUPPLIER SET S_NAME = 'Платан' WHERE ID = 1"));
        q.ExecSQL();
    }));
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_TRUE(
        FUI.Errors[0].Text.startsWith(QStringLiteral("Соединение с базой данных потеряно")) ||
        FUI.Errors[0].Text.startsWith(QStringLiteral("Не удалось записать файл")))
        << FUI.Errors[0].Text.toStdString();
    EXPECT_FALSE(FUI.Errors[0].Text.contains(QStringLiteral("Прервано")));
    FUI.Clear();

    int error = 0;
    EXPECT_EQ(Module().DataBaseDisconnect(error), crNotClosed);
    EXPECT_TRUE(Module().DBConnected());
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_TRUE(FUI.Errors[0].Text.startsWith(
        QStringLiteral("База данных «%1» не закрыта: в ней остались открытыми транзакции")
            .arg(QDir::toNativeSeparators(FTarget->FileName()))))
        << FUI.Errors[0].Text.toStdString();
    FUI.Clear();
    fault.reset();

    // Once the disk works, the database closes, and the import left nothing.
    EXPECT_EQ(Module().DataBaseDisconnect(error), crOk);
    EXPECT_FALSE(Module().DBConnected());
    EXPECT_TRUE(FUI.Errors.empty());
    EXPECT_TRUE(State() == before);
}

// The long jobs that write many rows start their transactions without an undo log, so that a
// stop's rollback ends at once; every other transaction keeps it, so that a failed save is
// undone and leaves no dead transaction behind.
TEST_F(TJobStopTest, OnlyTheLongJobsWriteWithoutAnUndoLog) {
    const QString autoUndo = QStringLiteral("SELECT MON$AUTO_UNDO FROM MON$TRANSACTIONS WHERE "
                                            "MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    // Whether the active transaction ATransaction keeps an undo log.
    const auto undoLogOf = [&](TIBDatabase& ADataBase, TIBTransaction& ATransaction) {
        TIBQuery q(&ADataBase, &ATransaction);
        q.SetSQL(autoUndo);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    // A monitor that reads the undo log of the job's transaction at the first row written.
    struct TUndoLogMonitor : TRecordingMonitor {
        std::function<int()> Read;
        std::optional<int> UndoLog;
        void SetProgressPosition(int) override {
            if (!UndoLog && Read)
                UndoLog = Read();
        }
    };
    TIBDatabase& main = Module().MainIBDatabase;
    TIBTransaction& mainTr = Module().MainIBTransaction;

    std::optional<int> ordinary;
    EXPECT_TRUE(Module().ExecuteInTransaction([&] { ordinary = undoLogOf(main, mainTr); }));
    EXPECT_EQ(ordinary, 1);

    {
        TUndoLogMonitor monitor;
        std::optional<int> undoLog;
        TKVPackageImporter importer(Module(), monitor);
        importer.SetTableStepHook([&](TKVPackageTable ATable) {
            if (ATable == ptClass)
                undoLog = undoLogOf(main, mainTr);
        });
        EXPECT_TRUE(importer.ImportData(FPackage, false)) << monitor.Lines.join('\n').toStdString();
        EXPECT_EQ(undoLog, 0) << "import";
    }
    {
        TUndoLogMonitor monitor;
        std::optional<int> undoLog;
        TKVPackageDeleter deleter(Module(), monitor);
        deleter.SetDeleteStepHook([&](int AStep) {
            if (AStep == 0)
                undoLog = undoLogOf(main, mainTr);
        });
        EXPECT_TRUE(deleter.DeletePackageData(1011)) << monitor.Lines.join('\n').toStdString();
        EXPECT_EQ(undoLog, 0) << "deletion";
    }
    {
        TXlsWorkbook book;
        TXlsSheet& sheet = book.AddSheet(QStringLiteral("Прайс"));
        sheet.SetCellText(0, 1, QStringLiteral("К561ИЕ1"));
        sheet.SetCellNumber(1, 1, 1.5);
        TUndoLogMonitor monitor;
        monitor.Read = [&] { return undoLogOf(main, mainTr); };
        TKVPriceImporter importer(Module(), monitor);
        importer.SetSupplier(1);
        importer.ImportPriceData(book.ActiveSheet(), false);
        EXPECT_EQ(monitor.UndoLog, 0) << "price import";
    }
    {
        Connect(*FSource);
        TUndoLogMonitor monitor;
        monitor.Read = [&] {
            return undoLogOf(Module().ExchangeIBDatabase, Module().ExchangeIBTransaction);
        };
        TKVPackageExporter exporter(Module(), monitor);
        EXPECT_TRUE(exporter.ExportData(File(QStringLiteral("again.fdb")),
                                        {{1011, 3, itClass}}, EncodeDateTime(2016, 3, 7)))
            << monitor.Lines.join('\n').toStdString();
        EXPECT_EQ(monitor.UndoLog, 0) << "export";
    }
}
