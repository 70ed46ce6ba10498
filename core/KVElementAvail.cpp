/*
 * Builds the SQL fragments and display texts for searching element availability, and holds its
 * records and lists. The free functions turn a search type, unit, date range and storage into
 * WHERE fragments over the alias TEA; each fragment starts with a space and uses named parameters.
 * The UpdateData overloads of TKVElementAvail nest: the full one sets ids and units, then calls
 * the shorter one, which calls the shortest for the stored values. The narrower Update* methods
 * change one group and clear the nominal or the count when its unit is removed. The Create*
 * factories of TKVElementAvailList fix one selection mode with its keys, and the Set* methods push
 * a renamed type, storage or unit prefix into each matching row, firing a callback per row.
 */
#include "core/KVElementAvail.h"

#include <cmath>

// Indexes from eanstMoreOrEqual to eanstInRange are cast directly. Any other index, such as -1
// from an empty selection, falls back to eanstEqual.
TKVElementAvailNominalSearchType IndexToNominalSearchType(int AIndex) {
    return AIndex >= eanstMoreOrEqual && AIndex <= eanstInRange
               ? static_cast<TKVElementAvailNominalSearchType>(AIndex)
               : eanstEqual;
}

// Built once on the first call. The names follow the same order as the cases of
// GetNominalSearchCondition: equal, more or equal, less or equal, in range.
const QStringList& NominalSearchTypeNames() {
    static const QStringList names = {QStringLiteral("равно"), QStringLiteral("больше или равно"),
                                      QStringLiteral("меньше или равно"),
                                      QStringLiteral("в диапазоне")};
    return names;
}

// The search values never enter the text; it refers to them only as :VAR_NSV1 and :VAR_NSV2. For
// example, eanstInRange with unit Id 5 gives the two bounds, then " AND TEA.UNITNOMDBID =
// :VAR_UNITNOMDBID AND TEA.UNITNOMID = :VAR_UNITNOMID".
QString GetNominalSearchCondition(TKVElementAvailNominalSearchType ANominalSearchType,
                                  quint32 /*ANominalSearchUnitDBId*/, quint32 ANominalSearchUnitId,
                                  double /*ANominalSearchValue1*/,
                                  double /*ANominalSearchValue2*/) {
    QString text;
    switch (ANominalSearchType) {
    case eanstEqual:
        text = QStringLiteral(" TEA.V_NOMINAL = :VAR_NSV1");
        break;
    case eanstMoreOrEqual:
        text = QStringLiteral(" TEA.V_NOMINAL >= :VAR_NSV1");
        break;
    case eanstLessOrEqual:
        text = QStringLiteral(" TEA.V_NOMINAL <= :VAR_NSV1");
        break;
    case eanstInRange:
        text = QStringLiteral(" TEA.V_NOMINAL >= :VAR_NSV1 AND TEA.V_NOMINAL <= :VAR_NSV2");
        break;
    }
    // The unit is told by its Id: an Id of 0 means any unit.
    if (ANominalSearchUnitId != 0)
        text += QStringLiteral(
            " AND TEA.UNITNOMDBID = :VAR_UNITNOMDBID AND TEA.UNITNOMID = :VAR_UNITNOMID");
    return text;
}

// A NaN count gives an empty text. When TestBitMask(AFlag, 1) holds, a '~' is put in front, so NaN
// with that flag shows "~" alone.
QString ElementAvailCountText(double ACount, quint32 AFlag) {
    QString text = std::isnan(ACount) ? QString() : FloatToStrKV(ACount);
    if (TestBitMask(AFlag, 1))
        text.prepend(QLatin1Char('~'));
    return text;
}

// A date counts as set only inside these bounds. A NaN fails both comparisons and is unset, while
// 0 lies inside and counts as set.
bool IsRevDateSearchDateSet(TDateTime ADate) {
    constexpr TDateTime firstDay = -693593;     // 0001-01-01
    constexpr TDateTime afterLastDay = 2958466; // 10000-01-01
    return ADate >= firstDay && ADate < afterLastDay;
}

