/*
 * Edits a one-entry-per-line text file in the program's folder. The base dialog builds the full
 * path, decides read-only from the folder and owns the path label and the save and cancel buttons.
 * A subclass constructor calls ReadFileLines first, which can mark the file refused and force
 * read-only, then fills its editor and calls LayOutFileEditor. Saving collects the subclass's
 * FileLines and writes them through SaveUserListFile, which reports a failure in an error box.
 */
#include "shell/frmUserListEdit.h"

#include "core/udmMain.h"
#include "platform/sys/SystemErrors.h"
#include "shell/uMessage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// The save picture of the main tool images.
constexpr int kSaveImage = 37;
} // namespace

QString FileAccessErrorText(const QString& AFileName, int AErrorCode) {
    QString reason = SystemErrorText(AErrorCode);
    // Only the first character of the system's reason is upper-cased; the rest is kept, and a
    // period is added after it by the format.
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return QCoreApplication::translate("TfrmUserListEdit",
                                       "Ошибка при доступе к файлу %1. Код ошибки %2\n%3.")
        .arg(AFileName)
        .arg(AErrorCode)
        .arg(reason);
}

bool SaveUserListFile(const QString& AFileName, const QStringList& ALines) {
    int error = 0;
    // WriteUserListFile fills error only when it fails; that code goes into the message.
    if (TdmMain::WriteUserListFile(AFileName, ALines, error))
        return true;
    ShowMessageDlg(FileAccessErrorText(AFileName, error), mdkError, mdbOK, 0);
    return false;
}

TKVUserFileDialog::TKVUserFileDialog(const QString& AHelpTopic, const QString& APopupMenuName,
                                     const QString& AFileName, QWidget* AParent)
    : TKVDialog(AHelpTopic, APopupMenuName, AParent),
      FFileName((dmMain ? dmMain->AppFolder() : QString()) + AFileName),
      FReadOnly(!dmMain || dmMain->AppDriveReadOnly()) {
    FFileName_Label = new QLabel(this);
    FFileName_Label->setObjectName(QStringLiteral("FileName_Label"));
    FFileName_Label->setTextFormat(Qt::PlainText);
    // A read-only dialog leaves the label empty, so the path is not shown.
    FFileName_Label->setText(FReadOnly ? QString() : FFileName);

    FSave_Button = new QPushButton(tr("&Сохранить"), this);
    FSave_Button->setObjectName(QStringLiteral("Save_Button"));
    FSave_Button->setDefault(true);
    FSave_Button->setEnabled(!FReadOnly);
    if (dmMain)
        FSave_Button->setIcon(dmMain->MainToolImgList.Icon(kSaveImage));
    FCancel_Button = new QPushButton(tr("&Отмена"), this);
    FCancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    connect(FSave_Button, &QPushButton::clicked, this, &TKVUserFileDialog::Save_ButtonClick);
    connect(FCancel_Button, &QPushButton::clicked, this, &TKVUserFileDialog::reject);
}

QStringList TKVUserFileDialog::ReadFileLines() {
    // The read sets FFileRefused through the pointer; a refused file then also disables saving.
    const QStringList lines = TdmMain::ReadUserListFile(FFileName, &FFileRefused);
    if (FFileRefused) {
        FReadOnly = true;
        FSave_Button->setEnabled(false);
    }
    return lines;
}

void TKVUserFileDialog::LayOutFileEditor(QWidget* AEditor) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FFileName_Label, 1);
    buttons->addWidget(FSave_Button);
    buttons->addWidget(FCancel_Button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AEditor, 1);
    layout->addLayout(buttons);
    resize(393, 217);
    // The dialog starts at 393×217 and never shrinks below that, or below its layout's hint when
    // the hint is larger.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(393, 217)));
    AEditor->setFocus();
}

void TKVUserFileDialog::Save_ButtonClick() {
    // Checked again here because the method is public and can be called while the button is
    // disabled.
    if (FReadOnly)
        return;
    if (SaveUserListFile(FFileName, FileLines()))
        done(mrOk);
}

TfrmUserListEdit::TfrmUserListEdit(const QString& AFileName, QWidget* AParent)
    : TKVUserFileDialog(QStringLiteral("UserListEdit"), QStringLiteral("UserListEdit_PopupMenu"),
                        AFileName, AParent) {
    setObjectName(QStringLiteral("frmUserListEdit"));
    setWindowTitle(tr("Пользовательский список"));

    FUserListText_Memo = new QPlainTextEdit(this);
    FUserListText_Memo->setObjectName(QStringLiteral("UserListText_Memo"));
    FUserListText_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FUserListText_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FUserListText_Memo->setTabChangesFocus(true);

    // ReadFileLines must come before setReadOnly, since a refused file switches FileReadOnly to
    // true. The signal is connected only after the text is filled, so a file longer than
    // MaxTextLength loads whole.
    FUserListText_Memo->setPlainText(ReadFileLines().join(QLatin1Char('\n')));
    FUserListText_Memo->setReadOnly(FileReadOnly());
    connect(FUserListText_Memo->document(), &QTextDocument::contentsChange, this,
            &TfrmUserListEdit::MemoContentsChange);
    LayOutFileEditor(FUserListText_Memo);
}

QStringList TfrmUserListEdit::Lines() const {
    const QString text = FUserListText_Memo->toPlainText();
    if (text.isEmpty())
        return QStringList();
    // For "a\nb\n" split gives ["a", "b", ""], and the trailing empty entry is dropped, giving
    // ["a", "b"]; empty text returns no lines rather than one empty line.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TfrmUserListEdit::MemoContentsChange(int APosition, int, int ACharsAdded) {
    // A file longer than the limit is shown whole; only what the user adds is cut.
    if (FCutting || ACharsAdded <= 0)
        return;
    const int excess = FUserListText_Memo->toPlainText().size() - MaxTextLength;
    if (excess <= 0)
        return;
    // Only the newly added characters are removed: pasting 10 characters at position 100 into text
    // that then holds 16390 gives excess 6, so characters 104 to 110 go; if a loaded file already
    // holds 17000 characters and the user types 1, excess is 617 but only that 1 character is cut.
    const int cut = qMin(excess, ACharsAdded);
    // The removal below changes the document again; FCutting makes that nested change return at
    // once.
    FCutting = true;
    QTextCursor cursor(FUserListText_Memo->document());
    cursor.setPosition(APosition + ACharsAdded - cut);
    cursor.setPosition(APosition + ACharsAdded, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    FCutting = false;
}

void TfrmUserListEdit::showEvent(QShowEvent* AEvent) {
    TKVDialog::showEvent(AEvent);
    // Centring after the base show handler, once the dialog has its final size.
    CenterOnScreen(this);
}

int ShowUserListEditDlg(const QString& AFileName) {
    TfrmUserListEdit dlg(AFileName, TKVDialog::OwnerWindow());
    // A refused file never reaches exec(), and the result is mrCancel.
    return dlg.FileRefused() ? mrCancel : dlg.exec();
}
