/*
 * A modal one-line input dialog with an optional password echo. done copies the editor's text into
 * the global InputTextValue only for the OK result, so after a cancel the global keeps its earlier
 * value. reject is routed through done, so Esc and the close button also return mrCancel.
 */
#include "shell/frmInputText.h"

#include "shell/KVDialog.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shared by every input dialog and kept between calls; it is written only by an OK close.
QString InputTextValue;

TfrmInputText::TfrmInputText(const QString& ACaption, const QString& AText, int AMaxLength,
                             bool APassword, QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmInputText"));
    setWindowTitle(ACaption);

    FInputText_TextEdit = new QLineEdit(this);
    FInputText_TextEdit->setObjectName(QStringLiteral("InputText_TextEdit"));
    // A zero or negative AMaxLength leaves the line edit's default limit in place.
    if (AMaxLength > 0)
        FInputText_TextEdit->setMaxLength(AMaxLength);
    if (APassword) {
        FInputText_TextEdit->setEchoMode(QLineEdit::Password);
        // The password echo is '*' whatever the style would draw.
        FInputText_TextEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    // The text is set after the limit, so a longer AText is cut to AMaxLength characters.
    FInputText_TextEdit->setText(AText);

    auto* okCancel = new T_frmOkCancel(this);
    // Enter on "Отмена" accepts as everywhere else in the dialog: the key goes on to the
    // default button.
    okCancel->CancelBtn()->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FInputText_TextEdit);
    layout->addStretch(1);
    layout->addWidget(okCancel);

    resize(313, 97);
    // The minimum size is never below the starting size of 313x97.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(313, 97)));
    FInputText_TextEdit->setFocus();
}

// Every way of closing passes through here; only the mrOk result copies the text.
void TfrmInputText::done(int AResult) {
    if (AResult == mrOk)
        InputTextValue = FInputText_TextEdit->text();
    QDialog::done(AResult);
}

void TfrmInputText::reject() {
    // Without this override, Esc would end exec with QDialog's own rejected code instead of
    // mrCancel.
    done(mrCancel);
}

void TfrmInputText::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    TKVDialog::CenterOnScreen(this);
}

int ShowInputTextDlg(const QString& ACaption, const QString& AText, int AMaxLength,
                     bool APassword) {
    TfrmInputText dlg(ACaption, AText, AMaxLength, APassword, TKVDialog::OwnerWindow());
    return dlg.exec();
}
