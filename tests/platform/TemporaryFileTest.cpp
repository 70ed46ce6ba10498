// The program's temporary files: an owner that removes its file unless it was put in place, and
// the sweep that removes what runs now gone left, and only that.

#include "platform/sys/TemporaryFile.h"
#include "platform/sys/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList Listing(const QString& AFolder) {
    return QDir(AFolder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

// The id of a process that has ended and been reaped.
qint64 GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

} // namespace

TEST(TTemporaryFileTest, AnOwnerRemovesItsFileUnlessItWasPutInPlace) {
    QTemporaryDir dir;
    QString name;
    {
        TTemporaryFile file(dir.path());
        name = file.FileName();
        EXPECT_EQ(QFileInfo(name).absolutePath(), dir.path());
        qint64 pid = 0;
        bool machine = false;
        EXPECT_TRUE(IsTemporaryFileName(QFileInfo(name).fileName(), &pid, &machine));
        EXPECT_EQ(pid, qint64(::getpid()));
        EXPECT_TRUE(machine);
        EXPECT_FALSE(QFileInfo::exists(name));
        const int handle = file.Create();
        ASSERT_GE(handle, 0);
        ::close(handle);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        // A second file never takes the name of the first.
        EXPECT_NE(TTemporaryFile(dir.path()).FileName(), name);
    }
    EXPECT_EQ(Listing(dir.path()), QStringList());
    {
        // Made by another writer, as the engine makes a package.
        TTemporaryFile file(dir.path());
        QFile made(file.FileName());
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("package");
    }
    EXPECT_EQ(Listing(dir.path()), QStringList());
    {
        TTemporaryFile file(dir.path());
        const int handle = file.Create();
        ASSERT_GE(handle, 0);
        ::close(handle);
        ASSERT_TRUE(QFile::rename(file.FileName(), dir.filePath(QStringLiteral("kept.fdb"))));
        file.Keep();
    }
    EXPECT_EQ(Listing(dir.path()), QStringList{QStringLiteral("kept.fdb")});
}

// Only plain files of the pattern, made on this computer by this user in a run that is gone, are
// removed: not a file of this run or of another living process, of another computer, a folder
// or a link of that name, a name of another pattern, or a file of another user.
TEST(TTemporaryFileTest, TheSweepRemovesOnlyWhatGoneRunsOfThisComputerLeft) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const qint64 gone = GonePid();
    // A file of this run names this computer.
    TTemporaryFile own(dir.path());
    const int handle = own.Create();
    ASSERT_GE(handle, 0);
    ::close(handle);
    const QString ownName = QFileInfo(own.FileName()).fileName();
    const QString machine = ownName.section(QLatin1Char('-'), 2, 2);
    const QString otherMachine = machine == QLatin1String("ffffffff") ? QStringLiteral("00000000")
                                                                      : QStringLiteral("ffffffff");
    const auto named = [&machine](qint64 APid, const char* ARandom, const QString& AMachine = {}) {
        return QStringLiteral("kv-%1-%2-%3.tmp")
            .arg(APid)
            .arg(AMachine.isEmpty() ? machine : AMachine, QLatin1String(ARandom));
    };
    // A running writer of this run: its file stays while it writes.
    TSafeFileWriter writer(dir.filePath(QStringLiteral("settings.ini")));
    writer.Write("[Connect]");

    enum TKind { kFile, kFolder, kLink };
    const struct {
        const char* Name;
        QString FileName;
        TKind Kind;
        bool Removed;
    } cases[] = {
        {"a file of a gone run", named(gone, "0000000a"), kFile, true},
        {"another file of that run", named(gone, "0000000b"), kFile, true},
        {"a file of a living process", named(::getppid(), "0000000c"), kFile, false},
        {"a file of another computer", named(gone, "0000000d", otherMachine), kFile, false},
        {"a folder of the pattern", named(gone, "0000000e"), kFolder, false},
        {"a link of the pattern", named(gone, "0000000f"), kLink, false},
        {"an older kind of temporary name", QStringLiteral("p.fdb.86fde9.tmp"), kFile, false},
        {"a short name", QStringLiteral("kv-%1.tmp").arg(gone), kFile, false},
        {"another ending", named(gone, "00000010") + QStringLiteral(".bak"), kFile, false},
        {"capitals", named(gone, "0000001A"), kFile, false},
        {"a pid with a leading zero",
         QStringLiteral("kv-0%1-%2-00000011.tmp").arg(gone).arg(machine), kFile, false},
    };
    const QString linked = QDir(elsewhere.path()).filePath(QStringLiteral("target.txt"));
    {
        QFile target(linked);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    }
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.FileName);
        if (c.Kind == kFolder) {
            ASSERT_TRUE(QDir().mkdir(path)) << c.Name;
        } else if (c.Kind == kLink) {
            ASSERT_TRUE(QFile::link(linked, path)) << c.Name;
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.Name;
        }
    }
    // A file of another user, where this user may give one away (root).
    const QString foreign = named(gone, "00000012");
    bool foreignMade = false;
    {
        QFile file(dir.filePath(foreign));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        foreignMade = ::chown(QFile::encodeName(file.fileName()).constData(), 65534, 65534) == 0;
        if (!foreignMade)
            file.remove();
    }
    const QStringList before = Listing(dir.path());

    EXPECT_EQ(SweepTemporaryFiles(dir.path()), 2);
    const QStringList after = Listing(dir.path());
    for (const auto& c : cases)
        EXPECT_EQ(after.contains(c.FileName), !c.Removed) << c.Name;
    EXPECT_TRUE(after.contains(ownName));
    EXPECT_EQ(after.contains(foreign), foreignMade);
    EXPECT_EQ(after.size(), before.size() - 2);
    EXPECT_TRUE(QFileInfo::exists(linked));
    // The writer's file went nowhere: it commits.
    writer.Commit();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("settings.ini"))));
    // A folder that cannot be read is left alone.
    EXPECT_EQ(SweepTemporaryFiles(dir.filePath(QStringLiteral("missing"))), 0);
}
