/*
 * Finds the drive type under a path from its mount's file system type through QStorageInfo, the
 * program's folder, and whether a folder is writable. GetDriveTypeOfPath and IsFolderWritable
 * consult settings for tests first. These are kept in two maps keyed by clean absolute folder
 * paths. SeamFor picks the deepest folder that contains the path, and Reset empties both maps and
 * the write error.
 */
#include "platform/sys/SysDrive.h"

#include "platform/sys/UserFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <map>
#include <optional>
#include <unistd.h>

namespace {

// Keys and lookups both pass through CleanAbsolute, so "/a/./b/" and "/a/b" name the same entry.
std::map<QString, int> gDriveTypes;
std::map<QString, bool> gWritable;

QString CleanAbsolute(const QString& APath) {
    return QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

// The value set for the deepest folder that holds APath (an absolute, clean path).
template <typename T>
std::optional<T> SeamFor(const std::map<QString, T>& ASettings, const QString& APath) {
    std::optional<T> result;
    qsizetype depth = -1;
    for (const auto& [folder, value] : ASettings) {
        // A prefix counts only when a '/' follows the folder, so /data holds /data/x but not
        // /database; the root holds every path. With settings for / and /data and the path
        // /data/x, both match, and /data wins as the longer key.
        const bool inside = APath == folder || folder == QLatin1String("/") ||
                            APath.startsWith(folder + QLatin1Char('/'));
        if (inside && folder.size() > depth) {
            depth = folder.size();
            result = value;
        }
    }
    return result;
}

} // namespace

int DriveTypeOfFileSystem(const QByteArray& AFileSystemType) {
    static const char* const kRemote[] = {
        "nfs", "nfs4", "cifs",      "smb3",      "smbfs",          "sshfs", "fuse.sshfs",
        "9p",  "ceph", "fuse.ceph", "glusterfs", "fuse.glusterfs", "afs",   "ncpfs"};
    // Spaces around the type and its case are ignored, so " NFS4 " counts as remote; any other
    // non-empty type counts as fixed.
    const QByteArray type = AFileSystemType.trimmed().toLower();
    if (type.isEmpty())
        return dtUnknown;
    for (const char* remote : kRemote)
        if (type == remote)
            return dtRemote;
    if (type == "iso9660" || type == "udf")
        return dtCDROM;
    if (type == "tmpfs" || type == "ramfs")
        return dtRamDisk;
    return dtFixed;
}

int GetDriveTypeOfPath(const QString& APath) {
    if (APath.trimmed().isEmpty())
        return dtUnknown;
    QString path = CleanAbsolute(APath);
    if (const std::optional<int> seam = SeamFor(gDriveTypes, path))
        return *seam;
    // QStorageInfo needs an existing path: climb to the nearest existing folder.
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        // At the root the parent equals the path, which ends the climb when even the root does not
        // exist.
        if (parent == path)
            return dtUnknown;
        path = parent;
    }
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return dtUnknown;
    return DriveTypeOfFileSystem(storage.fileSystemType());
}

QString ProgramFolder() {
    QString folder;
    // Without an application object, the folder comes from the resolved link /proc/self/exe.
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    else
        folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool IsFolderWritable(const QString& AFolder) {
    const QString folder = CleanAbsolute(AFolder);
    // A setting for a folder or any folder above it overrides the system's answer.
    if (const std::optional<bool> seam = SeamFor(gWritable, folder))
        return *seam;
    // access() also answers "read-only file system" for root, for whom mode bits do not count.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

namespace SysTestSeams {

void SetDriveType(const QString& AFolder, int ADriveType) {
    gDriveTypes[CleanAbsolute(AFolder)] = ADriveType;
}

void SetFolderWritable(const QString& AFolder, bool AWritable) {
    gWritable[CleanAbsolute(AFolder)] = AWritable;
}

void Reset() {
    gDriveTypes.clear();
    gWritable.clear();
    SetFileWriteError(0);
}

} // namespace SysTestSeams
