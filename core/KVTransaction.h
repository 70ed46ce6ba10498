#pragma once

// The transaction pattern of every database operation: start, work, commit; on an exception
// roll back and deal with the error. What is done with the error depends on the caller:
// - show it in the standard error box (a window's operation: the window stays usable);
// - write it to a log and go on (a long run that reports failures line by line);
// - raise it again (a caller that handles it itself).
// Work started while its transaction is already active (inside a long job's transaction) joins
// it: it neither commits nor rolls back what it did not start, and the transaction's owner ends
// it, with the work in it; work that fails undoes only itself (a savepoint). Only the owner's own
// work joins: work that an event handled while the owner waits starts (a window's read or save
// from a timer or a queued call) runs in a transaction of its own that sees only committed rows
// (TIBTransactionScope); during a long job or a load it only reads, and a write is refused with
// EIBTransactionBusy, which says so to the user, and leaves the owner's work alone.
//
// TKVTransactionPair keeps two transactions (a package file's and the open database's, say)
// that must both be written or neither: both start together and commit in the order the caller
// states; what has not committed when the pair goes is rolled back.

#include "core/KVUserInterface.h"
#include "platform/ib/IBDatabase.h"

#include <QString>

#include <functional>
#include <utility>

enum TKVErrorPolicy {
    epShowError, // the standard error box (ShowExceptionBox)
    epLogError,  // the log function gets the exception's text (ExceptionText)
    epRethrow    // the exception goes on to the caller, after the rollback
};

// The log of the epLogError policy.
using TKVErrorLog = std::function<void(const QString& AMessage)>;

// Deals with the exception of a failed transaction as APolicy says: true when the caller must
// raise it again (epRethrow). A failure shown to the user (epShowError) is first told to the
// failure listener, unless it is the refusal of work that would have joined a transaction from
// outside its owner (EIBTransactionBusy), which leaves the owner's work going.

bool ReportTransactionError(const Exception& AException, TKVErrorPolicy APolicy,
                            const TKVErrorLog& ALog);

// Who must hear that an operation failed before its error box is shown: a long load ends there,
// so that it runs no further statement on a connection that failed and shows the error once.
// Returns the listener it replaces (restore it when done); an empty function: none.
using TKVFailureListener = std::function<void()>;
TKVFailureListener SetTransactionFailureListener(TKVFailureListener AListener);

// Runs AWork inside ATransaction and commits. When an Exception leaves AWork or the commit,
// the transaction is rolled back and the error goes where APolicy says; the result is then
// false. Exceptions of other types pass on after the rollback.
template <class TWork>
bool RunInTransaction(TIBTransaction& ATransaction, TKVErrorPolicy APolicy, TWork&& AWork,
                      const TKVErrorLog& ALog = {}) {
    try {
        TIBTransactionScope scope(ATransaction);
        std::forward<TWork>(AWork)();
        scope.Commit();
        return true;
    } catch (const Exception& e) {
        if (ReportTransactionError(e, APolicy, ALog))
            throw;
        return false;
    }
}

// A scope (TIBTransactionScope) on each of two transactions.
class TKVTransactionPair {
public:
    // Starts both transactions (those not active yet), with the undo log AUndoLog says. Commit
    // writes AFirst, then ASecond. A transaction that was active already is joined as a scope
    // joins it: the pair neither commits nor rolls it back, and when the pair goes uncommitted,
    // its own work in it is undone.
    TKVTransactionPair(TIBTransaction& AFirst, TIBTransaction& ASecond,
                       TIBUndoLog AUndoLog = iulKeep)
        : FFirst(AFirst, AUndoLog), FSecond(ASecond, AUndoLog) {}
    TKVTransactionPair(const TKVTransactionPair&) = delete;
    TKVTransactionPair& operator=(const TKVTransactionPair&) = delete;

    // Commits the first transaction, then the second. When the first commit fails, both are
    // rolled back; when the second fails, the first has been written and only the second is
    // rolled back (the caller states which is first for that reason). Raises the failure.
    void Commit() {
        FFirst.Commit();
        FSecond.Commit();
    }

private:
    TIBTransactionScope FFirst;
    TIBTransactionScope FSecond;
};

// Runs AWork inside the pair (AFirst, ASecond) and commits it in that order; errors as
// RunInTransaction says.
template <class TWork>
bool RunInTransactionPair(TIBTransaction& AFirst, TIBTransaction& ASecond, TKVErrorPolicy APolicy,
                          TWork&& AWork, const TKVErrorLog& ALog = {}) {
    try {
        TKVTransactionPair pair(AFirst, ASecond);
        std::forward<TWork>(AWork)();
        pair.Commit();
        return true;
    } catch (const Exception& e) {
        if (ReportTransactionError(e, APolicy, ALog))
            throw;
        return false;
    }
}
