/*
 * Asks for a revision-date range and an optional storage place, then opens the stock list on them.
 * The dialog only collects the criteria: ShowRevDateSearchDlg copies them into the global
 * RevDateSearchCriteria on OK, and RunRevDateSearch reads that global, so the search can run again
 * later on the same criteria.
 */
#include "stock/frmRevDateSearch.h"

#include "core/KVCommon.h"
#include "refbooks/frmStorage.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVDateEdit.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"
#include "stock/frmElementAvail.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Starts with both dates not given and every place, until a search is accepted.
TKVRevDateSearchCriteria RevDateSearchCriteria;

TfrmRevDateSearch::TfrmRevDateSearch(QWidget* AParent)
    : TKVDialog(QStringLiteral("ElementAvailRevDateSearch"), QStringLiteral("PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()) {
    setObjectName(QStringLiteral("frmRevDateSearch"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(tr("Поиск элементов в наличии по дате ревизии"));

    FStorageEdit = new TKVButtonEdit(this);
    FStorageEdit->setObjectName(QStringLiteral("Storage_ButtonEdit"));
    FStorageEdit->LineEdit()->setReadOnly(true);
    // The storage field cannot be typed into; the event filter lets Del clear it.
    FStorageEdit->LineEdit()->installEventFilter(this);
    FBeginEdit = new TKVDateEdit(true, this);
    FBeginEdit->setObjectName(QStringLiteral("RevDateBegin_DateEdit"));
    FEndEdit = new TKVDateEdit(true, this);
    FEndEdit->setObjectName(QStringLiteral("RevDateEnd_DateEdit"));
    auto* note = new QLabel(tr("Одна из дат может не указыватся"), this);
    auto* okCancel = new T_frmOkCancel(this);
    okCancel->OkBtn()->setText(tr("Поиск"));

    auto* dates = new QHBoxLayout;
    dates->addWidget(FBeginEdit, 1);
    dates->addWidget(new QLabel(tr("по"), this));
    dates->addWidget(FEndEdit, 1);
    auto* form = new QFormLayout;
    form->addRow(tr("Место хранения"), FStorageEdit);
    form->addRow(tr("Дата ревизии, с"), dates);
    form->addRow(QString(), note);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(okCancel);
    resize(353, 137);
    CenterOnScreen(this);

    connect(FStorageEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmRevDateSearch::StorageButtonClick);
    FBeginEdit->setFocus();
}

TDateTime TfrmRevDateSearch::EditorDate(const TKVDateEdit* AEditor) {
    const QDate date = AEditor->date();
    if (!date.isValid())
        return KVRevDateNotGiven;
    // A given day is taken at midnight, so a date of one day becomes the start of that day.
    return DateTimeFromQDateTime(QDateTime(date, QTime(0, 0)));
}

void TfrmRevDateSearch::StorageButtonClick() {
    TKVSelectedLocalItemDBData selected;
    TfrmSelectStorage::SelectStorage(0, 0, selected);
    // A cancelled picker leaves the storage place as it was.
    if (!selected.Select)
        return;
    FStorageId = selected.Id;
    FStorageEdit->setText(selected.Name);
}

TKVRevDateSearchCriteria TfrmRevDateSearch::Criteria() const {
    return {EditorDate(FBeginEdit), EditorDate(FEndEdit), FStorageId};
}

void TfrmRevDateSearch::done(int AResult) {
    if (AResult == mrOk) {
        // A date that cannot be read keeps the dialog open.
        if (!FBeginEdit->CheckDate() || !FEndEdit->CheckDate())
            return;
        // At least one date must be given; otherwise the dialog stays open with the focus on the
        // first date.
        if (FBeginEdit->IsEmpty() && FEndEdit->IsEmpty()) {
            FBeginEdit->setFocus();
            return;
        }
    }
    // Cancel and any other result always close the dialog.
    TKVDialog::done(AResult);
}

bool TfrmRevDateSearch::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
        // Del clears the id together with the text and is consumed, so the read-only editor gets
        // no key event.
        if (AObject == FStorageEdit->LineEdit()) {
            FStorageId = 0;
            FStorageEdit->setText(QString());
            return true;
        }
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

int ShowRevDateSearchDlg() {
    TfrmRevDateSearch dialog;
    const int result = dialog.exec();
    if (result == mrOk) {
        // Criteria are stored only on OK, so a cancelled dialog keeps the previous search.
        RevDateSearchCriteria = dialog.Criteria();
        RunRevDateSearch();
    }
    return result;
}

void RunRevDateSearch() {
    OpenRBElementAvailOnRevDate(RevDateSearchCriteria.RevDateBegin,
                                RevDateSearchCriteria.RevDateEnd, RevDateSearchCriteria.StorageId);
}
