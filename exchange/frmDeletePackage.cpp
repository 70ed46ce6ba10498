/*
 * Lists the packages imported into the open database and runs an analysis or a deletion of the
 * selected one through TKVPackageDeleter, with this dialog as its monitor. Each row carries its
 * package DBID under Qt::UserRole, and every lookup goes by that value, not by the row's text. A
 * selection sets FSelectPackageDBId and enables the two runs only when it is not 0. A run copies
 * it to FLogDBId, which later names the log file. After a run, the result, the stop flag and
 * whether the package is the open database's own decide which box is shown.
 */
#include "exchange/frmDeletePackage.h"

#include "core/udmMain.h"
#include "exchange/KVPackageDelete.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {
// Pictures of the main tool images.
constexpr int kAnalyzeImage = 1;
constexpr int kDeleteImage = 70;
// The package DBID is kept on column 0 under this role; the lookups compare it through toUInt().
constexpr int kDBIdRole = Qt::UserRole;
} // namespace

TfrmDeletePackage::TfrmDeletePackage(QWidget* AParent)
    : TKVExchangeDialog(QStringLiteral("DeletePackage"), QStringLiteral("DeletePackage_PopupMenu"),
                        QStringLiteral("DeletePackageLog_Memo"),
                        QStringLiteral("DeletePackage_Label"),
                        QStringLiteral("DeletePackage_ProgressBar"), AParent) {
    setObjectName(QStringLiteral("frmDeletePackage"));
    setWindowTitle(tr("Удалить пакет данных"));

    FIncludeData_ListView = new QTreeWidget(this);
    FIncludeData_ListView->setObjectName(QStringLiteral("IncludeData_ListView"));
    FIncludeData_ListView->setHeaderLabels({tr("DBId"), tr("Описание"), tr("Дата эксп.")});
    FIncludeData_ListView->setColumnWidth(0, 70);
    FIncludeData_ListView->setColumnWidth(1, 300);
    FIncludeData_ListView->setColumnWidth(2, 140);
    FIncludeData_ListView->setRootIsDecorated(false);
    FIncludeData_ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FIncludeData_ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FIncludeData_ListView->setSelectionMode(QAbstractItemView::SingleSelection);

    FAnalyze_Button = AddButton("Analyze_Button", tr("&Анализ"),
                                tr("Проанализировать возможность удаления"), kAnalyzeImage);
    FSaveLog_Button = AddButton("SaveLog_Button", tr("&Сохран. журнал"), tr("Сохранить журнал"));
    FMode_Button = AddButton("Mode_Button", tr("&Режим отобр."), tr("Выбор данных для экспорта"));
    FDelete_Button =
        AddButton("Delete_Button", tr("&Удалить"), tr("Удалить пакет данных"), kDeleteImage);
    FDelete_Button->setDefault(true);

    QStackedWidget* notebook = MakeModePages(
        FIncludeData_ListView, "DeletePackageModeNotebook", FMode_Button,
        "DeletePackageMode_PopupMenu", tr("&Выбор данных для экспорта"), tr("&Журнал экспорта"));
    notebook->setMinimumSize(594, 180);
    SetMainWidget(notebook);

    connect(FAnalyze_Button, &QPushButton::clicked, this, &TfrmDeletePackage::Analyze_ButtonClick);
    connect(FDelete_Button, &QPushButton::clicked, this, &TfrmDeletePackage::Delete_ButtonClick);
    connect(FSaveLog_Button, &QPushButton::clicked, this, &TfrmDeletePackage::SaveLog_ButtonClick);
    connect(FIncludeData_ListView, &QTreeWidget::itemSelectionChanged, this,
            &TfrmDeletePackage::SelectionChanged);

    // The buttons start off whatever the fill did: only a selection turns the two runs on, and
    // only a run turns on the log saving.
    FillPackageList();
    FAnalyze_Button->setEnabled(false);
    FSaveLog_Button->setEnabled(false);
    FDelete_Button->setEnabled(false);
    // The minimum is the larger of the layout's hint and 713 by 249 in each direction, and the
    // dialog opens at that size.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(713, 249)));
    resize(minimumSize());
}

void TfrmDeletePackage::FillPackageList() {
    FIncludeData_ListView->clear();
    // Without a data module, or with no imported package, the list stays empty.
    if (!dmMain)
        return;
    TKVDataBase& db = dmMain->DataBase();
    if (db.PackageImportedEmpty())
        return;
    TKVDataBasePackageImported package;
    for (db.PackageImportedFirst(); !db.PackageImportedEof(); db.PackageImportedNext()) {
        // A record that cannot be read is skipped, and the walk goes on with the next one.
        if (!db.PackageImportedGetRecord(package))
            continue;
        auto* item = new QTreeWidgetItem(
            FIncludeData_ListView,
            QStringList{QString::number(package.PackageDBId), package.Description,
                        DateTimeToStrOrDash(package.ExportDateTime)});
        // The DBID is stored in the role as well as shown, so the lookups never parse the text of
        // column 0.
        item->setData(0, kDBIdRole, package.PackageDBId);
    }
}

