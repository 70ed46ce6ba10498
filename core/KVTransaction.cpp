#include "core/KVTransaction.h"

namespace {
TKVFailureListener gFailureListener;
} // namespace

TKVFailureListener SetTransactionFailureListener(TKVFailureListener AListener) {
    return std::exchange(gFailureListener, std::move(AListener));
}

bool ReportTransactionError(const Exception& AException, TKVErrorPolicy APolicy,
                            const TKVErrorLog& ALog) {
    switch (APolicy) {
    case epShowError:
        if (gFailureListener)
            gFailureListener();
        ShowExceptionBox(AException);
        return false;
    case epLogError:
        if (ALog)
            ALog(ExceptionText(AException));
        return false;
    case epRethrow:
        return true;
    }
    return false;
}

namespace {

void RollbackQuietly(TIBTransaction& ATransaction) {
    if (!ATransaction.InTransaction())
        return;
    try {
        ATransaction.Rollback();
    } catch (...) {
        // The connection is gone or broken: nothing more can be undone here.
    }
}

} // namespace

TKVTransactionPair::TKVTransactionPair(TIBTransaction& AFirst, TIBTransaction& ASecond)
    : FFirst(AFirst), FSecond(ASecond), FOwnFirst(!AFirst.InTransaction()) {
    if (FOwnFirst)
        FFirst.StartTransaction();
    FOwnSecond = !FSecond.InTransaction();
    try {
        if (FOwnSecond)
            FSecond.StartTransaction();
    } catch (...) {
        Rollback();
        throw;
    }
}

TKVTransactionPair::~TKVTransactionPair() {
    Rollback();
}

void TKVTransactionPair::Commit() {
    if (FOwnFirst)
        FFirst.Commit();
    if (FOwnSecond)
        FSecond.Commit();
}

void TKVTransactionPair::Rollback() {
    if (FOwnFirst)
        RollbackQuietly(FFirst);
    if (FOwnSecond)
        RollbackQuietly(FSecond);
}
