#pragma once

// A one-line editor with an ellipsis button at its right end, for fields whose value can also
// be picked (a file, a record of a reference book). Made with a drop-down, the editor is an
// editable combo box whose list (opened with its arrow, Alt+Down or F4) offers texts to take;
// any other text may still be typed.

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

class TKVButtonEdit : public QWidget {
    Q_OBJECT
public:
    explicit TKVButtonEdit(QWidget* AParent = nullptr, bool ADropDown = false);

    QString text() const;
    void setText(const QString& AText);
    QLineEdit* LineEdit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }
    // The combo box of an editor made with a drop-down; nullptr without one.
    QComboBox* DropDown() const { return FDropDown; }
    // The texts the drop-down offers; the typed text stays as it is.
    void SetDropDownItems(const QStringList& AItems);
    QStringList DropDownItems() const;

signals:
    void ButtonClick();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    QComboBox* FDropDown = nullptr;
    QLineEdit* FEdit = nullptr;
    QToolButton* FButton = nullptr;
};
