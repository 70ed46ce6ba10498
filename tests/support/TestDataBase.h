#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

class TIBDatabase;
class TIBTransaction;

// A fresh main database file for one test, in a temporary folder that goes with the object.
// Made from the project's schema (once per test program, then copied) with the DBID and
// description the test asks for.
class TTestDataBase {
public:
    explicit TTestDataBase(quint32 ADBId = 1011,
                           const QString& ADescription = QStringLiteral("Тестовая база"));
    ~TTestDataBase();
    TTestDataBase(const TTestDataBase&) = delete;
    TTestDataBase& operator=(const TTestDataBase&) = delete;

    const QString& FileName() const { return FFileName; }
    QString Folder() const { return FDir.path(); }

    // Runs one statement on a connection of its own and commits.
    void Exec(const QString& ASQL) const;
    // The first column of the first row of a query (invalid for NULL or no row).
    QVariant Scalar(const QString& ASQL) const;
    // Makes the engine's rollback of a transaction that ran SlowRollbackRequest() wait at a
    // gate: it spins until the sequence TEST_GATE is raised (from another connection) or for 40
    // seconds at most, then counts itself in the sequence TEST_ROLLED_BACK.
    void AddSlowRollbackGate() const;
    // The query that a transaction opens to have its rollback wait at the gate.
    static QString SlowRollbackRequest();

private:
    QTemporaryDir FDir;
    QString FFileName;
};

// Inserts a unit of measure of DBID 1011 with the key AId through ATransaction, which must be
// active: a write that tests of transactions make and count.
void InsertTestUnit(TIBDatabase& ADataBase, TIBTransaction& ATransaction, int AId);
