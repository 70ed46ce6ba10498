/*
 * Lists element types in one of several modes: by a name or marking mask, by class (with or
 * without base-parameter columns), by maker, by supplier, or by a parameter search. The mode
 * stored by Init chooses the list object from NewList, the WHERE clause from ModeCondition and the
 * parameters from BindContext. When HasParamColumns holds, LoadRecordDetails first reads the
 * class's base parameters into FBPList and then their values for every row. BuildDataColumns and
 * MakeRow add one column and one cell per base parameter, in FBPList order, and ReadRecordDetails
 * refreshes one row's values. Commands open the windows of the selected type through registered
 * openers and bind parameter values to base parameters. A right click on the header shows the
 * description of a parameter column.
 */
#include "catalogue/_frmElementType.h"

#include "catalogue/KVElementTypeParams.h"
#include "catalogue/KVParamRebinding.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/KVOpenSite.h"
#include "shell/KVOpeners.h"
#include "shell/KVRecordNotice.h"
#include "shell/KVStoppableLoad.h"
#include "shell/KVWidgets.h"
#include "shell/frmListItemSelect.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QUrl>
#include <QWidgetAction>

namespace {

// The columns every mode reads, from the type and its class, case and maker.
const QString kSelect = QStringLiteral(
    "SELECT TET.DBID, TET.ID, TET.CLASSDBID, TET.CLASSID, TET.CASEDBID, TET.CASEID, "
    "TET.MAKERDBID, TET.MAKERID, TET.S_TYPENAME, TET.S_MARKING, TET.S_DESCRIPTION, "
    "TET.C_TIMESTAMP, TET.U_TIMESTAMP, TET.R_TIMESTAMP, TC.ICONID AS CLASSICONID, TCS.S_TYPENAME "
    "AS CASENAME, TCS.V_MOUNTTYPE AS CASEMOUNTTYPE, TCS.V_CV_PTTTYPE AS CASE_CV_PTTTYPE, "
    "TM.S_NAME AS MAKERNAME, (SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT * FROM T_PIN TPN "
    "WHERE TPN.ELEMENTTYPEDBID = TET.DBID AND TPN.ELEMENTTYPEID = TET.ID)) AS PIN_EXISTS FROM "
    "T_ELEMENT_TYPE TET LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID "
    "LEFT JOIN T_CASE TCS ON TCS.DBID = TET.CASEDBID AND TCS.ID = TET.CASEID LEFT JOIN T_MAKER TM "
    "ON TM.DBID = TET.MAKERDBID AND TM.ID = TET.MAKERID");

// The escape character of the LIKE patterns made from users' masks.
const QString kEscapeSymbol = QStringLiteral("/");

// The delete probes list each table that refers to a type through both halves of its key. Analog
// relations are checked on either side, primary or analog.
TKVListBook ElementTypeBook() {
    TKVListBook book(itElementType);
    book.Columns = {{T_frmElementType::tr("Наименование"), 160, lckText},
                    {T_frmElementType::tr("Маркировка"), 80, lckText},
                    {T_frmElementType::tr("Описание"), 200, lckText},
                    {T_frmElementType::tr("Корпус"), 120, lckText},
                    {T_frmElementType::tr("Производитель"), 160, lckText}};
    book.CopyNameColumn = -1;
    book.DeleteProbes = {
        ReferenceProbe("T_PARAM WHERE ELEMENTTYPEDBID = :VAR_DBID AND ELEMENTTYPEID = :VAR_ID"),
        ReferenceProbe("T_PIN WHERE ELEMENTTYPEDBID = :VAR_DBID AND ELEMENTTYPEID = :VAR_ID"),
        ReferenceProbe(
            "T_ELEMENT_SUPPLIER WHERE ELEMENTTYPEDBID = :VAR_DBID AND ELEMENTTYPEID = :VAR_ID"),
        ReferenceProbe(
            "T_ELEMENT_AVAIL WHERE ELEMENTTYPEDBID = :VAR_DBID AND ELEMENTTYPEID = :VAR_ID"),
        ReferenceProbe(
            "T_PROJECT_ITEM WHERE ELEMENTTYPEDBID = :VAR_DBID AND ELEMENTTYPEID = :VAR_ID"),
        ReferenceProbe("T_ELEMENT_ANALOG WHERE (PELEMENTTYPEDBID = :VAR_DBID AND PELEMENTTYPEID = "
                       ":VAR_ID) OR (AELEMENTTYPEDBID = :VAR_DBID AND AELEMENTTYPEID = :VAR_ID)")};
    book.ManageObjType = otElementTypeList;
    book.SelectObjType = otElementTypeSelect;
    book.DefaultWidth = 620;
    return book;
}

} // namespace

