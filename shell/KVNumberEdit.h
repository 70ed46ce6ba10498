#pragma once

// Editors of numbers the user types. Every window reads such a number by the one rule of
// StrToFloatKV (core/KVTypedValue.h) and writes one back with FloatToStrKV, which that rule reads
// again; a text the rule refuses is said in a message and never taken as another number.

#include <QSpinBox>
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
