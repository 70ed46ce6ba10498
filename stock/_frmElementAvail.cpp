/*
 * Shows stock records as a list frame over TKVElementAvailList, in one of the select modes of
 * TKVElementAvailCriteria. Init checks and stores the criteria, and the mode then drives the rest:
 * NewList picks the list object, ModeCondition supplies the WHERE text shared by CountSQL,
 * SelectSQL and SelectOneSQL, BindContext fills the parameters that text names, and LoadContext
 * reads the names of the list's place, element type or unit for the subtitles. ColumnText builds
 * rows column by column, with the nominal in base units as the sort value. Client filters by
 * class, place and case narrow the loaded rows, FollowReferences names the kinds whose changes
 * touch rows, and the commands act on the selected record.
 */
#include "stock/_frmElementAvail.h"

#include "core/KVTypedValue.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/SysUtils.h"
#include "refbooks/KVOpenSite.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmStorage.h"
#include "shell/KVOpeners.h"
#include "stock/frmElementAvailEdit.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <cmath>

namespace {

// The columns every mode reads: the record, its element type with the type's class and case,
// its two units and its storage place, the count reserved by projects of every state and
// whether the type has pins.
const QString kColumns = QStringLiteral(
    "TEA.ELEMENTTYPEDBID, TEA.ELEMENTTYPEID, TEA.V_COUNT_FLOAT, TEA.V_NEED_FLOAT, TEA.V_NOMINAL, "
    "TEA.S_MARKING, TEA.S_CELL, TEA.S_TEXT, TEA.V_FLAG, TEA.UNITNOMDBID, TEA.UNITNOMID, "
    "TEA.UNITCOUNTDBID, TEA.UNITCOUNTID, TEA.STORAGEID, TEA.S_TYPENAME, TET.S_TYPENAME AS "
    "ELEMENTTYPENAME, TC.ICONID AS ELEMENTTYPEICONID, TCS.S_TYPENAME AS CASETYPENAME, "
    "TCS.V_CV_PTTTYPE AS CASE_CV_PTTTYPE, TU0.S_PREFIX AS UNITNOMPREFIX, TU0.V_FACTOR AS "
    "UNITNOMFACTOR, TU1.S_PREFIX AS UNITCOUNTPREFIX, TS.S_NAME AS STORAGENAME, TET.CLASSDBID AS "
    "CLASSDBID, TET.CLASSID AS CLASSID, TET.CASEDBID AS CASEDBID, TET.CASEID AS CASEID, "
    "TCS.V_MOUNTTYPE AS CASEMOUNTTYPE, (SELECT SUM(TPI.V_COUNT_FLOAT * TP.V_COUNTDEV_SCHEDULED) "
    "FROM T_PROJECT_ITEM TPI LEFT JOIN T_PROJECT TP ON TPI.PROJECTID = TP.ID WHERE "
    "TPI.ELEMENTAVAILID = TEA.ID) AS PROJECT_RESERVED, (SELECT 1 FROM RDB$DATABASE WHERE "
    "EXISTS(SELECT * FROM T_PIN TPN WHERE TPN.ELEMENTTYPEDBID = TEA.ELEMENTTYPEDBID AND "
    "TPN.ELEMENTTYPEID = TEA.ELEMENTTYPEID)) AS PIN_EXISTS, TEA.C_TIMESTAMP, TEA.U_TIMESTAMP");
// LEFT JOINs keep records without an element type, unit or place; the joined columns then come
// back null.
const QString kFrom = QStringLiteral(
    " FROM T_ELEMENT_AVAIL TEA LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = TEA.ELEMENTTYPEDBID "
    "AND TET.ID = TEA.ELEMENTTYPEID LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = "
    "TET.CLASSID LEFT JOIN T_CASE TCS ON TCS.DBID = TET.CASEDBID AND TCS.ID = TET.CASEID LEFT "
    "JOIN T_UNIT TU0 ON TU0.DBID = TEA.UNITNOMDBID AND TU0.ID = TEA.UNITNOMID LEFT JOIN T_UNIT "
    "TU1 ON TU1.DBID = TEA.UNITCOUNTDBID AND TU1.ID = TEA.UNITCOUNTID LEFT JOIN T_STORAGE TS ON "
    "TS.ID = TEA.STORAGEID");
// Bound as VAR_ESCAPESYMBOL in the two mask modes; it is the character that ESCAPE names in their
// LIKE conditions.
const QString kEscapeSymbol = QStringLiteral("/");

TKVListBook ElementAvailBook() {
    TKVListBook book(itElementAvail);
    // The column order must match the cases 0 to 12 of ColumnText and kColumnCount (13).
    book.Columns = {{T_frmElementAvail::tr("Наименование"), 160, lckText},
                    {T_frmElementAvail::tr("Маркировка"), 80, lckText},
                    {T_frmElementAvail::tr("Корпус"), 120, lckText},
                    {T_frmElementAvail::tr("Количество"), 100, lckNumberPrefix},
                    {T_frmElementAvail::tr("Ед. изм. количества"), 100, lckText},
                    {T_frmElementAvail::tr("Потребность"), 100, lckFloat},
                    {T_frmElementAvail::tr("Зарезервировано"), 100, lckFloat},
                    {T_frmElementAvail::tr("Номинал"), 100, lckDataValue},
                    {T_frmElementAvail::tr("Ед. изм. номинала"), 100, lckText},
                    {T_frmElementAvail::tr("Место хранения"), 120, lckText},
                    {T_frmElementAvail::tr("Ячейка"), 60, lckText},
                    {T_frmElementAvail::tr("Дата/время ревизии"), 120, lckDateTime},
                    {T_frmElementAvail::tr("Примечание"), 160, lckText}};
    book.CopyNameColumn = -1;
    // Before a delete, the project items that draw on the record are probed through their
    // ELEMENTAVAILID.
    book.DeleteProbes = {ReferenceProbe("T_PROJECT_ITEM WHERE ELEMENTAVAILID = :VAR_ID")};
    book.ManageObjType = otStockList;
    book.SelectObjType = otStockSelect;
    return book;
}

// Only the date part is shown; the time of day is dropped.
QString ShortDateText(TDateTime AValue) {
    return DateToStrKV(DecodeDateAndTime(AValue).Date);
}

} // namespace

