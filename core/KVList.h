#pragma once

// The pattern that every row class and every row list of the data model follows.
//
// Rows of the nine shareable tables carry the key (DBId, Id), all other rows Id alone; an Id
// of 0 marks a row not stored yet. A row class derives from TKVDBRow or TKVLocalRow, which
// hold the key and SetPKey; a list class derives from TKVList over its row type and adds only
// its own AddData and UpdateDataByPKey signatures and special operations.
//
// TKVList keeps its rows in insertion order and owns them. It behaves as a list that is
// searched from its first row, first match wins, but it keeps a hash index from key to rows,
// so that key searches take constant time however long the list grows:
// - FindIndexByPKey: -1 on an empty list (nothing changes); otherwise Modified is cleared
//   and the cursor left on the first row with the key, or past the end (Eof) when absent.
// - ExistsItemByPKey, GetItemByPKey, DeleteByPKey, UpdateDataByPKey move the cursor alike.
//   GetItemByPKey gives nullptr for an Id of 0 without searching.
// - AddData appends (a key already present is appended again) and sets Modified; so does a
//   delete. While Modified is set, Next does nothing and GetRecord gives nullptr: a walk that
//   changes its list starts again with First.
// - First raises "Items not found" on an empty list; Next and GetRecord raise it when the
//   cursor is at no row (past the end, or no First yet).
// Rows handed out stay owned by the list and die with DeleteByPKey, Clear or the list.

#include "core/KVCommon.h"
#include "core/KVKeyIndex.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Keys

// The key of a row of a shareable table.
struct TKVDBKey {
    static constexpr bool HasDBId = true;
    quint32 DBId = 0;
    quint32 Id = 0;
    quint64 Packed() const { return (quint64(DBId) << 32) | Id; }
    friend bool operator==(const TKVDBKey&, const TKVDBKey&) = default;
};

// The key of a row of a table of this database only.
struct TKVLocalKey {
    static constexpr bool HasDBId = false;
    quint32 Id = 0;
    quint64 Packed() const { return Id; }
    friend bool operator==(const TKVLocalKey&, const TKVLocalKey&) = default;
};

// Base of the rows keyed by (DBId, Id).
class TKVDBRow {
public:
    TKVDBRow(quint32 ADBId, quint32 AId) : FDBId(ADBId), FId(AId) {}

    quint32 DBId() const { return FDBId; }
    quint32 Id() const { return FId; }
    TKVDBKey PKey() const { return {FDBId, FId}; }
    // Sets the key of a row not stored yet (Id 0); a stored row keeps its key: false.
    bool SetPKey(quint32 ADBId, quint32 AId) {
        if (FId != 0)
            return false;
        FDBId = ADBId;
        FId = AId;
        return true;
    }

protected:
    quint32 FDBId;
    quint32 FId;
};

// Base of the rows keyed by Id alone.
class TKVLocalRow {
public:
    explicit TKVLocalRow(quint32 AId) : FId(AId) {}

    quint32 Id() const { return FId; }
    TKVLocalKey PKey() const { return {FId}; }
    bool SetPKey(quint32 AId) {
        if (FId != 0)
            return false;
        FId = AId;
        return true;
    }

protected:
    quint32 FId;
};

// ---------------------------------------------------------------------------------------------
// Nullable numbers and change events

// A nullable number arrives as a QVariant: a number sets AField and AUsage, anything else
// (null, text, date ...) stores 0.0 and clears AUsage.
inline void SetNullableNumber(const QVariant& AValue, double& AField, bool& AUsage) {
    AUsage = IsNumericVarType(AValue);
    AField = AUsage ? AValue.toDouble() : 0.0;
}

// The identity of a list as the sender of its change events.
class TKVListObject {
protected:
    TKVListObject() = default;
    ~TKVListObject() = default;
};

