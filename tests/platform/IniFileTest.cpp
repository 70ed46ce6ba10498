/*
 * Tests for TIniFile, which reads an INI file, answers lookups that ignore the case of section and
 * key names, and writes its changes back. Each test gets a fixture with its own temporary folder
 * and writes its input there with Write, or feeds bytes to LoadFromData. It then reads or writes
 * values and calls UpdateFile, which returns whether the file was written. Most checks compare
 * bytes: text that was only read must come back unchanged, and a write may change only its own
 * value. The last test runs randomly mutated files through the same checks.
 */
#include "platform/sys/IniFile.h"
#include "platform/sys/Win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <optional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Each test gets a fresh fixture, so its QTemporaryDir and every file in it are removed when that
// test ends.
class IniFileTest : public ::testing::Test {
protected:
    // Most tests use the default name test.ini; the others pass a name to keep their files apart.
    QString Path(const QString& AName = QStringLiteral("test.ini")) const {
        return FDir.filePath(AName);
    }
    // A failed ASSERT_TRUE here returns only from this helper, not from the test. Opening with
    // WriteOnly truncates the file, so a loop can rewrite it for each case.
    void Write(const QByteArray& AData, const QString& AName = QStringLiteral("test.ini")) const {
        QFile file(Path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AData);
    }
    // The "<missing>" marker makes a failed comparison show that the file could not be opened,
    // which an empty result would not tell apart from an empty file.
    QByteArray Read(const QString& AName = QStringLiteral("test.ini")) const {
        QFile file(Path(AName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(IniFileTest, ReadsKeysWithoutRegardToCaseAndTrimsValues) {
    // The input has padding around a key and a value, a second section whose name differs only in
    // case, and a value that holds an '='.
    Write("; a comment\n[Options]\n  AutoLogin =  0  \nlogotext=Привет, мир\n"
          "[OPTIONS]\nAutoLogin=1\nExtra=x=y\n");
    const TIniFile ini(Path());
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("options")));
    // "Option" is a prefix of the section name and must not match it: the whole name is compared.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Option")));
    // The first value of a key wins, also across a repeated section.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("options"), QStringLiteral("AUTOLOGIN"), true));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("LogoText"), QString()),
              QStringLiteral("Привет, мир"));
    // Only the first '=' splits the line, so "Extra=x=y" gives the value "x=y".
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("Extra"), QString()),
              QStringLiteral("x=y"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Options"), QStringLiteral("extra")));
    // The two sections read as one. AutoLogin, LogoText and Extra make 3 entries, the repeated
    // AutoLogin is not listed again, and keys keep the spelling of the file.
    const auto values = ini.ReadSectionValues(QStringLiteral("options"));
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].first, QStringLiteral("AutoLogin"));
    EXPECT_EQ(values[2].second, QStringLiteral("x=y"));
}

TEST_F(IniFileTest, NumbersThatDoNotReadGiveTheDefault) {
    // C holds letters, D is empty, E has a fraction, and F is beyond the range of int, so none of
    // them reads as an integer. G is a zero padded with blanks.
    Write("[S]\nA=12\nB=-7\nC=abc\nD=\nE=1.5\nF=99999999999\nG= 0 \nH=2\n");
    const TIniFile ini(Path());
    const QString s = QStringLiteral("S");
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("A"), 5), 12);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("B"), 5), -7);
    // Each of these keys, and the key that is absent, gives the default 5. Streaming the key names
    // the failing case.
    for (const char* key : {"C", "D", "E", "F", "Missing"})
        EXPECT_EQ(ini.ReadInteger(s, QLatin1String(key), 5), 5) << key;
    // The padding is trimmed, so G reads as 0 and ReadBool gives false despite the default true.
    EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("G"), true));
    // H=2 reads as true, so any value other than 0 counts as true here.
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("H"), false));
    // An unreadable C gives back whichever default is passed, as the next line shows with the
    // opposite default.
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("C"), true));
    EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("C"), false));
    // A number outside the range asked for is no value of it: the default, never a number
    // cut to fit.
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("A"), 5, 0, 12), 12);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("A"), 5, 13, 100), 5);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("B"), 5, 0, 0xFFFF), 5);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("C"), 5, 0, 0xFFFF), 5);
}

