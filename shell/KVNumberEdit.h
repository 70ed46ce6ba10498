#pragma once

// Editors of numbers the user types. Every window reads such a number by the one rule of
// StrToFloatKV (core/KVTypedValue.h) and writes one back with FloatToStrKV, which that rule reads
// again; a text the rule refuses is said in a message and never taken as another number.

#include <QSpinBox>
#include <QStackedWidget>
#include <QString>

#include <optional>

class QLineEdit;

// The message for a refused number: the reason StrToFloatKV gives, for the field ALabel when
// the window has several (an empty ALabel gives the reason alone).
QString NumberFieldMessage(const QString& ALabel, const QString& AReason);

// The whole number from AMin to AMax typed in AText, read by StrToFloatKV; nothing otherwise,
// with the reason in *AError.
std::optional<qint64> StrToWholeNumber(const QString& AText, qint64 AMin, qint64 AMax,
                                       QString* AError = nullptr);

// The number typed in AEdit. A text that is no number is refused: the editor takes the focus with
// its text selected, a warning box says why (NumberFieldMessage) and the result is empty.
std::optional<double> ReadNumberEdit(QLineEdit* AEdit, const QString& ALabel = QString());
// The same for a whole number from AMin to AMax.
std::optional<qint64> ReadWholeNumberEdit(QLineEdit* AEdit, qint64 AMin, qint64 AMax,
                                          const QString& ALabel = QString());

// A one-line editor of a number, named AName, at least AMinWidth wide, holding "0".
QLineEdit* NewNumberEdit(QWidget* AParent, const char* AName, int AMinWidth);

// AFirst and ASecond hold one text: a change of either is copied into the other (a single value
// and the start of a range).
void LinkNumberEdits(QLineEdit* AFirst, QLineEdit* ASecond);

// The two ends of a range of numbers as typed, the start first.
struct TKVNumberRange {
    double From = 0;
    double To = 0;
};

// How the editors of TKVNumberPages take the width of a row wider than they need: the editors
// widen, or they keep their width and the row ends in free space.
enum TKVNumberRowFill { nrfStretchEdits, nrfTrailingSpace };

// The number a search condition compares with: a stack whose page 0 ("NUMERIC_VALUE") holds one
// value and page 1 ("NUMERIC_RANGE") a range "от ... до ...". The single value and the range start
// hold one text, so a change of the comparison keeps what the user typed. A window may add pages
// of its own after these two.
class TKVNumberPages : public QStackedWidget {
    Q_OBJECT
public:
    // The stack "SearchType_Notebook" with the editors "NumVal_SpinEdit",
    // "BeginNumRangVal_SpinEdit" and "EndNumRangVal_SpinEdit", each at least AEditWidth wide and
    // holding "0"; the value page is shown.
    TKVNumberPages(QWidget* AParent, int AEditWidth, TKVNumberRowFill AFill);

    enum TPage { npValue, npRange };

    // Shows the range page, or the value page.
    void ShowRange(bool ARange);

    QLineEdit* ValueEdit() const { return FValueEdit; }
    QLineEdit* BeginEdit() const { return FBeginEdit; }
    QLineEdit* EndEdit() const { return FEndEdit; }

    // The single value, read by ReadNumberEdit: a refused text is said, takes the focus and gives
    // nothing.
    std::optional<double> ReadValue();
    // Both ends of the range as entered (the start may lie above the end), the start read first;
    // nothing when either is refused.
    std::optional<TKVNumberRange> ReadRange();

private:
    QLineEdit* FValueEdit = nullptr;
    QLineEdit* FBeginEdit = nullptr;
    QLineEdit* FEndEdit = nullptr;
};

// A spin editor of whole numbers within its range, typed as every window takes a number
// (StrToWholeNumber); values are shown without group separators. A text that is no such number
// stays in the editor while it has the focus, and Read says it (record cards read every such
// editor before they save); when the user leaves the field or presses Enter, the field goes back
// to the number it held when it took the focus, never to a number read from part of the text.
class TKVIntSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TKVIntSpinEdit(QWidget* AParent = nullptr);

    // The number the editor holds. A text that is no whole number within the range is refused:
    // the editor takes the focus with its text selected, a warning box says why and the result
    // is empty.
    std::optional<int> Read(const QString& ALabel = QString());

    QValidator::State validate(QString& AText, int& APos) const override;
    // Nothing: the spin box would drop the locale's group separators ("1.000" to 1000).
    void fixup(QString& AText) const override;

protected:
    int valueFromText(const QString& AText) const override;
    QString textFromValue(int AValue) const override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    // A text that is no whole number within the range gives way to FHeld.
    void RestoreRefusedText();

    int FHeld = 0; // the number held when the field took the focus
};
