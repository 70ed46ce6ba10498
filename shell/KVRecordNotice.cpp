#include "shell/KVRecordNotice.h"

TKVRecordNotice& TKVRecordNotice::Instance() {
    static TKVRecordNotice notice;
    return notice;
}

void NotifyRecordChanged(TKVItemType AItemType, quint32 ADBId, quint32 AId,
                         TKVItemActionType AActionType, const QObject* ASource) {
    emit TKVRecordNotice::Instance().RecordChanged(AItemType, ADBId, AId, AActionType, ASource);
}
