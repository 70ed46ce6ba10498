/*
 * Builds the item list of one project. Init stores the project id and registers which changes
 * elsewhere make rows be read again: stock records, element types and units matched by key, and
 * any case or class change. It then follows the project itself and runs the base Init. LoadContext
 * reads the project's name and status, and BindContext passes the project id to every query that
 * has :VAR_PROJECTID. The status kept in the list decides adding and copying:
 * UpdateAddCopyCommands enables them only on a writable frame for a project in work, and OpenCard
 * reads the status again before it opens a new item or a copy.
 */
#include "stock/_frmProjectItem.h"

#include "core/KVElementAvail.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/uMessage.h"
#include "stock/frmProjectItemEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QToolButton>

namespace {

// LEFT JOINs keep an item whose element type, stock record or units are gone, with the joined
// columns null. The element type is matched by (DBID, ID) and the stock record by ID alone. The
// two type names are aliased TET_ and TEA_ to keep them apart.
const QString kItemSelect = QStringLiteral(
    "SELECT TPI.ID, TPI.PROJECTID, TPI.ELEMENTTYPEDBID, TPI.ELEMENTTYPEID, TPI.ELEMENTAVAILID, "
    "TPI.V_COUNT_FLOAT, TPI.S_TEXT, TC.ICONID AS ELEMENTTYPEICONID, TET.S_TYPENAME AS "
    "TET_ELEMENTTYPENAME, TCS.S_TYPENAME AS CASETYPENAME, TEA.S_TYPENAME AS TEA_ELEMENTTYPENAME, "
    "TEA.V_COUNT_FLOAT AS COUNTAVAIL, TEA.V_FLAG AS AVAILFLAG, TEA.UNITCOUNTDBID, "
    "TEA.UNITCOUNTID, TEA.V_NOMINAL AS NOMINAL, TEA.UNITNOMDBID, TEA.UNITNOMID, TU0.S_PREFIX AS "
    "UNITCOUNTPREFIX, TU1.S_PREFIX AS "
    "UNITNOMPREFIX, TPI.C_TIMESTAMP, TPI.U_TIMESTAMP FROM T_PROJECT_ITEM TPI LEFT JOIN "
    "T_ELEMENT_TYPE TET ON TET.DBID = TPI.ELEMENTTYPEDBID AND TET.ID = TPI.ELEMENTTYPEID LEFT "
    "JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID LEFT JOIN T_CASE TCS ON "
    "TCS.DBID = TET.CASEDBID AND TCS.ID = TET.CASEID LEFT JOIN T_ELEMENT_AVAIL TEA ON TEA.ID = "
    "TPI.ELEMENTAVAILID LEFT JOIN T_UNIT TU0 ON TU0.DBID = TEA.UNITCOUNTDBID AND TU0.ID = "
    "TEA.UNITCOUNTID LEFT JOIN T_UNIT TU1 ON TU1.DBID = TEA.UNITNOMDBID AND TU1.ID = "
    "TEA.UNITNOMID");

TKVListBook ProjectItemBook() {
    TKVListBook book(itProjectItem);
    book.Columns = {{T_frmProjectItem::tr("Наименование"), 160, lckText},
                    {T_frmProjectItem::tr("Корпус"), 120, lckText},
                    {T_frmProjectItem::tr("Треб. кол."), 100, lckFloat},
                    {T_frmProjectItem::tr("Наличие"), 100, lckNumberPrefix},
                    {T_frmProjectItem::tr("Ед. изм. кол."), 100, lckText},
                    {T_frmProjectItem::tr("Номинал"), 100, lckFloat},
                    {T_frmProjectItem::tr("Ед. изм. номинала"), 100, lckText},
                    {T_frmProjectItem::tr("Примечание"), 200, lckText}};
    book.CopyNameColumn = -1;
    // Counts only the rows of this list's project; the parameter comes from BindContext.
    book.CountSQL =
        QStringLiteral("SELECT COUNT(ID) FROM T_PROJECT_ITEM WHERE PROJECTID = :VAR_PROJECTID;");
    book.SelectSQL = kItemSelect + QStringLiteral(" WHERE TPI.PROJECTID = :VAR_PROJECTID;");
    book.DeleteFailedText = T_frmProjectItem::tr("Запись не была удалена");
    book.ManageObjType = otProjectItemList;
    book.SelectObjType = otProjectItemList;
    return book;
}

// The missing project is reported under DB id 0.
void ReportProjectMissing(quint32 AProjectId) {
    ShowObjectNotFound(0, AProjectId, false);
}

} // namespace

