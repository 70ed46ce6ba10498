/*
 * Keeps an ordered list of named web-search address templates, loads it from and saves it to one
 * INI section, and builds a search address from one entry. Loading clears the list and reads
 * numbered name/template pairs until a name is empty. Saving erases the section and writes the
 * pairs again, numbered by list position, so the keys have no gaps.
 */
#include "core/KVSearchInWeb.h"

#include "core/KVCommon.h"
#include "core/KVListWalk.h"
#include "core/udmMain.h"
#include "platform/sys/IniFile.h"

#include <QStringList>

#include <memory>

namespace {

const QString kSection = QStringLiteral("SearchInWebPattern");

QString NameKey(int AIndex) {
    return QStringLiteral("SIWName%1").arg(AIndex);
}

QString PatternKey(int AIndex) {
    return QStringLiteral("SIWPtt%1").arg(AIndex);
}

} // namespace

void TKVSearchInWebPttList::Next() {
    KVListNext(FSIWPttList);
}

bool TKVSearchInWebPttList::GetRecord(TKVSearchInWebPtt& APattern) const {
    return KVListGetRecord(FSIWPttList, APattern);
}

void TKVSearchInWebPttList::AddData(const QString& AName, const QString& APattern) {
    FSIWPttList.Add(std::make_unique<TKVSearchInWebPtt>(
        TKVSearchInWebPtt{KVCutText(AName, NameLength), KVCutText(APattern, PatternLength)}));
}

bool TKVSearchInWebPttList::LoadFromINIFile(const QString& AFileName, QString* AError) {
    Clear();
    const TIniFile ini(AFileName);
    if (ini.LoadFailed()) {
        if (AError)
            *AError = ini.LoadMessage();
        return false;
    }
    // The loop has no bound and ends only at the first empty name, so with keys SIWName0 and
    // SIWName2 only entry 0 is loaded.
    for (int n = 0;; ++n) {
        const QString name = ini.ReadString(kSection, NameKey(n), QString());
        if (name.isEmpty())
            break;
        // A missing template key reads as empty, so the entry is kept with an empty template.
        AddData(name, ini.ReadString(kSection, PatternKey(n), QString()));
    }
    return true;
}

void TKVSearchInWebPttList::SaveToINIFile(const QString& AFileName) const {
    if (dmMain && dmMain->AppDriveReadOnly())
        return;
    TIniFile ini(AFileName);
    // Erasing the section first drops keys left from a longer list, such as SIWName5 after the
    // list shrinks to three entries.
    ini.EraseSection(kSection);
    for (int n = 0; n < Count(); ++n) {
        const TKVSearchInWebPtt* pattern = FSIWPttList.GetItemDataByIndex(n);
        ini.WriteString(kSection, NameKey(n), pattern->siwName);
        ini.WriteString(kSection, PatternKey(n), pattern->siwPattern);
    }
    ini.UpdateFile();
}

QString TKVSearchInWebPttList::GetTextList() const {
    QStringList names;
    for (int n = 0; n < Count(); ++n)
        names << FSIWPttList.GetItemDataByIndex(n)->siwName;
    return names.join(QStringLiteral("\r\n"));
}

QString TKVSearchInWebPttList::GetUrlByIndex(int AIndex, const QString& AName) const {
    if (AIndex < 0 || AIndex >= Count())
        return QString();
    QString url = FSIWPttList.GetItemDataByIndex(AIndex)->siwPattern;
    const QString placeholder = QStringLiteral("%NAME%");
    const qsizetype at = url.indexOf(placeholder, 0, Qt::CaseInsensitive);
    // Only the first match is replaced: "a?q=%name%&b=%NAME%" with AName "x" gives
    // "a?q=x&b=%NAME%".
    if (at >= 0)
        url.replace(at, placeholder.size(), AName);
    return url;
}
