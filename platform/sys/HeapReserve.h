#pragma once

// Memory that a step in one piece is about to ask for, made resident before it.
//
// Filling fresh memory costs one page fault per page, and on a loaded virtual machine touching
// tens of megabytes that way takes a second. A step that must run in one piece on the windows'
// thread and allocates a large block there (a view laying out a million rows) keeps the windows
// waiting that long. A TKVHeapReserve takes a block of the size the step will ask for from the
// heap of the calling thread; Touch, on any thread (beside the windows), writes to the pages the
// step will fill; Release gives the block back to the heap just before the step. The allocator
// hands the step's request of that size the block just freed, whose pages are in memory.
//
// While a reserve lives, the heap serves large requests of the thread from itself instead of
// mapping each afresh, and keeps at its top what is freed; when the last reserve ends, blocks
// from 32 MiB on are mapped on their own again and the heap gives back what lies free at its top
// beyond 64 MiB. What a large list freed otherwise goes back to the system through
// ReleaseFreedMemory (SysUtils.h).
//
// Outside the GNU C library, or under a sanitizer's allocator, the block is an ordinary
// allocation: the step gains nothing and loses nothing.

#include <cstddef>

class TKVHeapReserve {
public:
    // A block of ABytes, of which Touch fills the first ATouchedBytes.
    TKVHeapReserve(std::size_t ABytes, std::size_t ATouchedBytes);
    // Releases the block when Release was not called.
    ~TKVHeapReserve();
    TKVHeapReserve(const TKVHeapReserve&) = delete;
    TKVHeapReserve& operator=(const TKVHeapReserve&) = delete;

    // Writes to every page of the block's front; safe on another thread than the reserve's.
    void Touch() const;
    // Gives the block back to the heap, on the thread that made the reserve; the allocator keeps
    // it for the next request of its size until the reserve ends.
    void Release();

private:
    void* FBlock = nullptr;
    std::size_t FTouchedBytes = 0;
};
