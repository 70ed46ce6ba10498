/*
 * The list frame of one element type's parameter values and its host window. ParamBook fixes the
 * columns and the SQL, all filtered by the type's key. Init stores that key, registers which base
 * parameter and unit changes reload rows, then runs the base Init, which uses BindContext,
 * LoadContext and MakeRow. LoadContext reads the type's name and class: the name titles rows,
 * exports and the window, and the class limits "add on base parameter". OpenRBParam and
 * ShowParamsOfElementType open or raise the host window for a type.
 */
#include "catalogue/frmParam.h"

#include "catalogue/frmParamEdit.h"
#include "core/KVParamValue.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmBaseParam.h"
#include "shell/KVRecordNotice.h"
#include "shell/ufrmMain.h"

#include <QHeaderView>
#include <QMenu>
#include <QToolButton>

#include <optional>

namespace {

constexpr quint32 kIcon = 2014;

// The columns of a value, its unit, its base parameter and that one's class.
const QString kSelect = QStringLiteral(
    "SELECT TPR.DBID, TPR.ID, TPR.ELEMENTTYPEDBID, TPR.ELEMENTTYPEID, TPR.BASEPARAMDBID, "
    "TPR.BASEPARAMID, TPR.UNITDBID, TPR.UNITID, TPR.S_NAME, TPR.S_DESCRIPTION, TPR.V_MINVAL, "
    "TPR.V_TYPEVAL, TPR.V_MAXVAL, TPR.S_STRVAL, TPR.V_BOOLVAL, TPR.S_TESTCOND, TPR.UPID, "
    "TPR.V_FLAG, TPR.C_TIMESTAMP, TPR.U_TIMESTAMP, TPR.R_TIMESTAMP, TU.S_PREFIX AS UNITPREFIX, "
    "TBP.S_NAME AS BASEPARAMNAME, TC.DBID AS BASEPARAMCLASSDBID, TC.ID AS BASEPARAMCLASSID, "
    "TC.S_NAME AS BASEPARAMCLASSNAME FROM T_PARAM TPR LEFT JOIN T_BASE_PARAM TBP ON TBP.DBID = "
    "TPR.BASEPARAMDBID AND TBP.ID = TPR.BASEPARAMID LEFT JOIN T_UNIT TU ON TU.DBID = "
    "TPR.UNITDBID AND TU.ID = TPR.UNITID LEFT JOIN T_CLASS TC ON TC.DBID = TBP.CLASSDBID AND "
    "TC.ID = TBP.CLASSID WHERE ");
// Bound by BindContext through the two VAR_ELEMENTTYPE parameters; shared by the full and the
// single-row select.
const QString kOfType =
    QStringLiteral("TPR.ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID AND TPR.ELEMENTTYPEID = "
                   ":VAR_ELEMENTTYPEID");

TKVListBook ParamBook() {
    TKVListBook book(itParam);
    book.Columns = {{T_frmParam::tr("Обозначение"), 120, lckText},
                    {T_frmParam::tr("Значение"), 160, lckText},
                    {T_frmParam::tr("Описание"), 160, lckText},
                    {T_frmParam::tr("UPID"), 80, lckText},
                    {T_frmParam::tr("Условия измерения"), 200, lckText},
                    {T_frmParam::tr("Баз. парам."), 120, lckText},
                    {T_frmParam::tr("Класс баз. парам."), 120, lckText}};
    // CopyName: the designation and the value text in brackets.
    book.CopyNameColumn = 1;
    // Counts the same rows SelectSQL returns, by the same two bound parameters.
    book.CountSQL = QStringLiteral("SELECT COUNT(ID) FROM T_PARAM WHERE ELEMENTTYPEDBID = "
                                   ":VAR_ELEMENTTYPEDBID AND ELEMENTTYPEID = :VAR_ELEMENTTYPEID;");
    book.SelectSQL = kSelect + kOfType + QLatin1Char(';');
    // A change notice reaches the lists of every element type: each reads only its own values.
    book.SelectOneSQL = QStringLiteral("SELECT FIRST 1 SKIP 0") + kSelect.mid(6) +
                        QStringLiteral("TPR.DBID = :VAR_DBID AND TPR.ID = :VAR_ID AND ") + kOfType +
                        QLatin1Char(';');
    book.DeleteFailedText = T_frmParam::tr("Запись не была удалена");
    book.ManageObjType = otParamList;
    book.SelectObjType = otParamList;
    return book;
}

} // namespace

