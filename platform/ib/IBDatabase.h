#pragma once

// The database layer: a connection (TIBDatabase), transactions on it (TIBTransaction) and
// SQL statements (TIBQuery, IBQuery.h) over the Firebird client library's object API.
// A plain file name attaches through the embedded engine in this process; a name of the form
// host:/path/file.fdb reaches a Firebird server. Texts travel in Windows-1251 and are
// converted to and from QString here.

#include "platform/sys/SysUtils.h"
#include "platform/sys/UserFile.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IMaster;
class IUtil;
class IStatus;
} // namespace Firebird

// Every error the engine reports becomes an EIBError carrying the engine's own message; its
// UserMessage() says in Russian what failed in the user's terms (IBErrorText).
class EIBError : public Exception {
public:
    EIBError(QString AMessage, int ASQLCode = 0, int AIBErrorCode = 0);
    QString ClassName() const override { return QStringLiteral("EIBError"); }
    QString UserMessage() const override;
    // The SQL error code and the engine's primary error code (isc_...), 0 when unknown.
    int SQLCode() const { return FSQLCode; }
    int IBErrorCode() const { return FIBErrorCode; }
    // Every error code (isc_...) of the engine's report, the primary one first; the codes
    // after it say what lay behind it (the primary "I/O error" may be a file held by another
    // process, for one).
    const std::vector<int>& IBErrorCodes() const { return FIBErrorCodes; }
    bool HasIBErrorCode(int ACode) const;
    void SetIBErrorCodes(std::vector<int> ACodes) { FIBErrorCodes = std::move(ACodes); }
    // The system's error code (errno) that the engine met, 0 when it reported none.
    int SystemErrorCode() const { return FSystemErrorCode; }
    void SetSystemErrorCode(int ACode) { FSystemErrorCode = ACode; }
    // The file the engine names in its report of a file error, empty when none.
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& AFileName) { FFileName = AFileName; }

private:
    int FSQLCode;
    int FIBErrorCode;
    std::vector<int> FIBErrorCodes;
    int FSystemErrorCode = 0;
    QString FFileName;
};

// What failed, in the user's terms, by the codes of an engine error. Every text for the user
// about an engine error starts from here.
enum TIBErrorKind {
    iekOther,            // anything else
    iekConnectionLost,   // the connection was shut down or broken
    iekDataBaseShutdown, // the database is shut down for maintenance
    iekDiskFull,         // no room on the disk for the file (or over the user's quota)
    iekNoAccess,         // the system refuses access to the file
    iekReadOnlyDisk,     // the file lies on a disk that cannot be written
    iekFileNotFound,     // the file or its folder is not there
    iekFileInUse,        // another process holds the file
    iekFileError,        // another error of reading or writing the file
    iekBadFileName,      // the engine cannot take the file's name (a character it cannot read)
    iekDamaged,          // the database file is damaged
    iekOtherVersion,     // the file is a database of another engine version
    iekConflict,         // the data is locked by another transaction, or a deadlock
    iekReadOnly,         // the database or the transaction takes no writes
    iekDuplicate,        // a row with the same unique key exists
    iekReference,        // a reference between rows would break
    iekTextCharacter,    // a text holds a character the database's character set lacks
    iekTextTooLong,      // a text or number does not fit its column
    iekOutOfMemory,      // the engine ran out of memory
    iekOpenTransactions  // the database is not closed: transactions whose rollback failed are open
};

TIBErrorKind IBErrorKind(const EIBError& AError);

// The Russian sentence for the user about AError: what failed and, where the user can do
// something about it, what to do. Names the file the engine names.
QString IBErrorText(const EIBError& AError);

// Decodes a text of the engine's report: each line as UTF-8 where it is valid UTF-8 (file names
// come in the system's encoding), else as Windows-1251 (texts of the data).
QString DecodeIBText(const QByteArray& AText);

class TIBTransaction;
class TIBQuery;

