/*
 * Builds and runs the statements that read the parameter values of element types for a class's
 * base parameters, and makes the texts of the parameter columns, their cells and the search
 * criteria. The base-parameter keys are split into groups of at most kBaseParamsPerStatement, and
 * ForEachKeyGroup puts each group's statement on the shared query before the caller's work opens
 * and reads it. TValueFields resolves the result columns once per opened statement and adds each
 * row to its type. When a profile with criteria is given, TProfileTally counts, for each type, the
 * criteria passed by the first record of each base parameter, and sets every type's Showing only
 * after all groups were read.
 */
#include "catalogue/KVElementTypeParams.h"

#include "core/KVParamValue.h"
#include "core/KVRowReaders.h"
#include "platform/ib/IBQuery.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace KVElementTypeParams {

namespace {

// Criterion texts are translated in the context KVElementTypeParams.
QString tr(const char* AText) {
    return QCoreApplication::translate("KVElementTypeParams", AText);
}

// The values of the base parameters whose keys the condition names; for one type, with that
// type's key as the parameters VAR_ELEMENTTYPEDBID, VAR_ELEMENTTYPEID.
QString ValuesFrom(const QString& ACondition, bool AAvailOnly, bool AOneType) {
    // Only the FROM and WHERE tail is built here; the caller puts the select columns in front. The
    // LEFT JOIN keeps values that have no unit row, and their UNITPREFIX is then null.
    QString sql = QStringLiteral(" FROM T_PARAM TPR LEFT JOIN T_UNIT TU ON TU.DBID = TPR.UNITDBID "
                                 "AND TU.ID = TPR.UNITID WHERE ");
    if (AOneType)
        sql += QStringLiteral("TPR.ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID AND TPR.ELEMENTTYPEID = "
                              ":VAR_ELEMENTTYPEID AND ");
    // The condition follows either "WHERE " or a trailing "AND ", so it must be a whole
    // expression. BaseParamCondition wraps its OR list in parentheses so that the type test and
    // the stock test apply to all of it.
    sql += ACondition;
    // EXISTS keeps only values of types that have at least one T_ELEMENT_AVAIL row.
    if (AAvailOnly)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM T_ELEMENT_AVAIL TEA WHERE "
                              "TEA.ELEMENTTYPEDBID = TPR.ELEMENTTYPEDBID AND TEA.ELEMENTTYPEID = "
                              "TPR.ELEMENTTYPEID)");
    return sql;
}

// The alias UNITPREFIX is the name TValueFields looks up.
const QString kValueColumns = QStringLiteral(
    "SELECT TPR.DBID, TPR.ID, TPR.ELEMENTTYPEDBID, TPR.ELEMENTTYPEID, TPR.BASEPARAMDBID, "
    "TPR.BASEPARAMID, TPR.UNITDBID, TPR.UNITID, TPR.V_MINVAL, TPR.V_TYPEVAL, TPR.V_MAXVAL, "
    "TPR.S_STRVAL, TPR.V_BOOLVAL, TPR.V_FLAG, TU.S_PREFIX AS UNITPREFIX");

// The base parameters go to the engine in groups, so that a class with very many of them does
// not make a statement longer than the engine takes.
constexpr int kBaseParamsPerStatement = 200;

// The keys of the base parameters, in list order.
std::vector<TKVDBKey> BaseParamKeys(const TKVBaseParamList& ABaseParams) {
    std::vector<TKVDBKey> keys;
    // VisitRows pushes one key per row, so the vector needs exactly Count() slots.
    keys.reserve(static_cast<size_t>(ABaseParams.Count()));
    ABaseParams.VisitRows(
        [&](const TKVBaseParam& ABaseParam) { keys.push_back(ABaseParam.PKey()); });
    return keys;
}

// Runs AWork for each group of the keys with AQuery set to ASelect and the values' condition of
// that group; AWork returns false to stop.
bool ForEachKeyGroup(TIBQuery& AQuery, const std::vector<TKVDBKey>& AKeys, const QString& ASelect,
                     bool AAvailOnly, bool AOneType, const std::function<bool()>& AWork) {
    // With 450 keys, first takes 0, 200 and 400, and the counts are 200, 200 and min(200, 450 -
    // 400) = 50. With no keys, the loop never runs, the query is left untouched and the result is
    // true.
    for (size_t first = 0; first < AKeys.size(); first += kBaseParamsPerStatement) {
        const size_t count = std::min<size_t>(kBaseParamsPerStatement, AKeys.size() - first);
        // The previous group's statement may still be open when its SQL is replaced.
        AQuery.Close();
        AQuery.SetSQL(ASelect +
                      ValuesFrom(BaseParamCondition(std::vector<TKVDBKey>(
                                     AKeys.begin() + static_cast<ptrdiff_t>(first),
                                     AKeys.begin() + static_cast<ptrdiff_t>(first + count))),
                                 AAvailOnly, AOneType));
        // Later groups are never set or read once AWork returns false.
        if (!AWork())
            return false;
    }
    return true;
}

