/*
 * Keeps a settings file as its own lines, so that writing it back reproduces the text exactly
 * except where a value was changed, added or erased. Loading decodes the bytes (UTF-8 or
 * Windows-1251) into one block that the line strings point into, splits it into sections and
 * records each entry's key and value spans. It then builds a hash table of keys for each section
 * name. Reads go through EntryPos, which first tries the line after the previous hit and then the
 * table; the first line of a key is the one read. Writers call KeepSavedData before their first
 * change, so UpdateFile writes only when the text differs from what was loaded or last saved.
 */
#include "platform/sys/IniFile.h"

#include "platform/sys/RegularFile.h"
#include "platform/sys/Win1251.h"

#include <QDate>
#include <QDir>
#include <QLocale>

#include <climits>
#include <tuple>

namespace {

bool IsBlank(const QString& AText) {
    return AText.trimmed().isEmpty();
}

// Whether a line, its blanks trimmed, starts a section.
bool IsSectionHeader(QStringView ATrimmed) {
    // A trimmed line starting with '[' is a header even without a closing ']'.
    return ATrimmed.startsWith(u'[');
}

// Calls AVisit with each line of AText, without its line break, with the carriage returns
// before the line feed (stray ones too) and whether a line feed ends it. The break after the
// last line ends it: it starts no empty line of its own.
template <typename TVisit> void ForEachLine(QStringView AText, TVisit&& AVisit) {
    for (qsizetype pos = 0;;) {
        qsizetype end = AText.indexOf(u'\n', pos);
        const bool last = end < 0;
        if (last)
            end = AText.size();
        QStringView line = AText.mid(pos, end - pos);
        pos = end + 1;
        quint8 returns = 0;
        // At most 255 returns are counted; any further ones stay in the line text. For example,
        // "a\r\r\n" gives the line "a" with 2 returns and a break.
        while (line.endsWith(u'\r') && returns < UINT8_MAX) {
            line.chop(1);
            ++returns;
        }
        // Empty text gives no line at all, and "a\n" gives one line "a" with a break.
        if (last && line.isEmpty() && returns == 0)
            return;
        AVisit(line, returns, !last);
        if (last)
            return;
    }
}

// The part of ALine from AFrom on, ALength long, without the blanks around it (those that
// QString::trimmed drops): its position and length.
std::pair<qint32, qint32> TrimmedSpan(QStringView ALine, qsizetype AFrom, qsizetype ALength) {
    qsizetype begin = AFrom;
    qsizetype end = AFrom + ALength;
    while (begin < end && ALine.at(begin).isSpace())
        ++begin;
    while (end > begin && ALine.at(end - 1).isSpace())
        --end;
    return {qint32(begin), qint32(end - begin)};
}

} // namespace

// A read error is kept rather than raised, so the settings stay empty and UpdateFile later refuses
// to write. When ReadRegularFile gives no data, the settings stay empty but may still be written.
TIniFile::TIniFile(const QString& AFileName) : FFileName(AFileName) {
    std::optional<QByteArray> data;
    try {
        data = ReadRegularFile(AFileName, &SettingsFileLimit);
    } catch (const EFileReadError& e) {
        FLoadFailed = true;
        FLoadMessage = e.Message();
        FLoadError = e.Details();
        return;
    }
    if (data)
        LoadFromData(*data);
}