// Internal access to the client library, shared by the classes of this folder.
namespace IBClient {
// The master interface. The first call sets FIREBIRD_LOCK to a folder of the user's own
// when the environment does not set it, and the character set of the process's locale to UTF-8
// (SetUtf8CharacterSet) when it is another.
Firebird::IMaster* Master();
Firebird::IUtil* Util();
// The EIBError with the text and codes of a failed status.
EIBError StatusError(const Firebird::IStatus* AStatus);
// Raises StatusError(AStatus), or what the cancel handler raises for a cancelled call.
[[noreturn]] void RaiseStatus(const Firebird::IStatus* AStatus);
// Stops the embedded engine's threads; call once before the process ends.
void Shutdown();
} // namespace IBClient

// The calls of the engine that may take long and cannot be cancelled: attaching to a file (the
// first attach of a process loads the engine's character sets), creating one, detaching, and
// ending a transaction (a commit writes every page the transaction changed; a rollback too,
// before it records the transaction's end, and one with an undo log first undoes every row the
// transaction wrote). A rollback runs on a thread of its own (TIBTransaction::Rollback): what
// reaches the runner as iecRollback is the wait for its end, which the connection's next call
// makes first (TIBDatabase::WaitForEnd).
enum TIBEngineCall { iecAttach, iecCreate, iecDetach, iecCommit, iecRollback };
// Runs AWork, one such call, once, on any thread, and lets its exceptions pass on.
using TIBEngineCallRunner = void (*)(TIBEngineCall AKind, const std::function<void()>& AWork);
// How the calls above run: by default at once, on the caller's thread. A program with windows
// installs a runner that keeps them answering meanwhile; nullptr restores the default.
void SetIBEngineCallRunner(TIBEngineCallRunner ARunner);

// Called, on the thread of the call, when the engine reports that a call was cancelled
// (TIBDatabase::CancelOperation), before the EIBError is raised: it may raise an exception of
// its own instead. A program that cancels calls to stop its own work raises its stop for those,
// so that no handler of errors between the call and the program takes the cancel for a failure;
// other cancels stay errors. nullptr (the default): every cancel is an EIBError.
using TIBCancelHandler = void (*)();
void SetIBCancelHandler(TIBCancelHandler AHandler);

// How deep the calling code stands in the handling of events: one level more inside each event
// loop under way on its thread (a modal dialog's) and inside each wait of the program's that lets
// the windows' events through (a long job serving the windows). Code that an event handled inside
// such a wait runs (a timer of a modal dialog, a queued call, a window's handler) stands deeper
// than the code that waits; a thread that works for that code stands at its level.
using TIBEventLevel = int (*)();
// By default the event loops of the calling thread are counted; a program with windows installs
// a function that counts its waits too; nullptr restores the default.
void SetIBEventLevel(TIBEventLevel ALevel);
int IBEventLevel();

// Whether the code that waits below the caller in the handling of events is a long job or a load
// (a program with windows asks whether one is under way): work that an event handled during such
// a wait starts on a transaction of that code's only reads (TIBTransactionScope). nullptr (the
// default): never.
using TIBLongWork = bool (*)();
void SetIBLongWork(TIBLongWork ALongWork);

// Raised instead of letting work into a transaction whose owner waits below it in the handling of
// events (TIBTransaction::CheckCaller), and for a write of work that an event handled during a
// long job or a load started: the work is refused and nothing of it is done.
KV_DECLARE_EXCEPTION(EIBTransactionBusy, Exception)

// Told the failure of a rollback that runs beside the caller (TIBTransaction::TellRollbackFailure).
using TIBRollbackTeller = std::function<void(const std::exception_ptr& AFailure)>;

// Whether a transaction keeps an undo log (TIBTransaction::StartTransaction).
enum TIBUndoLog {
    // The engine's default: a rollback undoes the rows the transaction wrote one by one and marks
    // it committed, so that nothing of it is left for the engine to clean up later.
    iulKeep,
    // No undo log (no_auto_undo), for a long job that writes many rows: its rollback ends at once
    // and marks the transaction dead, leaving the row versions it wrote to the engine's garbage
    // collection of later reads and sweeps; no other transaction ever sees them. A dead
    // transaction holds the database's oldest interesting transaction until a sweep.
    iulNone
};

