#include "platform/sys/UserFile.h"

#include "platform/sys/LockFile.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Why a held file is refused, as the details of an error and inside the message.
const char* const kHeldReason = "файл занят программой: это открытая база данных, ее файл "
                                "блокировки или открытый пакет данных";

struct THeldEntry {
    quint64 Id = 0;
    QString Path;     // absolute, as named
    QString Resolved; // links resolved
    bool HasInode = false;
    dev_t Device = 0;
    ino_t Inode = 0;
};

QMutex gHeldLock;
std::vector<THeldEntry> gHeld;
quint64 gNextHeldId = 1;
int gInjectedWriteError = 0;

// The file a name stands for, with every symbolic link resolved, also for a file that does
// not exist yet (then its folder is resolved and its own name kept).
QString ResolvedPath(const QString& AFileName) {
    QString path = QFileInfo(AFileName).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(path);
        if (info.exists())
            return info.canonicalFilePath();
        if (!info.isSymLink())
            break;
        // A link to a file not there yet: follow it to the name it gives.
        path = info.symLinkTarget();
    }
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

bool StatFile(const QString& AFileName, struct stat& AStat) {
    return ::stat(QFile::encodeName(AFileName).constData(), &AStat) == 0;
}

bool SameFile(const struct stat& AOne, dev_t ADevice, ino_t AInode) {
    return AOne.st_dev == ADevice && AOne.st_ino == AInode;
}

void SyncFolderOf(const QByteArray& AFileName) {
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(AFileName)).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        // A file system that cannot sync a folder has done what it can.
        (void)::fsync(handle);
        ::close(handle);
    }
}

[[noreturn]] void RaiseWriteError(const QString& AFileName, int AErrorCode) {
    const QString reason = SystemErrorText(AErrorCode);
    throw EFileWriteError(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(AFileName, reason), reason,
        AErrorCode);
}

// Renames the complete file ATemp, on disk already, to the file AFileName stands for.
void MoveIntoPlace(const QString& AFileName, const QByteArray& ATemp) {
    // Checked again at the last moment: a database attached, or a named pipe made, since the
    // writing began counts.
    CheckFileTarget(AFileName);
    const QByteArray target = QFile::encodeName(ResolvedPath(AFileName));
    if (::rename(ATemp.constData(), target.constData()) != 0)
        RaiseWriteError(QDir::toNativeSeparators(AFileName), errno);
    SyncFolderOf(target);
}

} // namespace

EFileWriteError::EFileWriteError(const QString& AMessage, const QString& ADetails, int AErrorCode)
    : Exception(AMessage), FDetails(ADetails), FErrorCode(AErrorCode) {}

EFileWriteError::~EFileWriteError() = default;

// --------------------------------------------------------------------------------- held files

void THeldFile::Hold(const QString& AFileName) {
    Release();
    if (AFileName.isEmpty())
        return;
    THeldEntry entry;
    entry.Path = QFileInfo(AFileName).absoluteFilePath();
    entry.Resolved = ResolvedPath(AFileName);
    struct stat info {};
    if (StatFile(entry.Path, info)) {
        entry.HasInode = true;
        entry.Device = info.st_dev;
        entry.Inode = info.st_ino;
    }
    const QMutexLocker lock(&gHeldLock);
    entry.Id = gNextHeldId++;
    FId = entry.Id;
    gHeld.push_back(std::move(entry));
}

void THeldFile::Release() {
    if (FId == 0)
        return;
    const QMutexLocker lock(&gHeldLock);
    std::erase_if(gHeld, [this](const THeldEntry& AEntry) { return AEntry.Id == FId; });
    FId = 0;
}

bool IsHeldFile(const QString& AFileName) {
    if (AFileName.isEmpty())
        return false;
    const QString resolved = ResolvedPath(AFileName);
    struct stat target {};
    const bool exists = StatFile(AFileName, target);
    const QMutexLocker lock(&gHeldLock);
    for (const THeldEntry& entry : gHeld) {
        if (resolved == entry.Resolved)
            return true;
        if (exists) {
            // The file the database was when it was attached, and the one its name gives now.
            if (entry.HasInode && SameFile(target, entry.Device, entry.Inode))
                return true;
            struct stat now {};
            if (StatFile(entry.Path, now) && SameFile(target, now.st_dev, now.st_ino))
                return true;
        }
        for (const QString& lockFile :
             {LockFileNameOf(entry.Path), LockFileNameOf(entry.Resolved)}) {
            if (resolved == ResolvedPath(lockFile))
                return true;
            struct stat info {};
            if (exists && StatFile(lockFile, info) && SameFile(target, info.st_dev, info.st_ino))
                return true;
        }
    }
    return false;
}

