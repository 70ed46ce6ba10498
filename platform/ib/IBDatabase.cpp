#include "platform/ib/IBDatabase.h"

#include "platform/ib/IBClientPrivate.h"
#include "platform/ib/IBQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace Firebird;

EIBError::EIBError(QString AMessage, int ASQLCode, int AIBErrorCode)
    : Exception(std::move(AMessage)), FSQLCode(ASQLCode), FIBErrorCode(AIBErrorCode) {
    if (AIBErrorCode != 0)
        FIBErrorCodes.push_back(AIBErrorCode);
}

bool EIBError::HasIBErrorCode(int ACode) const {
    return std::find(FIBErrorCodes.begin(), FIBErrorCodes.end(), ACode) != FIBErrorCodes.end();
}

namespace {

IMaster* gMaster = nullptr;
IProvider* gProvider = nullptr;

// The engine keeps its lock files in FIREBIRD_LOCK, by default /tmp/firebird, a folder that
// belongs to whoever used the engine first on the machine. A folder of the user's own avoids
// "permission denied" when another user was first.
void PrepareLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isWritable())
        base = QDir::tempPath();
    const QString folder =
        QStringLiteral("%1/firebird-lock-%2").arg(base).arg(static_cast<qulonglong>(getuid()));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

// What a cancelled call raises instead of its EIBError (SetIBCancelHandler).
std::atomic<TIBCancelHandler> gCancelHandler{nullptr};

} // namespace

namespace IBClient {

IMaster* Master() {
    if (!gMaster) {
        // The engine converts every file name it is given with the character set of the
        // process's locale, fixed at its first use: a process that has not set a UTF-8 locale
        // (one that calls the engine before it makes its application object) could not open
        // a file named in Russian.
        if (!ProcessLocaleIsUtf8())
            SetUtf8CharacterSet();
        PrepareLockFolder();
        gMaster = fb_get_master_interface();
    }
    return gMaster;
}

IUtil* Util() {
    return Master()->getUtilInterface();
}

IProvider* Provider() {
    if (!gProvider)
        gProvider = Master()->getDispatcher();
    return gProvider;
}

void RaiseStatus(const IStatus* AStatus) {
    char text[4096];
    Util()->formatStatus(text, sizeof(text), const_cast<IStatus*>(AStatus));
    const ISC_STATUS* errors = const_cast<IStatus*>(AStatus)->getErrors();
    int sqlCode = 0;
    int gdsCode = 0;
    if (errors && errors[0] == isc_arg_gds) {
        gdsCode = static_cast<int>(errors[1]);
        sqlCode = isc_sqlcode(errors);
    }
    // Every code of the vector, the first system error code and the file of a file error
    // (the second text after isc_io_error, the first after isc_shutdown); the other arguments
    // are skipped by their kind.
    std::vector<int> codes;
    int systemError = 0;
    QString fileName;
    QByteArray operation;   // what the engine did with the file of an I/O error ("read", "open")
    ISC_STATUS textsOf = 0; // the code whose texts are being read
    int textNumber = 0;
    for (const ISC_STATUS* p = errors; p && *p != isc_arg_end;) {
        QByteArray argument;
        switch (*p) {
        case isc_arg_gds:
            codes.push_back(static_cast<int>(p[1]));
            textsOf = p[1];
            textNumber = 0;
            break;
        case isc_arg_unix:
            if (systemError == 0)
                systemError = static_cast<int>(p[1]);
            break;
        case isc_arg_string:
            argument = QByteArray(reinterpret_cast<const char*>(p[1]));
            break;
        case isc_arg_cstring:
            argument = QByteArray(reinterpret_cast<const char*>(p[2]), static_cast<int>(p[1]));
            break;
        default:
            break;
        }
        if (*p == isc_arg_string || *p == isc_arg_cstring) {
            ++textNumber;
            if (fileName.isEmpty() && ((textsOf == isc_io_error && textNumber == 2) ||
                                       (textsOf == isc_shutdown && textNumber == 1)))
                fileName = DecodeIBText(argument);
            if (operation.isEmpty() && textsOf == isc_io_error && textNumber == 1)
                operation = argument;
        }
        p += *p == isc_arg_cstring ? 3 : 2;
    }
    // A read that finds the file shorter than the database (a file cut short while it is open)
    // names the operation "read" but gives no code of a read error, only "File size is less than
    // expected": the code is added, so that the codes tell a read apart from an open.
    if (operation == "read" &&
        std::find(codes.begin(), codes.end(), int(isc_io_read_err)) == codes.end())
        codes.push_back(int(isc_io_read_err));
    if (std::find(codes.begin(), codes.end(), int(isc_cancelled)) != codes.end())
        if (const TIBCancelHandler handler = gCancelHandler.load())
            handler();
    QString message = DecodeIBText(QByteArray(text)).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Unknown database error");
    EIBError error(message, sqlCode, gdsCode);
    error.SetIBErrorCodes(std::move(codes));
    error.SetSystemErrorCode(systemError);
    error.SetFileName(fileName);
    throw error;
}

void Shutdown() {
    if (!gMaster)
        return;
    if (gProvider) {
        TStatus st;
        try {
            gProvider->shutdown(&st.w, 0, fb_shutrsn_app_stopped);
        } catch (const FbException&) {
        }
        gProvider->release();
        gProvider = nullptr;
    }
}

} // namespace IBClient

