/*
 * Answers the data model's user-interface calls with Qt dialogs and the program's message dialog.
 * Both system error calls use a box built by CreateSystemErrorBox, parented to
 * ApplicationMainWindow when AOwnedByApp is set. While the program is ending, they pass the
 * caption and text to TellWhileEnding instead of opening a modal box. Text input, questions and
 * error messages go to ShowInputTextDlg and ShowMessageDlg, and their results are turned into
 * bool.
 */
#include "shell/KVShellUserInterface.h"

#include "shell/KVTermination.h"
#include "shell/frmInputText.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

QWidget* TKVShellUserInterface::ApplicationMainWindow() {
    // The active window is tried first so that the box opens over the main window the user is
    // working in; hidden main windows are never chosen.
    if (auto* active = qobject_cast<QMainWindow*>(QApplication::activeWindow()))
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

std::unique_ptr<QMessageBox> TKVShellUserInterface::CreateSystemErrorBox(const QString& ACaption,
                                                                         const QString& AText,
                                                                         bool AOwnedByApp) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Critical, ACaption, AText, QMessageBox::Ok,
                                      AOwnedByApp ? ApplicationMainWindow() : nullptr);
    // Plain text shows the message literally, so characters that look like markup are not taken as
    // rich text.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void TKVShellUserInterface::ShowSystemError(const QString& ACaption, const QString& AText,
                                            bool AOwnedByApp) {
    // Nobody answers while the program ends.
    if (ProgramEnding()) {
        TellWhileEnding(ACaption, AText);
        return;
    }
    // The temporary box lives until exec returns and is deleted at the end of the statement.
    CreateSystemErrorBox(ACaption, AText, AOwnedByApp)->exec();
}

void TKVShellUserInterface::ShowSystemErrorDetails(const QString& ACaption, const QString& AText,
                                                   const QString& ADetails, bool AOwnedByApp) {
    // The details are the engine's own words, for whoever opens them in the box: the log of a
    // program that ends keeps what the user is told.
    if (ProgramEnding()) {
        TellWhileEnding(ACaption, AText);
        return;
    }
    const auto box = CreateSystemErrorBox(ACaption, AText, AOwnedByApp);
    // The details are set before exec, so the box offers them from the moment it opens.
    box->setDetailedText(ADetails);
    box->exec();
}

void TKVShellUserInterface::ShowHelpTopic(const QString& ATopic) {
    ::ShowHelpTopic(ATopic);
}

bool TKVShellUserInterface::InputText(const QString& ACaption, QString& AText, int AMaxLength,
                                      bool APassword) {
    if (ShowInputTextDlg(ACaption, AText, AMaxLength, APassword) != mrOk)
        return false;
    // AText changes only on OK; on any other result the caller's text stays as it was.
    AText = InputTextValue;
    return true;
}

bool TKVShellUserInterface::AskYesNo(const QString& AQuestion) {
    // Any result other than mrYes gives false.
    return ShowMessageDlg(AQuestion, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

void TKVShellUserInterface::ShowErrorMessage(const QString& AText) {
    ShowMessageDlg(AText, mdkError, mdbOK);
}
