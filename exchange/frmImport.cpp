/*
 * Runs the package import dialog. Open_ButtonClick picks a file and, once PackageFileReadable
 * accepts it, SetCurrentPackageFile records it, hands it to FHeldPackage and enables the info and
 * import buttons. The info button reads the package header through ReadPackageInfo and shows it in
 * the package information window. The import menu runs Import with or without the test flag, which
 * hands the run to a TKVPackageImporter inside a TJob and copies back its stop flag, refusal text
 * and package time. After every import the choice is cleared, so a package must be opened again
 * before the next run, and the log becomes savable.
 */
#include "exchange/frmImport.h"

#include "core/udmMain.h"
#include "exchange/KVLogView.h"
#include "exchange/KVPackageFile.h"
#include "exchange/KVPackageImport.h"
#include "exchange/frmPackageInfo.h"
#include "platform/sys/RegularFile.h"
#include "resources/KVResources.h"
#include "shell/KVFileDialog.h"
#include "shell/KVLongJob.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
// Pictures of the main tool images.
constexpr int kOpenImage = 36;
constexpr int kInfoImage = 35;
constexpr int kImportImage = 4;

// Whether AFileName may be read as a package: a name under which something other than a
// regular file stands (a named pipe, a device, a folder) is refused at once with a message
// naming it.
bool PackageFileReadable(const QString& AFileName) {
    // An empty reason means the name is accepted; any other text is the reason that goes into the
    // read error message.
    const QString reason = NotRegularFileReason(AFileName);
    if (reason.isEmpty())
        return true;
    ShowMessageDlg(EFileReadError(AFileName, reason).Message(), mdkError, mdbOK, 0);
    return false;
}
} // namespace

// The base dialog receives the object names of its popup menu, log memo, status label and progress
// bar; here the log memo alone is the main widget.
TfrmImport::TfrmImport(QWidget* AParent)
    : TKVExchangeDialog(QStringLiteral("ImportData"), QStringLiteral("Import_PopupMenu"),
                        QStringLiteral("ImportLog_Memo"), QStringLiteral("Import_Label"),
                        QStringLiteral("Import_ProgressBar"), AParent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(tr("Импорт данных"));
    SetMainWidget(LogMemo());

    QPushButton* openButton =
        AddButton("Open_Button", tr("&Открыть"), tr("Выбрать пакет для импорта"), kOpenImage);
    FPackageInfo_Button = AddButton("PackageInfo_Button", tr("&Инфо о пак."),
                                    tr("Получить информацию о пакете"), kInfoImage);
    FSaveLog_Button = AddButton("SaveLog_Button", tr("&Сохран. журнал"), tr("Сохранить журнал"));
    FImport_Button =
        AddButton("Import_Button", tr("&Импорт"), tr("Импортировать данные"), kImportImage);
    FImport_Button->setDefault(true);

    auto* modeMenu = new QMenu(this);
    modeMenu->setObjectName(QStringLiteral("ImportMode_PopupMenu"));
    QAction* testImportItem = AddMenuItem(modeMenu, "pmiTestImport", tr("&Тестовый импорт"));
    QAction* importItem = AddMenuItem(modeMenu, "pmiImport", tr("&Импорт"));
    // Both menu items run Import, differing only in the test flag, so the button itself only opens
    // the menu.
    FImport_Button->setMenu(modeMenu);
    connect(testImportItem, &QAction::triggered, this, [this] { Import(true); });
    connect(importItem, &QAction::triggered, this, [this] { Import(false); });

    connect(openButton, &QPushButton::clicked, this, &TfrmImport::Open_ButtonClick);
    connect(FPackageInfo_Button, &QPushButton::clicked, this, &TfrmImport::PackageInfo_ButtonClick);
    connect(FSaveLog_Button, &QPushButton::clicked, this, &TfrmImport::SaveLog_ButtonClick);

    // Info and import stay off until SetCurrentPackageFile gets a non-empty name; saving the log
    // stays off until the first import has run.
    FPackageInfo_Button->setEnabled(false);
    FImport_Button->setEnabled(false);
    FSaveLog_Button->setEnabled(false);
    // The laid-out hint wins per dimension where it is larger, e.g. a hint of 800 by 200 gives a
    // minimum of 800 by 249.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(713, 249)));
    resize(minimumSize());
}

TfrmImport::~TfrmImport() = default;

void TfrmImport::SetCurrentPackageFile(const QString& AFileName) {
    FCurrentPackageFile = AFileName;
    // FHeldPackage always follows the current name, including the empty name an import sets, so
    // the held file changes with every new choice.
    FHeldPackage.Hold(AFileName);
    StatusLabel()->setText(AFileName);
    FPackageInfo_Button->setEnabled(!AFileName.isEmpty());
    FImport_Button->setEnabled(!AFileName.isEmpty());
}

