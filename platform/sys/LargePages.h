#pragma once

// Memory for large arrays that live for one operation (the keys of a sort): a block of
// megabytes is mapped on its own and asks the system for 2 MiB pages, which Linux gives to
// such a mapping when transparent huge pages are on "madvise" (or "always"). Filling fresh
// memory costs one page fault per page, and on virtual machines a fault of a 4 KiB page can
// cost more than sorting the rows that fill it; with 2 MiB pages a few faults fill the block.
// Where the system gives no such pages the block is mapped with ordinary ones, and smaller
// arrays come from the ordinary heap.

#include <cstddef>
#include <new>

// A block of at least ABytes; ABytes below kLargePageBlockBytes come from operator new.
void* AllocateLargePages(std::size_t ABytes);
// Frees a block of AllocateLargePages with the same ABytes.
void FreeLargePages(void* ABlock, std::size_t ABytes) noexcept;
constexpr std::size_t kLargePageBlockBytes = std::size_t(1) << 20;

// An allocator for std::vector over AllocateLargePages.
template <class T> struct TLargePageAllocator {
    using value_type = T;
    TLargePageAllocator() noexcept = default;
    template <class U> TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t ACount) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T*>(AllocateLargePages(ACount * sizeof(T)));
    }
    void deallocate(T* ABlock, std::size_t ACount) noexcept {
        FreeLargePages(ABlock, ACount * sizeof(T));
    }
    template <class U> bool operator==(const TLargePageAllocator<U>&) const noexcept {
        return true;
    }
};
