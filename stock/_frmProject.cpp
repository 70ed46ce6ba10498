/*
 * Builds the project list of one mode on the book-list frame. ProjectBook gives the fixed columns,
 * the deletion probe and the card opener. The mode set by Init chooses the list object in NewList
 * and the F_PROGRESS condition that CountSQL, SelectSQL and SelectOneSQL all end with, so the
 * count, the load and the reread of one project agree on which projects belong. MakeRow fills the
 * six columns, and the extra commands open the items, the import dialog and the favourites.
 */
#include "stock/_frmProject.h"

#include "core/KVTypedValue.h"
#include "core/udmMain.h"
#include "platform/sys/SysUtils.h"
#include "refbooks/KVOpenSite.h"
#include "shell/KVOpeners.h"
#include "stock/frmProjectEdit.h"
#include "stock/frmProjectItem.h"

#include <QMenu>

namespace {

// Shared by the full select and the single-row read; SelectOneSQL adds F_PROGRESS after these
// fields.
const QString kFields = QStringLiteral(
    "ID, S_NAME, S_DESCRIPTION, V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE, S_CATEGORY, D_BEGIN, "
    "D_END, ICONID, C_TIMESTAMP, U_TIMESTAMP");

TKVListBook ProjectBook() {
    TKVListBook book(itProject);
    book.Columns = {{T_frmProject::tr("Название"), 160, lckText},
                    {T_frmProject::tr("Описание"), 200, lckText},
                    {T_frmProject::tr("План"), 100, lckText},
                    {T_frmProject::tr("Категория"), 160, lckText},
                    {T_frmProject::tr("Дата начала"), 80, lckDate},
                    {T_frmProject::tr("Дата заверш."), 80, lckDate}};
    book.CopyNameColumn = -1;
    // A project cannot be deleted while any T_PROJECT_ITEM row still has it as PROJECTID.
    book.DeleteProbes = {ReferenceProbe("T_PROJECT_ITEM WHERE PROJECTID = :VAR_ID")};
    book.ManageObjType = otProjectList;
    book.SelectObjType = otProjectSelect;
    book.OpenCard = [](quint32, quint32 AId, bool ACreateCopyFlag) {
        OpenCardProject(AId, ACreateCopyFlag);
    };
    return book;
}

// Only the date part of the TDateTime is shown.
QString DateText(TDateTime AValue) {
    return DateToStrKV(DecodeDateAndTime(AValue).Date);
}

} // namespace

T_frmProject::T_frmProject(QWidget* AParent)
    : TKVBookListFrame<TKVProjectList>(ProjectBook(), AParent) {
    if (dmMain)
        Model()->SetImageList(&dmMain->ProjectImgList);
    // The data views a double click offers: the project's card and its item list.
    SetDataViews({{odmtProject, [this] { OpenItem(); }},
                  {odmtProjectItems, [this] { OpenReferenceBook_ProjectItems(); }}});
}

void T_frmProject::Init(bool AActionState, TKVProjectListSelectDataMode AListSelectDataMode) {
    // Stored before the base Init runs, so anything that Init calls of NewList or the SQL builders
    // already sees the chosen mode.
    FMode = AListSelectDataMode;
    TKVListFrame::Init(AActionState);
}

std::unique_ptr<TKVProjectList> T_frmProject::NewList() const {
    return std::make_unique<TKVProjectList>(FMode);
}

QString T_frmProject::ModeCondition() const {
    // Archive means F_PROGRESS is null; any other mode takes the projects where it is set.
    return FMode == psdmArchive ? QStringLiteral("F_PROGRESS IS NULL")
                                : QStringLiteral("F_PROGRESS IS NOT NULL");
}

QString T_frmProject::CountSQL() const {
    // For the in-work mode this gives "SELECT COUNT(ID) FROM T_PROJECT WHERE F_PROGRESS IS NOT
    // NULL;".
    return QStringLiteral("SELECT COUNT(ID) FROM T_PROJECT WHERE ") + ModeCondition() +
           QLatin1Char(';');
}

QString T_frmProject::SelectSQL() const {
    return QStringLiteral("SELECT ") + kFields + QStringLiteral(" FROM T_PROJECT WHERE ") +
           ModeCondition() + QLatin1Char(';');
}

QString T_frmProject::SelectOneSQL() const {
    // The mode condition stays in the single-row read, so a project whose status changed in its
    // card is no longer found by the list of its old mode.
    return QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
           QStringLiteral(", F_PROGRESS FROM T_PROJECT WHERE ID = :VAR_ID AND ") +
           ModeCondition() + QLatin1Char(';');
}

TKVListRow T_frmProject::MakeRow(const TKVProject& ARecord) const {
    // Both dates are shown only when both are set (above 0); a project with a begin date but no
    // end date shows neither.
    const bool dates = ARecord.DateBegin() > 0 && ARecord.DateEnd() > 0;
    // The plan column is completed over scheduled: 3 devices done of 10 planned shows "3 / 10".
    TKVListRow row{{0, ARecord.Id()},
                   {ARecord.Name(), FirstLineStr(ARecord.Description()),
                    QStringLiteral("%1 / %2")
                        .arg(ARecord.CountDeviceComplete())
                        .arg(ARecord.CountDeviceScheduled()),
                    ARecord.Category(), dates ? DateText(ARecord.DateBegin()) : QString(),
                    dates ? DateText(ARecord.DateEnd()) : QString()},
                   std::nullopt};
    // The icon id picks the picture in the project picture list attached in the constructor.
    row.ImageIndex = ARecord.IconId();
    return row;
}

bool T_frmProject::RecordMatchesText(const TKVProject& ARecord) const {
    return MatchesFilter(ARecord.Name());
}

void T_frmProject::ListViewEnterKey() {
    // Without the action state Enter does nothing.
    if (ActionState())
        OpenItem();
}

void T_frmProject::ListViewDblClick() {
    // OpenDataModeItem offers the views registered in the constructor.
    if (ActionState())
        OpenDataModeItem();
}

void T_frmProject::OpenReferenceBook_ProjectItems() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // Needs a live connection; without one nothing opens.
    if (selected.Select && Connected())
        ShowProjectItems(selected.Id);
}

void T_frmProject::ShowImportItems() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (selected.Select)
        TKVOpener<TShowImportProjectItemDlg>::Open(selected.Id);
}

void T_frmProject::AddToFavorite() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // Projects are added to favourites under DB id 0.
    if (selected.Select)
        AddRecordToFavorites(itProject, 0, selected.Id);
}

void T_frmProject::AddExtraCommands(QMenu* AMenu) {
    AddRecordCommand(AMenu, {"pmiProjectItems", tr("&Состав"), 20, QKeySequence(),
                             [this] { OpenReferenceBook_ProjectItems(); }, "ProjectItems_ToolButton",
                             tr("Состав"), tr("Состав проекта")});
    // The trailing condition ties the import command to whether an opener for the import dialog
    // has been registered.
    AddRecordCommand(AMenu, {"pmiImportItems", tr("И&мпорт состава проекта..."), -1,
                             QKeySequence(), [this] { ShowImportItems(); }, nullptr, QString(),
                             QString(), true,
                             [] { return TKVOpener<TShowImportProjectItemDlg>::Registered(); }});
    AddRecordCommand(AMenu, {"pmiAddToFavorite", tr("Добавить в избранное"), 45, QKeySequence(),
                             [this] { AddToFavorite(); }, nullptr, QString(), QString(), true});
}