T_frmElementType::T_frmElementType(QWidget* AParent)
    : TKVBookListFrame<TKVElementTypeList>(ElementTypeBook(), AParent) {
    if (dmMain)
        Model()->SetImageList(&dmMain->ElementClassImgList);

    FCaseFilters.AddTo(
        *this, [](const TKVElementType& AType) { return AType.GetPttVisualAndPinExists(); });
    // Keeps only the types that have at least one parameter value. Init shows and enables its menu
    // item only when HasParamColumns holds.
    FParamFilter = AddClientFilter({QStringLiteral("pmiFTViewOnParam"),
                                    tr("Показать только элементы с параметрами"), nullptr,
                                    [] { return tr("[С парам.]"); }},
                                   [](const TKVElementType& AType) { return !AType.ParamEmpty(); });

    // The description of a parameter column: one line of text per item, in the tip's colours.
    // Enter and a double click offer the type's card and the windows of its records, those
    // whose library registered them.
    const auto registered = [](auto ATag) {
        // decltype(ATag) turns the tag object into its type. Each view's availability is therefore
        // asked of its opener at the moment it is needed, not fixed when the frame is built.
        return [] { return TKVOpener<decltype(ATag)>::Registered(); };
    };
    SetDataViews(
        {{odmtElementType, [this] { OpenItem(); }, [this] { return CardAvailable(); }},
         {odmtParamOnElementType, [this] { OpenReferenceBook_Params(); },
          registered(TOpenParamsOfElementType{})},
         {odmtPinOnElementType, [this] { OpenReferenceBook_PinsAssign(); },
          registered(TOpenPinsOfElementType{})},
         {odmtElementSupplierOnElementType, [this] { OpenReferenceBook_ElementSupplier(); },
          registered(TOpenPricesOfElementType{})},
         {odmtAvailOnElementType, [this] { OpenReferenceBook_ElementAvail(); },
          registered(TOpenStockOfElementType{})},
         {odmtAnalogOnElementType, [this] { OpenReferenceBook_ElementAnalog(); },
          registered(TOpenAnalogsOfElementType{})}});

    // A popup menu whose one action is a rich-text label, coloured like a tooltip. It holds the
    // description of a parameter column.
    FBPInfoMenu = new QMenu(this);
    FBPInfoMenu->setObjectName(QStringLiteral("ElementTypeBPInfo_PopupMenu"));
    auto* text = new QWidgetAction(FBPInfoMenu);
    text->setObjectName(QStringLiteral("pmiBPText"));
    FBPInfoLabel = new QLabel(FBPInfoMenu);
    FBPInfoLabel->setTextFormat(Qt::RichText);
    FBPInfoLabel->setContentsMargins(4, 4, 4, 4);
    FBPInfoLabel->setAutoFillBackground(true);
    FBPInfoLabel->setBackgroundRole(QPalette::ToolTipBase);
    FBPInfoLabel->setForegroundRole(QPalette::ToolTipText);
    text->setDefaultWidget(FBPInfoLabel);
    FBPInfoMenu->addAction(text);
    ListHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        // logicalIndexAt maps the click to the column's model index, so a moved column still finds
        // its base parameter. Outside any section it returns -1, which ShowBaseParamInfo rejects.
        ShowBaseParamInfo(ListHeader()->logicalIndexAt(APos), ListHeader()->mapToGlobal(APos));
    });
}

T_frmElementType::~T_frmElementType() = default;

// ------------------------------------------------------------------------------- Init

void T_frmElementType::Init(bool AActionState, TKVElementTypeListSelectDataMode AMode,
                            quint32 AETClassDBId, quint32 AETClassId, quint32 AMakerDBId,
                            quint32 AMakerId, quint32 ASupplierId, const QString& ATypeNameStr,
                            const QString& AMarkingStr,
                            const TKVParamSearchList* AParamSearchList) {
    // The check relies on the order of the enumerators, from etsdmOnElementTypeName to
    // etsdmOnMarking. A mode outside that range leaves actions off and the base frame
    // uninitialised.
    if (AMode < etsdmOnElementTypeName || AMode > etsdmOnMarking) {
        KVUserInterface().ShowSystemError(
            QString(), QStringLiteral("Unknown element type select view mode"), true);
        SetActionState(false);
        return;
    }
    FMode = AMode;
    FClassDBId = AETClassDBId;
    FClassId = AETClassId;
    FMakerDBId = AMakerDBId;
    FMakerId = AMakerId;
    FSupplierId = ASupplierId;
    FTypeNameStr = ATypeNameStr;
    FMarkingStr = AMarkingStr;
    // The search list is emptied on every Init and filled only in etsdmOnParamSearch mode. A null
    // AParamSearchList leaves it empty.
    FParamSearchList.Clear();
    if (AMode == etsdmOnParamSearch && AParamSearchList)
        FParamSearchList.Assign(AParamSearchList);
    // The LIKE pattern is upper-cased to compare with the UPCASE of the column in ModeCondition.
    // The other modes leave FtmpSQLPatternStr as it was, and BindContext does not read it in those
    // modes.
    if (AMode == etsdmOnElementTypeName || AMode == etsdmOnMarking)
        FtmpSQLPatternStr =
            UserMaskToSQLLike(AMode == etsdmOnMarking ? AMarkingStr : ATypeNameStr).toUpper();
    // This runs after the mode and keys are stored, so HasParamColumns sees the new settings.
    if (QAction* item = ClientFilterItem(FParamFilter)) {
        item->setVisible(HasParamColumns());
        item->setEnabled(HasParamColumns());
    }
    // The subscriptions are made before TKVListFrame::Init reads anything.
    FollowOtherKinds();
    TKVListFrame::Init(AActionState);
}

