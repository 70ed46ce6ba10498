#include "shell/KVStorableText.h"

#include "platform/sys/Win1251.h"
#include "shell/uMessage.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

QString Tr(const char* AText) {
    return QCoreApplication::translate("KVStorableText", AText);
}

// When AText holds a character the database cannot keep: AFocus gets the focus and AMessage,
// whose %1 is AWhat and %2 the character, is shown.
bool CheckStorable(const QString& AText, const QString& AMessage, const QString& AWhat,
                   QWidget* AFocus) {
    const QString lacked = Win1251LackedChar(AText);
    if (lacked.isEmpty())
        return true;
    if (AFocus)
        AFocus->setFocus();
    ShowMessageDlg(AMessage.arg(AWhat, CharForMessage(lacked)), mdkWarning, mdbOK);
    return false;
}

} // namespace

bool CheckStorableSearchText(const QString& AText, QWidget* AFocus) {
    return CheckStorable(AText,
                         Tr("Текст поиска «%1» содержит знак %2, которого нет в базе данных: "
                            "искать по нему нельзя"),
                         AText, AFocus);
}

bool CheckStorableFieldText(const QString& AText, const QString& ALabel, QWidget* AFocus) {
    return CheckStorable(
        AText, Tr("Значение поля «%1» содержит знак %2, который нельзя сохранить в базе данных"),
        ALabel, AFocus);
}
