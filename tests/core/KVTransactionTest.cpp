// The transaction helper: what a failed operation writes (nothing) and where its error goes,
// for one transaction and for a pair that must be written together.

#include "core/KVTransaction.h"
#include "platform/ib/IBQuery.h"
#include "tests/support/TestDataBase.h"
#include "tests/support/TestUserInterface.h"

#include <gtest/gtest.h>

namespace {

// A connection with one transaction to a fresh database.
struct TConnection {
    explicit TConnection(quint32 ADBId) : DB(ADBId) {
        Database.SetDatabaseName(DB.FileName());
        Database.Open();
    }
    void InsertUnit(int AId) { InsertTestUnit(Database, Transaction, AId); }
    int Units() const { return DB.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_UNIT")).toInt(); }

    TTestDataBase DB;
    TIBDatabase Database;
    TIBTransaction Transaction{&Database};
};

class KVTransactionTest : public ::testing::Test {
protected:
    TTestUserInterface FUI;
    TConnection FMain{1011};
};

} // namespace

TEST_F(KVTransactionTest, FailedWorkWritesNothingAndItsErrorGoesWhereThePolicySays) {
    for (const TKVErrorPolicy policy : {epShowError, epLogError, epRethrow}) {
        SCOPED_TRACE(policy);
        FUI.Errors.clear();
        QStringList log;
        bool rethrown = false;
        bool ok = false; // stays false when the error is raised again
        try {
            ok = RunInTransaction(
                FMain.Transaction, policy,
                [&] {
                    FMain.InsertUnit(1);
                    throw Exception(QStringLiteral("Сбой записи"));
                },
                [&](const QString& AMessage) { log << AMessage; });
        } catch (const Exception& e) {
            rethrown = true;
            EXPECT_EQ(e.Message(), QStringLiteral("Сбой записи"));
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(FMain.Transaction.InTransaction());
        EXPECT_EQ(FMain.Units(), 0);
        EXPECT_EQ(rethrown, policy == epRethrow);
        EXPECT_EQ(log, policy == epLogError ? QStringList{"Сбой записи"} : QStringList());
        ASSERT_EQ(FUI.Errors.size(), policy == epShowError ? 1u : 0u);
        if (policy == epShowError) {
            EXPECT_EQ(FUI.Errors[0].Caption, QStringLiteral("Ошибка"));
            EXPECT_EQ(FUI.Errors[0].Text, QStringLiteral("Сбой записи"));
        }
    }

    // An engine error (a key written twice) is handled the same way: the box says in Russian
    // what failed, with the engine's words in the details; a log line carries both.
    const QString sentence = QStringLiteral("Такая запись уже есть в базе данных: значение, "
                                            "которое должно быть единственным, повторяется.");
    const QString engineWords = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint");
    for (const TKVErrorPolicy policy : {epShowError, epLogError}) {
        SCOPED_TRACE(policy);
        FUI.Errors.clear();
        QStringList log;
        EXPECT_FALSE(RunInTransaction(
            FMain.Transaction, policy,
            [&] {
                FMain.InsertUnit(1);
                FMain.InsertUnit(1);
            },
            [&](const QString& AMessage) { log << AMessage; }));
        EXPECT_EQ(FMain.Units(), 0);
        if (policy == epShowError) {
            ASSERT_EQ(FUI.Errors.size(), 1u);
            EXPECT_EQ(FUI.Errors[0].Caption, QStringLiteral("Ошибка"));
            EXPECT_EQ(FUI.Errors[0].Text, sentence);
            EXPECT_TRUE(FUI.Errors[0].Details.startsWith(engineWords))
                << FUI.Errors[0].Details.toStdString();
        } else {
            ASSERT_EQ(log.size(), 1);
            EXPECT_TRUE(log[0].startsWith(sentence + QStringLiteral(" (") + engineWords))
                << log[0].toStdString();
            EXPECT_FALSE(log[0].contains(QLatin1Char('\n')));
        }
    }
}

TEST_F(KVTransactionTest, WorkIsCommittedButWorkInsideAnActiveTransactionIsLeftToItsOwner) {
    EXPECT_TRUE(RunInTransaction(FMain.Transaction, epRethrow, [&] { FMain.InsertUnit(1); }));
    EXPECT_FALSE(FMain.Transaction.InTransaction());
    EXPECT_EQ(FMain.Units(), 1);

    // Work started inside a transaction already active (a long job's) joins it: it commits
    // nothing of the owner's, and a failure of its own undoes its own work, nothing of the
    // owner's.
    for (const bool ownerCommits : {true, false}) {
        SCOPED_TRACE(ownerCommits ? "the owner commits" : "the owner rolls back");
        const int before = FMain.Units();
        const int id = ownerCommits ? 10 : 20;
        {
            TIBTransactionScope owner(FMain.Transaction);
            EXPECT_TRUE(owner.Own());
            FMain.InsertUnit(id);
            EXPECT_TRUE(
                RunInTransaction(FMain.Transaction, epRethrow, [&] { FMain.InsertUnit(id + 1); }));
            EXPECT_TRUE(FMain.Transaction.InTransaction());
            EXPECT_FALSE(RunInTransaction(FMain.Transaction, epLogError, [&] {
                FMain.InsertUnit(id + 2);
                throw Exception(QStringLiteral("Сбой записи"));
            }));
            EXPECT_TRUE(FMain.Transaction.InTransaction());
            {
                TIBTransactionScope nested(FMain.Transaction);
                EXPECT_FALSE(nested.Own());
                FMain.InsertUnit(id + 3);
                nested.Commit();
            }
            EXPECT_TRUE(FMain.Transaction.InTransaction());
            // Nothing is written before the owner's end.
            EXPECT_EQ(FMain.Units(), before);
            if (ownerCommits)
                owner.Commit();
        }
        EXPECT_FALSE(FMain.Transaction.InTransaction());
        EXPECT_EQ(FMain.Units(), ownerCommits ? before + 3 : before);
    }
}

TEST_F(KVTransactionTest, APairIsWrittenTogetherOrNotAtAll) {
    TConnection package(1012);
    EXPECT_TRUE(RunInTransactionPair(package.Transaction, FMain.Transaction, epRethrow, [&] {
        package.InsertUnit(1);
        FMain.InsertUnit(1);
    }));
    EXPECT_EQ(package.Units(), 1);
    EXPECT_EQ(FMain.Units(), 1);

    // A failure in the second database's work leaves the first unwritten as well.
    QStringList log;
    EXPECT_FALSE(RunInTransactionPair(
        package.Transaction, FMain.Transaction, epLogError,
        [&] {
            package.InsertUnit(2);
            FMain.InsertUnit(1); // the key is there already
        },
        [&](const QString& AMessage) { log << AMessage; }));
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(package.Units(), 1);
    EXPECT_EQ(FMain.Units(), 1);
    EXPECT_FALSE(package.Transaction.InTransaction());
    EXPECT_FALSE(FMain.Transaction.InTransaction());

    // A pair that goes without its commit writes neither.
    {
        TKVTransactionPair pair(package.Transaction, FMain.Transaction);
        package.InsertUnit(3);
        FMain.InsertUnit(3);
    }
    EXPECT_EQ(package.Units(), 1);
    EXPECT_EQ(FMain.Units(), 1);

    // A transaction active before the pair belongs to its owner: the pair neither commits nor
    // rolls it back, and of its own work in it keeps only what it committed.
    enum TPairEnd { peCommits, peGoesUncommitted, peFailsMidway };
    for (const TPairEnd end : {peCommits, peGoesUncommitted, peFailsMidway}) {
        SCOPED_TRACE(end);
        FMain.Transaction.StartTransaction();
        FMain.InsertUnit(20);
        if (end == peFailsMidway) {
            EXPECT_FALSE(RunInTransactionPair(
                package.Transaction, FMain.Transaction, epLogError,
                [&] {
                    package.InsertUnit(20);
                    FMain.InsertUnit(21);
                    FMain.InsertUnit(20); // the owner wrote this key already
                },
                [](const QString&) {}));
        } else {
            TKVTransactionPair pair(package.Transaction, FMain.Transaction);
            package.InsertUnit(20);
            FMain.InsertUnit(21);
            if (end == peCommits)
                pair.Commit();
        }
        EXPECT_EQ(package.Units(), end == peCommits ? 2 : 1);
        ASSERT_TRUE(FMain.Transaction.InTransaction());
        EXPECT_EQ(FMain.Units(), 1);
        FMain.Transaction.Commit();
        EXPECT_EQ(FMain.Units(), end == peCommits ? 3 : 2);
        FMain.DB.Exec(QStringLiteral("DELETE FROM T_UNIT WHERE ID IN (20, 21)"));
        package.DB.Exec(QStringLiteral("DELETE FROM T_UNIT WHERE ID = 20"));
    }
}
