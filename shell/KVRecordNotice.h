#pragma once

// The one change signal of the program: a record was saved, deleted or, with others of its
// kind, changed in bulk. Whoever changes records tells the notice (NotifyRecordChanged); the
// windows that show or hold records connect to its signal and act on it themselves: a list of
// that kind reads the record again, drops it or loads again (lists, trees and pickers, through
// the list frame), and a window bound to a deleted record closes (cards, the summary and the
// other windows of the workspace, through TKVMDIChild). No one who changes a record knows the
// windows that hear of it, and no one walks the open windows to find them.

#include "core/KVCommon.h"

#include <QObject>

class TKVRecordNotice : public QObject {
    Q_OBJECT
public:
    // The program's one notice; it lives as long as the program.
    static TKVRecordNotice& Instance();

signals:
    // The record (AItemType, ADBId, AId) changed (iatChange), went (iatDelete), or records of
    // AItemType changed in bulk (iatChangeAll, key 0). Records keyed by ID alone carry ADBId 0.
    // ASource is the widget that made the change (nullptr: none in particular): the window that
    // holds it is never closed by its own delete.
    void RecordChanged(TKVItemType AItemType, quint32 ADBId, quint32 AId,
                       TKVItemActionType AActionType, const QObject* ASource);

private:
    TKVRecordNotice() = default;
};

// Emits the change through the notice.
void NotifyRecordChanged(TKVItemType AItemType, quint32 ADBId, quint32 AId,
                         TKVItemActionType AActionType, const QObject* ASource = nullptr);