// Tests both bits before either alone, so a flag carrying pfNLTBP and pfUN gets 2, not 1.
int ParamImageIndex(quint32 AFlags) {
    const bool noLink = TestBitMask(AFlags, pfNLTBP);
    const bool nominal = TestBitMask(AFlags, pfUN);
    if (noLink && nominal)
        return 2;
    if (nominal)
        return 1;
    return noLink ? 0 : -1;
}

// The image list is set only when the data module exists; otherwise rows keep their image indexes
// with no images to show.
T_frmParam::T_frmParam(QWidget* AParent) : TKVBookListFrame<TKVParamList>(ParamBook(), AParent) {
    if (dmMain)
        Model()->SetImageList(&dmMain->ParamImgList);
}

void T_frmParam::Init(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    // Must be set before the reference and context registrations and the base Init, since
    // BindContext, NewList and LoadContext all read it.
    FElementType = {AElementTypeDBId, AElementTypeId};
    // The rows show their base parameters and units; a change of the element type (its values
    // bound to other base parameters) loads the list again.
    FollowReferences(itBaseParam, [](const TKVParam& AParam, const TKVKeySet& AChanged) {
        // A row is reloaded only when its own base parameter key is among the changed keys.
        return AChanged.Contains(AParam.BaseParamDBId(), AParam.BaseParamId());
    });
    FollowReferences(itUnit, [](const TKVParam& AParam, const TKVKeySet& AChanged) {
        return AChanged.Contains(AParam.UnitDBId(), AParam.UnitId());
    });
    // Changes to this element type itself reload the context, so the name and class are read
    // again.
    FollowContext(itElementType, FElementType);
    TKVListFrame::Init(true);
    // Write access is known only after the base Init, so both "add on base parameter" commands are
    // enabled here rather than where they are created.
    const bool writable = Writable();
    FpmiAddOnBaseParam->setEnabled(writable);
    Fpmi0AddOnBaseParam->setEnabled(writable);
}

QString T_frmParam::ElementTypeName() const {
    return FElementTypeName;
}

std::unique_ptr<TKVParamList> T_frmParam::NewList() const {
    return std::make_unique<TKVParamList>(FElementType.DBId, FElementType.Id);
}

void T_frmParam::LoadContext(TIBQuery& AQuery) {
    AQuery.SetSQL(QStringLiteral(
        "SELECT FIRST 1 SKIP 0 CLASSDBID, CLASSID, S_TYPENAME FROM T_ELEMENT_TYPE WHERE DBID = "
        ":VAR_ELEMENTTYPEDBID AND ID = :VAR_ELEMENTTYPEID;"));
    BindContext(AQuery);
    AQuery.Open();
    // No row means the key matches no element type; FElementTypeName and FElementTypeClass then
    // keep their earlier values.
    if (AQuery.Eof()) {
        // The list shows whatever values carry the key; its name stays empty.
        ShowObjectNotFound(FElementType.DBId, FElementType.Id);
    } else {
        FElementTypeName = KVName(AQuery.FieldByName("S_TYPENAME").AsString());
        FElementTypeClass = {FieldKey(AQuery, "CLASSDBID"), FieldKey(AQuery, "CLASSID")};
        // The list may not exist yet when the context loads; it then receives no name here.
        if (List())
            List()->SetElementTypeName(FElementTypeName);
    }
    AQuery.Close();
}

void T_frmParam::BindContext(TIBQuery& AQuery) {
    AQuery.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(FElementType.DBId);
    AQuery.ParamByName("VAR_ELEMENTTYPEID").SetAsKey(FElementType.Id);
}

TKVListRow T_frmParam::MakeRow(const TKVParam& ARecord) const {
    // A name "U" with prefix "mV" gives the caption "U (mV)"; an empty prefix leaves just the
    // name.
    const QString caption =
        ARecord.UnitPrefix().isEmpty()
            ? QString(ARecord.Name())
            : QStringLiteral("%1 (%2)").arg(ARecord.Name(), ARecord.UnitPrefix());
    const QString value = ParamValueToStr(
        ARecord.TextVal(), ARecord.BoolVal(), ARecord.Flag(), ARecord.MinVal(), ARecord.TypeVal(),
        ARecord.MaxVal(), ARecord.UsageMinVal(), ARecord.UsageTypeVal(), ARecord.UsageMaxVal(),
        ARecord.UsageBoolVal(), ARecord.UnitPrefix(), false, svtDefault);
    // Cell order must match ParamBook's seven columns; the second cell is CopyNameColumn.
    TKVListRow row{ARecord.PKey(),
                   {caption, value, ARecord.Description(), ARecord.UPId(), ARecord.TestCond(),
                    ARecord.BaseParamName(), ARecord.BaseParamClassName()},
                   std::nullopt};
    row.ImageIndex = ParamImageIndex(ARecord.Flag());
    return row;
}

