/*
 * Collects the classes to export in a list, has the user choose the package file, and writes the
 * package through TKVPackageExporter with this dialog as its monitor. Each row keeps its key
 * (DBID, id, kind) as a variant list under Qt::UserRole; KeyOf reads it back for the duplicate
 * check and for the export items. An export needs a file chosen by Save_ButtonClick first, which
 * stores the file and the package time and enables the export button. A finished export clears the
 * file and disables the button again, so each export needs a new choice. A stopped export shows no
 * box; otherwise a box tells whether it succeeded.
 */
#include "exchange/frmExport.h"

#include "core/udmMain.h"
#include "exchange/KVPackageExport.h"
#include "refbooks/frmClass.h"
#include "resources/KVResources.h"
#include "shell/KVFileDialog.h"
#include "shell/KVWidgets.h"
#include "shell/frmUserListEdit.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <cerrno>
#include <unistd.h>

namespace {

// Pictures of the main tool images.
constexpr int kClassImage = 6;
constexpr int kDeleteImage = 28;
constexpr int kSaveImage = 37;
constexpr int kExportImage = 5;

// The kind of a listed item: a class is the only one the dialog makes.
constexpr int kClassItem = 0;
constexpr int kKeyRole = Qt::UserRole;

struct TItemKey {
    quint32 DBId;
    quint32 Id;
    int Kind;
};

// value() gives an empty variant for a missing entry, so a row without a key reads as (0, 0, 0).
TItemKey KeyOf(const QTreeWidgetItem* AItem) {
    const QList<QVariant> key = AItem->data(0, kKeyRole).toList();
    return {key.value(0).toUInt(), key.value(1).toUInt(), key.value(2).toInt()};
}

} // namespace

TfrmExport::TfrmExport(QWidget* AParent)
    : TKVExchangeDialog(QStringLiteral("ExportData"), QStringLiteral("Export_PopupMenu"),
                        QStringLiteral("ExportLog_Memo"), QStringLiteral("Export_Label"),
                        QStringLiteral("Export_ProgressBar"), AParent) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(tr("Экспорт данных"));

    FExport_ListView = new QTreeWidget(this);
    FExport_ListView->setObjectName(QStringLiteral("Export_ListView"));
    FExport_ListView->setHeaderLabels({tr("Название объекта"), tr("Тип объекта")});
    FExport_ListView->setColumnWidth(0, 260);
    FExport_ListView->setColumnWidth(1, 140);
    FExport_ListView->setRootIsDecorated(false);
    FExport_ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FExport_ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FExport_ListView->setSelectionMode(QAbstractItemView::SingleSelection);

    QPushButton* addClass =
        AddButton("AddClass_Button", tr("&Класс"), tr("Добавить класс"), kClassImage);
    FDelete_Button = AddButton("Delete_Button", tr("&Удалить"), tr("Удалить"), kDeleteImage);
    QPushButton* save =
        AddButton("Save_Button", tr("&Файл эксп."), tr("Выбрать файл для экспорта"), kSaveImage);
    QPushButton* mode =
        AddButton("Mode_Button", tr("&Режим отобр."), tr("Выбор данных для экспорта"));
    FSaveLog_Button = AddButton("SaveLog_Button", tr("&Сохран. журнал"), tr("Сохранить журнал"));
    FExport_Button =
        AddButton("Export_Button", tr("&Экспорт"), tr("Экспортировать данные"), kExportImage);
    FExport_Button->setDefault(true);

    QStackedWidget* notebook =
        MakeModePages(FExport_ListView, "ExportModeNotebook", mode, "ExportMode_PopupMenu",
                      tr("&Выбор данных для экспорта"), tr("&Журнал экспорта"));
    notebook->setMinimumSize(594, 180);
    SetMainWidget(notebook);

    connect(addClass, &QPushButton::clicked, this, &TfrmExport::AddClass_ButtonClick);
    connect(FDelete_Button, &QPushButton::clicked, this, &TfrmExport::DeleteItem);
    connect(save, &QPushButton::clicked, this, &TfrmExport::Save_ButtonClick);
    connect(FSaveLog_Button, &QPushButton::clicked, this, &TfrmExport::SaveLog_ButtonClick);
    connect(FExport_Button, &QPushButton::clicked, this, &TfrmExport::Export_ButtonClick);
    connect(FExport_ListView, &QTreeWidget::itemSelectionChanged, this,
            &TfrmExport::UpdateDeleteButton);

    // Del deletes the selected item from anywhere in the dialog.
    auto* deleteAction = new QAction(this);
    deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteAction->setShortcutContext(Qt::WindowShortcut);
    connect(deleteAction, &QAction::triggered, this, &TfrmExport::DeleteItem);
    addAction(deleteAction);

    // The export waits for a chosen file, the deletion for a selection and the log saving for a
    // run.
    FExport_Button->setEnabled(false);
    FSaveLog_Button->setEnabled(false);
    FDelete_Button->setEnabled(false);
    setMinimumSize(minimumSizeHint().expandedTo(QSize(713, 249)));
    resize(minimumSize());
}

// The rows are searched one by one. A key matches only when all three parts are equal, so the same
// id in another database is a different item.
bool TfrmExport::ExistsExportItem(quint32 ADBId, quint32 AId, int AItemType) const {
    for (int i = 0; i < FExport_ListView->topLevelItemCount(); ++i) {
        const TItemKey key = KeyOf(FExport_ListView->topLevelItem(i));
        if (key.DBId == ADBId && key.Id == AId && key.Kind == AItemType)
            return true;
    }
    return false;
}

