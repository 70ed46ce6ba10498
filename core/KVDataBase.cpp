/*
 * TKVDataBase keeps the in-memory picture of a connected database: its system variables, aliases,
 * applied system updates and imported packages, each in a list that owns its records. Loading the
 * system-variable rows through AddSysVar also fills the identity fields, the version numbers, the
 * currency name and the update and package lists, because ApplySysVar maps known variable names
 * onto them. SetDisconnectedState empties what was loaded from the database and resets those
 * fields. Each list is read with a Next / GetRecord pair that hands the walk to the KVListNext and
 * KVListGetRecord helpers.
 */
#include "core/KVDataBase.h"

#include "core/KVListWalk.h"
#include "core/KVTypedValue.h"

#include <QLocale>

#include <algorithm>
#include <memory>

namespace {

// The currency symbol of the region, cut to the description capacity. It is the default at
// construction and after a disconnect, and it stands in for an empty DEFCURRENCY value.
TKVDescription RegionalCurrencySymbol() {
    return KVDescription(CurrencySymbolKV());
}

} // namespace

TKVDataBase::TKVDataBase() : FDefaultCurrencyName(RegionalCurrencySymbol()) {}

void TKVDataBase::SetExcangeDataBlockLimit(quint32 AValue) {
    // A value below the minimum becomes the minimum and one above the maximum becomes the maximum;
    // std::clamp needs the minimum to be no greater than the maximum.
    FExcangeDataBlockLimit = std::clamp(AValue, MinExcangeDataBlockLimit, MaxExcangeDataBlockLimit);
}

void TKVDataBase::SetConnectedState(const QString& ADataBaseFileName) {
    FConnected = true;
    FDataBaseFileName = ADataBaseFileName;
}

// Aliases and the file name are left as they are, so they outlast a disconnect; everything loaded
// from the database goes back to its empty or default state.
void TKVDataBase::SetDisconnectedState() {
    FConnected = false;
    FSysVarList.Clear();
    FDBSysUpdateList.Clear();
    FPackageImportedList.Clear();
    FDBId = 0;
    FDescription.clear();
    FMajorVersion = 0;
    FMinorVersion = 0;
    FBuildVersion = 0;
    FReadOnly = false;
    FDefaultCurrencyName = RegionalCurrencySymbol();
}

void TKVDataBase::SetDescription(const QString& ADescription) {
    FDescription = KVDescription(ADescription);
}

// --------------------------------------------------------------------------- system variables

void TKVDataBase::ApplySysVar(const QString& AName, qint32 AIntVal, const QString& AStrVal,
                              TDateTime ADateTimeVal, bool AOnlyIdentity) {
    // Names are matched exactly against the upper-case literals. With AOnlyIdentity set, only
    // DBID, DBDESCRIPTION and READONLY take effect. This keeps an in-place update from appending a
    // second DBSYSUPDATE or PACKAGEIMPORTED record, or from changing the versions or the currency.
    if (AName == QLatin1String("DBID"))
        FDBId = static_cast<quint32>(AIntVal);
    else if (AName == QLatin1String("DBDESCRIPTION"))
        FDescription = KVDescription(AStrVal);
    else if (AName == QLatin1String("READONLY"))
        FReadOnly = AIntVal > 0;
    else if (AOnlyIdentity)
        return;
    else if (AName == QLatin1String("MAJORVERSION"))
        FMajorVersion = static_cast<quint32>(AIntVal);
    else if (AName == QLatin1String("MINORVERSION"))
        FMinorVersion = static_cast<quint32>(AIntVal);
    else if (AName == QLatin1String("BUILDVERSION"))
        FBuildVersion = static_cast<quint32>(AIntVal);
    else if (AName == QLatin1String("DBSYSUPDATE"))
        AddDBSysUpdate(static_cast<quint32>(AIntVal), AStrVal);
    else if (AName == QLatin1String("PACKAGEIMPORTED"))
        AddPackageImported(static_cast<quint32>(AIntVal), AStrVal, ADateTimeVal);
    else if (AName == QLatin1String("DEFCURRENCY"))
        // An empty name would leave captions such as "Цена ()": the regional symbol stays.
        FDefaultCurrencyName =
            AStrVal.trimmed().isEmpty() ? RegionalCurrencySymbol() : KVDescription(AStrVal);
}

