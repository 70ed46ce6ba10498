#include "shell/KVButtonEdit.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The keys that open a drop-down list.
bool OpensDropDown(const QKeyEvent* AEvent) {
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
    return (AEvent->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (AEvent->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

} // namespace

TKVButtonEdit::TKVButtonEdit(QWidget* AParent, bool ADropDown) : QWidget(AParent) {
    QWidget* editor = nullptr;
    if (ADropDown) {
        FDropDown = new QComboBox(this);
        FDropDown->setEditable(true);
        FDropDown->setInsertPolicy(QComboBox::NoInsert);
        // As wide as a usual name, whatever the longest text of the list.
        FDropDown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        FDropDown->setMinimumContentsLength(12);
        FDropDown->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        FDropDown->completer()->setCompletionMode(QCompleter::PopupCompletion);
        FEdit = FDropDown->lineEdit();
        // The window's own commands on F4 and Alt+Down give way while the editor has the focus
        // (the combo box holds the focus for its line).
        FDropDown->installEventFilter(this);
        editor = FDropDown;
    } else {
        FEdit = new QLineEdit(this);
        editor = FEdit;
    }
    FButton = new QToolButton(this);
    FButton->setText(QStringLiteral("…"));
    FButton->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(editor, 1);
    layout->addWidget(FButton);
    setFocusProxy(FEdit);
    connect(FButton, &QToolButton::clicked, this, &TKVButtonEdit::ButtonClick);
}

QString TKVButtonEdit::text() const {
    return FEdit->text();
}

void TKVButtonEdit::setText(const QString& AText) {
    FEdit->setText(AText);
}

void TKVButtonEdit::SetDropDownItems(const QStringList& AItems) {
    if (!FDropDown)
        return;
    // Filling the list would put its first text into the editor: the typed text is kept.
    const QString text = FEdit->text();
    const QSignalBlocker blockList(FDropDown);
    const QSignalBlocker blockEdit(FEdit);
    FDropDown->clear();
    FDropDown->addItems(AItems);
    FDropDown->setCurrentIndex(-1);
    FEdit->setText(text);
}

QStringList TKVButtonEdit::DropDownItems() const {
    QStringList items;
    if (FDropDown)
        for (int i = 0; i < FDropDown->count(); ++i)
            items << FDropDown->itemText(i);
    return items;
}

bool TKVButtonEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == FDropDown && AEvent->type() == QEvent::ShortcutOverride &&
        OpensDropDown(static_cast<QKeyEvent*>(AEvent))) {
        // Taken as a key press: the combo box opens its list.
        AEvent->accept();
        return true;
    }
    return QWidget::eventFilter(AObject, AEvent);
}