QString GetRevDateSearchCondition(quint32 AStorageId, TDateTime ARevDateBegin,
                                  TDateTime ARevDateEnd) {
    // The parameters are compared as dates (a bound time of day is dropped); the end day
    // counts up to its last moment through "before the next day".
    QStringList parts;
    // A row matches the begin date if it was created on or after that day and never updated, or if
    // it was updated on or after that day.
    if (IsRevDateSearchDateSet(ARevDateBegin))
        parts += QStringLiteral(
            " ((TEA.C_TIMESTAMP >= CAST(:VAR_REVDATEBEGIN AS DATE) AND TEA.U_TIMESTAMP IS NULL)"
            " OR TEA.U_TIMESTAMP >= CAST(:VAR_REVDATEBEGIN AS DATE))");
    if (IsRevDateSearchDateSet(ARevDateEnd))
        parts += QStringLiteral(
            " ((TEA.C_TIMESTAMP < CAST(:VAR_REVDATEEND AS DATE) + 1 AND TEA.U_TIMESTAMP IS NULL)"
            " OR TEA.U_TIMESTAMP < CAST(:VAR_REVDATEEND AS DATE) + 1)");
    // Storage Id 0 adds no condition, so rows from every storage qualify.
    if (AStorageId != 0)
        parts += QStringLiteral(" TEA.STORAGEID = :VAR_STORAGEID");
    // With no part at all, " 1 = 1" keeps the fragment valid wherever a condition is expected. For
    // example, a set begin, an unset end and storage 3 give the begin clause, then " AND
    // TEA.STORAGEID = :VAR_STORAGEID".
    if (parts.isEmpty())
        return QStringLiteral(" 1 = 1");
    return parts.join(QStringLiteral(" AND"));
}

// --- Record ----------------------------------------------------------------------------------

void TKVElementAvail::UpdateData(
    quint32 AElementTypeDBId, quint32 AElementTypeId, quint32 AUnitNominalDBId,
    quint32 AUnitNominalId, double AUnitNominalFactor, quint32 AUnitCountDBId, quint32 AUnitCountId,
    quint32 AStorageId, const QVariant& ANominal, double ACount, double ANeed,
    const QString& AMarking, const QString& ACell, const QString& AText, quint32 AFlag,
    TDateTime ACreateDateTime, TDateTime AUpdateDateTime, quint32 AEAClassDBId, quint32 AEAClassId,
    const QString& AEAClassName, const QString& AElementTypeName, qint32 AElementTypeIconId,
    const QString& AUnitPrefixNominal, const QString& AUnitPrefixCount, const QString& AStorageName,
    quint32 ACaseDBId, quint32 ACaseId, const QString& ACaseTypeName,
    TKVCaseMountType ACaseMountType, TKVCaseVisualType ACasePttVisualType, double AReserved,
    bool APinExists) {
    // Ids and units are set first; the nested UpdateData then fills the stored values and names,
    // and the class, icon, prefixes, storage name and case follow.
    FElementTypeDBId = AElementTypeDBId;
    FElementTypeId = AElementTypeId;
    FUnitNominalDBId = AUnitNominalDBId;
    FUnitNominalId = AUnitNominalId;
    FUnitNominalFactor = AUnitNominalFactor;
    FUnitCountDBId = AUnitCountDBId;
    FUnitCountId = AUnitCountId;
    FStorageId = AStorageId;
    // The nominal, count, texts and dates are passed through both shorter overloads, so any change
    // to how they are stored belongs in the shortest one.
    UpdateData(AElementTypeName, ANominal, ACount, ANeed, AMarking, ACell, AText, AFlag,
               ACreateDateTime, AUpdateDateTime, ACaseTypeName, AReserved, APinExists);
    UpdateClassData(AEAClassDBId, AEAClassId, AEAClassName);
    FElementTypeIconId = AElementTypeIconId;
    FUnitPrefixNominal = KVSmallName(AUnitPrefixNominal);
    FUnitPrefixCount = KVSmallName(AUnitPrefixCount);
    FStorageName = KVName(AStorageName);
    FCaseDBId = ACaseDBId;
    FCaseId = ACaseId;
    FCaseMountType = ACaseMountType;
    FCasePttVisualType = ACasePttVisualType;
}

// Sets the values plus the type and case names, reserved amount and pin flag, and leaves ids and
// units as they are.
void TKVElementAvail::UpdateData(const QString& AElementTypeName, const QVariant& ANominal,
                                 double ACount, double ANeed, const QString& AMarking,
                                 const QString& ACell, const QString& AText, quint32 AFlag,
                                 TDateTime ACreateDateTime, TDateTime AUpdateDateTime,
                                 const QString& ACaseTypeName, double AReserved, bool APinExists) {
    UpdateData(ANominal, ACount, ANeed, AMarking, ACell, AText, AFlag, ACreateDateTime,
               AUpdateDateTime);
    FElementTypeName = KVName(AElementTypeName);
    FCaseTypeName = KVName(ACaseTypeName);
    FReserved = AReserved;
    FPinExists = APinExists;
}

