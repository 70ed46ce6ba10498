/*
 * Reads numbers the user types through StrToFloatKV and refuses unreadable ones the same way
 * everywhere: the editor takes the focus, its text is selected and a warning built by
 * NumberFieldMessage is shown. StrToWholeNumber narrows that reading to an integral value within
 * bounds, and ReadNumberEdit and ReadWholeNumberEdit apply the two readings to line editors.
 * TKVNumberPages stacks a value page and a range page of editors made by NewNumberEdit, and links
 * the single value to the range start. TKVIntSpinEdit routes QSpinBox validation, parsing and Read
 * through StrToWholeNumber, keeps its value at focus-in and puts it back on focus-out or Enter
 * when the text is not acceptable.
 */
#include "shell/KVNumberEdit.h"

#include "core/KVTypedValue.h"
#include "shell/uMessage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// Focus and selection on AEdit (a line or spin editor), then the message for ALabel and AReason.
template <class TEditor>
void RefuseNumber(TEditor* AEdit, const QString& ALabel, const QString& AReason) {
    AEdit->setFocus();
    // The text is selected before the modal box opens, so once the box is closed the user can type
    // over the refused text at once.
    AEdit->selectAll();
    ShowMessageDlg(NumberFieldMessage(ALabel, AReason), mdkWarning, mdbOK);
}

// True when AText may still become a number as the user goes on typing: digits, signs, marks,
// blanks and an exponent.
bool MayBecomeNumber(const QString& AText) {
    static const QString marks = QStringLiteral("+-.,eE'\u00A0\u202F\u2009\u2212");
    for (const QChar c : AText)
        if (!(c >= u'0' && c <= u'9') && !c.isSpace() && !marks.contains(c))
            return false;
    return true;
}

} // namespace

QString NumberFieldMessage(const QString& ALabel, const QString& AReason) {
    // An empty reason is returned as it is, which also keeps the next lines from indexing the
    // first character of an empty string.
    if (ALabel.isEmpty() || AReason.isEmpty())
        return AReason;
    // The reason goes on after a colon, so it starts in lower case.
    QString reason = AReason;
    reason[0] = reason.at(0).toLower();
    return QStringLiteral("Значение поля «%1»: %2").arg(ALabel, reason);
}

std::optional<qint64> StrToWholeNumber(const QString& AText, qint64 AMin, qint64 AMax,
                                       QString* AError) {
    const std::optional<double> value = StrToFloatKV(AText, AError);
    if (!value)
        return std::nullopt;
    // Both tests run on the double before the cast, so only an in-range integral value is
    // converted: with AMin 1 and AMax 10, "3" gives 3, while "2.5" fails the trunc test and "11"
    // fails the range test.
    if (std::trunc(*value) == *value && *value >= double(AMin) && *value <= double(AMax))
        return static_cast<qint64>(*value);
    // This message replaces AError only for a fraction or an out-of-range value; an unreadable
    // text keeps the reason StrToFloatKV gave at the call above.
    if (AError)
        *AError = QStringLiteral("«%1» не является целым числом от %2 до %3")
                      .arg(AText.trimmed())
                      .arg(AMin)
                      .arg(AMax);
    return std::nullopt;
}

std::optional<double> ReadNumberEdit(QLineEdit* AEdit, const QString& ALabel) {
    QString error;
    const std::optional<double> value = StrToFloatKV(AEdit->text(), &error);
    if (!value)
        RefuseNumber(AEdit, ALabel, error);
    return value;
}

std::optional<qint64> ReadWholeNumberEdit(QLineEdit* AEdit, qint64 AMin, qint64 AMax,
                                          const QString& ALabel) {
    QString error;
    const std::optional<qint64> value = StrToWholeNumber(AEdit->text(), AMin, AMax, &error);
    if (!value)
        RefuseNumber(AEdit, ALabel, error);
    return value;
}

QLineEdit* NewNumberEdit(QWidget* AParent, const char* AName, int AMinWidth) {
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(QLatin1String(AName));
    edit->setText(QStringLiteral("0"));
    edit->setMinimumWidth(AMinWidth);
    return edit;
}

void LinkNumberEdits(QLineEdit* AFirst, QLineEdit* ASecond) {
    const auto follow = [](QLineEdit* ATarget) {
        return [ATarget](const QString& AText) {
            // The equality test ends the ping-pong: typing "5" in one editor sets the other to
            // "5", whose textChanged reaches back to the first, finds "5" already there and sets
            // nothing.
            if (ATarget->text() != AText)
                ATarget->setText(AText);
        };
    };
    // The target is the context object, so the connection goes away when the target is destroyed.
    QObject::connect(AFirst, &QLineEdit::textChanged, ASecond, follow(ASecond));
    QObject::connect(ASecond, &QLineEdit::textChanged, AFirst, follow(AFirst));
}

// ---------------------------------------------------------------------------- TKVNumberPages

