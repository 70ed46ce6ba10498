// Memory made resident ahead of a step in one piece: the step's request of the block's size takes
// the block touched on another thread, without a page fault per page, and once the reserve ends
// the largest blocks are mapped on their own again.

#include "platform/sys/HeapReserve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>

namespace {

#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
// The page faults of the calling thread so far.
long ThreadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}
#endif

TEST(HeapReserve, TheNextRequestOfItsSizeTakesTheBlockTouchedOnAnotherThread) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    // Larger than any block the heap serves by itself: mapped afresh without a reserve.
    constexpr std::size_t kBytes = std::size_t(48) << 20;
    constexpr long kFreshPages = kBytes / 4096;
    {
        TKVHeapReserve reserve(kBytes, kBytes);
        std::thread toucher([&reserve] { reserve.Touch(); });
        toucher.join();
        reserve.Release();

        const long before = ThreadFaults();
        auto* volatile block = static_cast<char*>(std::malloc(kBytes));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < kBytes; i += 4096)
            block[i] = 1;
        const long faults = ThreadFaults() - before;
        std::free(block);
        EXPECT_LT(faults, kFreshPages / 16);
    }
    // A block larger than the heap holds free is mapped on its own again, so that freeing it
    // gives it back at once.
    const std::size_t mapped = mallinfo2().hblkhd;
    auto* volatile block = static_cast<char*>(std::malloc(4 * kBytes));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mapped + 4 * kBytes);
    std::free(block);
    EXPECT_EQ(mallinfo2().hblkhd, mapped);
#endif
}

} // namespace
