/*
 * Lets the user choose the file for a connection. The alias box lists each alias of the data
 * module's database, with its file as the item data, and choosing an alias copies that file into
 * the editor. Picking a file with the open-file dialog clears the alias choice. Without a data
 * module, both the box and the editor start empty.
 */
#include "shell/frmConnect.h"

#include "core/udmMain.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVFileDialog.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

QString ConnectDataBaseFileName;

TfrmConnect::TfrmConnect(QWidget* AParent)
    : TKVDialog(QStringLiteral("Connect"), QStringLiteral("Connect_PopupMenu"), AParent) {
    setObjectName(QStringLiteral("frmConnect"));
    setWindowTitle(tr("Подключение к базе данных"));

    auto* fields = new QGridLayout;
    FAlias_ImageComboBox = new QComboBox(this);
    FAlias_ImageComboBox->setObjectName(QStringLiteral("Alias_ImageComboBox"));
    AddFieldRow(fields, "Alias_Label", tr("Учетная запись"), FAlias_ImageComboBox);
    FDatabase_ButtonEdit = new TKVButtonEdit(this);
    FDatabase_ButtonEdit->setObjectName(QStringLiteral("Database_ButtonEdit"));
    AddFieldRow(fields, "DataBase_Label", tr("База данных"), FDatabase_ButtonEdit);
    auto* okCancel = new T_frmOkCancel(this);
    LayOutFieldRows(fields, okCancel, QSize(393, 121));
    setTabOrder(FAlias_ImageComboBox, FDatabase_ButtonEdit->LineEdit());

    if (dmMain) {
        for (const TKVDataBaseAlias& alias : dmMain->DataBase().Aliases())
            FAlias_ImageComboBox->addItem(alias.Name, alias.FileName);
        FDatabase_ButtonEdit->setText(dmMain->LastDataBaseFileName());
    }
    // The index is cleared before the slot is connected, so filling the box never overwrites the
    // last file name with the first alias's file.
    FAlias_ImageComboBox->setCurrentIndex(-1);

    connect(FAlias_ImageComboBox, &QComboBox::currentIndexChanged, this,
            &TfrmConnect::Alias_ImageComboBoxChange);
    connect(FDatabase_ButtonEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmConnect::Database_ButtonEditButtonClick);
}

void TfrmConnect::Alias_ImageComboBoxChange(int AIndex) {
    // A cleared choice (index -1) leaves the typed file as it is.
    if (AIndex >= 0)
        FDatabase_ButtonEdit->setText(FAlias_ImageComboBox->itemData(AIndex).toString());
}

void TfrmConnect::Database_ButtonEditButtonClick() {
    const QString file = KVOpenDataBaseFileDialog(this, FDatabase_ButtonEdit->text());
    if (file.isEmpty())
        return;
    FDatabase_ButtonEdit->setText(file);
    // This fires the change slot with -1, which keeps the file just picked.
    FAlias_ImageComboBox->setCurrentIndex(-1);
}

void TfrmConnect::accept() {
    // The global is assigned before the check, so an OK with a blank file leaves it empty even if
    // the dialog is then cancelled.
    ConnectDataBaseFileName = FDatabase_ButtonEdit->text().trimmed();
    if (ConnectDataBaseFileName.isEmpty()) {
        FDatabase_ButtonEdit->setFocus();
        return;
    }
    done(mrOk);
}

int ShowConnectDlg() {
    TfrmConnect dlg(TKVDialog::OwnerWindow());
    return dlg.exec();
}
