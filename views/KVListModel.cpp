/*
 * Stores list rows by position as keys, and keeps full rows only for some positions, in fixed-size
 * blocks allocated on demand; a Qt table model exposes them. A position without a made row is
 * pending: its cells come from a cell reader, or from a row built by the filler when asked for. A
 * key-to-position index is rebuilt lazily after any change that may move keys. Sorting reads only
 * the sorted column's cell of each row and computes an order of old positions. The model then
 * permutes keys and made rows inside a layout change while remapping persistent indexes.
 */
#include "views/KVListModel.h"

#include <QHash>

#include <cstdlib>
#include <numeric>
#include <unordered_map>

// ---------------------------------------------------------------------------------- rows

void TKVListRows::Assign(std::vector<TKVListRow> ARows) {
    // Every row contributes its key, pending or not. FitMade then sizes the block table, which is
    // empty after the clear, and only non-pending rows are moved into slots.
    FKeys.clear();
    FMade.clear();
    FKeys.reserve(ARows.size());
    for (TKVListRow& row : ARows)
        FKeys.push_back(row.Key);
    FitMade();
    for (size_t i = 0; i < ARows.size(); ++i)
        if (!ARows[i].Pending)
            PutMade(i, std::make_unique<TKVListRow>(std::move(ARows[i])));
    FIndexValid = false;
}

void TKVListRows::AssignPending(std::vector<TKVDBKey> AKeys) {
    // Every position starts pending: keys only, with no made rows.
    FKeys = std::move(AKeys);
    FMade.clear();
    FitMade();
    FIndexValid = false;
}

void TKVListRows::Clear() {
    FKeys.clear();
    FMade.clear();
    FIndex.Clear();
    FIndexValid = false;
}

void TKVListRows::Append(TKVListRow ARow) {
    FKeys.push_back(ARow.Key);
    FitMade();
    if (!ARow.Pending)
        PutMade(FKeys.size() - 1, std::make_unique<TKVListRow>(std::move(ARow)));
    // The index is extended only while it is valid. A key already present keeps its earlier
    // position, matching RebuildIndex, where the first occurrence wins.
    if (FIndexValid && FIndex.Find(FKeys.back().Packed()) == TKVKeyIndex::kNone)
        FIndex.Put(FKeys.back().Packed(), static_cast<quint32>(Count() - 1));
}

void TKVListRows::Replace(int AIndex, TKVListRow ARow) {
    const size_t index = static_cast<size_t>(AIndex);
    // Only a change of key invalidates the index. A pending replacement clears the slot without
    // allocating a block if none exists.
    if (!(FKeys[index] == ARow.Key))
        FIndexValid = false;
    FKeys[index] = ARow.Key;
    PutMade(index, ARow.Pending ? nullptr : std::make_unique<TKVListRow>(std::move(ARow)));
}

void TKVListRows::Remove(int AIndex) {
    const size_t index = static_cast<size_t>(AIndex);
    FKeys.erase(FKeys.begin() + AIndex);
    // The removed row's made copy is taken out and dropped before the shift.
    TakeMade(index);
    // The made rows after it move up one place, block by block; a missing block holds none.
    for (size_t block = index >> kMadeShift; block < FMade.size(); ++block) {
        // first is the removed slot in its own block and 0 in later blocks. For example, with
        // blocks of 4 and 10 rows, removing row 5: in block 1, slots 2-3 move to 1-2 and row 8
        // (slot 0 of block 2) fills slot 3. In block 2, slots 1-3 move to 0-2 and slot 3 is
        // cleared.
        const size_t first = block == (index >> kMadeShift) ? (index & (kMadeBlock - 1)) : 0;
        if (FMade[block]) {
            TMadeBlock& rows = *FMade[block];
            std::move(rows.begin() + static_cast<std::ptrdiff_t>(first) + 1, rows.end(),
                      rows.begin() + static_cast<std::ptrdiff_t>(first));
        }
        const size_t next = (block + 1) << kMadeShift;
        // FKeys is already one shorter, so FKeys.size() + 1 is the old count. The next block's
        // first slot is taken only if that position existed.
        PutMade(next - 1, next < FKeys.size() + 1 ? TakeMade(next) : nullptr);
    }
    // FitMade then drops any block that no longer covers a position.
    FitMade();
    FIndexValid = false;
}