void T_frmElementType::FollowOtherKinds() {
    // The rows show their class's icon, their case and maker; whether a type has pins,
    // parameter values or prices is told by the writers of those as a change of the type.
    FollowReferences(itClass, [](const TKVElementType& AType, const TKVKeySet& AChanged) {
        return AChanged.Contains(AType.ETClassDBId(), AType.ETClassId());
    });
    FollowReferences(itCase, [](const TKVElementType& AType, const TKVKeySet& AChanged) {
        return AChanged.Contains(AType.CaseDBId(), AType.CaseId());
    });
    FollowReferences(itMaker, [](const TKVElementType& AType, const TKVKeySet& AChanged) {
        return AChanged.Contains(AType.MakerDBId(), AType.MakerId());
    });
    // Pins and parameter values change the pin and value data a type row shows. Only bulk reports
    // are followed, since single writers report them as a change of the type.
    FollowKind(itPin, fmBulkOnly);
    FollowKind(itParam, fmBulkOnly);
    // In supplier mode, a price added or removed can bring a type into the list or take it out.
    if (FMode == etsdmOnSupplier)
        FollowKind(itElementSupplier, fmBulkOnly);
    // The columns are the class's base parameters; a value shows its unit.
    if (HasParamColumns())
        for (const TKVItemType kind : {itBaseParam, itUnit})
            FollowKind(kind, fmAnyChange);
}

// Both class modes build a list on the class, told through the last argument whether base
// parameters are wanted. Init rejects modes out of range, so after a passing Init the final null
// return is not reached.
std::unique_ptr<TKVElementTypeList> T_frmElementType::NewList() const {
    switch (FMode) {
    case etsdmOnElementTypeName:
        return TKVElementTypeList::CreateOnTypeName(FTypeNameStr);
    case etsdmOnClass:
    case etsdmOnClassWithBaseParam:
        return TKVElementTypeList::CreateOnClass(FClassDBId, FClassId,
                                                 FMode == etsdmOnClassWithBaseParam);
    case etsdmOnMaker:
        return TKVElementTypeList::CreateOnMaker(FMakerDBId, FMakerId);
    case etsdmOnSupplier:
        return TKVElementTypeList::CreateOnSupplier(FSupplierId);
    case etsdmOnParamSearch:
        return TKVElementTypeList::CreateOnParamSearch();
    case etsdmOnMarking:
        return TKVElementTypeList::CreateOnMarking(FMarkingStr);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------- criteria

quint32 T_frmElementType::ETClassDBId() const {
    // Once a list exists, these accessors give its values; before that, the keys Init stored. The
    // names stay empty until a list exists.
    return List() ? List()->ETClassDBId() : FClassDBId;
}
quint32 T_frmElementType::ETClassId() const {
    return List() ? List()->ETClassId() : FClassId;
}
QString T_frmElementType::ETClassName() const {
    return List() ? List()->ETClassName() : QString();
}
quint32 T_frmElementType::MakerDBId() const {
    return List() ? List()->MakerDBId() : FMakerDBId;
}
quint32 T_frmElementType::MakerId() const {
    return List() ? List()->MakerId() : FMakerId;
}
QString T_frmElementType::MakerName() const {
    return List() ? List()->MakerName() : QString();
}
quint32 T_frmElementType::SupplierId() const {
    return List() ? List()->SupplierId() : FSupplierId;
}
QString T_frmElementType::SupplierName() const {
    return List() ? List()->SupplierName() : QString();
}
QString T_frmElementType::ElementTypeNameStr() const {
    return List() ? List()->TypeNameStr() : FTypeNameStr;
}
QString T_frmElementType::ElementMarkingStr() const {
    return List() ? List()->MarkingStr() : FMarkingStr;
}

// The name, marking and parameter-search modes are tied to no record. The supplier branch ignores
// ADBId because suppliers are keyed by ID alone.
bool T_frmElementType::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    switch (FMode) {
    case etsdmOnClass:
    case etsdmOnClassWithBaseParam:
        return AItemType == itClass && ADBId == ETClassDBId() && AId == ETClassId();
    case etsdmOnMaker:
        return AItemType == itMaker && ADBId == MakerDBId() && AId == MakerId();
    case etsdmOnSupplier:
        return AItemType == itSupplier && AId == SupplierId();
    default:
        return false;
    }
}

// A parameter search carries its own class. Every other mode uses Init's class key, which is (0,
// 0) unless one was passed.
TKVDBKey T_frmElementType::ParamClassKey() const {
    if (FMode == etsdmOnParamSearch)
        return {FParamSearchList.PSClassDBId(), FParamSearchList.PSClassId()};
    return {FClassDBId, FClassId};
}

// ------------------------------------------------------------------------------- SQL

QString T_frmElementType::ModeCondition() const {
    // The three class-based modes share the class condition below. A parameter search's criteria
    // are not part of the SQL: they are tested as the values are read, and RecordHidden hides rows
    // whose Showing is false.
    switch (FMode) {
    case etsdmOnElementTypeName:
        return QStringLiteral("UPCASE(TET.S_TYPENAME) LIKE :VAR_FINDSTR ESCAPE :VAR_ESCAPESYMBOL");
    case etsdmOnMarking:
        return QStringLiteral("UPCASE(TET.S_MARKING) LIKE :VAR_FINDSTR ESCAPE :VAR_ESCAPESYMBOL");
    case etsdmOnMaker:
        return QStringLiteral("TET.MAKERDBID = :VAR_MAKERDBID AND TET.MAKERID = :VAR_MAKERID");
    case etsdmOnSupplier:
        // Each type once, however many prices it has at the supplier.
        return QStringLiteral(
            "EXISTS (SELECT 1 FROM T_ELEMENT_SUPPLIER TES WHERE TES.ELEMENTTYPEDBID = TET.DBID "
            "AND TES.ELEMENTTYPEID = TET.ID AND TES.SUPPLIERID = :VAR_SUPPLIERID)");
    case etsdmOnClass:
    case etsdmOnClassWithBaseParam:
    case etsdmOnParamSearch:
        break;
    }
    QString condition =
        QStringLiteral("TET.CLASSDBID = :VAR_CLASSDBID AND TET.CLASSID = :VAR_CLASSID");
    // Only the class-based modes can be limited to types that have stock.
    if (AvailOnly())
        // Each type once, however many stock records it has.
        condition += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM T_ELEMENT_AVAIL TEA WHERE TEA.ELEMENTTYPEDBID = TET.DBID "
            "AND TEA.ELEMENTTYPEID = TET.ID)");
    return condition;
}