// A value that cannot be read is the user's: writing back the value taken in its place keeps
// the line byte for byte; writing another value replaces it, after which the key counts as
// read. A value that reads is written as any other.
TEST_F(IniFileTest, ValuesThatCannotBeReadKeepTheirLinesUntilTheProgramChangesThem) {
    // Each case gives one line for the key, the Default it reads as, and the range it is read in.
    // Changed keeps the blanks of the original line.
    const struct {
        const char* Line;
        int Default, Min, Max;
        const char* Changed; // the line once the program wrote Default + 1
    } cases[] = {
        {"HideImage=0 ; без картинок", 1, INT_MIN, INT_MAX, "HideImage=2"},
        {"HideImage = да", 1, INT_MIN, INT_MAX, "HideImage = 2"},
        {"HideImage=", 0, INT_MIN, INT_MAX, "HideImage=1"},
        {"HideImage=1e3", 1, INT_MIN, INT_MAX, "HideImage=2"},
        {"HideImage=99999999999", 0, INT_MIN, INT_MAX, "HideImage=1"},
        {"HideImage=70000", 8080, 1, 65535, "HideImage=8081"},
        {"HideImage= 0 ", 600, 1, 32767, "HideImage= 601 "},
    };
    const QString s = QStringLiteral("Options");
    const QString key = QStringLiteral("HideImage");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // The builder surrounds the line with a comment, CR LF breaks and other keys. The same
        // builder also gives the expected file after a change.
        const auto file = [](const char* ALine) {
            return QByteArray("; правлено вручную\r\n[Options]\r\nLogo=1\r\n") + ALine +
                   "\r\nColor=синий\r\n";
        };
        Write(file(c.Line));
        // The unread set outlives the first TIniFile, which is closed at the end of the block. The
        // second instance uses it to learn which lines it must keep.
        TIniUnreadValues unread;
        {
            TIniFile ini(Path());
            ini.SetUnreadValues(&unread);
            // Every case reads as its default. Take HideImage=70000 in 1..65535: it is above the
            // range. HideImage= 0 in 1..32767 is trimmed to 0, which is below it.
            EXPECT_EQ(ini.ReadInteger(s, key, c.Default, c.Min, c.Max), c.Default);
            // Logo reads as a value, so it must not be recorded as unread.
            EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("Logo"), false));
        }
        // The lookup in the unread set ignores case in both the section and the key.
        EXPECT_TRUE(unread.Contains(QStringLiteral("OPTIONS"), QStringLiteral("hideimage")));
        EXPECT_FALSE(unread.Contains(s, QStringLiteral("Logo")));

        // The save of the options as they were: nothing changes.
        TIniFile saved(Path());
        // Without this call the save would not know the line is unread.
        saved.SetUnreadValues(&unread);
        // The value written is the one taken in place of the line, so the line stays as it is.
        saved.WriteInteger(s, key, c.Default);
        saved.WriteBool(s, QStringLiteral("Logo"), true);
        // Neither write differs from the file, so nothing is saved and the bytes stay as the
        // builder made them.
        EXPECT_FALSE(saved.UpdateFile());
        EXPECT_EQ(Read(), file(c.Line));

        // The option changed in the program: its line takes the new value, the rest stays.
        saved.WriteInteger(s, key, c.Default + 1);
        // Take the case 8080 in 1..65535: writing 8081 turns HideImage=70000 into HideImage=8081.
        // In the first case the trailing comment goes with the old value, leaving HideImage=2.
        EXPECT_TRUE(saved.UpdateFile());
        EXPECT_EQ(Read(), file(c.Changed));
        // A written value removes its key from the unread set.
        EXPECT_FALSE(unread.Contains(s, key));
        // From then on it is read: a later save of the value taken writes it.
        saved.WriteInteger(s, key, c.Default);
        // The file now holds Default + 1, so writing Default is a real change and is saved.
        EXPECT_TRUE(saved.UpdateFile());
    }
}

