#include "platform/sys/LargePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t MappedBytes(std::size_t ABytes) {
    return (ABytes + kHugePage - 1) / kHugePage * kHugePage;
}

// A block of ABytes (a multiple of kHugePage) starting on a huge-page boundary; asks for huge
// pages when AHuge.
void* MapAligned(std::size_t ABytes, bool AHuge) {
    // One huge page more than the block, so that the block can start on a huge-page boundary;
    // what lies before and after it is given back at once.
    void* mapped = mmap(nullptr, ABytes + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + ABytes + kHugePage - (aligned + ABytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + ABytes), tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the block simply keeps ordinary ones.
    if (AHuge)
        madvise(block, ABytes, MADV_HUGEPAGE);
#endif
    return block;
}

} // namespace

void* AllocateLargePages(std::size_t ABytes) {
    if (ABytes < kLargePageBlockBytes)
        return ::operator new(ABytes);
    return MapAligned(MappedBytes(ABytes), true);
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

// ------------------------------------------------------------------------ small objects

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kPoolBlockBytes = kHugePage;

struct TFreeObject {
    TFreeObject* Next;
};

} // namespace

// The head of a block, at its start: the objects follow it.
struct TSmallObjectPool::TBlock {
    TBlock* Prev = nullptr; // in the list of blocks with room of its size
    TBlock* Next = nullptr;
    TFreeObject* Free = nullptr; // objects freed
    char* Unused = nullptr;      // the objects never given out start here
    std::size_t Live = 0;
    std::size_t ObjectBytes = 0;
    bool Listed = false;

    static constexpr std::size_t kHeadBytes = 64;
    bool HasRoom() const {
        return Free || std::size_t(Unused - reinterpret_cast<const char*>(this)) + ObjectBytes <=
                           kPoolBlockBytes;
    }
};

TSmallObjectPool::~TSmallObjectPool() {
    for (TBlock* block : FBlocks)
        munmap(block, kPoolBlockBytes);
}

void TSmallObjectPool::Link(TSize& ASize, TBlock* ABlock) noexcept {
    ABlock->Prev = nullptr;
    ABlock->Next = ASize.WithRoom;
    if (ASize.WithRoom)
        ASize.WithRoom->Prev = ABlock;
    ASize.WithRoom = ABlock;
    ABlock->Listed = true;
}

void TSmallObjectPool::Unlink(TSize& ASize, TBlock* ABlock) noexcept {
    if (ABlock->Prev)
        ABlock->Prev->Next = ABlock->Next;
    else
        ASize.WithRoom = ABlock->Next;
    if (ABlock->Next)
        ABlock->Next->Prev = ABlock->Prev;
    ABlock->Prev = ABlock->Next = nullptr;
    ABlock->Listed = false;
}

void* TSmallObjectPool::Allocate(std::size_t ABytes) {
    static_assert(sizeof(TBlock) <= TBlock::kHeadBytes);
    if (ABytes == 0 || ABytes > kSmallObjectBytes)
        return ::operator new(ABytes);
    const std::size_t index = (ABytes - 1) / kGranule;
    const std::lock_guard lock(FMutex);
    TSize& size = FSizes[index];
    TBlock* block = size.WithRoom;
    if (!block) {
        // The first block of a size keeps ordinary pages: a size of few objects touches a few
        // of them, not a huge page.
        FBlocks.reserve(FBlocks.size() + 1);
        void* memory = MapAligned(kPoolBlockBytes, size.Blocks > 0);
        block = new (memory) TBlock;
        FBlocks.push_back(block);
        block->ObjectBytes = (index + 1) * kGranule;
        block->Unused = static_cast<char*>(memory) + TBlock::kHeadBytes;
        ++size.Blocks;
        Link(size, block);
    }
    void* object;
    if (block->Free) {
        object = block->Free;
        block->Free = block->Free->Next;
    } else {
        object = block->Unused;
        block->Unused += block->ObjectBytes;
    }
    ++block->Live;
    if (!block->HasRoom())
        Unlink(size, block);
    return object;
}

void TSmallObjectPool::Free(void* AObject, std::size_t ABytes) noexcept {
    if (!AObject)
        return;
    if (ABytes == 0 || ABytes > kSmallObjectBytes) {
        ::operator delete(AObject);
        return;
    }
    auto* block = reinterpret_cast<TBlock*>(reinterpret_cast<std::uintptr_t>(AObject) &
                                            ~(kPoolBlockBytes - 1));
    const std::lock_guard lock(FMutex);
    auto* object = static_cast<TFreeObject*>(AObject);
    object->Next = block->Free;
    block->Free = object;
    --block->Live;
    if (!block->Listed)
        Link(FSizes[(block->ObjectBytes - 1) / kGranule], block);
}

std::size_t TSmallObjectPool::ReleaseEmptyBlocks() noexcept {
    const std::lock_guard lock(FMutex);
    std::size_t released = 0;
    for (TSize& size : FSizes) {
        for (TBlock* block = size.WithRoom; block;) {
            TBlock* next = block->Next;
            if (block->Live == 0) {
                Unlink(size, block);
                FBlocks.erase(std::find(FBlocks.begin(), FBlocks.end(), block));
                munmap(block, kPoolBlockBytes);
                --size.Blocks;
                ++released;
            }
            block = next;
        }
    }
    return released;
}

std::size_t TSmallObjectPool::BlockCount() const {
    const std::lock_guard lock(FMutex);
    return FBlocks.size();
}

TSmallObjectPool& TSmallObjectPool::Shared() {
    // Never destroyed: objects of static lifetime may be freed after every destructor ran.
    static TSmallObjectPool* const pool = new TSmallObjectPool;
    return *pool;
}

#if defined(__SANITIZE_ADDRESS__)
#define KV_SMALL_OBJECTS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_SMALL_OBJECTS_ON_HEAP 1
#endif
#endif

void* AllocateSmallObject(std::size_t ABytes) {
#ifdef KV_SMALL_OBJECTS_ON_HEAP
    return ::operator new(ABytes);
#else
    return TSmallObjectPool::Shared().Allocate(ABytes);
#endif
}

void FreeSmallObject(void* AObject, std::size_t ABytes) noexcept {
#ifdef KV_SMALL_OBJECTS_ON_HEAP
    // The sanitizer checks the size given back against the size allocated.
    ::operator delete(AObject, ABytes);
#else
    TSmallObjectPool::Shared().Free(AObject, ABytes);
#endif
}
