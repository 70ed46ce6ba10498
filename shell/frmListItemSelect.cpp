/*
 * A modal list picker whose OK result is reported through two globals: the chosen row's index and
 * its text. With AMustSelect, an OK with no selected row is ignored and the dialog stays open.
 * SelectListItem splits a text into lines and passes them to SelectListItemFromStrings.
 */
#include "shell/frmListItemSelect.h"

#include "shell/KVDialog.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// Written only on OK: -1 means OK was given with no row selected. The text keeps its earlier value
// in that case.
int SelectedListItemIndex = -1;
QString SelectedListItemText;

TfrmListItemSelect::TfrmListItemSelect(const QString& ACaption, const QStringList& ALines,
                                       int AItemIndex, bool AMustSelect, QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      FCompSelect(AMustSelect) {
    setObjectName(QStringLiteral("frmListItemSelect"));
    setWindowTitle(ACaption);

    FListItems_ListBox = new QListWidget(this);
    FListItems_ListBox->setObjectName(QStringLiteral("ListItems_ListBox"));
    FListItems_ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FListItems_ListBox->addItems(ALines);
    // An index out of range leaves no row preselected.
    if (AItemIndex >= 0 && AItemIndex < FListItems_ListBox->count())
        FListItems_ListBox->setCurrentRow(AItemIndex);

    auto* okCancel = new T_frmOkCancel(this);
    // Enter on "Отмена" accepts as everywhere else in the dialog.
    okCancel->CancelBtn()->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FListItems_ListBox, 1);
    layout->addWidget(okCancel);
    resize(305, 233);
    setMinimumSize(minimumSizeHint().expandedTo(QSize(305, 233)));
    FListItems_ListBox->setFocus();

    // A double click accepts the dialog, so it goes through done like the OK button.
    connect(FListItems_ListBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TfrmListItemSelect::done(int AResult) {
    if (AResult == mrOk) {
        const QList<QListWidgetItem*> selected = FListItems_ListBox->selectedItems();
        // With single selection, the first selected item is the only one.
        SelectedListItemIndex = selected.isEmpty() ? -1 : FListItems_ListBox->row(selected.first());
        if (SelectedListItemIndex >= 0)
            SelectedListItemText = selected.first()->text();
        else if (FCompSelect)
            return;
    }
    QDialog::done(AResult);
}

void TfrmListItemSelect::reject() {
    done(mrCancel);
}

void TfrmListItemSelect::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    TKVDialog::CenterOnScreen(this);
}

int SelectListItemFromStrings(const QString& ACaption, const QStringList* AStrings, int AItemIndex,
                              bool AMustSelect) {
    // A null AStrings shows an empty list.
    TfrmListItemSelect dlg(ACaption, AStrings ? *AStrings : QStringList(), AItemIndex, AMustSelect,
                           TKVDialog::OwnerWindow());
    return dlg.exec();
}

int SelectListItem(const QString& ACaption, const QString& AText, int AItemIndex,
                   bool AMustSelect) {
    // Lines are split on CRLF, CR or LF, and one trailing empty line is dropped. Example:
    // "a\r\nb\n" gives ["a","b"], and "a\n\n" gives ["a",""]. An empty text gives no lines at all.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    if (!AText.isEmpty()) {
        lines = AText.split(lineBreak);
        if (lines.last().isEmpty())
            lines.removeLast();
    }
    return SelectListItemFromStrings(ACaption, &lines, AItemIndex, AMustSelect);
}
