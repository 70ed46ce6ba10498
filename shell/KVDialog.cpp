/*
 * Gives every program dialog a pop-up menu with a help item, whose F1 shortcut is also added to
 * the dialog itself, and sends the caption's help button to the same topic. The dialog is sized
 * once, on its first show. Subclasses add labelled rows with AddFieldRow and then call
 * LayOutFieldRows once, which installs the top layout. CloseOnEnterOrEscape serves their event
 * filters.
 */
#include "shell/KVDialog.h"

#include "core/udmMain.h"
#include "shell/KVShellUserInterface.h"
#include "shell/KVWidgets.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
// The help picture of the main tool images.
constexpr int kHelpImage = 46;
} // namespace

TKVDialog::TKVDialog(const QString& AHelpTopic, const QString& APopupMenuName, QWidget* AParent)
    : QDialog(AParent), FHelpTopic(AHelpTopic) {
    // A click on this caption button arrives as EnterWhatsThisMode, which event() handles.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(APopupMenuName);
    FHelpContextAction = new QAction(tr("&Помощь"), this);
    FHelpContextAction->setObjectName(QStringLiteral("pmiHelpContext"));
    FHelpContextAction->setShortcut(QKeySequence(Qt::Key_F1));
    FHelpContextAction->setShortcutContext(Qt::WindowShortcut);
    // Without dmMain the item simply has no icon.
    if (dmMain)
        FHelpContextAction->setIcon(dmMain->MainToolImgList.Icon(kHelpImage));
    connect(FHelpContextAction, &QAction::triggered, this, &TKVDialog::pmiHelpContextClick);
    FPopupMenu->addAction(FHelpContextAction);
    // F1 works anywhere in the dialog, not only while the menu is open.
    addAction(FHelpContextAction);
}

void TKVDialog::reject() {
    // Uses done rather than QDialog::reject, so exec returns mrCancel rather than Rejected.
    done(mrCancel);
}

QWidget* TKVDialog::OwnerWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return TKVShellUserInterface::ApplicationMainWindow();
}

void TKVDialog::CenterOnScreen(QWidget* AWindow) {
    if (const QScreen* screen = AWindow->screen())
        AWindow->move(screen->availableGeometry().center() - AWindow->rect().center());
}

bool TKVDialog::event(QEvent* AEvent) {
    // The caption's help button opens the dialog's topic instead of the "What's this?" mode.
    if (AEvent->type() == QEvent::EnterWhatsThisMode) {
        // Leaving the mode first keeps the cursor from staying in "What's this?" form while help
        // opens.
        QWhatsThis::leaveWhatsThisMode();
        pmiHelpContextClick();
        return true;
    }
    return QDialog::event(AEvent);
}

void TKVDialog::showEvent(QShowEvent* AEvent) {
    // Only the first show fits the dialog, so a dialog shown again keeps the size the user gave
    // it.
    if (!FFitted) {
        FFitted = true;
        FitWindowToContent(this, minimumSize(), size());
    }
    QDialog::showEvent(AEvent);
}

void TKVDialog::contextMenuEvent(QContextMenuEvent* AEvent) {
    FPopupMenu->popup(AEvent->globalPos());
}

void TKVDialog::pmiHelpContextClick() {
    ShowHelpTopic(FHelpTopic);
}

bool TKVDialog::CloseOnEnterOrEscape(const QEvent* AEvent) {
    if (AEvent->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<const QKeyEvent*>(AEvent)->key()) {
    case Qt::Key_Return:
    // Both the main Return key and the keypad Enter close with OK.
    case Qt::Key_Enter:
        done(mrOk);
        return true;
    case Qt::Key_Escape:
        done(mrCancel);
        return true;
    default:
        return false;
    }
}

QLabel* TKVDialog::AddFieldRow(QGridLayout* AFields, const char* ALabelName,
                               const QString& ACaption, QWidget* AEditor) {
    auto* label = new QLabel(ACaption, this);
    label->setObjectName(QLatin1String(ALabelName));
    label->setBuddy(AEditor);
    // Once rows exist, rowCount is one past the last row used, so each call takes the next row; an
    // empty grid starts at row 0.
    const int row = AFields->count() == 0 ? 0 : AFields->rowCount();
    AFields->addWidget(label, row, 0);
    AFields->addWidget(AEditor, row, 1);
    return label;
}

void TKVDialog::LayOutFieldRows(QGridLayout* AFields, QWidget* AButtons, const QSize& ASize) {
    AFields->setColumnStretch(1, 1);
    // Becomes the dialog's top layout, so this is called once, after every row has been added.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(AFields);
    // The stretch keeps the rows at the top and the buttons at the bottom as the dialog grows.
    layout->addStretch(1);
    layout->addWidget(AButtons);
    resize(ASize);
    // The minimum is the larger of the layout's need and ASize in each direction: a hint of
    // 300×150 with ASize 400×120 gives 400×150.
    setMinimumSize(minimumSizeHint().expandedTo(ASize));
}