void TIniFile::LoadFromData(const QByteArray& AData) {
    // The lines of the old text go before the text they share.
    FSections.clear();
    // One block holds the whole text; the lines share it.
    std::shared_ptr<char16_t[]> block;
    const qsizetype length = DecodeUtf8OrWin1251(
        AData,
        [&](qsizetype ASize) {
            // The decoder asks for the block at its size; the length returned is the number of
            // decoded characters in it.
            block.reset(new char16_t[static_cast<size_t>(ASize)]);
            return block.get();
        },
        &FEncoding, &FByteOrderMark);
    // FText keeps the block alive for as long as the lines made from it with fromRawData exist.
    FText = std::move(block);
    const QStringView text(FText.get(), length);
    // The lines of each section are counted first, so that no long section is moved while
    // it grows.
    std::vector<size_t> lineCounts{0};
    bool breakSeen = false;
    // The returns of the first line that ends in a line feed are copied to every added line, so a
    // file using "\r\n" gets "\r\n" on its new lines too.
    FNewLineReturns = 0;
    ForEachLine(text, [&](QStringView ALine, quint8 AReturns, bool ABreak) {
        if (ABreak && !breakSeen) {
            breakSeen = true;
            FNewLineReturns = AReturns;
        }
        if (IsSectionHeader(ALine.trimmed()))
            lineCounts.push_back(0);
        else
            ++lineCounts.back();
    });
    FSections.reserve(lineCounts.size());
    // Section 0 has no header and holds the lines before the first header; lineCounts[0] is its
    // count.
    FSections.emplace_back().Lines.reserve(lineCounts[0]);
    ForEachLine(text, [&](QStringView ALine, quint8 AReturns, bool ABreak) {
        TLine line;
        line.Text = QString::fromRawData(reinterpret_cast<const QChar*>(ALine.utf16()),
                                         ALine.size());
        line.CarriageReturns = AReturns;
        line.Break = ABreak;
        const QStringView trimmed = ALine.trimmed();
        if (IsSectionHeader(trimmed)) {
            const qsizetype close = trimmed.lastIndexOf(u']');
            TSection& section = FSections.emplace_back();
            section.Name =
                (close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1)).trimmed().toString();
            section.Header = true;
            section.HeaderLine = std::move(line);
            // The section just added is at FSections.size() - 1, the same place its count has in
            // lineCounts.
            section.Lines.reserve(lineCounts[FSections.size() - 1]);
            return;
        }
        const qsizetype eq = trimmed.indexOf(u'=');
        const bool comment = trimmed.startsWith(u';') || trimmed.startsWith(u'#');
        // Only a key before '=' makes an entry, so ";a=b", "#a=b" and "=b" stay plain lines.
        if (!comment && eq > 0) {
            // Spans are kept relative to the untrimmed line. For " key = value ", the key is at 1
            // with length 3, and the value is at 7 with length 5.
            const qsizetype start = trimmed.data() - ALine.data();
            line.IsEntry = true;
            std::tie(line.KeyPos, line.KeyLength) = TrimmedSpan(ALine, start, eq);
            std::tie(line.ValuePos, line.ValueLength) =
                TrimmedSpan(ALine, start + eq + 1, trimmed.size() - eq - 1);
            // An empty value is written right after the equals sign.
            if (line.ValueLength == 0)
                line.ValuePos = qint32(start + eq + 1);
        }
        FSections.back().Lines.push_back(std::move(line));
    });
    RebuildIndex();
    FSavedData.clear();
    FSavedDataKept = false;
}

void TIniFile::KeepSavedData() {
    if (!FSavedDataKept) {
        FSavedData = ToData();
        FSavedDataKept = true;
    }
}

size_t TIniFile::TName::Hash(QStringView AText) noexcept {
    // The case-folded code points, as a comparison that ignores case folds them, from the
    // process's own seed (the news file comes from a server: its keys must not be able to
    // pile up on purpose).
    size_t hash = 0xcbf29ce484222325ULL ^ QHashSeed::globalSeed();
    const QStringView text = AText;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // ASCII letters are lowered directly. Other characters are case-folded by Qt, and a
        // surrogate pair is first joined so that a character beyond the BMP folds as one code
        // point.
        if (code < 0x80) {
            if (code >= u'A' && code <= u'Z')
                code += u'a' - u'A';
        } else {
            if (QChar::isHighSurrogate(code) && i + 1 < text.size() &&
                text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(char16_t(code), text.at(++i).unicode());
            code = QChar::toCaseFolded(code);
        }
        hash = (hash ^ code) * 0x100000001b3ULL;
    }
    // The table takes the low bits: mixed, every character counts in them.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    return hash ^ (hash >> 33);
}

