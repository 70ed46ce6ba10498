/*
 * Copies database query rows into the in-memory row objects and runs the small lookups the rows
 * rely on. TKVRowFields wraps one query and hands back a column's value, or a caller-given value
 * when the query does not select that column, so a narrow SELECT refreshes only the columns it
 * names and the row keeps the rest. Each ReadRow overload passes such values, usually with the
 * row's own current values as the fallbacks, into the row's UpdateData, and each NewRowFromQuery
 * specialization first builds the row from its key columns and then calls ReadRow. The shared
 * reads at the end each set their SQL, bind the key, open the query, copy at most the first row
 * and close the query before returning.
 */
#include "core/KVRowReaders.h"

#include "core/KVItemKinds.h"
#include "platform/ib/IBQuery.h"

#include <limits>

// ------------------------------------------------------------------------------- fields

bool TKVRowFields::Has(const char* AName) const {
    // This tells only whether the query selected the column, not whether its value is NULL;
    // NotNull answers that.
    return FQuery.FindField(AName) != nullptr;
}

// AMissing is used only when the column is absent; a column that is present gives the field's
// string even when its value is NULL.
QString TKVRowFields::Text(const char* AName, const QString& AMissing) const {
    const TIBField* field = FQuery.FindField(AName);
    return field ? field->AsString() : AMissing;
}

// The fallback is the row's stored text at AIndex, so passing the row's own block keeps its text
// when the query leaves the column out.
QString TKVRowFields::Text(const char* AName, const TKVTextBlock& ATexts, int AIndex) const {
    const TIBField* field = FQuery.FindField(AName);
    return field ? field->AsString() : ATexts.Text(AIndex);
}

bool TKVRowFields::TextBytes(const char* AName, QByteArrayView& ABytes) const {
    const TIBField* field = FQuery.FindField(AName);
    // The view is cleared first so that a false return never leaves an earlier, stale view in
    // ABytes.
    ABytes = QByteArrayView();
    return field && field->TextBytes(ABytes);
}

// ABytes must hold at least AColumns.size() entries, and column i must match text index i of AOwn.
// A column the query gives as bytes is used as is; an absent column takes the row's own Win1251
// bytes at the same index; a column that is present but yields no bytes, or an own text with no
// bytes, makes the whole call return false so the caller can switch to the string path. For
// example, if S_NAME is absent while the other unit texts are present, slot 2 carries the row's
// own name.
bool TKVRowFields::TextsBytes(std::span<const char* const> AColumns, const TKVTextBlock& AOwn,
                              QByteArrayView* ABytes) const {
    for (std::size_t i = 0; i < AColumns.size(); ++i)
        if (!TextBytes(AColumns[i], ABytes[i]) &&
            (Has(AColumns[i]) || !AOwn.Win1251Bytes(static_cast<int>(i), ABytes[i])))
            return false;
    return true;
}

// As with the other getters, AMissing is used only for an absent column, never for a NULL value.
quint32 TKVRowFields::Key(const char* AName, quint32 AMissing) const {
    const TIBField* field = FQuery.FindField(AName);
    return field ? field->AsKey() : AMissing;
}

qint32 TKVRowFields::Integer(const char* AName, qint32 AMissing) const {
    const TIBField* field = FQuery.FindField(AName);
    // The 64-bit value is narrowed to 32 bits, so a value outside the qint32 range does not
    // survive unchanged.
    return field ? static_cast<qint32>(field->AsInt64()) : AMissing;
}

// There are three outcomes: an absent column gives AMissing, a NULL value gives ANull, and
// anything else gives the number. The readers pass -1 as ANull for icon columns, so a NULL ICONID
// becomes -1 while a query without ICONID keeps the row's icon.
qint32 TKVRowFields::IntegerOrNull(const char* AName, qint32 ANull, qint32 AMissing) const {
    const TIBField* field = FQuery.FindField(AName);
    if (!field)
        return AMissing;
    return field->IsNull() ? ANull : static_cast<qint32>(field->AsInt64());
}

// The fallback is used only when the column is absent.
double TKVRowFields::Float(const char* AName, double AMissing) const {
    const TIBField* field = FQuery.FindField(AName);
    return field ? field->AsDouble() : AMissing;
}

TDateTime TKVRowFields::DateTime(const char* AName, TDateTime AMissing) const {
    const TIBField* field = FQuery.FindField(AName);
    return field ? field->AsDateTime() : AMissing;
}

// Flag columns such as F_PROGRESS and PIN_EXISTS are read through this, so any non-NULL value
// counts as True.
bool TKVRowFields::NotNull(const char* AName, bool AMissing) const {
    const TIBField* field = FQuery.FindField(AName);
    return field ? !field->IsNull() : AMissing;
}

// Unlike the TKVRowFields getters, this has no fallback, because FieldByName expects the column to
// be selected; it is used only with the SQL written in this file.
quint32 FieldKey(TIBQuery& AQuery, const char* AName) {
    return AQuery.FieldByName(AName).AsKey();
}

// ------------------------------------------------------------------------------ readers