TKVNumberPages::TKVNumberPages(QWidget* AParent, int AEditWidth, TKVNumberRowFill AFill)
    : QStackedWidget(AParent) {
    setObjectName(QStringLiteral("SearchType_Notebook"));
    // With stretch 1 the editors share the spare width of the row; with 0 they keep their size and
    // endRow's stretch takes the rest.
    const int editStretch = AFill == nrfStretchEdits ? 1 : 0;
    const auto newRow = [](QWidget* APage, const QString& AName) {
        APage->setObjectName(AName);
        auto* row = new QHBoxLayout(APage);
        row->setContentsMargins(0, 0, 0, 0);
        return row;
    };
    const auto endRow = [AFill](QHBoxLayout* ARow) {
        if (AFill == nrfTrailingSpace)
            ARow->addStretch(1);
    };

    auto* valuePage = new QWidget(this);
    FValueEdit = NewNumberEdit(valuePage, "NumVal_SpinEdit", AEditWidth);
    QHBoxLayout* valueRow = newRow(valuePage, QStringLiteral("NUMERIC_VALUE"));
    valueRow->addWidget(FValueEdit, editStretch);
    endRow(valueRow);

    auto* rangePage = new QWidget(this);
    FBeginEdit = NewNumberEdit(rangePage, "BeginNumRangVal_SpinEdit", AEditWidth);
    FEndEdit = NewNumberEdit(rangePage, "EndNumRangVal_SpinEdit", AEditWidth);
    QHBoxLayout* rangeRow = newRow(rangePage, QStringLiteral("NUMERIC_RANGE"));
    rangeRow->addWidget(new QLabel(tr("от"), rangePage));
    rangeRow->addWidget(FBeginEdit, editStretch);
    rangeRow->addWidget(new QLabel(tr("до"), rangePage));
    rangeRow->addWidget(FEndEdit, editStretch);
    endRow(rangeRow);

    // Adding order gives the value page index 0 and the range page index 1, which npValue and
    // npRange address in ShowRange; the first page added is the one shown.
    addWidget(valuePage);
    addWidget(rangePage);
    // Only the value and the range start are linked; the range end keeps its own text.
    LinkNumberEdits(FValueEdit, FBeginEdit);
}

void TKVNumberPages::ShowRange(bool ARange) {
    setCurrentIndex(ARange ? npRange : npValue);
}

std::optional<double> TKVNumberPages::ReadValue() {
    return ReadNumberEdit(FValueEdit);
}

std::optional<TKVNumberRange> TKVNumberPages::ReadRange() {
    // When the start is refused the end is not read, so the user sees one message and the focus
    // lands on the start.
    const std::optional<double> from = ReadNumberEdit(FBeginEdit);
    if (!from)
        return std::nullopt;
    const std::optional<double> to = ReadNumberEdit(FEndEdit);
    if (!to)
        return std::nullopt;
    return TKVNumberRange{*from, *to};
}

// ---------------------------------------------------------------------------- TKVIntSpinEdit

TKVIntSpinEdit::TKVIntSpinEdit(QWidget* AParent) : QSpinBox(AParent) {}

std::optional<int> TKVIntSpinEdit::Read(const QString& ALabel) {
    QString error;
    const std::optional<qint64> value =
        StrToWholeNumber(cleanText(), minimum(), maximum(), &error);
    if (!value) {
        RefuseNumber(this, ALabel, error);
        return std::nullopt;
    }
    // Brings the spin box's value into line with the text just accepted, so value() agrees with
    // the returned number.
    interpretText();
    return static_cast<int>(*value);
}

QValidator::State TKVIntSpinEdit::validate(QString& AText, int& /*APos*/) const {
    // A partial entry such as "-" is Intermediate and stays in the editor; any character outside
    // the allowed set, as in "12a", is Invalid and is not taken.
    if (StrToWholeNumber(AText, minimum(), maximum()))
        return QValidator::Acceptable;
    return MayBecomeNumber(AText) ? QValidator::Intermediate : QValidator::Invalid;
}

void TKVIntSpinEdit::fixup(QString& /*AText*/) const {}

int TKVIntSpinEdit::valueFromText(const QString& AText) const {
    // A text that does not read as a whole number in range leaves the current value rather than a
    // number read from part of it.
    return static_cast<int>(StrToWholeNumber(AText, minimum(), maximum()).value_or(value()));
}

QString TKVIntSpinEdit::textFromValue(int AValue) const {
    // QString::number writes no group separators, so the text reads back through StrToWholeNumber
    // to the same value.
    return QString::number(AValue);
}

void TKVIntSpinEdit::focusInEvent(QFocusEvent* AEvent) {
    FHeld = value();
    QSpinBox::focusInEvent(AEvent);
}

void TKVIntSpinEdit::focusOutEvent(QFocusEvent* AEvent) {
    // The held value is restored before the base handler runs, so the base handler sees an
    // acceptable text.
    RestoreRefusedText();
    QSpinBox::focusOutEvent(AEvent);
}

void TKVIntSpinEdit::keyPressEvent(QKeyEvent* AEvent) {
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)
        RestoreRefusedText();
    QSpinBox::keyPressEvent(AEvent);
}

void TKVIntSpinEdit::RestoreRefusedText() {
    // The spin box would keep the number read from the part of the text typed before it stopped
    // reading ("1" of a refused "1.000").
    if (!hasAcceptableInput())
        setValue(FHeld);
}
