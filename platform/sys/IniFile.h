#pragma once

// A settings file in the Windows INI format that people edit by hand and other versions of
// the program read: "[Section]" lines, "Key=Value" lines, ";" or "#" comment lines.
//
// Section and key names compare without regard to case; values are read with the blanks around
// them trimmed. A section that occurs twice reads as one (the first value of a key wins).
// The file is read whole when the object is made and written back only by UpdateFile, and only
// when its text changed; it is written to a temporary file that then replaces the old one, so
// a crash never leaves half a file.
//
// The file is written back as its user keeps it: in the encoding it was read in (UTF-8, with
// its byte-order mark when it had one, or Windows-1251 for a file that is not valid UTF-8),
// with each line's own line break, and with comments, blank lines, unknown keys and sections
// where they were. Only the lines of the values written change, and of those only the value:
// the key and the blanks around the value stay. A new or empty file is UTF-8 with LF line
// breaks; new lines take the line break of the file's first line. A value that Windows-1251
// cannot hold turns a Windows-1251 file into UTF-8, so that nothing written is lost.
// Sections and keys are found through an index, so reading or writing a key takes the same
// time in a file of ten keys as in one of a hundred thousand.

#include "platform/sys/SysUtils.h"
#include "platform/sys/UserFile.h"
#include "platform/sys/Win1251.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Raised when the file cannot be written, or when a file that exists could not be read and
// writing it would lose what it holds. The message is Russian and names the file; the details
// are the system's words.
KV_DECLARE_EXCEPTION(EIniFileError, EFileWriteError)

// The values of settings files that a program could not read, each with the value it took in
// their place. A TIniFile given one records there every value that its reads cannot take (no
// number where one is read, a number outside the range asked for), and a write of the value
// taken to such a key leaves the user's line as it stands; a write of another value replaces
// it, and the key counts as read from then on. So a program that reads its options at start
// and writes them all back at the end keeps every line the user wrote that it could not read,
// unless the user changed that option in the program.
class TIniUnreadValues {
public:
    void Clear() { FValues.clear(); }
    bool IsEmpty() const { return FValues.isEmpty(); }
    // Whether the value of the key could not be read.
    bool Contains(const QString& ASection, const QString& AKey) const {
        return FValues.contains(Key(ASection, AKey));
    }

private:
    friend class TIniFile;
    static QString Key(const QString& ASection, const QString& AKey) {
        return ASection.toCaseFolded() + QChar(0) + AKey.toCaseFolded();
    }
    QHash<QString, QString> FValues; // the value taken, by section and key
};

class TIniFile {
public:
    // An empty file in memory, for LoadFromData.
    TIniFile() = default;
    // Reads AFileName; a missing file gives an empty one, created by the first UpdateFile. A
    // name under which something other than a regular file stands is refused unopened.
    explicit TIniFile(const QString& AFileName);

    const QString& FileName() const { return FFileName; }
    // Whether the file is there but was not read: it is no regular file, is larger than a
    // settings file can be, or cannot be read. It is then never written.
    bool LoadFailed() const { return FLoadFailed; }
    // Why it was not read: "Не удалось прочитать файл «name»: reason.", naming the file.
    const QString& LoadMessage() const { return FLoadMessage; }
    // Records the values that reads cannot take in AUnread (not owned; nullptr: none), and
    // keeps their lines on writes of the value taken: see TIniUnreadValues.
    void SetUnreadValues(TIniUnreadValues* AUnread) { FUnread = AUnread; }
    // Replaces the content with AData (UTF-8, or Windows-1251 when not valid UTF-8).
    void LoadFromData(const QByteArray& AData);
    // The content as the bytes of the file: in the encoding read, with the lines' own breaks.
    QByteArray ToData() const;
    // The encoding the file is written in.
    TTextEncoding Encoding() const { return FEncoding; }

    bool SectionExists(const QString& ASection) const;
    bool ValueExists(const QString& ASection, const QString& AKey) const;
    // Every key of the section with its value, in file order.
    QList<std::pair<QString, QString>> ReadSectionValues(const QString& ASection) const;

    QString ReadString(const QString& ASection, const QString& AKey, const QString& ADefault) const;
    // A decimal integer; ADefault when the key is missing or its value is not one (a value
    // that is not one counts as unread, see SetUnreadValues).
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const;
    // The same, and ADefault also for a number outside AMin..AMax (unread as well).
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault, int AMin,
                    int AMax) const;
    // Read as an integer, any value but 0 being true; ADefault as ReadInteger.
    bool ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const;
    // A date as yyyy-mm-dd or in the user's short date format; ADefault otherwise.
    TDateTime ReadDate(const QString& ASection, const QString& AKey, TDateTime ADefault) const;

    // Sets a key, adding the section or the key at its end when missing. A line break in the
    // value becomes a blank: a value is one line.
    void WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    void WriteInteger(const QString& ASection, const QString& AKey, int AValue);
    // Written as 1 or 0.
    void WriteBool(const QString& ASection, const QString& AKey, bool AValue);
    // Removes the section with every key in it.
    void EraseSection(const QString& ASection);
    // Removes from the section every entry whose key AWhich picks; comments, blank lines and
    // the other keys stay where they are.
    void EraseKeys(const QString& ASection, const std::function<bool(const QString&)>& AWhich);

    // Whether the content differs from the file as read or last written.
    bool Modified() const { return FSavedDataKept && ToData() != FSavedData; }
    // Writes the file when the content changed; returns whether it wrote. Raises EIniFileError
    // when the file cannot be written (the old file is then unchanged).
    bool UpdateFile();

