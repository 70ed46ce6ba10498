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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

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
    FSearchTypeBox->setCurrentIndex(eanstEqual);

    FNotebook = new QStackedWidget(this);
    FNotebook->setObjectName(QStringLiteral("SearchType_Notebook"));
    auto* valuePage = new QWidget(FNotebook);
    valuePage->setObjectName(QStringLiteral("NUMERIC_VALUE"));
    FNumValEdit = NewNumberEdit(valuePage, "NumVal_SpinEdit", 100);
    auto* valueLayout = new QHBoxLayout(valuePage);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(FNumValEdit, 1);
    auto* rangePage = new QWidget(FNotebook);
    rangePage->setObjectName(QStringLiteral("NUMERIC_RANGE"));
    FBeginEdit = NewNumberEdit(rangePage, "BeginNumRangVal_SpinEdit", 100);
    FEndEdit = NewNumberEdit(rangePage, "EndNumRangVal_SpinEdit", 100);
    auto* rangeLayout = new QHBoxLayout(rangePage);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    rangeLayout->addWidget(new QLabel(tr("от"), rangePage));
    rangeLayout->addWidget(FBeginEdit, 1);
    rangeLayout->addWidget(new QLabel(tr("до"), rangePage));
    rangeLayout->addWidget(FEndEdit, 1);
    FNotebook->addWidget(valuePage);
    FNotebook->addWidget(rangePage);

    FUnitEdit = new TKVButtonEdit(this);
    FUnitEdit->setObjectName(QStringLiteral("Unit_ButtonEdit"));
    FUnitEdit->LineEdit()->setReadOnly(true);
    FUnitEdit->LineEdit()->installEventFilter(this);

    auto* okCancel = new T_frmOkCancel(this);
    okCancel->OkBtn()->setText(tr("Поиск"));

    auto* form = new QFormLayout;
    form->addRow(tr("Условие поиска"), FSearchTypeBox);
    form->addRow(QString(), FNotebook);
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
    // The single value and the start of the range follow each other.
    LinkNumberEdits(FNumValEdit, FBeginEdit);
    connect(FUnitEdit, &TKVButtonEdit::ButtonClick, this, &TfrmNominalSearch::UnitButtonClick);
    SearchTypeChange(FSearchTypeBox->currentIndex());
    FSearchTypeBox->setFocus();
}

void TfrmNominalSearch::SearchTypeChange(int AIndex) {
    FNotebook->setCurrentIndex(IndexToNominalSearchType(AIndex) == eanstInRange ? 1 : 0);
}

void TfrmNominalSearch::UnitButtonClick() {
    TKVSelectedItemDBData selected;
    SelectUnit(0, 0, selected);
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
    const bool range = criteria.SearchType == eanstInRange;
    const std::optional<double> value1 = ReadNumberEdit(range ? FBeginEdit : FNumValEdit);
    if (!value1)
        return std::nullopt;
    criteria.Value1 = *value1;
    if (range) {
        const std::optional<double> value2 = ReadNumberEdit(FEndEdit);
        if (!value2)
            return std::nullopt;
        criteria.Value2 = *value2;
    }
    criteria.Unit = FUnit;
    return criteria;
}

void TfrmNominalSearch::done(int AResult) {
    if (AResult == mrOk) {
        const std::optional<TKVNominalSearchCriteria> criteria = Criteria();
        if (!criteria)
            return;
        NominalSearchCriteria = *criteria;
    }
    TKVDialog::done(AResult);
}

bool TfrmNominalSearch::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == FUnitEdit->LineEdit() && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
        ClearUnit();
        return true;
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

int ShowNominalSearchDlg() {
    TfrmNominalSearch dialog;
    const int result = dialog.exec();
    if (result == mrOk)
        RunNominalSearch();
    return result;
}

void RunNominalSearch() {
    OpenRBElementAvailOnNominal(NominalSearchCriteria);
}