void ReadRow(TIBQuery& AQuery, TKVUnit& ARow) {
    const TKVRowFields f(AQuery);
    // The texts go into the row as the database gives them, without a string made of each.
    static const char* const kTextColumns[TKVUnit::tTextCount] = {"S_PREFIX", "S_NAMEDEF", "S_NAME",
                                                                  "S_DESCRIPTION"};
    QByteArrayView bytes[TKVUnit::tTextCount];
    // The byte path updates the texts straight from the database's bytes; factor and timestamps
    // still fall back to the row's values.
    if (f.TextsBytes(kTextColumns, ARow.Texts(), bytes)) {
        ARow.UpdateData(bytes, f.Float("V_FACTOR", ARow.Factor()),
                        f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
                        f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()));
        // Returning here keeps the string path below from updating the row a second time.
        return;
    }
    // The string path is taken when TextsBytes fails, and each absent text column falls back to
    // the row's text at the same index.
    const TKVTextBlock& texts = ARow.Texts();
    ARow.UpdateData(
        f.Text("S_PREFIX", texts, TKVUnit::tPrefix), f.Text("S_NAMEDEF", texts, TKVUnit::tNameDef),
        f.Text("S_NAME", texts, TKVUnit::tName),
        f.Text("S_DESCRIPTION", texts, TKVUnit::tDescription), f.Float("V_FACTOR", ARow.Factor()),
        f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
        f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()));
}

void ReadRow(TIBQuery& AQuery, TKVMaker& ARow) {
    const TKVRowFields f(AQuery);
    // Every value falls back to the row's current value, so a query may select any subset of the
    // maker columns.
    ARow.UpdateData(f.Text("S_NAME", ARow.Name()), f.Text("S_DESCRIPTION", ARow.Description()),
                    f.Text("S_URL", ARow.Url()), f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
                    f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()));
}

void ReadRow(TIBQuery& AQuery, TKVPin& ARow) {
    const TKVRowFields f(AQuery);
    // V_NUM is narrowed to 16 bits. A NULL V_ASSIGN becomes index 0 before it is converted to a
    // pin type, while a query without V_ASSIGN keeps the row's current type.
    ARow.UpdateData(static_cast<quint16>(f.Integer("V_NUM", ARow.Num())),
                    f.Text("S_NAME", ARow.Name()), f.Text("S_DESCRIPTION", ARow.Description()),
                    IndexToPinType(f.IntegerOrNull("V_ASSIGN", 0, ARow.PinType())),
                    f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
                    f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()),
                    f.Text("ELEMENTTYPENAME", ARow.ElementTypeName()));
}

void ReadRow(TIBQuery& AQuery, TKVSupplier& ARow) {
    const TKVRowFields f(AQuery);
    // No R_TIMESTAMP is read for suppliers; only the creation and update times are passed.
    ARow.UpdateData(f.Text("S_NAME", ARow.Name()), f.Text("S_ADDRESS", ARow.Address()),
                    f.Text("S_PHONE", ARow.Phone()), f.Text("S_URL", ARow.Url()),
                    f.Text("S_TEXT", ARow.Text()), f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()));
}

void ReadRow(TIBQuery& AQuery, TKVElementAnalog& ARow) {
    const TKVRowFields f(AQuery);
    // The four similarity columns hold indices, and each is converted to its enum here; a missing
    // column falls back to the row's own index.
    ARow.UpdateData(
        f.Key("PELEMENTTYPEDBID", ARow.PrimaryElementTypeDBId()),
        f.Key("PELEMENTTYPEID", ARow.PrimaryElementTypeId()),
        f.Key("AELEMENTTYPEDBID", ARow.AnalogElementTypeDBId()),
        f.Key("AELEMENTTYPEID", ARow.AnalogElementTypeId()),
        IndexToSimilalFunctionalType(f.Integer("V_FUNCTIONAL", ARow.SimilalFunctionalTypeIndex())),
        IndexToSimilalFeaturesType(f.Integer("V_FEATURES", ARow.SimilalFeaturesTypeIndex())),
        IndexToSimilalCaseType(f.Integer("V_CASE", ARow.SimilalCaseTypeIndex())),
        IndexToSimilalPinoutType(f.Integer("V_PINOUT", ARow.SimilalPinoutTypeIndex())),
        f.Text("S_TEXT", ARow.Text()), f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
        f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()),
        f.Text("PELEMENTTYPENAME", ARow.PrimaryElementTypeName()),
        f.Key("PELEMENTTYPECLASSDBID", ARow.PrimaryElementTypeClassDBId()),
        f.Key("PELEMENTTYPECLASSID", ARow.PrimaryElementTypeClassId()),
        f.Text("PELEMENTTYPECLASSNAME", ARow.PrimaryElementTypeClassName()),
        f.Text("AELEMENTTYPENAME", ARow.AnalogElementTypeName()),
        f.Key("AELEMENTTYPECLASSDBID", ARow.AnalogElementTypeClassDBId()),
        f.Key("AELEMENTTYPECLASSID", ARow.AnalogElementTypeClassId()),
        f.Text("AELEMENTTYPECLASSNAME", ARow.AnalogElementTypeClassName()));
}

void ReadRow(TIBQuery& AQuery, TKVElementSupplier& ARow) {
    const TKVRowFields f(AQuery);
    // The price starts as the row's own price when it is in use and as an empty QVariant
    // otherwise, so a query without V_PRICE leaves both the value and its use as they were.
    QVariant price = ARow.UsagePrice() ? QVariant(ARow.Price()) : QVariant();
    if (const TIBField* field = AQuery.FindField("V_PRICE"))
        price = field->IsNull() ? QVariant() : QVariant(field->AsDouble());
    ARow.UpdateData(
        f.Key("ELEMENTTYPEDBID", ARow.ElementTypeDBId()),
        f.Key("ELEMENTTYPEID", ARow.ElementTypeId()), f.Key("SUPPLIERID", ARow.SupplierId()), price,
        f.Text("S_TEXT", ARow.Text()), f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()), f.Key("CLASSDBID", ARow.ESClassDBId()),
        f.Key("CLASSID", ARow.ESClassId()), f.Text("CLASSNAME", ARow.ESClassName()),
        f.Text("ELEMENTTYPENAME", ARow.ElementTypeName()),
        f.Text("SUPPLIERNAME", ARow.SupplierName()),
        f.IntegerOrNull("CLASSICONID", -1, ARow.ElementTypeIconId()));
}

