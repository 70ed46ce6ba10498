/*
 * The list window of one class's base parameters. The shared frame is built from BaseParamBook,
 * whose SQL is filtered by the class key that Init stores. That key is read by NewList,
 * BindContext and the layout key, so Init must run before the frame loads. Each row shows the name
 * with its unit prefix, the description, the value-selection type and the UPID. One extra command
 * copies the selected base parameter's unit and UPID into the T_PARAM rows that refer to it, in a
 * single transaction, and then sends one change notice for all parameters.
 */
#include "refbooks/_frmBaseParam.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmBaseParamEdit.h"
#include "shell/KVRecordNotice.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

#include <QAction>
#include <QMenu>

namespace {

// Columns of the load and of the one-row SELECT.
const QString kFields = QStringLiteral(
    "TBP.DBID, TBP.ID, TBP.UNITDBID, TBP.UNITID, TBP.S_NAME, TBP.S_DESCRIPTION, "
    "TBP.V_SELVALTYPE, TBP.UPID, TBP.C_TIMESTAMP, TBP.U_TIMESTAMP, TBP.R_TIMESTAMP, "
    "TU.S_PREFIX AS UNITPREFIX, TU.S_NAMEDEF AS UNITNAMEDEF FROM T_BASE_PARAM TBP LEFT JOIN "
    "T_UNIT TU ON TU.DBID = TBP.UNITDBID AND TU.ID = TBP.UNITID");

// Describes the list for the frame. It has four columns. The count, load and one-row statements
// are all limited to the class bound as :VAR_CLASSDBID and :VAR_CLASSID. The delete probe looks
// for T_PARAM rows that refer to the record.
TKVListBook BaseParamBook() {
    TKVListBook book(itBaseParam);
    book.Columns = {{T_frmBaseParam::tr("Обозначение"), 160, lckText},
                    {T_frmBaseParam::tr("Описание"), 160, lckText},
                    {T_frmBaseParam::tr("Отбор значения"), 100, lckText},
                    {T_frmBaseParam::tr("UPID"), 80, lckText}};
    book.CopyNameColumn = 1; // the description
    book.CountSQL = QStringLiteral("SELECT COUNT(ID) FROM T_BASE_PARAM WHERE CLASSDBID = "
                                   ":VAR_CLASSDBID AND CLASSID = :VAR_CLASSID;");
    book.SelectSQL =
        QStringLiteral("SELECT ") + kFields +
        QStringLiteral(" WHERE TBP.CLASSDBID = :VAR_CLASSDBID AND TBP.CLASSID = :VAR_CLASSID;");
    // FIRST 1 SKIP 0 returns at most one row. The class condition keeps a key that belongs to
    // another class from showing up in this window.
    book.SelectOneSQL =
        QStringLiteral("SELECT FIRST 1 SKIP 0  ") + kFields +
        QStringLiteral(" WHERE TBP.DBID = :VAR_DBID AND TBP.ID = :VAR_ID AND TBP.CLASSDBID = "
                       ":VAR_CLASSDBID AND TBP.CLASSID = :VAR_CLASSID;");
    book.DeleteProbes = {
        ReferenceProbe("T_PARAM WHERE BASEPARAMDBID = :VAR_DBID AND BASEPARAMID = :VAR_ID")};
    book.ManageObjType = otBaseParamList;
    book.SelectObjType = otBaseParamSelect;
    return book;
}

} // namespace

T_frmBaseParam::T_frmBaseParam(QWidget* AParent)
    : TKVBookListFrame<TKVBaseParamList>(BaseParamBook(), AParent) {}

// The class key must be stored before the frame's own Init runs, since the list and the query
// bindings read it.
void T_frmBaseParam::Init(bool AActionState, quint32 AClassDBId, quint32 AClassId) {
    FClassDBId = AClassDBId;
    FClassId = AClassId;
    // The rows show their units.
    FollowReferences(itUnit, [](const TKVBaseParam& ARecord, const TKVKeySet& AChanged) {
        // A row counts as affected when the changed key set contains its unit key, because its
        // name text carries the unit prefix from the T_UNIT join.
        return AChanged.Contains(ARecord.UnitDBId(), ARecord.UnitId());
    });
    TKVListFrame::Init(AActionState);
}