// The value columns of the open query, looked up once for all its rows.
class TValueFields {
public:
    // Each field is looked up by name once per opened statement. Every group's work builds a new
    // TValueFields right after Open.
    explicit TValueFields(TIBQuery& AQuery)
        : FDBId(AQuery.FieldByName("DBID")), FId(AQuery.FieldByName("ID")),
          FTypeDBId(AQuery.FieldByName("ELEMENTTYPEDBID")),
          FTypeId(AQuery.FieldByName("ELEMENTTYPEID")),
          FBaseParamDBId(AQuery.FieldByName("BASEPARAMDBID")),
          FBaseParamId(AQuery.FieldByName("BASEPARAMID")),
          FUnitDBId(AQuery.FieldByName("UNITDBID")), FUnitId(AQuery.FieldByName("UNITID")),
          FMin(AQuery.FieldByName("V_MINVAL")), FType(AQuery.FieldByName("V_TYPEVAL")),
          FMax(AQuery.FieldByName("V_MAXVAL")), FStr(AQuery.FieldByName("S_STRVAL")),
          FBool(AQuery.FieldByName("V_BOOLVAL")), FFlag(AQuery.FieldByName("V_FLAG")),
          FPrefix(AQuery.FieldByName("UNITPREFIX")) {}

    TKVDBKey TypeKey() const { return {Key(FTypeDBId), Key(FTypeId)}; }
    TKVDBKey BaseParamKey() const { return {Key(FBaseParamDBId), Key(FBaseParamId)}; }
    // Adds the current row's value to AElementType, its texts as the database gives them.
    void AddTo(TKVElementType& AElementType) const {
        QByteArrayView prefix, strVal;
        // When both text columns give their bytes, the texts go to AddParamWin1251 as those bytes.
        // Otherwise both are turned into QString and AddParam is used.
        if (!FPrefix.TextBytes(prefix) || !FStr.TextBytes(strVal)) {
            // The bool value is true only for values above 0. The four negated IsNull flags tell
            // whether min, typical, max and bool carry a value.
            AElementType.AddParam(Key(FDBId), Key(FId), Key(FBaseParamDBId), Key(FBaseParamId),
                                  Key(FUnitDBId), Key(FUnitId), FPrefix.AsString(), FMin.AsDouble(),
                                  FType.AsDouble(), FMax.AsDouble(), FStr.AsString(),
                                  FBool.AsInt64() > 0, static_cast<quint32>(FFlag.AsInt64()),
                                  !FMin.IsNull(), !FType.IsNull(), !FMax.IsNull(), !FBool.IsNull());
            return;
        }
        AElementType.AddParamWin1251(Key(FDBId), Key(FId), Key(FBaseParamDBId), Key(FBaseParamId),
                                     Key(FUnitDBId), Key(FUnitId), prefix, FMin.AsDouble(),
                                     FType.AsDouble(), FMax.AsDouble(), strVal, FBool.AsInt64() > 0,
                                     static_cast<quint32>(FFlag.AsInt64()), !FMin.IsNull(),
                                     !FType.IsNull(), !FMax.IsNull(), !FBool.IsNull());
    }

private:
    static quint32 Key(const TIBField& AField) { return AField.AsKey(); }

    // These are references to the query's own field objects, so reading them gives the current
    // row.
    const TIBField &FDBId, &FId, &FTypeDBId, &FTypeId, &FBaseParamDBId, &FBaseParamId, &FUnitDBId,
        &FUnitId, &FMin, &FType, &FMax, &FStr, &FBool, &FFlag, &FPrefix;
};

// The parametric profile tested as the values arrive: each type counts the criteria that the
// first record of their base parameter passes.
class TProfileTally {
public:
    // Without a profile, or with an empty one, FProfile stays null. Active is then false, and no
    // criteria or counters are kept.
    TProfileTally(const TKVParamSearchList* AProfile, int ATypes) {
        if (!AProfile || AProfile->Empty())
            return;
        FProfile = AProfile;
        AProfile->ForEachCriterion(
            [&](const TKVParamSearchData& ACriterion) { FCriteria.push_back(&ACriterion); });
        // There is one counter per list index, so ATypes must be the Count of the list whose
        // indices Test receives.
        FPassed.assign(static_cast<size_t>(ATypes), 0);
    }

