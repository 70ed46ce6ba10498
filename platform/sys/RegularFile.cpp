/*
 * Reads and opens user files only when they are regular files. OpenChecked stats the name and
 * refuses a non-regular kind or an oversized file before opening, while a missing name gets -1. It
 * then opens without waiting and checks the open descriptor again with fstat, since the name may
 * have changed between the two looks. OpenChecked reports every other failure with EFileReadError.
 * ReadRegularFile and OpenRegularFile build on it, and ReadRegularFile reads in 64 KiB pieces up
 * to one byte past the limit.
 */
#include "platform/sys/RegularFile.h"

#include "platform/sys/SystemErrors.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// These are 64 MiB (64 << 20) and 4 MiB; CheckSize states the limit in MiB by shifting Bytes right
// by 20.
const TFileSizeLimit SettingsFileLimit{qint64(64) << 20, "файлы настроек"};
const TFileSizeLimit ListFileLimit{qint64(4) << 20, "списки"};

namespace {

TFileKind KindOfMode(mode_t AMode) {
    if (S_ISREG(AMode))
        return fkRegular;
    if (S_ISDIR(AMode))
        return fkFolder;
    if (S_ISFIFO(AMode))
        return fkPipe;
    if (S_ISCHR(AMode) || S_ISBLK(AMode))
        return fkDevice;
    if (S_ISSOCK(AMode))
        return fkSocket;
    return fkOther;
}

// The kind of AFileName; fkMissing with the system's error code in AErrorCode when the name
// cannot be looked at.
TFileKind StatKind(const QString& AFileName, struct stat& AInfo, int& AErrorCode) {
    AErrorCode = 0;
    // An empty name counts as missing with ENOENT without calling stat, so callers report it like
    // an absent file.
    if (AFileName.isEmpty()) {
        AErrorCode = ENOENT;
        return fkMissing;
    }
    if (::stat(QFile::encodeName(AFileName).constData(), &AInfo) != 0) {
        AErrorCode = errno;
        return fkMissing;
    }
    return KindOfMode(AInfo.st_mode);
}

// ENOTDIR covers a path such as "a.txt/b", where a non-folder stands in for a folder; nothing can
// be under that name, so it counts as missing and not as a read failure.
bool IsMissing(int AErrorCode) {
    return AErrorCode == ENOENT || AErrorCode == ENOTDIR;
}

// Permission errors get their own wording; for every other code, AOpening chooses between the
// opening and the reading wording.
QString SystemReason(int AErrorCode, bool AOpening) {
    if (AErrorCode == EACCES || AErrorCode == EPERM)
        return QStringLiteral("нет прав на чтение этого файла");
    const QString text = SystemErrorText(AErrorCode);
    return AOpening ? QStringLiteral("файл не открывается (%1)").arg(text)
                    : QStringLiteral("файл не читается (%1)").arg(text);
}

void CheckSize(const QString& AFileName, qint64 ASize, const TFileSizeLimit* ALimit) {
    // A null ALimit turns the check off; the comparison is strict, so a file of exactly Bytes
    // passes.
    if (ALimit && ASize > ALimit->Bytes)
        throw EFileReadError(AFileName, QStringLiteral("файл больше %1 МБ, а %2 так велики не "
                                                       "бывают")
                                            .arg(ALimit->Bytes >> 20)
                                            .arg(QString::fromUtf8(ALimit->Kinds)));
}

// Opens a regular file for reading; -1 when there is nothing under the name.
int OpenChecked(const QString& AFileName, const TFileSizeLimit* ALimit) {
    struct stat info {};
    int error = 0;
    const TFileKind kind = StatKind(AFileName, info, error);
    if (kind == fkMissing) {
        if (IsMissing(error))
            return -1;
        throw EFileReadError(AFileName, SystemReason(error, true), error);
    }
    // Refused before it is opened: opening a device may act on it.
    if (kind != fkRegular)
        throw EFileReadError(AFileName, NotRegularFileReason(kind));
    CheckSize(AFileName, info.st_size, ALimit);

    // Without waiting, should a named pipe have taken the file's place since.
    const int handle = ::open(QFile::encodeName(AFileName).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        error = errno;
        if (IsMissing(error))
            return -1;
        throw EFileReadError(AFileName, SystemReason(error, true), error);
    }
    try {
        // This check sees the file actually opened: if the name was replaced by a pipe or device,
        // or the file grew after stat, the first checks would miss it.
        if (::fstat(handle, &info) != 0)
            throw EFileReadError(AFileName, SystemReason(errno, true), errno);
        if (!S_ISREG(info.st_mode))
            throw EFileReadError(AFileName, NotRegularFileReason(KindOfMode(info.st_mode)));
        CheckSize(AFileName, info.st_size, ALimit);
        // Once the file is known to be regular, blocking mode is restored for the caller's reads;
        // a failing F_GETFL leaves O_NONBLOCK set.
        const int flags = ::fcntl(handle, F_GETFL);
        if (flags >= 0)
            (void)::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
    } catch (...) {
        ::close(handle);
        // Every throw inside the try closes the descriptor before passing the error on.
        throw;
    }
    return handle;
}

} // namespace

