/*
 * Copies each table's row object into the parameters of a saving statement: the UPDATE, whose
 * parameters are prefixed "VAR_", or the insert procedure, prefixed "I_". Each BindRow builds a
 * TRowParams over the query and the prefix. That object turns a column name into
 * ParamByName(prefix + column) and offers helpers that bind either a value or NULL. The three
 * exported SetXOrNull functions hold the NULL rules those helpers apply, so callers binding
 * parameters outside BindRow can use the same rules. Columns only an insert sets are bound only
 * for the "I_" prefix, so the update statement never has to declare them.
 */
#include "core/KVRowWriters.h"

#include "platform/ib/IBQuery.h"

// Binds NULL for an empty text, so an optional column never stores an empty string: "" clears the
// parameter, "abc" binds "abc".
void SetTextOrNull(TIBParam& AParam, const QString& AText) {
    if (AText.isEmpty())
        AParam.Clear();
    else
        AParam.SetAsString(AText);
}

// Only the ID decides: ID 0 clears both halves even when ADBId is not 0, so a stored link is
// either whole or fully NULL. (5, 0) binds NULL, NULL; (0, 7) binds 0 and 7.
void SetLinkOrNull(TIBParam& ADBIdParam, TIBParam& AIdParam, quint32 ADBId, quint32 AId) {
    if (AId == 0) {
        ADBIdParam.Clear();
        AIdParam.Clear();
    } else {
        ADBIdParam.SetAsKey(ADBId);
        AIdParam.SetAsKey(AId);
    }
}

// Any negative value binds NULL, the -1 that readers use for no icon among them; 0 is a real icon
// and is bound.
void SetIconOrNull(TIBParam& AParam, qint32 AIconId) {
    if (AIconId < 0)
        AParam.Clear();
    else
        AParam.SetAsInteger(AIconId);
}

namespace {

// The parameters of one statement under one prefix.
class TRowParams {
public:
    // Keeps only references, so the query and the prefix string must outlive the object; each
    // BindRow keeps it as a local for the length of the call.
    TRowParams(TIBQuery& AQuery, const QString& APrefix) : FQuery(AQuery), FPrefix(APrefix) {}

    // Builds the full name on each call: prefix "VAR_" with "S_NAME" looks up VAR_S_NAME.
    TIBParam& operator()(const char* AColumn) const {
        return FQuery.ParamByName(FPrefix + QLatin1String(AColumn));
    }
    // Whether the statement is the insert, which alone sets the record's owner.
    bool Insert() const { return FPrefix == QLatin1String("I_"); }