QString HeldFileMessage(const QString& AFileName) {
    QString reason = QString::fromUtf8(kHeldReason);
    reason[0] = reason[0].toUpper();
    return QStringLiteral("Файл %1 нельзя записать. %2. Выберите другое имя файла.")
        .arg(QDir::toNativeSeparators(AFileName), reason);
}

void CheckNotHeldFile(const QString& AFileName) {
    if (!IsHeldFile(AFileName))
        return;
    const QString reason = QString::fromUtf8(kHeldReason);
    throw EHeldFileError(QStringLiteral("Не удалось записать файл «%1»: %2.")
                             .arg(QDir::toNativeSeparators(AFileName), reason),
                         reason);
}

void CheckFileTarget(const QString& AFileName) {
    CheckNotHeldFile(AFileName);
    const TFileKind kind = FileKindOf(AFileName);
    if (kind != fkMissing && kind != fkRegular) {
        const QString reason = NotRegularFileReason(kind);
        throw EFileWriteError(QStringLiteral("Не удалось записать файл «%1»: %2")
                                  .arg(QDir::toNativeSeparators(AFileName), reason),
                              reason, kind == fkFolder ? EISDIR : 0);
    }
}

QString FileTargetRefusal(const QString& AFileName) {
    if (IsHeldFile(AFileName))
        return HeldFileMessage(AFileName);
    const QString reason = NotRegularFileReason(AFileName);
    if (reason.isEmpty())
        return QString();
    return QStringLiteral("Файл %1 нельзя записать: %2. Выберите другое имя файла.")
        .arg(QDir::toNativeSeparators(AFileName), reason);
}

// ---------------------------------------------------------------------------- safe writing

TSafeFileWriter::TSafeFileWriter(const QString& AFileName) : FFileName(AFileName) {
    CheckFileTarget(AFileName);
    FTarget = QFile::encodeName(ResolvedPath(AFileName));
    struct stat old {};
    const bool exists = ::stat(FTarget.constData(), &old) == 0;
    // A write-protected file stays protected, though its folder would take a new one.
    if (exists && ::access(FTarget.constData(), W_OK) != 0)
        Fail(errno);

    FTemp.emplace(QFileInfo(QFile::decodeName(FTarget)).absolutePath());
    FHandle = FTemp->Create();
    if (FHandle < 0)
        Fail(errno);
    // The new file keeps the permissions of the one it replaces; a first one gets the usual
    // permissions of a new file.
    mode_t mode = 0;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    // A file system without permissions gives the file what it has.
    (void)::fchmod(FHandle, mode);
}

TSafeFileWriter::~TSafeFileWriter() {
    if (FHandle >= 0)
        ::close(FHandle);
}

void TSafeFileWriter::Fail(int AErrorCode) {
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
    FTemp.reset();
    RaiseWriteError(QDir::toNativeSeparators(FFileName), AErrorCode);
}

void TSafeFileWriter::Write(const QByteArray& AData) {
    if (FHandle < 0)
        Fail(EBADF);
    if (gInjectedWriteError != 0 && !AData.isEmpty())
        Fail(gInjectedWriteError);
    for (qsizetype done = 0; done < AData.size();) {
        const ssize_t n =
            ::write(FHandle, AData.constData() + done, static_cast<size_t>(AData.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail(n == 0 ? EIO : errno); // nothing written and no error: the device takes no more
        done += n;
    }
}

void TSafeFileWriter::Commit() {
    if (FHandle < 0)
        Fail(EBADF);
    if (::fsync(FHandle) != 0)
        Fail(errno);
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0)
        Fail(errno);
    try {
        MoveIntoPlace(FFileName, QFile::encodeName(FTemp->FileName()));
    } catch (...) {
        FTemp.reset();
        throw;
    }
    FTemp->Keep();
    FTemp.reset();
}

void WriteFileSafely(const QString& AFileName, const QByteArray& AData) {
    TSafeFileWriter writer(AFileName);
    writer.Write(AData);
    writer.Commit();
}

QString TemporaryFolderFor(const QString& AFileName) {
    return QFileInfo(ResolvedPath(AFileName)).absolutePath();
}

void ReplaceFile(const QString& AFileName, const QString& ATempName) {
    const QByteArray temp = QFile::encodeName(ATempName);
    const int handle = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        RaiseWriteError(QDir::toNativeSeparators(AFileName), errno);
    const bool synced = ::fsync(handle) == 0;
    const int syncError = errno;
    ::close(handle);
    if (!synced)
        RaiseWriteError(QDir::toNativeSeparators(AFileName), syncError);
    MoveIntoPlace(AFileName, temp);
}

namespace SysTestSeams {
void SetFileWriteError(int AErrorCode) {
    gInjectedWriteError = AErrorCode;
}
} // namespace SysTestSeams