// Probes linearly from the hash's slot. It returns the slot holding a key equal to AKey ignoring
// case, or the first empty slot. The table is never more than half full, so an empty slot is
// always reached.
size_t TIniFile::FindSlot(const TSectionIndex& AIndex, QStringView AKey, quint32 AHash) const {
    const size_t mask = AIndex.Slots.size() - 1;
    for (size_t i = AHash & mask;; i = (i + 1) & mask) {
        const TKeySlot& slot = AIndex.Slots[i];
        if (slot.Line == EmptySlot ||
            (slot.Hash == AHash && FSections[slot.Section].Lines[slot.Line].Key().compare(
                                       AKey, Qt::CaseInsensitive) == 0))
            return i;
    }
}

bool TIniFile::IndexEntry(TSectionIndex& AIndex, size_t ASection, size_t ALine) {
    // Growth keeps the table at most half full; for example, 16 slots hold 8 keys, and adding a
    // 9th doubles the table to 32.
    if ((AIndex.Count + 1) * 2 > AIndex.Slots.size()) {
        // Twice the slots; the keys in them are all different, so each goes to the first
        // empty slot from its place.
        decltype(AIndex.Slots) old(std::max<size_t>(16, AIndex.Slots.size() * 2));
        old.swap(AIndex.Slots);
        const size_t mask = AIndex.Slots.size() - 1;
        for (const TKeySlot& slot : old) {
            if (slot.Line == EmptySlot)
                continue;
            size_t i = slot.Hash & mask;
            while (AIndex.Slots[i].Line != EmptySlot)
                i = (i + 1) & mask;
            AIndex.Slots[i] = slot;
        }
    }
    const QStringView key = FSections[ASection].Lines[ALine].Key();
    const quint32 hash = KeyHash(key);
    TKeySlot& slot = AIndex.Slots[FindSlot(AIndex, key, hash)];
    if (slot.Line != EmptySlot)
        return false;
    slot = {hash, quint32(ASection), quint32(ALine)};
    ++AIndex.Count;
    return true;
}

void TIniFile::RebuildIndex() {
    FIndex.clear();
    // Line and section positions may change, so the shortcut EntryPos uses is dropped.
    FLastFound = {SIZE_MAX, 0};
    // The sections of each name first, so that the table of their keys is made at its size.
    for (size_t s = 0; s < FSections.size(); ++s) {
        // Only sections with a header are indexed, so entries in section 0 are written back but
        // never found by key. Sections sharing a name share one table and are read as one, in file
        // order.
        if (FSections[s].Header)
            FIndex[TName(FSections[s].Name)].Sections.push_back(s);
    }
    for (TSectionIndex& index : FIndex) {
        size_t lines = 0;
        for (size_t s : index.Sections)
            lines += FSections[s].Lines.size();
        size_t slotCount = 16;
        // The table gets at least twice as many slots as lines; for example, 20 lines give 64
        // slots.
        while (slotCount < lines * 2)
            slotCount *= 2;
        index.Slots.assign(slotCount, TKeySlot{});
        for (size_t s : index.Sections) {
            for (size_t l = 0; l < FSections[s].Lines.size(); ++l) {
                TLine& line = FSections[s].Lines[l];
                // Only the first line of each key, across all same-named sections, is marked.
                // Later duplicates are kept in the text but never read.
                line.FirstOfKey = line.IsEntry && IndexEntry(index, s, l);
            }
        }
    }
}

const TIniFile::TSectionIndex* TIniFile::FindIndex(const QString& ASection) const {
    const auto it = FIndex.constFind(TName(ASection));
    return it == FIndex.constEnd() ? nullptr : &*it;
}

QByteArray TIniFile::ToData() const {
    QString text;
    // Each line is written with its own returns and break, so line endings come back exactly as
    // read.
    const auto add = [&text](const TLine& ALine) {
        text += ALine.Text;
        for (int i = 0; i < ALine.CarriageReturns; ++i)
            text += QLatin1Char('\r');
        if (ALine.Break)
            text += QLatin1Char('\n');
    };
    for (const TSection& section : FSections) {
        if (section.Header)
            add(section.HeaderLine);
        for (const TLine& line : section.Lines)
            add(line);
    }
    QByteArray data;
    // Text loaded as Windows-1251 is written the same way only if every character converts;
    // otherwise it is written as UTF-8.
    if (FEncoding != teWin1251 || !TryToWin1251(text, data))
        data = text.toUtf8();
    if (FByteOrderMark)
        data.prepend("\xEF\xBB\xBF");
    return data;
}