T_frmProjectItem::T_frmProjectItem(QWidget* AParent)
    : TKVBookListFrame<TKVProjectItemList>(ProjectItemBook(), AParent) {
    // The pictures are the class icons; MakeRow uses the element type's class icon as the row's
    // image.
    if (dmMain)
        Model()->SetImageList(&dmMain->ElementClassImgList);
    // After the frame's own handler, which enables Copy for any selection.
    connect(ListView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &T_frmProjectItem::UpdateAddCopyCommands);
}

void T_frmProjectItem::Init(quint32 AProjectId) {
    // Set first: NewList, BindContext, the layout key and the project followed below all read it.
    FProjectId = AProjectId;
    // The rows show the stock record each item draws on, the element type with its case and
    // its class's icon, the units, and with them the project's status.
    FollowReferences(itElementAvail, [](const TKVProjectItem& AItem, const TKVKeySet& AChanged) {
        // Stock records have no DB id of their own here, so they are matched as (0, id).
        return AChanged.Contains(0, AItem.ElementAvailId());
    });
    FollowReferences(itElementType, [](const TKVProjectItem& AItem, const TKVKeySet& AChanged) {
        return AChanged.Contains(AItem.ElementTypeDBId(), AItem.ElementTypeId());
    });
    FollowReferences(itUnit, [](const TKVProjectItem& AItem, const TKVKeySet& AChanged) {
        // A row is read again when either of its two units changes.
        return AChanged.Contains(AItem.UnitCountDBId(), AItem.UnitCountId()) ||
               AChanged.Contains(AItem.UnitNominalDBId(), AItem.UnitNominalId());
    });
    // Any change of a case or a class counts, with no key test.
    FollowKind(itCase, fmAnyChange);
    FollowKind(itClass, fmAnyChange);
    FollowContext(itProject, {0, AProjectId});
    TKVListFrame::Init(true);
    // Run after the base Init so the Add and Copy commands reflect the status LoadContext read.
    UpdateAddCopyCommands();
}

std::unique_ptr<TKVProjectItemList> T_frmProjectItem::NewList() const {
    return std::make_unique<TKVProjectItemList>(FProjectId);
}

QString T_frmProjectItem::ProjectName() const {
    // Empty until the list exists.
    return List() ? QString(List()->ProjectName()) : QString();
}

bool T_frmProjectItem::ProjectInProgress() const {
    return List() && List()->ProjectInProgress();
}

void T_frmProjectItem::LoadContext(TIBQuery& AQuery) {
    // A missing project is reported and leaves the name and status as they were.
    AQuery.SetSQL(QStringLiteral(
        "SELECT FIRST 1 SKIP 0 S_NAME, F_PROGRESS FROM T_PROJECT WHERE ID = :VAR_ID;"));
    AQuery.ParamByName("VAR_ID").SetAsKey(FProjectId);
    AQuery.Open();
    if (AQuery.Eof()) {
        ReportProjectMissing(FProjectId);
    } else {
        List()->SetProjectName(AQuery.FieldByName("S_NAME").AsString());
        // In work means F_PROGRESS is set, as in the project list.
        List()->SetProjectInProgress(!AQuery.FieldByName("F_PROGRESS").IsNull());
    }
    AQuery.Close();
}

// Reads only the status, in its own transaction. It returns true only when the read ran and found
// the project. A failed transaction returns false with no message; a missing project is reported
// and returns false with the status unchanged.
bool T_frmProjectItem::LoadProjectStatus() {
    if (!Connected() || !List())
        return false;
    bool found = false;
    TIBQuery& query = Query();
    // The lambda records whether the row exists; ok is the transaction's own result.
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.Close();
        query.SetSQL(
            QStringLiteral("SELECT FIRST 1 SKIP 0 F_PROGRESS FROM T_PROJECT WHERE ID = :VAR_ID;"));
        query.ParamByName("VAR_ID").SetAsKey(FProjectId);
        query.Open();
        found = !query.Eof();
        if (found)
            List()->SetProjectInProgress(!query.FieldByName("F_PROGRESS").IsNull());
        query.Close();
    });
    if (ok && !found)
        ReportProjectMissing(FProjectId);
    return ok && found;
}

QString T_frmProjectItem::SelectOneSQL() const {
    // The item is read again only as an item of this list's project.
    return kItemSelect +
           QStringLiteral(" WHERE TPI.ID = :VAR_ID AND TPI.PROJECTID = :VAR_PROJECTID;");
}

