#pragma once

// The rows a list window shows, apart from the widgets that show them.
//
// TKVListRow is a snapshot of one record as the list shows it: its key, the texts of its
// columns (the caption, column 0, first), the number some columns sort by and the image in
// front of its caption. A row may be added with its key alone (Pending): its texts are made by
// the rows' filler the first time the row is read, so that a long list costs only the rows
// that are shown or sorted. TKVListRows keeps the rows in their shown order and finds a row by
// key through an index, so that a lookup takes constant time however many rows there are.
// TKVListModel presents the rows as a flat table to a record list view (KVListView.h); the tree
// frame has a model of its own.

#include "core/KVImageList.h"
#include "core/KVKeyIndex.h"
#include "core/KVList.h"
#include "core/KVSortCompare.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What a sort by one column reads of a row: the column's text (none when the row holds fewer
// texts) and the row's number.
struct TKVListCell {
    std::optional<QString> Text;
    std::optional<double> DataValue;
};
// Takes a cell lent for the call: its text may point into the lender's memory (a record's
// texts, a buffer on the stack) and is not kept past the call.
using TKVCellUse = std::function<void(const TKVListCell& ACell)>;

struct TKVListRow {
    TKVDBKey Key; // rows keyed by ID alone carry DBId 0
    QStringList Texts;
    std::optional<double> DataValue;
    // Index into the model's image list; -1: no image.
    int ImageIndex = -1;
    bool Pending = false; // texts, DataValue and ImageIndex not made yet

    TKVSortItem SortItem() const {
        return {std::span<const QString>(Texts.constData(), static_cast<size_t>(Texts.size())),
                DataValue};
    }
    TKVListCell Cell(int AColumn) const {
        TKVListCell cell;
        if (AColumn >= 0 && AColumn < Texts.size())
            cell.Text = Texts[AColumn];
        cell.DataValue = DataValue;
        return cell;
    }
};

class TKVListRows {
public:
    // Makes the texts of a pending row from its key; a row whose record is gone keeps empty
    // texts.
    using TRowFiller = std::function<void(TKVListRow& ARow)>;
    // Lends one column of the row of a key to AUse, without making its other texts; false,
    // without calling AUse, when the record is gone (it reads as a row with empty texts).
    using TCellReader =
        std::function<bool(const TKVDBKey& AKey, int AColumn, const TKVCellUse& AUse)>;

    int Count() const { return static_cast<int>(FKeys.size()); }
    bool Empty() const { return FKeys.empty(); }
    const TKVListRow& Row(int AIndex) const {
        std::unique_ptr<TKVListRow>& row = MadeSlot(static_cast<size_t>(AIndex));
        if (!row)
            row = MakeRow(FKeys[static_cast<size_t>(AIndex)]);
        return *row;
    }
    // Lends what a sort by AColumn reads of a row to AUse; a pending row stays pending, so that
    // reading every row once (a sort) costs no memory that stays, and only the column is read
    // when a cell reader is set.
    void UseCell(int AIndex, int AColumn, const TKVCellUse& AUse) const;
    // The key of a row; a pending row stays pending.
    const TKVDBKey& Key(int AIndex) const { return FKeys[static_cast<size_t>(AIndex)]; }
    void SetFiller(TRowFiller AFiller) { FFiller = std::move(AFiller); }
    void SetCellReader(TCellReader AReader) { FCellReader = std::move(AReader); }

    void Assign(std::vector<TKVListRow> ARows);
    // Every row pending, with its key alone.
    void AssignPending(std::vector<TKVDBKey> AKeys);
    void Clear();
    void Append(TKVListRow ARow);
    void Replace(int AIndex, TKVListRow ARow);
    void Remove(int AIndex);
    // Puts the rows into the order of APermutation: new position n takes old row
    // APermutation[n]; AKeys are the rows' keys in that order (OrderedKeys), so that only the
    // few made rows are moved here.
    void Permute(const std::vector<int>& APermutation, std::vector<TKVDBKey> AKeys);
    // The rows' keys in the order of APermutation; AStep, when given, is called after each key.
    std::vector<TKVDBKey> OrderedKeys(const std::vector<int>& APermutation,
                                      const std::function<void()>& AStep = {}) const;

    // The position of the first row with the key, or -1.
    int Find(const TKVDBKey& AKey) const;

private:
    // The made rows in blocks of kMadeBlock positions; a block exists once a row in it is made.
    static constexpr size_t kMadeShift = 10;
    static constexpr size_t kMadeBlock = size_t(1) << kMadeShift;
    using TMadeBlock = std::array<std::unique_ptr<TKVListRow>, kMadeBlock>;

