/*
 * Builds the nominal-search dialog and turns its fields into the kept criteria. The combo's index
 * picks the comparison, and SearchTypeChange shows the second number only for the range case. The
 * unit button fills FUnit through the unit picker, and Delete in the unit field clears it. On OK,
 * done reads the numbers through Criteria and stores them in NominalSearchCriteria only if they
 * read; ShowNominalSearchDlg then calls RunNominalSearch, which opens the stock list on that
 * global.
 */
#include "stock/frmNominalSearch.h"

#include "core/KVCommon.h"
#include "refbooks/frmUnit.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"
#include "stock/frmElementAvail.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

// RunNominalSearch reads whatever was last stored here, so calling it alone repeats the last
// accepted search; a cancelled or refused dialog leaves it untouched.
TKVNominalSearchCriteria NominalSearchCriteria;

TfrmNominalSearch::TfrmNominalSearch(QWidget* AParent)
    : TKVDialog(QStringLiteral("ElementAvailNominalSearch"), QStringLiteral("PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()) {
    setObjectName(QStringLiteral("frmNominalSearch"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(tr("Поиск элементов в наличии по номиналу"));

    FSearchTypeBox = new QComboBox(this);
    FSearchTypeBox->setObjectName(QStringLiteral("SearchType_ComboBox"));
    FSearchTypeBox->addItems(NominalSearchTypeNames());
    // The enum value serves directly as the item index, so the names from NominalSearchTypeNames
    // must come in the enum's order.
    FSearchTypeBox->setCurrentIndex(eanstEqual);

    FNumberPages = new TKVNumberPages(this, 100, nrfStretchEdits);

    FUnitEdit = new TKVButtonEdit(this);
    FUnitEdit->setObjectName(QStringLiteral("Unit_ButtonEdit"));
    FUnitEdit->LineEdit()->setReadOnly(true);
    // The field is read-only, so the unit changes only through the picker or through Delete, which
    // eventFilter catches.
    FUnitEdit->LineEdit()->installEventFilter(this);

    auto* okCancel = new T_frmOkCancel(this);
    okCancel->OkBtn()->setText(tr("Поиск"));

    auto* form = new QFormLayout;
    form->addRow(tr("Условие поиска"), FSearchTypeBox);
    form->addRow(QString(), FNumberPages);
    form->addRow(tr("Единица измерения"), FUnitEdit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(okCancel);
    resize(353, 177);
    CenterOnScreen(this);

    connect(FSearchTypeBox, &QComboBox::currentIndexChanged, this,
            &TfrmNominalSearch::SearchTypeChange);
    connect(FUnitEdit, &TKVButtonEdit::ButtonClick, this, &TfrmNominalSearch::UnitButtonClick);
    // The connection above fires only on later changes, so this call sets the range field's first
    // visibility.
    SearchTypeChange(FSearchTypeBox->currentIndex());
    FSearchTypeBox->setFocus();
}

void TfrmNominalSearch::SearchTypeChange(int AIndex) {
    FNumberPages->ShowRange(IndexToNominalSearchType(AIndex) == eanstInRange);
}

void TfrmNominalSearch::UnitButtonClick() {
    TKVSelectedItemDBData selected;
    SelectUnit(0, 0, selected);
    // Cancelling the picker keeps the unit already chosen.
    if (!selected.Select)
        return;
    FUnit = {selected.DBId, selected.Id};
    FUnitEdit->setText(selected.Name);
}

void TfrmNominalSearch::ClearUnit() {
    FUnit = {};
    FUnitEdit->setText(QString());
}

std::optional<TKVNominalSearchCriteria> TfrmNominalSearch::Criteria() {
    TKVNominalSearchCriteria criteria;
    criteria.SearchType = IndexToNominalSearchType(FSearchTypeBox->currentIndex());
    // The range case reads two numbers and fills Value1 and Value2; every other case reads one and
    // leaves Value2 at its default. Either read failing gives nullopt.
    if (criteria.SearchType == eanstInRange) {
        const std::optional<TKVNumberRange> range = FNumberPages->ReadRange();
        if (!range)
            return std::nullopt;
        criteria.Value1 = range->From;
        criteria.Value2 = range->To;
    } else {
        const std::optional<double> value = FNumberPages->ReadValue();
        if (!value)
            return std::nullopt;
        criteria.Value1 = *value;
    }
    // FUnit is copied as it stands, empty when no unit was chosen or after Delete.
    criteria.Unit = FUnit;
    return criteria;
}

void TfrmNominalSearch::done(int AResult) {
    if (AResult == mrOk) {
        const std::optional<TKVNominalSearchCriteria> criteria = Criteria();
        // Returning without calling the base keeps the dialog open, so the user can correct the
        // number.
        if (!criteria)
            return;
        NominalSearchCriteria = *criteria;
    }
    TKVDialog::done(AResult);
}

bool TfrmNominalSearch::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == FUnitEdit->LineEdit() && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
        // Delete clears the unit, and the event is consumed so the read-only field never sees it.
        ClearUnit();
        return true;
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

int ShowNominalSearchDlg() {
    TfrmNominalSearch dialog;
    const int result = dialog.exec();
    // Only OK runs the search, on the criteria that done has just stored.
    if (result == mrOk)
        RunNominalSearch();
    return result;
}

void RunNominalSearch() {
    OpenRBElementAvailOnNominal(NominalSearchCriteria);
}
