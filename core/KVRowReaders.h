#pragma once

// One reader per table: how the current row of a query becomes a row object. Lists, cards and
// every other reader of a table go through it, so a column is read in one place only.
//
// A reader takes the columns by their names in the table (DBID, ID, S_NAME ...) and the names
// of joined rows under fixed aliases (CLASSNAME, UNITPREFIX, PARENTCLASSNAME ...). A column the
// query does not select leaves the row's value as it is; a NULL key reads as 0 and a NULL icon
// as -1 (no icon).
//
// ReadRow fills the fields of an existing row without touching its key (a card's row, or a
// copy that is not stored yet); NewRowFromQuery makes a row with the key of the query's row.

#include "core/KVBaseParam.h"
#include "core/KVCase.h"
#include "core/KVClass.h"
#include "core/KVElementAnalog.h"
#include "core/KVElementAvail.h"
#include "core/KVElementSupplier.h"
#include "core/KVElementType.h"
#include "core/KVMaker.h"
#include "core/KVNote.h"
#include "core/KVParam.h"
#include "core/KVPin.h"
#include "core/KVProject.h"
#include "core/KVProjectItem.h"
#include "core/KVStorage.h"
#include "core/KVSupplier.h"
#include "core/KVUnit.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

class TIBQuery;

// The columns of the query's current row by name, with the value a missing column gives.
class TKVRowFields {
public:
    explicit TKVRowFields(TIBQuery& AQuery) : FQuery(AQuery) {}

    bool Has(const char* AName) const;
    QString Text(const char* AName, const QString& AMissing = QString()) const;
    // A text whose missing value is text AIndex of ATexts, read only when the column is absent.
    QString Text(const char* AName, const TKVTextBlock& ATexts, int AIndex) const;
    // A key column: NULL reads as 0.
    quint32 Key(const char* AName, quint32 AMissing = 0) const;
    qint32 Integer(const char* AName, qint32 AMissing = 0) const;
    // An integer that may be NULL: NULL reads as ANull.
    qint32 IntegerOrNull(const char* AName, qint32 ANull, qint32 AMissing) const;
    double Float(const char* AName, double AMissing = 0) const;
    TDateTime DateTime(const char* AName, TDateTime AMissing = 0) const;
    // Whether the column holds a value (is not NULL).
    bool NotNull(const char* AName, bool AMissing) const;
    // The bytes of a text column as the database gives them (TIBField::TextBytes); false when
    // the query has no such column or it holds no plain text.
    bool TextBytes(const char* AName, QByteArrayView& ABytes) const;
    // The texts of AColumns as bytes into ABytes (one per column): each column's bytes, or for a
    // column the query lacks the row's own text AOwn holds. False when a column holds no plain
    // text or the row keeps its texts in UTF-16: the caller then reads them as strings.
    bool TextsBytes(std::span<const char* const> AColumns, const TKVTextBlock& AOwn,
                    QByteArrayView* ABytes) const;

private:
    TIBQuery& FQuery;
};

// A key column of the query's current row (DBID, ID, CLASSID ...): NULL reads as 0. The column
// must be selected (FieldByName's error otherwise).
quint32 FieldKey(TIBQuery& AQuery, const char* AName);

