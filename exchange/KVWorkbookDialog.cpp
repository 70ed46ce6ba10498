/*
 * Builds a workbook dialog on the shared exchange dialog: the grid becomes the data page and three
 * buttons join the button column, and loading, saving and the template all work on the grid's
 * workbook. Open and save each run under a TJob. A stop of the user comes back as EJobStopped, is
 * recorded with SetStopped and is told in a box. A file that cannot be read or written comes back
 * as Exception and goes to ShowExceptionBox. Each returns true only when the grid's call came back
 * without a throw.
 */
#include "exchange/KVWorkbookDialog.h"

#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "exchange/KVWorkbookTemplate.h"
#include "shell/KVFileDialog.h"
#include "shell/KVLongJob.h"
#include "shell/KVWorkbookGrid.h"
#include "shell/uMessage.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace {
// Pictures of the main tool images.
constexpr int kOpenImage = 36;
constexpr int kSaveImage = 37;

const QString kWorkbookFilter = QStringLiteral("Книга MS Excel 97-2003 (*.xls)");

// The folder the file dialogs start in; an empty text when the data module is not there.
QString ProgramFolder() {
    return dmMain ? dmMain->AppFolder() : QString();
}
} // namespace

TKVWorkbookDialog::TKVWorkbookDialog(const TNames& ANames, QWidget* AParent)
    : TKVExchangeDialog(QLatin1String(ANames.HelpTopic), QLatin1String(ANames.PopupMenu),
                        QLatin1String(ANames.Log), QLatin1String(ANames.Label),
                        QLatin1String(ANames.Progress), AParent) {
    setObjectName(QLatin1String(ANames.Dialog));
    FSpreadSheetBook = new TKVWorkbookGrid(this);
    FSpreadSheetBook->setObjectName(QLatin1String(ANames.Grid));
    // The user fills the workbook here as in a spreadsheet; the grid's pop-up offers the help
    // of the dialog too.
    FSpreadSheetBook->SetRowEditing(true);
    // The separator keeps the help action apart from the grid's own entries in its pop-up.
    FSpreadSheetBook->PopupMenu()->addSeparator();
    FSpreadSheetBook->PopupMenu()->addAction(HelpContextAction());

    FOpen_Button = AddButton("Open_Button", tr("&Открыть"), tr("Открыть прайс"), kOpenImage);
    FSave_Button = AddButton("Save_Button", tr("&Сохранить"), tr("Сохранить прайс"), kSaveImage);
    FMode_Button = AddButton("Mode_Button", tr("&Режим отобр."), tr("Выбор данных для импорта"));
    // MakeModePages takes the grid as the data page; the notebook and its menu get the object
    // names given in ANames.
    MakeModePages(FSpreadSheetBook, ANames.Notebook, FMode_Button, ANames.ModeMenu,
                  tr("&Выбор данных для импорта"), tr("&Журнал импорта"));

    connect(FOpen_Button, &QPushButton::clicked, this, &TKVWorkbookDialog::Open_ButtonClick);
    connect(FSave_Button, &QPushButton::clicked, this, &TKVWorkbookDialog::Save_ButtonClick);
}

bool TKVWorkbookDialog::OpenWorkbook(const QString& AFileName) {
    // The grid is brought forward before the load, so what is loaded is what the user sees.
    ShowModePage(true);
    // The flag is reset for each run, so Stopped() tells about this load only.
    SetStopped(false);
    try {
        // The job's destructor runs however the block is left, by the return or by either throw.
        TJob job(*this);
        FSpreadSheetBook->LoadFromFile(AFileName);
        return true;
    } catch (const Exception& e) {
        ShowExceptionBox(e);
    } catch (const EJobStopped&) {
        SetStopped(true);
        ShowMessageDlg(JobStoppedText(tr("загрузка книги «%1»").arg(QFileInfo(AFileName).fileName()),
                                      tr("таблица в окне не изменена")),
                       mdkInformation, mdbOK, 0);
    }
    return false;
}

// Unlike OpenWorkbook this does not switch pages; Save_ButtonClick does that before it asks for
// the name.
bool TKVWorkbookDialog::SaveWorkbook(const QString& AFileName) {
    SetStopped(false);
    try {
        TJob job(*this);
        FSpreadSheetBook->SaveToFile(AFileName);
        return true;
    } catch (const Exception& e) {
        ShowExceptionBox(e);
    } catch (const EJobStopped&) {
        SetStopped(true);
        ShowMessageDlg(JobStoppedText(tr("сохранение книги"), tr("файл «%1» не записан")
                                                                  .arg(QFileInfo(AFileName).fileName())),
                       mdkInformation, mdbOK, 0);
    }
    return false;
}

void TKVWorkbookDialog::Open_ButtonClick() {
    QString fileName;
    // A cancelled file dialog leaves the grid as it was.
    if (KVOpenFileDialog(this, tr("Открыть"), kWorkbookFilter, ProgramFolder(), fileName))
        OpenWorkbook(fileName);
}

void TKVWorkbookDialog::Save_ButtonClick() {
    ShowModePage(true);
    QString fileName;
    if (!KVSaveFileDialog(this, tr("Сохранить"), kWorkbookFilter, ProgramFolder(), fileName))
        return;
    // Only a name without any suffix gets ".xls": "price" becomes "price.xls", while "price.txt"
    // is kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".xls");
    // A refusal returns before SaveWorkbook, so no job starts and Stopped() keeps its value from
    // the last run.
    if (!KVConfirmSaveTarget(
            fileName,
            tr("Файл %1 уже существует. Заменить его?").arg(QFileInfo(fileName).fileName()),
            mdkConfirmation))
        return;
    SaveWorkbook(fileName);
}

void TKVWorkbookDialog::CreateTemplate(const std::function<void(TXlsWorkbook&)>& AMake) {
    ShowModePage(true);
    // The commit comes first, so the text still being typed is part of the workbook that
    // WorkbookHoldsTable judges.
    FSpreadSheetBook->CommitEdit();
    TXlsWorkbook& book = FSpreadSheetBook->Workbook();
    // The question is asked only for a workbook that holds a table; a smaller one is replaced
    // without asking. Any answer but Yes returns.
    if (WorkbookHoldsTable(book) &&
        ShowMessageDlg(tr("Создать пустой шаблон?"), mdkConfirmation, mdbYes | mdbNo, 0) != mrYes)
        return;
    AMake(book);
    // AMake changed the workbook behind the grid, so the grid is told, to show the new sheet.
    FSpreadSheetBook->WorkbookChanged();
}