std::optional<std::pair<size_t, size_t>> TIniFile::EntryPos(const QString& ASection,
                                                            const QString& AKey) const {
    const auto [lastSection, lastLine] = FLastFound;
    // Reading keys in file order finds each one on the line after the previous hit without
    // hashing. This holds only for the first line of a key in a section of the same name.
    if (lastSection < FSections.size() && lastLine + 1 < FSections[lastSection].Lines.size()) {
        const TSection& section = FSections[lastSection];
        const TLine& next = section.Lines[lastLine + 1];
        if (next.FirstOfKey && next.Key().compare(AKey, Qt::CaseInsensitive) == 0 &&
            section.Name.compare(ASection, Qt::CaseInsensitive) == 0) {
            FLastFound.second = lastLine + 1;
            return FLastFound;
        }
    }
    const TSectionIndex* index = FindIndex(ASection);
    // Empty slots would make FindSlot's mask wrap, so that case returns here.
    if (!index || index->Slots.empty())
        return std::nullopt;
    const TKeySlot& slot = index->Slots[FindSlot(*index, AKey, KeyHash(AKey))];
    if (slot.Line == EmptySlot)
        return std::nullopt;
    FLastFound = {slot.Section, slot.Line};
    return FLastFound;
}

const TIniFile::TLine* TIniFile::FindEntry(const QString& ASection, const QString& AKey) const {
    const auto pos = EntryPos(ASection, AKey);
    return pos ? &FSections[pos->first].Lines[pos->second] : nullptr;
}

bool TIniFile::SectionExists(const QString& ASection) const {
    return FindIndex(ASection) != nullptr;
}

bool TIniFile::ValueExists(const QString& ASection, const QString& AKey) const {
    return FindEntry(ASection, AKey) != nullptr;
}

QList<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString& ASection) const {
    QList<std::pair<QString, QString>> result;
    const TSectionIndex* index = FindIndex(ASection);
    if (!index)
        return result;
    // Each key once, with the value it reads.
    for (size_t s : index->Sections) {
        for (const TLine& line : FSections[s].Lines) {
            if (line.FirstOfKey)
                result.append({line.Key().toString(), line.Value()});
        }
    }
    return result;
}

QString TIniFile::ReadString(const QString& ASection, const QString& AKey,
                             const QString& ADefault) const {
    const TLine* line = FindEntry(ASection, AKey);
    return line ? line->Value() : ADefault;
}