quint32 T_frmBaseParam::BPClassDBId() const {
    // Until a list exists, this falls back to the key given to Init. BPClassId does the same.
    return List() ? List()->BPClassDBId() : FClassDBId;
}

quint32 T_frmBaseParam::BPClassId() const {
    return List() ? List()->BPClassId() : FClassId;
}

QString T_frmBaseParam::BPClassName() const {
    // Empty until a list exists. The list gets the name in LoadContext.
    return List() ? List()->BPClassName() : QString();
}

std::unique_ptr<TKVBaseParamList> T_frmBaseParam::NewList() const {
    return std::make_unique<TKVBaseParamList>(FClassDBId, FClassId);
}

T_frmBaseParam::TLayoutKey T_frmBaseParam::LayoutContextKey() const {
    // Each class's window keeps its own size and column widths.
    return TKVDBKey{FClassDBId, FClassId};
}

void T_frmBaseParam::LoadContext(TIBQuery& AQuery) {
    // Without its class the window still opens, with the class's parameters if any are left.
    if (const auto name = ReadContextName(AQuery, itClass, FClassDBId, FClassId))
        List()->SetClassName(*name);
}

void T_frmBaseParam::BindContext(TIBQuery& AQuery) {
    AQuery.ParamByName("VAR_CLASSDBID").SetAsKey(FClassDBId);
    AQuery.ParamByName("VAR_CLASSID").SetAsKey(FClassId);
}

void T_frmBaseParam::CompleteRecord(TKVBaseParam& ARecord) const {
    // Gives the record this window's class key and the class name as the list holds it.
    ARecord.UpdateClassData(FClassDBId, FClassId, BPClassName());
}

bool T_frmBaseParam::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // True only for the class record whose parameters this window lists.
    return AItemType == itClass && ADBId == FClassDBId && AId == FClassId;
}

// For example, name "U" with prefix "mV" gives "U (mV)". With an empty prefix the bare name is
// returned.
QString T_frmBaseParam::NameText(const TKVBaseParam& ARecord) {
    if (ARecord.UnitPrefix().isEmpty())
        return ARecord.Name();
    return QStringLiteral("%1 (%2)").arg(ARecord.Name(), ARecord.UnitPrefix());
}

TKVListRow T_frmBaseParam::MakeRow(const TKVBaseParam& ARecord) const {
    return {ARecord.PKey(),
            {NameText(ARecord), ARecord.Description(),
             SelectValueTypeToStr(ARecord.SelectValueTypeIndex()), ARecord.UPId()},
            std::nullopt};
}

// The text filter checks the name and the description, not the unit prefix shown in the first
// column and not the UPID.
bool T_frmBaseParam::RecordMatchesText(const TKVBaseParam& ARecord) const {
    return MatchesFilter(ARecord.Name()) || MatchesFilter(ARecord.Description());
}

void T_frmBaseParam::OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    // New cards and copies are opened for the window's class. Once a list is loaded, the class is
    // taken from the list.
    OpenCardBaseParam(ADBId, AId, ACreateCopyFlag, BPClassDBId(), BPClassId());
}

QString T_frmBaseParam::ExportDataSetName() const {
    return BPClassName() + QStringLiteral(" - ") + tr("Базовые параметры");
}

void T_frmBaseParam::AddExtraCommands(QMenu* AMenu) {
    QMenu* functions = AddFunctionsMenu(AMenu);
    auto* item = new QAction(tr("&Обновить UPID и единицу измерения во всех связанных параметрах"),
                             functions);
    item->setObjectName(QStringLiteral("pmiAddFunct_ChangeUPIDAndUnit"));
    // The icon is set only when the data module exists. Without it the item has no icon.
    if (dmMain)
        item->setIcon(dmMain->MainToolImgList.Icon(72));
    functions->addAction(item);
    connect(item, &QAction::triggered, this, &T_frmBaseParam::pmiAddFunct_ChangeUPIDAndUnitClick);
    AddRecordAction(item, true);
}

