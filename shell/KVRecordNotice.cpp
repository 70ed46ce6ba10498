#include "shell/KVRecordNotice.h"

#include <algorithm>

TKVRecordNotice& TKVRecordNotice::Instance() {
    static TKVRecordNotice notice;
    return notice;
}

void NotifyRecordChanged(TKVItemType AItemType, quint32 ADBId, quint32 AId,
                         TKVItemActionType AActionType, const QObject* ASource) {
    NotifyRecordsChanged({{AItemType, ADBId, AId, AActionType}}, ASource);
}

void NotifyRecordsChanged(const TKVRecordChanges& AChanges, const QObject* ASource) {
    const auto bulk = [&](TKVItemType AItemType) {
        return std::any_of(AChanges.begin(), AChanges.end(), [&](const TKVRecordChange& AChange) {
            return AChange.ItemType == AItemType && AChange.ActionType == iatChangeAll;
        });
    };
    TKVRecordChanges changes;
    changes.reserve(AChanges.size());
    for (const TKVRecordChange& change : AChanges) {
        // A change of no record (key ID 0: a link not set) tells nothing.
        if (change.ItemType == itUnknown || (change.ActionType != iatChangeAll && change.Id == 0) ||
            std::find(changes.begin(), changes.end(), change) != changes.end())
            continue;
        // A kind loaded again in bulk needs no single change read, but a delete still closes the
        // windows bound to the record.
        if (change.ActionType == iatChange && bulk(change.ItemType))
            continue;
        changes.push_back(change);
    }
    if (!changes.empty())
        emit TKVRecordNotice::Instance().RecordsChanged(changes, ASource);
}
