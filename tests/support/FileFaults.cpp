/*
 * Makes writes to one chosen file fail by defining pwrite64 in the process. Each call compares the
 * written descriptor with the device and inode that a TFileWriteFault took from the file's name. A
 * match fails with EIO and raises the shared count, and any other write goes on to the next
 * pwrite64.
 */
#include "tests/support/FileFaults.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The file whose writes fail, by device and inode; 0 when none.
std::atomic<dev_t> gDevice{0};
std::atomic<ino_t> gInode{0};
std::atomic<int> gFailed{0};

using TPwrite64 = ssize_t (*)(int, const void*, size_t, off64_t);

TPwrite64 NextPwrite64() {
    // Looked up once, on the first write that passes through; RTLD_NEXT skips this definition, so
    // the call does not come back here.
    static const auto next = reinterpret_cast<TPwrite64>(dlsym(RTLD_NEXT, "pwrite64"));
    return next;
}

bool FailsWrites(int AFd) {
    const ino_t inode = gInode.load();
    if (inode == 0)
        return false;
    struct stat st;
    // Matching by inode and device catches the file under any name or descriptor, and a descriptor
    // that fstat cannot read is passed on.
    return fstat(AFd, &st) == 0 && st.st_ino == inode && st.st_dev == gDevice.load();
}

} // namespace

extern "C" ssize_t pwrite64(int AFd, const void* ABuffer, size_t ACount, off64_t AOffset) {
    if (FailsWrites(AFd)) {
        ++gFailed;
        errno = EIO;
        return -1;
    }
    return NextPwrite64()(AFd, ABuffer, ACount, AOffset);
}

TFileWriteFault::TFileWriteFault(const QString& AFileName) {
    struct stat st;
    if (stat(QFile::encodeName(AFileName).constData(), &st) != 0)
        return;
    gFailed = 0;
    gDevice = st.st_dev;
    // The inode is stored last and cleared first, because FailsWrites reads it first; a write that
    // sees it nonzero then also sees its device.
    gInode = st.st_ino;
}

TFileWriteFault::~TFileWriteFault() {
    gInode = 0;
    gDevice = 0;
}

int TFileWriteFault::Failed() {
    return gFailed.load();
}
