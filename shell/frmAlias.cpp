/*
 * Edits one alias: a name of at most KVNameLength characters and a database file, typed or picked
 * with the open-file dialog. The caller fills both fields through NameEdit and FileEdit; an
 * accepted OK copies the texts into AliasEditName and AliasEditFileName, which each later OK
 * overwrites.
 */
#include "shell/frmAlias.h"

#include "core/KVCommon.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVFileDialog.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QGridLayout>
#include <QLineEdit>

// These globals outlive the dialog and are written only by an accepted OK.
QString AliasEditName;
QString AliasEditFileName;

TfrmAliasEdit::TfrmAliasEdit(QWidget* AParent)
    : TKVDialog(QStringLiteral("DBAlias"), QStringLiteral("AliasEdit_PopupMenu"), AParent) {
    setObjectName(QStringLiteral("frmAliasEdit"));
    setWindowTitle(tr("Учетная запись"));

    auto* fields = new QGridLayout;
    FAliasName_TextEdit = new QLineEdit(this);
    FAliasName_TextEdit->setObjectName(QStringLiteral("AliasName_TextEdit"));
    FAliasName_TextEdit->setMaxLength(KVNameLength);
    AddFieldRow(fields, "AliasName_Label", tr("Название"), FAliasName_TextEdit);
    FDBFile_ButtonEdit = new TKVButtonEdit(this);
    FDBFile_ButtonEdit->setObjectName(QStringLiteral("DBFile_ButtonEdit"));
    AddFieldRow(fields, "DBFile_Label", tr("Файл базы данных"), FDBFile_ButtonEdit);
    auto* okCancel = new T_frmOkCancel(this);
    LayOutFieldRows(fields, okCancel, QSize(353, 121));
    setTabOrder(FAliasName_TextEdit, FDBFile_ButtonEdit->LineEdit());

    connect(FDBFile_ButtonEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmAliasEdit::DBFile_ButtonEditButtonClick);
}

void TfrmAliasEdit::DBFile_ButtonEditButtonClick() {
    const QString file = KVOpenDataBaseFileDialog(this, FDBFile_ButtonEdit->text());
    // An empty result from the file dialog leaves the current text unchanged.
    if (!file.isEmpty())
        FDBFile_ButtonEdit->setText(file);
}

void TfrmAliasEdit::accept() {
    // The blank check uses the trimmed text, but the text is stored untrimmed, so " a " is kept
    // with its spaces.
    if (FAliasName_TextEdit->text().trimmed().isEmpty()) {
        FAliasName_TextEdit->setFocus();
        return;
    }
    if (FDBFile_ButtonEdit->text().trimmed().isEmpty()) {
        FDBFile_ButtonEdit->setFocus();
        return;
    }
    AliasEditName = FAliasName_TextEdit->text();
    AliasEditFileName = FDBFile_ButtonEdit->text();
    done(mrOk);
}

int ShowAliasEditDlg(const QString& AName, const QString& AFileName) {
    TfrmAliasEdit dlg(TKVDialog::OwnerWindow());
    dlg.NameEdit()->setText(AName);
    dlg.FileEdit()->setText(AFileName);
    // The caller should read the globals only when the result is mrOk.
    return dlg.exec();
}