// ---------------------------------------------------------------------------- engine calls

namespace {
TIBEngineCallRunner gEngineCallRunner = nullptr;

void RunEngineCall(TIBEngineCall AKind, const std::function<void()>& AWork) {
    if (gEngineCallRunner)
        gEngineCallRunner(AKind, AWork);
    else
        AWork();
}
} // namespace

void SetIBEngineCallRunner(TIBEngineCallRunner ARunner) {
    gEngineCallRunner = ARunner;
}

void SetIBCancelHandler(TIBCancelHandler AHandler) {
    gCancelHandler.store(AHandler);
}

// ---------------------------------------------------------------------------- event levels

namespace {
TIBEventLevel gEventLevel = nullptr;
} // namespace

void SetIBEventLevel(TIBEventLevel ALevel) {
    gEventLevel = ALevel;
}

int IBEventLevel() {
    return gEventLevel ? gEventLevel() : QThread::currentThread()->loopLevel();
}

// ---------------------------------------------------------------------------- TIBDatabase

TIBDatabase::TIBDatabase() {
    FParams << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1251");
}

TIBDatabase::~TIBDatabase() {
    try {
        Close();
    } catch (...) {
    }
    for (TIBQuery* q : std::set<TIBQuery*>(FQueries))
        q->DetachFromDatabase();
    for (TIBTransaction* t : std::set<TIBTransaction*>(FTransactions))
        t->Detach();
}

void TIBDatabase::SetDatabaseName(const QString& AName) {
    if (Connected())
        throw EIBError(QStringLiteral("Cannot change the database name while connected"));
    FDatabaseName = AName;
}

void TIBDatabase::CheckConnected() const {
    if (!FAttachment)
        throw EIBError(QStringLiteral("Database not connected"));
}

// ---------------------------------------------------------------- the connection's pending end

// A rollback that runs on a thread of its own, after the one before it on the same connection:
// whoever waits for it learns when both are over and the first failure of the two.
struct TIBDatabase::TEnd {
    std::mutex Mutex;
    std::condition_variable Over;
    bool Ended = false;
    std::exception_ptr Error;

