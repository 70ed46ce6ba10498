/*
 * Builds the non-regular files that the refusal tests need, checks afterwards that they still
 * stand, and watches for a test stuck on a named pipe. MakeNonRegularFile picks a system call per
 * kind and returns an empty text on success or the failing call with the system's message.
 * IsNonRegularFile then stats the path, following links, to confirm the kind. THangGuard's watcher
 * thread and destructor share FEnded under FMutex, with FDone waking the watcher early.
 */
#include "tests/support/NonRegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString SystemError(const char* AWhat) {
    // Reads errno, so it must be called straight after the failing call, giving for example
    // "mkfifo: File exists".
    return QStringLiteral("%1: %2").arg(QLatin1String(AWhat),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

// A character device node of the process's own (major 1: the memory devices, minor 3 null, 5
// zero), or a link to the system's when no node can be made.
QString MakeDevice(const QString& APath, unsigned AMinor, const char* ASystemDevice) {
    const QByteArray path = QFile::encodeName(APath);
    if (geteuid() == 0) {
        // Only root tries mknod for a character device, and a failure there is returned rather
        // than falling back to a link.
        if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, AMinor)) == 0)
            return QString();
        return SystemError("mknod");
    }
    if (::symlink(ASystemDevice, path.constData()) == 0)
        return QString();
    return SystemError("symlink");
}

QString MakeSocket(const QString& APath) {
    const QByteArray path = QFile::encodeName(APath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero byte, so a path exactly its size is refused too; the
    // zeroed address supplies that byte after the copy.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return QStringLiteral("socket path too long");
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (handle < 0)
        return SystemError("socket");
    // The socket file stays after the socket is closed.
    const bool bound =
        ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The error text is taken before close, which could change errno.
    const QString error = bound ? QString() : SystemError("bind");
    ::close(handle);
    return error;
}

} // namespace

const std::vector<TNonRegularCase>& NonRegularCases() {
    // Built on the first call and kept for the program's life; both device kinds share one refusal
    // text.
    static const std::vector<TNonRegularCase> cases = {
        {skPipe, "a named pipe", "это именованный канал, а не обычный файл"},
        {skFolder, "a folder", "это папка, а не файл"},
        {skEndlessDeviceLink, "a link to an endless device", "это устройство, а не обычный файл"},
        {skDevice, "a device", "это устройство, а не обычный файл"},
        {skSocket, "a unix socket", "это сокет, а не обычный файл"},
    };
    return cases;
}

QString MakeNonRegularFile(TNonRegularKind AKind, const QString& APath,
                           const QString& ADeviceFolder) {
    const QByteArray path = QFile::encodeName(APath);
    switch (AKind) {
    case skPipe:
        return ::mkfifo(path.constData(), 0644) == 0 ? QString() : SystemError("mkfifo");
    case skFolder:
        return QDir().mkdir(APath) ? QString() : QStringLiteral("mkdir failed");
    case skEndlessDeviceLink: {
        // Unless root, the link points at /dev/zero itself; as root it points at a node named
        // after APath's file name, e.g. out.csv gives out.csv.zero in ADeviceFolder.
        QString device = QStringLiteral("/dev/zero");
        if (geteuid() == 0) {
            // The result is not checked: a folder that cannot be made shows up as mknod's error
            // below.
            QDir().mkpath(ADeviceFolder);
            device =
                QDir(ADeviceFolder).filePath(QFileInfo(APath).fileName() + QStringLiteral(".zero"));
            if (const QString error = MakeDevice(device, 5, "/dev/zero"); !error.isEmpty())
                return error;
        }
        return ::symlink(QFile::encodeName(device).constData(), path.constData()) == 0
                   ? QString()
                   : SystemError("symlink");
    }
    case skDevice:
        return MakeDevice(APath, 3, "/dev/null");
    case skSocket:
        return MakeSocket(APath);
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("unknown kind");
}

bool IsNonRegularFile(TNonRegularKind AKind, const QString& APath) {
    struct stat info {};
    // stat follows links, so a dangling link or a missing path gives false, and a link kind is
    // known by its target's type plus QFileInfo seeing the path itself as a link.
    if (::stat(QFile::encodeName(APath).constData(), &info) != 0)
        return false;
    switch (AKind) {
    case skPipe:
        return S_ISFIFO(info.st_mode);
    case skFolder:
        return S_ISDIR(info.st_mode);
    case skEndlessDeviceLink:
        return S_ISCHR(info.st_mode) && QFileInfo(APath).isSymLink();
    case skDevice:
        // A link to /dev/null also passes, since stat follows it.
        return S_ISCHR(info.st_mode);
    case skSocket:
        return S_ISSOCK(info.st_mode);
    }
    return false;
}

THangGuard::THangGuard(QStringList APipes, int ASeconds) : FPipes(std::move(APipes)) {
    FWatcher = std::thread([this, ASeconds] {
        std::unique_lock lock(FMutex);
        // Returns at once when the destructor set FEnded within ASeconds; the predicate also
        // covers a notify that came before the wait.
        if (FDone.wait_for(lock, std::chrono::seconds(ASeconds), [this] { return FEnded; }))
            return;
        FFired = true;
        while (!FEnded) {
            for (const QString& pipe : FPipes) {
                // With O_NONBLOCK, opening a pipe with no reader fails at once instead of blocking
                // this thread; with a reader waiting in open, this open lets it go on, and the
                // close gives it end of file.
                const int handle =
                    ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (handle >= 0)
                    ::close(handle);
            }
            // The wait releases FMutex, so the destructor can take it and set FEnded; otherwise
            // the pipes are opened again after 100 ms.
            FDone.wait_for(lock, std::chrono::milliseconds(100), [this] { return FEnded; });
        }
    });
}

THangGuard::~THangGuard() {
    {
        const std::lock_guard lock(FMutex);
        // Set under the mutex so the watcher cannot miss it between testing the predicate and
        // starting to wait.
        FEnded = true;
    }
    FDone.notify_all();
    // Joined before the members go, since the thread uses this object.
    FWatcher.join();
}