void T_frmProjectItem::BindContext(TIBQuery& AQuery) {
    // Binds the project id wherever the list's SQL has :VAR_PROJECTID, in the count, the full
    // select and the single-row read.
    AQuery.ParamByName("VAR_PROJECTID").SetAsKey(FProjectId);
}

TKVListRow T_frmProjectItem::MakeRow(const TKVProjectItem& ARecord) const {
    // The stock columns are filled only when the item uses a stock record, and the nominal only
    // when it also uses a nominal. An item with no stock record shows just its name, case,
    // required count and note.
    const bool avail = ARecord.UsageAvail();
    const bool nominal = avail && ARecord.UsageNominal();
    TKVListRow row{
        {0, ARecord.Id()},
        {ARecord.ElementTypeName(), ARecord.CaseTypeName(), FloatToStrKV(ARecord.Count()),
         avail ? ElementAvailCountText(ARecord.CountAvail(), ARecord.AvailFlag()) : QString(),
         avail ? QString(ARecord.UnitCountPrefix()) : QString(),
         nominal ? FloatToStrKV(ARecord.Nominal()) : QString(),
         nominal ? QString(ARecord.UnitNominalPrefix()) : QString(), ARecord.Text()},
        std::nullopt};
    row.ImageIndex = ARecord.ElementTypeIconId();
    return row;
}

bool T_frmProjectItem::RecordMatchesText(const TKVProjectItem& ARecord) const {
    return MatchesFilter(ARecord.ElementTypeName());
}

T_frmProjectItem::TLayoutKey T_frmProjectItem::LayoutContextKey() const {
    // The column layout is kept per project.
    TLayoutKey key;
    key.Id = FProjectId;
    return key;
}

bool T_frmProjectItem::BoundToRecord(TKVItemType AItemType, quint32, quint32 AId) const {
    // Only this project closes the window; the DB id is ignored, and id 0 never matches, so a list
    // with no project set is bound to nothing.
    return AItemType == itProject && AId != 0 && AId == FProjectId;
}

void T_frmProjectItem::FillListView() {
    // The status may have been read again with the load, so the commands are checked after every
    // refill.
    TKVBookListFrame::FillListView();
    UpdateAddCopyCommands();
}

void T_frmProjectItem::UpdateAddCopyCommands() {
    // Before the list exists the commands are left as they are.
    if (!List())
        return;
    const bool inWork = ProjectInProgress();
    const bool writable = Writable();
    const bool selected = SelectedItemDBData().Select;
    // Add needs a writable frame and a project in work; Copy also needs a selection. This
    // overrides the frame's own Copy enabling.
    ToolButton(QStringLiteral("Add_ToolButton"))->setEnabled(writable && inWork);
    MenuItem(QStringLiteral("pmiAdd"))->setEnabled(writable && inWork);
    ToolButton(QStringLiteral("Copy_ToolButton"))->setEnabled(writable && inWork && selected);
    MenuItem(QStringLiteral("pmiCopy"))->setEnabled(writable && inWork && selected);
}

void T_frmProjectItem::OpenCard(quint32, quint32 AId, bool ACreateCopyFlag) {
    // Editing an existing item opens whatever the project's status.
    if (AId != 0 && !ACreateCopyFlag) {
        OpenCardProjectItem(AId, false, FProjectId);
        return;
    }
    // A new item or a copy: only while the project is in work, as the database says now.
    LoadProjectStatus();
    if (!ProjectInProgress()) {
        ShowMessageDlg(tr("Внесение изменений в архивный проект невозможно."), mdkError, mdbOK);
        return;
    }
    OpenCardProjectItem(AId, ACreateCopyFlag, FProjectId);
}

TKVRecordChanges T_frmProjectItem::RelatedDeleteChanges(const TKVDBKey& AKey) const {
    // An item no longer in the list yields no related change.
    const TKVProjectItem* record = Peek(AKey);
    if (!record)
        return {};
    // Deleting an item also notifies its stock record, whose reserved count depends on project
    // items.
    return {{itElementAvail, 0, record->ElementAvailId()}};
}

QString T_frmProjectItem::ExportDataSetName() const {
    // For a project named "Amp" this gives "Amp - Состав проекта"; before the list exists the name
    // part is empty.
    return ProjectName() + QStringLiteral(" - ") + tr("Состав проекта");
}