class TIBDatabase {
public:
    TIBDatabase();
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& AName);

    // Connection parameters as name=value lines: user_name, password, lc_ctype, and for
    // CreateDatabase also page_size, set_db_charset (default character set of a new file)
    // and sql_dialect. The connection character set is WIN1251 unless lc_ctype says else.
    QStringList& Params() { return FParams; }
    const QStringList& Params() const { return FParams; }

    void Open();
    // Frees the connection's statements, rolls its transactions back, waits for every rollback,
    // rolls back again those whose rollback failed, and detaches. When the engine still holds a
    // transaction open (its rollback failed again, as on a disk that fails its writes), nothing is
    // closed: the connection stays open as it was and the engine's refusal is raised, which
    // names the file and the transactions still open (IBErrorText).
    void Close();
    bool Connected() const { return FAttachment != nullptr; }
    void SetConnected(bool AValue) { AValue ? Open() : Close(); }

    // Creates the file named by DatabaseName with Params and leaves the connection open.
    void CreateDatabase();
    // Drops the open database: closes the connection and deletes the file.
    void DropDatabase();

    // Names of the user tables (views and system tables left out), trimmed, in name order.
    QStringList GetTableNames();

    // A rollback ends its transaction on a thread of its own and leaves the connection at once
    // (TIBTransaction::Rollback): the rollback is the connection's pending end. Waits until it is
    // over, through the engine-call runner as iecRollback, so that a program with windows keeps
    // them answering and says what it waits for; with none pending, or the rollback over already,
    // returns at once. Every call on the connection that starts work waits so first (statements,
    // fetches, transactions' starts and commits, savepoints, blobs, closing, dropping), and only
    // then looks at its state, which an event handled during the wait may have changed; a caller
    // that reaches the engine by itself (Attachment()) calls it first. The calls that only let
    // go of something (closing a cursor, freeing a statement, a rollback) do not wait: the engine
    // takes one call at a time on a connection, so they are safe all the same.
    // A failed rollback is never raised here nor by any later call: it belongs to whoever rolled
    // back, who may ask for it (TIBTransaction::TellRollbackFailure). Its transaction stays open in
    // the engine, which keeps none of its changes, and Close rolls it back again.
    void WaitForEnd();

    // Called from another thread while a call on this connection runs (a statement, a fetch):
    // the call ends soon with the engine's EIBError "operation was cancelled", or with what the
    // cancel handler raises instead (SetIBCancelHandler). A cancel that comes when no call runs
    // stays pending and fails the next call, so whoever cancels calls ClearCancel once the call
    // it meant has ended. Neither raises.
    void CancelOperation();
    void ClearCancel();

    // The engine's connection, for a caller that calls the engine by itself (WaitForEnd first).
    Firebird::IAttachment* Attachment() const { return FAttachment; }

private:
    friend class TIBTransaction;
    friend class TIBQuery;
    friend class TIBField;
    void CheckConnected() const;
    // Where every call that starts work on the connection passes first: raises when not
    // connected, waits for the pending end (WaitForEnd); raises too when an event handled during
    // the wait closed the connection.
    void Ready() {
        CheckConnected();
        if (FEndPending.load(std::memory_order_acquire)) {
            WaitForEnd();
            CheckConnected();
        }
    }
    struct TEnd;
    // Ends ATransaction by a rollback on a thread of its own, after the end pending before.
    std::shared_ptr<TEnd> EndInBackground(Firebird::ITransaction* ATransaction);
    // Rolls back again the transactions whose rollback failed and waits for the rollbacks.
    void RetryFailedEnds();
    // Lets go of the transactions whose rollback failed, once the connection is gone.
    void ReleaseFailedEnds();
    // Whether a transaction of the connection is active or a statement prepared.
    bool HasWork() const;
    // Frees the statements, rolls back the transactions and waits for every rollback, until no
    // work is left, as an event handled during the wait may start some; false when such an event
    // closed the connection.
    bool EndWork();
    QByteArray BuildDpb(bool ACreate) const;
    // Attaches to the named file, or creates it, through the engine-call runner.
    void Attach(bool ACreate);
    void ReleaseChildren();

    QString FDatabaseName;
    QStringList FParams;
    Firebird::IAttachment* FAttachment = nullptr;
    // The attached file, which no file the program writes may replace.
    THeldFile FHeldFile;
    std::set<TIBTransaction*> FTransactions;
    std::set<TIBQuery*> FQueries;
    // Guards what the windows' thread and a thread that works for a job beside it both reach:
    // the registers of statements and transactions, the pending end, the failed ends.
    mutable std::mutex FMutex;
    // The rollback under way on a thread of its own, or over and not yet waited for.
    std::shared_ptr<TEnd> FEnd;
    std::atomic<bool> FEndPending{false};
    // Transactions whose rollback failed: still open in the engine, which keeps none of their
    // changes, until a rollback goes through (Close tries again).
    std::vector<Firebird::ITransaction*> FFailedEnds;
};