TEST_F(IniFileTest, Windows1251FileReadsAndIsRewrittenInItsEncoding) {
    // ToWin1251 gives the bytes of the text in that code page, so the file holds no UTF-8.
    Write(ToWin1251(QStringLiteral("[Aliases]\r\nName0=Склад\r\nFile0=/data/склад.fdb\r\n")));
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Aliases"), QStringLiteral("Name0"), QString()),
              QStringLiteral("Склад"));
    // The encoding found on load is kept, and a later save writes in it.
    EXPECT_EQ(ini.Encoding(), teWin1251);
    // Nothing changed: the file stays as it was.
    EXPECT_FALSE(ini.Modified());
    // Reading sets nothing as modified, so UpdateFile leaves the file untouched.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(Read(),
              ToWin1251(QStringLiteral("[Aliases]\r\nName0=Склад\r\nFile0=/data/склад.fdb\r\n")));

    // The new key is appended to the section in Windows-1251 and with the file's CR LF break.
    ini.WriteString(QStringLiteral("Aliases"), QStringLiteral("Name1"), QStringLiteral("Дом"));
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(), ToWin1251(QStringLiteral("[Aliases]\r\nName0=Склад\r\nFile0=/data/склад.fdb"
                                               "\r\nName1=Дом\r\n")));

    // A text that Windows-1251 cannot hold is not lost: the file becomes UTF-8.
    ini.WriteString(QStringLiteral("Aliases"), QStringLiteral("File1"),
                    QStringLiteral("/home/jürgen/€.fdb"));
    // The whole file, not only the new line, is rewritten as UTF-8, so the earlier Cyrillic values
    // must also come back through fromUtf8.
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(QString::fromUtf8(Read()),
              QStringLiteral("[Aliases]\r\nName0=Склад\r\nFile0=/data/склад.fdb\r\nName1=Дом\r\n"
                             "File1=/home/jürgen/€.fdb\r\n"));
    // A fresh instance loads the rewritten file as UTF-8 and gets back the characters that
    // Windows-1251 could not hold.
    EXPECT_EQ(
        TIniFile(Path()).ReadString(QStringLiteral("Aliases"), QStringLiteral("File1"), QString()),
        QStringLiteral("/home/jürgen/€.fdb"));
}