    void Run(ITransaction* ATransaction, const std::shared_ptr<TEnd>& APrevious) {
        std::exception_ptr error;
        if (APrevious) {
            APrevious->Wait();
            error = APrevious->Error;
        }
        IBClient::TStatus st;
        try {
            ATransaction->rollback(&st.w);
        } catch (const FbException& e) {
            ATransaction->release();
            try {
                IBClient::RaiseStatus(e.getStatus());
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        const std::lock_guard lock(Mutex);
        Error = error;
        Ended = true;
        Over.notify_all();
    }
    bool IsOver() {
        const std::lock_guard lock(Mutex);
        return Ended;
    }
    void Wait() {
        std::unique_lock lock(Mutex);
        Over.wait(lock, [this] { return Ended; });
    }
};

void TIBDatabase::EndInBackground(ITransaction* ATransaction) {
    // No wait here, so that a rollback never serves the windows: the new end follows the one
    // under way on the thread of its own.
    auto end = std::make_shared<TEnd>();
    std::shared_ptr<TEnd> previous = std::move(FEnd);
    try {
        // The thread holds the state of the ends, not the connection: it may outlive both.
        std::thread([end, previous, ATransaction] { end->Run(ATransaction, previous); })
            .detach();
    } catch (const std::system_error&) {
        // No thread to be had: the rollback runs here.
        end->Run(ATransaction, previous);
    }
    FEnd = std::move(end);
}

void TIBDatabase::WaitForEnd() {
    // An event handled during the wait may wait for the same end and take it, or end another
    // transaction of the connection: the wait goes on until no end is pending.
    while (const std::shared_ptr<TEnd> end = FEnd) {
        if (!end->IsOver())
            RunEngineCall(iecRollback, [end] { end->Wait(); });
        if (FEnd != end)
            continue;
        FEnd.reset();
        // The first failure is the one told; a later one on the same connection follows from it.
        if (!FEndError)
            FEndError = end->Error;
    }
}

void TIBDatabase::FinishEnd() {
    WaitForEnd();
    if (const std::exception_ptr error = std::exchange(FEndError, nullptr))
        std::rethrow_exception(error);
}

bool TIBDatabase::HasWork() const {
    return std::any_of(FTransactions.begin(), FTransactions.end(),
                       [](const TIBTransaction* t) { return t->InTransaction(); }) ||
        std::any_of(FQueries.begin(), FQueries.end(),
                    [](const TIBQuery* q) { return q->Prepared(); });
}

bool TIBDatabase::EndWork() {
    for (;;) {
        WaitForEnd();
        if (!FAttachment)
            return false;
        if (!HasWork())
            return true;
        ReleaseChildren();
    }
}

QByteArray TIBDatabase::BuildDpb(bool ACreate) const {
    using namespace IBClient;
    TStatus st;
    IXpbBuilder* dpb = nullptr;
    QByteArray result;
    try {
        dpb = Util()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(&st.w, isc_dpb_utf8_filename);
        bool hasCharset = false;
        for (const QString& line : FParams) {
            const int eq = line.indexOf(QLatin1Char('='));
            const QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
            const QByteArray value = (eq < 0 ? QString() : line.mid(eq + 1)).trimmed().toUtf8();
            if (name == QLatin1String("user_name"))
                dpb->insertString(&st.w, isc_dpb_user_name, value.constData());
            else if (name == QLatin1String("password"))
                dpb->insertString(&st.w, isc_dpb_password, value.constData());
            else if (name == QLatin1String("lc_ctype")) {
                dpb->insertString(&st.w, isc_dpb_lc_ctype, value.constData());
                hasCharset = true;
            } else if (name == QLatin1String("page_size") && ACreate)
                dpb->insertInt(&st.w, isc_dpb_page_size, value.toInt());
            else if (name == QLatin1String("set_db_charset") && ACreate)
                dpb->insertString(&st.w, isc_dpb_set_db_charset, value.constData());
            else if (name == QLatin1String("sql_dialect") && ACreate)
                dpb->insertInt(&st.w, isc_dpb_sql_dialect, value.toInt());
        }
        if (!hasCharset)
            dpb->insertString(&st.w, isc_dpb_lc_ctype, "WIN1251");
        result = QByteArray(reinterpret_cast<const char*>(dpb->getBuffer(&st.w)),
                            static_cast<qsizetype>(dpb->getBufferLength(&st.w)));
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        RaiseStatus(e.getStatus());
    }
    return result;
}

void TIBDatabase::Open() {
    if (Connected())
        return;
    Attach(false);
}

void TIBDatabase::CreateDatabase() {
    if (Connected())
        throw EIBError(QStringLiteral("Database already connected"));
    Attach(true);
}

void TIBDatabase::Attach(bool ACreate) {
    if (FDatabaseName.isEmpty())
        throw EIBError(QStringLiteral("Database name is missing"));
    const QByteArray dpb = BuildDpb(ACreate);
    const QByteArray name = FDatabaseName.toUtf8();
    IAttachment* attachment = nullptr;
    RunEngineCall(ACreate ? iecCreate : iecAttach, [&] {
        IBClient::TStatus st;
        const auto length = static_cast<unsigned>(dpb.size());
        const auto* bytes = reinterpret_cast<const unsigned char*>(dpb.constData());
        try {
            attachment = ACreate
                ? IBClient::Provider()->createDatabase(&st.w, name.constData(), length, bytes)
                : IBClient::Provider()->attachDatabase(&st.w, name.constData(), length, bytes);
        } catch (const FbException& e) {
            IBClient::RaiseStatus(e.getStatus());
        }
    });
    FAttachment = attachment;
    FHeldFile.Hold(FDatabaseName);
}

void TIBDatabase::ReleaseChildren() {
    for (TIBQuery* q : std::set<TIBQuery*>(FQueries))
        q->Unprepare();
    for (TIBTransaction* t : std::set<TIBTransaction*>(FTransactions)) {
        if (t->InTransaction()) {
            try {
                t->Rollback();
            } catch (...) {
            }
        }
    }
}

void TIBDatabase::Close() {
    if (!FAttachment || !EndWork())
        return;
    // The failure of a rollback is told once the connection is closed all the same.
    const std::exception_ptr endError = std::exchange(FEndError, nullptr);
    FHeldFile.Release();
    IAttachment* att = FAttachment;
    FAttachment = nullptr;
    RunEngineCall(iecDetach, [att] {
        IBClient::TStatus st;
        try {
            att->detach(&st.w);
        } catch (const FbException& e) {
            att->release();
            IBClient::RaiseStatus(e.getStatus());
        }
    });
    if (endError)
        std::rethrow_exception(endError);
}

namespace {

// Gives the attachment's statements under way the cancel option AOption. A refusal (nothing
// under way to cancel, the connection already gone) is no error of the caller's.
void SetCancel(IAttachment* AAttachment, int AOption) {
    if (!AAttachment)
        return;
    IBClient::TStatus st;
    try {
        AAttachment->cancelOperation(&st.w, AOption);
    } catch (const FbException&) {
    }
}

} // namespace

void TIBDatabase::CancelOperation() {
    SetCancel(FAttachment, fb_cancel_raise);
}

void TIBDatabase::ClearCancel() {
    // Disabling drops a pending cancel; enabling again lets the next one through.
    SetCancel(FAttachment, fb_cancel_disable);
    SetCancel(FAttachment, fb_cancel_enable);
}

void TIBDatabase::DropDatabase() {
    Ready();
    if (!EndWork())
        CheckConnected();
    // The file goes: a failure to roll back its work no longer matters.
    FEndError = nullptr;
    FHeldFile.Release();
    IBClient::TStatus st;
    IAttachment* att = FAttachment;
    FAttachment = nullptr;
    try {
        att->dropDatabase(&st.w);
    } catch (const FbException& e) {
        att->release();
        IBClient::RaiseStatus(e.getStatus());
    }
}

QStringList TIBDatabase::GetTableNames() {
    Ready();
    TIBTransaction tr(this);
    tr.Params() = QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                              QStringLiteral("nowait"), QStringLiteral("read")};
    TIBQuery q(this, &tr);
    q.SetSQL(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                            "ORDER BY RDB$RELATION_NAME"));
    QStringList names;
    TIBTransactionScope scope(tr);
    q.Open();
    while (!q.Eof()) {
        names << q.Fields(0).AsString().trimmed();
        q.Next();
    }
    q.Close();
    scope.Commit();
    return names;
}