class TIBTransaction {
public:
    explicit TIBTransaction(TIBDatabase* ADefaultDatabase = nullptr);
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction&) = delete;
    TIBTransaction& operator=(const TIBTransaction&) = delete;

    TIBDatabase* DefaultDatabase() const { return FDatabase; }
    void SetDefaultDatabase(TIBDatabase* ADatabase);

    // Transaction parameters by name: read_committed, rec_version, no_rec_version,
    // concurrency, consistency, wait, nowait, read, write, no_auto_undo. The default is a
    // read-committed transaction that fails at once on an update conflict instead of waiting,
    // since every transaction of the program lives on one thread, with the engine's undo log
    // (StartTransaction says when a transaction does without it).
    QStringList& Params() { return FParams; }
    // A read-only transaction: the engine refuses every write of its statements, also those
    // of the autonomous transactions they start ("attempted update during read-only
    // transaction"). Takes effect at the next StartTransaction.
    void SetReadOnly(bool AValue);
    bool ReadOnly() const;

    // Starts the transaction with Params, without an undo log when AUndoLog says so (a long job
    // that writes many rows).
    void StartTransaction(TIBUndoLog AUndoLog = iulKeep);
    void Commit();
    // Ends the transaction without its changes. The engine's rollback runs on a thread of its
    // own: the transaction is ended here at once, and the connection's next call waits for the
    // rollback first (TIBDatabase::WaitForEnd).
    void Rollback();
    void CommitRetaining();
    bool InTransaction() const { return FTransaction != nullptr; }

    // When the last run of the transaction ended by a rollback (Rollback) and that rollback
    // fails, ATell is told its failure, once: at once when it has failed already, else on the
    // rollback's thread as soon as it fails, before anyone waiting for the rollback goes on.
    // Nothing is told when it went through. Whoever rolled back asks, to tell the failure as its
    // own (a stopped job) without waiting for the rollback; nothing else on the connection ever
    // raises it. ATell must not call the database layer (it may run on the rollback's thread);
    // it is asked for once a run: a later call, or one after another start, tells nothing.
    void TellRollbackFailure(TIBRollbackTeller ATell);

    // Work in the active transaction belongs to the code that started it. Raises
    // EIBTransactionBusy when the caller stands deeper in the handling of events (IBEventLevel)
    // than that code: an event handled while the owner waits (a long job serving the windows, a
    // modal dialog the job opened) must not join the owner's work, which the owner may yet roll
    // back, nor end it. Every statement, savepoint of a scope and commit checks it. Such an event
    // works in a visit of its own instead (TIBTransactionScope).
    void CheckCaller() const;

    // A savepoint in the caller's transaction: its number, for its release (the work since stays
    // in the transaction) or a rollback to it (the work since is undone, the transaction goes on).
    int StartSavepoint();
    void ReleaseSavepoint(int ASavepoint);
    void RollbackToSavepoint(int ASavepoint);

    // The engine's transaction that the calling code works in: that of its visit, when it
    // started one (TIBTransactionScope), else the owner's.
    Firebird::ITransaction* Handle() const;

