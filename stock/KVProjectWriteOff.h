#pragma once

// The write-off of a project's stock: when the number of completed devices of a project in work
// grows, the stock records its items draw on lose the items' counts times the number of newly
// completed devices. What happens is decided by option WriteOffAvailItemsInProject (never,
// after a question, always).
//
// The project card asks its question before the save and then writes the project and the
// write-off in one transaction: either the new completed count and the lower stock counts are
// both stored, or neither is (a failure, a crash or a kill in between leaves both as they
// were, and the next save offers the same write-off again). The write-off reads the project's
// items and subtracts from every stock record they link, the items of one record summed into
// one UPDATE.

#include <QtGlobal>

#include <functional>
#include <vector>

class TIBQuery;

class TKVProjectWriteOff {
public:
    // The number of the project's items linked to a stock record; -1 when the database could
    // not be read (the error was shown).
    static int CountAvailLinkedItems(quint32 AProjectId);

    // Before a save of the project AProjectId (AInProgress: it is in work) that takes its
    // completed-device count from AOldCount to ANewCount: the number of newly completed
    // devices whose stock the save is to write off, as AOption says (asking first for option
    // 1); 0 when nothing is to be written off (no increase, an archived project, no linked
    // items, the answer No, option never). -1 when the project's items could not be counted
    // (the error was shown): the save must not go on.
    static qint64 DevicesToWriteOff(quint32 AProjectId, bool AInProgress, qint64 AOldCount,
                                    qint64 ANewCount, int AOption);

    // Subtracts each linked item's count times ADeviceCount from its stock record, through
    // AQuery inside the transaction the caller has started (the save of the project); raises
    // the error of a failed statement, so that the caller's transaction rolls all back. Returns
    // the stock records written, to be announced once the caller has committed.
    static std::vector<quint32> WriteOffAvailItemsInProject(TIBQuery& AQuery, quint32 AProjectId,
                                                            quint32 ADeviceCount);
    // The stock records the project's items draw on, each once, read through AQuery inside the
    // caller's transaction: their reserved counts follow the project's planned device count.
    static std::vector<quint32> LinkedElementAvailIds(TIBQuery& AQuery, quint32 AProjectId);

    // A test seam: called inside the write-off's transaction after the UPDATE of each stock
    // record with its Id; an exception thrown here fails the write-off. Empty: none.
    static void SetFaultHook(std::function<void(quint32 AElementAvailId)> AHook);
};