private:
    struct TLine {
        // The line as read or written, without its line break. A line as read shares the text
        // of the file (FText) and gets its own copy only when a write changes it.
        QString Text;
        // The line break after the line: CarriageReturns carriage returns, then a line feed
        // unless the line ends the file without one.
        quint8 CarriageReturns = 0;
        bool Break = true;
        bool IsEntry = false;
        bool FirstOfKey = false; // the entry that the key reads, the first of its section name
        // Where the key and the value, the blanks around them left out, lie in Text.
        qint32 KeyPos = 0;
        qint32 KeyLength = 0;
        qint32 ValuePos = 0;
        qint32 ValueLength = 0;

        QStringView Key() const { return QStringView(Text).mid(KeyPos, KeyLength); }
        QString Value() const { return Text.mid(ValuePos, ValueLength); }
    };
    struct TSection {
        QString Name; // empty for the lines before the first section
        bool Header = false;
        TLine HeaderLine; // the "[Name]" line
        std::vector<TLine> Lines;
    };

    // A section or key name in the index: it shares the text of the name it was made of, and
    // compares and hashes without regard to case, code point by code point. The hash is kept,
    // so that most names that differ are told apart without reading their texts.
    struct TName {
        explicit TName(const QString& AText) : Text(AText), FoldedHash(Hash(AText)) {}
        QString Text;
        size_t FoldedHash;
        bool operator==(const TName& AOther) const {
            return FoldedHash == AOther.FoldedHash &&
                   Text.compare(AOther.Text, Qt::CaseInsensitive) == 0;
        }
        static size_t Hash(QStringView AText) noexcept;
        friend size_t qHash(const TName& AName, size_t ASeed) noexcept {
            return AName.FoldedHash ^ ASeed;
        }
    };
    // Where the sections of one name are, and the first entry of each key among them: an
    // open-addressing table over the keys' case-folded hashes, at most half full, whose slots
    // say where the entry is (no copy of the key, so building and dropping it touches only
    // the table). A slot keeps the low half of the hash, the part that places it: twelve
    // bytes, so that the table of a large file stays small.
    struct TKeySlot {
        quint32 Hash = 0;
        quint32 Section = 0;
        quint32 Line = EmptySlot;
    };
    static constexpr quint32 EmptySlot = UINT32_MAX;
    struct TSectionIndex {
        std::vector<size_t> Sections;
        std::vector<TKeySlot> Slots;
        size_t Count = 0;
    };

    // Keeps the text as it is before the first change.
    void KeepSavedData();
    // The value of an entry as a decimal integer.
    static std::optional<int> EntryInteger(const TLine& ALine);
    // Notes that the value of the key was not read and ATaken is used in its place.
    void NoteUnread(const QString& ASection, const QString& AKey, const QString& ATaken) const;
    void RebuildIndex();
    // The slot of a key: the one that holds it, or the empty one where it would go.
    size_t FindSlot(const TSectionIndex& AIndex, QStringView AKey, quint32 AHash) const;
    static quint32 KeyHash(QStringView AKey) { return quint32(TName::Hash(AKey)); }
    // Adds the entry at ASection, ALine unless its key is there; returns whether it was added.
    bool IndexEntry(TSectionIndex& AIndex, size_t ASection, size_t ALine);
    const TSectionIndex* FindIndex(const QString& ASection) const;
    // Section and line of the entry of a key.
    std::optional<std::pair<size_t, size_t>> EntryPos(const QString& ASection,
                                                      const QString& AKey) const;
    const TLine* FindEntry(const QString& ASection, const QString& AKey) const;
    // A line of AText with the line break new lines take.
    TLine NewLine(const QString& AText) const;
    // The last line of the file, nullptr in an empty one.
    TLine* LastLine();
    // Makes ANew, about to follow the last line of the file, the last line: a file that ended
    // without a line break still does.
    void PrepareAppend(TLine& ANew);

    QString FFileName;
    // The text of the file as read, which the lines as read share: one block for the file,
    // none for each line. It never changes while lines point into it.
    std::shared_ptr<const char16_t[]> FText;
    std::vector<TSection> FSections;
    QHash<TName, TSectionIndex> FIndex; // by section name
    // Section and line of the entry found last: keys are mostly read in the order of the file,
    // so the entry after it is tried before the index (whose lookups in a large file wait on
    // main memory). A cache of the reading methods, so an object is read by one thread at a
    // time.
    mutable std::pair<size_t, size_t> FLastFound{SIZE_MAX, 0};
    // The text as read or last written, kept from the first change on: a file that is only
    // read never makes its text twice.
    QByteArray FSavedData;
    bool FSavedDataKept = false;
    bool FLoadFailed = false;
    QString FLoadMessage;
    QString FLoadError;
    TIniUnreadValues* FUnread = nullptr;
    TTextEncoding FEncoding = teUtf8;
    bool FByteOrderMark = false;
    quint8 FNewLineReturns = 0; // carriage returns before the line feed of a new line
};
