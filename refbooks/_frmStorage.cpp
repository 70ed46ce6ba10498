/*
 * Builds the tree frame of the storage-place book, keyed by ID alone with DBID taken as 0. On
 * deletion, DeleteRelatedRows checks whether the place is the one set for emptied stock records;
 * if so it removes that CFG_LOCAL row and sets FStorageForEmptyDeleted. RecordDeleted then clears
 * the setting in dmMain and resets the flag. The flag carries this decision from one call to the
 * other, so the two must run in that order for the same deletion.
 */
#include "refbooks/_frmStorage.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmStorageEdit.h"
#include "shell/KVOpeners.h"
#include "shell/frmOpenDataMode.h"
#include "shell/uMessage.h"

#include <QAction>

namespace {

// The CFG_LOCAL row naming the storage place for emptied stock records.
const QString kStorageForEmptyParam = QStringLiteral("EASSID");

// No DBID column is read; a place is identified by TS.ID alone.
const QString kFields = QStringLiteral(
    "TS.ID, TS.PARENTID, TS.S_NAME, TS.S_DESCRIPTION, TS.ICONID, TS.C_TIMESTAMP, TS.U_TIMESTAMP");

TKVListBook StorageBook() {
    TKVListBook book(itStorage);
    book.CopyNameColumn = -1; // the node's text alone
    book.SelectSQL =
        QStringLiteral("SELECT ") + kFields + QStringLiteral(" FROM T_STORAGE TS ORDER BY TS.ID;");
    // ELEMENTCOUNT counts the stock records in the place; select mode below uses the constant 0
    // instead.
    book.SelectOneSQL =
        QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
        QStringLiteral(", (SELECT COUNT(TEA.ID) FROM T_ELEMENT_AVAIL TEA WHERE TEA.STORAGEID = "
                       "TS.ID) AS ELEMENTCOUNT FROM T_STORAGE TS WHERE TS.ID = :VAR_ID;");
    book.SelectOneSelectModeSQL =
        QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
        QStringLiteral(", 0 AS ELEMENTCOUNT FROM T_STORAGE TS WHERE TS.ID = :VAR_ID;");
    // A place with child places or stock records cannot be deleted.
    book.DeleteProbes = {ReferenceProbe("T_STORAGE WHERE PARENTID = :VAR_ID"),
                         ReferenceProbe("T_ELEMENT_AVAIL WHERE STORAGEID = :VAR_ID")};
    book.ManageObjType = otStorageList;
    book.SelectObjType = otStorageSelect;
    book.DefaultWidth = 270;
    book.DefaultHeight = 300;
    // The DBID argument is dropped, since OpenCardStorage takes only the ID.
    book.OpenCard = [](quint32, quint32 AId, bool ACreateCopyFlag) {
        OpenCardStorage(AId, ACreateCopyFlag);
    };
    return book;
}

TKVTreeBook StorageTreeBook() {
    TKVTreeBook book;
    book.NodesCountSQL = QStringLiteral(
        "SELECT TS.ID AS NODEID, (SELECT COUNT(TEA.ID) FROM T_ELEMENT_AVAIL TEA WHERE "
        "TEA.STORAGEID = TS.ID) AS \"COUNT\" FROM T_STORAGE TS");
    book.NodeIdColumn = QStringLiteral("TS.ID");
    book.Images = &TdmMain::StorageImgList;
    book.ToolButtonSize = QSize(57, 36);
    book.CountPanelBorder = true;
    book.CountedItemType = itElementAvail;
    return book;
}

} // namespace

T_frmStorage::T_frmStorage(QWidget* AParent)
    : TKVBookTreeFrame<TKVStorageList>(StorageBook(), StorageTreeBook(), AParent) {
    if (QAction* edit = MenuItem(QStringLiteral("pmiEdit")))
        edit->setText(tr("&Редактировать"));
    SetDataViews({{odmtStorage, [this] { OpenItem(); }},
                  {odmtElementAvailsOnStorage, [this] { OpenReferenceBook_ElementAvail(); },
                   [] { return TKVOpener<TOpenStockOfStorage>::Registered(); }}});
}

void T_frmStorage::DeleteRelatedRows(TIBQuery& AQuery, const TKVDBKey& AKey) {
    // Recomputed on every deletion. An ID of 0 never matches, because 0 is the value RecordDeleted
    // stores to mean that no place is set.
    FStorageForEmptyDeleted = dmMain && AKey.Id != 0 && AKey.Id == dmMain->StorageForEmptyId();
    if (!FStorageForEmptyDeleted)
        return;
    // Deletes the CFG_LOCAL row named by kStorageForEmptyParam through the caller's query.
    AQuery.SetSQL(QStringLiteral("DELETE FROM CFG_LOCAL WHERE S_PARAM = :VAR_S_PARAM;"));
    AQuery.ParamByName("VAR_S_PARAM").SetAsString(kStorageForEmptyParam);
    AQuery.ExecSQL();
    AQuery.Close();
}

void T_frmStorage::RecordDeleted(const TKVDBKey&) {
    // The in-memory setting is cleared only once the record is gone, and the flag is reset every
    // time so the next deletion starts clean.
    if (FStorageForEmptyDeleted && dmMain)
        dmMain->SetStorageForEmpty(0, QString());
    FStorageForEmptyDeleted = false;
}

void T_frmStorage::AddExtraCommands(QMenu* AMenu) {
    AddRecordCommand(AMenu, {"pmiElementAvails", tr("&Элементы в наличии"), 17,
                             QKeySequence(Qt::CTRL | Qt::Key_E),
                             [this] { OpenReferenceBook_ElementAvail(); },
                             "ElementAvails_ToolButton", tr("Наличие"), tr("Элементы в наличии"),
                             false, [] { return TKVOpener<TOpenStockOfStorage>::Registered(); }});
}

void T_frmStorage::OpenReferenceBook_ElementAvail() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // Only the ID is passed; the stock opener takes a single key.
    if (selected.Select && Connected())
        TKVOpener<TOpenStockOfStorage>::Open(selected.Id);
}