    void Text(const char* AColumn, const QString& AText) const {
        SetTextOrNull((*this)(AColumn), AText);
    }
    void Link(const char* ADBIdColumn, const char* AIdColumn, quint32 ADBId, quint32 AId) const {
        SetLinkOrNull((*this)(ADBIdColumn), (*this)(AIdColumn), ADBId, AId);
    }
    // A single key column: 0 binds NULL. Keys bound with SetAsKey directly elsewhere in this file
    // bind 0 instead.
    void Key(const char* AColumn, quint32 AId) const {
        if (AId != 0)
            (*this)(AColumn).SetAsKey(AId);
        else
            (*this)(AColumn).Clear();
    }
    // When AUsage is false the parameter is cleared and AValue is ignored.
    void Number(const char* AColumn, bool AUsage, double AValue) const {
        if (AUsage)
            (*this)(AColumn).SetAsDouble(AValue);
        else
            (*this)(AColumn).Clear();
    }
    // Binds 0 for V_FLAG. The param and stock-record writers instead store the row's own Flag.
    void NoFlag() const { (*this)("V_FLAG").SetAsInteger(0); }

private:
    TIBQuery& FQuery;
    const QString& FPrefix;
};

} // namespace

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVUnit& ARow) {
    const TRowParams param(AQuery, APrefix);
    // Required texts such as S_PREFIX and S_NAME are bound as given, so an empty one is stored as
    // an empty string rather than NULL.
    param("S_PREFIX").SetAsString(ARow.Prefix());
    param.Text("S_NAMEDEF", ARow.NameDef());
    param.Text("S_NAME", ARow.Name());
    param.Text("S_DESCRIPTION", ARow.Description());
    // A factor of 0 or below binds NULL; 1000 is bound as 1000.
    param.Number("V_FACTOR", ARow.Factor() > 0, ARow.Factor());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVMaker& ARow) {
    const TRowParams param(AQuery, APrefix);
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_URL", ARow.Url());
    param.Text("S_DESCRIPTION", ARow.Description());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVPin& ARow) {
    const TRowParams param(AQuery, APrefix);
    // The pin's element type is bound on insert only, so an update never moves a pin to another
    // type.
    if (param.Insert()) {
        param("ELEMENTTYPEDBID").SetAsKey(ARow.ElementTypeDBId());
        param("ELEMENTTYPEID").SetAsKey(ARow.ElementTypeId());
    }
    param("V_NUM").SetAsInteger(ARow.Num());
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_DESCRIPTION", ARow.Description());
    param("V_ASSIGN").SetAsInteger(ARow.PinType());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVSupplier& ARow) {
    const TRowParams param(AQuery, APrefix);
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_ADDRESS", ARow.Address());
    param.Text("S_PHONE", ARow.Phone());
    param.Text("S_URL", ARow.Url());
    param.Text("S_TEXT", ARow.Text());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementAnalog& ARow) {
    const TRowParams param(AQuery, APrefix);
    // Both types and the four similarity indexes are bound on insert and update alike.
    param("PELEMENTTYPEDBID").SetAsKey(ARow.PrimaryElementTypeDBId());
    param("PELEMENTTYPEID").SetAsKey(ARow.PrimaryElementTypeId());
    param("AELEMENTTYPEDBID").SetAsKey(ARow.AnalogElementTypeDBId());
    param("AELEMENTTYPEID").SetAsKey(ARow.AnalogElementTypeId());
    param("V_FUNCTIONAL").SetAsInteger(ARow.SimilalFunctionalTypeIndex());
    param("V_FEATURES").SetAsInteger(ARow.SimilalFeaturesTypeIndex());
    param("V_CASE").SetAsInteger(ARow.SimilalCaseTypeIndex());
    param("V_PINOUT").SetAsInteger(ARow.SimilalPinoutTypeIndex());
    param.Text("S_TEXT", ARow.Text());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementSupplier& ARow) {
    const TRowParams param(AQuery, APrefix);
    // The keys are bound directly, so a 0 is stored as 0, not as NULL.
    param("ELEMENTTYPEDBID").SetAsKey(ARow.ElementTypeDBId());
    param("ELEMENTTYPEID").SetAsKey(ARow.ElementTypeId());
    param("SUPPLIERID").SetAsKey(ARow.SupplierId());
    param.Number("V_PRICE", ARow.UsagePrice(), ARow.Price());
    param.Text("S_TEXT", ARow.Text());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVCase& ARow) {
    const TRowParams param(AQuery, APrefix);
    param("S_TYPENAME").SetAsString(ARow.TypeName());
    param.Text("S_DESCRIPTION", ARow.Description());
    param("V_PINCOUNT").SetAsInteger(ARow.PinCount());
    param("V_MOUNTTYPE").SetAsInteger(ARow.MountTypeIndex());
    // The drawing parameters mean something only with a visual type.
    if (ARow.PttVisualType() != cvtUntyped) {
        param("V_CV_PTTTYPE").SetAsInteger(ARow.GetToPttVisualTypeIndex());
        param("V_CV_PTTPRM").SetAsInt64(ARow.PttVisualParams());
    } else {
        param("V_CV_PTTTYPE").Clear();
        param("V_CV_PTTPRM").Clear();
    }
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVClass& ARow) {
    const TRowParams param(AQuery, APrefix);
    // A class whose ParentId is 0 gets a NULL parent link.
    param.Link("PARENTDBID", "PARENTID", ARow.ParentDBId(), ARow.ParentId());
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_DESCRIPTION", ARow.Description());
    SetIconOrNull(param("ICONID"), ARow.IconId());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVStorage& ARow) {
    const TRowParams param(AQuery, APrefix);
    param.Key("PARENTID", ARow.ParentId());
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_DESCRIPTION", ARow.Description());
    param.Text("S_CELLLIST", ARow.CellList());
    SetIconOrNull(param("ICONID"), ARow.IconId());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVBaseParam& ARow) {
    const TRowParams param(AQuery, APrefix);
    param.Link("UNITDBID", "UNITID", ARow.UnitDBId(), ARow.UnitId());
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_DESCRIPTION", ARow.Description());
    param("V_SELVALTYPE").SetAsInteger(ARow.SelectValueTypeIndex());
    param.Text("UPID", ARow.UPId());
    param.NoFlag();
    // The class is bound after the flag and on insert only, so an update keeps the base parameter
    // in its class.
    if (param.Insert()) {
        param("CLASSDBID").SetAsKey(ARow.BPClassDBId());
        param("CLASSID").SetAsKey(ARow.BPClassId());
    }
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVParam& ARow) {
    const TRowParams param(AQuery, APrefix);
    if (param.Insert()) {
        param("ELEMENTTYPEDBID").SetAsKey(ARow.ElementTypeDBId());
        param("ELEMENTTYPEID").SetAsKey(ARow.ElementTypeId());
    }
    param.Link("BASEPARAMDBID", "BASEPARAMID", ARow.BaseParamDBId(), ARow.BaseParamId());
    param.Link("UNITDBID", "UNITID", ARow.UnitDBId(), ARow.UnitId());
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_DESCRIPTION", ARow.Description());
    param.Number("V_MINVAL", ARow.UsageMinVal(), ARow.MinVal());
    param.Number("V_TYPEVAL", ARow.UsageTypeVal(), ARow.TypeVal());
    param.Number("V_MAXVAL", ARow.UsageMaxVal(), ARow.MaxVal());
    param.Text("S_STRVAL", ARow.TextVal());
    // Stored as 1 or 0 while the Boolean is in use, NULL otherwise.
    if (ARow.UsageBoolVal())
        param("V_BOOLVAL").SetAsInteger(ARow.BoolVal() ? 1 : 0);
    else
        param("V_BOOLVAL").Clear();
    param.Text("S_TESTCOND", ARow.TestCond());
    param.Text("UPID", ARow.UPId());
    // Stores the row's own 64-bit flag rather than 0.
    param("V_FLAG").SetAsInt64(ARow.Flag());
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementType& ARow) {
    const TRowParams param(AQuery, APrefix);
    // The class is bound without a NULL check, so a class ID of 0 is stored as 0.
    param("CLASSDBID").SetAsKey(ARow.ETClassDBId());
    param("CLASSID").SetAsKey(ARow.ETClassId());
    param.Link("CASEDBID", "CASEID", ARow.CaseDBId(), ARow.CaseId());
    param.Link("MAKERDBID", "MAKERID", ARow.MakerDBId(), ARow.MakerId());
    param("S_TYPENAME").SetAsString(ARow.TypeName());
    param.Text("S_MARKING", ARow.Marking());
    param.Text("S_DESCRIPTION", ARow.Description());
    param.Text("S_DATASHEET", ARow.DataSheet());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVElementAvail& ARow) {
    const TRowParams param(AQuery, APrefix);
    param.Link("ELEMENTTYPEDBID", "ELEMENTTYPEID", ARow.ElementTypeDBId(), ARow.ElementTypeId());
    // The type ID alone decides: with a type the own name is NULL; without one the free name is
    // stored, and an empty name also becomes NULL.
    if (ARow.ElementTypeId() != 0)
        param("S_TYPENAME").Clear();
    else
        param.Text("S_TYPENAME", ARow.ElementTypeName());
    // Both conditions are needed. A nominal in use whose unit ID is 0 stores NULL for the unit
    // link and for V_NOMINAL alike.
    if (ARow.UsageNominal() && ARow.UnitNominalId() != 0) {
        param.Link("UNITNOMDBID", "UNITNOMID", ARow.UnitNominalDBId(), ARow.UnitNominalId());
        param("V_NOMINAL").SetAsDouble(ARow.Nominal());
    } else {
        param.Link("UNITNOMDBID", "UNITNOMID", 0, 0);
        param("V_NOMINAL").Clear();
    }
    param.Link("UNITCOUNTDBID", "UNITCOUNTID", ARow.UnitCountDBId(), ARow.UnitCountId());
    param.Key("STORAGEID", ARow.StorageId());
    // The count is always bound as the row holds it, never cleared.
    param("V_COUNT_FLOAT").SetAsDouble(ARow.Count());
    // A need of 0 or below binds NULL; 2.5 is stored as 2.5.
    param.Number("V_NEED_FLOAT", ARow.Need() > 0, ARow.Need());
    param.Text("S_MARKING", ARow.Marking());
    param.Text("S_CELL", ARow.Cell());
    param.Text("S_TEXT", ARow.Text());
    param("V_FLAG").SetAsInt64(ARow.Flag());
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVProject& ARow) {
    const TRowParams param(AQuery, APrefix);
    param("S_NAME").SetAsString(ARow.Name());
    param.Text("S_DESCRIPTION", ARow.Description());
    param("V_COUNTDEV_SCHEDULED").SetAsInteger(ARow.CountDeviceScheduled());
    param("V_COUNTDEV_COMPLETE").SetAsInteger(ARow.CountDeviceComplete());
    param.Text("S_CATEGORY", ARow.Category());
    // The dates are stored only when both are above 0: a begin date with an end of 0 clears both.
    if (ARow.DateBegin() > 0 && ARow.DateEnd() > 0) {
        param("D_BEGIN").SetAsDateTime(ARow.DateBegin());
        param("D_END").SetAsDateTime(ARow.DateEnd());
    } else {
        param("D_BEGIN").Clear();
        param("D_END").Clear();
    }
    // F_PROGRESS is 1 or NULL, never 0, since readers test it for not NULL.
    if (ARow.InProgress())
        param("F_PROGRESS").SetAsInteger(1);
    else
        param("F_PROGRESS").Clear();
    SetIconOrNull(param("ICONID"), ARow.IconId());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVProjectItem& ARow) {
    const TRowParams param(AQuery, APrefix);
    // The project is bound on insert only, so an update never moves an item to another project.
    if (param.Insert())
        param("PROJECTID").SetAsKey(ARow.ProjectId());
    // An item not using an element type stores a NULL link even when its key fields still hold
    // values.
    if (ARow.UsageElementType())
        param.Link("ELEMENTTYPEDBID", "ELEMENTTYPEID", ARow.ElementTypeDBId(),
                   ARow.ElementTypeId());
    else
        param.Link("ELEMENTTYPEDBID", "ELEMENTTYPEID", 0, 0);
    // The link is kept whatever the stock record's count holds.
    param.Key("ELEMENTAVAILID", ARow.ElementAvailId());
    param("V_COUNT_FLOAT").SetAsDouble(ARow.Count());
    param.Text("S_TEXT", ARow.Text());
    param.NoFlag();
}

void BindRow(TIBQuery& AQuery, const QString& APrefix, const TKVNote& ARow) {
    const TRowParams param(AQuery, APrefix);
    // The marker follows the icon rule: a negative marker binds NULL.
    SetIconOrNull(param("V_MARKER"), ARow.Marker());
    // The note's text is required and is bound as given, even when empty.
    param("S_TEXT").SetAsString(ARow.Text());
    param.NoFlag();
}