QString T_frmElementType::CountSQL() const {
    // No joins are needed because ModeCondition refers only to TET and its own subqueries.
    return QStringLiteral("SELECT COUNT(TET.ID) FROM T_ELEMENT_TYPE TET WHERE ") + ModeCondition() +
           QLatin1Char(';');
}

QString T_frmElementType::SelectSQL() const {
    return kSelect + QStringLiteral(" WHERE ") + ModeCondition() + QLatin1Char(';');
}

QString T_frmElementType::SelectOneSQL() const {
    // mid(6) drops the six letters of "SELECT" and keeps the space that follows them. The head
    // "SELECT FIRST 1 SKIP 0" thus runs on as "SELECT FIRST 1 SKIP 0 TET.DBID, ...". The mode
    // condition stays, so a type moved out of the list's scope returns no row.
    return QStringLiteral("SELECT FIRST 1 SKIP 0") + kSelect.mid(6) +
           QStringLiteral(" WHERE TET.DBID = :VAR_DBID AND TET.ID = :VAR_ID AND ") +
           ModeCondition() + QLatin1Char(';');
}

// Every parameter ModeCondition names for the mode is bound here. The parameter search binds the
// class from ParamClassKey, the same class LoadRecordDetails reads base parameters for.
void T_frmElementType::BindContext(TIBQuery& AQuery) {
    switch (FMode) {
    case etsdmOnElementTypeName:
    case etsdmOnMarking:
        AQuery.ParamByName("VAR_FINDSTR").SetAsString(FtmpSQLPatternStr);
        // The escape character is passed as a parameter, matching ESCAPE :VAR_ESCAPESYMBOL in the
        // condition.
        AQuery.ParamByName("VAR_ESCAPESYMBOL").SetAsString(kEscapeSymbol);
        break;
    case etsdmOnMaker:
        AQuery.ParamByName("VAR_MAKERDBID").SetAsKey(FMakerDBId);
        AQuery.ParamByName("VAR_MAKERID").SetAsKey(FMakerId);
        break;
    case etsdmOnSupplier:
        AQuery.ParamByName("VAR_SUPPLIERID").SetAsKey(FSupplierId);
        break;
    case etsdmOnClass:
    case etsdmOnClassWithBaseParam:
    case etsdmOnParamSearch: {
        const TKVDBKey classKey = ParamClassKey();
        AQuery.ParamByName("VAR_CLASSDBID").SetAsKey(classKey.DBId);
        AQuery.ParamByName("VAR_CLASSID").SetAsKey(classKey.Id);
        break;
    }
    }
}

// The parameter-search, name and marking modes read no context name.
void T_frmElementType::LoadContext(TIBQuery& AQuery) {
    switch (FMode) {
    case etsdmOnClass:
    case etsdmOnClassWithBaseParam:
        if (const auto name = ReadContextName(AQuery, itClass, FClassDBId, FClassId))
            List()->SetClassData(FClassDBId, FClassId, *name, -1);
        break;
    case etsdmOnMaker:
        if (const auto name = ReadContextName(AQuery, itMaker, FMakerDBId, FMakerId))
            List()->SetMakerName(FMakerDBId, FMakerId, *name);
        break;
    case etsdmOnSupplier:
        if (const auto name = ReadContextName(AQuery, itSupplier, 0, FSupplierId))
            List()->SetSupplierName(*name);
        break;
    default:
        break;
    }
}

