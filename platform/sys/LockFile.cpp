/*
 * Implements TLockFile over POSIX descriptors. Create opens with O_CREAT|O_EXCL, so it fails with
 * EEXIST when the file already exists. Close drops the descriptor, Remove unlinks the name, and
 * Release and the destructor run both in that order. FHandle alone says whether the lock is held,
 * while FFileName outlives Close so that Remove can still find the file.
 */
#include "platform/sys/LockFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString LockFileNameOf(const QString& ADataBaseFileName) {
    return ADataBaseFileName + QStringLiteral(".dblock");
}

TLockFile::~TLockFile() {
    if (Held())
        Release();
}

bool TLockFile::Create(const QString& AFileName, int& AErrorCode) {
    // A second Create on a held lock is refused with EBUSY, so the open descriptor and name of the
    // held lock are kept.
    if (Held()) {
        AErrorCode = EBUSY;
        return false;
    }
    const QByteArray name = QFile::encodeName(AFileName);
    const int handle = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle < 0) {
        AErrorCode = errno;
        return false;
    }
    FHandle = handle;
    FFileName = AFileName;
    AErrorCode = 0;
    return true;
}

bool TLockFile::Close(int& AErrorCode) {
    if (!Held())
        return true;
    const int handle = FHandle;
    // The descriptor is released by close() even when it reports an error.
    FHandle = -1;
    if (::close(handle) != 0) {
        AErrorCode = errno;
        return false;
    }
    return true;
}

bool TLockFile::Remove(int& AErrorCode) {
    if (FFileName.isEmpty())
        return true;
    if (::unlink(QFile::encodeName(FFileName).constData()) != 0) {
        AErrorCode = errno;
        return false;
    }
    // This is cleared only after unlink succeeds, so a failed Remove can be tried again; a later
    // Remove then returns true at once.
    FFileName.clear();
    return true;
}

void TLockFile::Release() {
    int error = 0;
    Close(error);
    Remove(error);
}