    bool Active() const { return FProfile != nullptr; }
    // Whether a record of ABaseParam, added to the type that has none yet, is tested.
    bool Tests(const TKVDBKey& ABaseParam) const {
        for (const TKVParamSearchData* criterion : FCriteria)
            if (criterion->PKey() == ABaseParam)
                return true;
        return false;
    }
    // The first record of its base parameter of the type at AIndex.
    void Test(int AIndex, const TKVElementTypeParam& ARecord) {
        // A base parameter with two criteria adds up to 2 for one record. Each criterion still
        // counts at most once per type, because only the first record is tested.
        const TKVDBKey key{ARecord.BaseParamDBId, ARecord.BaseParamId};
        for (const TKVParamSearchData* criterion : FCriteria)
            if (criterion->PKey() == key && TKVElementType::TestRecordOnPS(ARecord, *criterion))
                ++FPassed[static_cast<size_t>(AIndex)];
    }
    // Every type's Showing by its count.
    void Apply(TKVElementTypeList& AList) const {
        // Take 3 criteria and a type that passed 2. With psuMatchAll the type is hidden; otherwise
        // it is shown. A type with no parameter records is hidden either way.
        const bool all = FProfile->ParamSearchUnion() == psuMatchAll;
        const quint32 criteria = static_cast<quint32>(FCriteria.size());
        for (int i = 0; i < AList.Count(); ++i) {
            TKVElementType& type = AList.RowAtIndex(i);
            const quint32 passed = FPassed[static_cast<size_t>(i)];
            type.SetShowing(!type.ParamEmpty() && (all ? passed == criteria : passed > 0));
        }
    }

private:
    const TKVParamSearchList* FProfile = nullptr;
    std::vector<const TKVParamSearchData*> FCriteria;
    std::vector<quint32> FPassed;
};

} // namespace

// Keys {1011,5} and {1011,6} give "((TPR.BASEPARAMDBID = 1011 AND TPR.BASEPARAMID = 5) OR
// (TPR.BASEPARAMDBID = 1011 AND TPR.BASEPARAMID = 6))". The keys are written into the text rather
// than bound as parameters.
QString BaseParamCondition(const std::vector<TKVDBKey>& AKeys) {
    QString condition = QStringLiteral("(");
    for (size_t i = 0; i < AKeys.size(); ++i) {
        if (i > 0)
            condition += QStringLiteral(" OR ");
        condition += QStringLiteral("(TPR.BASEPARAMDBID = %1 AND TPR.BASEPARAMID = %2)")
                         .arg(KeyToSQLText(AKeys[i].DBId), KeyToSQLText(AKeys[i].Id));
    }
    return condition + QLatin1Char(')');
}

void LoadBaseParams(TIBQuery& AQuery, quint32 AClassDBId, quint32 AClassId,
                    const TKVParamSearchList* AProfile, TKVBaseParamList& ABaseParams) {
    // The callback runs for each row read and marks it SBP when any criterion of the profile names
    // its key. Without a profile, every row gets false.
    ReadClassBaseParams(AQuery, AClassDBId, AClassId, ABaseParams, [&](TKVBaseParam& ARow) {
        bool searched = false;
        if (AProfile)
            AProfile->ForEachCriterion([&](const TKVParamSearchData& ACriterion) {
                // After the first match the comparison is skipped, but ForEachCriterion still
                // visits the remaining criteria.
                searched = searched || ACriterion.PKey() == ARow.PKey();
            });
        ARow.SetSBP(searched);
    });
}

bool LoadParamValues(TIBQuery& AQuery, const TKVBaseParamList& ABaseParams, bool AAvailOnly,
                     TKVElementTypeList& AList, const TKVParamSearchList* AProfile,
                     const std::function<bool()>& AStep) {
    // A type's records take the room of one value of every base parameter at once.
    const int perType = ABaseParams.Count();
    TProfileTally tally(AProfile, AList.Count());
    const bool done =
        ForEachKeyGroup(AQuery, BaseParamKeys(ABaseParams), kValueColumns, AAvailOnly, false, [&] {
            AQuery.Open();
            const TValueFields fields(AQuery);
            // The values of a type mostly come one after another: its row is looked up once.
            TKVDBKey lastType{0, 0};
            int index = -1;
            while (!AQuery.Eof()) {
                const TKVDBKey type = fields.TypeKey();
                if (!(type == lastType)) {
                    lastType = type;
                    index = AList.PeekIndexByPKey(type.DBId, type.Id);
                    // Records are reserved only while the type has none. A type met again, later
                    // in the same group or in another group, is not reserved for twice.
                    if (index >= 0 && AList.RowAtIndex(index).ParamEmpty())
                        AList.RowAtIndex(index).ReserveParams(perType);
                }
                if (index >= 0) {
                    TKVElementType& row = AList.RowAtIndex(index);
                    const TKVDBKey baseParam = fields.BaseParamKey();
                    // first is decided before AddTo, because after adding, the lookup finds the
                    // new record. Only a base parameter's first record is tested; later records of
                    // it are added without a test.
                    const bool first = tally.Active() && tally.Tests(baseParam) &&
                                       !row.GetParamByBaseParamPKey(baseParam.DBId, baseParam.Id);
                    fields.AddTo(row);
                    if (first)
                        tally.Test(index,
                                   *row.GetParamByBaseParamPKey(baseParam.DBId, baseParam.Id));
                }
                // AStep also runs for rows of types the list does not hold. On false, the tally is
                // not applied, so Showing stays as it was.
                if (AStep && !AStep())
                    return false;
                AQuery.Next();
            }
            AQuery.Close();
            return true;
        });
    // The statement goes: the engine keeps what its last run needed (the record numbers of a
    // million values) while the statement is prepared.
    AQuery.Close();
    AQuery.Unprepare();
    // Showing is set only after every group was read.
    if (done && tally.Active())
        tally.Apply(AList);
    return done;
}