bool TfrmExport::AddExportClass(quint32 ADBId, quint32 AId, const QString& AName) {
    // A class already listed is not added twice; false tells the caller that nothing changed.
    if (ExistsExportItem(ADBId, AId, kClassItem))
        return false;
    auto* item = new QTreeWidgetItem(FExport_ListView, QStringList{AName, QStringLiteral("Class")});
    // The key goes in in the order KeyOf reads it: DBID, id, kind.
    item->setData(0, kKeyRole, QVariantList{ADBId, AId, kClassItem});
    return true;
}

void TfrmExport::DeleteItem() {
    const QList<QTreeWidgetItem*> selected = FExport_ListView->selectedItems();
    // With nothing selected, nothing is deleted and only the button is refreshed.
    if (!selected.isEmpty())
        delete selected.first();
    UpdateDeleteButton();
}

void TfrmExport::UpdateDeleteButton() {
    FDelete_Button->setEnabled(!FExport_ListView->selectedItems().isEmpty());
}

std::vector<TKVExportItemIndexData> TfrmExport::ExportItems() const {
    std::vector<TKVExportItemIndexData> items;
    for (int i = 0; i < FExport_ListView->topLevelItemCount(); ++i) {
        const TItemKey key = KeyOf(FExport_ListView->topLevelItem(i));
        // Only class rows become export items, each of kind itClass.
        if (key.Kind == kClassItem)
            items.push_back({key.DBId, key.Id, itClass});
    }
    return items;
}

void TfrmExport::AddClass_ButtonClick() {
    TKVSelectedItemDBData selected;
    // The choice comes back in selected. Only a confirmed choice (Select) is added, and
    // AddExportClass drops a duplicate.
    SelectClass(0, 0, 0, 0, selected);
    if (selected.Select)
        AddExportClass(selected.DBId, selected.Id, selected.Name);
}

void TfrmExport::Save_ButtonClick() {
    if (!dmMain)
        return;
    // The time is taken when the file is chosen. It names the proposed package and log files and,
    // cut to whole seconds, is passed to the export.
    FExportPackageSysTime = QDateTime::currentDateTime();
    QDateTime seconds = FExportPackageSysTime;
    // Rebuilding the time from hour, minute and second drops the milliseconds: 10:15:42.873
    // becomes 10:15:42.
    seconds.setTime(QTime(seconds.time().hour(), seconds.time().minute(), seconds.time().second()));
    FExportPackageDateTime = DateTimeFromQDateTime(seconds);

    QString fileName = ProposedPackageFileName(dmMain->CurrentDBId(), FExportPackageSysTime) +
                       QStringLiteral(".fdb");
    if (!KVSaveFileDialog(this, tr("Сохранить пакет данных"),
                          QStringLiteral("Korvant Package (*.fdb)"), dmMain->AppFolder(), fileName))
        return;
    // Only a name without any suffix gets ".fdb": "pkg" becomes "pkg.fdb".
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".fdb");
    if (!KVConfirmSaveTarget(fileName, tr("Пакет %1 будет перезаписан. Продолжить?").arg(fileName)))
        return;
    // The old package stays until the export has written the new one whole; a folder in
    // which it cannot be replaced is said now.
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    // Only a file that exists is checked, since replacing it needs write and search rights on its
    // folder. errno is read at once, before another call can change it, for the message.
    if (QFileInfo::exists(fileName) && ::access(folder.constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        ShowMessageDlg(FileAccessErrorText(fileName, error), mdkError, mdbOK, 0);
        return;
    }
    // The chosen file is kept and shown in the status label, and only now can the export start.
    FCurrentPackageFile = fileName;
    StatusLabel()->setText(fileName);
    FExport_Button->setEnabled(true);
}

void TfrmExport::SaveLog_ButtonClick() {
    // The log name uses the time of the file choice, the same time that names the package.
    if (dmMain)
        SaveLog(ProposedExportLogFileName(dmMain->CurrentDBId(), FExportPackageSysTime));
}

bool TfrmExport::ExportData() {
    // The old log is cleared at each run, even when the data module is missing.
    ClearLog();
    SetStopped(false);
    if (!dmMain)
        return false;
    TJob job(*this);
    TKVPackageExporter exporter(*dmMain, *this);
    const bool result =
        exporter.ExportData(FCurrentPackageFile, ExportItems(), FExportPackageDateTime);
    // The exporter's stop flag is copied back so that Export_ButtonClick can skip its box after a
    // stop.
    SetStopped(exporter.Stopped());
    return result;
}

void TfrmExport::Export_ButtonClick() {
    // Without a chosen file there is no export; the button is off then too.
    if (FCurrentPackageFile.isEmpty())
        return;
    if (FExport_ListView->topLevelItemCount() == 0) {
        ShowMessageDlg(tr("Нет выбраны записи для экспорта"), mdkError, mdbOK, 0);
        return;
    }
    SetMode(false);
    const bool result = ExportData();
    // Whatever the result, the file choice is used up. The label is emptied, both mode menu items
    // are unchecked, and the export stays off until a new file is chosen.
    FCurrentPackageFile.clear();
    StatusLabel()->clear();
    SelectDataModeItem()->setChecked(false);
    LogModeItem()->setChecked(false);
    FSaveLog_Button->setEnabled(true);
    FExport_Button->setEnabled(false);
    // The user knows of a stop; the log tells what it left.
    if (Stopped())
        return;
    // The box tells only the overall result; the details are in the log, which can now be saved.
    if (result)
        ShowMessageDlg(tr("Экспорт данных завершен успешно"), mdkInformation, mdbOK, 0);
    else
        ShowMessageDlg(tr("Экспорт данных завершен с ошибками"), mdkError, mdbOK, 0);
}

int ShowExportDlg() {
    TfrmExport dlg(TKVDialog::OwnerWindow());
    dlg.setWindowIcon(ResourceIcon(2031));
    TKVDialog::CenterOnScreen(&dlg);
    return dlg.exec();
}
