/*
 * Runs the editor for one condition of the parametric search. Init copies the given condition into
 * the global ParamSearchItemValue and into the fields. The search-type combo chooses which value
 * page is shown. On OK, CheckParamSearchData reads that page back into ParamSearchItemValue and
 * keeps the dialog open while a field is at fault. The base parameter is picked through
 * SelectBaseParam within the searched class and cleared with Delete in its field.
 * ShowParamSearchItemDlg calls these in order: no dialog without a class, otherwise Init and then
 * exec.
 */
#include "stock/frmParamSearchItemEdit.h"

#include "core/KVCommon.h"
#include "refbooks/frmBaseParam.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/KVStorableText.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

// Written by Init, by each type or base-parameter pick and by a valid OK, so it reflects the
// dialog as last edited.
TKVParamSearchItemValue ParamSearchItemValue;

namespace {

// The string and boolean pages take the indexes right after the range page; the constructor
// appends them to FNotebook in that same order.
enum TNotebookPage {
    npNumericValue = TKVNumberPages::npValue,
    npNumericRange = TKVNumberPages::npRange,
    npString,
    npBoolean
};

// The page of a search type; -1 for the type that needs no value.
int PageOf(TKVParamSearchType AType) {
    // For example, pstGoENumeric shows the single-value page, while pstAny falls through to -1, so
    // SearchTypeChanged hides the notebook.
    switch (AType) {
    case pstNumeric:
    case pstGoENumeric:
    case pstLoENumeric:
        return npNumericValue;
    case pstNumericInRange:
        return npNumericRange;
    case pstSubString:
        return npString;
    case pstLogic:
        return npBoolean;
    case pstAny:
        break;
    }
    return -1;
}

} // namespace