void LoadParamValuesOfType(TIBQuery& AQuery, const TKVBaseParamList& ABaseParams, bool AAvailOnly,
                           TKVElementType& AElementType) {
    // The old records are cleared so that reading again does not add duplicates.
    AElementType.ClearParamList();
    ForEachKeyGroup(AQuery, BaseParamKeys(ABaseParams), kValueColumns, AAvailOnly, true, [&] {
        // Each group is a new statement, so the type's key is bound again after every SetSQL.
        AQuery.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(AElementType.DBId());
        AQuery.ParamByName("VAR_ELEMENTTYPEID").SetAsKey(AElementType.Id());
        AQuery.Open();
        const TValueFields fields(AQuery);
        while (!AQuery.Eof()) {
            fields.AddTo(AElementType);
            AQuery.Next();
        }
        AQuery.Close();
        return true;
    });
}

// A name "U" with the unit prefix "V" and SBP set gives "U (V) *".
QString ColumnCaption(const TKVBaseParam& ABaseParam) {
    QString caption =
        ABaseParam.UnitId() != 0
            ? QStringLiteral("%1 (%2)").arg(ABaseParam.Name(), ABaseParam.UnitPrefix())
            : ABaseParam.Name();
    if (ABaseParam.SBP())
        caption += QStringLiteral(" *");
    return caption;
}

QString CellText(const TKVBaseParam& ABaseParam, const TKVElementType& AElementType) {
    const TKVElementTypeParam* value =
        AElementType.GetParamByBaseParamPKey(ABaseParam.DBId(), ABaseParam.Id());
    if (!value)
        return QString();
    // The unit is shown in the cell only when the value has a unit that differs from the base
    // parameter's own. With base unit {1,4} and a value in {1,4}, no unit is shown; with a value
    // in {1,7}, it is.
    const bool ownUnit = ABaseParam.UnitId() != 0 && value->UnitDBId == ABaseParam.UnitDBId() &&
                         value->UnitId == ABaseParam.UnitId();
    return ParamValueToStr(value->StrVal(), value->BoolVal, value->Flag, value->MinVal,
                           value->TypeVal, value->MaxVal, value->UsageMinVal, value->UsageTypeVal,
                           value->UsageMaxVal, value->UsageBoolVal, value->UnitPrefix(),
                           !ownUnit && value->UnitId != 0, ABaseParam.SelectValueType());
}

QString CriterionText(const TKVParamSearchData& ACriterion) {
    // Numbers are written by FloatToStrKV. A SearchType not listed gives an empty text.
    switch (ACriterion.SearchType) {
    case pstNumeric:
        return tr("равно %1").arg(FloatToStrKV(ACriterion.Float1Val));
    case pstGoENumeric:
        return tr("больше или равно %1").arg(FloatToStrKV(ACriterion.Float1Val));
    case pstLoENumeric:
        return tr("меньше или равно %1").arg(FloatToStrKV(ACriterion.Float1Val));
    case pstNumericInRange:
        return tr("от %1 до %2")
            .arg(FloatToStrKV(ACriterion.Float1Val), FloatToStrKV(ACriterion.Float2Val));
    case pstSubString:
        return tr("содержит \" %1 \"").arg(ACriterion.StrVal);
    case pstLogic:
        return tr("содержит логическое значение \" %1 \"").arg(BoolToYesNoStr(ACriterion.LogicVal));
    case pstAny:
        return tr("содержит любое значение");
    }
    return QString();
}

} // namespace KVElementTypeParams
