// A long job's transaction and the work that events handled during the job start: a user's save
// from a timer of a modal dialog opened during the job, or from a queued call, never joins the
// job's transaction (it is refused, said so, and not reported as saved), a read from there runs
// in a transaction of its own without a word and sees only committed rows, while the job's own
// nested work, on the windows' thread or beside it, joins with a savepoint. Outside a job, a save
// handled inside the wait for a rollback goes through in a transaction of its own; a call that a
// stop cancelled unwinds as the stop, past the handlers of errors inside the job.

#include "tests/shell/ShellTestSupport.h"

#include "core/KVTransaction.h"
#include "shell/KVLongJob.h"
#include "shell/KVStoppableLoad.h"
#include "tests/support/TestDataBase.h"

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const QString kRefusal = QStringLiteral("Действие не выполнено: база данных занята операцией, "
                                        "которая еще идет. Повторите действие, когда она "
                                        "закончится.");

class JobTransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        TKVStoppableLoad::SetPaintInterval(0);
        FConnection.SetDatabaseName(FDB.FileName());
        FConnection.Open();
    }
    void TearDown() override { TKVStoppableLoad::SetPaintInterval(100); }

    void InsertUnit(int AId) { InsertTestUnit(FConnection, FTransaction, AId); }
    // A window's save of a unit, as every window saves: the standard error box on failure.
    bool SaveUnit(int AId) {
        return RunInTransaction(FTransaction, epShowError, [&] { InsertUnit(AId); });
    }
    // A window's read of the units, as every window reads: their count, or -1 when it failed.
    int ReadUnits() {
        int count = -1;
        RunInTransaction(FTransaction, epShowError, [&] {
            TIBQuery q(&FConnection, &FTransaction);
            q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T_UNIT"));
            q.Open();
            count = q.Fields(0).AsInteger();
        });
        return count;
    }
    // The keys of the units written, in order.
    QString Units() const {
        return FDB.Scalar(QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM T_UNIT ORDER BY ID)"))
            .toString();
    }

    TTestUserInterface FUI;
    TTestDataBase FDB{1011};
    TIBDatabase FConnection;
    TIBTransaction FTransaction{&FConnection};
};

} // namespace

TEST_F(JobTransactionTest, SavesFromEventsDuringAJobNeverJoinItsTransaction) {
    std::optional<bool> fromQueuedCall, fromModalTimer, besideTheJob;
    bool stoppedBySaves = false;
    {
        TKVStoppableLoad load;
        TIBTransactionScope job(FTransaction);
        ASSERT_TRUE(job.Own());
        InsertUnit(1);

        // The job's own nested work joins its transaction, on the windows' thread and beside it.
        EXPECT_TRUE(RunInTransaction(FTransaction, epRethrow, [&] { InsertUnit(2); }));
        RunStepsBesideWindows(
            [&] {
                EXPECT_TRUE(RunInTransaction(FTransaction, epRethrow, [&] { InsertUnit(3); }));
            },
            {&FConnection});

        // A queued call that the job's wait for a step beside the windows delivers, and one
        // that its service of the windows delivers.
        QMetaObject::invokeMethod(
            qApp, [&] { besideTheJob = SaveUnit(10); }, Qt::QueuedConnection);
        RunStepsBesideWindows([&] { InsertUnit(4); }, {&FConnection});
        QMetaObject::invokeMethod(
            qApp, [&] { fromQueuedCall = SaveUnit(11); }, Qt::QueuedConnection);
        EXPECT_TRUE(load.Continue());

        // A modal dialog opened during the job, whose timer saves.
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            fromModalTimer = SaveUnit(12);
            dialog.accept();
        });
        dialog.exec();

        stoppedBySaves = load.Stopped();
        load.StopByUser();
        EXPECT_FALSE(load.Continue());
        // The job winds down: its scope rolls back.
    }
    ASSERT_TRUE(besideTheJob && fromQueuedCall && fromModalTimer);
    EXPECT_FALSE(*besideTheJob);
    EXPECT_FALSE(*fromQueuedCall);
    EXPECT_FALSE(*fromModalTimer);
    // The refusals are told to the user and leave the job going; the stop left nothing.
    EXPECT_FALSE(stoppedBySaves);
    ASSERT_EQ(FUI.Errors.size(), 3u);
    for (const auto& error : FUI.Errors)
        EXPECT_EQ(error.Text, kRefusal);
    EXPECT_FALSE(FTransaction.InTransaction());
    EXPECT_EQ(Units(), QString());

    // Once the job is over, the same save goes through.
    FUI.Clear();
    EXPECT_TRUE(SaveUnit(12));
    EXPECT_EQ(Units(), QStringLiteral("12"));
    EXPECT_TRUE(FUI.Errors.empty());
}