// ANominal is a QVariant so that a missing nominal can be passed; SetNullableNumber fills FNominal
// and FUsageNominal together from it.
void TKVElementAvail::UpdateData(const QVariant& ANominal, double ACount, double ANeed,
                                 const QString& AMarking, const QString& ACell,
                                 const QString& AText, quint32 AFlag, TDateTime ACreateDateTime,
                                 TDateTime AUpdateDateTime) {
    SetNullableNumber(ANominal, FNominal, FUsageNominal);
    FCount = ACount;
    FNeed = ANeed;
    FMarking = KVName(AMarking);
    FCell = KVName(ACell);
    FText = KVDescription(AText);
    FFlag = AFlag;
    FCreateDateTime = ACreateDateTime;
    FUpdateDateTime = AUpdateDateTime;
}

void TKVElementAvail::UpdateClassData(quint32 AEAClassDBId, quint32 AEAClassId,
                                      const QString& AEAClassName) {
    FEAClassDBId = AEAClassDBId;
    FEAClassId = AEAClassId;
    FEAClassName = KVName(AEAClassName);
}

void TKVElementAvail::UpdateElementTypeData(quint32 AElementTypeDBId, quint32 AElementTypeId,
                                            const QString& AElementTypeName) {
    FElementTypeDBId = AElementTypeDBId;
    FElementTypeId = AElementTypeId;
    FElementTypeName = KVName(AElementTypeName);
}

void TKVElementAvail::UpdateStorageData(quint32 AStorageId, const QString& AStorageName) {
    FStorageId = AStorageId;
    FStorageName = KVName(AStorageName);
}

// A unit Id of 0 also zeroes the nominal and clears FUsageNominal, so a nominal never stays
// without its unit.
void TKVElementAvail::UpdateNominalUnitData(quint32 AUnitNominalDBId, quint32 AUnitNominalId,
                                            double AUnitNominalFactor,
                                            const QString& AUnitPrefixNominal) {
    FUnitNominalDBId = AUnitNominalDBId;
    FUnitNominalId = AUnitNominalId;
    FUnitNominalFactor = AUnitNominalFactor;
    FUnitPrefixNominal = KVSmallName(AUnitPrefixNominal);
    if (AUnitNominalId == 0) {
        FNominal = 0;
        FUsageNominal = false;
    }
}

// Ignored while no nominal unit is set, so UpdateNominalUnitData must come first; 0 Ids leave the
// nominal unchanged.
void TKVElementAvail::UpdateNominalData(double ANominal) {
    if (FUnitNominalId == 0)
        return;
    FNominal = ANominal;
    FUsageNominal = true;
}

// A count unit Id of 0 zeroes the count, just as a removed nominal unit clears the nominal.
void TKVElementAvail::UpdateCountUnitData(quint32 AUnitCountDBId, quint32 AUnitCountId,
                                          const QString& AUnitPrefixCount) {
    FUnitCountDBId = AUnitCountDBId;
    FUnitCountId = AUnitCountId;
    FUnitPrefixCount = KVSmallName(AUnitPrefixCount);
    if (AUnitCountId == 0)
        FCount = 0;
}

// The revision date is stored as the update time, the field that the date search compares as
// TEA.U_TIMESTAMP.
void TKVElementAvail::UpdateCountAndRevDate(double ACount, TDateTime ARevDateTime) {
    FCount = ACount;
    FUpdateDateTime = ARevDateTime;
}

// --- List ------------------------------------------------------------------------------------

std::unique_ptr<TKVElementAvailList>
TKVElementAvailList::CreateOnTypeName(const QString& ATypeNameStr) {
    // Each factory sets the selection mode and only the keys of that mode; the other search fields
    // keep their defaults. The caller owns the returned list.
    auto list = std::make_unique<TKVElementAvailList>();
    list->FListSelectDataMode = easdmOnElementTypeName;
    list->FTypeNameStr = ATypeNameStr;
    return list;
}

std::unique_ptr<TKVElementAvailList> TKVElementAvailList::CreateOnStorage(quint32 AStorageId) {
    auto list = std::make_unique<TKVElementAvailList>();
    list->FListSelectDataMode = easdmOnStorage;
    list->FStorageId = AStorageId;
    return list;
}

std::unique_ptr<TKVElementAvailList>
TKVElementAvailList::CreateOnElementType(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    auto list = std::make_unique<TKVElementAvailList>();
    list->FListSelectDataMode = easdmOnElementType;
    list->FElementTypeDBId = AElementTypeDBId;
    list->FElementTypeId = AElementTypeId;
    return list;
}