void ReadRow(TIBQuery& AQuery, TKVCase& ARow) {
    const TKVRowFields f(AQuery);
    ARow.UpdateData(
        f.Text("S_TYPENAME", ARow.TypeName()), f.Text("S_DESCRIPTION", ARow.Description()),
        static_cast<quint16>(f.Integer("V_PINCOUNT", ARow.PinCount())),
        IndexToMountType(f.Integer("V_MOUNTTYPE", ARow.MountType())),
        IndexToPttVisualType(f.Integer("V_CV_PTTTYPE", ARow.PttVisualType())),
        static_cast<quint32>(f.Integer("V_CV_PTTPRM", static_cast<qint32>(ARow.PttVisualParams()))),
        f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
        f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()));
}

void ReadRow(TIBQuery& AQuery, TKVClass& ARow) {
    const TKVRowFields f(AQuery);
    // ELEMENTCOUNT falls back to -1 rather than to the row's value, so every query that leaves the
    // count out passes -1.
    ARow.UpdateData(f.Key("PARENTDBID", ARow.ParentDBId()), f.Key("PARENTID", ARow.ParentId()),
                    f.Text("S_NAME", ARow.Name()), f.Text("S_DESCRIPTION", ARow.Description()),
                    f.IntegerOrNull("ICONID", -1, ARow.IconId()),
                    f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
                    f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()),
                    f.Text("PARENTCLASSNAME", ARow.ParentClassName()),
                    f.Integer("ELEMENTCOUNT", -1));
}

void ReadRow(TIBQuery& AQuery, TKVStorage& ARow) {
    const TKVRowFields f(AQuery);
    // Storages are keyed by ID alone, so only PARENTID is read for the parent; ELEMENTCOUNT falls
    // back to -1 as for classes.
    ARow.UpdateData(
        f.Key("PARENTID", ARow.ParentId()), f.Text("S_NAME", ARow.Name()),
        f.Text("S_DESCRIPTION", ARow.Description()), f.Text("S_CELLLIST", ARow.CellList()),
        f.IntegerOrNull("ICONID", -1, ARow.IconId()),
        f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
        f.Text("PARENTSTORAGENAME", ARow.ParentStorageName()), f.Integer("ELEMENTCOUNT", -1));
}

void ReadRow(TIBQuery& AQuery, TKVBaseParam& ARow) {
    const TKVRowFields f(AQuery);
    // The class key is applied only when the query selects CLASSID, and this happens before
    // UpdateData; queries without it leave the row's class key alone.
    if (f.Has("CLASSID"))
        ARow.UpdateClassData(f.Key("CLASSDBID"), f.Key("CLASSID"),
                             f.Text("CLASSNAME", ARow.BPClassName()));
    ARow.UpdateData(f.Key("UNITDBID", ARow.UnitDBId()), f.Key("UNITID", ARow.UnitId()),
                    f.Text("S_NAME", ARow.Name()), f.Text("S_DESCRIPTION", ARow.Description()),
                    IndexToSelectValueType(f.Integer("V_SELVALTYPE", ARow.SelectValueType())),
                    f.Text("UPID", ARow.UPId()), f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
                    f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()),
                    f.Text("CLASSNAME", ARow.BPClassName()),
                    f.Text("UNITPREFIX", ARow.UnitPrefix()));
}

void ReadRow(TIBQuery& AQuery, TKVParam& ARow) {
    const TKVRowFields f(AQuery);
    // A nullable value: the column's number, NULL when not in use; the row's own when the
    // query does not select the column.
    const auto nullable = [&f](const char* AName, bool AUsage, double AValue) {
        // With the column absent, the row's usage flag decides whether its current value is passed
        // on or an empty QVariant.
        if (!f.Has(AName))
            return AUsage ? QVariant(AValue) : QVariant();
        // With the column present, NULL becomes an empty QVariant whatever the row held before.
        return f.NotNull(AName, false) ? QVariant(f.Float(AName)) : QVariant();
    };
    // ElementTypeClassName is passed from the row itself, so no query changes it here. The stored
    // boolean goes in as 1 or 0 for the V_BOOLVAL fallback.
    ARow.UpdateData(
        f.Key("BASEPARAMDBID", ARow.BaseParamDBId()), f.Key("BASEPARAMID", ARow.BaseParamId()),
        f.Key("UNITDBID", ARow.UnitDBId()), f.Key("UNITID", ARow.UnitId()),
        f.Text("S_NAME", ARow.Name()), f.Text("S_DESCRIPTION", ARow.Description()),
        nullable("V_MINVAL", ARow.UsageMinVal(), ARow.MinVal()),
        nullable("V_TYPEVAL", ARow.UsageTypeVal(), ARow.TypeVal()),
        nullable("V_MAXVAL", ARow.UsageMaxVal(), ARow.MaxVal()), f.Text("S_STRVAL", ARow.TextVal()),
        nullable("V_BOOLVAL", ARow.UsageBoolVal(), ARow.BoolVal() ? 1 : 0),
        f.Text("S_TESTCOND", ARow.TestCond()), f.Text("UPID", ARow.UPId()),
        static_cast<quint32>(f.Integer("V_FLAG", static_cast<qint32>(ARow.Flag()))),
        f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
        f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()),
        f.Text("ELEMENTTYPENAME", ARow.ElementTypeName()),
        f.Key("ELEMENTTYPECLASSDBID", ARow.ElementTypeClassDBId()),
        f.Key("ELEMENTTYPECLASSID", ARow.ElementTypeClassId()), ARow.ElementTypeClassName(),
        f.Text("UNITPREFIX", ARow.UnitPrefix()), f.Text("BASEPARAMNAME", ARow.BaseParamName()),
        f.Key("BASEPARAMCLASSDBID", ARow.BaseParamClassDBId()),
        f.Key("BASEPARAMCLASSID", ARow.BaseParamClassId()),
        f.Text("BASEPARAMCLASSNAME", ARow.BaseParamClassName()));
}