void TKVListRows::Permute(const std::vector<int>& APermutation, std::vector<TKVDBKey> AKeys) {
    // Only the few made rows move: their new positions are found in one pass over the
    // permutation.
    std::unordered_map<size_t, std::unique_ptr<TKVListRow>> made;
    // isMade lets positions without a made row be skipped without a hash lookup.
    std::vector<bool> isMade(FKeys.size());
    for (size_t block = 0; block < FMade.size(); ++block) {
        if (!FMade[block])
            continue;
        TMadeBlock& rows = *FMade[block];
        for (size_t i = 0; i < kMadeBlock; ++i)
            if (rows[i]) {
                const size_t from = (block << kMadeShift) + i;
                isMade[from] = true;
                made.emplace(from, std::move(rows[i]));
            }
    }
    FKeys = std::move(AKeys);
    FMade.clear();
    FitMade();
    // APermutation[to] is the old position that now sits at to. The loop ends once every made row
    // has been placed.
    for (size_t to = 0; to < APermutation.size() && !made.empty(); ++to) {
        const size_t from = static_cast<size_t>(APermutation[to]);
        if (!isMade[from])
            continue;
        const auto found = made.find(from);
        PutMade(to, std::move(found->second));
        made.erase(found);
    }
    FIndexValid = false;
}

std::vector<TKVDBKey> TKVListRows::OrderedKeys(const std::vector<int>& APermutation,
                                               const std::function<void()>& AStep) const {
    // keys[n] is the key at old position APermutation[n]; AStep is called once per key.
    std::vector<TKVDBKey> keys;
    keys.reserve(APermutation.size());
    for (const int from : APermutation) {
        keys.push_back(FKeys[static_cast<size_t>(from)]);
        if (AStep)
            AStep();
    }
    return keys;
}

const TKVListRow* TKVListRows::Made(size_t AIndex) const {
    const std::unique_ptr<TMadeBlock>& block = FMade[AIndex >> kMadeShift];
    // A missing block means every position in it is pending.
    return block ? (*block)[AIndex & (kMadeBlock - 1)].get() : nullptr;
}

// Allocates the block on first write. Being callable from const members requires the block table
// to be mutable.
std::unique_ptr<TKVListRow>& TKVListRows::MadeSlot(size_t AIndex) const {
    std::unique_ptr<TMadeBlock>& block = FMade[AIndex >> kMadeShift];
    if (!block)
        block = std::make_unique<TMadeBlock>();
    return (*block)[AIndex & (kMadeBlock - 1)];
}

std::unique_ptr<TKVListRow> TKVListRows::TakeMade(size_t AIndex) {
    std::unique_ptr<TMadeBlock>& block = FMade[AIndex >> kMadeShift];
    // The slot is left null and the block is kept.
    return block ? std::move((*block)[AIndex & (kMadeBlock - 1)]) : nullptr;
}

void TKVListRows::PutMade(size_t AIndex, std::unique_ptr<TKVListRow> ARow) {
    // A pending row needs no block.
    if (ARow || FMade[AIndex >> kMadeShift])
        MadeSlot(AIndex) = std::move(ARow);
}

void TKVListRows::FitMade() {
    // This is a ceiling division: for example, 9 keys in blocks of 4 need (9 + 3) >> 2 = 3 blocks.
    FMade.resize((FKeys.size() + kMadeBlock - 1) >> kMadeShift);
}

std::unique_ptr<TKVListRow> TKVListRows::MakeRow(const TKVDBKey& AKey) const {
    auto row = std::make_unique<TKVListRow>();
    row->Key = AKey;
    // Without a filler, the row carries only its key.
    if (FFiller)
        FFiller(*row);
    return row;
}

