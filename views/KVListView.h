#pragma once

// The set-up every flat record list shares: whole rows selected one at a time, no editing,
// clickable fixed headers, uniform rows and AModel shown.

#include <cstddef>

class QAbstractItemModel;
class QTreeView;

void SetUpRecordListView(QTreeView* AView, QAbstractItemModel* AModel);

// The block of memory such a view asks for when it first lays out ARows rows: its table of one
// item a row, in an array that grows to blocks of a power of two bytes, the items filling its
// front.
struct TKVViewTableBlock {
    std::size_t Bytes = 0;
    std::size_t Filled = 0;
};
TKVViewTableBlock RecordListTableBlock(std::size_t ARows);