// A file is written back byte for byte as it was, but for the values that changed: its
// encoding, byte-order mark, each line's break, the blanks around keys and values, comments,
// blank lines and unknown lines stay.
TEST_F(IniFileTest, WritesChangeOnlyTheValuesWritten) {
    const struct {
        const char* Name;
        QByteArray Before;
        QByteArray After;
    } cases[] = {
        {"Windows-1251, CR LF",
         ToWin1251(
             QStringLiteral("; Настройки\r\n\r\n[Options]\r\n  AutoLogin =  0  \r\n"
                            "Своё=да\r\n# конец\r\n\r\n[Connect]\r\nLastConnectDataBase=\r\n")),
         ToWin1251(QStringLiteral("; Настройки\r\n\r\n[Options]\r\n  AutoLogin =  1  \r\n"
                                  "Своё=да\r\n# конец\r\nNew=Склад\r\n\r\n[Connect]\r\n"
                                  "LastConnectDataBase=/базы/склад.fdb\r\n"))},
        {"UTF-8 with a byte-order mark, LF, no break after the last line",
         QStringLiteral("\uFEFF[Options]\nAutoLogin=0\nСвоё=да\n[Connect]\nLastConnectDataBase=")
             .toUtf8(),
         QStringLiteral("\uFEFF[Options]\nAutoLogin=1\nСвоё=да\nNew=Склад\n[Connect]\n"
                        "LastConnectDataBase=/базы/склад.fdb")
             .toUtf8()},
        {"mixed breaks, a stray carriage return",
         QByteArray("[Options]\r\nAutoLogin=0\n\n[Connect]\r\r\nLastConnectDataBase=x\r"),
         // A new line takes the break of the file's first line.
         QByteArray("[Options]\r\nAutoLogin=1\nNew=Склад\r\n\n[Connect]\r\r\n"
                    "LastConnectDataBase=/базы/склад.fdb\r")},
        {"sections to be added to a file of one line", QByteArray("; only a comment"),
         QByteArray("; only a comment\n\n[Options]\nAutoLogin=1\nNew=Склад\n\n[Connect]\n"
                    "LastConnectDataBase=/базы/склад.fdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Write replaces the file left by the previous case.
        Write(c.Before);
        TIniFile ini(Path());
        // Just after loading, ToData gives back the input bytes exactly, whatever their encoding
        // and breaks.
        EXPECT_EQ(ini.ToData(), c.Before);
        // The same values again change nothing.
        for (const auto& [key, value] : ini.ReadSectionValues(QStringLiteral("Options")))
            ini.WriteString(QStringLiteral("Options"), key, value);
        // Writing back every value as it was read changes nothing, so no save happens.
        EXPECT_FALSE(ini.UpdateFile());
        // The value alone is replaced: "  AutoLogin =  0  " becomes "  AutoLogin =  1  ".
        ini.WriteBool(QStringLiteral("Options"), QStringLiteral("AutoLogin"), true);
        // A new key goes after the last line of its section, comments included, but before the
        // blank lines that separate it from the next section.
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("New"), QStringLiteral("Склад"));
        // In the case without a final break, the new value is also left without one.
        ini.WriteString(QStringLiteral("Connect"), QStringLiteral("LastConnectDataBase"),
                        QStringLiteral("/базы/склад.fdb"));
        EXPECT_TRUE(ini.UpdateFile());
        // On failure the message shows the file as it was written.
        EXPECT_EQ(Read(), c.After) << Read().toStdString();
    }
}

TEST_F(IniFileTest, EraseKeysLeavesTheRestOfTheSectionInPlace) {
    // The list mixes "Name0" and "name1", holds a comment and another key, and [B] has its own
    // Name0.
    Write("[A]\n; the list\nName0=a\nOwn=1\nname1=b\n\n[B]\nName0=z\n");
    TIniFile ini(Path());
    // The prefix test ignores case, so "name1" is erased along with Name0.
    const auto numbered = [](const QString& AKey) {
        return AKey.startsWith(QStringLiteral("Name"), Qt::CaseInsensitive);
    };
    // The section name "a" matches [A], and only that section loses keys: [B]'s Name0 stays.
    ini.EraseKeys(QStringLiteral("a"), numbered);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("Name1")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("Name0"), QString()),
              QStringLiteral("z"));
    // The erased key is written again at the end of its section, after Own=1, not in its old
    // place.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("Name0"), QStringLiteral("c"));
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(), QByteArray("[A]\n; the list\nOwn=1\nName0=c\n\n[B]\nName0=z\n"));
    // Nothing to erase: no change.
    ini.EraseKeys(QStringLiteral("A"), [](const QString&) { return false; });
    // A missing section and a predicate that matches nothing leave the file unchanged. Modified
    // was reset by the save above.
    ini.EraseKeys(QStringLiteral("Missing"), numbered);
    EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, Utf8WithByteOrderMarkAndOddBytes) {
    // The byte-order mark is not part of the first line, so [S] is found and K reads as UTF-8
    // text.
    Write("\xEF\xBB\xBF[S]\nK=\xD0\x96\n");
    EXPECT_EQ(TIniFile(Path()).ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()),
              QStringLiteral("Ж"));
    // Bytes that are not UTF-8 and no INI structure: read, never a crash.
    Write(QByteArray("\x00\xFF\xFE[\x80\x81=\n=\n[\n\xC3", 13));
    const TIniFile odd(Path());
    // No section S is found in these bytes, so the default 3 comes back.
    EXPECT_EQ(odd.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 3), 3);
}