// Does nothing without a selected record. A count of zero, which also covers a failed transaction,
// shows the warning; otherwise the count is shown.
void T_frmBaseParam::pmiAddFunct_ChangeUPIDAndUnitClick() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (!selected.Select)
        return;
    const int count = ParamUpdateUPIDAndUnit(selected.DBId, selected.Id);
    if (frmMain)
        frmMain->VisualConfirm();
    if (count <= 0)
        ShowMessageDlg(tr("Записи не были обновлены"), mdkWarning, mdbOK);
    else
        ShowMessageDlg(tr("Обновлено записей: %1").arg(count), mdkInformation, mdbOK);
}

// Returns the number of T_PARAM rows updated. It returns 0 when there is no list, the list is
// empty, the database is not connected or not writable, or the transaction fails.
int T_frmBaseParam::ParamUpdateUPIDAndUnit(quint32 ABaseParamDBId, quint32 ABaseParamId) {
    if (!List() || List()->Empty() || !Connected() || !Writable())
        return 0;
    quint32 unitDBId = 0;
    quint32 unitId = 0;
    QString upid;
    // After the find, GetRecord() is read as the found record. If the key is not in the list, the
    // unit stays 0 and the UPID stays empty, so the NULL-unit condition is used and UPID is set to
    // NULL.
    if (List()->FindIndexByPKey(ABaseParamDBId, ABaseParamId) >= 0) {
        const TKVBaseParam& record = *List()->GetRecord();
        unitDBId = record.UnitDBId();
        unitId = record.UnitId();
        upid = record.UPId();
    }

    QString sql = QStringLiteral(
        "UPDATE T_PARAM SET UNITDBID = :VAR_UNITDBID, UNITID = :VAR_UNITID, UPID = :VAR_UPID "
        "WHERE BASEPARAMDBID = :VAR_BASEPARAMDBID AND BASEPARAMID = :VAR_BASEPARAMID AND ");
    // unitId 0 means the base parameter has no unit. The condition then tests IS NULL, because "=
    // NULL" matches no row in SQL.
    sql += unitId != 0 ? QStringLiteral("UNITDBID = :VAR_UNITDBID AND UNITID = :VAR_UNITID")
                       : QStringLiteral("UNITDBID IS NULL AND UNITID IS NULL");
    // Which parameter values may change: those of this database only, all of them, or all but
    // the system rows.
    std::optional<quint32> rowDBId;
    // rowDBId is set only when the statement contains :VAR_DBID, so the parameter is bound only
    // where it exists. In the last branch, rows with DBID 0 are left out.
    if (!::NSIMod) {
        sql += QStringLiteral(" AND DBID = :VAR_DBID;");
        rowDBId = dmMain->CurrentDBId();
    } else if (::BLIMod) {
        sql += QStringLiteral(";");
    } else {
        sql += QStringLiteral(" AND DBID <> :VAR_DBID;");
        rowDBId = 0;
    }

    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    int changed = 0;
    // The statement is set, bound and run inside the transaction callback. changed is taken from
    // RowsAffected there and is used only if the transaction succeeded.
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.SetSQL(sql);
        query.ParamByName("VAR_BASEPARAMDBID").SetAsKey(ABaseParamDBId);
        query.ParamByName("VAR_BASEPARAMID").SetAsKey(ABaseParamId);
        if (unitId != 0) {
            query.ParamByName("VAR_UNITDBID").SetAsKey(unitDBId);
            query.ParamByName("VAR_UNITID").SetAsKey(unitId);
        } else {
            query.ParamByName("VAR_UNITDBID").Clear();
            query.ParamByName("VAR_UNITID").Clear();
        }
        // An empty UPID is stored as NULL, as the card stores it.
        if (upid.isEmpty())
            query.ParamByName("VAR_UPID").Clear();
        else
            query.ParamByName("VAR_UPID").SetAsString(upid.toUpper());
        if (rowDBId)
            query.ParamByName("VAR_DBID").SetAsKey(*rowDBId);
        query.ExecSQL();
        changed = query.RowsAffected();
    });
    if (!ok)
        return 0;
    // A single notice with zero keys and iatChangeAll stands for every updated row, not one notice
    // per row.
    if (changed > 0)
        NotifyRecordChanged(itParam, 0, 0, iatChangeAll, this);
    return changed;
}