TEST_F(JobTransactionTest, ReadsFromEventsDuringAJobRunWithoutAWordAndSeeOnlyCommittedRows) {
    ASSERT_TRUE(SaveUnit(100));
    std::optional<int> fromQueuedCall, besideTheJob, fromModalTimer;
    {
        TKVStoppableLoad load;
        TIBTransactionScope job(FTransaction);
        InsertUnit(1);
        QMetaObject::invokeMethod(
            qApp, [&] { besideTheJob = ReadUnits(); }, Qt::QueuedConnection);
        RunStepsBesideWindows([&] { InsertUnit(2); }, {&FConnection});
        QMetaObject::invokeMethod(
            qApp, [&] { fromQueuedCall = ReadUnits(); }, Qt::QueuedConnection);
        EXPECT_TRUE(load.Continue());
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            fromModalTimer = ReadUnits();
            dialog.accept();
        });
        dialog.exec();
        // The job's own read sees its rows.
        EXPECT_EQ(ReadUnits(), 3);
        job.Commit();
    }
    for (const std::optional<int>& read : {besideTheJob, fromQueuedCall, fromModalTimer}) {
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, 1);
    }
    EXPECT_TRUE(FUI.Errors.empty());
    EXPECT_EQ(Units(), QStringLiteral("1,2,100"));
}

// The first save rolls back another transaction of the connection, whose rollback waits in the
// engine until a gate opens (a trigger on the rollback of the test's database); the save's next
// statement waits for that rollback, serving the windows, and a second save queued meanwhile is
// handled inside that wait. The gate opens from a connection of its own once the second save has
// begun.
TEST_F(JobTransactionTest, ASaveHandledInsideTheWaitForARollbackGoesThrough) {
    InstallEngineCallRunner();
    FDB.AddSlowRollbackGate();
    FConnection.Close();
    FConnection.Open();

    std::atomic<bool> secondBegun{false};
    std::optional<bool> second;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            secondBegun = true;
            second = SaveUnit(2);
        },
        Qt::QueuedConnection);
    std::thread gate([&] {
        for (int i = 0; i < 300 && !secondBegun; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        FDB.Scalar(QStringLiteral("SELECT GEN_ID(TEST_GATE, 1) FROM RDB$DATABASE"));
    });
    TIBTransaction other(&FConnection);
    const bool first = SaveUnit(1) && RunInTransaction(FTransaction, epShowError, [&] {
        InsertUnit(3);
        other.StartTransaction();
        TIBQuery slow(&FConnection, &other);
        slow.SetSQL(TTestDataBase::SlowRollbackRequest());
        slow.Open();
        slow.Close();
        other.Rollback();
        InsertUnit(4);
    });
    gate.join();
    EXPECT_TRUE(first);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(*second);
    EXPECT_TRUE(FUI.Errors.empty());
    EXPECT_EQ(Units(), QStringLiteral("1,2,3,4"));
}

// A statement that a stop of the job cancelled unwinds as the stop, also through a handler of
// errors inside the job that logs each error and goes on: no error is logged. The statement
// spins for 40 seconds unless cancelled; the stop comes a second after it began.
TEST_F(JobTransactionTest, AStatementCancelledByAStopUnwindsAsTheStop) {
    QStringList log;
    bool stopped = false;
    {
        TKVStoppableLoad load;
        std::thread stopper([&load] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            load.Stop();
        });
        try {
            RunStepsBesideWindows(
                [&] {
                    RunInTransaction(
                        FTransaction, epLogError,
                        [&] {
                            TIBQuery q(&FConnection, &FTransaction);
                            q.SetSQL(QStringLiteral(
                                "EXECUTE BLOCK AS DECLARE UNTIL_TIME TIMESTAMP; DECLARE SPUN "
                                "INTEGER = 0; BEGIN UNTIL_TIME = DATEADD(40 SECOND TO "
                                "CAST('NOW' AS TIMESTAMP)); WHILE (CAST('NOW' AS TIMESTAMP) < "
                                "UNTIL_TIME) DO SPUN = SPUN + 1; END"));
                            q.ExecSQL();
                        },
                        [&](const QString& AMessage) { log << AMessage; });
                },
                {&FConnection});
        } catch (const EJobStopped&) {
            stopped = true;
        }
        stopper.join();
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(log, QStringList());
    EXPECT_FALSE(FTransaction.InTransaction());
}