// ------------------------------------------------------------------------- TIBTransaction

TIBTransaction::TIBTransaction(TIBDatabase* ADefaultDatabase) {
    // No undo log: the rollback that now runs beside the caller still holds the connection until
    // it is over, and the next call waits for it; undoing a stopped import's 81,000 rows one by
    // one would keep the database from the user that much longer, where a transaction marked
    // dead leaves its rows to the garbage collection of later reads.
    FParams << QStringLiteral("read_committed") << QStringLiteral("rec_version")
            << QStringLiteral("nowait") << QStringLiteral("write")
            << QStringLiteral("no_auto_undo");
    SetDefaultDatabase(ADefaultDatabase);
}

TIBTransaction::~TIBTransaction() {
    if (InTransaction()) {
        try {
            Rollback();
        } catch (...) {
        }
    }
    for (TIBQuery* q : std::set<TIBQuery*>(FQueries))
        q->DetachFromTransaction();
    if (FDatabase)
        FDatabase->FTransactions.erase(this);
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* ADatabase) {
    if (ADatabase == FDatabase)
        return;
    if (InTransaction())
        throw EIBError(QStringLiteral("Cannot change the database of an active transaction"));
    if (FDatabase)
        FDatabase->FTransactions.erase(this);
    FDatabase = ADatabase;
    if (FDatabase)
        FDatabase->FTransactions.insert(this);
}

