/*
 * Helpers for card and list commands that hand an address to the desktop. OpenSite opens typed
 * text through OpenWebAddress, and ConnectOpenSite ties an editor's button to it. SearchNameInWeb
 * searches for a name on a site the user picks from the data module's list, and
 * AddRecordToFavorites adds a record to the favourites. Failures are reported in a message box.
 */
#include "refbooks/KVOpenSite.h"

#include "core/KVWebAddress.h"
#include "core/udmMain.h"
#include "shell/KVButtonEdit.h"
#include "shell/frmListItemSelect.h"
#include "shell/uMessage.h"

#include <QCoreApplication>
#include <QUrl>

void OpenSite(const QString& AText) {
    // Text that is blank or only whitespace is dropped without a message.
    if (AText.trimmed().isEmpty())
        return;
    if (!OpenWebAddress(AText))
        ShowMessageDlg(QCoreApplication::translate(
                           "OpenSite",
                           "Адрес сайта «%1» не открыт: открываются только адреса сайтов "
                           "(http, https, ftp) и электронной почты (mailto)")
                           .arg(AText.trimmed()),
                       mdkWarning, mdbOK);
}

void ConnectOpenSite(TKVButtonEdit* AEditor) {
    QObject::connect(AEditor, &TKVButtonEdit::ButtonClick, AEditor,
                     [AEditor] { OpenSite(AEditor->text()); });
}

void SearchNameInWeb(const QString& AName) {
    // Without the data module there is neither a site list nor a favourites store, so nothing
    // happens.
    if (!dmMain)
        return;
    // If the user leaves the site list without mrOk, nothing is searched. Otherwise
    // SelectedListItemIndex holds the chosen site.
    if (SelectListItem(QCoreApplication::translate("OpenSite", "Искать на сайте"),
                       dmMain->SearchInWebPttList.GetTextList(), -1, true) != mrOk)
        return;
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(AName));
    const QString url = dmMain->SearchInWebPttList.GetUrlByIndex(SelectedListItemIndex, name);
    // An empty URL for the chosen site opens nothing and shows no message.
    if (!url.isEmpty())
        OpenSite(url);
}

void AddRecordToFavorites(TKVItemType AItemType, quint32 ADBId, quint32 AId) {
    if (!dmMain)
        return;
    if (dmMain->AddToFavorite(AItemType, ADBId, AId, QString(), 0))
        ShowMessageDlg(
            QCoreApplication::translate("OpenSite", "Запись была успешно добавлена в Избранное"),
            mdkInformation, mdbOK);
    else
        ShowMessageDlg(
            QCoreApplication::translate("OpenSite", "Не удалось добавить эту запись в Избранное"),
            mdkError, mdbOK);
}