std::optional<int> TIniFile::EntryInteger(const TLine& ALine) {
    bool ok = false;
    // Only a base-10 whole number within int is accepted, so "0x10", "1.5" and "" fail.
    const int value = QStringView(ALine.Text).mid(ALine.ValuePos, ALine.ValueLength).toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void TIniFile::NoteUnread(const QString& ASection, const QString& AKey,
                          const QString& ATaken) const {
    // The default that replaced an unreadable value is remembered, so writing that same default
    // back later leaves the user's line as it was.
    if (FUnread)
        FUnread->FValues.insert(TIniUnreadValues::Key(ASection, AKey), ATaken);
}

int TIniFile::ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const {
    return ReadInteger(ASection, AKey, ADefault, INT_MIN, INT_MAX);
}

int TIniFile::ReadInteger(const QString& ASection, const QString& AKey, int ADefault, int AMin,
                          int AMax) const {
    const TLine* line = FindEntry(ASection, AKey);
    if (!line)
        return ADefault;
    const std::optional<int> value = EntryInteger(*line);
    // An out-of-range value counts as unreadable; for example, "20" with AMin 1 and AMax 10 gives
    // the default and is noted. A missing key is not noted.
    if (value && *value >= AMin && *value <= AMax)
        return *value;
    NoteUnread(ASection, AKey, QString::number(ADefault));
    return ADefault;
}

bool TIniFile::ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const {
    // Any nonzero integer reads as true; text such as "yes" is no integer and gives the default.
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

TDateTime TIniFile::ReadDate(const QString& ASection, const QString& AKey,
                             TDateTime ADefault) const {
    const TLine* line = FindEntry(ASection, AKey);
    if (!line)
        return ADefault;
    const QString value = line->Value();
    // The ISO form is tried first, then the locale's short form; the result is the start of that
    // day.
    QDate date = QDate::fromString(value, Qt::ISODate);
    if (!date.isValid())
        date = QLocale().toDate(value, QLocale::ShortFormat);
    if (!date.isValid())
        return ADefault;
    return DateTimeFromQDateTime(date.startOfDay());
}

TIniFile::TLine TIniFile::NewLine(const QString& AText) const {
    TLine line;
    line.Text = AText;
    line.CarriageReturns = FNewLineReturns;
    return line;
}

TIniFile::TLine* TIniFile::LastLine() {
    // This is the line ToData writes last: the last line of the last section that has one, or that
    // section's header.
    for (auto section = FSections.rbegin(); section != FSections.rend(); ++section) {
        if (!section->Lines.empty())
            return &section->Lines.back();
        if (section->Header)
            return &section->HeaderLine;
    }
    return nullptr;
}

void TIniFile::PrepareAppend(TLine& ANew) {
    TLine* last = LastLine();
    // When the file ends without a line feed, the new line takes over that ending. The old last
    // line gets a break and FNewLineReturns, so "a=1" plus "b=2" becomes "a=1\nb=2", still without
    // a final line feed.
    if (!last || last->Break)
        return;
    ANew.CarriageReturns = last->CarriageReturns;
    ANew.Break = false;
    last->CarriageReturns = FNewLineReturns;
    last->Break = true;
}

void TIniFile::WriteString(const QString& ASection, const QString& AKey, const QString& AValue) {
    QString value = AValue;
    // A value must fit on one line, and the value spans are trimmed, so line breaks become spaces
    // and blanks around the value are dropped.
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    value = value.trimmed();
    if (FUnread) {
        // The value taken for one that could not be read keeps the user's line.
        const auto unread = FUnread->FValues.find(TIniUnreadValues::Key(ASection, AKey));
        if (unread != FUnread->FValues.end()) {
            // Writing back the default that replaced an unreadable value changes nothing, so the
            // user's line stays.
            if (*unread == value)
                return;
            FUnread->FValues.erase(unread);
        }
    }
    // The first change takes a copy of the current text, which UpdateFile compares with to find
    // whether anything changed.
    KeepSavedData();
    if (const auto found = EntryPos(ASection, AKey)) {
        // Only the value changes; the key and the blanks around the value stay as they are.
        TLine& line = FSections[found->first].Lines[found->second];
        if (QStringView(line.Text).mid(line.ValuePos, line.ValueLength) != value) {
            line.Text.replace(line.ValuePos, line.ValueLength, value);
            line.ValueLength = qint32(value.size());
        }
        return;
    }
    if (FSections.empty())
        FSections.push_back(TSection{});
    TLine entry = NewLine(AKey + QLatin1Char('=') + value);
    entry.IsEntry = true;
    entry.FirstOfKey = true;
    entry.KeyLength = qint32(AKey.size());
    entry.ValuePos = qint32(AKey.size() + 1);
    entry.ValueLength = qint32(value.size());
    const TName sectionName(ASection);
    auto index = FIndex.find(sectionName);
    if (index == FIndex.end()) {
        // A blank line between the last section and the new one.
        TSection& last = FSections.back();
        // A blank line is added unless the last section already ends in a blank plain line;
        // "[A]\nx=1" gets one before "[B]".
        if (!last.Lines.empty() &&
            !(!last.Lines.back().IsEntry && IsBlank(last.Lines.back().Text))) {
            TLine blank = NewLine(QString());
            PrepareAppend(blank);
            last.Lines.push_back(std::move(blank));
        }
        TSection added;
        added.Name = ASection;
        added.Header = true;
        added.HeaderLine = NewLine(QLatin1Char('[') + ASection + QLatin1Char(']'));
        PrepareAppend(added.HeaderLine);
        FSections.push_back(std::move(added));
        // The new section is indexed directly, without RebuildIndex; IndexEntry below gives its
        // table slots.
        index = FIndex.insert(sectionName, TSectionIndex{});
        index->Sections.push_back(FSections.size() - 1);
    }
    // After the section's last key or comment, before the blank lines that end it; only
    // blank lines move, so the index of the other entries stays right.
    const size_t sectionPos = index->Sections.front();
    auto& lines = FSections[sectionPos].Lines;
    auto pos = lines.end();
    while (pos != lines.begin()) {
        const TLine& before = *(pos - 1);
        if (before.IsEntry || !IsBlank(before.Text))
            break;
        --pos;
    }
    if (pos == lines.end() && sectionPos + 1 == FSections.size())
        PrepareAppend(entry);
    const size_t linePos = size_t(pos - lines.begin());
    lines.insert(pos, std::move(entry));
    IndexEntry(*index, sectionPos, linePos);
    // Line positions after the insertion point shifted, so the EntryPos shortcut is dropped.
    FLastFound = {SIZE_MAX, 0};
}

void TIniFile::WriteInteger(const QString& ASection, const QString& AKey, int AValue) {
    WriteString(ASection, AKey, QString::number(AValue));
}

void TIniFile::WriteBool(const QString& ASection, const QString& AKey, bool AValue) {
    WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString& ASection) {
    const TName name(ASection);
    if (!FIndex.contains(name))
        return;
    KeepSavedData();
    // Every section of that name goes, all matched ignoring case; section 0 has no header and is
    // never erased.
    std::erase_if(FSections, [&](const TSection& section) {
        return section.Header && TName(section.Name) == name;
    });
    RebuildIndex();
}

void TIniFile::EraseKeys(const QString& ASection,
                         const std::function<bool(const QString&)>& AWhich) {
    const TSectionIndex* index = FindIndex(ASection);
    if (!index)
        return;
    bool erased = false;
    // A first pass finds whether anything matches, so KeepSavedData runs before the change and
    // nothing is touched otherwise. AWhich is asked again for the same keys below and must give
    // the same answers.
    for (size_t s : index->Sections) {
        for (const TLine& line : FSections[s].Lines) {
            if (line.IsEntry && AWhich(line.Key().toString())) {
                if (!erased)
                    KeepSavedData();
                erased = true;
            }
        }
    }
    if (!erased)
        return;
    for (size_t s : std::vector<size_t>(index->Sections))
        std::erase_if(FSections[s].Lines, [&](const TLine& ALine) {
            return ALine.IsEntry && AWhich(ALine.Key().toString());
        });
    RebuildIndex();
}

bool TIniFile::UpdateFile() {
    const QString shown = QDir::toNativeSeparators(FFileName);
    // A file that could not be read is not overwritten by settings that never held its content.
    if (FLoadFailed)
        throw EIniFileError(QStringLiteral("Файл настроек %1 не удалось прочитать, поэтому "
                                           "настройки в него не записаны.")
                                .arg(shown),
                            FLoadError);
    if (!FSavedDataKept)
        return false;
    const QByteArray data = ToData();
    // This returns false when nothing changed since loading or the last save, including changes
    // that were later undone.
    if (data == FSavedData)
        return false;
    if (FFileName.isEmpty())
        throw EIniFileError(QStringLiteral("Настройкам не задан файл, и они не записаны."));
    try {
        WriteFileSafely(FFileName, data);
    } catch (const EFileWriteError& e) {
        throw EIniFileError(
            QStringLiteral("Файл настроек %1 не удалось записать: %2. Настройки не сохранены.")
                .arg(shown, e.Details()),
            e.Details(), e.ErrorCode());
    }
    // The next call compares with what is now on disk.
    FSavedData = data;
    return true;
}
