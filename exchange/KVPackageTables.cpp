/*
 * Describes the nine package tables (their columns, NULL rules per direction, column pairs and
 * references) and builds from each description the SQL that export and import run against it.
 * MakeDescs fills one static array, built once on first use, which PackageTableDesc and
 * PackageTableOfItemType look up. TKVPackageRowReader copies the current row of a query into a
 * TKVPackageRow by column position. TKVPackageRowWriter binds such a row to the named :VAR_
 * parameters of a statement, after applying the import or export rule of each column.
 * ClassesParentsFirst reorders class rows so that, where a parent is in the package, it comes
 * before its children.
 */
#include "exchange/KVPackageTables.h"

#include "core/KVItemKinds.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVRecordNotice.h"

#include <QHash>

#include <array>

namespace {

// Shorthands of the column kinds that recur in every table.
constexpr TKVPackageColumn Key(const char* AName) {
    // Key columns are never bound as NULL in either direction: a NULL becomes 0.
    return {AName, ctInteger, vrZeroIfNull, vrZeroIfNull};
}
constexpr TKVPackageColumn Int(const char* AName) {
    return {AName, ctInteger, vrCopy, vrCopy};
}
constexpr TKVPackageColumn PairInt(const char* AName) {
    // A pair column takes its NULL from its pair as a whole, so every column made with PairInt
    // must be named as First or Second in the description's pairs, or the writer has no pair to
    // look up.
    return {AName, ctInteger, vrPair, vrPair};
}
constexpr TKVPackageColumn Float(const char* AName) {
    return {AName, ctFloat, vrCopy, vrCopy};
}
constexpr TKVPackageColumn Text(const char* AName) {
    return {AName, ctText, vrCopy, vrCopy};
}
// A name that is never NULL in a written row.
constexpr TKVPackageColumn Name(const char* AName) {
    return {AName, ctText, vrEmptyIfNull, vrEmptyIfNull};
}
constexpr TKVPackageColumn Picture(const char* AName) {
    return {AName, ctBlob, vrCopy, vrCopy};
}
constexpr TKVPackageColumn Created() {
    // Copied as is on export; on import a NULL creation time is written as TDateTime 0, which
    // IsPackageRowNewer also reads a NULL stored value as.
    return {"C_TIMESTAMP", ctDateTime, vrCopy, vrDayZeroIfNull};
}
constexpr TKVPackageColumn Updated() {
    return {"U_TIMESTAMP", ctDateTime, vrCopy, vrCopy};
}

// A pair by column names; ATest (export) and AImportTest name the column whose NULL makes the
// pair NULL, an empty AImportTest: only both NULL.
struct TPairNames {
    const char* First;
    const char* Second;
    const char* ExportTest;
    const char* ImportTest;
};

struct TReferenceNames {
    const char* DBId;
    const char* Id;
    TKVPackageTable Table;
    // Whether the reference must be set; it is copied into the description unchanged.
    bool Required;
};

// The table's name and object name come from its kind of records.
TKVPackageTableDesc MakeDesc(TKVPackageTable ATable, TKVItemType AItemType, const char* ACreateSQL,
                             std::vector<TKVPackageColumn> AColumns,
                             std::initializer_list<TPairNames> APairs = {},
                             std::initializer_list<TReferenceNames> AReferences = {}) {
    TKVPackageTableDesc d;
    d.Table = ATable;
    const TKVItemKind& kind = ItemKind(AItemType);
    d.Name = kind.TableName();
    d.CreateSQL = QLatin1String(ACreateSQL);
    d.ObjectName = kind.ObjectNameText();
    d.ItemType = AItemType;
    // The system-variable table has no DBID column and gets no generator name, so GeneratorSQL is
    // only meaningful for the other tables.
    if (ATable != ptSysVar)
        d.Generator = QStringLiteral("GEN_%1_ID").arg(d.Name);
    d.Columns = std::move(AColumns);
    const auto index = [&d](const char* AColumn) {
        // A null or empty name gives -1, which BoundValue reads as "no test column: the pair is
        // NULL only when both halves are". A name that matches no column also gives -1 from
        // ColumnIndex, so the names given here must match the column list exactly.
        return AColumn && *AColumn ? d.ColumnIndex(QLatin1String(AColumn)) : -1;
    };
    // Pairs and references are resolved to column indexes here, after Columns is set, because
    // index looks the names up in d.
    for (const TPairNames& p : APairs)
        d.Pairs.push_back(
            {index(p.First), index(p.Second), index(p.ExportTest), index(p.ImportTest)});
    for (const TReferenceNames& r : AReferences)
        d.References.push_back({index(r.DBId), index(r.Id), r.Table, r.Required});
    return d;
}

// Each entry is stored at its own enum index, so the array order, not the order of these
// assignments, is what PackageTableDesc relies on. The CREATE statements are kept as text only;
// the column lists below are what reading and writing use.
std::array<TKVPackageTableDesc, ptCount> MakeDescs() {
    std::array<TKVPackageTableDesc, ptCount> d;
    d[ptSysVar] = MakeDesc(
        ptSysVar, itSysVar,
        "CREATE TABLE SYS_VAR (ID INTEGER NOT NULL, S_PARAM VARCHAR(128) CHARACTER SET WIN1251 "
        "NOT NULL, V_INTEGER INTEGER, V_FLOAT DOUBLE PRECISION, V_STRING VARCHAR(255) CHARACTER "
        "SET WIN1251, V_TIMESTAMP TIMESTAMP);",
        {Int("ID"),
         Text("S_PARAM"),
         Int("V_INTEGER"),
         Float("V_FLOAT"),
         Text("V_STRING"),
         {"V_TIMESTAMP", ctDateTime, vrCopy, vrCopy}});
    // The class table refers to itself through its parent pair. Export tests PARENTID: a row with
    // PARENTDBID 5 and PARENTID NULL exports both as NULL. Import has no test column: the same row
    // imports as PARENTDBID 5, PARENTID 0, and only a row with both NULL keeps a NULL parent.
    d[ptClass] = MakeDesc(
        ptClass, itClass,
        "CREATE TABLE T_CLASS (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, PARENTDBID INTEGER, "
        "PARENTID INTEGER, S_NAME VARCHAR(128) CHARACTER SET WIN1251 NOT NULL, S_DESCRIPTION "
        "VARCHAR(255) CHARACTER SET WIN1251, ICONID INTEGER, V_FLAG INTEGER, C_TIMESTAMP "
        "TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"), Key("ID"), PairInt("PARENTDBID"), PairInt("PARENTID"), Name("S_NAME"),
         Text("S_DESCRIPTION"), Int("ICONID"), Key("V_FLAG"), Created(), Updated()},
        {{"PARENTDBID", "PARENTID", "PARENTID", nullptr}},
        {{"PARENTDBID", "PARENTID", ptClass, false}});
    // This pair is tested on V_CV_PTTTYPE in both directions: when the type is NULL, the parameter
    // is bound NULL too, and when the type is set and the parameter NULL, the parameter is written
    // as 0.
    d[ptCase] = MakeDesc(
        ptCase, itCase,
        "CREATE TABLE T_CASE (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, S_TYPENAME "
        "VARCHAR(128) NOT NULL, S_DESCRIPTION VARCHAR(255), V_PINCOUNT SMALLINT, V_MOUNTTYPE "
        "NUMERIC(2,0), B_IMAGE BLOB SUB_TYPE 0, V_CV_PTTTYPE NUMERIC(2,0), V_CV_PTTPRM INTEGER, "
        "V_FLAG INTEGER, C_TIMESTAMP TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"), Key("ID"), Name("S_TYPENAME"), Text("S_DESCRIPTION"), Key("V_PINCOUNT"),
         Int("V_MOUNTTYPE"), Picture("B_IMAGE"), PairInt("V_CV_PTTTYPE"), PairInt("V_CV_PTTPRM"),
         Key("V_FLAG"), Created(), Updated()},
        {{"V_CV_PTTTYPE", "V_CV_PTTPRM", "V_CV_PTTTYPE", "V_CV_PTTTYPE"}});
    d[ptMaker] = MakeDesc(
        ptMaker, itMaker,
        "CREATE TABLE T_MAKER (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, S_NAME VARCHAR(128) "
        "CHARACTER SET WIN1251 NOT NULL, S_URL VARCHAR(255) CHARACTER SET WIN1251, "
        "S_DESCRIPTION VARCHAR(2048) CHARACTER SET WIN1251, V_FLAG INTEGER, C_TIMESTAMP "
        "TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"), Key("ID"), Name("S_NAME"), Text("S_URL"), Text("S_DESCRIPTION"),
         Key("V_FLAG"), Created(), Updated()});
    d[ptUnit] = MakeDesc(
        ptUnit, itUnit,
        "CREATE TABLE T_UNIT (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, S_PREFIX VARCHAR(16) "
        "NOT NULL, S_NAMEDEF VARCHAR(16), S_NAME VARCHAR(128), S_DESCRIPTION VARCHAR(255), "
        "V_FACTOR DOUBLE PRECISION, V_FLAG INTEGER, C_TIMESTAMP TIMESTAMP, U_TIMESTAMP "
        "TIMESTAMP);",
        {Key("DBID"), Key("ID"), Name("S_PREFIX"), Text("S_NAMEDEF"), Text("S_NAME"),
         Text("S_DESCRIPTION"), Float("V_FACTOR"), Key("V_FLAG"), Created(), Updated()});
    // Unlike the unit reference, the class reference is a plain key pair: a NULL class is written
    // as 0, never as NULL.
    d[ptBaseParam] = MakeDesc(
        ptBaseParam, itBaseParam,
        "CREATE TABLE T_BASE_PARAM (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, CLASSDBID "
        "INTEGER NOT NULL, CLASSID INTEGER NOT NULL, UNITDBID INTEGER, UNITID INTEGER, S_NAME "
        "VARCHAR(128) NOT NULL, S_DESCRIPTION VARCHAR(255), V_SELVALTYPE NUMERIC(2,0), UPID "
        "VARCHAR(16), V_FLAG INTEGER, C_TIMESTAMP TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"), Key("ID"), Key("CLASSDBID"), Key("CLASSID"), PairInt("UNITDBID"),
         PairInt("UNITID"), Name("S_NAME"), Text("S_DESCRIPTION"), Int("V_SELVALTYPE"),
         Text("UPID"), Key("V_FLAG"), Created(), Updated()},
        {{"UNITDBID", "UNITID", "UNITID", nullptr}},
        {{"CLASSDBID", "CLASSID", ptClass, true}, {"UNITDBID", "UNITID", ptUnit, false}});
    d[ptElementType] = MakeDesc(
        ptElementType, itElementType,
        "CREATE TABLE T_ELEMENT_TYPE (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, CLASSDBID "
        "INTEGER NOT NULL, CLASSID INTEGER NOT NULL, CASEDBID INTEGER, CASEID INTEGER, MAKERDBID "
        "INTEGER, MAKERID INTEGER, S_TYPENAME VARCHAR(128) NOT NULL, S_MARKING VARCHAR(128), "
        "S_DESCRIPTION VARCHAR(2048), B_IMAGE BLOB SUB_TYPE 0, S_DATASHEET VARCHAR(255), V_FLAG "
        "INTEGER, C_TIMESTAMP TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"), Key("ID"), Key("CLASSDBID"), Key("CLASSID"), PairInt("CASEDBID"),
         PairInt("CASEID"), PairInt("MAKERDBID"), PairInt("MAKERID"), Name("S_TYPENAME"),
         Text("S_MARKING"), Text("S_DESCRIPTION"), Picture("B_IMAGE"), Text("S_DATASHEET"),
         Key("V_FLAG"), Created(), Updated()},
        {{"CASEDBID", "CASEID", "CASEDBID", nullptr}, {"MAKERDBID", "MAKERID", "MAKERID", nullptr}},
        {{"CLASSDBID", "CLASSID", ptClass, true},
         {"CASEDBID", "CASEID", ptCase, false},
         {"MAKERDBID", "MAKERID", ptMaker, false}});
    d[ptParam] = MakeDesc(
        ptParam, itParam,
        "CREATE TABLE T_PARAM (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, ELEMENTTYPEDBID "
        "INTEGER NOT NULL, ELEMENTTYPEID INTEGER NOT NULL, BASEPARAMDBID INTEGER, BASEPARAMID "
        "INTEGER, UNITDBID INTEGER, UNITID INTEGER, S_NAME VARCHAR(128) NOT NULL, S_DESCRIPTION "
        "VARCHAR(255), V_MINVAL DOUBLE PRECISION, V_TYPEVAL DOUBLE PRECISION, V_MAXVAL DOUBLE "
        "PRECISION, S_STRVAL VARCHAR(255), V_BOOLVAL NUMERIC(1,0), S_TESTCOND VARCHAR(1024), "
        "UPID VARCHAR(16), V_FLAG INTEGER, C_TIMESTAMP TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"),
         Key("ID"),
         Key("ELEMENTTYPEDBID"),
         Key("ELEMENTTYPEID"),
         PairInt("BASEPARAMDBID"),
         PairInt("BASEPARAMID"),
         PairInt("UNITDBID"),
         PairInt("UNITID"),
         Name("S_NAME"),
         Text("S_DESCRIPTION"),
         Float("V_MINVAL"),
         Float("V_TYPEVAL"),
         Float("V_MAXVAL"),
         {"S_STRVAL", ctText, vrCopy, vrEmptyIfNull},
         Int("V_BOOLVAL"),
         Text("S_TESTCOND"),
         Text("UPID"),
         Key("V_FLAG"),
         Created(),
         Updated()},
        {{"BASEPARAMDBID", "BASEPARAMID", "BASEPARAMID", nullptr},
         {"UNITDBID", "UNITID", "UNITID", nullptr}},
        {{"ELEMENTTYPEDBID", "ELEMENTTYPEID", ptElementType, true},
         {"BASEPARAMDBID", "BASEPARAMID", ptBaseParam, false},
         {"UNITDBID", "UNITID", ptUnit, false}});
    d[ptPin] = MakeDesc(
        ptPin, itPin,
        "CREATE TABLE T_PIN (DBID INTEGER NOT NULL, ID INTEGER NOT NULL, ELEMENTTYPEDBID INTEGER "
        "NOT NULL, ELEMENTTYPEID INTEGER NOT NULL, V_NUM SMALLINT NOT NULL, S_NAME VARCHAR(128) "
        "NOT NULL, S_DESCRIPTION VARCHAR(255), V_ASSIGN NUMERIC(2,0), V_FLAG INTEGER, "
        "C_TIMESTAMP TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"), Key("ID"), Key("ELEMENTTYPEDBID"), Key("ELEMENTTYPEID"), Key("V_NUM"),
         Name("S_NAME"), Text("S_DESCRIPTION"), Int("V_ASSIGN"), Key("V_FLAG"), Created(),
         Updated()},
        {}, {{"ELEMENTTYPEDBID", "ELEMENTTYPEID", ptElementType, true}});
    // Both references point at element types, so ReferringKeysSQL(ptElementType) gets two selects
    // from this one table.
    d[ptElementAnalog] = MakeDesc(
        ptElementAnalog, itElementAnalog,
        "CREATE TABLE T_ELEMENT_ANALOG(DBID INTEGER NOT NULL, ID INTEGER NOT NULL, "
        "PELEMENTTYPEDBID INTEGER NOT NULL, PELEMENTTYPEID INTEGER NOT NULL, AELEMENTTYPEDBID "
        "INTEGER NOT NULL, AELEMENTTYPEID INTEGER NOT NULL, V_FUNCTIONAL NUMERIC(1,0), "
        "V_FEATURES NUMERIC(1,0), V_CASE NUMERIC(1,0), V_PINOUT NUMERIC(1,0), S_TEXT "
        "VARCHAR(255), V_FLAG INTEGER, C_TIMESTAMP TIMESTAMP, U_TIMESTAMP TIMESTAMP);",
        {Key("DBID"), Key("ID"), Key("PELEMENTTYPEDBID"), Key("PELEMENTTYPEID"),
         Key("AELEMENTTYPEDBID"), Key("AELEMENTTYPEID"), Int("V_FUNCTIONAL"), Int("V_FEATURES"),
         Int("V_CASE"), Int("V_PINOUT"), Text("S_TEXT"), Key("V_FLAG"), Created(), Updated()},
        {},
        {{"PELEMENTTYPEDBID", "PELEMENTTYPEID", ptElementType, true},
         {"AELEMENTTYPEDBID", "AELEMENTTYPEID", ptElementType, true}});
    return d;
}