void ReadRow(TIBQuery& AQuery, TKVElementType& ARow) {
    const TKVRowFields f(AQuery);
    // The texts go into the row as the database gives them, without a string made of each,
    // while every one is a text column or absent (the row's own text then stays).
    static const char* const kTextColumns[TKVElementType::tTextCount] = {
        "S_TYPENAME", "S_MARKING", "S_DESCRIPTION", "S_DATASHEET",
        "CLASSNAME",  "CASENAME",  "MAKERNAME"};
    QByteArrayView texts[TKVElementType::tTextCount];
    // The byte path is taken only when each of the seven columns is either a text column or
    // absent; the order of kTextColumns must match the row's text indices.
    if (f.TextsBytes(kTextColumns, ARow.Texts(), texts)) {
        ARow.UpdateData(
            texts, f.Key("CLASSDBID", ARow.ETClassDBId()), f.Key("CLASSID", ARow.ETClassId()),
            f.Key("CASEDBID", ARow.CaseDBId()), f.Key("CASEID", ARow.CaseId()),
            f.Key("MAKERDBID", ARow.MakerDBId()), f.Key("MAKERID", ARow.MakerId()),
            f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
            f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
            f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()),
            IndexToMountType(f.Integer("CASEMOUNTTYPE", ARow.CaseMountType())),
            f.IntegerOrNull("CLASSICONID", -1, ARow.ElementTypeIconId()),
            IndexToPttVisualType(f.Integer("CASE_CV_PTTTYPE", ARow.CasePttVisualType())),
            f.NotNull("PIN_EXISTS", ARow.PinExists()));
        return;
    }
    // The string path falls back column by column to the row's typed text getters.
    ARow.UpdateData(f.Key("CLASSDBID", ARow.ETClassDBId()), f.Key("CLASSID", ARow.ETClassId()),
                    f.Key("CASEDBID", ARow.CaseDBId()), f.Key("CASEID", ARow.CaseId()),
                    f.Key("MAKERDBID", ARow.MakerDBId()), f.Key("MAKERID", ARow.MakerId()),
                    f.Text("S_TYPENAME", ARow.TypeName()), f.Text("S_MARKING", ARow.Marking()),
                    f.Text("S_DESCRIPTION", ARow.Description()),
                    f.Text("S_DATASHEET", ARow.DataSheet()),
                    f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
                    f.DateTime("R_TIMESTAMP", ARow.ReplDateTime()),
                    f.Text("CLASSNAME", ARow.ETClassName()), f.Text("CASENAME", ARow.CaseName()),
                    IndexToMountType(f.Integer("CASEMOUNTTYPE", ARow.CaseMountType())),
                    f.Text("MAKERNAME", ARow.MakerName()),
                    f.IntegerOrNull("CLASSICONID", -1, ARow.ElementTypeIconId()),
                    IndexToPttVisualType(f.Integer("CASE_CV_PTTTYPE", ARow.CasePttVisualType())),
                    f.NotNull("PIN_EXISTS", ARow.PinExists()));
}

