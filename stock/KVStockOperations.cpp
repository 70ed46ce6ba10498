/*
 * Carries out stock writes and write checks against the main database of dmMain. Each public
 * operation first checks the connection, builds one TIBQuery on the main database and transaction,
 * and runs its reads and writes inside dmMain->ExecuteInTransaction, whose boolean result decides
 * what it returns. Moving an empty record runs three steps in order: MoveWanted tests the options
 * and the count, ConfirmMove checks that the place for empty records exists and asks, and
 * SaveCount then writes the count with or without the new place. CheckReferences and the query
 * overload of ExistsStorageById work through a query that the caller already runs inside a
 * transaction.
 */
#include "stock/KVStockOperations.h"

#include "core/KVElementAvail.h"
#include "core/KVRowReaders.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/SysUtils.h"

#include <QCoreApplication>

namespace {

// Translates AText in the context T_frmElementAvail.
QString Tr(const char* AText) {
    return QCoreApplication::translate("T_frmElementAvail", AText);
}

// False when dmMain is not created yet as well as when its database is not connected; the public
// operations then return their failure value (false or 0) without touching dmMain further.
bool Connected() {
    return dmMain && dmMain->DBConnected();
}

} // namespace

bool TKVStockOperations::ExistsStorageById(TIBQuery& AQuery, quint32 AStorageId) {
    // Storage places are keyed by Id alone, so the DBId passed is 0.
    return RecordExists(AQuery, itStorage, 0, AStorageId);
}

bool TKVStockOperations::ExistsStorageById(quint32 AStorageId) {
    if (!Connected())
        return false;
    bool exists = false;
    // exists is set only from inside the lambda, so a failed transaction leaves it false.
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    dmMain->ExecuteInTransaction([&] { exists = ExistsStorageById(query, AStorageId); });
    return exists;
}

bool TKVStockOperations::MoveWanted(double ACount, quint32 AStorageId) {
    // dmMain may be null here, and a missing module counts as no place chosen (0), which makes the
    // whole test false.
    const quint32 emptyId = dmMain ? dmMain->StorageForEmptyId() : 0;
    // Example: ACount 0, emptyId 7, AStorageId 3 and both options on give true; the same record
    // already in place 7, or a count of 0.5, gives false.
    return ::LocalConfig && emptyId != 0 && ACount <= 0 && ::MoveEmptyAvailToSpecStorage != 0 &&
           AStorageId != emptyId;
}

bool TKVStockOperations::ConfirmMove() {
    // Checked before the question, so the user is not asked to move records into a place that no
    // longer exists; the error is shown and false means no move.
    if (!ExistsStorageById(dmMain->StorageForEmptyId())) {
        KVUserInterface().ShowErrorMessage(Tr("Не удалось переместить записи"));
        return false;
    }
    return AutoActionWanted(::MoveEmptyAvailToSpecStorage,
                            Tr("Найдены пустые записи элементов в наличии.\r\n"
                               "Переместить их в место хранения для пустых записей?"));
}

bool TKVStockOperations::MoveOnSave(double ACount, quint32 AStorageId) {
    // Short-circuit: ConfirmMove, with its existence check and question, runs only when MoveWanted
    // is true.
    return MoveWanted(ACount, AStorageId) && ConfirmMove();
}

