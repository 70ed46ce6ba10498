#include "platform/sys/HeapReserve.h"

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The reserves alive; the allocator's settings change with the first and return with the last.
int GReserves = 0;

#ifdef __GLIBC__
// The settings of the allocator between reserves: the largest blocks mapped on their own, and
// what the heap frees kept at its top up to twice that, as glibc's own adaptive thresholds settle
// after the first large block is freed. Any setting turns that adaptation off, so both are set.
constexpr int kMmapThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;
// glibc's default for the count of separately mapped blocks.
constexpr int kMmapMax = 65536;
#endif

void BeginReserve() {
    if (GReserves++ > 0)
        return;
#ifdef __GLIBC__
    // Every block from the heap, and the heap's top kept when the reserve's block is freed.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 0x7FFFFFFF);
#endif
}

void EndReserve() {
    if (--GReserves > 0)
        return;
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_MMAP_MAX, kMmapMax);
#endif
}

} // namespace

TKVHeapReserve::TKVHeapReserve(std::size_t ABytes, std::size_t ATouchedBytes) {
    BeginReserve();
    FBlock = std::malloc(ABytes);
    FTouchedBytes = FBlock ? std::min(ABytes, ATouchedBytes) : 0;
}

TKVHeapReserve::~TKVHeapReserve() {
    Release();
    EndReserve();
}

void TKVHeapReserve::Touch() const {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    volatile char* bytes = static_cast<volatile char*>(FBlock);
    for (std::size_t i = 0; i < FTouchedBytes; i += page)
        bytes[i] = 0;
    // The block need not start on a page: its last page may lie beyond the steps.
    if (FTouchedBytes > 0)
        bytes[FTouchedBytes - 1] = 0;
}

void TKVHeapReserve::Release() {
    std::free(FBlock);
    FBlock = nullptr;
    FTouchedBytes = 0;
}