void TKVListRows::UseCell(int AIndex, int AColumn, const TKVCellUse& AUse) const {
    // The cell comes from a made row, else from the cell reader, else from a temporary row built
    // by MakeRow. A reader returning false lends an empty cell. The cell is lent only for the
    // duration of the call.
    if (const TKVListRow* made = Made(static_cast<size_t>(AIndex))) {
        AUse(made->Cell(AColumn));
        return;
    }
    const TKVDBKey& key = FKeys[static_cast<size_t>(AIndex)];
    if (!FCellReader)
        AUse(MakeRow(key)->Cell(AColumn));
    else if (!FCellReader(key, AColumn, AUse))
        AUse(TKVListCell{});
}

int TKVListRows::Find(const TKVDBKey& AKey) const {
    if (!FIndexValid)
        RebuildIndex();
    // With duplicate keys, the index holds the first position.
    const quint32 position = FIndex.Find(AKey.Packed());
    return position == TKVKeyIndex::kNone ? -1 : static_cast<int>(position);
}

void TKVListRows::RebuildIndex() const {
    FIndex.Clear();
    FIndex.Reserve(FKeys.size());
    for (int i = 0; i < Count(); ++i)
        if (FIndex.Find(FKeys[static_cast<size_t>(i)].Packed()) == TKVKeyIndex::kNone)
            FIndex.Put(FKeys[static_cast<size_t>(i)].Packed(), static_cast<quint32>(i));
    FIndexValid = true;
}

namespace {

TKVListViewCompare ColumnCompare(const std::vector<TKVListColumn>& AColumns, int ASortedType) {
    // The sign of ASortedType is the direction and its magnitude the 1-based column; for example,
    // -3 sorts column 2 descending. A column past the end compares as text.
    const size_t column = static_cast<size_t>(std::abs(ASortedType) - 1);
    return ListViewCompareByTag(column < AColumns.size() ? AColumns[column].Tag : lckText);
}

} // namespace

void SortListRowVector(std::vector<TKVListRow>& ARows, const std::vector<TKVListColumn>& AColumns,
                       int ASortedType) {
    // 0 means unsorted, so the vector keeps its order.
    if (ASortedType == 0)
        return;
    SortListRows(ARows, ColumnCompare(AColumns, ASortedType), ASortedType,
                 [](const TKVListRow& ARow) { return ARow.SortItem(); });
}

std::vector<int>
SortedRowOrder(const std::vector<TKVListColumn>& AColumns, int ASortedType, int ACount,
               const std::function<void(int ARow, const TKVCellUse& AUse)>& AUseCell,
               const std::function<void()>& AStep, const TKVSortRunner& ARunSort,
               const std::function<void()>& ASortStep) {
    // The rows are compared as rows of one text (the column's) sorted by their first column.
    TKVSortKeys keys(ColumnCompare(AColumns, ASortedType), ASortedType > 0 ? 1 : -1,
                     static_cast<size_t>(ACount));
    // Rows are read in position order, so key n belongs to row n and SortedOrder's result lists
    // old row indexes.
    for (int i = 0; i < ACount; ++i) {
        // The keys take what they need of each lent cell at once.
        AUseCell(i, [&keys](const TKVListCell& ACell) {
            // A cell without text contributes an empty span next to its DataValue.
            keys.Add({ACell.Text ? std::span<const QString>(&*ACell.Text, 1)
                                 : std::span<const QString>(),
                      ACell.DataValue});
        });
        if (AStep)
            AStep();
    }
    std::vector<int> order;
    const auto sort = [&] { order = keys.SortedOrder(ASortStep); };
    // ARunSort lets the caller run the sort step itself; without it, the sort runs here.
    if (ARunSort)
        ARunSort(sort);
    else
        sort();
    return order;
}

// --------------------------------------------------------------------------------- model

TKVListModel::TKVListModel(QObject* AParent) : QAbstractTableModel(AParent) {}

void TKVListModel::SetColumns(std::vector<TKVListColumn> AColumns) {
    // Changing the columns resets the model, so views drop their row and column state.
    beginResetModel();
    FColumns = std::move(AColumns);
    endResetModel();
}

void TKVListModel::ResetRows(std::vector<TKVListRow> ARows) {
    beginResetModel();
    FRows.Assign(std::move(ARows));
    endResetModel();
}

