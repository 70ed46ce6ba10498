#pragma once

// The file dialogs of the program: asking for the name of a file to open or to save, with a
// caption, a filter and a start folder. Tests install a responder that answers in place of the
// user, so no test ever shows a real file dialog.
//
// Filters are written as Qt writes them: entries separated by ";;", each a description with
// its patterns in brackets ("Книга MS Excel 97-2003 (*.xls);;Веб-страница (*.html)"). The
// filter the user chose is given back as its index, from 0.

#include "shell/uMessage.h"

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

enum TKVFileDialogKind { fdkOpen, fdkSave };

// What a responder is asked.
struct TKVFileDialogRequest {
    TKVFileDialogKind Kind = fdkOpen;
    QString Caption;
    QString Filter;
    int FilterIndex = 0;
    QString Folder;
    QString FileName; // the proposed name
};

// What a responder answers: Accepted false for a cancelled dialog.
struct TKVFileDialogAnswer {
    bool Accepted = false;
    QString FileName;
    int FilterIndex = 0;
};

using TKVFileDialogResponder = std::function<TKVFileDialogAnswer(const TKVFileDialogRequest&)>;

// Makes Qt's own file dialog show its list as the rest of the program does: the sizes and dates
// of the files in the program's locale (Qt writes them in the system's, English under the "C"
// locale), in columns wide enough to show them whole at the dialog's font; the dialog opens wide
// enough to show every column, as far as its screen allows.
// A dialog of the desktop (a native one) shows its own list and is left as it is. The program's
// file dialogs are made so; the function is public for tests.
void PrepareQtFileDialog(QFileDialog& ADialog);

// Installs a responder that answers every file dialog; an empty function restores the real
// dialogs. Returns the responder installed before.
TKVFileDialogResponder SetFileDialogResponder(TKVFileDialogResponder AResponder);

// Installs a responder for the lifetime of the object and restores the previous one after.
class TKVFileDialogResponderScope {
public:
    explicit TKVFileDialogResponderScope(TKVFileDialogResponder AResponder)
        : FPrevious(SetFileDialogResponder(std::move(AResponder))) {}
    ~TKVFileDialogResponderScope() { SetFileDialogResponder(std::move(FPrevious)); }
    TKVFileDialogResponderScope(const TKVFileDialogResponderScope&) = delete;
    TKVFileDialogResponderScope& operator=(const TKVFileDialogResponderScope&) = delete;

private:
    TKVFileDialogResponder FPrevious;
};

// Asks for the name of an existing file to open. AFileName: the proposed name in, the chosen
// one out; AFilterIndex (optional): the preset filter in, the chosen one out. False when the
// user cancelled; the arguments are then unchanged.
bool KVOpenFileDialog(QWidget* AParent, const QString& ACaption, const QString& AFilter,
                      const QString& AFolder, QString& AFileName, int* AFilterIndex = nullptr);

// Asks for a database file to open, starting in the folder of ACurrent (a file name; empty:
// the dialog's own folder). The chosen name; empty when the user cancelled or chose none.
QString KVOpenDataBaseFileDialog(QWidget* AParent, const QString& ACurrent);

// Asks for the name of a file to save. The dialog does not ask whether to replace a file
// that exists (callers ask in their own words) and adds no extension. The arguments as above.
bool KVSaveFileDialog(QWidget* AParent, const QString& ACaption, const QString& AFilter,
                      const QString& AFolder, QString& AFileName, int* AFilterIndex = nullptr);

// Whether the program may write the file the user chose to save: a file the program holds (the
// open database, its lock file, an open package, or a link to one) and a name under which
// something other than a regular file stands (a folder, a named pipe, a device, a socket) are
// refused with a message naming the file, and nothing else is asked; a file that exists is
// replaced only when the user answers Yes to AReplaceQuestion (a box of kind AKind with Yes and
// No; nothing is asked when it is empty).
bool KVConfirmSaveTarget(const QString& AFileName, const QString& AReplaceQuestion = QString(),
                         TMessageDlgKind AKind = mdkWarning);