// With no parent, the dialog is parented to TKVDialog::OwnerWindow().
TfrmParamSearchItemEdit::TfrmParamSearchItemEdit(QWidget* AParent)
    : TKVDialog(QStringLiteral("ElementParamSearch"), QStringLiteral("ParamSearchItem_PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()) {
    setObjectName(QStringLiteral("frmParamSearchItemEdit"));
    setWindowTitle(tr("Условие поиска"));

    FBaseParamEdit = new TKVButtonEdit(this);
    FBaseParamEdit->setObjectName(QStringLiteral("BaseParam_ButtonEdit"));
    // Typing is blocked, so the shown name changes only with a pick or with Delete, which keeps it
    // in step with the stored ids.
    FBaseParamEdit->LineEdit()->setReadOnly(true);
    connect(FBaseParamEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmParamSearchItemEdit::SelectBaseParamClick);
    FSearchTypeCombo = new QComboBox(this);
    FSearchTypeCombo->setObjectName(QStringLiteral("SearchType_ComboBox"));
    // The row order must match IndexToParamSearchType and Init's cast of a search type to an
    // index.
    FSearchTypeCombo->addItems(ParamSearchTypeNames());

    // The value and range pages, the single value and the range start following each other.
    FNotebook = new TKVNumberPages(this, 97, nrfTrailingSpace);
    // STRING
    auto* stringPage = new QWidget(FNotebook);
    FStrValEdit = new QLineEdit(stringPage);
    FStrValEdit->setObjectName(QStringLiteral("StrVal_TextEdit"));
    // Text conditions are at most 128 characters.
    FStrValEdit->setMaxLength(128);
    auto* stringLayout = new QHBoxLayout(stringPage);
    stringLayout->setContentsMargins(0, 0, 0, 0);
    stringLayout->addWidget(FStrValEdit);
    // BOOLEAN
    auto* booleanPage = new QWidget(FNotebook);
    FLogicCombo = new QComboBox(booleanPage);
    FLogicCombo->setObjectName(QStringLiteral("LogicVal_ComboBox"));
    // Row 0 means true: CheckParamSearchData takes index 0 as the logic value.
    FLogicCombo->addItems({tr("Да"), tr("Нет")});
    auto* booleanLayout = new QHBoxLayout(booleanPage);
    booleanLayout->setContentsMargins(0, 0, 0, 0);
    booleanLayout->addWidget(FLogicCombo);
    booleanLayout->addStretch(1);
    FNotebook->addWidget(stringPage);
    FNotebook->addWidget(booleanPage);

    auto* okCancel = new T_frmOkCancel(this);
    okCancel->setObjectName(QStringLiteral("_frmOkCancel1"));

    auto* form = new QFormLayout;
    form->addRow(tr("Базовый параметр"), FBaseParamEdit);
    form->addRow(tr("Тип поиска"), FSearchTypeCombo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(form);
    layout->addWidget(FNotebook);
    layout->addStretch(1);
    layout->addWidget(okCancel);
    resize(353, 186);
    CenterOnScreen(this);

    // setCurrentIndex emits nothing when the index stays the same, so Init also calls
    // SearchTypeChanged directly to make sure the page matches.
    connect(FSearchTypeCombo, &QComboBox::currentIndexChanged, this,
            &TfrmParamSearchItemEdit::SearchTypeChanged);

    // Each focusable child reports its keys here, so Enter and Escape close the dialog from any
    // field; the Delete check below tests for the base parameter's line edit.
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->focusPolicy() != Qt::NoFocus)
            widget->installEventFilter(this);
    FBaseParamEdit->LineEdit()->installEventFilter(this);
}

void TfrmParamSearchItemEdit::Init(const TKVParamSearchItemValue& AValue) {
    ParamSearchItemValue = AValue;
    // Name and UPID are cut to 128 and 16 characters before anything shows them.
    ParamSearchItemValue.BaseParamName = AValue.BaseParamName.left(128);
    ParamSearchItemValue.UPID = AValue.UPID.left(16);
    // The logic page always opens on the first row.
    FLogicCombo->setCurrentIndex(0);
    FBaseParamEdit->setText(ParamSearchItemValue.BaseParamName);
    FSearchTypeCombo->setCurrentIndex(static_cast<int>(AValue.SearchType));
    SearchTypeChanged(FSearchTypeCombo->currentIndex());
    FNotebook->ValueEdit()->setText(FloatToStrKV(AValue.Float1Val)); // the range start follows
    FNotebook->EndEdit()->setText(FloatToStrKV(AValue.Float2Val));
    FStrValEdit->setText(AValue.StrVal);
}

void TfrmParamSearchItemEdit::SearchTypeChanged(int AIndex) {
    // The type is stored as soon as it changes, before OK.
    ParamSearchItemValue.SearchType = IndexToParamSearchType(AIndex);
    const int page = PageOf(ParamSearchItemValue.SearchType);
    // For pstAny the notebook keeps its last page and is only hidden.
    if (page >= 0)
        FNotebook->setCurrentIndex(page);
    FNotebook->setVisible(page >= 0);
}

bool TfrmParamSearchItemEdit::CheckParamSearchData() {
    TKVParamSearchItemValue& value = ParamSearchItemValue;
    // Checked first, so a condition without a parameter never reaches the value checks.
    if (value.BaseParamId == 0) {
        FBaseParamEdit->LineEdit()->setFocus();
        return false;
    }
    switch (value.SearchType) {
    case pstNumeric:
    case pstGoENumeric:
    case pstLoENumeric: {
        // An empty optional means the page has already refused the text.
        const std::optional<double> number = FNotebook->ReadValue();
        if (!number)
            return false;
        value.Float1Val = *number;
        return true;
    }
    case pstNumericInRange: {
        const std::optional<TKVNumberRange> range = FNotebook->ReadRange();
        if (!range)
            return false;
        // Equal ends are refused too: 5 to 5 fails, 5 to 6 passes.
        if (range->From >= range->To) {
            FNotebook->BeginEdit()->setFocus();
            FNotebook->BeginEdit()->selectAll();
            return false;
        }
        value.Float1Val = range->From;
        value.Float2Val = range->To;
        return true;
    }
    case pstSubString:
        // A text of spaces only counts as blank, but a valid text is stored untrimmed.
        if (FStrValEdit->text().trimmed().isEmpty()) {
            FStrValEdit->setFocus();
            return false;
        }
        // A second check, reported against the edit; false keeps the dialog open.
        if (!CheckStorableSearchText(FStrValEdit->text(), FStrValEdit))
            return false;
        value.StrVal = FStrValEdit->text();
        return true;
    case pstLogic:
        value.LogicVal = FLogicCombo->currentIndex() == 0;
        return true;
    case pstAny:
        // No value to read; only the flag is set.
        value.SearchAnyVal = true;
        return true;
    }
    // Reached only for a value outside the enum.
    return false;
}

void TfrmParamSearchItemEdit::done(int AResult) {
    // Cancel and the other results skip validation.
    if (AResult == mrOk && !CheckParamSearchData())
        return;
    TKVDialog::done(AResult);
}

void TfrmParamSearchItemEdit::SelectBaseParamClick() {
    TKVSelectedItemDBData selected;
    // The picker is limited to the searched class and starts on the current parameter.
    SelectBaseParam(ParamSearchItemValue.PSClassDBId, ParamSearchItemValue.PSClassId,
                    ParamSearchItemValue.BaseParamDBId, ParamSearchItemValue.BaseParamId, selected);
    // A cancelled pick keeps the previous parameter.
    if (!selected.Select)
        return;
    ParamSearchItemValue.BaseParamDBId = selected.DBId;
    ParamSearchItemValue.BaseParamId = selected.Id;
    ParamSearchItemValue.BaseParamName = selected.Name.left(128);
    FBaseParamEdit->setText(ParamSearchItemValue.BaseParamName);
}

void TfrmParamSearchItemEdit::ClearBaseParam() {
    ParamSearchItemValue.BaseParamDBId = 0;
    ParamSearchItemValue.BaseParamId = 0;
    ParamSearchItemValue.BaseParamName.clear();
    FBaseParamEdit->setText(QString());
}

bool TfrmParamSearchItemEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    // Enter and Escape are handled first, for every filtered widget.
    if (CloseOnEnterOrEscape(AEvent))
        return true;
    if (AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete &&
        AObject == FBaseParamEdit->LineEdit()) {
        ClearBaseParam();
        return true;
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

int ShowParamSearchItemDlg(const TKVParamSearchItemValue& AValue) {
    if (AValue.PSClassId == 0)
        return 0;
    // A new dialog on each call, destroyed on return; only ParamSearchItemValue outlives it.
    TfrmParamSearchItemEdit dialog;
    dialog.Init(AValue);
    return dialog.exec();
}
