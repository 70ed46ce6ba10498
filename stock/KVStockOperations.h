#pragma once

// The stock operations and rules that change stock data or guard its writes, without widgets:
// saving a new count of one record (and moving a record that became empty to the storage place
// kept for empty records), moving every empty record there at once, adding a stock record to a
// project (merging with the project's item that already draws on it), and the checks of the
// records a stock record refers to. The stock list's commands and the stock-record card call
// these; what they ask or report goes through the user interface of the data model.

#include "core/KVCommon.h"

#include <QString>

class TIBQuery;
class TKVElementAvail;

class TKVStockOperations {
public:
    // Whether the storage place exists; false (after the error box) when it cannot be read.
    static bool ExistsStorageById(quint32 AStorageId);
    // The same through AQuery inside the transaction the caller has started.
    static bool ExistsStorageById(TIBQuery& AQuery, quint32 AStorageId);

    // Whether a record of count ACount now kept in AStorageId is to be moved to the place for
    // empty records: option LocalConfig on, such a place chosen, the count not above 0, option
    // MoveEmptyAvailToSpecStorage not 0 and the record not there already.
    static bool MoveWanted(double ACount, quint32 AStorageId);
    // Asks as the option says (1: the question; 2: no question) after checking that the place
    // exists ("Не удалось переместить записи" when it does not); true: move.
    static bool ConfirmMove();
    // Before a save of a record of count ACount kept in AStorageId: MoveWanted, then
    // ConfirmMove; true: the save moves the record to the place for empty records.
    static bool MoveOnSave(double ACount, quint32 AStorageId);

    // Refuses (raises Exception, so that the caller's transaction rolls back) a save of
    // ARecord whose element type, storage place, count unit or (with a nominal) nominal unit
    // is no longer in the database; reads through AQuery inside the caller's transaction.
    static void CheckReferences(TIBQuery& AQuery, const TKVElementAvail& ARecord);

    // Writes the count (and the place for empty records when AMove) of stock record ARecord
    // with the revision time now, and updates the record object after the commit; false when
    // the write failed (the error was shown; nothing changed).
    static bool SaveCount(TKVElementAvail& ARecord, double ACount, bool AMove);

    // Moves every empty record outside the place for empty records into it (their revision
    // times stay); the number moved, 0 when none or when the place is not usable.
    static quint32 MoveEmptyToSpecStorage();

    // Adds AQuantity of stock record ARecord to project AProjectId: to the project's item that
    // draws on the record (after the question; No changes nothing), or as a new item. The Id
    // of the item written; 0 when nothing was.
    static quint32 AddToProject(quint32 AProjectId, const TKVElementAvail& ARecord,
                                double AQuantity);
};