std::unique_ptr<TKVElementAvailList>
TKVElementAvailList::CreateOnNominal(TKVElementAvailNominalSearchType ANominalSearchType,
                                     double ANominalSearchValue1, double ANominalSearchValue2,
                                     quint32 ANominalSearchUnitDBId, quint32 ANominalSearchUnitId) {
    auto list = std::make_unique<TKVElementAvailList>();
    list->FListSelectDataMode = easdmOnNominal;
    list->FNominalSearchType = ANominalSearchType;
    list->FNominalSearchValue1 = ANominalSearchValue1;
    list->FNominalSearchValue2 = ANominalSearchValue2;
    list->FNominalSearchUnitDBId = ANominalSearchUnitDBId;
    list->FNominalSearchUnitId = ANominalSearchUnitId;
    return list;
}

// The date search reuses FStorageId, the same field as the storage mode, and a 0 there adds no
// storage filter.
std::unique_ptr<TKVElementAvailList> TKVElementAvailList::CreateOnRevDate(TDateTime ARevDateBegin,
                                                                          TDateTime ARevDateEnd,
                                                                          quint32 AStorageId) {
    auto list = std::make_unique<TKVElementAvailList>();
    list->FListSelectDataMode = easdmOnRevDate;
    list->FRevDateBegin = ARevDateBegin;
    list->FRevDateEnd = ARevDateEnd;
    list->FStorageId = AStorageId;
    return list;
}

std::unique_ptr<TKVElementAvailList>
TKVElementAvailList::CreateOnMarking(const QString& AMarkingStr) {
    auto list = std::make_unique<TKVElementAvailList>();
    list->FListSelectDataMode = easdmOnMarking;
    list->FMarkingStr = AMarkingStr;
    return list;
}

void TKVElementAvailList::AddData(
    quint32 AId, quint32 AElementTypeDBId, quint32 AElementTypeId, quint32 AUnitNominalDBId,
    quint32 AUnitNominalId, double AUnitNominalFactor, quint32 AUnitCountDBId, quint32 AUnitCountId,
    quint32 AStorageId, const QVariant& ANominal, double ACount, double ANeed,
    const QString& AMarking, const QString& ACell, const QString& AText, quint32 AFlag,
    TDateTime ACreateDateTime, TDateTime AUpdateDateTime, quint32 AEAClassDBId, quint32 AEAClassId,
    const QString& AEAClassName, const QString& AElementTypeName, qint32 AElementTypeIconId,
    const QString& AUnitPrefixNominal, const QString& AUnitPrefixCount, const QString& AStorageName,
    quint32 ACaseDBId, quint32 ACaseId, const QString& ACaseTypeName,
    TKVCaseMountType ACaseMountType, TKVCaseVisualType ACasePttVisualType, double AReserved,
    bool APinExists) {
    // AppendNew is given the Id and the element type keys, and the new row is then filled through
    // the full UpdateData, so each field goes through the same normalizing as on an update.
    AppendNew(AId, AElementTypeDBId, AElementTypeId)
        ->UpdateData(AElementTypeDBId, AElementTypeId, AUnitNominalDBId, AUnitNominalId,
                     AUnitNominalFactor, AUnitCountDBId, AUnitCountId, AStorageId, ANominal, ACount,
                     ANeed, AMarking, ACell, AText, AFlag, ACreateDateTime, AUpdateDateTime,
                     AEAClassDBId, AEAClassId, AEAClassName, AElementTypeName, AElementTypeIconId,
                     AUnitPrefixNominal, AUnitPrefixCount, AStorageName, ACaseDBId, ACaseId,
                     ACaseTypeName, ACaseMountType, ACasePttVisualType, AReserved, APinExists);
}