void TIBTransaction::SetReadOnly(bool AValue) {
    FParams.removeIf([](const QString& AParam) {
        const QString name = AParam.trimmed().toLower();
        return name == QLatin1String("read") || name == QLatin1String("write");
    });
    FParams << (AValue ? QStringLiteral("read") : QStringLiteral("write"));
}

bool TIBTransaction::ReadOnly() const {
    bool readOnly = false;
    for (const QString& p : FParams) {
        const QString name = p.trimmed().toLower();
        if (name == QLatin1String("read"))
            readOnly = true;
        else if (name == QLatin1String("write"))
            readOnly = false;
    }
    return readOnly;
}

QByteArray TIBTransaction::BuildTpb() const {
    using namespace IBClient;
    static const struct {
        const char* name;
        unsigned char tag;
    } kTags[] = {
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},
        {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
        {"no_auto_undo", isc_tpb_no_auto_undo},
    };
    TStatus st;
    IXpbBuilder* tpb = nullptr;
    QByteArray result;
    try {
        tpb = Util()->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0);
        for (const QString& p : FParams) {
            const QByteArray name = p.trimmed().toLower().toLatin1();
            for (const auto& t : kTags)
                if (name == t.name)
                    tpb->insertTag(&st.w, t.tag);
        }
        result = QByteArray(reinterpret_cast<const char*>(tpb->getBuffer(&st.w)),
                            static_cast<qsizetype>(tpb->getBufferLength(&st.w)));
        tpb->dispose();
    } catch (const FbException& e) {
        if (tpb)
            tpb->dispose();
        RaiseStatus(e.getStatus());
    }
    return result;
}

void TIBTransaction::StartTransaction() {
    if (!FDatabase)
        throw EIBError(QStringLiteral("Transaction has no database"));
    FDatabase->Ready();
    if (InTransaction())
        throw EIBError(QStringLiteral("Transaction is active"));
    const QByteArray tpb = BuildTpb();
    FSavepoints = 0;
    FOwnerLevel = IBEventLevel();
    IBClient::TStatus st;
    try {
        FTransaction = FDatabase->FAttachment->startTransaction(
            &st.w, static_cast<unsigned>(tpb.size()),
            reinterpret_cast<const unsigned char*>(tpb.constData()));
    } catch (const FbException& e) {
        FTransaction = nullptr;
        IBClient::RaiseStatus(e.getStatus());
    }
}

void TIBTransaction::WaitForDatabase() {
    if (FDatabase && FDatabase->Connected())
        FDatabase->Ready();
}

void TIBTransaction::CloseQueries() {
    for (TIBQuery* q : std::set<TIBQuery*>(FQueries))
        q->CloseCursor();
}