void ReadRow(TIBQuery& AQuery, TKVElementAvail& ARow) {
    const TKVRowFields f(AQuery);
    const quint32 typeDBId = f.Key("ELEMENTTYPEDBID", ARow.ElementTypeDBId());
    const quint32 typeId = f.Key("ELEMENTTYPEID", ARow.ElementTypeId());
    QString name = ARow.ElementTypeName();
    // With a type link, the joined ELEMENTTYPENAME gives the name; without one (typeId 0), the
    // record's own S_TYPENAME does. Otherwise the name stays as it was, for example when typeId is
    // 0 and the query selects only ELEMENTTYPENAME.
    if (typeId != 0 && f.Has("ELEMENTTYPENAME"))
        name = f.Text("ELEMENTTYPENAME");
    else if (typeId == 0 && f.Has("S_TYPENAME"))
        name = f.Text("S_TYPENAME");
    // Nominal follows the same rule as a supplier price: the row's own value when in use, a
    // selected column overriding, and NULL passed as an empty QVariant.
    QVariant nominal = ARow.UsageNominal() ? QVariant(ARow.Nominal()) : QVariant();
    if (const TIBField* field = AQuery.FindField("V_NOMINAL"))
        nominal = field->IsNull() ? QVariant() : QVariant(field->AsDouble());
    // A count that is NULL stays unknown (NaN), so that lists show it empty rather than as 0.
    double count = f.Float("V_COUNT_FLOAT", ARow.Count());
    // The NaN is set only when the column is selected and NULL; an absent column keeps the row's
    // count.
    if (f.Has("V_COUNT_FLOAT") && !f.NotNull("V_COUNT_FLOAT", false))
        count = std::numeric_limits<double>::quiet_NaN();
    // A unit without a factor counts as the base unit.
    double factor = f.Float("UNITNOMFACTOR", ARow.UnitNominalFactor());
    if (f.Has("UNITNOMFACTOR") && !f.NotNull("UNITNOMFACTOR", false))
        factor = 1.0;
    ARow.UpdateData(
        typeDBId, typeId, f.Key("UNITNOMDBID", ARow.UnitNominalDBId()),
        f.Key("UNITNOMID", ARow.UnitNominalId()), factor,
        f.Key("UNITCOUNTDBID", ARow.UnitCountDBId()), f.Key("UNITCOUNTID", ARow.UnitCountId()),
        f.Key("STORAGEID", ARow.StorageId()), nominal, count, f.Float("V_NEED_FLOAT", ARow.Need()),
        f.Text("S_MARKING", ARow.Marking()), f.Text("S_CELL", ARow.Cell()),
        f.Text("S_TEXT", ARow.Text()),
        static_cast<quint32>(f.Integer("V_FLAG", static_cast<qint32>(ARow.Flag()))),
        f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()), f.Key("CLASSDBID", ARow.EAClassDBId()),
        f.Key("CLASSID", ARow.EAClassId()), f.Text("CLASSNAME", ARow.EAClassName()), name,
        f.IntegerOrNull("ELEMENTTYPEICONID", -1, ARow.ElementTypeIconId()),
        f.Text("UNITNOMPREFIX", ARow.UnitPrefixNominal()),
        f.Text("UNITCOUNTPREFIX", ARow.UnitPrefixCount()),
        f.Text("STORAGENAME", ARow.StorageName()), f.Key("CASEDBID", ARow.CaseDBId()),
        f.Key("CASEID", ARow.CaseId()), f.Text("CASETYPENAME", ARow.CaseTypeName()),
        IndexToMountType(f.Integer("CASEMOUNTTYPE", ARow.CaseMountType())),
        IndexToPttVisualType(f.Integer("CASE_CV_PTTTYPE", ARow.CasePttVisualType())),
        f.Float("PROJECT_RESERVED", ARow.Reserved()), f.NotNull("PIN_EXISTS", ARow.PinExists()));
}

void ReadRow(TIBQuery& AQuery, TKVProject& ARow) {
    const TKVRowFields f(AQuery);
    // Unlike f.DateTime, this maps a NULL date to TDateTime(0), and an absent column keeps the
    // row's date.
    const auto date = [&](const char* AName, TDateTime AMissing) {
        const TIBField* field = AQuery.FindField(AName);
        if (!field)
            return AMissing;
        return field->IsNull() ? TDateTime(0) : field->AsDateTime();
    };
    ARow.UpdateData(f.Text("S_NAME", ARow.Name()), f.Text("S_DESCRIPTION", ARow.Description()),
                    f.Integer("V_COUNTDEV_SCHEDULED", ARow.CountDeviceScheduled()),
                    f.Integer("V_COUNTDEV_COMPLETE", ARow.CountDeviceComplete()),
                    f.Text("S_CATEGORY", ARow.Category()), date("D_BEGIN", ARow.DateBegin()),
                    date("D_END", ARow.DateEnd()), f.NotNull("F_PROGRESS", ARow.InProgress()),
                    f.IntegerOrNull("ICONID", -1, ARow.IconId()),
                    f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()));
}

void ReadRow(TIBQuery& AQuery, TKVProjectItem& ARow) {
    const TKVRowFields f(AQuery);
    const quint32 typeDBId = f.Key("ELEMENTTYPEDBID", ARow.ElementTypeDBId());
    const quint32 typeId = f.Key("ELEMENTTYPEID", ARow.ElementTypeId());
    const quint32 availId = f.Key("ELEMENTAVAILID", ARow.ElementAvailId());
    QString name = ARow.ElementTypeName();
    // The name comes from the element type join (TET_) when the item has a type key and from the
    // stock record join (TEA_) when it has none; if the matching column is absent, the row's name
    // stays.
    if (typeId != 0 && f.Has("TET_ELEMENTTYPENAME"))
        name = f.Text("TET_ELEMENTTYPENAME");
    else if (typeId == 0 && f.Has("TEA_ELEMENTTYPENAME"))
        name = f.Text("TEA_ELEMENTTYPENAME");
    // A selected column decides by its own value, NULL giving an empty QVariant; when it is
    // absent, the row's usage flag decides between its current value and empty.
    const auto number = [&](const char* AName, bool AUsed, double AValue) {
        if (const TIBField* field = AQuery.FindField(AName))
            return field->IsNull() ? QVariant() : QVariant(field->AsDouble());
        return AUsed ? QVariant(AValue) : QVariant();
    };
    // The icon is computed once and passed to both updates, so they cannot disagree.
    const qint32 icon = f.IntegerOrNull("ELEMENTTYPEICONID", -1, ARow.ElementTypeIconId());
    // The type key and icon go in first because UpdateData leaves the element type key alone; this
    // call also sets UsageElementType from typeId.
    ARow.UpdateElementTypeData(typeDBId, typeId, icon);
    // Without a type key (typeId 0), the class is cleared to 0, 0 and an empty name instead of
    // being read.
    ARow.UpdateData(
        availId, name, f.Float("V_COUNT_FLOAT", ARow.Count()), f.Text("S_TEXT", ARow.Text()),
        f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
        f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()),
        typeId != 0 ? f.Key("CLASSDBID", ARow.PIClassDBId()) : 0,
        typeId != 0 ? f.Key("CLASSID", ARow.PIClassId()) : 0,
        typeId != 0 ? f.Text("CLASSNAME", ARow.PIClassName()) : QString(), icon,
        number("COUNTAVAIL", ARow.UsageAvail(), ARow.CountAvail()),
        f.Key("UNITCOUNTDBID", ARow.UnitCountDBId()), f.Key("UNITCOUNTID", ARow.UnitCountId()),
        f.Text("UNITCOUNTPREFIX", ARow.UnitCountPrefix()),
        number("NOMINAL", ARow.UsageNominal(), ARow.Nominal()),
        f.Key("UNITNOMDBID", ARow.UnitNominalDBId()), f.Key("UNITNOMID", ARow.UnitNominalId()),
        f.Text("UNITNOMPREFIX", ARow.UnitNominalPrefix()),
        f.Text("CASETYPENAME", ARow.CaseTypeName()));
    // Project data is touched only when the query selects at least one of the two columns; the
    // other then falls back to the row's value.
    if (f.Has("PROJECTNAME") || f.Has("PROJECTINPROGRESS"))
        ARow.UpdateProjectData(f.Text("PROJECTNAME", ARow.ProjectName()),
                               f.NotNull("PROJECTINPROGRESS", ARow.ProjectInProgress()));
    // When the item has no stock link, the flag is forced to 0 even if AVAILFLAG holds a value.
    if (f.Has("AVAILFLAG"))
        ARow.UpdateAvailFlag(availId != 0 ? static_cast<quint32>(f.Integer("AVAILFLAG")) : 0);
}

