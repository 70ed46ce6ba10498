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

EIBError StatusError(const IStatus* AStatus) {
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
    QString message = DecodeIBText(QByteArray(text)).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Unknown database error");
    EIBError error(message, sqlCode, gdsCode);
    error.SetIBErrorCodes(std::move(codes));
    error.SetSystemErrorCode(systemError);
    error.SetFileName(fileName);
    return error;
}

void RaiseStatus(const IStatus* AStatus) {
    EIBError error = StatusError(AStatus);
    if (error.HasIBErrorCode(isc_cancelled))
        if (const TIBCancelHandler handler = gCancelHandler.load())
            handler();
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
TIBLongWork gLongWork = nullptr;
} // namespace

void SetIBEventLevel(TIBEventLevel ALevel) {
    gEventLevel = ALevel;
}

void SetIBLongWork(TIBLongWork ALongWork) {
    gLongWork = ALongWork;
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
// whoever waits for it learns when both are over, its own failure, and the transactions of the
// two whose rollback failed.
struct TIBDatabase::TEnd {
    std::mutex Mutex;
    std::condition_variable Over;
    bool Ended = false;
    std::exception_ptr Error;
    // Still open in the engine: this rollback's transaction when it failed, and those of the
    // ends before it. The connection takes them over (TIBDatabase::WaitForEnd).
    std::vector<ITransaction*> Failed;
    // Told the failure on the rollback's thread (TIBTransaction::TellRollbackFailure); set once
    // the outcome is known (Decided).
    TIBRollbackTeller Teller;
    bool Decided = false;

    void Run(ITransaction* ATransaction, const std::shared_ptr<TEnd>& APrevious) {
        std::vector<ITransaction*> failed;
        if (APrevious) {
            APrevious->Wait();
            failed = APrevious->TakeFailed();
        }
        std::exception_ptr error;
        {
            IBClient::TStatus st;
            try {
                ATransaction->rollback(&st.w);
            } catch (const FbException& e) {
                // The transaction stays open in the engine: its interface is kept for another
                // rollback.
                failed.push_back(ATransaction);
                error = std::make_exception_ptr(IBClient::StatusError(e.getStatus()));
            }
        }
        // Every call of the client library is over, its status disposed of: the waiter may
        // detach and shut the engine down as soon as it is let go, and nothing here comes after.
        // The failure is told before the waiter goes on, so that no one is told after the
        // connection it came from is closed.
        TIBRollbackTeller teller;
        {
            const std::lock_guard lock(Mutex);
            Error = error;
            Decided = true;
            teller = std::move(Teller);
        }
        if (error && teller)
            teller(error);
        const std::lock_guard lock(Mutex);
        Failed = std::move(failed);
        Ended = true;
        Over.notify_all();
    }
    // Has ATell told the failure: at once when the outcome is known, else by Run.
    void Tell(TIBRollbackTeller ATell) {
        std::exception_ptr error;
        {
            const std::lock_guard lock(Mutex);
            if (!Decided) {
                Teller = std::move(ATell);
                return;
            }
            error = Error;
        }
        if (error)
            ATell(error);
    }
    bool IsOver() {
        const std::lock_guard lock(Mutex);
        return Ended;
    }
    void Wait() {
        std::unique_lock lock(Mutex);
        Over.wait(lock, [this] { return Ended; });
    }
    std::vector<ITransaction*> TakeFailed() {
        const std::lock_guard lock(Mutex);
        return std::exchange(Failed, {});
    }
    std::exception_ptr Failure() {
        const std::lock_guard lock(Mutex);
        return Error;
    }
};

std::shared_ptr<TIBDatabase::TEnd> TIBDatabase::EndInBackground(ITransaction* ATransaction) {
    // No wait here, so that a rollback never serves the windows: the new end follows the one
    // under way on the thread of its own.
    auto end = std::make_shared<TEnd>();
    std::shared_ptr<TEnd> previous;
    {
        const std::lock_guard lock(FMutex);
        previous = std::exchange(FEnd, end);
        FEndPending.store(true, std::memory_order_release);
    }
    try {
        // The thread holds the state of the ends, not the connection: it may outlive both.
        std::thread([end, previous, ATransaction] { end->Run(ATransaction, previous); })
            .detach();
    } catch (const std::system_error&) {
        // No thread to be had: the rollback runs here.
        end->Run(ATransaction, previous);
    }
    return end;
}

void TIBDatabase::WaitForEnd() {
    // An event handled during the wait may wait for the same end and take it, or end another
    // transaction of the connection: the wait goes on until no end is pending.
    for (;;) {
        std::shared_ptr<TEnd> end;
        {
            const std::lock_guard lock(FMutex);
            end = FEnd;
        }
        if (!end)
            return;
        if (!end->IsOver())
            RunEngineCall(iecRollback, [end] { end->Wait(); });
        const std::lock_guard lock(FMutex);
        if (FEnd != end)
            continue;
        FEnd.reset();
        FEndPending.store(false, std::memory_order_release);
        const std::vector<ITransaction*> failed = end->TakeFailed();
        FFailedEnds.insert(FFailedEnds.end(), failed.begin(), failed.end());
    }
}

void TIBDatabase::RetryFailedEnds() {
    std::vector<ITransaction*> failed;
    {
        const std::lock_guard lock(FMutex);
        failed.swap(FFailedEnds);
    }
    for (ITransaction* transaction : failed)
        EndInBackground(transaction);
    WaitForEnd();
}

bool TIBDatabase::HasWork() const {
    const std::lock_guard lock(FMutex);
    return std::any_of(FTransactions.begin(), FTransactions.end(),
                       [](const TIBTransaction* t) {
                           const std::lock_guard visits(t->FMutex);
                           return t->InTransaction() || !t->FVisits.empty();
                       }) ||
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
    std::set<TIBQuery*> queries;
    std::set<TIBTransaction*> transactions;
    {
        const std::lock_guard lock(FMutex);
        queries = FQueries;
        transactions = FTransactions;
    }
    for (TIBQuery* q : queries)
        q->Unprepare();
    for (TIBTransaction* t : transactions)
        t->RollbackAll();
}

void TIBDatabase::Close() {
    if (!FAttachment || !EndWork())
        return;
    // The engine keeps the transactions whose rollback failed open, and refuses to detach while
    // it does: they are rolled back again, which goes through once the cause is gone.
    RetryFailedEnds();
    if (!FAttachment)
        return;
    IAttachment* att = FAttachment;
    bool closed = false;
    try {
        RunEngineCall(iecDetach, [att, &closed] {
            IBClient::TStatus st;
            try {
                att->detach(&st.w);
                closed = true;
            } catch (const FbException& e) {
                EIBError error = IBClient::StatusError(e.getStatus());
                // Transactions still open: the connection stays as it was, for a later close.
                if (!error.HasIBErrorCode(isc_open_trans))
                    att->release();
                throw error;
            }
        });
    } catch (EIBError& e) {
        if (e.HasIBErrorCode(isc_open_trans)) {
            if (e.FileName().isEmpty())
                e.SetFileName(FDatabaseName);
            throw;
        }
        // Any other failure leaves no connection to keep.
        FAttachment = nullptr;
        FHeldFile.Release();
        ReleaseFailedEnds();
        throw;
    }
    if (closed) {
        FAttachment = nullptr;
        FHeldFile.Release();
        ReleaseFailedEnds();
    }
}

void TIBDatabase::ReleaseFailedEnds() {
    // The engine ended their transactions with the connection: their interfaces go.
    std::vector<ITransaction*> failed;
    {
        const std::lock_guard lock(FMutex);
        failed.swap(FFailedEnds);
    }
    for (ITransaction* transaction : failed)
        transaction->release();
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
    RetryFailedEnds();
    FHeldFile.Release();
    IBClient::TStatus st;
    IAttachment* att = FAttachment;
    FAttachment = nullptr;
    try {
        att->dropDatabase(&st.w);
    } catch (const FbException& e) {
        att->release();
        ReleaseFailedEnds();
        IBClient::RaiseStatus(e.getStatus());
    }
    ReleaseFailedEnds();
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

namespace {

// The parameter block of a transaction with the parameters AParams, and no_auto_undo without an
// undo log.
QByteArray BuildTpb(const QStringList& AParams, TIBUndoLog AUndoLog) {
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
    QStringList params = AParams;
    if (AUndoLog == iulNone)
        params << QStringLiteral("no_auto_undo");
    TStatus st;
    IXpbBuilder* tpb = nullptr;
    QByteArray result;
    try {
        tpb = Util()->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0);
        for (const QString& p : params) {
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

// Starts a transaction with the parameter block ATpb on AAttachment.
ITransaction* StartEngineTransaction(IAttachment* AAttachment, const QByteArray& ATpb) {
    IBClient::TStatus st;
    try {
        return AAttachment->startTransaction(
            &st.w, static_cast<unsigned>(ATpb.size()),
            reinterpret_cast<const unsigned char*>(ATpb.constData()));
    } catch (const FbException& e) {
        IBClient::RaiseStatus(e.getStatus());
    }
}

// Commits ATransaction as a call that may take long.
void CommitEngineTransaction(ITransaction* ATransaction) {
    RunEngineCall(iecCommit, [ATransaction] {
        IBClient::TStatus st;
        try {
            ATransaction->commit(&st.w);
        } catch (const FbException& e) {
            // A failed commit leaves the transaction active, so that it can be rolled back.
            IBClient::RaiseStatus(e.getStatus());
        }
    });
}

const QString& BusyText() {
    static const QString text =
        QStringLiteral("Действие не выполнено: база данных занята операцией, которая еще идет. "
                       "Повторите действие, когда она закончится.");
    return text;
}

} // namespace

TIBTransaction::TIBTransaction(TIBDatabase* ADefaultDatabase) {
    FParams << QStringLiteral("read_committed") << QStringLiteral("rec_version")
            << QStringLiteral("nowait") << QStringLiteral("write");
    SetDefaultDatabase(ADefaultDatabase);
}

TIBTransaction::~TIBTransaction() {
    RollbackAll();
    std::set<TIBQuery*> queries;
    {
        const std::lock_guard lock(FMutex);
        queries = FQueries;
    }
    for (TIBQuery* q : queries)
        q->DetachFromTransaction();
    if (FDatabase) {
        const std::lock_guard lock(FDatabase->FMutex);
        FDatabase->FTransactions.erase(this);
    }
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* ADatabase) {
    if (ADatabase == FDatabase)
        return;
    if (InTransaction())
        throw EIBError(QStringLiteral("Cannot change the database of an active transaction"));
    if (FDatabase) {
        const std::lock_guard lock(FDatabase->FMutex);
        FDatabase->FTransactions.erase(this);
    }
    FDatabase = ADatabase;
    FLastEnd.reset();
    if (FDatabase) {
        const std::lock_guard lock(FDatabase->FMutex);
        FDatabase->FTransactions.insert(this);
    }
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

void TIBTransaction::StartTransaction(TIBUndoLog AUndoLog) {
    if (!FDatabase)
        throw EIBError(QStringLiteral("Transaction has no database"));
    FDatabase->Ready();
    if (InTransaction())
        throw EIBError(QStringLiteral("Transaction is active"));
    const QByteArray tpb = BuildTpb(FParams, AUndoLog);
    FSavepoints = 0;
    FOwnerLevel = IBEventLevel();
    // The rollback of the last run was not asked for: it is no one's now.
    FLastEnd.reset();
    FTransaction = StartEngineTransaction(FDatabase->FAttachment, tpb);
}

void TIBTransaction::WaitForDatabase() {
    if (FDatabase && FDatabase->Connected())
        FDatabase->Ready();
}

void TIBTransaction::CloseQueries(ITransaction* AHandle) {
    std::set<TIBQuery*> queries;
    {
        const std::lock_guard lock(FMutex);
        queries = FQueries;
    }
    for (TIBQuery* q : queries)
        if (!AHandle || q->FCursorTransaction == AHandle)
            q->CloseCursor();
}

TIBTransaction::TVisit* TIBTransaction::CallerVisit() const {
    const std::lock_guard lock(FMutex);
    if (FVisits.empty())
        return nullptr;
    const int level = IBEventLevel();
    for (auto it = FVisits.rbegin(); it != FVisits.rend(); ++it)
        if (it->Level <= level)
            return const_cast<TVisit*>(&*it);
    return nullptr;
}

ITransaction* TIBTransaction::Handle() const {
    if (const TVisit* visit = CallerVisit())
        return visit->Handle;
    return FTransaction;
}

bool TIBTransaction::CallerIsDeeper() const {
    if (!InTransaction())
        return false;
    const TVisit* visit = CallerVisit();
    return IBEventLevel() > (visit ? visit->Level : FOwnerLevel);
}

void TIBTransaction::CheckCaller() const {
    if (CallerIsDeeper())
        throw EIBTransactionBusy(BusyText());
}

void TIBTransaction::StartVisit() {
    FDatabase->Ready();
    if (!InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    TVisit visit;
    visit.Level = IBEventLevel();
    visit.ReadsOnly = gLongWork && gLongWork();
    const QStringList params{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                             QStringLiteral("nowait"),
                             visit.ReadsOnly ? QStringLiteral("read") : QStringLiteral("write")};
    visit.Handle = StartEngineTransaction(FDatabase->FAttachment, BuildTpb(params, iulKeep));
    const std::lock_guard lock(FMutex);
    FVisits.push_back(visit);
}

void TIBTransaction::EndVisit(bool ACommit) {
    ITransaction* handle = nullptr;
    {
        const std::lock_guard lock(FMutex);
        if (FVisits.empty())
            return;
        handle = FVisits.back().Handle;
    }
    CloseQueries(handle);
    if (ACommit) {
        WaitForDatabase();
        // A failed commit leaves the visit going, for the scope to roll it back.
        CommitEngineTransaction(handle);
    }
    {
        const std::lock_guard lock(FMutex);
        FVisits.pop_back();
    }
    if (!ACommit)
        FDatabase->EndInBackground(handle);
}

void TIBTransaction::Commit() {
    WaitForDatabase();
    if (!InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    CheckCaller();
    CloseQueries();
    CommitEngineTransaction(FTransaction);
    FTransaction = nullptr;
    FLastEnd.reset();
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
    // Nothing here waits or serves the windows, so that a rollback is safe in a destructor and
    // while the connection is being released.
    FLastEnd = FDatabase->EndInBackground(tra);
}

void TIBTransaction::RollbackAll() {
    for (;;) {
        {
            const std::lock_guard lock(FMutex);
            if (FVisits.empty())
                break;
        }
        try {
            EndVisit(false);
        } catch (...) {
        }
    }
    if (InTransaction()) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void TIBTransaction::TellRollbackFailure(TIBRollbackTeller ATell) {
    if (const std::shared_ptr<TIBDatabase::TEnd> end = std::move(FLastEnd))
        end->Tell(std::move(ATell));
}

void TIBTransaction::RaiseStatus(const IStatus* AStatus) const {
    EIBError error = IBClient::StatusError(AStatus);
    // A write in a visit that only reads: the work would have joined a long job's or a load's.
    if (error.HasIBErrorCode(isc_read_only_trans))
        if (const TVisit* visit = CallerVisit(); visit && visit->ReadsOnly)
            throw EIBTransactionBusy(BusyText());
    IBClient::RaiseStatus(AStatus);
}

namespace {
QByteArray SavepointStatement(const char* AVerb, int ASavepoint) {
    return QByteArray(AVerb) + " KV_SCOPE_" + QByteArray::number(ASavepoint);
}
} // namespace

int& TIBTransaction::Savepoints() {
    if (TVisit* visit = CallerVisit())
        return visit->Savepoints;
    return FSavepoints;
}

void TIBTransaction::ExecuteImmediate(const QByteArray& AStatement) {
    WaitForDatabase();
    if (!InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    IBClient::TStatus st;
    try {
        FDatabase->FAttachment->execute(
            &st.w, Handle(), static_cast<unsigned>(AStatement.size()), AStatement.constData(), 3,
            nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        IBClient::RaiseStatus(e.getStatus());
    }
}

int TIBTransaction::StartSavepoint() {
    const int savepoint = Savepoints() + 1;
    ExecuteImmediate(SavepointStatement("SAVEPOINT", savepoint));
    Savepoints() = savepoint;
    return savepoint;
}

void TIBTransaction::ReleaseSavepoint(int ASavepoint) {
    ExecuteImmediate(SavepointStatement("RELEASE SAVEPOINT", ASavepoint));
    Savepoints() = ASavepoint - 1;
}

void TIBTransaction::RollbackToSavepoint(int ASavepoint) {
    ExecuteImmediate(SavepointStatement("ROLLBACK TO SAVEPOINT", ASavepoint));
    // The savepoint itself stays until released; the next one takes a fresh number all the same.
    ReleaseSavepoint(ASavepoint);
}

void TIBTransaction::Detach() {
    FDatabase = nullptr;
    FTransaction = nullptr;
    FLastEnd.reset();
    const std::lock_guard lock(FMutex);
    FVisits.clear();
}

// --------------------------------------------------------------------- TIBTransactionScope

TIBTransactionScope::TIBTransactionScope(TIBTransaction& ATransaction, TIBUndoLog AUndoLog)
    : FTransaction(ATransaction), FOwn(!ATransaction.InTransaction()) {
    if (FOwn) {
        FTransaction.StartTransaction(AUndoLog);
    } else if (FTransaction.CallerIsDeeper()) {
        // Work of an event handled while the owner waits: never in the owner's transaction.
        FTransaction.StartVisit();
        FVisit = true;
    } else {
        FSavepoint = FTransaction.StartSavepoint();
    }
}

TIBTransactionScope::~TIBTransactionScope() {
    try {
        if (FVisit)
            FTransaction.EndVisit(false);
        else if (!FTransaction.InTransaction())
            return;
        else if (FOwn)
            FTransaction.Rollback();
        else if (FSavepoint > 0)
            FTransaction.RollbackToSavepoint(FSavepoint);
    } catch (...) {
    }
}

void TIBTransactionScope::Commit() {
    if (FVisit) {
        FTransaction.EndVisit(true);
        FVisit = false;
    } else if (FOwn) {
        FTransaction.Commit();
    } else if (FSavepoint > 0) {
        FTransaction.ReleaseSavepoint(FSavepoint);
        FSavepoint = 0;
    }
}
