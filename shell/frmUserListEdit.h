#pragma once

// The editor of a user list: a text file of the program's folder with one entry per line
// (pin names, project categories). On a read-only program folder the list is shown but cannot
// be changed or saved, and the file's path is not shown.

#include "shell/KVDialog.h"

#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The message of a file the program could not write or replace: "Ошибка при доступе к файлу %s.
// Код ошибки %d" with the path and the system's error code, and on a line of its own the reason
// in the user's terms ("На диске нет свободного места.").
QString FileAccessErrorText(const QString& AFileName, int AErrorCode);

// Writes the lines of a user list (or of icon descriptions, or a log) to AFileName. When that
// fails the error box shows FileAccessErrorText, and the result is false; the old file is then
// unchanged.
bool SaveUserListFile(const QString& AFileName, const QStringList& ALines);

// The base of the editors of a text file of the program's folder (a user list, icon
// descriptions): the editor over the file's path and the buttons "&Сохранить" and "&Отмена".
// On a read-only program folder nothing is saved and the path is not shown.
class TKVUserFileDialog : public TKVDialog {
    Q_OBJECT
public:
    // The file's path.
    const QString& FileName() const { return FFileName; }
    // The file is there but could not be read (no regular file, too large, no permission):
    // the user was told so, and the dialog neither shows nor saves anything.
    bool FileRefused() const { return FFileRefused; }
    QLabel* FileNameLabel() const { return FFileName_Label; }
    QPushButton* SaveButton() const { return FSave_Button; }
    QPushButton* CancelButton() const { return FCancel_Button; }

    // "&Сохранить": writes the editor's lines (FileLines) and closes with OK; a failed write
    // keeps the dialog open. Nothing happens on a read-only program folder.
    void Save_ButtonClick();

protected:
    // AFileName: the file's name in the program's folder.
    TKVUserFileDialog(const QString& AHelpTopic, const QString& APopupMenuName,
                      const QString& AFileName, QWidget* AParent);
    // The program's folder cannot be written, or the file was refused.
    bool FileReadOnly() const { return FReadOnly; }
    // The lines of the file; a refused file gives none and makes the dialog read-only.
    QStringList ReadFileLines();
    // Lays the dialog out: AEditor (which takes the focus) over the path and the buttons.
    void LayOutFileEditor(QWidget* AEditor);
    // The lines the save writes.
    virtual QStringList FileLines() = 0;

private:
    QString FFileName;
    bool FReadOnly = true;
    bool FFileRefused = false;
    QLabel* FFileName_Label = nullptr;
    QPushButton* FSave_Button = nullptr;
    QPushButton* FCancel_Button = nullptr;
};

class TfrmUserListEdit : public TKVUserFileDialog {
    Q_OBJECT
public:
    // The most characters the user can bring into the list.
    static constexpr int MaxTextLength = 16384;

    // AFileName: the file's name in the program's folder; a file that exists fills the list.
    explicit TfrmUserListEdit(const QString& AFileName, QWidget* AParent = nullptr);

    QPlainTextEdit* TextMemo() const { return FUserListText_Memo; }
    // The list's lines: a line break after the last line ends it and adds no entry.
    QStringList Lines() const;

protected:
    QStringList FileLines() override { return Lines(); }
    void showEvent(QShowEvent* AEvent) override;

private:
    // Cuts what the user brought in beyond MaxTextLength.
    void MemoContentsChange(int APosition, int ACharsRemoved, int ACharsAdded);

    QPlainTextEdit* FUserListText_Memo = nullptr;
    bool FCutting = false;
};

// Shows the editor of the user list AFileName (a name in the program's folder) modally; 1 when
// the list was saved, 2 when cancelled or when the file was refused (no editor is shown).
int ShowUserListEditDlg(const QString& AFileName);
