/*
 * Keeps the single process-wide failure listener and turns a failed transaction's exception into
 * the action its error policy asks for.
 */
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
        // An EIBTransactionBusy refusal is shown without being told to the listener.
        if (gFailureListener && !dynamic_cast<const EIBTransactionBusy*>(&AException))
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