TEST_F(IniFileTest, WritesKeepCommentsOrderAndAddAtTheEndOfTheSection) {
    Write("; settings\n[A]\nX=1\n; about Y\nY=2\n\n[B]\nZ=3\n");
    TIniFile ini(Path());
    // "a" and "y" find [A] and Y, and the line keeps the file's spelling "Y=5".
    ini.WriteInteger(QStringLiteral("a"), QStringLiteral("y"), 5);
    // The line break inside the value is written as a space, so the value stays on one line.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("New"), QStringLiteral("two\nlines"));
    // The missing section C is created at the end of the file, after a blank line, and its keys
    // follow in the order written.
    ini.WriteBool(QStringLiteral("C"), QStringLiteral("On"), true);
    ini.WriteBool(QStringLiteral("C"), QStringLiteral("Off"), false);
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(), QByteArray("; settings\n[A]\nX=1\n; about Y\nY=5\nNew=two lines\n\n[B]\nZ=3\n"
                                 "\n[C]\nOn=1\nOff=0\n"));
}

TEST_F(IniFileTest, EraseSectionAndRewriteTheSameIsNoChange) {
    Write("[Aliases]\nName0=a\nFile0=b\n[News]\nShowNews=0\n");
    TIniFile ini(Path());
    // The name is matched without regard to case, and erasing a section that exists marks the file
    // as modified.
    ini.EraseSection(QStringLiteral("ALIASES"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Aliases")));
    EXPECT_TRUE(ini.Modified());
    // Writing the same keys and values again creates a new section at the end rather than
    // restoring the old place.
    ini.WriteString(QStringLiteral("Aliases"), QStringLiteral("Name0"), QStringLiteral("a"));
    ini.WriteString(QStringLiteral("Aliases"), QStringLiteral("File0"), QStringLiteral("b"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Aliases"), QStringLiteral("File0"), QString()),
              QStringLiteral("b"));
    // The section moved to the end: a change, written.
    EXPECT_TRUE(ini.UpdateFile());
    // The recreated section follows [News] after a blank line, although the original file had
    // none.
    EXPECT_EQ(Read(), QByteArray("[News]\nShowNews=0\n\n[Aliases]\nName0=a\nFile0=b\n"));
}

TEST_F(IniFileTest, MissingFileIsCreatedOnlyWhenSomethingIsWritten) {
    TIniFile ini(Path(QStringLiteral("new.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Only a read took place, so nothing is saved and no file appears.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("new.ini"))));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    // A file created from nothing uses LF breaks.
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(QStringLiteral("new.ini")), QByteArray("[S]\nK=v\n"));
    // Saved by replacing: no temporary file is left next to it.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("new.ini")});
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverOverwritten) {
    // A folder in place of the file: it cannot be read, so writing would lose it.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("dir.ini")));
    // The path names a folder, so loading finds nothing to read.
    TIniFile ini(Path(QStringLiteral("dir.ini")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    // The save throws EIniFileError instead of writing a file over the folder.
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("dir.ini"))).isDir());

    // A file in a folder that does not exist cannot be written: a clear error.
    TIniFile lost(Path(QStringLiteral("no/such/folder.ini")));
    // The parent folders do not exist, so the save cannot succeed.
    lost.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    try {
        lost.UpdateFile();
        // This line is reached only if UpdateFile returned without throwing.
        FAIL() << "no error";
    } catch (const EIniFileError& e) {
        // The message names the file, and ClassName reports the exception type.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("folder.ini"))) << e.what();
        EXPECT_EQ(e.ClassName(), QStringLiteral("EIniFileError"));
    }
}

TEST_F(IniFileTest, DatesAndTextInMemory) {
    // An instance without a path is filled from bytes in memory by LoadFromData.
    TIniFile ini;
    ini.LoadFromData("[NS0]\nDate=2024-03-05\n[NS1]\nDate=05.03.2024\n[NS2]\nDate=soon\n");
    // An ISO date reads as the day value that EncodeDateTime gives, compared as a double.
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("NS0"), QStringLiteral("Date"), -1),
                     EncodeDateTime(2024, 3, 5));
    // The user's short date format (the tests run in the Russian locale).
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("NS1"), QStringLiteral("Date"), -1),
                     EncodeDateTime(2024, 3, 5));
    // A value that is no date gives the default, as does a section that does not exist.
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("NS2"), QStringLiteral("Date"), -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("NS3"), QStringLiteral("Date"), -1), -1);
}

