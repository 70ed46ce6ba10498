// Files the program writes under names the user gives: a file the program holds (a database it
// has attached, the lock file name of one, and links to either) is never written, and a write
// goes through a temporary file, so that one that fails leaves the old file as it was.

#include "platform/sys/UserFile.h"
#include "platform/sys/LockFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary folder in FDir, which is removed with the fixture; the helpers
// take names relative to it, except Link's target, which is passed as given.
class UserFileTest : public ::testing::Test {
protected:
    // Clears the injected write error after every test, so that a test which sets it and ends
    // early does not make the next test's writes fail.
    void TearDown() override { SysTestSeams::SetFileWriteError(0); }

    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    // The ASSERT only returns from this helper, not from the test. The QFile closes when it goes
    // out of scope, so the data is on disk before the caller reads or replaces it.
    void Write(const QString& AName, const QByteArray& AData) const {
        QFile file(Path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AData);
    }
    // A file that cannot be opened reads as the marker "<missing>", so a vanished file never
    // equals any content a test expects.
    QByteArray Read(const QString& AName) const {
        QFile file(Path(AName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Lists links and system entries too, so comparing listings taken before and after a call
    // shows that no temporary file or stray link was left behind.
    QStringList Entries() const {
        return QDir(FDir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    // The target is stored as given, so a relative target such as "link.fdb" resolves from the
    // link's own folder, FDir.
    void Link(const QString& ATarget, const QString& AName) const {
        ASSERT_TRUE(QFile::link(ATarget, Path(AName))) << AName.toStdString();
    }
    // Both names are relative to FDir; ::link returns 0 when the second name now shares the first
    // file's inode.
    void HardLink(const QString& ATarget, const QString& AName) const {
        ASSERT_EQ(::link(QFile::encodeName(Path(ATarget)).constData(),
                         QFile::encodeName(Path(AName)).constData()),
                  0);
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(UserFileTest, HeldFilesTheirLockFilesAndLinksToThemAreRefused) {
    // The folder "sub" must exist for "sub/../parts.fdb" to resolve, because the ".." is taken
    // from a real folder.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("sub")));
    Write(QStringLiteral("parts.fdb"), "database");
    Write(QStringLiteral("other.fdb"), "other");
    Link(Path(QStringLiteral("parts.fdb")), QStringLiteral("link.fdb"));
    Link(QStringLiteral("link.fdb"), QStringLiteral("link-of-link.log")); // relative, two steps
    HardLink(QStringLiteral("parts.fdb"), QStringLiteral("hard.xls"));
    // No lock file exists yet, so this link dangles; it must still be refused, because a file
    // written through it would take the lock file's name.
    Link(LockFileNameOf(Path(QStringLiteral("parts.fdb"))), QStringLiteral("lock-link.log"));
    const QString throughFolder = Path(QStringLiteral("sub/../parts.fdb"));

    const struct {
        const char* Name;
        QString Target;
        bool Held;
    } cases[] = {
        {"the database", Path(QStringLiteral("parts.fdb")), true},
        {"the same through another folder", throughFolder, true},
        {"its lock file name, no file there", LockFileNameOf(Path(QStringLiteral("parts.fdb"))),
         true},
        {"a symbolic link to it", Path(QStringLiteral("link.fdb")), true},
        {"a link to that link", Path(QStringLiteral("link-of-link.log")), true},
        {"a hard link to it", Path(QStringLiteral("hard.xls")), true},
        {"a link to its lock file name", Path(QStringLiteral("lock-link.log")), true},
        {"another file", Path(QStringLiteral("other.fdb")), false},
        {"a new file", Path(QStringLiteral("new.log")), false},
        {"another database's lock file name", Path(QStringLiteral("other.fdb.dblock")), false},
    };
    // Nothing is held yet, so every name, the held ones included, is free.
    for (const auto& c : cases)
        EXPECT_FALSE(IsHeldFile(c.Target)) << c.Name << " before the database is held";
    {
        // The database counts as held only while this object lives; the loop after this block
        // checks that its names are freed again.
        const THeldFile held(Path(QStringLiteral("parts.fdb")));
        // Each refused write is checked against this listing, so that it leaves neither a
        // temporary file nor a change in the folder.
        const QStringList before = Entries();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            EXPECT_EQ(IsHeldFile(c.Target), c.Held);
            if (!c.Held)
                continue;
            // Only EHeldFileError counts as a refusal; any other exception escapes the catch and
            // fails the test.
            try {
                WriteFileSafely(c.Target, "overwritten");
                ADD_FAILURE() << "written";
            } catch (const EHeldFileError& e) {
                // The message names the path the caller gave, with native separators, not the
                // resolved database path.
                EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(c.Target)));
                EXPECT_TRUE(e.Message().contains(QStringLiteral("открытая база данных")));
            }
            EXPECT_EQ(Read(QStringLiteral("parts.fdb")), QByteArray("database"));
            EXPECT_EQ(Entries(), before);
        }
        EXPECT_EQ(HeldFileMessage(QStringLiteral("/data/parts.fdb")),
                  QStringLiteral("Файл /data/parts.fdb нельзя записать. Файл занят программой: это "
                                 "открытая база данных, ее файл блокировки или открытый пакет "
                                 "данных. Выберите другое имя файла."));
    }
    // Released: the names are free again.
    for (const auto& c : cases)
        EXPECT_FALSE(IsHeldFile(c.Target)) << c.Name << " after the database is released";
}

// After the rename both names must be refused: the new one because it is the same inode, and the
// old one because a file made there later would pass for the database.
TEST_F(UserFileTest, AHeldFileRenamedAwayIsStillKnownByItsInode) {
    Write(QStringLiteral("parts.fdb"), "database");
    const THeldFile held(Path(QStringLiteral("parts.fdb")));
    ASSERT_TRUE(
        QFile::rename(Path(QStringLiteral("parts.fdb")), Path(QStringLiteral("moved.fdb"))));
    EXPECT_TRUE(IsHeldFile(Path(QStringLiteral("moved.fdb"))));
    // Its old name is still refused: a file made there would pass for the database.
    EXPECT_TRUE(IsHeldFile(Path(QStringLiteral("parts.fdb"))));
}

// Writing through a symbolic link replaces the file it points at, while the link stays a link. The
// mode is kept: ReadOwner|WriteOwner|ReadGroup is 0600|0040 = 0640.
TEST_F(UserFileTest, AWriteReplacesTheFileWholeKeepingItsPermissionsAndLinks) {
    Write(QStringLiteral("report.log"), "old text");
    ASSERT_TRUE(QFile::setPermissions(Path(QStringLiteral("report.log")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Link(QStringLiteral("report.log"), QStringLiteral("link.log"));
    WriteFileSafely(Path(QStringLiteral("link.log")), "new text");
    EXPECT_EQ(Read(QStringLiteral("report.log")), QByteArray("new text"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("link.log"))).isSymLink());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Path(QStringLiteral("report.log"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Exactly the two original names remain, so the temporary file used by the write was renamed
    // into place or removed.
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("link.log"), QStringLiteral("report.log")}));
}

TEST_F(UserFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
    Write(QStringLiteral("price.xls"), "old workbook");
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("folder.xls")));
    Write(QStringLiteral("plain"), "x");

    // A full disk while the data goes out.
    SysTestSeams::SetFileWriteError(ENOSPC);
    try {
        WriteFileSafely(Path(QStringLiteral("price.xls")), "new workbook");
        ADD_FAILURE() << "written";
    } catch (const EFileWriteError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        // The text is built from the path the caller gave and e.Details().
        EXPECT_EQ(e.Message(), QStringLiteral("Не удалось записать файл «%1»: %2")
                                   .arg(Path(QStringLiteral("price.xls")), e.Details()));
    }
    // Cleared here so that the cases below fail on their own reasons, not on the injected error.
    SysTestSeams::SetFileWriteError(0);
    // A writer given up before its commit.
    {
        // This writer is destroyed without Commit, so the old workbook must survive it.
        TSafeFileWriter writer(Path(QStringLiteral("price.xls")));
        writer.Write("half");
    }
    EXPECT_EQ(Read(QStringLiteral("price.xls")), QByteArray("old workbook"));

    // Names under which no file can be written.
    const struct {
        const char* Name;
        QString Target;
        int ErrorCode;
    } cases[] = {
        {"a folder has the name", Path(QStringLiteral("folder.xls")), EISDIR},
        {"the folder is missing", Path(QStringLiteral("gone/price.xls")), ENOENT},
        {"the folder is a file", Path(QStringLiteral("plain/price.xls")), ENOTDIR},
    };
    // Each case must fail with its errno: EISDIR where a folder holds the name, ENOENT where the
    // folder is absent, ENOTDIR where a plain file stands in place of the folder.
    for (const auto& c : cases) {
        try {
            WriteFileSafely(c.Target, "data");
            ADD_FAILURE() << c.Name;
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.ErrorCode(), c.ErrorCode) << c.Name;
        }
    }
    // No temporary file remains in FDir after the failures, and the listing below shows that none
    // went into folder.xls either.
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("folder.xls"), QStringLiteral("plain"),
                                      QStringLiteral("price.xls")}));
    EXPECT_TRUE(QDir(Path(QStringLiteral("folder.xls"))).isEmpty());
}

