#include "platform/sys/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t MappedBytes(std::size_t ABytes) {
    return (ABytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* AllocateLargePages(std::size_t ABytes) {
    if (ABytes < kLargePageBlockBytes)
        return ::operator new(ABytes);
    const std::size_t size = MappedBytes(ABytes);
    // One huge page more than the block, so that the block can start on a huge-page boundary;
    // what lies before and after it is given back at once.
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + size + kHugePage - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the block simply keeps ordinary ones.
    madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLargePages(void* ABlock, std::size_t ABytes) noexcept {
    if (!ABlock)
        return;
    if (ABytes < kLargePageBlockBytes) {
        ::operator delete(ABlock);
        return;
    }
    munmap(ABlock, MappedBytes(ABytes));
}