EFileReadError::EFileReadError(const QString& AFileName, const QString& AReason, int AErrorCode)
    : Exception(QStringLiteral("Не удалось прочитать файл «%1»: %2.")
                    .arg(QDir::toNativeSeparators(AFileName), AReason)),
      FDetails(AReason), FErrorCode(AErrorCode) {}

EFileReadError::~EFileReadError() = default;

TFileKind FileKindOf(const QString& AFileName) {
    struct stat info {};
    int error = 0;
    return StatKind(AFileName, info, error);
}

QString NotRegularFileReason(TFileKind AKind) {
    // fkMissing and fkRegular give an empty reason; fkOther and any value outside the enum fall
    // through to the general wording.
    switch (AKind) {
    case fkMissing:
    case fkRegular:
        return QString();
    case fkFolder:
        return QStringLiteral("это папка, а не файл");
    case fkPipe:
        return QStringLiteral("это именованный канал, а не обычный файл");
    case fkDevice:
        return QStringLiteral("это устройство, а не обычный файл");
    case fkSocket:
        return QStringLiteral("это сокет, а не обычный файл");
    case fkOther:
        break;
    }
    return QStringLiteral("это не обычный файл");
}

void CheckRegularFile(const QString& AFileName) {
    struct stat info {};
    int error = 0;
    const TFileKind kind = StatKind(AFileName, info, error);
    // Unlike OpenChecked, a missing name is an error here, reported with the code stat gave
    // (ENOENT or ENOTDIR).
    if (kind == fkMissing)
        throw EFileReadError(AFileName,
                             IsMissing(error) ? QStringLiteral("такого файла нет")
                                              : SystemReason(error, true),
                             error);
    if (kind != fkRegular)
        throw EFileReadError(AFileName, NotRegularFileReason(kind));
}

int OpenRegularFile(const QString& AFileName) {
    const int handle = OpenChecked(AFileName, nullptr);
    // OpenChecked's -1 for a missing name becomes an error with ENOENT, even when stat reported
    // ENOTDIR.
    if (handle < 0)
        throw EFileReadError(AFileName, QStringLiteral("такого файла нет"), ENOENT);
    return handle;
}

std::optional<QByteArray> ReadRegularFile(const QString& AFileName, const TFileSizeLimit* ALimit) {
    const int handle = OpenChecked(AFileName, ALimit);
    if (handle < 0)
        return std::nullopt;
    struct stat info {};
    // The size at open time only sizes the buffer, and is 0 when fstat fails; the loop reads until
    // end of file, so a file that changed size is read as it now is.
    const qint64 expected = ::fstat(handle, &info) == 0 ? qint64(info.st_size) : 0;
    // One byte past the limit tells a file that grew beyond it while it was read.
    const qint64 most = ALimit ? ALimit->Bytes + 1 : std::numeric_limits<qint64>::max();
    QByteArray data;
    // With no limit, most is the qint64 maximum, so this reserves the size fstat gave; with a
    // limit, OpenChecked has already kept that size at or below Bytes.
    data.reserve(qsizetype(std::min(expected, most)));
    char block[65536];
    while (data.size() < most) {
        const ssize_t n =
            ::read(handle, block, size_t(std::min<qint64>(sizeof block, most - data.size())));
        // A read interrupted by a signal is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(handle);
            throw EFileReadError(AFileName, SystemReason(error, false), error);
        }
        if (n == 0)
            break;
        data.append(block, n);
    }
    ::close(handle);
    // data.size() is at most Bytes + 1 here, so a file that grew past the limit while it was read
    // is refused by this check rather than returned cut short.
    CheckSize(AFileName, data.size(), ALimit);
    return data;
}