const std::array<TKVPackageTableDesc, ptCount>& Descs() {
    // A function-local static: built on the first call and shared by every later one.
    static const std::array<TKVPackageTableDesc, ptCount> descs = MakeDescs();
    return descs;
}

// The short alias of a table in the referring-key queries ("T_BASE_PARAM" gives "TBP").
QString TableAlias(const QString& ATableName) {
    // Takes the first letter of each non-empty part between underscores: "T_ELEMENT_TYPE" gives
    // "TET". The alias only has to be distinct within a single SELECT of the union.
    QString alias;
    for (const QString& part : ATableName.split(QLatin1Char('_')))
        if (!part.isEmpty())
            alias += part.at(0);
    return alias;
}

} // namespace

// ------------------------------------------------------------------------ TKVPackageTableDesc

int TKVPackageTableDesc::ColumnIndex(const QString& AName) const {
    // Matched case-insensitively; -1 when no column has the name.
    for (int i = 0; i < ColumnCount(); ++i)
        if (AName.compare(QLatin1String(Columns[static_cast<size_t>(i)].Name),
                          Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TKVPackageTableDesc::ColumnList() const {
    QStringList names;
    for (const TKVPackageColumn& c : Columns)
        names << QLatin1String(c.Name);
    return names.join(QStringLiteral(", "));
}

QString TKVPackageTableDesc::SelectSQL(const QString& ATail) const {
    // The columns are listed in description order, which is what TKVPackageRowReader expects when
    // it reads fields by position. ATail, when given, is appended after a space, e.g. a WHERE or
    // ORDER BY clause.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(ColumnList(), Name);
    if (!ATail.isEmpty())
        sql += QLatin1Char(' ') + ATail;
    return sql;
}

// Every column is bound as :VAR_ followed by its name, so the statement matches the parameter
// names TKVPackageRowWriter looks up. AReplTimestamp adds R_TIMESTAMP, which the writer fills from
// its own argument rather than from the row.
QString TKVPackageTableDesc::InsertSQL(bool AReplTimestamp) const {
    QStringList names;
    QStringList params;
    for (const TKVPackageColumn& c : Columns) {
        names << QLatin1String(c.Name);
        params << QStringLiteral(":VAR_") + QLatin1String(c.Name);
    }
    if (AReplTimestamp) {
        names << QStringLiteral("R_TIMESTAMP");
        params << QStringLiteral(":VAR_R_TIMESTAMP");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(Name, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The key columns are left out of SET and used in WHERE instead, so an update never moves a row to
// another key. R_TIMESTAMP is always set, unlike in InsertSQL, where it is optional.
QString TKVPackageTableDesc::UpdateSQL() const {
    QStringList sets;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (i == DBIdColumn || i == IdColumn)
            continue;
        const QLatin1String name(Columns[static_cast<size_t>(i)].Name);
        sets << QStringLiteral("%1 = :VAR_%1").arg(name);
    }
    sets << QStringLiteral("R_TIMESTAMP = :VAR_R_TIMESTAMP");
    return QStringLiteral("UPDATE %1 SET %2 WHERE DBID = :VAR_DBID AND ID = :VAR_ID;")
        .arg(Name, sets.join(QStringLiteral(", ")));
}

QString TKVPackageTableDesc::DeleteSQL() const {
    // Removes every row of one DBID, not a single row.
    return QStringLiteral("DELETE FROM %1 WHERE DBID = :VAR_DBID;").arg(Name);
}

QString TKVPackageTableDesc::CountSQL() const {
    return QStringLiteral("SELECT COUNT(ID) FROM %1 WHERE DBID = :VAR_DBID;").arg(Name);
}

QString TKVPackageTableDesc::PresenceSQL() const {
    // Returns at most one row with the two timestamps that IsPackageRowNewer compares, or no row
    // when the key is absent.
    return QStringLiteral("SELECT FIRST 1 SKIP 0 C_TIMESTAMP, U_TIMESTAMP FROM %1 WHERE DBID = "
                          ":VAR_DBID AND ID = :VAR_ID;")
        .arg(Name);
}

QString TKVPackageTableDesc::ExistsSQL() const {
    // Yields one row from the single-row RDB$DATABASE when the key exists and no row otherwise, so
    // the caller only has to test for an empty result.
    return QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT ID FROM %1 WHERE DBID "
                          "= :VAR_DBID AND ID = :VAR_ID)")
        .arg(Name);
}

QString TKVPackageTableDesc::GeneratorSQL() const {
    // GEN_ID with an increment of 0 reads the generator's current value without advancing it.
    return QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE;").arg(Generator);
}

const TKVPackageTableDesc& PackageTableDesc(TKVPackageTable ATable) {
    // at() throws for ptCount or any value out of range, instead of reading past the array.
    return Descs().at(static_cast<size_t>(ATable));
}

TKVPackageTable PackageTableOfItemType(TKVItemType AItemType) {
    for (const TKVPackageTableDesc& d : Descs())
        if (d.ItemType == AItemType)
            return d.Table;
    // ptCount is the answer when no package table has records of AItemType.
    return ptCount;
}

// Sends one notice that lists every data table as wholly changed, instead of one notice per table.
void NotifyPackageDataChanged() {
    TKVRecordChanges changes;
    for (const TKVPackageTable table : KVPackageDataTables)
        changes.push_back(AllRecordsChanged(PackageTableDesc(table).ItemType));
    NotifyRecordsChanged(changes);
}

// Collects the distinct (DBID, ID) keys that rows of the other data tables use to refer to ATable,
// leaving out pairs where either half is NULL. A table's references to itself, such as the class
// parent, are skipped because its own description is passed over. UNION also removes duplicates
// between the selects. When no table refers to ATable, the result is an empty string rather than
// an SQL statement.
QString ReferringKeysSQL(TKVPackageTable ATable) {
    QStringList selects;
    for (const TKVPackageTable table : KVPackageDataTables) {
        if (table == ATable)
            continue;
        const TKVPackageTableDesc& d = PackageTableDesc(table);
        const QString alias = TableAlias(d.Name);
        for (const TKVPackageReference& r : d.References) {
            if (r.Table != ATable)
                continue;
            const QString dbid = alias + QLatin1Char('.') +
                                 QLatin1String(d.Columns[static_cast<size_t>(r.DBIdColumn)].Name);
            const QString id = alias + QLatin1Char('.') +
                               QLatin1String(d.Columns[static_cast<size_t>(r.IdColumn)].Name);
            selects << QStringLiteral("SELECT DISTINCT %1, %2 FROM %3 %4 WHERE %1 IS NOT NULL AND "
                                      "%2 IS NOT NULL")
                           .arg(dbid, id, d.Name, alias);
        }
    }
    if (selects.isEmpty())
        return QString();
    return selects.join(QStringLiteral(" UNION ")) + QLatin1Char(';');
}

// ------------------------------------------------------------------------ TKVPackageRowReader

TKVPackageRowReader::TKVPackageRowReader(const TKVPackageTableDesc& ADesc, TIBQuery& AQuery)
    : FDesc(ADesc) {
    // Field pointers are taken by position once, so the query must select exactly the
    // description's columns in its order (SelectSQL does) and must stay alive while the reader is
    // used.
    for (int i = 0; i < ADesc.ColumnCount(); ++i)
        FFields.push_back(&AQuery.Fields(i));
}

void TKVPackageRowReader::Read(TKVPackageRow& ARow) const {
    // For a NULL value only Null is set. The other members keep whatever a reused row held before,
    // so a consumer must test Null first.
    ARow.resize(FFields.size());
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TIBField& f = *FFields[i];
        TKVPackageValue& v = ARow[i];
        v.Null = f.IsNull();
        if (v.Null)
            continue;
        switch (FDesc.Columns[i].Type) {
        case ctInteger:
            v.Int = f.AsInt64();
            break;
        case ctFloat:
            v.Float = f.AsDouble();
            break;
        case ctDateTime:
            // Date-times are held in the Float member, as TDateTime is a double; the writer reads
            // them back from there.
            v.Float = f.AsDateTime();
            break;
        case ctText:
            v.Text = f.AsString();
            break;
        case ctBlob:
            v.Bytes = f.AsBytes();
            break;
        }
    }
}

// ------------------------------------------------------------------------ TKVPackageRowWriter

TKVPackageRowWriter::TKVPackageRowWriter(const TKVPackageTableDesc& ADesc, TIBQuery& AQuery,
                                         TKVPackageDirection ADirection)
    : FDesc(ADesc), FDirection(ADirection), FPairOf(ADesc.Columns.size(), -1) {
    // FindParam gives no parameter for columns the statement does not name; Bind skips those. For
    // PresenceSQL or ExistsSQL, that means only the key columns are bound.
    for (const TKVPackageColumn& c : ADesc.Columns)
        FParams.push_back(AQuery.FindParam(QStringLiteral("VAR_") + QLatin1String(c.Name)));
    FReplTimestamp = AQuery.FindParam(QStringLiteral("VAR_R_TIMESTAMP"));
    for (size_t p = 0; p < ADesc.Pairs.size(); ++p) {
        // Maps both halves of a pair to the pair's index; every other column keeps -1.
        FPairOf[static_cast<size_t>(ADesc.Pairs[p].First)] = static_cast<int>(p);
        FPairOf[static_cast<size_t>(ADesc.Pairs[p].Second)] = static_cast<int>(p);
    }
}

TKVPackageValue TKVPackageRowWriter::BoundValue(const TKVPackageRow& ARow, size_t AColumn) const {
    const TKVPackageColumn& column = FDesc.Columns[AColumn];
    const TKVPackageValue& v = ARow[AColumn];
    // The rule depends on the direction: the same column can be copied on export and defaulted on
    // import, as C_TIMESTAMP is.
    const TKVValueRule rule = FDirection == pdExport ? column.ExportRule : column.ImportRule;
    TKVPackageValue bound;
    if (rule == vrPair) {
        const TKVPackagePair& pair = FDesc.Pairs[static_cast<size_t>(FPairOf[AColumn])];
        const int test = FDirection == pdExport ? pair.ExportTest : pair.ImportTest;
        // A test column decides alone when there is one. Otherwise the pair is NULL only when both
        // halves are. When the pair is not NULL, a NULL half becomes 0, and both halves of a NULL
        // pair are bound NULL, whatever each holds.
        const bool pairNull = test >= 0 ? ARow[static_cast<size_t>(test)].Null
                                        : ARow[static_cast<size_t>(pair.First)].Null &&
                                              ARow[static_cast<size_t>(pair.Second)].Null;
        bound.Null = pairNull;
        if (!pairNull)
            bound.Int = v.Null ? 0 : v.Int;
        return bound;
    }
    // A value that is not NULL is bound as read, except in a pair, where the pair decision above
    // overrides it.
    if (!v.Null)
        return v;
    switch (rule) {
    case vrZeroIfNull:
        bound.Null = false;
        bound.Int = 0;
        break;
    case vrEmptyIfNull:
        // Only the NULL flag changes, so the parameter gets the default-constructed text of bound.
        bound.Null = false;
        break;
    case vrDayZeroIfNull:
        bound.Null = false;
        bound.Float = 0;
        break;
    // vrCopy: the NULL is kept.
    default:
        break;
    }
    return bound;
}

void TKVPackageRowWriter::Bind(const TKVPackageRow& ARow, TDateTime AReplTimestamp) const {
    // Parameters are walked in column order, the same order as FParams and the row.
    for (size_t i = 0; i < FParams.size(); ++i) {
        TIBParam* param = FParams[i];
        if (!param)
            continue;
        const TKVPackageValue v = BoundValue(ARow, i);
        if (v.Null) {
            // Clear binds SQL NULL, whatever value the parameter held from a previous row.
            param->Clear();
            continue;
        }
        switch (FDesc.Columns[i].Type) {
        case ctInteger:
            param->SetAsInt64(v.Int);
            break;
        case ctFloat:
            param->SetAsDouble(v.Float);
            break;
        case ctDateTime:
            param->SetAsDateTime(v.Float);
            break;
        case ctText:
            param->SetAsString(v.Text);
            break;
        case ctBlob:
            param->SetAsBytes(v.Bytes);
            break;
        }
    }
    // The replication time is only bound when the statement has that parameter, as InsertSQL(true)
    // and UpdateSQL do.
    if (FReplTimestamp)
        FReplTimestamp->SetAsDateTime(AReplTimestamp);
}

// ------------------------------------------------------------------------ Class order

std::vector<TKVPackageRow> ClassesParentsFirst(std::vector<TKVPackageRow> ARows) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ptClass);
    const int parentDBId = desc.ColumnIndex(QStringLiteral("PARENTDBID"));
    const int parentId = desc.ColumnIndex(QStringLiteral("PARENTID"));
    // Maps each row's own key to its position. For duplicate keys, insert keeps the last row, so
    // children point at that one.
    QHash<quint64, int> index;
    for (int i = 0; i < static_cast<int>(ARows.size()); ++i) {
        const TKVPackageRow& row = ARows[size_t(i)];
        index.insert(PackageKeyOf(row[TKVPackageTableDesc::DBIdColumn].Key(),
                                  row[TKVPackageTableDesc::IdColumn].Key()),
                     i);
    }
    // A parent gives -1 when both halves are NULL or when it is not in the package. In either case
    // the walk stops, and the row is placed as a root.
    const auto parentOf = [&](int AIndex) {
        const TKVPackageRow& row = ARows[size_t(AIndex)];
        if (row[size_t(parentDBId)].Null && row[size_t(parentId)].Null)
            return -1;
        return index.value(PackageKeyOf(row[size_t(parentDBId)].Key(), row[size_t(parentId)].Key()),
                           -1);
    };
    std::vector<char> placed(ARows.size(), 0);
    std::vector<TKVPackageRow> ordered;
    ordered.reserve(ARows.size());
    std::vector<int> chain;
    for (int i = 0; i < static_cast<int>(ARows.size()); ++i) {
        chain.clear();
        // Walks up from row i until it meets a row that is already placed or a missing parent,
        // marking each row on the way. Marking before moving on also ends a cycle of parents,
        // since the walk meets its own first row again.
        for (int j = i; j >= 0 && !placed[size_t(j)]; j = parentOf(j)) {
            placed[size_t(j)] = 1;
            chain.push_back(j);
        }
        // The chain is emitted from the topmost unplaced ancestor down to row i, so each parent is
        // added before its children. A parent placed earlier is already in ordered. For rows
        // A(parent B), B(parent C), C: i=0 walks A, B, C and emits C, B, A.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            ordered.push_back(std::move(ARows[size_t(*it)]));
    }
    // Every input row is moved into ordered exactly once, so the result has as many rows as ARows.
    return ordered;
}