// -------------------------------------------------------------- parameter values

void T_frmElementType::LoadRecordDetails() {
    // Base parameters and values are read in two separate transactions. An empty FBPList after the
    // first one ends the load before any value is read.
    if (!HasParamColumns() || !Connected())
        return;
    const TKVDBKey classKey = ParamClassKey();
    TIBQuery& query = Query();
    // There may be no current stoppable load; in that case reading runs to its end.
    TKVStoppableLoad* load = TKVStoppableLoad::Current();
    dmMain->ExecuteInTransaction([&] {
        KVElementTypeParams::LoadBaseParams(
            query, classKey.DBId, classKey.Id,
            FMode == etsdmOnParamSearch ? &FParamSearchList : nullptr, FBPList);
    });
    // A failed read has ended the load.
    if (FBPList.Empty() || RecordCount() == 0 || (load && load->Stopped()))
        return;
    dmMain->ExecuteInTransaction([&] {
        // The values are not counted first, which would read them all twice: the bar runs to
        // a value of every base parameter for every type, and further when more come.
        int expected = RecordCount() * FBPList.Count();
        if (frmMain)
            frmMain->InitProgress(0, expected, 0, witLoading);
        int read = 0;
        // The profile is tested as the values come in.
        KVElementTypeParams::LoadParamValues(
            query, FBPList, AvailOnly(), *List(),
            FMode == etsdmOnParamSearch ? &FParamSearchList : nullptr, [&] {
                // The bar and the stop test run once every 100 values. Returning true lets reading
                // go on.
                if (++read % 100 != 0)
                    return true;
                if (frmMain) {
                    // When more values come than expected, the bar is stretched to 10% past the
                    // count read so far. For example, at 1100 of 1000 it becomes 1210.
                    if (read > expected) {
                        expected = read + read / 10;
                        frmMain->InitProgress(0, expected, read, witLoading);
                    }
                    frmMain->ChangeProgress(read);
                }
                // Returning false stops reading once the load is no longer to continue.
                return !load || load->Continue();
            });
    });
}

void T_frmElementType::LoadStopped() {
    // A search stopped halfway would show types that fail it: it shows none.
    if (FMode == etsdmOnParamSearch)
        ClearRecords();
}

void T_frmElementType::ReadRecordDetails(TIBQuery& AQuery, const TKVDBKey& AKey) {
    if (!HasParamColumns() || FBPList.Empty())
        return;
    // Only a row already in the list is refreshed, against the base parameters of the last full
    // load.
    TKVElementType* type = List()->GetItemByPKey(AKey.DBId, AKey.Id);
    if (!type)
        return;
    KVElementTypeParams::LoadParamValuesOfType(AQuery, FBPList, AvailOnly(), *type);
    // The criteria are tested again on the new values, so the row can be shown or hidden after it
    // changes.
    if (FMode == etsdmOnParamSearch && !FParamSearchList.Empty())
        type->ApplyParamSearch(FParamSearchList);
}

void T_frmElementType::BuildDataColumns() {
    if (!HasParamColumns())
        return;
    // The book's fixed columns come first, then one floating-point column per base parameter, as
    // wide as its caption plus 10 pixels. FBPList is visited in the same order as in MakeRow and
    // ShowBaseParamInfo, so column and cell stay in step.
    std::vector<TKVListColumn> columns = Book().Columns;
    const QFontMetrics metrics = ListView()->fontMetrics();
    FBPList.VisitRows([&](const TKVBaseParam& ABaseParam) {
        const QString caption = KVElementTypeParams::ColumnCaption(ABaseParam);
        columns.push_back({caption, metrics.horizontalAdvance(caption) + 10, lckFloat});
    });
    SetColumns(std::move(columns));
}

// ---------------------------------------------------------------------------- rows

void T_frmElementType::CompleteRecord(TKVElementType& ARecord) const {
    // The list keeps the first line of the description; most descriptions are one line.
    const bool lines =
        ARecord.Texts().UseText(TKVElementType::tDescription, [](const QString& AText) {
            return AText.contains(QLatin1Char('\r')) || AText.contains(QLatin1Char('\n'));
        });
    // The description is rewritten only when it has a CR or an LF, so one-line texts are left
    // untouched.
    if (lines)
        ARecord.SetDescription(FirstLineStr(ARecord.Description()));
}