T_frmElementAvail::T_frmElementAvail(QWidget* AParent)
    : TKVBookListFrame<TKVElementAvailList>(ElementAvailBook(), AParent) {
    // Without dmMain the model gets no image list, and the class icons of MakeRow have nothing to
    // index.
    if (dmMain)
        Model()->SetImageList(&dmMain->ElementClassImgList);

    // SelectClass fills FFilterClass, and the test compares both parts of the class key, DBId and
    // Id.
    FClassFilter = AddClientFilter(
        FilterOnRecord<TKVSelectedItemDBData>(
            QStringLiteral("pmiFTViewOnClass"), tr("Показать только по &классу..."),
            [](TKVSelectedItemDBData& ASelected) { SelectClass(0, 0, 0, 0, ASelected); },
            FFilterClass),
        [this](const TKVElementAvail& ARecord) {
            return ARecord.EAClassDBId() == FFilterClass.Key.DBId &&
                   ARecord.EAClassId() == FFilterClass.Key.Id;
        });
    // Places are keyed by Id alone, so only Id is compared.
    FStorageFilter = AddClientFilter(FilterOnRecord<TKVSelectedLocalItemDBData>(
                                         QStringLiteral("pmiFTViewOnStorage"),
                                         tr("Показать только по &месту хранения..."),
                                         [](TKVSelectedLocalItemDBData& ASelected) {
                                             TfrmSelectStorage::SelectStorage(0, 0, ASelected);
                                         },
                                         FFilterStorage),
                                     [this](const TKVElementAvail& ARecord) {
                                         return ARecord.StorageId() == FFilterStorage.Key.Id;
                                     });
    // The test handed to FCaseFilters is true only for records whose type has pins and whose case
    // has a typed pin visual.
    FCaseFilters.AddTo(*this, [](const TKVElementAvail& ARecord) {
        return ARecord.PinExists() && ARecord.CasePttVisualType() != cvtUntyped;
    });

    // The rows show of other records: the element type's name, case, class icon and whether it
    // has pins (the writers of pins tell of their type), the units, the storage place, and the
    // count reserved by the project items (whose writers tell of the stock records they draw
    // on).
    FollowReferences(itElementType, [](const TKVElementAvail& ARecord, const TKVKeySet& AChanged) {
        // Each test tells whether a changed set of keys of that kind includes the key the record
        // shows.
        return AChanged.Contains(ARecord.ElementTypeDBId(), ARecord.ElementTypeId());
    });
    FollowReferences(itClass, [](const TKVElementAvail& ARecord, const TKVKeySet& AChanged) {
        return AChanged.Contains(ARecord.EAClassDBId(), ARecord.EAClassId());
    });
    FollowReferences(itCase, [](const TKVElementAvail& ARecord, const TKVKeySet& AChanged) {
        return AChanged.Contains(ARecord.CaseDBId(), ARecord.CaseId());
    });
    FollowReferences(itUnit, [](const TKVElementAvail& ARecord, const TKVKeySet& AChanged) {
        return AChanged.Contains(ARecord.UnitCountDBId(), ARecord.UnitCountId()) ||
               AChanged.Contains(ARecord.UnitNominalDBId(), ARecord.UnitNominalId());
    });
    FollowReferences(itStorage, [](const TKVElementAvail& ARecord, const TKVKeySet& AChanged) {
        // Storage keys have DBId 0, as in ExistsStorageById.
        return AChanged.Contains(0, ARecord.StorageId());
    });
    // Pins, projects and project items have no key on the record to match, so they are followed by
    // kind alone with fmBulkOnly.
    for (const TKVItemType kind : {itPin, itProject, itProjectItem})
        FollowKind(kind, fmBulkOnly);

    // The filter box's reset clears the text and all five client filters.
    QAction* reset = FilterButton(2);
    // The button's text is made the same as its tooltip.
    reset->setToolTip(tr("Сброс всех фильтров"));
    reset->setText(reset->toolTip());
}

