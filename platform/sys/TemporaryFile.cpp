/*
 * Names, makes and clears away the program's temporary files. A TTemporaryFile first lets
 * SweepTemporaryFiles clear its folder of files left by runs no longer alive, then picks an unused
 * name from the process id, a host-name tag and random hex digits. Create makes the file, and
 * Remove or the destructor deletes it unless Keep emptied the name. The sweep relies on
 * IsTemporaryFileName to read the pid and the tag back out of a name.
 */
#include "platform/sys/TemporaryFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kPrefix("kv-");
const QLatin1String kSuffix(".tmp");
constexpr int kTagLength = 8;

// The 8 hexadecimal digits that stand for this computer in the names.
const QString& MachineTag() {
    // The first four bytes of the SHA-1 of the host name, as eight lowercase hex digits. It is
    // computed once per process, so runs on one computer share it while its host name stays the
    // same.
    static const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha1)
            .left(kTagLength / 2)
            .toHex());
    return tag;
}

bool IsTag(QStringView AText) {
    if (AText.size() != kTagLength)
        return false;
    for (const QChar c : AText)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// A run that is gone: no process has its id. A process of another user still counts as one
// (EPERM), and so does a process that has not been reaped yet.
bool ProcessGone(qint64 APid) {
    // Signal 0 sends nothing; it only checks whether the pid can be signalled.
    return ::kill(static_cast<pid_t>(APid), 0) != 0 && errno == ESRCH;
}

} // namespace

TTemporaryFile::TTemporaryFile(const QString& AFolder) {
    SweepTemporaryFiles(AFolder);
    const QDir folder(AFolder);
    // A fresh random part is drawn until nothing stands under the name, not even a dangling link
    // that exists() alone would miss. Create's O_EXCL still refuses a name taken after this check.
    for (;;) {
        const QString name =
            QStringLiteral("%1%2-%3-%4%5")
                .arg(kPrefix)
                .arg(static_cast<qint64>(::getpid()))
                .arg(MachineTag())
                .arg(QRandomGenerator::global()->generate(), kTagLength, 16, QLatin1Char('0'))
                .arg(kSuffix);
        const QString path = folder.filePath(name);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            FFileName = path;
            return;
        }
    }
}

TTemporaryFile::~TTemporaryFile() {
    Remove();
}

int TTemporaryFile::Create() {
    // O_EXCL and O_NOFOLLOW make open fail when anything, a link included, has taken the name
    // since.
    return ::open(QFile::encodeName(FFileName).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

void TTemporaryFile::Remove() {
    if (FFileName.isEmpty())
        return;
    ::unlink(QFile::encodeName(FFileName).constData());
    // An empty name makes a second Remove, and the destructor after Keep, do nothing.
    FFileName.clear();
}

QString TemporaryFolder() {
    return QDir::tempPath();
}

bool IsTemporaryFileName(const QString& AName, qint64* APid, bool* AMachine) {
    if (!AName.startsWith(kPrefix) || !AName.endsWith(kSuffix))
        return false;
    // <pid>-<machine>-<random> between the prefix and the suffix.
    const QStringView middle =
        QStringView(AName).mid(kPrefix.size(), AName.size() - kPrefix.size() - kSuffix.size());
    const qsizetype first = middle.indexOf(QLatin1Char('-'));
    // For "kv-1234-0a1b2c3d-00ff00ff.tmp" the middle is "1234-0a1b2c3d-00ff00ff": first is 4, the
    // size must be 4 + 2 + 16 = 22, and the dash at 13 separates the tag from the random part. A
    // pid longer than 10 digits is refused.
    if (first <= 0 || first > 10 || middle.size() != first + 2 + 2 * kTagLength ||
        middle[first + 1 + kTagLength] != QLatin1Char('-'))
        return false;
    const QStringView pid = middle.left(first);
    const QStringView machine = middle.mid(first + 1, kTagLength);
    // A leading zero is refused so that each pid has one spelling; pids 0 and 1 are refused below.
    if (pid[0] == QLatin1Char('0') || !IsTag(machine) || !IsTag(middle.right(kTagLength)))
        return false;
    bool ok = false;
    const qint64 value = pid.toLongLong(&ok);
    if (!ok || value <= 1 || value > std::numeric_limits<pid_t>::max())
        return false;
    if (APid)
        *APid = value;
    if (AMachine)
        *AMachine = machine == MachineTag();
    return true;
}

int SweepTemporaryFiles(const QString& AFolder) {
    const int folder =
        ::open(QFile::encodeName(AFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    // fdopendir takes over the handle, so the closedir at the end closes it too.
    DIR* entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return 0;
    }
    int removed = 0;
    const uid_t user = ::getuid();
    while (const dirent* entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        qint64 pid = 0;
        bool machine = false;
        if (!IsTemporaryFileName(name, &pid, &machine) || !machine || pid == ::getpid() ||
            !ProcessGone(pid))
            continue;
        // Looked at and removed through the folder's handle: a name swapped meanwhile for a
        // link or a folder is not followed.
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != user)
            continue;
        // Flags 0 remove a file, never a folder.
        if (::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(entries);
    return removed;
}