void ReadRow(TIBQuery& AQuery, TKVNote& ARow) {
    const TKVRowFields f(AQuery);
    ARow.UpdateData(f.IntegerOrNull("V_MARKER", -1, ARow.Marker()), f.Text("S_TEXT", ARow.Text()),
                    f.DateTime("C_TIMESTAMP", ARow.CreateDateTime()),
                    f.DateTime("U_TIMESTAMP", ARow.UpdateDateTime()));
}

// --------------------------------------------------------------------------- new rows

namespace {

// DBID and ID are read before construction because the row takes its key in its constructor;
// ReadRow then fills in everything else.
template <class TRow> std::unique_ptr<TRow> NewDBRow(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TRow>(f.Key("DBID"), f.Key("ID"));
    ReadRow(AQuery, *row);
    return row;
}

// This is for rows keyed by ID alone.
template <class TRow> std::unique_ptr<TRow> NewLocalRow(TIBQuery& AQuery) {
    auto row = std::make_unique<TRow>(TKVRowFields(AQuery).Key("ID"));
    ReadRow(AQuery, *row);
    return row;
}

} // namespace

template <> std::unique_ptr<TKVUnit> NewRowFromQuery<TKVUnit>(TIBQuery& AQuery) {
    return NewDBRow<TKVUnit>(AQuery);
}
template <> std::unique_ptr<TKVMaker> NewRowFromQuery<TKVMaker>(TIBQuery& AQuery) {
    return NewDBRow<TKVMaker>(AQuery);
}
template <> std::unique_ptr<TKVCase> NewRowFromQuery<TKVCase>(TIBQuery& AQuery) {
    return NewDBRow<TKVCase>(AQuery);
}
// Pins also take their owner element type key at construction, so it is read here and not by
// ReadRow.
template <> std::unique_ptr<TKVPin> NewRowFromQuery<TKVPin>(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TKVPin>(f.Key("DBID"), f.Key("ID"), f.Key("ELEMENTTYPEDBID"),
                                        f.Key("ELEMENTTYPEID"));
    ReadRow(AQuery, *row);
    return row;
}
template <> std::unique_ptr<TKVClass> NewRowFromQuery<TKVClass>(TIBQuery& AQuery) {
    return NewDBRow<TKVClass>(AQuery);
}
template <> std::unique_ptr<TKVSupplier> NewRowFromQuery<TKVSupplier>(TIBQuery& AQuery) {
    return NewLocalRow<TKVSupplier>(AQuery);
}
template <> std::unique_ptr<TKVElementAnalog> NewRowFromQuery<TKVElementAnalog>(TIBQuery& AQuery) {
    return NewDBRow<TKVElementAnalog>(AQuery);
}
template <>
std::unique_ptr<TKVElementSupplier> NewRowFromQuery<TKVElementSupplier>(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TKVElementSupplier>(f.Key("ID"), f.Key("ELEMENTTYPEDBID"),
                                                    f.Key("ELEMENTTYPEID"));
    ReadRow(AQuery, *row);
    return row;
}
template <> std::unique_ptr<TKVStorage> NewRowFromQuery<TKVStorage>(TIBQuery& AQuery) {
    return NewLocalRow<TKVStorage>(AQuery);
}
// Element types take their class key at construction, ahead of ReadRow.
template <> std::unique_ptr<TKVElementType> NewRowFromQuery<TKVElementType>(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TKVElementType>(f.Key("DBID"), f.Key("ID"), f.Key("CLASSDBID"),
                                                f.Key("CLASSID"));
    ReadRow(AQuery, *row);
    return row;
}
template <> std::unique_ptr<TKVParam> NewRowFromQuery<TKVParam>(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TKVParam>(f.Key("DBID"), f.Key("ID"), f.Key("ELEMENTTYPEDBID"),
                                          f.Key("ELEMENTTYPEID"));
    ReadRow(AQuery, *row);
    return row;
}
template <> std::unique_ptr<TKVBaseParam> NewRowFromQuery<TKVBaseParam>(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TKVBaseParam>(f.Key("DBID"), f.Key("ID"), f.Key("CLASSDBID"),
                                              f.Key("CLASSID"));
    ReadRow(AQuery, *row);
    return row;
}
// Stock records take ID plus the element type key; ReadRow then reads the type key again for
// UpdateData.
template <> std::unique_ptr<TKVElementAvail> NewRowFromQuery<TKVElementAvail>(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TKVElementAvail>(f.Key("ID"), f.Key("ELEMENTTYPEDBID"),
                                                 f.Key("ELEMENTTYPEID"));
    ReadRow(AQuery, *row);
    return row;
}
template <> std::unique_ptr<TKVProject> NewRowFromQuery<TKVProject>(TIBQuery& AQuery) {
    return NewLocalRow<TKVProject>(AQuery);
}
// Project items take ID and PROJECTID; PROJECTID is read only here, since ReadRow leaves the
// project key alone.
template <> std::unique_ptr<TKVProjectItem> NewRowFromQuery<TKVProjectItem>(TIBQuery& AQuery) {
    const TKVRowFields f(AQuery);
    auto row = std::make_unique<TKVProjectItem>(f.Key("ID"), f.Key("PROJECTID"));
    ReadRow(AQuery, *row);
    return row;
}
template <> std::unique_ptr<TKVNote> NewRowFromQuery<TKVNote>(TIBQuery& AQuery) {
    return NewLocalRow<TKVNote>(AQuery);
}