void TKVStockOperations::CheckReferences(TIBQuery& AQuery, const TKVElementAvail& ARecord) {
    // The Exception leaves the caller's transaction lambda, so the first missing reference stops
    // the save and the later checks do not run.
    const auto require = [](bool AExists, const QString& AWhat) {
        if (!AExists)
            throw Exception(QCoreApplication::translate(
                                "TfrmElementAvailEdit",
                                "%1 не найден(а) в базе данных: возможно, запись была удалена. "
                                "Изменения не сохранены.")
                                .arg(AWhat));
    };
    // Labels are translated in the card's context, the same as the message they are placed into.
    const auto card = [](const char* AText) {
        return QCoreApplication::translate("TfrmElementAvailEdit", AText);
    };
    // Each reference is tested only when its Id is set; an Id of 0 means no reference and passes.
    if (ARecord.ElementTypeId() != 0)
        require(
            RecordExists(AQuery, itElementType, ARecord.ElementTypeDBId(), ARecord.ElementTypeId()),
            card("Тип элемента «%1»").arg(ARecord.ElementTypeName()));
    if (ARecord.StorageId() != 0)
        require(ExistsStorageById(AQuery, ARecord.StorageId()),
                card("Место хранения «%1»").arg(ARecord.StorageName()));
    if (ARecord.UnitCountId() != 0)
        require(RecordExists(AQuery, itUnit, ARecord.UnitCountDBId(), ARecord.UnitCountId()),
                card("Единица измерения «%1»").arg(ARecord.UnitPrefixCount()));
    // The nominal unit matters only when the record uses a nominal, so its Id is not tested
    // otherwise.
    if (ARecord.UsageNominal() && ARecord.UnitNominalId() != 0)
        require(RecordExists(AQuery, itUnit, ARecord.UnitNominalDBId(), ARecord.UnitNominalId()),
                card("Единица измерения «%1»").arg(ARecord.UnitPrefixNominal()));
}

bool TKVStockOperations::SaveCount(TKVElementAvail& ARecord, double ACount, bool AMove) {
    if (!Connected())
        return false;
    // One time is taken before the transaction, so the row and the record object get the same
    // revision.
    const TDateTime revision = Now();
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    const bool ok = dmMain->ExecuteInTransaction([&] {
        if (AMove) {
            query.SetSQL(QStringLiteral(
                "UPDATE T_ELEMENT_AVAIL SET STORAGEID = :VAR_STORAGEID, V_COUNT_FLOAT = "
                ":VAR_COUNT, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;"));
            // Only the moving statement names VAR_STORAGEID, so it is bound only in this branch.
            query.ParamByName("VAR_STORAGEID").SetAsKey(dmMain->StorageForEmptyId());
        } else {
            query.SetSQL(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET V_COUNT_FLOAT = :VAR_COUNT, "
                                        "U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;"));
        }
        query.ParamByName("VAR_COUNT").SetAsDouble(ACount);
        query.ParamByName("VAR_U_TIMESTAMP").SetAsDateTime(revision);
        query.ParamByName("VAR_ID").SetAsKey(ARecord.Id());
        query.ExecSQL();
    });
    // The record object follows only what was committed.
    if (ok) {
        // The place is read from dmMain again here, along with its name, for the record object.
        if (AMove)
            ARecord.UpdateStorageData(dmMain->StorageForEmptyId(), dmMain->StorageForEmptyName());
        ARecord.UpdateCountAndRevDate(ACount, revision);
    }
    return ok;
}

quint32 TKVStockOperations::MoveEmptyToSpecStorage() {
    const quint32 emptyId = dmMain ? dmMain->StorageForEmptyId() : 0;
    // No writing rights, option LocalConfig off or no place chosen all give 0 before anything is
    // read.
    if (!Connected() || !dmMain->CanWriteDataBase() || !::LocalConfig || emptyId == 0)
        return 0;
    if (!ExistsStorageById(emptyId)) {
        KVUserInterface().ShowErrorMessage(Tr("Не удалось переместить записи"));
        return 0;
    }
    quint32 moved = 0;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.SetSQL(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET STORAGEID = :VAR_STORAGEID WHERE "
                                    "V_COUNT_FLOAT <= 0 AND STORAGEID <> :VAR_STORAGEID;"));
        query.ParamByName("VAR_STORAGEID").SetAsKey(emptyId);
        query.ExecSQL();
        moved = static_cast<quint32>(query.RowsAffected());
    });
    // A failed transaction returns 0 even when RowsAffected was read before the failure.
    return ok ? moved : 0;
}