bool TKVElementAvailList::UpdateDataByPKey(
    quint32 AId, quint32 AElementTypeDBId, quint32 AElementTypeId, quint32 AUnitNominalDBId,
    quint32 AUnitNominalId, double AUnitNominalFactor, quint32 AUnitCountDBId, quint32 AUnitCountId,
    quint32 AStorageId, const QVariant& ANominal, double ACount, double ANeed,
    const QString& AMarking, const QString& ACell, const QString& AText, quint32 AFlag,
    TDateTime ACreateDateTime, TDateTime AUpdateDateTime, quint32 AEAClassDBId, quint32 AEAClassId,
    const QString& AEAClassName, const QString& AElementTypeName, qint32 AElementTypeIconId,
    const QString& AUnitPrefixNominal, const QString& AUnitPrefixCount, const QString& AStorageName,
    quint32 ACaseDBId, quint32 ACaseId, const QString& ACaseTypeName,
    TKVCaseMountType ACaseMountType, TKVCaseVisualType ACasePttVisualType, double AReserved,
    bool APinExists) {
    // The lambda captures by reference and is handed to UpdateByPKey for the row whose key is
    // {AId}; the result is what UpdateByPKey reports.
    return UpdateByPKey({AId}, [&](TKVElementAvail& ARow) {
        ARow.UpdateData(AElementTypeDBId, AElementTypeId, AUnitNominalDBId, AUnitNominalId,
                        AUnitNominalFactor, AUnitCountDBId, AUnitCountId, AStorageId, ANominal,
                        ACount, ANeed, AMarking, ACell, AText, AFlag, ACreateDateTime,
                        AUpdateDateTime, AEAClassDBId, AEAClassId, AEAClassName, AElementTypeName,
                        AElementTypeIconId, AUnitPrefixNominal, AUnitPrefixCount, AStorageName,
                        ACaseDBId, ACaseId, ACaseTypeName, ACaseMountType, ACasePttVisualType,
                        AReserved, APinExists);
    });
}

void TKVElementAvailList::SetElementTypeName(quint32 AElementTypeDBId, quint32 AElementTypeId,
                                             const QString& AElementTypeName) {
    // The list's own keys and name follow the rename only when the list was built for one element
    // type.
    if (FListSelectDataMode == easdmOnElementType) {
        FElementTypeDBId = AElementTypeDBId;
        FElementTypeId = AElementTypeId;
        FElementTypeName = KVName(AElementTypeName);
    }
    // Rows match on both DBId and Id. The callback gets the name as stored in the row after
    // KVName, not the raw argument.
    ForEach([&](TKVElementAvail& ARow) {
        if (ARow.ElementTypeDBId() != AElementTypeDBId || ARow.ElementTypeId() != AElementTypeId)
            return;
        ARow.UpdateElementTypeData(AElementTypeDBId, AElementTypeId, AElementTypeName);
        if (FOnChangeElementTypeName)
            FOnChangeElementTypeName(this, ARow.Id(), ARow.ElementTypeName());
    });
}

void TKVElementAvailList::SetStorageName(quint32 AStorageId, const QString& AStorageName) {
    // The list's own storage name follows the rename only when the list was built for one storage.
    if (FListSelectDataMode == easdmOnStorage) {
        FStorageId = AStorageId;
        FStorageName = KVName(AStorageName);
    }
    // Rows match on the storage Id alone; each match fires FOnChangeStorageName with the stored
    // name.
    ForEach([&](TKVElementAvail& ARow) {
        if (ARow.StorageId() != AStorageId)
            return;
        ARow.UpdateStorageData(AStorageId, AStorageName);
        if (FOnChangeStorageName)
            FOnChangeStorageName(this, ARow.Id(), ARow.StorageName());
    });
}

void TKVElementAvailList::SetUnitPrefixNominal(quint32 AUnitNominalDBId, quint32 AUnitNominalId,
                                               const QString& AUnitPrefixNominal) {
    ForEach([&](TKVElementAvail& ARow) {
        if (ARow.UnitNominalDBId() != AUnitNominalDBId || ARow.UnitNominalId() != AUnitNominalId)
            return;
        // Only the prefix text is written; the unit Ids, factor and nominal of the row stay as
        // they are.
        ARow.FUnitPrefixNominal = KVSmallName(AUnitPrefixNominal);
        if (FOnChangeUnitPrefixNominal)
            FOnChangeUnitPrefixNominal(this, ARow.Id(), ARow.UnitPrefixNominal());
    });
}

void TKVElementAvailList::SetUnitPrefixCount(quint32 AUnitCountDBId, quint32 AUnitCountId,
                                             const QString& AUnitPrefixCount) {
    ForEach([&](TKVElementAvail& ARow) {
        if (ARow.UnitCountDBId() != AUnitCountDBId || ARow.UnitCountId() != AUnitCountId)
            return;
        // Only the prefix text is written; the count stays as it is, unlike in
        // UpdateCountUnitData.
        ARow.FUnitPrefixCount = KVSmallName(AUnitPrefixCount);
        if (FOnChangeUnitPrefixCount)
            FOnChangeUnitPrefixCount(this, ARow.Id(), ARow.UnitPrefixCount());
    });
}
