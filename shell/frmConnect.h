#pragma once

// The connect dialog: the user types the database file, picks it with the open-file dialog or
// takes it from a named alias. OK leaves the file in ConnectDataBaseFileName; the dialog does
// not connect by itself.

#include "shell/KVDialog.h"

#include <QString>

class QComboBox;
class TKVButtonEdit;

// The trimmed file name accepted by the last OK of the connect dialog (empty at start).
extern QString ConnectDataBaseFileName;

class TfrmConnect : public TKVDialog {
    Q_OBJECT
public:
    explicit TfrmConnect(QWidget* AParent = nullptr);

    // OK: stores the trimmed file name; an empty name keeps the dialog open with the focus in
    // the file editor.
    void accept() override;

private:
    void Alias_ImageComboBoxChange(int AIndex);
    void Database_ButtonEditButtonClick();

    QComboBox* FAlias_ImageComboBox = nullptr;
    TKVButtonEdit* FDatabase_ButtonEdit = nullptr;
};

// Shows the connect dialog modally; returns 1 for OK, 2 for Cancel.
int ShowConnectDlg();