void TIBTransaction::CheckCaller() const {
    if (InTransaction() && IBEventLevel() > FOwnerLevel)
        throw EIBTransactionBusy(
            QStringLiteral("Действие не выполнено: база данных занята операцией, которая еще "
                           "идет. Повторите действие, когда она закончится."));
}

void TIBTransaction::Commit() {
    WaitForDatabase();
    if (!InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    CheckCaller();
    CloseQueries();
    ITransaction* tra = FTransaction;
    RunEngineCall(iecCommit, [tra] {
        IBClient::TStatus st;
        try {
            tra->commit(&st.w);
        } catch (const FbException& e) {
            // A failed commit leaves the transaction active, so that it can be rolled back.
            IBClient::RaiseStatus(e.getStatus());
        }
    });
    FTransaction = nullptr;
}

void TIBTransaction::CommitRetaining() {
    WaitForDatabase();
    if (!InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    CheckCaller();
    IBClient::TStatus st;
    try {
        FTransaction->commitRetaining(&st.w);
    } catch (const FbException& e) {
        IBClient::RaiseStatus(e.getStatus());
    }
}

void TIBTransaction::Rollback() {
    if (!InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    CloseQueries();
    ITransaction* tra = FTransaction;
    FTransaction = nullptr;
    // Whatever the earlier end of the connection did, this transaction ends: a failure of that
    // one stays for the next call to tell. Nothing here waits or serves the windows, so that a
    // rollback is safe in a destructor and while the connection is being released.
    FDatabase->EndInBackground(tra);
}

namespace {
QByteArray SavepointStatement(const char* AVerb, int ASavepoint) {
    return QByteArray(AVerb) + " KV_SCOPE_" + QByteArray::number(ASavepoint);
}
} // namespace

void TIBTransaction::ExecuteImmediate(const QByteArray& AStatement) {
    WaitForDatabase();
    if (!InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    IBClient::TStatus st;
    try {
        FDatabase->FAttachment->execute(
            &st.w, FTransaction, static_cast<unsigned>(AStatement.size()), AStatement.constData(),
            3, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        IBClient::RaiseStatus(e.getStatus());
    }
}

int TIBTransaction::StartSavepoint() {
    const int savepoint = FSavepoints + 1;
    ExecuteImmediate(SavepointStatement("SAVEPOINT", savepoint));
    FSavepoints = savepoint;
    return savepoint;
}

void TIBTransaction::ReleaseSavepoint(int ASavepoint) {
    ExecuteImmediate(SavepointStatement("RELEASE SAVEPOINT", ASavepoint));
    FSavepoints = ASavepoint - 1;
}

void TIBTransaction::RollbackToSavepoint(int ASavepoint) {
    ExecuteImmediate(SavepointStatement("ROLLBACK TO SAVEPOINT", ASavepoint));
    // The savepoint itself stays until released; the next one takes a fresh number all the same.
    ReleaseSavepoint(ASavepoint);
}

void TIBTransaction::Detach() {
    FDatabase = nullptr;
    FTransaction = nullptr;
}

// --------------------------------------------------------------------- TIBTransactionScope

TIBTransactionScope::TIBTransactionScope(TIBTransaction& ATransaction)
    : FTransaction(ATransaction), FOwn(!ATransaction.InTransaction()) {
    if (FOwn) {
        FTransaction.StartTransaction();
    } else {
        FTransaction.CheckCaller();
        FSavepoint = FTransaction.StartSavepoint();
    }
}

TIBTransactionScope::~TIBTransactionScope() {
    if (!FTransaction.InTransaction())
        return;
    try {
        if (FOwn)
            FTransaction.Rollback();
        else if (FSavepoint > 0)
            FTransaction.RollbackToSavepoint(FSavepoint);
    } catch (...) {
    }
}

void TIBTransactionScope::Commit() {
    if (FOwn) {
        FTransaction.Commit();
    } else if (FSavepoint > 0) {
        FTransaction.ReleaseSavepoint(FSavepoint);
        FSavepoint = 0;
    }
}