T_frmElementAvail::~T_frmElementAvail() = default;

// Maps each TFilter to the index that AddClientFilter or FCaseFilters gave; -1 for a value outside
// the enum.
int T_frmElementAvail::FilterIndex(TFilter AFilter) const {
    switch (AFilter) {
    case fClass:
        return FClassFilter;
    case fStorage:
        return FStorageFilter;
    case fCase:
        return FCaseFilters.CaseFilter;
    case fMountType:
        return FCaseFilters.MountTypeFilter;
    case fPttVisual:
        return FCaseFilters.PttVisualFilter;
    }
    return -1;
}

// ------------------------------------------------------------------------------- Init

void T_frmElementAvail::Init(bool AActionState, const TKVElementAvailCriteria& ACriteria) {
    const TKVElementAvailListSelectDataMode mode = ACriteria.Mode;
    // The range test relies on the modes running in order from easdmAll to easdmOnMarking; an
    // unknown mode shows the system error, turns the actions off and leaves FInited false, so no
    // card opens.
    if (mode < easdmAll || mode > easdmOnMarking) {
        KVUserInterface().ShowSystemError(
            QString(), QStringLiteral("Unknown element avail select view mode"), true);
        SetActionState(false);
        return;
    }
    FInited = true;
    FCriteria = ACriteria;
    // The pattern is built once here, upper-cased to match the UPCASE of both sides in
    // ModeCondition, and bound by BindContext.
    if (mode == easdmOnElementTypeName || mode == easdmOnMarking)
        FtmpSQLPatternStr =
            UserMaskToSQLLike(mode == easdmOnMarking ? ACriteria.MarkingStr : ACriteria.TypeNameStr)
                .toUpper();
    // A list of one place needs no filter by place.
    if (QAction* item = ClientFilterItem(FStorageFilter)) {
        // In storage mode the place filter's menu item is both hidden and disabled, so neither the
        // menu nor its shortcut reaches it.
        item->setVisible(mode != easdmOnStorage);
        item->setEnabled(mode != easdmOnStorage);
    }
    // Called after FCriteria and FtmpSQLPatternStr are set, since the SQL builders and BindContext
    // read them.
    TKVListFrame::Init(AActionState);
}