// Raised by a list's rename operation once per changed row, in list order, after the row has
// changed: the list, the row's key, the new text.
using TKVOnChangeStrParamNameInItem =
    std::function<void(TKVListObject* ASender, quint32 ADBId, quint32 AId, const TKVName& AStr)>;
using TKVOnChangeStrParamSmallNameInItem = std::function<void(
    TKVListObject* ASender, quint32 ADBId, quint32 AId, const TKVSmallName& AStr)>;
using TKVOnChangeStrParamNameInLocalItem =
    std::function<void(TKVListObject* ASender, quint32 AId, const TKVName& AStr)>;
using TKVOnChangeStrParamSmallNameInLocalItem =
    std::function<void(TKVListObject* ASender, quint32 AId, const TKVSmallName& AStr)>;

// ---------------------------------------------------------------------------------------------
// The list

template <typename TRow, typename TKey = decltype(std::declval<const TRow&>().PKey())>
class TKVList : public TKVListObject {
public:
    TKVList() = default;
    TKVList(const TKVList&) = delete;
    TKVList& operator=(const TKVList&) = delete;

    int Count() const { return static_cast<int>(FRows.size()); }
    bool Empty() const { return FRows.empty(); }
    bool Eof() const { return FEof; }
    bool Modified() const { return FModified; }

    void First() {
        if (Empty())
            RaiseItemsNotFound();
        FCursor = 0;
        FEof = false;
        FModified = false;
    }

    void Next() {
        if (FModified)
            return;
        CheckCursor();
        if (FCursor + 1 < Count()) {
            ++FCursor;
        } else {
            FCursor = -1;
            FEof = true;
        }
    }

    TRow* GetRecord() const {
        if (FModified)
            return nullptr;
        CheckCursor();
        return RowAt(FCursor);
    }

    // Makes room for ACount rows, so that a load of a known size neither regrows the list nor
    // rehashes its index; AIndexTable, an empty table made apart (TKVKeyIndex::EmptyTable),
    // becomes the index's.
    void Reserve(int ACount, TKVKeyIndex::TTable AIndexTable = {}) {
        FRows.reserve(static_cast<std::size_t>(ACount));
        FSeqs.reserve(static_cast<std::size_t>(ACount));
        FIndex.Reserve(static_cast<std::size_t>(ACount), std::move(AIndexTable));
    }

    // After a load of unknown size: the key index takes the room its rows need.
    void FitIndex() { FIndex.Fit(); }

    // Removes and frees every row; the cursor is then at no row.
    void Clear() {
        FIndex.Clear();
        FDuplicates.clear();
        FUnkeyed.clear();
        FRows.clear();
        FSeqs.clear();
        FNextSeq = 0;
        FCursor = -1;
        FPositionsShifted = false;
    }

    int FindIndexByPKey(quint32 ADBId, quint32 AId) requires TKey::HasDBId {
        return Locate(TKey{ADBId, AId});
    }
    int FindIndexByPKey(quint32 AId) requires(!TKey::HasDBId) { return Locate(TKey{AId}); }

    bool ExistsItemByPKey(quint32 ADBId, quint32 AId) requires TKey::HasDBId {
        return Locate(TKey{ADBId, AId}) >= 0;
    }
    bool ExistsItemByPKey(quint32 AId) requires(!TKey::HasDBId) { return Locate(TKey{AId}) >= 0; }

    bool DeleteByPKey(quint32 ADBId, quint32 AId) requires TKey::HasDBId {
        return DeleteAt(Locate(TKey{ADBId, AId}));
    }
    bool DeleteByPKey(quint32 AId) requires(!TKey::HasDBId) { return DeleteAt(Locate(TKey{AId})); }

