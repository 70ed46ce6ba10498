/*
 * Builds the count dialog and runs it modally. The editor starts with the caller's value,
 * formatted by FloatToStrKV and fully selected, so typing replaces it. An event filter on the
 * editor and on both buttons turns Return or Enter into done(mrOk). done parses the text before
 * writing it back through the stored pointer. ShowChangeCountDlg wraps construction and exec on a
 * stack instance.
 */
#include "stock/frmChangeCount.h"

#include "core/KVCommon.h"
#include "shell/KVNumberEdit.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"
#include "stock/KVStockDialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Without a parent the dialog is owned by TKVDialog::OwnerWindow(); a null value pointer shows 0
// and leaves nothing to write back.
TfrmChangeCount::TfrmChangeCount(double* APDoubleValue, const QString& ACaption,
                                 const QString& AUnitPrefix, QWidget* AParent)
    : TKVDialog(QString(), QStringLiteral("ChangeCount_PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()),
      FPDoubleValue(APDoubleValue) {
    setObjectName(QStringLiteral("frmChangeCount"));
    setWindowTitle(ACaption);
    FValueEdit = new QLineEdit(this);
    FValueEdit->setObjectName(QStringLiteral("CountValue_SpinEdit"));
    FValueEdit->setMinimumWidth(97);
    FValueEdit->setText(FloatToStrKV(FPDoubleValue ? *FPDoubleValue : 0.0));
    FValueEdit->selectAll();
    FUnitPrefixLabel = new QLabel(AUnitPrefix, this);
    FUnitPrefixLabel->setObjectName(QStringLiteral("CountUnitPrefix_Label"));
    auto* okCancel = new T_frmOkCancel(this);
    okCancel->setObjectName(QStringLiteral("_frmOkCancel1"));

    auto* row = new QHBoxLayout;
    row->addWidget(FValueEdit);
    row->addWidget(FUnitPrefixLabel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addWidget(okCancel);
    setSizeGripEnabled(false);
    resize(186, 97);
    CenterOnScreen(this);

    // Enter in the editor or on either button is OK.
    for (QWidget* widget :
         {static_cast<QWidget*>(FValueEdit), static_cast<QWidget*>(okCancel->OkBtn()),
          static_cast<QWidget*>(okCancel->CancelBtn())})
        widget->installEventFilter(this);
    FValueEdit->setFocus();
}

// Any result other than mrOk skips parsing, so Cancel closes even with an unreadable text and
// leaves the caller's variable as it was.
void TfrmChangeCount::done(int AResult) {
    if (AResult == mrOk) {
        const std::optional<double> value = ReadNumberEdit(FValueEdit);
        if (!value)
            return;
        if (FPDoubleValue)
            *FPDoubleValue = *value;
    }
    TKVDialog::done(AResult);
}

bool TfrmChangeCount::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Both the main Return key and the keypad Enter count; returning true consumes the key so
        // the widget it was aimed at does not also handle it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            done(mrOk);
            return true;
        }
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

// Returns exec()'s result; AValue changes only when that result is OK and the text parsed.
int ShowChangeCountDlg(double& AValue, const QString& ACaption, const QString& AUnitPrefix) {
    TfrmChangeCount dialog(&AValue, ACaption, AUnitPrefix);
    return dialog.exec();
}
