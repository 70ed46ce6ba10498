/*
 * Runs the search-text dialog: the drop-down offers the history kept in dmMain->FindHotItems, and
 * the check box chooses a simple search. An accepted search (done with mrOk) validates the text,
 * stores the final pattern in the global FindText and appends it to the history, which the next
 * dialog offers. A rejected text keeps the dialog open. ShowFindDlg sets the search kind, which
 * here only picks the window title, before exec.
 */
#include "stock/frmFind.h"

#include "core/KVCommon.h"
#include "core/udmMain.h"
#include "shell/KVStorableText.h"
#include "shell/frmOkCancel.h"
#include "shell/uMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The last accepted pattern. A cancelled dialog leaves the previous value in place.
QString FindText;

namespace {
// The longest pattern the field takes.
constexpr int kFindTextLength = 255;
} // namespace

// Without a parent the dialog takes the owner window.
TfrmFind::TfrmFind(QWidget* AParent)
    : TKVDialog(QStringLiteral("ElementFind"), QStringLiteral("PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* findLabel = new QLabel(tr("Информация для поиска элемента:"), this);
    findLabel->setObjectName(QStringLiteral("Find_Label"));
    FFindBox = new QComboBox(this);
    FFindBox->setObjectName(QStringLiteral("Find_ComboBox"));
    FFindBox->setEditable(true);
    // The list is the history: typing never adds to it, only an accepted search does.
    FFindBox->setInsertPolicy(QComboBox::NoInsert);
    FFindBox->lineEdit()->setMaxLength(kFindTextLength);
    findLabel->setBuddy(FFindBox);
    if (dmMain)
        FFindBox->addItems(dmMain->FindHotItems);
    // No history line is preselected, so the edit starts empty.
    FFindBox->setCurrentIndex(-1);
    FFindBox->setEditText(QString());
    auto* infoLabel = new QLabel(
        tr("Для поиска по шаблону используйте служебные символы: [ ? ] - любой символ, [ * ] - "
           "последовательность любых символов. Для экранирования служебного символа используйте "
           "обратный слеш [ \\ ]"),
        this);
    infoLabel->setObjectName(QStringLiteral("Find_InfoLabel"));
    infoLabel->setWordWrap(true);
    FSimpleFindBox = new QCheckBox(tr("Простой поиск (автошаблон)"), this);
    FSimpleFindBox->setObjectName(QStringLiteral("SimpleFind_CheckBox"));
    FSimpleFindBox->setChecked(true);
    auto* okCancel = new T_frmOkCancel(this);
    okCancel->OkBtn()->setText(tr("Поиск"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(findLabel);
    layout->addWidget(FFindBox);
    layout->addWidget(infoLabel);
    layout->addWidget(FSimpleFindBox);
    layout->addStretch(1);
    layout->addWidget(okCancel);
    resize(441, 145);
    CenterOnScreen(this);
    SetFindType(ftElementTypeName);
    FFindBox->setFocus();
}

QString TfrmFind::FindTypeCaption(TKVFindType AFindType) {
    switch (AFindType) {
    case ftElementTypeName:
        return tr("Поиск типов элементов по наименованию");
    case ftElementTypeMarking:
        return tr("Поиск типов элементов по маркировке");
    case ftElementAvailName:
        return tr("Поиск элементов в наличии по наименованию");
    case ftElementAvailMarking:
        return tr("Поиск элементов в наличии по маркировке");
    }
    return QString();
}

void TfrmFind::SetFindType(TKVFindType AFindType) {
    FFindType = AFindType;
    setWindowTitle(FindTypeCaption(AFindType));
}

// Refuses a text that is empty or only asterisks after trimming: " ** " is refused, "*a*" is
// accepted.
bool TfrmFind::CheckFindStr(const QString& AText) {
    const QString text = AText.trimmed();
    for (const QChar c : text)
        if (c != u'*')
            return true;
    return false;
}

// The simple search wraps the trimmed text with MakeContainsMask; otherwise the trimmed text is
// used as typed.
QString TfrmFind::AcceptedFindText(const QString& AText, bool ASimple) {
    const QString text = AText.trimmed();
    return ASimple ? MakeContainsMask(text) : text;
}

// Duplicates are matched case-insensitively: "ABC" is not added while "abc" is already there. New
// entries go at the end.
void TfrmFind::AddFindHotItems(QStringList& AHotItems, const QString& AText) {
    for (const QString& line : AHotItems)
        if (line.compare(AText, Qt::CaseInsensitive) == 0)
            return;
    AHotItems.append(AText);
}

void TfrmFind::done(int AResult) {
    if (AResult == mrOk) {
        const QString typed = FFindBox->currentText();
        // Each failed check returns before the base done, so the dialog stays open with the focus
        // on the field.
        if (!CheckFindStr(typed)) {
            FFindBox->setFocus();
            return;
        }
        // A text the database cannot hold finds nothing: the dialog stays open to mend it.
        if (!CheckStorableSearchText(typed.trimmed(), FFindBox))
            return;
        // The history receives this final pattern, so a simple search adds the masked form, not
        // the typed text.
        FindText = AcceptedFindText(typed, FSimpleFindBox->isChecked());
        if (dmMain)
            AddFindHotItems(dmMain->FindHotItems, FindText);
    }
    TKVDialog::done(AResult);
}

int ShowFindDlg(TKVFindType AFindType) {
    TfrmFind dialog;
    dialog.SetFindType(AFindType);
    return dialog.exec();
}