    // Takes a row read elsewhere (nullptr is ignored): it replaces the first row of its key in
    // that row's place, or is appended when no row has the key. Returns the stored row.
    TRow* Store(std::unique_ptr<TRow> ARow) {
        if (!ARow)
            return nullptr;
        if (ARow->PKey().Id == 0)
            return Append(std::move(ARow));
        SyncUnkeyed();
        if (FNextSeq == TKVKeyIndex::kNone)
            Renumber();
        // One search of the index: a new key is indexed under the sequence number the row
        // takes when it is appended.
        const quint32 head = FIndex.FindOrPut(ARow->PKey().Packed(), FNextSeq);
        if (head != TKVKeyIndex::kNone) {
            std::unique_ptr<TRow>& slot = FRows[static_cast<std::size_t>(PositionOf(head))];
            slot = std::move(ARow);
            return slot.get();
        }
        return AppendIndexed(std::move(ARow));
    }

protected:
    ~TKVList() = default;

    // Offered by the lists that publish it with a using-declaration.
    TRow* GetItemByPKey(quint32 ADBId, quint32 AId) requires TKey::HasDBId {
        if (Empty() || AId == 0)
            return nullptr;
        return LocateRow(TKey{ADBId, AId});
    }
    TRow* GetItemByPKey(quint32 AId) requires(!TKey::HasDBId) {
        if (Empty() || AId == 0)
            return nullptr;
        return LocateRow(TKey{AId});
    }

    // Appends ARow (nullptr is ignored) and returns it.
    TRow* Append(std::unique_ptr<TRow> ARow) {
        if (!ARow)
            return nullptr;
        SyncUnkeyed();
        if (FNextSeq == TKVKeyIndex::kNone)
            Renumber();
        const TKey key = ARow->PKey();
        Link(key.Packed(), FNextSeq);
        if (key.Id == 0)
            FUnkeyed.push_back({FNextSeq, key.Packed()});
        return AppendIndexed(std::move(ARow));
    }

    // Appends ARow under the next sequence number, which the index already holds as it must.
    TRow* AppendIndexed(std::unique_ptr<TRow> ARow) {
        FSeqs.push_back(FNextSeq++);
        FRows.push_back(std::move(ARow));
        FModified = true;
        return FRows.back().get();
    }

    // A new row made from AArgs, appended.
    template <typename... TArgs> TRow* AppendNew(TArgs&&... AArgs) {
        return Append(std::make_unique<TRow>(std::forward<TArgs>(AArgs)...));
    }

    // Key search: the first row with AKey, the cursor left on it; nullptr when absent (the
    // cursor past the end) or the list is empty (nothing changes).
    TRow* LocateRow(const TKey& AKey) {
        const int position = Locate(AKey);
        return position < 0 ? nullptr : RowAt(position);
    }

    // UpdateDataByPKey: AUpdate applied to the first row with AKey; false when absent.
    template <typename TUpdate> bool UpdateByPKey(const TKey& AKey, TUpdate&& AUpdate) {
        TRow* row = LocateRow(AKey);
        if (!row)
            return false;
        AUpdate(*row);
        return true;
    }

    // A walk over every row in list order, as First ... Next to the end does it: afterwards
    // the cursor is past the end and Modified is clear. Nothing happens on an empty list.
    template <typename TVisit> void ForEach(TVisit&& AVisit) {
        if (Empty())
            return;
        FModified = false;
        FEof = false;
        for (int i = 0; i < Count(); ++i) {
            FCursor = i;
            AVisit(*RowAt(i));
        }
        FCursor = -1;
        FEof = true;
    }

public:
    // Every row in list order, to change the rows' fields (not the list); the cursor does not
    // move.
    template <typename TVisit> void ForEachRow(TVisit&& AVisit) {
        for (int i = 0; i < Count(); ++i)
            AVisit(*RowAt(i));
    }
    // Every row in list order; the cursor does not move.
    template <typename TVisit> void VisitRows(TVisit&& AVisit) const {
        for (int i = 0; i < Count(); ++i)
            AVisit(static_cast<const TRow&>(*RowAt(i)));
    }