void TKVDataBase::AddSysVar(quint32 AId, const QString& AName, qint32 AIntVal, double AFloatVal,
                            const QString& AStrVal, TDateTime ADateTimeVal) {
    auto sysVar = std::make_unique<TKVDataBaseSysVar>();
    sysVar->Id = AId;
    // The stored name is upper-cased with the default locale and cut to 128 characters; lookups
    // compare without regard to case.
    sysVar->Name = KVName(QLocale().toUpper(AName));
    sysVar->IntVal = AIntVal;
    sysVar->FloatVal = AFloatVal;
    sysVar->StrVal = KVDescription(AStrVal);
    sysVar->DateTimeVal = ADateTimeVal;
    FSysVarList.Add(std::move(sysVar));
    // Passes false, so each DBSYSUPDATE or PACKAGEIMPORTED row also appends its record to the
    // matching list while the variables load.
    ApplySysVar(AName, AIntVal, AStrVal, ADateTimeVal, false);
}

int TKVDataBase::FindSysVarIndex(const QString& ASysVarName) const {
    // Returns the index of the first variable whose name matches without regard to case; callers
    // treat a negative index as not found.
    return KVListIndexOf(FSysVarList, [&](const TKVDataBaseSysVar& v) {
        return v.Name.compare(ASysVarName, Qt::CaseInsensitive) == 0;
    });
}

bool TKVDataBase::ExistsSysVarByName(const QString& ASysVarName) const {
    return FindSysVarIndex(ASysVarName) >= 0;
}

TKVDataBaseSysVar TKVDataBase::GetSysVarByName(const QString& ASysVarName) const {
    const int index = FindSysVarIndex(ASysVarName);
    // A missing name yields a default-constructed record rather than a failure, so use
    // ExistsSysVarByName to tell the two apart.
    return index < 0 ? TKVDataBaseSysVar() : *FSysVarList.GetItemDataByIndex(index);
}

bool TKVDataBase::SetSysVarByName(const QString& ASysVarName, qint32 AIntVal, double AFloatVal,
                                  const QString& AStrVal, TDateTime ADateTimeVal) {
    const int index = FindSysVarIndex(ASysVarName);
    if (index < 0)
        return false;
    // The record in the list is changed in place, while its Id and Name stay as they were.
    TKVDataBaseSysVar* sysVar = FSysVarList.GetItemDataByIndex(index);
    sysVar->IntVal = AIntVal;
    sysVar->FloatVal = AFloatVal;
    sysVar->StrVal = KVDescription(AStrVal);
    sysVar->DateTimeVal = ADateTimeVal;
    ApplySysVar(ASysVarName, AIntVal, AStrVal, ADateTimeVal, true);
    return true;
}

// SysVarNext and SysVarGetRecord walk the list one record at a time; GetRecord reports through its
// result whether a record was there.
void TKVDataBase::SysVarNext() {
    KVListNext(FSysVarList);
}

bool TKVDataBase::SysVarGetRecord(TKVDataBaseSysVar& ASysVar) const {
    return KVListGetRecord(FSysVarList, ASysVar);
}

// ---------------------------------------------------------------------------------- aliases

void TKVDataBase::AddAlias(const QString& AName, const QString& AFileName) {
    // The alias name is cut to 128 characters, while the file name is kept whole.
    FAliasList.Add(std::make_unique<TKVDataBaseAlias>(TKVDataBaseAlias{KVName(AName), AFileName}));
}

bool TKVDataBase::DeleteAlias(int AIndex) {
    // An index outside 0..Count-1 returns false and leaves the list unchanged.
    if (AIndex < 0 || AIndex >= FAliasList.Count())
        return false;
    FAliasList.Delete(AIndex);
    return true;
}

bool TKVDataBase::UpdateAliasData(int AIndex, const QString& AName, const QString& AFileName) {
    if (AIndex < 0 || AIndex >= FAliasList.Count())
        return false;
    *FAliasList.GetItemDataByIndex(AIndex) = TKVDataBaseAlias{KVName(AName), AFileName};
    return true;
}

void TKVDataBase::AliasNext() {
    KVListNext(FAliasList);
}

bool TKVDataBase::AliasGetRecord(TKVDataBaseAlias& AAlias) const {
    return KVListGetRecord(FAliasList, AAlias);
}

// --------------------------------------------------------------------------- system updates

