/*
 * Gives each test its own database file, copied from one template, then sets its DBID and
 * description in SYS_VAR. The constructor, Exec and Scalar each open a connection and transaction
 * of their own, commit through TIBTransactionScope and close, so nothing stays connected between
 * calls. AddSlowRollbackGate and SlowRollbackRequest together let a test hold a rollback until
 * another connection releases it.
 */
#include "tests/support/TestDataBase.h"

#include "platform/ib/IBQuery.h"
#include "schema/MainSchema.h"

#include <QFile>
#include <stdexcept>

namespace {

// The build makes a template database from the schema; every test copies it. Without one the
// schema is run once per test program.
const QString& TemplateFile() {
    // Function-local statics: the template is found or made once per program, and its folder lives
    // until the program ends.
    static QTemporaryDir dir;
    static QString file;
#ifdef KV_TEST_TEMPLATE_DB
    // The build's template is used only when its file exists at run time; otherwise one is made
    // from the schema below.
    if (file.isEmpty() && QFile::exists(QStringLiteral(KV_TEST_TEMPLATE_DB)))
        file = QStringLiteral(KV_TEST_TEMPLATE_DB);
#endif
    if (file.isEmpty()) {
        if (!dir.isValid())
            throw std::runtime_error("cannot make a temporary folder");
        file = dir.filePath(QStringLiteral("template.fdb"));
        CreateMainDataBase(file, 0, QString());
    }
    return file;
}

} // namespace

TTestDataBase::TTestDataBase(quint32 ADBId, const QString& ADescription) {
    if (!FDir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    FFileName = FDir.filePath(QStringLiteral("test.fdb"));
    // Each test gets a copy, so no test sees another's writes.
    if (!QFile::copy(TemplateFile(), FFileName))
        throw std::runtime_error("cannot copy the template database");
    // Owner read and write, so the engine can write the copy whatever permissions it came with.
    QFile::setPermissions(FFileName, QFile::ReadOwner | QFile::WriteOwner);

    TIBDatabase db;
    db.SetDatabaseName(FFileName);
    db.Open();
    TIBTransaction tr(&db);
    TIBQuery q(&db, &tr);
    TIBTransactionScope scope(tr);
    q.SetSQL(QStringLiteral("UPDATE SYS_VAR SET V_INTEGER = :V WHERE S_PARAM = 'DBID'"));
    q.ParamByName(QStringLiteral("V")).SetAsKey(ADBId);
    q.ExecSQL();
    q.SetSQL(QStringLiteral("UPDATE SYS_VAR SET V_STRING = :V WHERE S_PARAM = 'DBDESCRIPTION'"));
    q.ParamByName(QStringLiteral("V")).SetAsString(ADescription);
    q.ExecSQL();
    // No row matched when the template has no description row; an empty description then adds
    // none.
    if (q.RowsAffected() == 0 && !ADescription.isEmpty()) {
        q.SetSQL(
            QStringLiteral("INSERT INTO SYS_VAR (S_PARAM, V_STRING) VALUES ('DBDESCRIPTION', :V)"));
        q.ParamByName(QStringLiteral("V")).SetAsString(ADescription);
        q.ExecSQL();
    }
    // Both updates and any insert are committed together.
    scope.Commit();
    db.Close();
}

TTestDataBase::~TTestDataBase() = default;

void TTestDataBase::Exec(const QString& ASQL) const {
    TIBDatabase db;
    db.SetDatabaseName(FFileName);
    db.Open();
    TIBTransaction tr(&db);
    TIBQuery q(&db, &tr);
    TIBTransactionScope scope(tr);
    q.SetSQL(ASQL);
    q.ExecSQL();
    scope.Commit();
    db.Close();
}

void TTestDataBase::AddSlowRollbackGate() const {
    Exec(QStringLiteral("CREATE SEQUENCE TEST_GATE"));
    Exec(QStringLiteral("CREATE SEQUENCE TEST_ROLLED_BACK"));
    // The trigger runs on every rollback but spins only in a transaction that set SLOW. GEN_ID
    // with step 0 reads the sequence without changing it, and sequences stand outside
    // transactions, so a raise from another connection is seen inside the loop.
    Exec(QStringLiteral(
        "CREATE TRIGGER TEST_SLOW_ROLLBACK ACTIVE ON TRANSACTION ROLLBACK POSITION 0 AS "
        "DECLARE UNTIL_TIME TIMESTAMP; DECLARE SPUN INTEGER = 0; "
        "BEGIN "
        "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'SLOW') IS NOT NULL) THEN "
        "  BEGIN "
        "    UNTIL_TIME = DATEADD(40 SECOND TO CAST('NOW' AS TIMESTAMP)); "
        "    WHILE (GEN_ID(TEST_GATE, 0) = 0 AND CAST('NOW' AS TIMESTAMP) < UNTIL_TIME) DO "
        "      SPUN = SPUN + 1; "
        "    SPUN = GEN_ID(TEST_ROLLED_BACK, 1); "
        "  END "
        "END"));
}

QString TTestDataBase::SlowRollbackRequest() {
    // A USER_TRANSACTION variable lives only as long as its transaction, so only the transaction
    // that ran this query is slowed.
    return QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'SLOW', 1) FROM RDB$DATABASE");
}

QVariant TTestDataBase::Scalar(const QString& ASQL) const {
    TIBDatabase db;
    db.SetDatabaseName(FFileName);
    db.Open();
    TIBTransaction tr(&db);
    TIBQuery q(&db, &tr);
    TIBTransactionScope scope(tr);
    q.SetSQL(ASQL);
    q.Open();
    // Eof straight after Open means no row, returned as an invalid QVariant.
    QVariant result = q.Eof() ? QVariant() : q.Fields(0).Value();
    q.Close();
    scope.Commit();
    db.Close();
    return result;
}

void InsertTestUnit(TIBDatabase& ADataBase, TIBTransaction& ATransaction, int AId) {
    TIBQuery query(&ADataBase, &ATransaction);
    // Not committed here: the write stays in the caller's transaction.
    query.SetSQL(QStringLiteral("INSERT INTO T_UNIT (DBID, ID, S_PREFIX, V_FLAG, C_TIMESTAMP) "
                                "VALUES (1011, :VAR_ID, 'ед', 0, CURRENT_TIMESTAMP)"));
    query.ParamByName("VAR_ID").SetAsInteger(AId);
    query.ExecSQL();
}