// The list object fits the mode; nullptr comes only for a mode outside the enum.
std::unique_ptr<TKVElementAvailList> T_frmElementAvail::NewList() const {
    switch (FCriteria.Mode) {
    case easdmAll:
        return std::make_unique<TKVElementAvailList>();
    case easdmOnElementTypeName:
        return TKVElementAvailList::CreateOnTypeName(FCriteria.TypeNameStr);
    case easdmOnStorage:
        return TKVElementAvailList::CreateOnStorage(FCriteria.StorageId);
    case easdmOnElementType:
        return TKVElementAvailList::CreateOnElementType(FCriteria.ElementType.DBId,
                                                        FCriteria.ElementType.Id);
    case easdmOnNominal:
        return TKVElementAvailList::CreateOnNominal(
            FCriteria.Nominal.SearchType, FCriteria.Nominal.Value1, FCriteria.Nominal.Value2,
            FCriteria.Nominal.Unit.DBId, FCriteria.Nominal.Unit.Id);
    case easdmOnRevDate:
        return TKVElementAvailList::CreateOnRevDate(FCriteria.RevDateBegin, FCriteria.RevDateEnd,
                                                    FCriteria.StorageId);
    case easdmOnMarking:
        return TKVElementAvailList::CreateOnMarking(FCriteria.MarkingStr);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------- criteria

QString T_frmElementAvail::ElementTypeName() const {
    // The name comes only in the mode that stores it, and is empty without a list.
    return List() && FCriteria.Mode == easdmOnElementType ? List()->ElementTypeName() : QString();
}
QString T_frmElementAvail::StorageName() const {
    return List() && FCriteria.Mode == easdmOnStorage ? List()->StorageName() : QString();
}
QString T_frmElementAvail::NominalSearchUnitPrefix() const {
    return List() && FCriteria.Mode == easdmOnNominal ? List()->NominalSearchUnitPrefix()
                                                      : QString();
}

bool T_frmElementAvail::HasRevDateBegin() const {
    return IsRevDateSearchDateSet(FCriteria.RevDateBegin);
}
bool T_frmElementAvail::HasRevDateEnd() const {
    return IsRevDateSearchDateSet(FCriteria.RevDateEnd);
}

// True only for the one place or element type a list is bound to; false before Init and in every
// other mode.
bool T_frmElementAvail::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    if (!FInited)
        return false;
    switch (FCriteria.Mode) {
    case easdmOnStorage:
        return AItemType == itStorage && AId == FCriteria.StorageId;
    case easdmOnElementType:
        return AItemType == itElementType && ADBId == FCriteria.ElementType.DBId &&
               AId == FCriteria.ElementType.Id;
    default:
        return false;
    }
}

QString T_frmElementAvail::NumberText(double AValue) {
    return FloatToStrKV(AValue);
}

// Example: range from 1 to 10 with a unit gives the range text for 1 and 10 followed by a space
// and the unit prefix that LoadContext read.
QString T_frmElementAvail::GetSubTitleForSearchNominal() const {
    if (FCriteria.Mode != easdmOnNominal)
        return QString();
    QString text;
    switch (FCriteria.Nominal.SearchType) {
    case eanstEqual:
        text = tr("равно %1").arg(NumberText(FCriteria.Nominal.Value1));
        break;
    case eanstMoreOrEqual:
        text = tr("больше или равно %1").arg(NumberText(FCriteria.Nominal.Value1));
        break;
    case eanstLessOrEqual:
        text = tr("меньше или равно %1").arg(NumberText(FCriteria.Nominal.Value1));
        break;
    case eanstInRange:
        text = tr("от %1 до %2")
                   .arg(NumberText(FCriteria.Nominal.Value1), NumberText(FCriteria.Nominal.Value2));
        break;
    }
    // The unit prefix is added only when a unit was chosen; it is empty until LoadContext has
    // stored it.
    if (FCriteria.Nominal.Unit.Id != 0)
        text += QLatin1Char(' ') + NominalSearchUnitPrefix();
    return text;
}

QString T_frmElementAvail::GetSubTitleForSearchRevDate() const {
    QString text;
    // Both dates give a range, one date gives a one-sided bound, and no date gives empty text
    // apart from the place suffix.
    if (HasRevDateBegin() && HasRevDateEnd())
        text = tr("от %1 до %2")
                   .arg(ShortDateText(FCriteria.RevDateBegin), ShortDateText(FCriteria.RevDateEnd));
    else if (HasRevDateBegin())
        text = tr("больше или равно %1").arg(ShortDateText(FCriteria.RevDateBegin));
    else if (HasRevDateEnd())
        text = tr("меньше или равно %1").arg(ShortDateText(FCriteria.RevDateEnd));
    if (FCriteria.StorageId != 0)
        text += tr(" * по хранилищу");
    return text;
}

// ------------------------------------------------------------------------------- SQL

QString T_frmElementAvail::ModeCondition() const {
    // Every parameter named here must be bound by BindContext for the same mode.
    switch (FCriteria.Mode) {
    case easdmAll:
        return QString();
    case easdmOnElementTypeName:
        // A record matches when either the type's name or the record's own name fits the mask,
        // both compared upper-cased.
        return QStringLiteral(
            "((UPCASE(TET.S_TYPENAME) LIKE :VAR_FINDSTR ESCAPE :VAR_ESCAPESYMBOL) OR "
            "(UPCASE(TEA.S_TYPENAME) LIKE :VAR_FINDSTR ESCAPE :VAR_ESCAPESYMBOL))");
    case easdmOnMarking:
        return QStringLiteral(
            "((UPCASE(TET.S_MARKING) LIKE :VAR_FINDSTR ESCAPE :VAR_ESCAPESYMBOL) OR "
            "(UPCASE(TEA.S_MARKING) LIKE :VAR_FINDSTR ESCAPE :VAR_ESCAPESYMBOL))");
    case easdmOnStorage:
        return QStringLiteral("TEA.STORAGEID = :VAR_STORAGEID");
    case easdmOnElementType:
        return QStringLiteral("TEA.ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID AND TEA.ELEMENTTYPEID = "
                              ":VAR_ELEMENTTYPEID");
    case easdmOnNominal:
        // The parentheses keep the condition whole when SelectOneSQL joins it with AND to the Id
        // test.
        return QLatin1Char('(') +
               GetNominalSearchCondition(FCriteria.Nominal.SearchType, FCriteria.Nominal.Unit.DBId,
                                         FCriteria.Nominal.Unit.Id, FCriteria.Nominal.Value1,
                                         FCriteria.Nominal.Value2)
                   .trimmed() +
               QLatin1Char(')');
    case easdmOnRevDate:
        // Without a date the search lists nothing.
        if (!HasRevDateBegin() && !HasRevDateEnd())
            return QStringLiteral("1 = 0");
        // Parenthesized like the nominal condition, for the same reason.
        return QLatin1Char('(') +
               GetRevDateSearchCondition(FCriteria.StorageId, FCriteria.RevDateBegin,
                                         FCriteria.RevDateEnd)
                   .trimmed() +
               QLatin1Char(')');
    }
    return QString();
}

// Uses the same ModeCondition as SelectSQL but without the wide column list and its joins.
QString T_frmElementAvail::CountSQL() const {
    const QString condition = ModeCondition();
    QString sql = QStringLiteral("SELECT COUNT(TEA.ID) FROM T_ELEMENT_AVAIL TEA");
    // The masks test the element type's name or marking too.
    if (FCriteria.Mode == easdmOnElementTypeName || FCriteria.Mode == easdmOnMarking)
        sql += QStringLiteral(" LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = TEA.ELEMENTTYPEDBID "
                              "AND TET.ID = TEA.ELEMENTTYPEID");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

QString T_frmElementAvail::SelectSQL() const {
    const QString condition = ModeCondition();
    // TEA.ID comes first, ahead of kColumns.
    QString sql = QStringLiteral("SELECT TEA.ID, ") + kColumns + kFrom;
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

QString T_frmElementAvail::SelectOneSQL() const {
    const QString condition = ModeCondition();
    // The mode condition still applies, so a record that no longer fits the mode gives no row.
    QString sql = QStringLiteral("SELECT FIRST 1 SKIP 0 TEA.ID, ") + kColumns + kFrom +
                  QStringLiteral(" WHERE TEA.ID = :VAR_ID");
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    return sql;
}

// Binds exactly the parameters ModeCondition named: VAR_NSV2 only for a range, the unit only when
// chosen, and nothing for a date search without dates, whose condition names none.
void T_frmElementAvail::BindContext(TIBQuery& AQuery) {
    switch (FCriteria.Mode) {
    case easdmAll:
        break;
    case easdmOnElementTypeName:
    case easdmOnMarking:
        AQuery.ParamByName("VAR_FINDSTR").SetAsString(FtmpSQLPatternStr);
        AQuery.ParamByName("VAR_ESCAPESYMBOL").SetAsString(kEscapeSymbol);
        break;
    case easdmOnStorage:
        AQuery.ParamByName("VAR_STORAGEID").SetAsKey(FCriteria.StorageId);
        break;
    case easdmOnElementType:
        AQuery.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(FCriteria.ElementType.DBId);
        AQuery.ParamByName("VAR_ELEMENTTYPEID").SetAsKey(FCriteria.ElementType.Id);
        break;
    case easdmOnNominal:
        AQuery.ParamByName("VAR_NSV1").SetAsDouble(FCriteria.Nominal.Value1);
        if (FCriteria.Nominal.SearchType == eanstInRange)
            AQuery.ParamByName("VAR_NSV2").SetAsDouble(FCriteria.Nominal.Value2);
        if (FCriteria.Nominal.Unit.Id != 0) {
            AQuery.ParamByName("VAR_UNITNOMDBID").SetAsKey(FCriteria.Nominal.Unit.DBId);
            AQuery.ParamByName("VAR_UNITNOMID").SetAsKey(FCriteria.Nominal.Unit.Id);
        }
        break;
    case easdmOnRevDate:
        if (!HasRevDateBegin() && !HasRevDateEnd())
            break;
        if (HasRevDateBegin())
            AQuery.ParamByName("VAR_REVDATEBEGIN").SetAsDateTime(FCriteria.RevDateBegin);
        if (HasRevDateEnd())
            AQuery.ParamByName("VAR_REVDATEEND").SetAsDateTime(FCriteria.RevDateEnd);
        if (FCriteria.StorageId != 0)
            AQuery.ParamByName("VAR_STORAGEID").SetAsKey(FCriteria.StorageId);
        break;
    }
}

void T_frmElementAvail::LoadContext(TIBQuery& AQuery) {
    switch (FCriteria.Mode) {
    case easdmOnStorage:
    case easdmOnRevDate:
        if (FCriteria.Mode == easdmOnRevDate && FCriteria.StorageId == 0)
            break;
        // The place name is stored on the list only in storage mode; StorageName returns it only
        // there.
        if (const auto name = ReadContextName(AQuery, itStorage, 0, FCriteria.StorageId);
            name && FCriteria.Mode == easdmOnStorage)
            List()->SetStorageName(FCriteria.StorageId, *name);
        break;
    case easdmOnElementType:
        if (const auto name = ReadContextName(AQuery, itElementType, FCriteria.ElementType.DBId,
                                              FCriteria.ElementType.Id))
            List()->SetElementTypeName(FCriteria.ElementType.DBId, FCriteria.ElementType.Id, *name);
        break;
    case easdmOnNominal:
        // Without a unit there is no prefix to read, and GetSubTitleForSearchNominal adds none.
        if (FCriteria.Nominal.Unit.Id == 0)
            break;
        if (const auto prefix = ReadContextName(AQuery, itUnit, FCriteria.Nominal.Unit.DBId,
                                                FCriteria.Nominal.Unit.Id))
            List()->SetNominalSearchUnitPrefix(*prefix);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------- rows

namespace {

// Must equal the number of columns in ElementAvailBook.
constexpr int kColumnCount = 13;

// The number the rows sort by: the nominal in its unit's base.
double NominalValue(const TKVElementAvail& ARecord) {
    // Example: nominal 4.7 with unit factor 1000 sorts as 4700; a record without a nominal sorts
    // as 0.
    return ARecord.UsageNominal() ? ARecord.UnitNominalFactor() * ARecord.Nominal() : 0.0;
}

} // namespace

QString T_frmElementAvail::ColumnText(const TKVElementAvail& ARecord, int AColumn) {
    switch (AColumn) {
    case 0:
        return ARecord.ElementTypeName();
    case 1:
        return ARecord.Marking();
    case 2:
        return ARecord.CaseTypeName();
    case 3:
        return ElementAvailCountText(ARecord.Count(), ARecord.Flag());
    case 4:
        return ARecord.UnitPrefixCount();
    case 5:
        // A need of 0 or below shows as an empty cell; column 6 treats the reserved count the same
        // way.
        return ARecord.Need() > 0 ? NumberText(ARecord.Need()) : QString();
    case 6:
        return ARecord.Reserved() > 0 ? NumberText(ARecord.Reserved()) : QString();
    case 7:
        return ARecord.UsageNominal() ? NumberText(ARecord.Nominal()) : QString();
    case 8:
        return ARecord.UsageNominal() ? QString(ARecord.UnitPrefixNominal()) : QString();
    case 9:
        return ARecord.StorageName();
    case 10:
        return ARecord.Cell();
    case 11: {
        // The revision is the later of creation and update; a value of 0 or below means neither
        // was set, and the cell stays empty.
        const TDateTime revision = std::max(ARecord.CreateDateTime(), ARecord.UpdateDateTime());
        if (revision <= 0)
            return QString();
        const TDateAndTime decoded = DecodeDateAndTime(revision);
        return DateTimeListText(decoded.Date, decoded.Time);
    }
    case 12:
        return ARecord.Text();
    default:
        return {};
    }
}

TKVListRow T_frmElementAvail::MakeRow(const TKVElementAvail& ARecord) const {
    // The row key has DBId 0; the texts start empty and the nominal in base units is the sort
    // value.
    TKVListRow row{{0, ARecord.Id()}, {}, NominalValue(ARecord)};
    row.Texts.reserve(kColumnCount);
    for (int column = 0; column < kColumnCount; ++column)
        row.Texts << ColumnText(ARecord, column);
    // Only a record with an element type gets its class icon; -1 means no image.
    row.ImageIndex = ARecord.ElementTypeId() != 0 ? ARecord.ElementTypeIconId() : -1;
    return row;
}

void T_frmElementAvail::UseRowCell(const TKVElementAvail& ARecord, int AColumn,
                                   const TKVCellUse& AUse) const {
    // A sort reads one column of every record: the other texts of a row (numbers and dates
    // made into text) are not made for it.
    TKVListCell cell;
    // A column outside 0 to 12 leaves the text empty, but the sort value is still set.
    if (AColumn >= 0 && AColumn < kColumnCount)
        cell.Text = ColumnText(ARecord, AColumn);
    cell.DataValue = NominalValue(ARecord);
    AUse(cell);
}

bool T_frmElementAvail::RecordMatchesText(const TKVElementAvail& ARecord) const {
    // The text filter tests only the element type's name.
    return MatchesFilter(ARecord.ElementTypeName());
}

// Storage and element type lists keep a layout per place or type; every other mode shares the
// empty key.
T_frmElementAvail::TLayoutKey T_frmElementAvail::LayoutContextKey() const {
    TLayoutKey key;
    switch (FCriteria.Mode) {
    case easdmOnStorage:
        key.Id = FCriteria.StorageId;
        return key;
    case easdmOnElementType:
        return TKVDBKey{FCriteria.ElementType.DBId, FCriteria.ElementType.Id};
    default:
        return key;
    }
}

// --------------------------------------------------------------------------- commands

bool T_frmElementAvail::CardAvailable() const {
    return FInited;
}

// The DBId is ignored because stock records are keyed by Id alone; a new record (AId 0) gets the
// list's type or place, and 0 otherwise.
void T_frmElementAvail::OpenCard(quint32, quint32 AId, bool ACreateCopyFlag) {
    if (!FInited)
        return;
    // A new record starts in the list's place or with the list's element type.
    const bool byStorage = AId == 0 && FCriteria.Mode == easdmOnStorage;
    const bool byType = AId == 0 && FCriteria.Mode == easdmOnElementType;
    OpenCardElementAvail(AId, ACreateCopyFlag, byType ? FCriteria.ElementType.DBId : 0u,
                         byType ? FCriteria.ElementType.Id : 0u,
                         byStorage ? FCriteria.StorageId : 0u);
}

const TKVElementAvail* T_frmElementAvail::SelectedRecord() const {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // nullptr when nothing is selected; otherwise whatever Peek finds for the key with DBId 0.
    return selected.Select ? Peek({0, selected.Id}) : nullptr;
}

void T_frmElementAvail::OpenReferenceBook_ElementTypeSummary() {
    const TKVElementAvail* record = SelectedRecord();
    // Nothing opens without the action state, a selected record with an element type, or a
    // connection.
    if (ActionState() && record && record->ElementTypeId() != 0 && Connected())
        TKVOpener<TOpenElementTypeSummary>::Open(record->ElementTypeDBId(),
                                                 record->ElementTypeId());
}

void T_frmElementAvail::OpenCaseVisual() {
    const TKVElementAvail* record = SelectedRecord();
    // Needs the same pins and typed visual as the case filters' test, besides an element type.
    if (ActionState() && record && record->ElementTypeId() != 0 && record->PinExists() &&
        record->CasePttVisualType() != cvtUntyped && Connected())
        TKVOpener<TOpenCaseDrawingOfElementType>::Open(record->ElementTypeDBId(),
                                                       record->ElementTypeId());
}

void T_frmElementAvail::SearchInWeb() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (selected.Select)
        SearchNameInWeb(selected.Name);
}

void T_frmElementAvail::AddToFavorite() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (selected.Select)
        AddRecordToFavorites(itElementAvail, 0, selected.Id);
}

void T_frmElementAvail::AddExtraCommands(QMenu* AMenu) {
    const auto withType = [this] {
        const TKVElementAvail* record = SelectedRecord();
        return record && record->ElementTypeId() != 0;
    };
    // withType is tested before record is dereferenced, so a missing selection ends the test
    // first.
    AddRecordCommand(AMenu, {"pmiPttVisualView", tr("Прос&мотр визуализации"), 88,
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V),
                             [this] { OpenCaseVisual(); }, nullptr, QString(), QString(), false,
                             [this, withType] {
                                 const TKVElementAvail* record = SelectedRecord();
                                 return TKVOpener<TOpenCaseDrawingOfElementType>::Registered() &&
                                        withType() && record->PinExists() &&
                                        record->CasePttVisualType() != cvtUntyped;
                             }});
    // Enabled only when the summary opener is registered and the selected record has an element
    // type.
    AddRecordCommand(
        AMenu,
        {"pmiElementTypeSummary", tr("&Сводная информация по типу элемента"), 35,
         QKeySequence(Qt::CTRL | Qt::Key_D), [this] { OpenReferenceBook_ElementTypeSummary(); },
         nullptr, QString(), QString(), false,
         [withType] { return TKVOpener<TOpenElementTypeSummary>::Registered() && withType(); }});
    AddRecordCommand(AMenu, {"pmiSearchInWeb", tr("По&иск по названию в Сети..."), 47,
                             QKeySequence(Qt::CTRL | Qt::Key_W), [this] { SearchInWeb(); }});
    AddRecordCommand(AMenu, {"pmiAddToFavorite", tr("Добавить в избранное"), 45, QKeySequence(),
                             [this] { AddToFavorite(); }, nullptr, QString(), QString(), true});
    AddStockOperations(AMenu);
}