// ------------------------------------------------------------------------- shared reads

namespace {

// Opens ASQL, in which %1 stands for the kind's table and %2 for its key condition, with the key
// bound.
void OpenByKey(TIBQuery& AQuery, const TKVItemKind& AKind, const QString& ASQL, quint32 ADBId,
               quint32 AId) {
    // Closing first lets the same query object be reused whatever it was last used for.
    AQuery.Close();
    AQuery.SetSQL(ASQL.arg(AKind.TableName(), AKind.KeyCondition()));
    // VAR_DBID is bound only for kinds keyed by DBId, so those kinds' KeyCondition must name
    // :VAR_DBID and the others must not.
    if (AKind.KeyedByDBId)
        AQuery.ParamByName("VAR_DBID").SetAsKey(ADBId);
    AQuery.ParamByName("VAR_ID").SetAsKey(AId);
    AQuery.Open();
}

// Opens ASQL with the key bound to :VAR_DBID and :VAR_ID.
void OpenWithKey(TIBQuery& AQuery, const QString& ASQL, quint32 ADBId, quint32 AId) {
    AQuery.Close();
    AQuery.SetSQL(ASQL);
    AQuery.ParamByName("VAR_DBID").SetAsKey(ADBId);
    AQuery.ParamByName("VAR_ID").SetAsKey(AId);
    AQuery.Open();
}

} // namespace

// RDB$DATABASE holds a single row, so the outer SELECT returns one row exactly when EXISTS holds,
// and Eof therefore means the record is absent.
bool RecordExists(TIBQuery& AQuery, TKVItemType AItemType, quint32 ADBId, quint32 AId) {
    OpenByKey(
        AQuery, ItemKind(AItemType),
        QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT ID FROM %1 WHERE %2);"),
        ADBId, AId);
    const bool found = !AQuery.Eof();
    AQuery.Close();
    return found;
}

std::optional<QString> ReadRecordName(TIBQuery& AQuery, TKVItemType AItemType, quint32 ADBId,
                                      quint32 AId) {
    const TKVItemKind& kind = ItemKind(AItemType);
    // The exception is raised before the query is touched, so a kind without a name column leaves
    // the query as it was.
    if (!kind.NameColumn)
        throw Exception(
            QStringLiteral("The records of %1 have no name column").arg(kind.TableName()));
    OpenByKey(AQuery, kind,
              QStringLiteral("SELECT FIRST 1 SKIP 0 ") + QLatin1String(kind.NameColumn) +
                  QStringLiteral(" FROM %1 WHERE %2;"),
              ADBId, AId);
    // An empty optional means no record with that key; a record that exists gives whatever
    // AsString returns for its name column, NULL included.
    std::optional<QString> name;
    if (!AQuery.Eof())
        name = AQuery.Fields(0).AsString();
    AQuery.Close();
    return name;
}

// ARef is written only when the element type exists. The class comes through a LEFT JOIN, so a
// type whose class row is missing still counts as found.
bool ReadElementTypeRef(TIBQuery& AQuery, quint32 ADBId, quint32 AId, TKVElementTypeRef& ARef) {
    OpenWithKey(AQuery,
                QStringLiteral("SELECT FIRST 1 SKIP 0 TET.S_TYPENAME, TET.CLASSDBID, TET.CLASSID, "
                               "TC.S_NAME AS CLASSNAME FROM T_ELEMENT_TYPE TET LEFT JOIN T_CLASS "
                               "TC ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID WHERE "
                               "TET.DBID = :VAR_DBID AND TET.ID = :VAR_ID;"),
                ADBId, AId);
    const bool found = !AQuery.Eof();
    if (found) {
        ARef.Name = AQuery.FieldByName("S_TYPENAME").AsString();
        ARef.ClassKey = {FieldKey(AQuery, "CLASSDBID"), FieldKey(AQuery, "CLASSID")};
        ARef.ClassName = AQuery.FieldByName("CLASSNAME").AsString();
    }
    AQuery.Close();
    return found;
}

