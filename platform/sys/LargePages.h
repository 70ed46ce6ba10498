#pragma once

// Memory for large arrays that live for one operation (the keys of a sort): a block of
// megabytes is mapped on its own and asks the system for 2 MiB pages, which Linux gives to
// such a mapping when transparent huge pages are on "madvise" (or "always"). Filling fresh
// memory costs one page fault per page, and on virtual machines a fault of a 4 KiB page can
// cost more than sorting the rows that fill it; with 2 MiB pages a few faults fill the block.
// Where the system gives no such pages the block is mapped with ordinary ones, and smaller
// arrays come from the ordinary heap.

#include <array>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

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

constexpr std::size_t kSmallObjectBytes = 256;

// Objects made by the thousand in one go and freed one by one (the rows of a list and their
// texts): each is carved from a block of 2 MiB that holds objects of one size, a multiple of 16
// bytes up to kSmallObjectBytes. The blocks of a size after its first lie in large pages, so a
// load of 100,000 rows faults a few pages in, not thousands; the place of a freed object is
// taken by the next one of its size. A block whose objects are all freed stays for the next
// load until ReleaseEmptyBlocks gives it back. Safe to use from several threads.
class TSmallObjectPool {
public:
    TSmallObjectPool() = default;
    // Gives every block back: objects still alive are lost with them.
    ~TSmallObjectPool();
    TSmallObjectPool(const TSmallObjectPool&) = delete;
    TSmallObjectPool& operator=(const TSmallObjectPool&) = delete;

    // At least ABytes, aligned to 16 bytes; larger objects come from operator new.
    void* Allocate(std::size_t ABytes);
    // Frees an object of Allocate, ABytes the number it was asked for.
    void Free(void* AObject, std::size_t ABytes) noexcept;
    // Gives back the blocks none of whose objects is alive; returns how many.
    std::size_t ReleaseEmptyBlocks() noexcept;
    std::size_t BlockCount() const;

    // The pool of the rows and texts of the data model.
    static TSmallObjectPool& Shared();

private:
    struct TBlock;
    struct TSize {
        TBlock* WithRoom = nullptr; // the blocks that have room, newest first
        std::size_t Blocks = 0;
    };
    void Link(TSize& ASize, TBlock* ABlock) noexcept;
    void Unlink(TSize& ASize, TBlock* ABlock) noexcept;

    mutable std::mutex FMutex;
    std::array<TSize, kSmallObjectBytes / 16> FSizes;
    std::vector<TBlock*> FBlocks;
};

// The shared pool's Allocate and Free; a build with the address sanitizer takes operator new
// and the sized operator delete instead, so that the sanitizer watches every object and checks
// the size each is freed with.
void* AllocateSmallObject(std::size_t ABytes);
void FreeSmallObject(void* AObject, std::size_t ABytes) noexcept;

// A class derived from this one is made by new in the shared pool of small objects. Objects of
// such a class must be deleted through a pointer to their own class (or to a base with a
// virtual destructor), so that the size given back is theirs.
struct TSmallPoolObject {
    static void* operator new(std::size_t ASize) { return AllocateSmallObject(ASize); }
    static void operator delete(void* AObject, std::size_t ASize) noexcept {
        FreeSmallObject(AObject, ASize);
    }
};