    // The row of a key made by the filler.
    std::unique_ptr<TKVListRow> MakeRow(const TKVDBKey& AKey) const;
    void RebuildIndex() const;
    // The made row at a position, nullptr while it is pending.
    const TKVListRow* Made(size_t AIndex) const;
    // The place of the made row at a position, its block made when it has none.
    std::unique_ptr<TKVListRow>& MadeSlot(size_t AIndex) const;
    // Takes the made row out of a position, which becomes pending.
    std::unique_ptr<TKVListRow> TakeMade(size_t AIndex);
    // Puts a row (nullptr: none) at a position.
    void PutMade(size_t AIndex, std::unique_ptr<TKVListRow> ARow);
    // Blocks for the positions of Count() rows: the ones past them go.
    void FitMade();

    // The rows' keys, and each row once it is made (none: pending, only its key known), so that
    // a long list of rows not shown costs little more than its keys, and a list that takes new
    // keys writes no table of the rows it has not made.
    std::vector<TKVDBKey> FKeys;
    mutable std::vector<std::unique_ptr<TMadeBlock>> FMade;
    TRowFiller FFiller;
    TCellReader FCellReader;
    // Key to the position of its first row; rebuilt on the next lookup after a removal or a
    // reordering.
    mutable TKVKeyIndex FIndex;
    mutable bool FIndexValid = false;
};

// A column of a list: caption, width in pixels and the comparator tag (TKVListColumnKind).
struct TKVListColumn {
    QString Caption;
    int Width = 100;
    int Tag = lckText;
};

// Sorts a vector of rows by the comparator of the column |ASortedType| - 1 (SortListRows).
void SortListRowVector(std::vector<TKVListRow>& ARows, const std::vector<TKVListColumn>& AColumns,
                       int ASortedType);

// Runs the sort of values read before, which use nothing else: it may run on another thread.
using TKVSortRunner = std::function<void(const std::function<void()>& ASort)>;

// The order of ACount rows sorted by the comparator of the column |ASortedType| - 1, each row's
// cell of that column lent once through AUseCell: position n of the sorted rows takes row
// order[n]; equal rows keep their order, as SortListRowVector orders whole rows. AStep, when
// given, is called after each row's cell is read; ARunSort, when given, runs the sort of what
// was read, which calls ASortStep, when given, every few thousand rows it moves (a stop thrown
// there ends it).
std::vector<int>
SortedRowOrder(const std::vector<TKVListColumn>& AColumns, int ASortedType, int ACount,
               const std::function<void(int ARow, const TKVCellUse& AUse)>& AUseCell,
               const std::function<void()>& AStep = {}, const TKVSortRunner& ARunSort = {},
               const std::function<void()>& ASortStep = {});

class TKVListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TKVListModel(QObject* AParent = nullptr);

    void SetColumns(std::vector<TKVListColumn> AColumns);
    const std::vector<TKVListColumn>& Columns() const { return FColumns; }
    // The images rows show in front of their caption (TKVListRow::ImageIndex); nullptr: none.
    void SetImageList(const TKVImageList* AImageList) { FImageList = AImageList; }

    const TKVListRows& Rows() const { return FRows; }
    void SetRowFiller(TKVListRows::TRowFiller AFiller) { FRows.SetFiller(std::move(AFiller)); }
    void SetCellReader(TKVListRows::TCellReader AReader) {
        FRows.SetCellReader(std::move(AReader));
    }
    int Count() const { return FRows.Count(); }
    const TKVListRow& Row(int AIndex) const { return FRows.Row(AIndex); }
    // The key of a row, without making the texts of a pending row.
    const TKVDBKey& RowKey(int AIndex) const { return FRows.Key(AIndex); }
    int Find(const TKVDBKey& AKey) const { return FRows.Find(AKey); }

    // Replaces every row (a model reset).
    void ResetRows(std::vector<TKVListRow> ARows);
    // Replaces every row with pending rows of the keys (a model reset).
    void ResetPendingRows(std::vector<TKVDBKey> AKeys);
    void Clear() { ResetRows({}); }
    void AppendRow(TKVListRow ARow);
    void ReplaceRow(int AIndex, TKVListRow ARow);
    void RemoveRow(int AIndex);
    // Sorts the rows by the comparator of the column |ASortedType| - 1 (SortListRows); equal
    // rows keep their order, a sort key of 0 keeps every row in place. Selected and current
    // rows stay selected and current.
    void SortRows(int ASortedType);
    // Puts the rows into the order of AOrder (new position n takes old row AOrder[n]), whose
    // keys in that order AKeys gives (TKVListRows::OrderedKeys, made before in steps): a step
    // that takes a moment however many rows there are. Selected and current rows stay selected
    // and current.
    void PutRowsInOrder(const std::vector<int>& AOrder, std::vector<TKVDBKey> AKeys);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;

private:
    std::vector<TKVListColumn> FColumns;
    TKVListRows FRows;
    const TKVImageList* FImageList = nullptr;
};