void TKVDataBase::AddDBSysUpdate(quint32 AVersion, const QString& AVersionStr) {
    // The version is split into its two halves, so 0x00020005 is stored as major 2 and minor 5.
    FDBSysUpdateList.Add(std::make_unique<TKVDataBaseSysUpdate>(
        TKVDataBaseSysUpdate{SysUpdateVersionMajor(AVersion), SysUpdateVersionMinor(AVersion),
                             KVDescription(AVersionStr)}));
}

void TKVDataBase::AddOrUpdateDBSysUpdate(quint32 AVersion, const QString& AVersionStr) {
    const int index = KVListIndexOf(FDBSysUpdateList, [&](const TKVDataBaseSysUpdate& u) {
        return DBSysUpdateVersionsToInt(u.SysUpdMajorVersion, u.SysUpdMinorVersion) == AVersion;
    });
    // An existing entry keeps its version and only its text is replaced, so the list holds one
    // entry per version.
    if (index < 0)
        AddDBSysUpdate(AVersion, AVersionStr);
    else
        FDBSysUpdateList.GetItemDataByIndex(index)->SysUpdVersionStr = KVDescription(AVersionStr);
}

bool TKVDataBase::ExistsDBSysUpdate(quint32 ASysUpdateVersion) const {
    return KVListIndexOf(FDBSysUpdateList, [&](const TKVDataBaseSysUpdate& u) {
               return DBSysUpdateVersionsToInt(u.SysUpdMajorVersion, u.SysUpdMinorVersion) ==
                      ASysUpdateVersion;
           }) >= 0;
}

void TKVDataBase::DBSysUpdateNext() {
    KVListNext(FDBSysUpdateList);
}

bool TKVDataBase::DBSysUpdateGetRecord(TKVDataBaseSysUpdate& ASysUpdate) const {
    return KVListGetRecord(FDBSysUpdateList, ASysUpdate);
}

// ------------------------------------------------------------------------ imported packages

void TKVDataBase::AddPackageImported(quint32 APackageImportedDBId, const QString& ADescription,
                                     TDateTime AExportDateTime) {
    FPackageImportedList.Add(
        std::make_unique<TKVDataBasePackageImported>(TKVDataBasePackageImported{
            APackageImportedDBId, KVDescription(ADescription), AExportDateTime}));
}

void TKVDataBase::AddOrUpdatePackageImported(quint32 APackageImportedDBId,
                                             const QString& ADescription,
                                             TDateTime AExportDateTime) {
    const int index = KVListIndexOf(FPackageImportedList, [&](const TKVDataBasePackageImported& p) {
        return p.PackageDBId == APackageImportedDBId;
    });
    // An unknown DBID is appended; a known one has its description and export time overwritten in
    // place.
    if (index < 0) {
        AddPackageImported(APackageImportedDBId, ADescription, AExportDateTime);
        return;
    }
    TKVDataBasePackageImported* package = FPackageImportedList.GetItemDataByIndex(index);
    package->Description = KVDescription(ADescription);
    package->ExportDateTime = AExportDateTime;
}

bool TKVDataBase::DeletePackageImported(quint32 APackageImportedDBId) {
    const int index = KVListIndexOf(FPackageImportedList, [&](const TKVDataBasePackageImported& p) {
        return p.PackageDBId == APackageImportedDBId;
    });
    if (index < 0)
        return false;
    FPackageImportedList.Delete(index);
    return true;
}

bool TKVDataBase::ExistsPackageImportedByDBId(quint32 APackageImportedDBId) const {
    return KVListIndexOf(FPackageImportedList, [&](const TKVDataBasePackageImported& p) {
               return p.PackageDBId == APackageImportedDBId;
           }) >= 0;
}

bool TKVDataBase::VerifPackageImported(quint32 APackageImportedDBId,
                                       TDateTime APackageExportDateTime) const {
    // True only when a package of that DBID is recorded with an export time at or after the given
    // one. For example, a stored 45000.5 against a given 45000.0 gives true, while a stored
    // 45000.0 against a given 45000.5 gives false.
    return KVListIndexOf(FPackageImportedList, [&](const TKVDataBasePackageImported& p) {
               return p.PackageDBId == APackageImportedDBId &&
                      p.ExportDateTime >= APackageExportDateTime;
           }) >= 0;
}

void TKVDataBase::PackageImportedNext() {
    KVListNext(FPackageImportedList);
}

bool TKVDataBase::PackageImportedGetRecord(TKVDataBasePackageImported& APackage) const {
    return KVListGetRecord(FPackageImportedList, APackage);
}
