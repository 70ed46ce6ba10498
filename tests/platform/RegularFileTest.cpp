// Only regular files are read or written as the user's files: a named pipe, a folder, a device
// (also through a link), a socket under the name is refused at once with a message naming the
// file, and stays as it was; a settings, list or workbook file larger than one can be is
// refused the same way.

#include "platform/sys/RegularFile.h"
#include "platform/ib/IBDataBaseFile.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/UserFile.h"
#include "platform/xls/XlsWorkbook.h"
#include "tests/support/NonRegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

class RegularFileTest : public ::testing::Test {
protected:
    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    QString Devices() const { return Path(QStringLiteral("devices")); }
    void Write(const QString& AName, const QByteArray& AData) const {
        QFile file(Path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AData);
    }
    // A file of ASize bytes that takes no room on the disk.
    void WriteSparse(const QString& AName, qint64 ASize) const {
        QFile file(Path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(ASize));
    }
    // Makes one file of each kind that is no regular file under ABaseName with a prefix per kind;
    // the pipes are listed in APipes for the hang guard.
    std::vector<std::pair<TNonRegularCase, QString>> MakeAll(const QString& ABaseName,
                                                             QStringList& APipes) const {
        std::vector<std::pair<TNonRegularCase, QString>> made;
        for (const TNonRegularCase& c : NonRegularCases()) {
            const QString path = Path(QString::number(c.Kind) + ABaseName);
            const QString error = MakeNonRegularFile(c.Kind, path, Devices());
            EXPECT_TRUE(error.isEmpty()) << c.Name << ": " << error.toStdString();
            if (c.Kind == skPipe)
                APipes << path;
            made.emplace_back(c, path);
        }
        return made;
    }

    QTemporaryDir FDir;
};

QString ReadMessage(const QString& AFileName, const char* AReason) {
    return QStringLiteral("Не удалось прочитать файл «%1»: %2.")
        .arg(AFileName, QString::fromUtf8(AReason));
}

} // namespace

TEST_F(RegularFileTest, EveryReaderRefusesWhatIsNoRegularFileWithoutOpeningIt) {
    QStringList pipes;
    const auto made = MakeAll(QStringLiteral("file"), pipes);
    const THangGuard guard(pipes);
    for (const auto& [c, path] : made) {
        SCOPED_TRACE(c.Name);
        const QString expected = ReadMessage(path, c.Reason);
        EXPECT_EQ(NotRegularFileReason(path), QString::fromUtf8(c.Reason));
        for (const auto& [reader, read] :
             std::initializer_list<std::pair<const char*, std::function<void()>>>{
                 {"ReadRegularFile", [&] { ReadRegularFile(path, &SettingsFileLimit); }},
                 {"OpenRegularFile", [&] { OpenRegularFile(path); }},
                 {"CheckRegularFile", [&] { CheckRegularFile(path); }}}) {
            try {
                read();
                ADD_FAILURE() << reader << " read it";
            } catch (const EFileReadError& e) {
                EXPECT_EQ(e.Message(), expected) << reader;
                EXPECT_EQ(e.ErrorCode(), 0) << reader;
            }
        }

        // Settings: read as refused, so never written; the name keeps what stands there.
        TIniFile ini(path);
        EXPECT_TRUE(ini.LoadFailed());
        EXPECT_EQ(ini.LoadMessage(), expected);
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("Logo"), QStringLiteral("0"));
        EXPECT_THROW(ini.UpdateFile(), EIniFileError);

        TXlsWorkbook book;
        try {
            book.LoadFromFile(path);
            ADD_FAILURE() << "workbook read";
        } catch (const EXlsError& e) {
            EXPECT_EQ(e.Message(), expected);
        }

        // Databases and packages: told apart before the engine sees them.
        const TIBFileCheck check = IBCheckDataBaseFile(path);
        EXPECT_EQ(check.FVerdict, fvNotRegular);
        EXPECT_EQ(check.FReason, QString::fromUtf8(c.Reason));

        EXPECT_TRUE(IsNonRegularFile(c.Kind, path));
    }
    EXPECT_FALSE(guard.Fired()) << "a reader waited on a named pipe";

    // A regular file, also through a link, is read; nothing under a name is no error.
    Write(QStringLiteral("plain.ini"), "[Options]\nLogo=0\n");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("plain.ini")), Path(QStringLiteral("link.ini"))));
    for (const QString& name : {QStringLiteral("plain.ini"), QStringLiteral("link.ini")}) {
        EXPECT_EQ(ReadRegularFile(Path(name)), QByteArray("[Options]\nLogo=0\n"));
        EXPECT_NO_THROW(CheckRegularFile(Path(name)));
        const TIniFile ini(Path(name));
        EXPECT_FALSE(ini.LoadFailed());
        EXPECT_FALSE(ini.ReadBool(QStringLiteral("Options"), QStringLiteral("Logo"), true));
    }
    EXPECT_EQ(ReadRegularFile(Path(QStringLiteral("none.ini"))), std::nullopt);
    EXPECT_FALSE(TIniFile(Path(QStringLiteral("none.ini"))).LoadFailed());
    try {
        CheckRegularFile(Path(QStringLiteral("none.so")));
        ADD_FAILURE() << "a missing file passed";
    } catch (const EFileReadError& e) {
        EXPECT_EQ(e.Message(), ReadMessage(Path(QStringLiteral("none.so")), "такого файла нет"));
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
}

