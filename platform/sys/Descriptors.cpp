/*
 * Closes every descriptor from 3 up, or marks each close-on-exec, with close_range, falling back
 * to one call per descriptor up to the open-file limit when that fails. The caller's errno is put
 * back at the end, whatever the calls did.
 */
#include "platform/sys/Descriptors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

void ReleaseDescriptorsFromThree(bool ACloseOnExec) {
    constexpr unsigned kFirst = 3;
    const int savedErrno = errno;
    if (::close_range(kFirst, ~0U, ACloseOnExec ? CLOSE_RANGE_CLOEXEC : 0) != 0) {
        // A kernel before 5.11 knows no such call or no such flag: every descriptor the limit
        // allows is visited.
        rlimit limit{};
        // 1024 when the limit cannot be read; an unlimited soft limit is cut to the largest int.
        int last = 1024;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
            last =
                static_cast<int>(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max()));
        for (int fd = kFirst; fd < last; ++fd) {
            if (!ACloseOnExec) {
                ::close(fd);
                continue;
            }
            const int flags = ::fcntl(fd, F_GETFD);
            // A negative result means the descriptor is not open; those already marked are left
            // alone.
            if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
                ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
    errno = savedErrno;
}