TEST_F(UserFileTest, AFileMadeElsewhereReplacesTheTargetOnlyWhenPutInPlace) {
    Write(QStringLiteral("package.fdb"), "old package");
    // Beside the file a link in another folder names, so that it can be renamed into its place.
    const QTemporaryDir other;
    const QString link = QDir(other.path()).filePath(QStringLiteral("link.fdb"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("package.fdb")), link));
    // The temporary folder follows the link to its target's folder, FDir, not to the folder that
    // holds the link.
    EXPECT_EQ(TemporaryFolderFor(link), FDir.path());
    {
        TTemporaryFile temp(TemporaryFolderFor(Path(QStringLiteral("package.fdb"))));
        // The temporary file lies in FDir, so it can be written through the fixture's name-based
        // helper.
        Write(QFileInfo(temp.FileName()).fileName(), "new package");
        // Until ReplaceFile runs, the target keeps its old content, even though the new file
        // already exists beside it.
        EXPECT_EQ(Read(QStringLiteral("package.fdb")), QByteArray("old package"));
        ReplaceFile(Path(QStringLiteral("package.fdb")), temp.FileName());
        // Keep tells the owner its file has been put in place, so its destructor does not remove
        // the name.
        temp.Keep();
    }
    EXPECT_EQ(Read(QStringLiteral("package.fdb")), QByteArray("new package"));
    // The temporary name is gone after the replace, leaving only the target.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("package.fdb")});

    // Never in place of a held file: the made file stays for its maker to remove.
    Write(QStringLiteral("made.fdb"), "made");
    const THeldFile held(Path(QStringLiteral("package.fdb")));
    // The replace is refused before anything moves: the held file keeps its content and made.fdb
    // stays where it is.
    EXPECT_THROW(ReplaceFile(Path(QStringLiteral("package.fdb")), Path(QStringLiteral("made.fdb"))),
                 EHeldFileError);
    EXPECT_EQ(Read(QStringLiteral("package.fdb")), QByteArray("new package"));
    EXPECT_EQ(Read(QStringLiteral("made.fdb")), QByteArray("made"));
}