bool T_frmParam::RecordMatchesText(const TKVParam& ARecord) const {
    return MatchesFilter(ARecord.Name()) || MatchesFilter(ARecord.Description());
}

void T_frmParam::FillListView() {
    // Filling with sort type 0 keeps rows in load order; the saved type is restored afterwards,
    // and the indicator is hidden because the shown order is not that sort.
    const int sorted = SortedType();
    SetSortedType(0);
    TKVListFrame::FillListView();
    // The next header click goes on from the order last chosen.
    SetSortedType(sorted);
    ListHeader()->setSortIndicatorShown(false);
}

bool T_frmParam::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    return AItemType == itElementType && TKVDBKey{ADBId, AId} == FElementType;
}

void T_frmParam::OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    OpenCardParam(ADBId, AId, ACreateCopyFlag, FElementType.DBId, FElementType.Id, 0, 0);
}

void T_frmParam::NewItemOnBaseParam() {
    // Does nothing in a read-only or disconnected frame or while actions are blocked.
    if (!ActionState() || !Connected() || !Writable())
        return;
    TKVSelectedItemDBData selected;
    // Offers only base parameters of the type's class; the new card opens only when the user
    // picked one, with DBID and ID 0 meaning a new record.
    SelectBaseParam(FElementTypeClass.DBId, FElementTypeClass.Id, 0, 0, selected);
    if (selected.Select)
        OpenCardParam(0, 0, false, FElementType.DBId, FElementType.Id, selected.DBId, selected.Id);
}

void T_frmParam::AddExtraCommands(QMenu* AMenu) {
    const QString caption = tr("&Добавить на основе базового параметра...");
    FpmiAddOnBaseParam = new QAction(caption, AMenu);
    FpmiAddOnBaseParam->setObjectName(QStringLiteral("pmiAddOnBaseParam"));
    connect(FpmiAddOnBaseParam, &QAction::triggered, this, &T_frmParam::NewItemOnBaseParam);
    // Right after "&Добавить".
    AMenu->insertAction(MenuItem(QStringLiteral("pmiCopy")), FpmiAddOnBaseParam);

    auto* addMenu = new QMenu(this);
    addMenu->setObjectName(QStringLiteral("ParamAdd_PopupMenu"));
    Fpmi0AddOnBaseParam = addMenu->addAction(caption);
    Fpmi0AddOnBaseParam->setObjectName(QStringLiteral("pmi0AddOnBaseParam"));
    connect(Fpmi0AddOnBaseParam, &QAction::triggered, this, &T_frmParam::NewItemOnBaseParam);
    // Without an Add_ToolButton the popup menu stays unattached and only the context menu item
    // works.
    if (QToolButton* add = ToolButton(QStringLiteral("Add_ToolButton"))) {
        add->setMenu(addMenu);
        add->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Any deleted value is reported as a change of its element type, whatever key was deleted.
TKVRecordChanges T_frmParam::RelatedDeleteChanges(const TKVDBKey&) const {
    // The element-type lists show the type's values.
    return {{itElementType, FElementType.DBId, FElementType.Id}};
}

QString T_frmParam::ExportDataSetName() const {
    return FElementTypeName + QStringLiteral(" - ") + tr("Параметры");
}

// ------------------------------------------------------------------------------- window

TfrmParam::TfrmParam(QWidget* AParent) : TKVBookHost({QSize(492, 153), QSize(300, 180)}, AParent) {}

TfrmParam* OpenRBParam(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    // The init lambda captures the arguments by reference, which holds only while OpenListHost
    // calls it before returning.
    return OpenListHost<TfrmParam>(
        kIcon, [&](T_frmParam& AFrame) { AFrame.Init(AElementTypeDBId, AElementTypeId); },
        [](T_frmParam& AFrame) {
            return QStringLiteral("%1 - %2").arg(AFrame.ElementTypeName(),
                                                 TfrmParam::tr("Параметры"));
        });
}

void ShowParamsOfElementType(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    // Any open host whose frame has the same element type is raised; only when none matched is a
    // new window opened.
    if (frmMain && frmMain->BringToFrontMDIChildren<TfrmParam>([&](const TfrmParam& AHost) {
            return AHost.BookFrame()->ElementType() == TKVDBKey{AElementTypeDBId, AElementTypeId};
        }))
        return;
    OpenRBParam(AElementTypeDBId, AElementTypeId);
}