// The unit comes through a LEFT JOIN, so a base parameter whose unit row is missing is still
// returned.
std::optional<TKVBaseParamRef> ReadBaseParamRef(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    OpenWithKey(AQuery,
                QStringLiteral("SELECT FIRST 1 SKIP 0 TBP.UPID, TBP.UNITDBID, TBP.UNITID, "
                               "TU.S_PREFIX AS UNITPREFIX FROM T_BASE_PARAM TBP LEFT JOIN T_UNIT "
                               "TU ON TBP.UNITDBID = TU.DBID AND TBP.UNITID = TU.ID WHERE "
                               "TBP.DBID = :VAR_DBID AND TBP.ID = :VAR_ID;"),
                ADBId, AId);
    std::optional<TKVBaseParamRef> ref;
    if (!AQuery.Eof()) {
        ref.emplace();
        ref->UPID = AQuery.FieldByName("UPID").AsString();
        ref->Unit = {FieldKey(AQuery, "UNITDBID"), FieldKey(AQuery, "UNITID")};
        ref->UnitPrefix = AQuery.FieldByName("UNITPREFIX").AsString();
    }
    AQuery.Close();
    return ref;
}

std::optional<TKVElementTypeNominal> ReadElementTypeNominal(TIBQuery& AQuery, quint32 ADBId,
                                                            quint32 AId) {
    // Only parameters of this element type that carry a unit key and have bit 8 of V_FLAG set (as
    // UDF_KVF_GETBIT reports it) qualify, and FIRST 1 takes one of them.
    OpenWithKey(AQuery,
                QStringLiteral(
                    "SELECT FIRST 1 SKIP 0 TPR.UNITDBID, TPR.UNITID, TPR.V_MINVAL, TPR.V_TYPEVAL, "
                    "TPR.V_MAXVAL, TU.S_PREFIX AS UNITPREFIX FROM T_PARAM TPR LEFT JOIN T_UNIT TU "
                    "ON TU.DBID = TPR.UNITDBID AND TU.ID = TPR.UNITID WHERE TPR.ELEMENTTYPEDBID = "
                    ":VAR_DBID AND TPR.ELEMENTTYPEID = :VAR_ID AND TPR.UNITDBID IS NOT NULL AND "
                    "TPR.UNITID IS NOT NULL AND UDF_KVF_GETBIT(TPR.V_FLAG, 8) = 1;"),
                ADBId, AId);
    std::optional<TKVElementTypeNominal> nominal;
    if (!AQuery.Eof()) {
        nominal.emplace();
        nominal->UnitDBId = FieldKey(AQuery, "UNITDBID");
        nominal->UnitId = FieldKey(AQuery, "UNITID");
        nominal->UnitPrefix = AQuery.FieldByName("UNITPREFIX").AsString();
        // The value is the first non-NULL of typical, minimum and maximum, in that order; for
        // example, typical NULL and minimum 10 gives 10. If all three are NULL, Value keeps
        // whatever TKVElementTypeNominal starts with.
        for (const char* column : {"V_TYPEVAL", "V_MINVAL", "V_MAXVAL"})
            if (const TIBField& field = AQuery.FieldByName(column); !field.IsNull()) {
                nominal->Value = field.AsDouble();
                break;
            }
    }
    AQuery.Close();
    return nominal;
}

namespace {

// The SQL must name both :VAR_CLASSDBID and :VAR_CLASSID, since both are bound.
void BindClassKey(TIBQuery& AQuery, quint32 AClassDBId, quint32 AClassId) {
    AQuery.ParamByName("VAR_CLASSDBID").SetAsKey(AClassDBId);
    AQuery.ParamByName("VAR_CLASSID").SetAsKey(AClassId);
}

} // namespace

int CountClassBaseParams(TIBQuery& AQuery, quint32 AClassDBId, quint32 AClassId) {
    AQuery.Close();
    AQuery.SetSQL(QStringLiteral("SELECT COUNT(ID) FROM T_BASE_PARAM WHERE CLASSDBID = "
                                 ":VAR_CLASSDBID AND CLASSID = :VAR_CLASSID;"));
    BindClassKey(AQuery, AClassDBId, AClassId);
    AQuery.Open();
    // The count is read from the column named COUNT, and an empty result counts as 0.
    const int count = AQuery.Eof() ? 0 : AQuery.FieldByName("COUNT").AsInteger();
    AQuery.Close();
    return count;
}

void ReadClassBaseParams(TIBQuery& AQuery, quint32 AClassDBId, quint32 AClassId,
                         TKVBaseParamList& AList, const std::function<void(TKVBaseParam&)>& AEach) {
    // The list is cleared first, so afterwards it holds only this class's base parameters.
    if (!AList.Empty())
        AList.Clear();
    AQuery.Close();
    AQuery.SetSQL(QStringLiteral(
        "SELECT TBP.DBID, TBP.ID, TBP.UNITDBID, TBP.UNITID, TBP.S_NAME, TBP.S_DESCRIPTION, "
        "TBP.V_SELVALTYPE, TBP.UPID, TU.S_PREFIX AS UNITPREFIX FROM T_BASE_PARAM TBP LEFT JOIN "
        "T_UNIT TU ON TU.DBID = TBP.UNITDBID AND TU.ID = TBP.UNITID WHERE TBP.CLASSDBID = "
        ":VAR_CLASSDBID AND TBP.CLASSID = :VAR_CLASSID;"));
    BindClassKey(AQuery, AClassDBId, AClassId);
    // The rows are built with the caller's class key; because the SELECT has no CLASSID column,
    // ReadRow leaves that key alone.
    for (AQuery.Open(); !AQuery.Eof(); AQuery.Next()) {
        auto row = std::make_unique<TKVBaseParam>(FieldKey(AQuery, "DBID"), FieldKey(AQuery, "ID"),
                                                  AClassDBId, AClassId);
        ReadRow(AQuery, *row);
        // AEach runs on each row before the list takes ownership, so it can still change the row;
        // an empty function is skipped.
        if (AEach)
            AEach(*row);
        AList.Store(std::move(row));
    }
    AQuery.Close();
}
