/*
 * Decides and performs the stock write-off for a project's newly completed devices.
 * DevicesToWriteOff runs before the save. It drops cases with no increase, projects not in work
 * and the "never" option first, then counts linked items in a transaction of its own, and only
 * then asks or acts through AutoActionWanted. WriteOffAvailItemsInProject and
 * LinkedElementAvailIds instead work through the caller's query and transaction, so each closes
 * AQuery and sets its own SQL before use and leaves it closed. One fault hook, held in a
 * function-local static, serves every call.
 */
#include "stock/KVProjectWriteOff.h"

#include "core/KVCommon.h"
#include "core/KVRowReaders.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"

#include <QCoreApplication>

#include <utility>
#include <vector>

namespace {

// The static exists from first use and stays empty until SetFaultHook fills it, so the test seam
// costs nothing in normal runs.
std::function<void(quint32)>& FaultHook() {
    static std::function<void(quint32)> hook;
    return hook;
}

// Texts are looked up in the "TfrmProjectEdit" context, so the write-off question is translated
// with the project card's own texts.
QString Tr(const char* AText) {
    return QCoreApplication::translate("TfrmProjectEdit", AText);
}

bool Connected() {
    return dmMain && dmMain->DBConnected();
}

} // namespace

void TKVProjectWriteOff::SetFaultHook(std::function<void(quint32)> AHook) {
    FaultHook() = std::move(AHook);
}

// No connection or Id 0 gives 0 without a database read; count is kept only when the transaction
// succeeds, otherwise the result is -1.
int TKVProjectWriteOff::CountAvailLinkedItems(quint32 AProjectId) {
    if (!Connected() || AProjectId == 0)
        return 0;
    int count = 0;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.SetSQL(QStringLiteral(
            "SELECT COUNT(TPI.ID) FROM T_PROJECT_ITEM TPI WHERE TPI.ELEMENTAVAILID IS NOT NULL "
            "AND TPI.PROJECTID = :VAR_PROJECTID;"));
        query.ParamByName("VAR_PROJECTID").SetAsKey(AProjectId);
        query.Open();
        // A result with no row reads as 0 linked items.
        count = query.Eof() ? 0 : static_cast<int>(query.FieldByName("COUNT").AsInt64());
        query.Close();
    });
    return ok ? count : -1;
}

std::vector<quint32> TKVProjectWriteOff::LinkedElementAvailIds(TIBQuery& AQuery,
                                                               quint32 AProjectId) {
    std::vector<quint32> ids;
    // AQuery belongs to the caller and may still be open from its previous statement, so it is
    // closed before the SQL is replaced.
    AQuery.Close();
    AQuery.SetSQL(QStringLiteral("SELECT DISTINCT TPI.ELEMENTAVAILID FROM T_PROJECT_ITEM TPI WHERE "
                                 "TPI.ELEMENTAVAILID IS NOT NULL AND TPI.PROJECTID = "
                                 ":VAR_PROJECTID;"));
    AQuery.ParamByName("VAR_PROJECTID").SetAsKey(AProjectId);
    for (AQuery.Open(); !AQuery.Eof(); AQuery.Next())
        ids.push_back(FieldKey(AQuery, "ELEMENTAVAILID"));
    AQuery.Close();
    return ids;
}

std::vector<quint32> TKVProjectWriteOff::WriteOffAvailItemsInProject(TIBQuery& AQuery,
                                                                     quint32 AProjectId,
                                                                     quint32 ADeviceCount) {
    std::vector<quint32> written;
    // Id 0 or zero devices return an empty list without touching AQuery, so the caller's query is
    // left as it was.
    if (AProjectId == 0 || ADeviceCount == 0)
        return written;
    // Every item is read before anything is written.
    struct TWriteOff {
        quint32 ElementAvailId;
        double ItemCount;
    };
    std::vector<TWriteOff> list;
    AQuery.Close();
    // GROUP BY sums the items of one stock record: items of 2 and 3 on record 7 with ADeviceCount
    // 4 give one UPDATE subtracting (2 + 3) × 4 = 20; a NULL sum subtracts 0.
    AQuery.SetSQL(QStringLiteral(
        "SELECT SUM(TPI.V_COUNT_FLOAT) AS ITEMCOUNT, TPI.ELEMENTAVAILID FROM T_PROJECT_ITEM "
        "TPI WHERE TPI.ELEMENTAVAILID IS NOT NULL AND TPI.PROJECTID = :VAR_PROJECTID GROUP "
        "BY TPI.ELEMENTAVAILID;"));
    AQuery.ParamByName("VAR_PROJECTID").SetAsKey(AProjectId);
    AQuery.Open();
    for (; !AQuery.Eof(); AQuery.Next()) {
        const TIBField& sum = AQuery.FieldByName("ITEMCOUNT");
        list.push_back({FieldKey(AQuery, "ELEMENTAVAILID"), sum.IsNull() ? 0.0 : sum.AsDouble()});
    }
    AQuery.Close();
    AQuery.SetSQL(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET V_COUNT_FLOAT = V_COUNT_FLOAT - "
                                 ":VAR_V_COUNT_FLOAT WHERE ID = :VAR_ID;"));
    for (const TWriteOff& item : list) {
        AQuery.ParamByName("VAR_V_COUNT_FLOAT")
            .SetAsDouble(item.ItemCount * static_cast<double>(ADeviceCount));
        AQuery.ParamByName("VAR_ID").SetAsKey(item.ElementAvailId);
        AQuery.ExecSQL();
        // The hook runs after each UPDATE; a throw skips the push_back and leaves the earlier
        // UPDATEs for the caller's rollback.
        if (FaultHook())
            FaultHook()(item.ElementAvailId);
        written.push_back(item.ElementAvailId);
    }
    AQuery.Close();
    return written;
}

qint64 TKVProjectWriteOff::DevicesToWriteOff(quint32 AProjectId, bool AInProgress, qint64 AOldCount,
                                             qint64 ANewCount, int AOption) {
    // Cheap checks come first so the database is read only when the count grows in a project in
    // work; old 5 and new 5 give 0.
    if (AProjectId == 0 || AOldCount >= ANewCount || !AInProgress)
        return 0;
    // The option "never" reads nothing; the others ask or act only when items are linked.
    if (IntToAutoActionMode(AOption) == aamNotExecute)
        return 0;
    const int linked = CountAvailLinkedItems(AProjectId);
    // Both 0 and -1 pass through unchanged; -1 tells the caller to stop the save.
    if (linked <= 0)
        return linked; // -1: unknown, the save waits
    // Going from 3 to 7 completed devices gives 4, shown in the question and returned on Yes or
    // with option always.
    const qint64 devices = ANewCount - AOldCount;
    return AutoActionWanted(AOption, Tr("Добавлено новых устройств: %1. Произвести списание "
                                        "элементов из наличия?")
                                         .arg(devices))
               ? devices
               : 0;
}