TKVListRow T_frmElementType::MakeRow(const TKVElementType& ARecord) const {
    // Types are keyed by both DBId and Id, unlike the prices, which use ID alone.
    TKVListRow row{ARecord.PKey(),
                   {ARecord.TypeName(), ARecord.Marking(), ARecord.Description(),
                    ARecord.CaseName(), ARecord.MakerName()},
                   std::nullopt};
    row.ImageIndex = ARecord.ElementTypeIconId();
    // The cells are appended in FBPList order after the five fixed ones, matching
    // BuildDataColumns.
    if (HasParamColumns())
        FBPList.VisitRows([&](const TKVBaseParam& ABaseParam) {
            row.Texts << KVElementTypeParams::CellText(ABaseParam, ARecord);
        });
    return row;
}

bool T_frmElementType::RecordMatchesText(const TKVElementType& ARecord) const {
    // The text filter tests the type name only.
    return MatchesFilter(ARecord.TypeName());
}

bool T_frmElementType::RecordHidden(const TKVElementType& ARecord) const {
    return !ARecord.Showing();
}

// The layout is stored per class in etsdmOnClassWithBaseParam mode, whose parameter columns differ
// between classes. It is stored per maker in maker mode and per supplier as (0, ID) in supplier
// mode. All other modes, plain class mode included, share the empty key.
T_frmElementType::TLayoutKey T_frmElementType::LayoutContextKey() const {
    TLayoutKey key;
    switch (FMode) {
    case etsdmOnClassWithBaseParam:
        return TKVDBKey{FClassDBId, FClassId};
    case etsdmOnMaker:
        return TKVDBKey{FMakerDBId, FMakerId};
    case etsdmOnSupplier:
        key.Id = FSupplierId;
        return key;
    default:
        return key;
    }
}

QString T_frmElementType::ExportDataSetName() const {
    // Only the class modes name the export after the class; all other modes give an empty name.
    return FMode == etsdmOnClass || FMode == etsdmOnClassWithBaseParam ? ETClassName() : QString();
}

// --------------------------------------------------------------------------- commands

bool T_frmElementType::CardAvailable() const {
    // The card is offered only when its opener has been registered.
    return TKVOpener<TOpenElementTypeCard>::Registered();
}

void T_frmElementType::OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    // A new type starts in the list's class or with the list's maker.
    const bool byClass = AId == 0 && (FMode == etsdmOnClass || FMode == etsdmOnClassWithBaseParam);
    const bool byMaker = AId == 0 && FMode == etsdmOnMaker;
    // A zero key tells the card to fill in nothing. An existing type gets zeros for both class and
    // maker.
    TKVOpener<TOpenElementTypeCard>::Open(ADBId, AId, ACreateCopyFlag, byClass ? FClassDBId : 0u,
                                          byClass ? FClassId : 0u, byMaker ? FMakerDBId : 0u,
                                          byMaker ? FMakerId : 0u);
}

const TKVElementType* T_frmElementType::SelectedRecord() const {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // The record is looked up under both halves of the selected key.
    return selected.Select ? Peek({selected.DBId, selected.Id}) : nullptr;
}

template <class TTag> void T_frmElementType::OpenForSelected() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // Every related window is opened on the selected type's key. Nothing opens while actions are
    // off, with no selection, or without a connection.
    if (ActionState() && selected.Select && Connected())
        TKVOpener<TTag>::Open(selected.DBId, selected.Id);
}

void T_frmElementType::OpenReferenceBook_Params() {
    OpenForSelected<TOpenParamsOfElementType>();
}
void T_frmElementType::OpenReferenceBook_PinsAssign() {
    OpenForSelected<TOpenPinsOfElementType>();
}
void T_frmElementType::OpenReferenceBook_ElementSupplier() {
    OpenForSelected<TOpenPricesOfElementType>();
}
void T_frmElementType::OpenReferenceBook_ElementAvail() {
    OpenForSelected<TOpenStockOfElementType>();
}
void T_frmElementType::OpenReferenceBook_ElementAnalog() {
    OpenForSelected<TOpenAnalogsOfElementType>();
}
void T_frmElementType::OpenReferenceBook_ElementTypeSummary() {
    OpenForSelected<TOpenElementTypeSummary>();
}
void T_frmElementType::OpenCaseVisual() {
    const TKVElementType* type = SelectedRecord();
    // The drawing opens only for a type that passes GetPttVisualAndPinExists, the same test the
    // command's enable function makes.
    if (type && type->GetPttVisualAndPinExists())
        OpenForSelected<TOpenCaseDrawingOfElementType>();
}

void T_frmElementType::SearchInWeb() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // The web search uses the selected row's name.
    if (selected.Select)
        SearchNameInWeb(selected.Name);
}

void T_frmElementType::AddToFavorite() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (selected.Select)
        AddRecordToFavorites(itElementType, selected.DBId, selected.Id);
}