void TfrmImport::Open_ButtonClick() {
    QString fileName;
    // A cancelled dialog or a name that is not a regular file leaves the current choice unchanged;
    // without dmMain the dialog opens with no starting folder.
    if (KVOpenFileDialog(this, tr("Открыть пакет данных"),
                         QStringLiteral("Korvant Package (*.fdb)"),
                         dmMain ? dmMain->AppFolder() : QString(), fileName) &&
        PackageFileReadable(fileName))
        SetCurrentPackageFile(fileName);
}

std::optional<TKVPackageInfo> TfrmImport::ReadPackageInfo(QString* AErrorText) {
    // Clears an earlier stop so Stopped afterwards tells only about this reading.
    SetStopped(false);
    std::optional<TKVPackageInfo> info;
    {
        // The job lives only in this block, so it has ended before the label is reset; a stop
        // arrives as EJobStopped, is logged, and leaves info empty.
        TJob job(*this);
        try {
            info = ::ReadPackageInfo(dmMain->ExchangeIBDatabase, dmMain->ExchangeIBTransaction,
                                     FCurrentPackageFile, dmMain->CurrentUser(), *this,
                                     AErrorText);
        } catch (const EJobStopped&) {
            AddLogMsg(JobStoppedText(QStringLiteral("чтение сведений о пакете")));
            SetStopped(true);
        }
    }
    // The package stays chosen: the label names it again in place of the reading's last step.
    if (!Stopped())
        StatusLabel()->setText(FCurrentPackageFile);
    return info;
}

void TfrmImport::PackageInfo_ButtonClick() {
    // dmMain is needed for the exchange database; a file removed since it was chosen is ignored
    // silently, while one that is no longer a regular file gets the error message.
    if (!dmMain || FCurrentPackageFile.isEmpty() || !QFileInfo::exists(FCurrentPackageFile) ||
        !PackageFileReadable(FCurrentPackageFile))
        return;
    QString errorText;
    const std::optional<TKVPackageInfo> read = ReadPackageInfo(&errorText);
    // Nothing is shown when the reading gave no result, as after a stop, which the log already
    // records.
    if (!read)
        return;
    const TKVPackageInfo& info = *read;
    // Any code other than pecNone shows the text the reading put into errorText instead of the
    // window.
    if (info.piErrorCode == pecNone)
        ShowPackageInfoDlg(info);
    else
        ShowMessageDlg(errorText, mdkError, mdbOK, 0);
}

// The log and stop flag are reset before the dmMain check, so a run without the data module still
// starts from an empty log and reports failure.
bool TfrmImport::ImportData(bool ATestImport) {
    ClearLog();
    SetStopped(false);
    if (!dmMain)
        return false;
    TJob job(*this);
    TKVPackageImporter importer(*dmMain, *this);
    const bool result = importer.ImportData(FCurrentPackageFile, ATestImport);
    SetStopped(importer.Stopped());
    FRefusalText = importer.RefusalText();
    // The time is kept only when the run set one, so a run that never reached its data phase
    // leaves the previous run's time for the log file name.
    if (importer.ImportPackageTime() != 0)
        FImportPackageTime = importer.ImportPackageTime();
    return result;
}

void TfrmImport::Import(bool ATestImport) {
    if (FCurrentPackageFile.isEmpty() || !QFileInfo::exists(FCurrentPackageFile) ||
        !PackageFileReadable(FCurrentPackageFile))
        return;
    const bool result = ImportData(ATestImport);
    // The choice is cleared whatever the outcome, which disables info and import until a package
    // is opened again.
    SetCurrentPackageFile(QString());
    FSaveLog_Button->setEnabled(true);
    // The user knows of a stop; the log tells what it left.
    if (Stopped())
        return;
    // A refusal of the whole package, when the importer gave one, replaces the general error text.
    if (result)
        ShowMessageDlg(tr("Импорт данных завершен успешно"), mdkInformation, mdbOK, 0);
    else
        ShowMessageDlg(FRefusalText.isEmpty() ? tr("Импорт данных завершен с ошибками")
                                              : FRefusalText,
                       mdkError, mdbOK, 0);
}

void TfrmImport::SaveLog_ButtonClick() {
    // The proposed log name comes from the last run's package time, 0 when no run reached its data
    // phase.
    SaveLog(ProposedImportLogFileName(FImportPackageTime));
}

int ShowImportDlg() {
    // The dialog lives on the stack, so it and its held package object are destroyed when exec
    // returns.
    TfrmImport dlg(TKVDialog::OwnerWindow());
    dlg.setWindowIcon(ResourceIcon(2030));
    TKVDialog::CenterOnScreen(&dlg);
    return dlg.exec();
}
