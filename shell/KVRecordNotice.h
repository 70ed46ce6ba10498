#pragma once

// The one change signal of the program: records were saved, deleted or, with others of their
// kind, changed in bulk. Whoever changes records tells the notice once its transaction has
// committed (NotifyRecordChanged, or NotifyRecordsChanged for what one write changed in several
// records or kinds); a rolled-back write tells nothing. The windows that show or hold records
// connect to its signal and act on it themselves: a list reads the changed records again, drops
// them or loads again, once for all the changes of one notice (lists, trees and pickers, through
// the list frame); a window bound to a deleted record closes, and the other windows of the
// workspace read again what they show of the changed records (through TKVMDIChild). No one who
// changes a record knows the windows that hear of it, and no one walks the open windows to find
// them.
//
// A write announces every record whose shown data it changed: a child record tells of its owner
// too where the owner's windows show the children (a pin or a price tells of its element type),
// and a project item tells of the stock record it draws on, whose reserved count it changes.

#include "core/KVCommon.h"

#include <QObject>

#include <vector>

// One change: the record (ItemType, DBId, Id) changed (iatChange) or went (iatDelete), or the
// records of ItemType changed in bulk (iatChangeAll, key 0). Records keyed by ID alone carry
// DBId 0.
struct TKVRecordChange {
    TKVItemType ItemType = itUnknown;
    quint32 DBId = 0;
    quint32 Id = 0;
    TKVItemActionType ActionType = iatChange;
    friend bool operator==(const TKVRecordChange&, const TKVRecordChange&) = default;
};
using TKVRecordChanges = std::vector<TKVRecordChange>;

// The bulk change of the records of AItemType.
inline TKVRecordChange AllRecordsChanged(TKVItemType AItemType) {
    return {AItemType, 0, 0, iatChangeAll};
}

class TKVRecordNotice : public QObject {
    Q_OBJECT
public:
    // The program's one notice; it lives as long as the program.
    static TKVRecordNotice& Instance();

signals:
    // The changes of one write, each once, a record's changes dropped where its kind changed in
    // bulk (its deletes stay, so that the windows bound to them close). ASource is the widget
    // that made the change (nullptr: none in particular): the window that holds it is never
    // closed by its own delete, nor made to read again what it has just written.
    void RecordsChanged(const TKVRecordChanges& AChanges, const QObject* ASource);

private:
    TKVRecordNotice() = default;
};

// Emits the change through the notice.
void NotifyRecordChanged(TKVItemType AItemType, quint32 ADBId, quint32 AId,
                         TKVItemActionType AActionType, const QObject* ASource = nullptr);
// Emits the changes of one write together, so that a window follows them all at once (a list
// loads again once, not once per record); nothing when there are none.
void NotifyRecordsChanged(const TKVRecordChanges& AChanges, const QObject* ASource = nullptr);
