#pragma once

// TKVKeyIndex: a hash table from a 64-bit key to a 32-bit value, the key index of the row
// lists. It keeps its entries in one array of 12-byte slots (open addressing, linear probing)
// and grows so that at most three slots in four are used; Erase moves the slots that follow
// back, so that no deleted marks pile up.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

// A slot of the table: a key in two halves (so that a slot takes 12 bytes) and its value.
struct TKVKeyIndexSlot {
    quint32 KeyLow = 0;
    quint32 KeyHigh = 0;
    quint32 Value = 0xFFFFFFFFu;
};
using TKVKeyIndexSlots = std::vector<TKVKeyIndexSlot>;

class TKVKeyIndex {
public:
    // The value that marks an empty slot; it is never stored.
    static constexpr quint32 kNone = 0xFFFFFFFFu;

    std::size_t Size() const { return FSize; }

    // Removes every entry and frees the table.
    void Clear() {
        FSlots = {};
        FSize = 0;
    }

    // An empty table with room for a count of entries, made apart from the index: filling a
    // table for a million entries takes long, so a caller may make it on another thread while
    // the windows answer, and hand it to Reserve.
    class TTable {
        friend class TKVKeyIndex;
        TKVKeyIndexSlots FSlots;
    };
    static TTable EmptyTable(std::size_t ACount) {
        TTable table;
        table.FSlots.assign(SlotsFor(ACount), TSlot{});
        return table;
    }

    // Makes room for ACount entries, so that filling it up to that does not grow the table.
    // ATable, when made by EmptyTable for at least ACount, is taken instead of a new one.
    void Reserve(std::size_t ACount, TTable ATable = {}) {
        const std::size_t needed = SlotsFor(ACount);
        if (needed <= FSlots.size())
            return;
        if (ATable.FSlots.size() < needed)
            ATable = EmptyTable(ACount);
        Rehash(std::move(ATable.FSlots));
    }

    // Gives back the room of a table that grew far beyond its entries (grown entry by entry
    // through a load of unknown size), so that searches keep to a table of their size.
    void Fit() {
        const std::size_t needed = SlotsFor(FSize);
        if (FSlots.size() > needed + needed / 2)
            Rehash(std::max<std::size_t>(16, needed));
    }

    // The value of AKey, kNone when absent.
    quint32 Find(quint64 AKey) const {
        if (FSlots.empty())
            return kNone;
        for (std::size_t i = Home(AKey);; i = Next(i)) {
            const TSlot& slot = FSlots[i];
            if (slot.Value == kNone || KeyOf(slot) == AKey)
                return slot.Value;
        }
    }

    // Stores AValue (not kNone) under AKey, replacing the value it had.
    void Put(quint64 AKey, quint32 AValue) {
        if ((FSize + 1) * 4 > FSlots.size() * 3)
            Grow();
        std::size_t i = Home(AKey);
        while (FSlots[i].Value != kNone && KeyOf(FSlots[i]) != AKey)
            i = Next(i);
        if (FSlots[i].Value == kNone)
            ++FSize;
        FSlots[i] = {static_cast<quint32>(AKey), static_cast<quint32>(AKey >> 32), AValue};
    }

    // The value of AKey when it is present; otherwise stores AValue (not kNone) under it and
    // returns kNone. One search where Find and then Put would take two.
    quint32 FindOrPut(quint64 AKey, quint32 AValue) {
        if ((FSize + 1) * 4 > FSlots.size() * 3)
            Grow();
        std::size_t i = Home(AKey);
        for (; FSlots[i].Value != kNone; i = Next(i))
            if (KeyOf(FSlots[i]) == AKey)
                return FSlots[i].Value;
        ++FSize;
        FSlots[i] = {static_cast<quint32>(AKey), static_cast<quint32>(AKey >> 32), AValue};
        return kNone;
    }

    // Removes AKey; nothing happens when it is absent.
    void Erase(quint64 AKey) {
        if (FSlots.empty())
            return;
        std::size_t hole = Home(AKey);
        for (;; hole = Next(hole)) {
            if (FSlots[hole].Value == kNone)
                return;
            if (KeyOf(FSlots[hole]) == AKey)
                break;
        }
        // Each following slot of the run moves into the hole unless its home lies cyclically
        // after the hole (then a search for it would never pass the hole).
        for (std::size_t j = Next(hole); FSlots[j].Value != kNone; j = Next(j)) {
            const std::size_t home = Home(KeyOf(FSlots[j]));
            const bool stays = hole <= j ? hole < home && home <= j : hole < home || home <= j;
            if (!stays) {
                FSlots[hole] = FSlots[j];
                hole = j;
            }
        }
        FSlots[hole].Value = kNone;
        --FSize;
    }

private:
    using TSlot = TKVKeyIndexSlot;
    using TSlots = TKVKeyIndexSlots;

    // The slots a table of ACount entries takes: at most three in four used.
    static std::size_t SlotsFor(std::size_t ACount) { return ACount + ACount / 3 + 1; }

    static quint64 KeyOf(const TSlot& ASlot) {
        return (quint64(ASlot.KeyHigh) << 32) | ASlot.KeyLow;
    }

    // The first slot to try for AKey: the key's bits mixed, then scaled to the table size.
    std::size_t Home(quint64 AKey) const {
        AKey ^= AKey >> 33;
        AKey *= 0xff51afd7ed558ccdULL;
        AKey ^= AKey >> 33;
        AKey *= 0xc4ceb9fe1a85ec53ULL;
        AKey ^= AKey >> 33;
        return static_cast<std::size_t>((static_cast<unsigned __int128>(AKey) * FSlots.size()) >>
                                        64);
    }

    std::size_t Next(std::size_t AIndex) const {
        return AIndex + 1 == FSlots.size() ? 0 : AIndex + 1;
    }

    // A full table grows: fourfold while it is small beside a large load's, twice after; a
    // load of unknown size then moves each key fewer times (Fit gives back the excess).
    void Grow() {
        const std::size_t size = FSlots.size();
        Rehash(std::max<std::size_t>(16, size < (std::size_t(1) << 20) ? size * 4 : size * 2));
    }

    void Rehash(std::size_t ASlots) {
        TSlots fresh;
        fresh.assign(ASlots, TSlot{});
        Rehash(std::move(fresh));
    }
    // Moves every entry into AFresh, an empty table with room for them.
    void Rehash(TSlots AFresh) {
        TSlots old = std::move(FSlots);
        FSlots = std::move(AFresh);
        // The keys are distinct and the table has room: each goes to the first free slot from
        // its home, with no key to compare and no growth to test.
        for (const TSlot& slot : old)
            if (slot.Value != kNone) {
                std::size_t i = Home(KeyOf(slot));
                while (FSlots[i].Value != kNone)
                    i = Next(i);
                FSlots[i] = slot;
            }
    }

    TSlots FSlots;
    std::size_t FSize = 0;
};