private:
    friend class TIBDatabase;
    friend class TIBQuery;
    friend class TIBTransactionScope;
    // A transaction of its own, on the same connection, for work that an event handled while the
    // owner of the active transaction waits starts (a queued read during a long job or a list's
    // load, a save handled inside the wait for a rollback). It sees only committed rows, never
    // the owner's. During a long job or load it only reads: a write there is refused
    // (EIBTransactionBusy), as it would have joined the owner's work. Visits nest as the events
    // that start them do, and each ends before the code below it goes on.
    struct TVisit {
        Firebird::ITransaction* Handle = nullptr;
        int Level = 0;      // the level of event handling that started it
        int Savepoints = 0; // the savepoints of the scopes that joined it
        bool ReadsOnly = false;
    };
    // The visit of the calling code, or nullptr when it works in the owner's transaction.
    TVisit* CallerVisit() const;
    // Whether the caller stands deeper in the handling of events than the code whose
    // transaction it would work in.
    bool CallerIsDeeper() const;
    void StartVisit();
    // Ends the caller's visit by a commit, or by a rollback.
    void EndVisit(bool ACommit);
    // Closes the cursors of the queries opened in AHandle; all of them for nullptr.
    void CloseQueries(Firebird::ITransaction* AHandle = nullptr);
    // TIBDatabase::Ready when the database is connected; first in every call that starts work.
    void WaitForDatabase();
    // Rolls back the visits and the transaction, whatever fails (the connection is released).
    void RollbackAll();
    void Detach();
    // Runs a statement without parameters or result in the caller's transaction.
    void ExecuteImmediate(const QByteArray& AStatement);
    int& Savepoints();
    // Raises the engine's error of a failed status, or EIBTransactionBusy for a write that the
    // caller's visit refused.
    [[noreturn]] void RaiseStatus(const Firebird::IStatus* AStatus) const;

    TIBDatabase* FDatabase = nullptr;
    QStringList FParams;
    Firebird::ITransaction* FTransaction = nullptr;
    // Guards FQueries and FVisits (the windows' thread and a job's thread beside it reach them).
    mutable std::mutex FMutex;
    std::set<TIBQuery*> FQueries;
    int FSavepoints = 0;
    // The level of event handling that StartTransaction was called at.
    int FOwnerLevel = 0;
    std::vector<TVisit> FVisits;
    // The rollback that ended the last run, until it is asked for or the transaction starts again.
    std::shared_ptr<TIBDatabase::TEnd> FLastEnd;
};

// A unit of work in a transaction: starts the transaction when it is not active and, when it
// started it, commits it on Commit or rolls it back when it leaves scope uncommitted, so that an
// exception on any path between the start and the commit never leaves it open. A scope opened
// inside a transaction already active (work that joins a larger one, such as a long job's) ends
// nothing of the transaction: its Commit keeps its work in the transaction for the owner to
// commit, and leaving uncommitted undoes only its own work (a savepoint of the engine's). Only
// the owner's own work joins: a scope opened by an event handled while the owner waits works in
// a visit of its own (TIBTransaction::TVisit), which it commits or rolls back as a scope that
// started it; during a long job or load such a visit only reads, and a write in it is refused
// with EIBTransactionBusy. AUndoLog applies to a transaction the scope starts.
class TIBTransactionScope {
public:
    explicit TIBTransactionScope(TIBTransaction& ATransaction, TIBUndoLog AUndoLog = iulKeep);
    ~TIBTransactionScope();
    void Commit();
    // Whether the scope started the transaction (and so ends it).
    bool Own() const { return FOwn; }
    TIBTransactionScope(const TIBTransactionScope&) = delete;
    TIBTransactionScope& operator=(const TIBTransactionScope&) = delete;

private:
    TIBTransaction& FTransaction;
    const bool FOwn;
    // The scope works in a visit of its own, until it ends it.
    bool FVisit = false;
    // The savepoint of a scope inside an active transaction, 0 once ended.
    int FSavepoint = 0;
};
