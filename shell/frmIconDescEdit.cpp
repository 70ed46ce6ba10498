/*
 * Shows an editor with one row per icon of the image list chosen by FIconsListIndex, taking line i
 * of the file as the description of icon i. Rows are built from the image list, not from the file:
 * missing lines show as empty and surplus lines are not kept in the rows. Text is changed in place
 * through TIconDescDelegate, through the input dialog on double click, or emptied with Del via the
 * event filter. FileLines first commits any open in-place editor and then collects every row's
 * text, so a save also takes what is still being typed.
 */
#include "shell/frmIconDescEdit.h"

#include "core/udmMain.h"
#include "shell/frmInputText.h"
#include "shell/frmUserListEdit.h"
#include "shell/uMessage.h"

#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {
// The longest description.
constexpr int kMaxDescLength = 255;
} // namespace

// The delegate of the descriptions: it keeps the in-place editor while one is open, so that
// saving takes what is being typed.
class TIconDescDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // createEditor is const, so the editor is held in a mutable field. The QPointer becomes null
    // once the editor is destroyed, which makes a later CommitEditor do nothing.
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        FEditor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        return FEditor;
    }
    // Hands the open editor's text to its row and closes the editor.
    void CommitEditor() {
        if (!FEditor)
            return;
        QWidget* editor = FEditor;
        // The field is cleared before the signals, so a second CommitEditor made during or after
        // them finds no editor.
        FEditor = nullptr;
        // commitData writes the editor's text into the row before closeEditor disposes of the
        // editor; reversing these two steps would lose the typed text.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    mutable QPointer<QWidget> FEditor;
};

TfrmIconDescEdit::TfrmIconDescEdit(const QString& AFileName, quint32 AIconsListIndex,
                                   QWidget* AParent)
    : TKVUserFileDialog(QStringLiteral("IconDescEdit"), QStringLiteral("IconDescEdit_PopupMenu"),
                        AFileName, AParent) {
    setObjectName(QStringLiteral("frmIconDescEdit"));
    setWindowTitle(tr("Описания иконок"));

    FIconDesc_ListView = new QTreeWidget(this);
    FIconDesc_ListView->setObjectName(QStringLiteral("IconDesc_ListView"));
    FIconDesc_ListView->setHeaderHidden(true);
    FIconDesc_ListView->setColumnCount(1);
    FIconDesc_ListView->setColumnWidth(0, 260);
    FIconDesc_ListView->setRootIsDecorated(false);
    FIconDesc_ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FIconDesc_ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The double click belongs to the input dialog; in place, a description is edited by a
    // click on the selected row or by F2.
    FIconDesc_ListView->setEditTriggers(FileReadOnly() ? QAbstractItemView::NoEditTriggers
                                                       : QAbstractItemView::SelectedClicked |
                                                             QAbstractItemView::EditKeyPressed);
    // Installed so that eventFilter can handle Del on the list.
    FIconDesc_ListView->installEventFilter(this);
    // The delegate is parented to the list view and is freed together with it.
    FDelegate = new TIconDescDelegate(FIconDesc_ListView);
    FIconDesc_ListView->setItemDelegate(FDelegate);

    // Must be set before LoadIconDescList, because IconsList reads it.
    FIconsListIndex = AIconsListIndex;
    LoadIconDescList();
    connect(FIconDesc_ListView, &QTreeWidget::itemDoubleClicked, this,
            &TfrmIconDescEdit::IconDesc_ListViewDblClick);
    LayOutFileEditor(FIconDesc_ListView);
}

const TKVImageList* TfrmIconDescEdit::IconsList() const {
    // Without the data module, or with any index other than the two known ones, no image list is
    // chosen and the view stays empty.
    if (!dmMain)
        return nullptr;
    switch (FIconsListIndex) {
    case ClassIconsListIndex:
        return &dmMain->ElementClassImgList;
    case ProjectIconsListIndex:
        return &dmMain->ProjectImgList;
    default:
        return nullptr;
    }
}

void TfrmIconDescEdit::LoadIconDescList() {
    // The lines are read and kept even when no image list is available.
    FIconDescList = ReadFileLines();
    FIconDesc_ListView->clear();
    const TKVImageList* icons = IconsList();
    if (!icons)
        return;
    FIconDesc_ListView->setIconSize(icons->TileSize());
    for (int i = 0; i < icons->Count(); ++i) {
        auto* item = new QTreeWidgetItem(FIconDesc_ListView);
        item->setIcon(0, icons->Icon(i));
        // Example: a file of 3 lines and an image list of 5 icons gives rows 3 and 4 empty
        // descriptions.
        item->setText(0, i < FIconDescList.size() ? FIconDescList[i] : QString());
        // Rows become editable only when the file can be written; read-only mode also sets
        // NoEditTriggers.
        if (!FileReadOnly())
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

QStringList TfrmIconDescEdit::Descriptions() const {
    QStringList lines;
    for (int i = 0; i < FIconDesc_ListView->topLevelItemCount(); ++i)
        lines << FIconDesc_ListView->topLevelItem(i)->text(0);
    return lines;
}

void TfrmIconDescEdit::IconDesc_ListViewDblClick() {
    QTreeWidgetItem* item = FIconDesc_ListView->currentItem();
    // The current item can exist without being selected; in that case the double click does
    // nothing.
    if (!item || !item->isSelected())
        return;
    // The description is limited to 255 characters and is not a password; on OK the shared
    // InputTextValue holds the new text.
    if (ShowInputTextDlg(tr("Название иконки"), item->text(0), kMaxDescLength, false) == mrOk)
        item->setText(0, InputTextValue);
}

QStringList TfrmIconDescEdit::FileLines() {
    // The commit must happen first so that Descriptions sees the in-place editor's text.
    FDelegate->CommitEditor();
    return Descriptions();
}

bool TfrmIconDescEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    // Only a plain Del is caught; Del with any modifier goes on to the list view.
    if (AObject == FIconDesc_ListView && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(AEvent)->modifiers() == Qt::NoModifier) {
        if (QTreeWidgetItem* item = FIconDesc_ListView->currentItem(); item && item->isSelected())
            item->setText(0, QString());
        // The key is consumed even when no row is selected.
        return true;
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

void TfrmIconDescEdit::showEvent(QShowEvent* AEvent) {
    TKVDialog::showEvent(AEvent);
    // Centering runs after the base show event, once the window's size is settled.
    CenterOnScreen(this);
}

int ShowIconDescEditDlg(const QString& AFileName, quint32 AIconsListIndex) {
    TfrmIconDescEdit dlg(AFileName, AIconsListIndex, TKVDialog::OwnerWindow());
    // The constructor has already read the file; when the file is refused, the dialog is never
    // shown and the result is mrCancel.
    return dlg.FileRefused() ? mrCancel : dlg.exec();
}