    // The first row with the key, or nullptr; unlike the key searches above the cursor does
    // not move, so that a view may look rows up while a walk is under way.
    const TRow* PeekByPKey(quint32 ADBId, quint32 AId) const requires TKey::HasDBId {
        return Peek(TKey{ADBId, AId});
    }
    const TRow* PeekByPKey(quint32 AId) const requires(!TKey::HasDBId) { return Peek(TKey{AId}); }
    // The position of the first row with the key, or -1; the cursor does not move.
    int PeekIndexByPKey(quint32 ADBId, quint32 AId) const requires TKey::HasDBId {
        return PeekPosition(TKey{ADBId, AId});
    }
    // The row at a position from 0 to Count() - 1; the cursor does not move.
    TRow& RowAtIndex(int AIndex) { return *RowAt(AIndex); }
    const TRow& RowAtIndex(int AIndex) const { return *RowAt(AIndex); }

protected:
    // The row under the cursor; nullptr while Modified is set or at no row.
    TRow* CursorRow() const { return FModified || FCursor < 0 ? nullptr : RowAt(FCursor); }

private:
    // A row appended without a key, with the key under which it is indexed now.
    struct TUnkeyed {
        quint32 Seq;
        quint64 IndexedKey;
    };

    TRow* RowAt(int APosition) const { return FRows[static_cast<std::size_t>(APosition)].get(); }

    [[noreturn]] static void RaiseItemsNotFound() {
        throw Exception(QStringLiteral("Items not found"));
    }

    void CheckCursor() const {
        if (Empty() || FCursor < 0)
            RaiseItemsNotFound();
    }

    const TRow* Peek(const TKey& AKey) const {
        const int position = PeekPosition(AKey);
        return position < 0 ? nullptr : RowAt(position);
    }

    int PeekPosition(const TKey& AKey) const {
        if (!FUnkeyed.empty()) {
            // A row appended without a key may have got this key since: search in list order.
            for (int i = 0; i < Count(); ++i)
                if (RowAt(i)->PKey() == AKey)
                    return i;
            return -1;
        }
        // Views read the rows mostly in list order (a sort reads every row by its key): the row
        // after the one found last is tried first. While no key stands twice in the list, the
        // row holding the key is the first with it.
        if (FDuplicates.empty() && FPeekNext < FRows.size() &&
            FRows[FPeekNext]->PKey() == AKey)
            return static_cast<int>(FPeekNext++);
        const quint32 head = FIndex.Find(AKey.Packed());
        if (head == TKVKeyIndex::kNone)
            return -1;
        const int position = PositionOf(head);
        FPeekNext = static_cast<std::size_t>(position) + 1;
        return position;
    }

    // The position of the first row with AKey, the cursor left on it; -1 when absent (the
    // cursor past the end) or the list is empty (nothing changes).
    int Locate(const TKey& AKey) {
        if (Empty())
            return -1;
        FModified = false;
        FEof = false;
        SyncUnkeyed();
        const quint32 head = FIndex.Find(AKey.Packed());
        if (head == TKVKeyIndex::kNone) {
            FCursor = -1;
            FEof = true;
            return -1;
        }
        FCursor = PositionOf(head);
        return FCursor;
    }

    // Every row has a sequence number, given when it was appended and growing along the list;
    // the index maps a key to the number of its first row. While no row but the last was ever
    // deleted the number is the position; after such a delete the position is found by binary
    // search.
    int PositionOf(quint32 ASeq) const {
        if (!FPositionsShifted)
            return static_cast<int>(ASeq);
        return static_cast<int>(std::lower_bound(FSeqs.begin(), FSeqs.end(), ASeq) -
                                FSeqs.begin());
    }

    // Numbers the rows by position again, when the numbers ran out.
    void Renumber() {
        for (TUnkeyed& unkeyed : FUnkeyed)
            unkeyed.Seq = static_cast<quint32>(PositionOf(unkeyed.Seq));
        FIndex.Clear();
        FIndex.Reserve(FRows.size());
        FDuplicates.clear();
        for (std::size_t i = 0; i < FRows.size(); ++i) {
            FSeqs[i] = static_cast<quint32>(i);
            Link(FRows[i]->PKey().Packed(), static_cast<quint32>(i));
        }
        FNextSeq = static_cast<quint32>(FRows.size());
        FPositionsShifted = false;
    }