quint32 TKVStockOperations::AddToProject(quint32 AProjectId, const TKVElementAvail& ARecord,
                                         double AQuantity) {
    if (!Connected())
        return 0;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    // The project's item of the record, read first: no transaction stays open over the question.
    quint32 itemId = 0;
    // A failed read returns 0 before any question is asked.
    if (!dmMain->ExecuteInTransaction([&] {
            query.SetSQL(QStringLiteral(
                "SELECT FIRST 1 SKIP 0 TPI.ID FROM T_PROJECT_ITEM TPI WHERE "
                "TPI.PROJECTID = :VAR_PROJECTID AND TPI.ELEMENTAVAILID = :VAR_ELEMENTAVAILID;"));
            query.ParamByName("VAR_PROJECTID").SetAsKey(AProjectId);
            query.ParamByName("VAR_ELEMENTAVAILID").SetAsKey(ARecord.Id());
            query.Open();
            // FIRST 1: when several items of the project draw on the record, only the first one
            // read is merged with.
            if (!query.Eof())
                itemId = FieldKey(query, "ID");
            query.Close();
        }))
        return 0;
    // The question comes only for an existing item; No returns 0 and nothing is written.
    if (itemId != 0 && !KVUserInterface().AskYesNo(
                           Tr("Такие элементы уже есть в проекте. Добавить еще %1 %2?")
                               .arg(FloatToStrKV(AQuantity), QString(ARecord.UnitPrefixCount()))))
        return 0;
    const TDateTime now = Now();
    const bool ok = dmMain->ExecuteInTransaction([&] {
        if (itemId != 0) {
            // The count is added in the database, so that nothing written meanwhile is lost.
            query.SetSQL(QStringLiteral("UPDATE T_PROJECT_ITEM SET V_COUNT_FLOAT = "
                                        "COALESCE(V_COUNT_FLOAT, 0) + :VAR_V_COUNT_FLOAT, "
                                        "U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;"));
            query.ParamByName("VAR_V_COUNT_FLOAT").SetAsDouble(AQuantity);
            query.ParamByName("VAR_U_TIMESTAMP").SetAsDateTime(now);
            query.ParamByName("VAR_ID").SetAsKey(itemId);
            query.ExecSQL();
            // Returning from the lambda skips the insert; itemId stays the Id found by the read.
            return;
        }
        query.SetSQL(QStringLiteral(
            "EXECUTE PROCEDURE INSERT_PROJECT_ITEM (:I_PROJECTID, :I_ELEMENTTYPEDBID, "
            ":I_ELEMENTTYPEID, :I_ELEMENTAVAILID, :I_V_COUNT_FLOAT, :I_S_TEXT, :I_V_FLAG, "
            ":I_C_TIMESTAMP)"));
        query.ParamByName("I_PROJECTID").SetAsKey(AProjectId);
        // Without an element type both key parameters are made null rather than 0.
        if (ARecord.ElementTypeId() != 0) {
            query.ParamByName("I_ELEMENTTYPEDBID").SetAsKey(ARecord.ElementTypeDBId());
            query.ParamByName("I_ELEMENTTYPEID").SetAsKey(ARecord.ElementTypeId());
        } else {
            query.ParamByName("I_ELEMENTTYPEDBID").Clear();
            query.ParamByName("I_ELEMENTTYPEID").Clear();
        }
        query.ParamByName("I_ELEMENTAVAILID").SetAsKey(ARecord.Id());
        query.ParamByName("I_V_COUNT_FLOAT").SetAsDouble(AQuantity);
        query.ParamByName("I_S_TEXT").Clear();
        query.ParamByName("I_V_FLAG").SetAsInteger(0);
        query.ParamByName("I_C_TIMESTAMP").SetAsDateTime(now);
        query.ExecSQL();
        // The procedure's output O_ID becomes the result, so a new item's Id is returned.
        itemId = FieldKey(query, "O_ID");
        query.Close();
    });
    return ok ? itemId : 0;
}