void TfrmDeletePackage::DeletePackageListItem(quint32 ADBId) {
    for (int i = 0; i < FIncludeData_ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FIncludeData_ListView->topLevelItem(i);
        // Only the first row with that DBID is removed; the loop stops there.
        if (item->data(0, kDBIdRole).toUInt() == ADBId) {
            delete item;
            break;
        }
    }
    // The selected id is dropped when it named this package, so no later run targets a package
    // that is no longer listed.
    if (FSelectPackageDBId == ADBId)
        FSelectPackageDBId = 0;
}

bool TfrmDeletePackage::SelectPackage(quint32 ADBId) {
    for (int i = 0; i < FIncludeData_ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FIncludeData_ListView->topLevelItem(i);
        if (item->data(0, kDBIdRole).toUInt() == ADBId) {
            // Under single selection, selecting the item also emits itemSelectionChanged, which
            // sets FSelectPackageDBId through SelectionChanged.
            FIncludeData_ListView->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

void TfrmDeletePackage::SelectionChanged() {
    const QList<QTreeWidgetItem*> selected = FIncludeData_ListView->selectedItems();
    // With single selection the first selected row is the only one. An empty selection gives 0,
    // which disables both runs.
    FSelectPackageDBId = selected.isEmpty() ? 0 : selected.first()->data(0, kDBIdRole).toUInt();
    FAnalyze_Button->setEnabled(FSelectPackageDBId != 0);
    FDelete_Button->setEnabled(FSelectPackageDBId != 0);
}

bool TfrmDeletePackage::AnalyzePackageData() {
    // The flag is reset before the data module check, so a missing module reports false and not
    // stopped.
    SetStopped(false);
    if (!dmMain)
        return false;
    TJob job(*this);
    TKVPackageDeleter deleter(*dmMain, *this);
    // The deleter's own stop flag is copied back after its run, so the click handlers can ask
    // Stopped().
    const bool clean = deleter.AnalyzePackageData(FSelectPackageDBId);
    SetStopped(deleter.Stopped());
    return clean;
}

bool TfrmDeletePackage::DeletePackageData() {
    SetStopped(false);
    if (!dmMain)
        return false;
    TJob job(*this);
    TKVPackageDeleter deleter(*dmMain, *this);
    const bool deleted = deleter.DeletePackageData(FSelectPackageDBId);
    SetStopped(deleter.Stopped());
    return deleted;
}

void TfrmDeletePackage::Analyze_ButtonClick() {
    // Nothing selected means nothing to analyse.
    if (FSelectPackageDBId == 0)
        return;
    // The log is brought into sight before the run writes to it, and it is cleared so that a saved
    // log holds this run only.
    SetMode(false);
    ClearLog();
    // FLogDBId keeps the package of this log even after the selection changes or is cleared.
    FLogDBId = FSelectPackageDBId;
    const bool clean = AnalyzePackageData();
    FSaveLog_Button->setEnabled(true);
    // A box follows only a failed, unstopped analysis of the open database's own package; any
    // other finding stays in the log.
    if (!clean && !Stopped() && dmMain && FLogDBId == dmMain->CurrentDBId())
        ShowMessageDlg(OwnDataBaseDeletionText(FLogDBId), mdkError, mdbOK, 0);
}

void TfrmDeletePackage::Delete_ButtonClick() {
    if (FSelectPackageDBId == 0)
        return;
    SetMode(false);
    ClearLog();
    FLogDBId = FSelectPackageDBId;
    const bool deleted = DeletePackageData();
    FSaveLog_Button->setEnabled(true);
    // The user knows of a stop; the log tells what it left.
    if (Stopped())
        return;
    // On success the row goes, the selection and both run buttons are cleared, and the user is
    // told; the log saving stays on for this run.
    if (deleted) {
        DeletePackageListItem(FLogDBId);
        FIncludeData_ListView->clearSelection();
        FSelectPackageDBId = 0;
        FAnalyze_Button->setEnabled(false);
        FDelete_Button->setEnabled(false);
        ShowMessageDlg(tr("Пакет данных удален;"), mdkInformation, mdbOK, 0);
    } else if (dmMain && FLogDBId == dmMain->CurrentDBId()) {
        ShowMessageDlg(OwnDataBaseDeletionText(FLogDBId), mdkError, mdbOK, 0);
    } else {
        ShowMessageDlg(tr("Удаление пакета данных невозможно;"), mdkError, mdbOK, 0);
    }
}

void TfrmDeletePackage::SaveLog_ButtonClick() {
    // The proposed name comes from the package of the last run, not from the current selection.
    SaveLog(ProposedDeletePackageLogFileName(FLogDBId));
}

int ShowDeletePackageDlg() {
    // The dialog lives on the stack of this call; exec returns when it closes.
    TfrmDeletePackage dlg(TKVDialog::OwnerWindow());
    TKVDialog::CenterOnScreen(&dlg);
    return dlg.exec();
}