TEST_F(IniFileTest, SectionsAndKeysAreFoundAmongManyWithoutRegardToCase) {
    // Keys of letters outside the basic plane, a repeated section, writes into a file of
    // thousands of keys and a section erased among them: every read finds what a reading of
    // the written text finds.
    TIniFile ini;
    // 𝔸 lies outside the basic plane and takes two UTF-16 units. The second section differs from
    // the first only in case.
    ini.LoadFromData("[Ключи]\n𝔸=первый\n[ключи]\n𝔸=второй\nёЖ=3\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("КЛЮЧИ"), QStringLiteral("𝔸"), QString()),
              QStringLiteral("первый"));
    // "ЁЖ" finds ёЖ, so case is ignored beyond ASCII letters too.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ключи"), QStringLiteral("ЁЖ"), 0), 3);
    // The loop makes 5000 writes to the new section Aliases and 5000 to the existing Ключи.
    for (int n = 0; n < 5000; ++n) {
        ini.WriteString(QStringLiteral("Aliases"), QStringLiteral("Name%1").arg(n),
                        QStringLiteral("База %1").arg(n));
        ini.WriteInteger(QStringLiteral("Ключи"), QStringLiteral("N%1").arg(n), n);
    }
    // NAME17 replaces Name17 rather than adding a key, so the count of keys in Aliases stays 5000.
    ini.WriteString(QStringLiteral("aliases"), QStringLiteral("NAME17"), QStringLiteral("новая"));
    ini.EraseSection(QStringLiteral("Другая"));
    TIniFile reread;
    // Reading the written text back must give the same answers as the instance in memory.
    reread.LoadFromData(ini.ToData());
    for (const TIniFile* file : {&ini, &reread}) {
        EXPECT_EQ(file->ReadString(QStringLiteral("ALIASES"), QStringLiteral("name17"), QString()),
                  QStringLiteral("новая"));
        EXPECT_EQ(
            file->ReadString(QStringLiteral("Aliases"), QStringLiteral("Name4999"), QString()),
            QStringLiteral("База 4999"));
        EXPECT_EQ(file->ReadInteger(QStringLiteral("ключи"), QStringLiteral("n2500"), -1), 2500);
        // The count is 5002: 𝔸 and ёЖ from the two merged sections, plus N0..N4999. The repeated 𝔸
        // is not counted twice.
        EXPECT_EQ(file->ReadSectionValues(QStringLiteral("Ключи")).size(), 5002);
    }
    // New keys of a repeated section go into its first occurrence.
    EXPECT_TRUE(ini.ToData().startsWith("[Ключи]\n𝔸=первый\nN0=0\n"));
}