void T_frmElementType::AddExtraCommands(QMenu* AMenu) {
    ToolBar()->addSeparator()->setObjectName(QStringLiteral("Div0_Tools"));
    // Each command is enabled through its opener's Registered, asked when needed, the same way as
    // the data views in the constructor.
    const auto registered = [](auto ATag) {
        return [] { return TKVOpener<decltype(ATag)>::Registered(); };
    };
    AddRecordCommand(AMenu, {"pmiParams", tr("&Параметры"), 14, QKeySequence(Qt::CTRL | Qt::Key_P),
                             [this] { OpenReferenceBook_Params(); }, "Params_ToolButton",
                             tr("Параметры"), tr("Параметры типа элемента"), false,
                             registered(TOpenParamsOfElementType{})});
    AddRecordCommand(AMenu,
                     {"pmiPins", tr("&Назначение выводов"), 8, QKeySequence(Qt::CTRL | Qt::Key_I),
                      [this] { OpenReferenceBook_PinsAssign(); }, "Pins_ToolButton", tr("Выводы"),
                      tr("Выводы типа элемента"), false, registered(TOpenPinsOfElementType{})});
    AddRecordCommand(AMenu, {"pmiElementSuppliers", tr("Пра&йс"), 82,
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
                             [this] { OpenReferenceBook_ElementSupplier(); },
                             "ElementSuppliers_ToolButton", tr("Прайс"),
                             tr("Поставщики и цены по типу элемента"), false,
                             registered(TOpenPricesOfElementType{})});
    AddRecordCommand(
        AMenu, {"pmiElementAvail", tr("Н&аличие элементов по типу"), 17,
                QKeySequence(Qt::CTRL | Qt::Key_A), [this] { OpenReferenceBook_ElementAvail(); },
                "ElementAvail_ToolButton", tr("Наличие"), tr("Наличие элементов по типу"), false,
                registered(TOpenStockOfElementType{})});
    AddRecordCommand(AMenu, {"pmiElementAnalog", tr("Ана&логи элемента"), 30, QKeySequence(),
                             [this] { OpenReferenceBook_ElementAnalog(); },
                             "ElementAnalog_ToolButton", tr("Аналоги"), tr("Аналоги элемента"),
                             false, registered(TOpenAnalogsOfElementType{})});
    AddRecordCommand(AMenu, {"pmiElementTypeSummary", tr("Сводная информация по типу элемента"), 35,
                             QKeySequence(Qt::CTRL | Qt::Key_D),
                             [this] { OpenReferenceBook_ElementTypeSummary(); }, nullptr, QString(),
                             QString(), false, registered(TOpenElementTypeSummary{})});
    AddRecordCommand(AMenu, {"pmiPttVisualView", tr("Прос&мотр визуализации"), 88,
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V),
                             [this] { OpenCaseVisual(); }, nullptr, QString(), QString(), false,
                             [this] {
                                 // The command needs both a registered opener and a selected type
                                 // that passes GetPttVisualAndPinExists.
                                 const TKVElementType* type = SelectedRecord();
                                 return TKVOpener<TOpenCaseDrawingOfElementType>::Registered() &&
                                        type && type->GetPttVisualAndPinExists();
                             }});
    AMenu->addSeparator()->setObjectName(QStringLiteral("pmidivWeb"));
    AddRecordCommand(AMenu, {"pmiSearchInWeb", tr("По&иск по названию в Сети..."), 47,
                             QKeySequence(Qt::CTRL | Qt::Key_W), [this] { SearchInWeb(); }});
    AddRecordCommand(AMenu, {"pmiAddToFavorite", tr("Добавить в избранное"), 45, QKeySequence(),
                             [this] { AddToFavorite(); }, nullptr, QString(), QString(), true});

    AMenu->addSeparator()->setObjectName(QStringLiteral("pmidivAddFunct"));
    QMenu* functions = AddFunctionsMenu(AMenu);
    AddRecordCommand(functions, {"pmiAddFunct_ParamRebinding",
                                 tr("Привязать параметры типа элемента к базовым"), -1,
                                 QKeySequence(), [this] { pmiAddFunct_ParamRebindingClick(); }});
    // This action is added straight to the submenu, not through AddRecordCommand. It binds every
    // row of the list and needs no selection.
    QAction* all = functions->addAction(tr("Привязать параметры к базовым (все элементы)"));
    all->setObjectName(QStringLiteral("pmiAddFunct_ParamRebindingAllItem"));
    connect(all, &QAction::triggered, this,
            &T_frmElementType::pmiAddFunct_ParamRebindingAllItemClick);
}

// ------------------------------------------------------------- binding parameter values