TEST_F(RegularFileTest, FilesLargerThanTheirKindCanBeAreRefusedUnread) {
    const struct {
        const char* Name;
        const TFileSizeLimit* Limit;
        const char* Reason;
    } cases[] = {
        {"settings", &SettingsFileLimit,
         "файл больше 64 МБ, а файлы настроек так велики не бывают"},
        {"list", &ListFileLimit, "файл больше 4 МБ, а списки так велики не бывают"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString big = QString::fromLatin1(c.Name) + QStringLiteral(".big");
        WriteSparse(big, c.Limit->Bytes + 1);
        try {
            ReadRegularFile(Path(big), c.Limit);
            ADD_FAILURE() << "read";
        } catch (const EFileReadError& e) {
            EXPECT_EQ(e.Message(), ReadMessage(Path(big), c.Reason));
        }
        const QString full = QString::fromLatin1(c.Name) + QStringLiteral(".full");
        WriteSparse(full, c.Limit->Bytes);
        EXPECT_EQ(ReadRegularFile(Path(full), c.Limit)->size(), c.Limit->Bytes);
    }
    // The settings class applies its limit itself.
    WriteSparse(QStringLiteral("Korvant.ini"), SettingsFileLimit.Bytes + 1);
    const TIniFile ini(Path(QStringLiteral("Korvant.ini")));
    EXPECT_TRUE(ini.LoadFailed());
    EXPECT_EQ(ini.LoadMessage(), ReadMessage(Path(QStringLiteral("Korvant.ini")), cases[0].Reason));
}

TEST_F(RegularFileTest, NoWriterPutsAFileInPlaceOfWhatIsNoRegularFile) {
    QStringList pipes;
    const auto made = MakeAll(QStringLiteral("target"), pipes);
    const THangGuard guard(pipes);
    TXlsWorkbook book;
    book.AddSheet(QStringLiteral("Лист1")).SetCellText(0, 0, QStringLiteral("данные"));
    Write(QStringLiteral("made.fdb"), "package made by the engine");
    const QStringList before =
        QDir(FDir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const auto& [c, path] : made) {
        SCOPED_TRACE(c.Name);
        const QString reason = QString::fromUtf8(c.Reason);
        const QString expected =
            QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, reason);
        try {
            WriteFileSafely(path, "text");
            ADD_FAILURE() << "written";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.Message(), expected);
            EXPECT_EQ(e.Details(), reason);
        }
        try {
            ReplaceFile(path, Path(QStringLiteral("made.fdb")));
            ADD_FAILURE() << "replaced";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        try {
            CheckFileTarget(path);
            ADD_FAILURE() << "passed";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        EXPECT_EQ(FileTargetRefusal(path),
                  QStringLiteral("Файл %1 нельзя записать: %2. Выберите другое имя файла.")
                      .arg(path, reason));
        try {
            book.SaveToFile(path);
            ADD_FAILURE() << "workbook written";
        } catch (const EXlsError& e) {
            // A folder has the workbook writer's own words.
            if (c.Kind != skFolder) {
                EXPECT_EQ(e.Message(), expected);
            }
        }
        EXPECT_TRUE(IsNonRegularFile(c.Kind, path));
    }
    EXPECT_FALSE(guard.Fired()) << "a writer waited on a named pipe";
    // Nothing was made beside them, and the package made elsewhere stays for its maker.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              before);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("made.fdb"))).isFile());
    // A regular file and a missing name may be written.
    EXPECT_EQ(FileTargetRefusal(Path(QStringLiteral("made.fdb"))), QString());
    EXPECT_EQ(FileTargetRefusal(Path(QStringLiteral("new.xls"))), QString());
}