void ReadRow(TIBQuery& AQuery, TKVUnit& ARow);
void ReadRow(TIBQuery& AQuery, TKVMaker& ARow);
// V_ASSIGN outside the pin types reads as ptUnknown; ELEMENTTYPENAME comes from a join. The
// element-type key of a new row: ELEMENTTYPEDBID, ELEMENTTYPEID.
void ReadRow(TIBQuery& AQuery, TKVPin& ARow);
void ReadRow(TIBQuery& AQuery, TKVSupplier& ARow);
// The primary and the analog type's names and classes come from joins: PELEMENTTYPENAME,
// PELEMENTTYPECLASSDBID, PELEMENTTYPECLASSID, PELEMENTTYPECLASSNAME and the same with A.
void ReadRow(TIBQuery& AQuery, TKVElementAnalog& ARow);
// V_PRICE NULL: no price. SUPPLIERNAME, ELEMENTTYPENAME, CLASSDBID, CLASSID, CLASSNAME (the
// type's class) and CLASSICONID come from joins.
void ReadRow(TIBQuery& AQuery, TKVElementSupplier& ARow);
// The drawing parameters (V_CV_PTTPRM) are read when the query selects them.
void ReadRow(TIBQuery& AQuery, TKVCase& ARow);
// ELEMENTCOUNT: the number of element types of the class; -1 (not counted) when not selected.
void ReadRow(TIBQuery& AQuery, TKVClass& ARow);
// ELEMENTCOUNT: the number of stock records in the place; -1 (not counted) when not selected.
void ReadRow(TIBQuery& AQuery, TKVStorage& ARow);
void ReadRow(TIBQuery& AQuery, TKVBaseParam& ARow);
// A NULL number or Boolean (V_MINVAL, V_TYPEVAL, V_MAXVAL, V_BOOLVAL) leaves that value out of
// use. UNITPREFIX, BASEPARAMNAME, BASEPARAMCLASSDBID, BASEPARAMCLASSID, BASEPARAMCLASSNAME,
// ELEMENTTYPENAME, ELEMENTTYPECLASSDBID and ELEMENTTYPECLASSID come from joins.
void ReadRow(TIBQuery& AQuery, TKVParam& ARow);
// CLASSNAME, CLASSICONID (the class's icon, shown for the type), CASENAME, CASEMOUNTTYPE,
// CASE_CV_PTTTYPE, MAKERNAME, and PIN_EXISTS (not NULL: the type has pins) come from joins.
void ReadRow(TIBQuery& AQuery, TKVElementType& ARow);
// The shown name is ELEMENTTYPENAME (the joined type's) for a record with an element type and
// its own S_TYPENAME otherwise; V_NOMINAL NULL: no nominal; V_COUNT_FLOAT NULL: a count of NaN.
// Joined: CLASSNAME, ELEMENTTYPEICONID, UNITNOMPREFIX, UNITNOMFACTOR, UNITCOUNTPREFIX, STORAGENAME,
// CASETYPENAME, CASEMOUNTTYPE, CASE_CV_PTTTYPE; PROJECT_RESERVED (the count reserved by projects)
// and PIN_EXISTS (not NULL: the type has pins) come from subqueries.
void ReadRow(TIBQuery& AQuery, TKVElementAvail& ARow);
// F_PROGRESS not NULL: in work; NULL dates read as 0 (none), a NULL ICONID as -1.
void ReadRow(TIBQuery& AQuery, TKVProject& ARow);
// The shown name is TEA_ELEMENTTYPENAME (the linked stock record's free name) for an item
// without an element type and TET_ELEMENTTYPENAME otherwise. Joined: PROJECTNAME and
// PROJECTINPROGRESS (not NULL: in work), CLASSDBID, CLASSID, CLASSNAME, ELEMENTTYPEICONID,
// CASETYPENAME, COUNTAVAIL, NOMINAL, the two units' keys and UNITCOUNTPREFIX, UNITNOMPREFIX.
void ReadRow(TIBQuery& AQuery, TKVProjectItem& ARow);
// V_MARKER NULL (or outside 0..15): no marker.
void ReadRow(TIBQuery& AQuery, TKVNote& ARow);

// A row of TRow with the key of the query's row (DBID and ID, or ID alone), its fields read by
// ReadRow. Defined for every table ReadRow reads.
template <class TRow> std::unique_ptr<TRow> NewRowFromQuery(TIBQuery& AQuery);

// ---------------------------------------------------------------------------------------------
// Reads that windows and services share. Each runs in the query's transaction and leaves the
// query closed.

// Whether the record of kind AItemType with the key exists (ADBId is not used for a kind keyed
// by ID alone).
bool RecordExists(TIBQuery& AQuery, TKVItemType AItemType, quint32 ADBId, quint32 AId);
// The name of the record of kind AItemType with the key, as its kind's name column holds it
// (NULL reads as an empty text); nothing when the record does not exist. For a kind that has a
// name column.
std::optional<QString> ReadRecordName(TIBQuery& AQuery, TKVItemType AItemType, quint32 ADBId,
                                      quint32 AId);

// What a card that refers to an element type shows of it: its name and its class.
struct TKVElementTypeRef {
    QString Name;
    TKVDBKey ClassKey;
    QString ClassName;
};
// Reads the type (ADBId, AId) with its class into ARef; false (ARef untouched) when the type
// does not exist.
bool ReadElementTypeRef(TIBQuery& AQuery, quint32 ADBId, quint32 AId, TKVElementTypeRef& ARef);

// What a parameter takes from its base parameter: the UPID and the unit with its prefix.
struct TKVBaseParamRef {
    QString UPID;
    TKVDBKey Unit;
    QString UnitPrefix;
};
// Nothing when the base parameter (ADBId, AId) does not exist.
std::optional<TKVBaseParamRef> ReadBaseParamRef(TIBQuery& AQuery, quint32 ADBId, quint32 AId);

// The nominal an element type gives a stock record: its first parameter marked as the nominal
// that has a unit.
struct TKVElementTypeNominal {
    quint32 UnitDBId = 0;
    quint32 UnitId = 0;
    QString UnitPrefix;
    // The typical value, else the minimum, else the maximum; none when all three are NULL.
    std::optional<double> Value;
};
// Nothing when the type has no such parameter (or does not exist).
std::optional<TKVElementTypeNominal> ReadElementTypeNominal(TIBQuery& AQuery, quint32 ADBId,
                                                            quint32 AId);

// The number of base parameters of a class.
int CountClassBaseParams(TIBQuery& AQuery, quint32 AClassDBId, quint32 AClassId);
// The base parameters of a class with their units' prefixes, in the order the database gives
// them, stored into AList after it is cleared; AEach (when given) sees each row before it is
// stored.
void ReadClassBaseParams(TIBQuery& AQuery, quint32 AClassDBId, quint32 AClassId,
                         TKVBaseParamList& AList,
                         const std::function<void(TKVBaseParam&)>& AEach = {});