void TKVListModel::ResetPendingRows(std::vector<TKVDBKey> AKeys) {
    beginResetModel();
    FRows.AssignPending(std::move(AKeys));
    endResetModel();
}

void TKVListModel::AppendRow(TKVListRow ARow) {
    // The new row is announced at position Count(), the end, before it is stored.
    beginInsertRows(QModelIndex(), Count(), Count());
    FRows.Append(std::move(ARow));
    endInsertRows();
}

void TKVListModel::ReplaceRow(int AIndex, TKVListRow ARow) {
    FRows.Replace(AIndex, std::move(ARow));
    // The whole row, every column, is reported as changed.
    emit dataChanged(index(AIndex, 0), index(AIndex, columnCount() - 1));
}

void TKVListModel::RemoveRow(int AIndex) {
    beginRemoveRows(QModelIndex(), AIndex, AIndex);
    FRows.Remove(AIndex);
    endRemoveRows();
}

void TKVListModel::SortRows(int ASortedType) {
    // An unsorted request, or fewer than two rows, needs no reordering.
    if (ASortedType == 0 || FRows.Count() < 2)
        return;
    // Each row's value is read once, from the sorted column alone: rows not shown stay pending.
    const int column = std::abs(ASortedType) - 1;
    const std::vector<int> order = SortedRowOrder(
        FColumns, ASortedType, FRows.Count(),
        [this, column](int ARow, const TKVCellUse& AUse) { FRows.UseCell(ARow, column, AUse); });
    // order[n] is the old row that is now at n. The keys are reordered before the layout change
    // begins.
    PutRowsInOrder(order, FRows.OrderedKeys(order));
}

void TKVListModel::PutRowsInOrder(const std::vector<int>& AOrder, std::vector<TKVDBKey> AKeys) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The new rows of the few rows that persistent indexes (current, selected) stand on, found
    // in one pass over the order.
    const QModelIndexList persistent = persistentIndexList();
    // held is indexed by old row and marks the rows that persistent indexes point at.
    std::vector<bool> held(AOrder.size());
    for (const QModelIndex& old : persistent)
        held[static_cast<size_t>(old.row())] = true;
    QHash<int, int> newRowOf;
    for (size_t n = 0; n < AOrder.size() && newRowOf.size() < persistent.size(); ++n)
        if (held[static_cast<size_t>(AOrder[n])])
            newRowOf.insert(AOrder[n], static_cast<int>(n));
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& old : persistent)
        moved << index(newRowOf.value(old.row()), old.column());
    // The permutation must fall between the two layout signals, after persistentIndexList was read
    // in terms of old rows.
    FRows.Permute(AOrder, std::move(AKeys));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TKVListModel::rowCount(const QModelIndex& AParent) const {
    // The model is a flat table: only the invalid root has rows.
    return AParent.isValid() ? 0 : FRows.Count();
}

int TKVListModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TKVListModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || AIndex.row() >= FRows.Count())
        return {};
    if (ARole == Qt::DecorationRole) {
        const int image = FRows.Row(AIndex.row()).ImageIndex;
        // Icons appear only in column 0, with an image list and a non-negative ImageIndex.
        if (AIndex.column() != 0 || !FImageList || image < 0)
            return {};
        return FImageList->Icon(image);
    }
    if (ARole != Qt::DisplayRole)
        return {};
    const QStringList& texts = FRows.Row(AIndex.row()).Texts;
    // A row with fewer texts than columns shows empty cells beyond them.
    return AIndex.column() < texts.size() ? texts[AIndex.column()] : QString();
}

QVariant TKVListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ASection < 0 ||
        static_cast<size_t>(ASection) >= FColumns.size())
        return {};
    const TKVListColumn& column = FColumns[static_cast<size_t>(ASection)];
    // KVColumnKindRole hands views the column's Tag. Any role other than it and DisplayRole gives
    // nothing.
    if (ARole == KVColumnKindRole)
        return column.Tag;
    return ARole == Qt::DisplayRole ? QVariant(column.Caption) : QVariant();
}