int T_frmElementType::ParamRebinding(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    // Returns 0 without touching anything when the list is empty, there is no connection or the
    // data is read-only.
    if (RecordCount() == 0 || !Connected() || !Writable())
        return 0;
    // Only the class modes have a class whose base parameters the values could match.
    const bool byClass = FMode == etsdmOnClass || FMode == etsdmOnClassWithBaseParam;
    // Outside the class modes the class key is (0, 0).
    const TKVDBKey classKey = byClass ? TKVDBKey{FClassDBId, FClassId} : TKVDBKey{};
    TIBQuery& query = Query();
    int bound = 0;
    // The types whose values were bound: their windows show the values.
    TKVRecordChanges changed;
    // Types whose binding changed at least one value are collected for the notice. The counts of
    // all types are summed into the result.
    const auto bind = [&](TKVParamRebinding& ARebinding, const TKVDBKey& AType) {
        const int count = ARebinding.Bind(classKey, AType);
        if (count > 0)
            changed.push_back({itElementType, AType.DBId, AType.Id});
        bound += count;
    };
    const bool ok = dmMain->ExecuteInTransaction([&] {
        TKVParamRebinding rebinding(query, TKVParamRebinding::PermissionFromOptions());
        // A single type is bound without the progress bar.
        if (AElementTypeId != 0) {
            bind(rebinding, {AElementTypeDBId, AElementTypeId});
            return;
        }
        if (frmMain) {
            frmMain->ShowProgress();
            // The bar counts rows and is moved every 100 types.
            frmMain->InitProgress(0, RecordCount(), 0, witCreating);
        }
        int done = 0;
        List()->VisitRows([&](const TKVElementType& AType) {
            bind(rebinding, {AType.DBId(), AType.Id()});
            if (++done % 100 == 0 && frmMain)
                frmMain->ChangeProgress(done);
        });
    });
    // Only the run over all rows showed the bar, so only it hides the bar, and it does so whether
    // or not the transaction committed.
    if (AElementTypeId == 0 && frmMain)
        frmMain->HideProgress();
    // A run that was rolled back bound nothing.
    if (!ok)
        return 0;
    // Windows are told only after a commit. This frame is passed as the sender.
    NotifyRecordsChanged(changed, this);
    return bound;
}

void T_frmElementType::ReportRebinding(int ACount) {
    // Zero, which also covers a refused or rolled-back run, shows the warning; otherwise the count
    // is shown.
    if (ACount <= 0)
        ShowMessageDlg(tr("Записи не были обновлены"), mdkWarning, mdbOK);
    else
        ShowMessageDlg(tr("Обновлено записей: %1").arg(ACount), mdkInformation, mdbOK);
}

void T_frmElementType::pmiAddFunct_ParamRebindingClick() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // Binds the selected type only; with no selection nothing happens.
    if (selected.Select)
        ReportRebinding(ParamRebinding(selected.DBId, selected.Id));
}

void T_frmElementType::pmiAddFunct_ParamRebindingAllItemClick() {
    ReportRebinding(ParamRebinding(0, 0));
}

// ------------------------------------------------------- the description of a column

void T_frmElementType::ShowBaseParamInfo(int AColumn, const QPoint& AGlobalPos) {
    // The base parameters begin after the book's five fixed columns. For example, column 7 is the
    // base parameter at index 2 of FBPList. A -1 from logicalIndexAt is below fixed and ends the
    // call.
    const int fixed = static_cast<int>(Book().Columns.size());
    if (!ActionState() || !HasParamColumns() || FBPList.Empty() || AColumn < fixed)
        return;
    const TKVBaseParam* baseParam = nullptr;
    int index = 0;
    FBPList.VisitRows([&](const TKVBaseParam& ABaseParam) {
        if (index++ == AColumn - fixed)
            baseParam = &ABaseParam;
    });
    if (!baseParam)
        return;
    FBPPIName = KVElementTypeParams::ColumnCaption(*baseParam);
    FBPPIDescription = baseParam->Description();
    FBPPIParamValTypeText = SelectValueTypeToStr(baseParam->SelectValueType());
    FBPPIParamSearch.clear();
    // A criterion is shown only for base parameters whose SBP() holds. Only the first criterion of
    // the search list that names this base parameter's key is used.
    if (baseParam->SBP())
        FParamSearchList.ForEachCriterion([&](const TKVParamSearchData& ACriterion) {
            if (FBPPIParamSearch.isEmpty() && ACriterion.BaseParamDBId == baseParam->DBId() &&
                ACriterion.BaseParamId == baseParam->Id())
                FBPPIParamSearch = KVElementTypeParams::CriterionText(ACriterion);
        });

    // The name in bold, the description, the value type in grey, the criterion in red; the
    // lines up to the last one that has text.
    const QPalette palette = FBPInfoLabel->palette();
    // Every text is HTML-escaped because the label shows rich text. The grey is the palette's
    // disabled text colour, so it follows the theme.
    QStringList lines = {QStringLiteral("<b>%1</b>").arg(FBPPIName.toHtmlEscaped()),
                         FBPPIDescription.toHtmlEscaped(),
                         QStringLiteral("<span style=\"color:%1\">%2</span>")
                             .arg(palette.color(QPalette::Disabled, QPalette::Text).name(),
                                  FBPPIParamValTypeText.toHtmlEscaped()),
                         QStringLiteral("<span style=\"color:red\">%1</span>")
                             .arg(FBPPIParamSearch.toHtmlEscaped())};
    // The red line is dropped when no criterion applies. The description and value-type lines stay
    // even when they are empty.
    if (FBPPIParamSearch.isEmpty())
        lines.removeLast();
    FBPInfoLabel->setText(lines.join(QStringLiteral("<br>")));
    FBPInfoMenu->popup(AGlobalPos + QPoint(0, 18));
}
