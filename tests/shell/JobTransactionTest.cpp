// A long job's transaction and the work that events handled during the job start: a user's save
// from a timer of a modal dialog opened during the job, or from a queued call, never joins the
// job's transaction (it is refused, said so, and not reported as saved), while the job's own
// nested work, on the windows' thread or beside it, joins with a savepoint.

#include "tests/shell/ShellTestSupport.h"

#include "core/KVTransaction.h"
#include "shell/KVLongJob.h"
#include "shell/KVStoppableLoad.h"
#include "tests/support/TestDataBase.h"

#include <QDialog>
#include <QTimer>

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