TEST_F(IniFileTest, CopiesKeepTheirTextWhenTheOriginalChangesOrGoes) {
    // Lines as read share the text of the file; a copy, a write and a new load each keep
    // what they read. Small files and one of megabytes.
    for (const int aliases : {2, 40000}) {
        // The trace tells the small file apart from the large one in a failure.
        SCOPED_TRACE(aliases);
        QByteArray data = "[S]\nA=1\nB = два\n[Aliases]\n";
        for (int n = 0; n < aliases; ++n)
            data += QStringLiteral("Name%1=База %1\n").arg(n).toUtf8();
        // Holding the original in std::optional lets reset destroy it while the copy is still in
        // use.
        std::optional<TIniFile> original(std::in_place);
        original->LoadFromData(data);
        TIniFile copy = *original;
        // The write goes to the copy only: the original still reads A as 1.
        copy.WriteString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2"));
        EXPECT_EQ(original->ReadString(QStringLiteral("S"), QStringLiteral("A"), QString()),
                  QStringLiteral("1"));
        // Reloading the original drops B, so reading it gives the empty default.
        original->LoadFromData("[S]\nA=3\n");
        EXPECT_EQ(original->ReadString(QStringLiteral("S"), QStringLiteral("B"), QString()),
                  QString());
        original.reset();
        // With the original destroyed, the copy still reads its own text.
        EXPECT_EQ(copy.ReadString(QStringLiteral("S"), QStringLiteral("B"), QString()),
                  QStringLiteral("два"));
        // For 40000 aliases this is Name39999, the last line of the file.
        const QString last = QStringLiteral("Name%1").arg(aliases - 1);
        EXPECT_EQ(copy.ReadString(QStringLiteral("Aliases"), last, QString()),
                  QStringLiteral("База %1").arg(aliases - 1));
        // The bytes are copied before replace, since replace changes its array in place. Only
        // "A=1" differs from the input.
        EXPECT_EQ(copy.ToData(), QByteArray(data).replace("A=1", "A=2"));
    }
}

