/*
 * Builds the project item import dialog on the workbook dialog. The grid's text columns follow the
 * project item template, and making that template through CreateTemplate is the only action wired
 * up. The import and log buttons are created but stay disabled. The status label and progress bar
 * are hidden, so the mode notebook fills the whole main area.
 */
#include "exchange/frmImportProjectItem.h"

#include "exchange/KVWorkbookTemplate.h"
#include "resources/KVResources.h"
#include "shell/KVWorkbookGrid.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// The picture of the import button among the main tool images.
constexpr int kImportImage = 90;
} // namespace

TfrmImportProjectItem::TfrmImportProjectItem(QWidget* AParent)
    : TKVWorkbookDialog({"frmImportProjectItem", "ImportProjectItem",
                         "ImportProjectItem_PopupMenu", "ImportProjectItemLog_Memo",
                         "ImportProjectItem_Label", "ImportProjectItem_ProgressBar",
                         "ImportProjectItem_SpreadSheetBook", "ImportProjectItemNotebook",
                         "ImportProjectItemMode_PopupMenu"},
                        AParent) {
    setWindowTitle(tr("Импорт состава проекта"));
    // The template columns set the text columns before any template is made, so a workbook opened
    // in the grid is read with the same columns.
    SpreadSheetBook()->SetTextColumns(TemplateTextColumns(ProjectItemTemplateColumns()));

    FSaveLog_Button = AddButton("SaveLog_Button", tr("&Сохран. журнал"), tr("Сохранить журнал"));
    FCreatePattern_Button = AddButton("CreatePattern_Button", tr("Со&здать шаблон"),
                                      tr("Создать шаблон для импорта"));
    FImportItem_Button = AddButton("ImportItem_Button", tr("&Импорт"),
                                   tr("&Импортировать текущий элемент"), kImportImage);
    FImportItem_Button->setDefault(true);
    // There is no import to run and so no log to save.
    FImportItem_Button->setEnabled(false);
    FSaveLog_Button->setEnabled(false);
    connect(FCreatePattern_Button, &QPushButton::clicked, this,
            &TfrmImportProjectItem::CreatePattern);

    // Nothing here reports progress: the status line shows only "Прервать" while a workbook
    // is read or written.
    StatusLabel()->hide();
    ProgressBar()->hide();
    ModeNotebook()->setMinimumSize(594, 240);
    SetMainWidget(ModeNotebook());

    setMinimumSize(minimumSizeHint().expandedTo(QSize(793, 321)));
    resize(minimumSize());
}

void TfrmImportProjectItem::CreatePattern() {
    // MakeProjectItemTemplate is passed directly as the builder, since it needs no setting such as
    // the price template's currency.
    CreateTemplate(MakeProjectItemTemplate);
}

int ShowImportProjectItemDlg(quint32 AProjectId) {
    // A zero project id returns 0 without building the dialog; any other id is not passed on and
    // only lets the dialog open.
    if (AProjectId == 0)
        return 0;
    TfrmImportProjectItem dlg(TKVDialog::OwnerWindow());
    dlg.setWindowIcon(ResourceIcon(2033));
    TKVDialog::CenterOnScreen(&dlg);
    return dlg.exec();
}