    bool DeleteAt(int APosition) {
        if (APosition < 0)
            return false;
        const auto at = static_cast<std::size_t>(APosition);
        const quint32 seq = FSeqs[at];
        quint64 key = FRows[at]->PKey().Packed();
        const auto unkeyed = std::find_if(FUnkeyed.begin(), FUnkeyed.end(),
                                          [seq](const TUnkeyed& AItem) { return AItem.Seq == seq; });
        if (unkeyed != FUnkeyed.end()) {
            key = unkeyed->IndexedKey;
            FUnkeyed.erase(unkeyed);
        }
        Unlink(key, seq);
        if (APosition < Count() - 1)
            FPositionsShifted = true;
        else if (!FPositionsShifted)
            FNextSeq = seq;
        const std::unique_ptr<TRow> row = std::move(FRows[at]);
        FRows.erase(FRows.begin() + APosition);
        FSeqs.erase(FSeqs.begin() + APosition);
        if (Empty()) {
            FNextSeq = 0;
            FPositionsShifted = false;
        }
        if (FCursor == APosition)
            FCursor = -1;
        else if (FCursor > APosition)
            --FCursor;
        FModified = true;
        return true;
    }

    // Indexes row ASeq under AKey. The index holds the first row of each key; the rare later
    // rows of a key wait in FDuplicates, ordered by key and then by list order.
    void Link(quint64 AKey, quint32 ASeq) {
        const quint32 head = FIndex.Find(AKey);
        if (head == TKVKeyIndex::kNone) {
            FIndex.Put(AKey, ASeq);
        } else if (head < ASeq) {
            FDuplicates.insert({AKey, ASeq});
        } else {
            FDuplicates.insert({AKey, head});
            FIndex.Put(AKey, ASeq);
        }
    }

    void Unlink(quint64 AKey, quint32 ASeq) {
        if (FIndex.Find(AKey) != ASeq) {
            FDuplicates.erase({AKey, ASeq});
            return;
        }
        const auto next = FDuplicates.lower_bound({AKey, 0});
        if (next != FDuplicates.end() && next->first == AKey) {
            FIndex.Put(AKey, next->second);
            FDuplicates.erase(next);
        } else {
            FIndex.Erase(AKey);
        }
    }

    // A row appended while its Id was 0 may since have received its key through SetPKey:
    // index it under the key it has now.
    void SyncUnkeyed() {
        for (std::size_t i = 0; i < FUnkeyed.size();) {
            TUnkeyed& unkeyed = FUnkeyed[i];
            const TKey key = RowAt(PositionOf(unkeyed.Seq))->PKey();
            if (key.Packed() != unkeyed.IndexedKey) {
                Unlink(unkeyed.IndexedKey, unkeyed.Seq);
                unkeyed.IndexedKey = key.Packed();
                Link(key.Packed(), unkeyed.Seq);
            }
            if (key.Id != 0)
                FUnkeyed.erase(FUnkeyed.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    // The rows in list order, each with its sequence number.
    std::vector<std::unique_ptr<TRow>> FRows;
    std::vector<quint32> FSeqs;
    TKVKeyIndex FIndex; // key -> sequence number of the first row with the key
    mutable std::size_t FPeekNext = 0; // the position PeekPosition tries first
    std::set<std::pair<quint64, quint32>> FDuplicates; // (key, sequence number) of later rows
    std::vector<TUnkeyed> FUnkeyed; // rows whose Id was 0 when last indexed
    quint32 FNextSeq = 0;
    bool FPositionsShifted = false;
    int FCursor = -1; // -1: at no row
    bool FEof = false;
    bool FModified = false;
};