TEST_F(IniFileTest, MutatedSettingsFilesReadConsistently) {
    // The seeds cover LF and CR LF breaks, a Windows-1251 file, a section repeated with another
    // case, values holding '=', and numbers outside usual ranges.
    const QByteArray seeds[] = {
        "; settings\n[Options]\nAutoLogin=1\nLogoText=Заставка\nParamRebinding=7\n\n"
        "[InternetConnection]\nProxyPort=8080\nProxyPassword=p=w\n\n[Aliases]\nName0=Дом\n"
        "File0=/home/parts.fdb\nName1=Работа\nFile1=/work/parts.fdb\n[News]\nLastNewsId=12\n"
        "[NS0]\nDate=2024-03-05\nToken=3\n",
        ToWin1251(QStringLiteral("[Aliases]\r\nName0=Склад\r\nFile0=/data/склад.fdb\r\n"
                                 "[ALIASES]\r\nname0=второй\r\n# comment\r\n[AppWin]\r\n"
                                 "Width=1000\r\nHeight=-5\r\n")),
        "[WN]\nWN_102=1\n[Lang]\nCode=70000\n[Connect]\nLastConnectDataBase=/a/b.fdb\n",
    };
    // The sections to check include one spelled "options" and several that some seeds lack.
    const QString sections[] = {QStringLiteral("Options"), QStringLiteral("InternetConnection"),
                                QStringLiteral("Aliases"), QStringLiteral("News"),
                                QStringLiteral("NS0"),     QStringLiteral("AppWin"),
                                QStringLiteral("WN"),      QStringLiteral("Lang"),
                                QStringLiteral("Connect"), QStringLiteral("options")};
    // The insertions add structural characters, a zero byte, single high bytes, a four-byte
    // sequence and whole lines that repeat a section and a key.
    const QByteArray pieces[] = {"[",
                                 "]",
                                 "=",
                                 "\n",
                                 "\r",
                                 ";",
                                 QByteArray(1, '\0'),
                                 "\xFF",
                                 "\xD0",
                                 "\xF0\x9F\x98\x80",
                                 " ",
                                 "[Aliases]\n",
                                 "Name0=x\n"};
    // A fixed seed gives the same mutations on every run, so a failing index i can be reproduced.
    std::mt19937 random(7031);
    // below(n) draws uniformly from 0..n-1. A limit of 0 or less is treated as 1, so below(0)
    // gives 0 and an empty array can still be mutated.
    const auto below = [&](qsizetype ALimit) {
        return qsizetype(
            std::uniform_int_distribution<qint64>(0, std::max<qint64>(ALimit, 1) - 1)(random));
    };
    // Only ASCII letters flip case, e.g. "Options" becomes "oPTIONS", so the check does not rely
    // on case mapping of other scripts.
    const auto otherCase = [](QString AName) {
        for (QChar& c : AName) {
            if (c.unicode() < 0x80)
                c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        return AName;
    };
    // Every key a section lists reads as listed, in this file and in one read from its text.
    const auto checkSame = [&](const TIniFile& AFile, const TIniFile& AReread) {
        // Each section must list the same pairs in both instances. Each listed key, asked for with
        // its case flipped, must give its listed value, where the default "?" would expose a miss.
        for (const QString& section : sections) {
            const auto values = AFile.ReadSectionValues(section);
            ASSERT_EQ(values, AReread.ReadSectionValues(section));
            ASSERT_EQ(AFile.SectionExists(section), AReread.SectionExists(section));
            for (const auto& [key, value] : values) {
                ASSERT_EQ(AFile.ReadString(otherCase(section), otherCase(key), QStringLiteral("?")),
                          value);
                // The results are not checked. These reads only run integer and date parsing over
                // arbitrary text.
                AFile.ReadInteger(section, key, 0, 0, 100);
                AFile.ReadDate(section, key, 0);
            }
        }
    };
    for (int i = 0; i < 3000; ++i) {
        // The seeds are used in turn, one per iteration.
        QByteArray data = seeds[i % 3];
        // The bound below(4) is drawn anew at each check, so the number of mutations varies from
        // one iteration to the next.
        for (int n = 0; n <= below(4); ++n) {
            // There are four kinds of mutation: truncate, flip one bit, insert a piece, or remove
            // up to 11 bytes.
            switch (below(4)) {
            case 0:
                data.truncate(below(data.size() + 1));
                break;
            case 1:
                if (!data.isEmpty()) {
                    const qsizetype pos = below(data.size());
                    data[pos] = char(data[pos] ^ (1 << below(8)));
                }
                break;
            case 2:
                data.insert(below(data.size() + 1), pieces[below(std::size(pieces))]);
                break;
            default:
                data.remove(below(data.size() + 1), below(12));
                break;
            }
        }
        TIniFile ini;
        ini.LoadFromData(data);
        // What is only read is written back byte for byte.
        ASSERT_EQ(ini.ToData().toStdString(), data.toStdString()) << i;
        TIniFile reread;
        reread.LoadFromData(ini.ToData());
        // Reading the output again must reproduce it, so the text is stable under a round trip.
        ASSERT_EQ(reread.ToData().toStdString(), ini.ToData().toStdString()) << i;
        checkSame(ini, reread);

        // Writes over what is there and new keys, a section erased: the same again.
        const QString section = sections[below(std::size(sections))];
        const auto values = ini.ReadSectionValues(section);
        // The key is an existing one of the section, or one of Новый0..Новый2 when the section is
        // empty or the draw is nonzero.
        const QString key = values.isEmpty() || below(2) ? QStringLiteral("Новый%1").arg(below(3))
                                                         : values[below(values.size())].first;
        // The value has padding and a CR LF break inside it.
        ini.WriteString(section, key, QStringLiteral(" значение\r\n%1 ").arg(i));
        // The padding is trimmed and each of CR and LF becomes a space. For i = 5 this reads back
        // as "значение  5".
        ASSERT_EQ(ini.ReadString(section, key, QString()), QStringLiteral("значение  %1").arg(i));
        // One time in four a random section is erased, which may be the section just written.
        if (below(4) == 0)
            ini.EraseSection(sections[below(std::size(sections))]);
        TIniFile written;
        // The edited text is loaded into a third instance and checked against the edited one.
        written.LoadFromData(ini.ToData());
        checkSame(ini, written);
    }
}
