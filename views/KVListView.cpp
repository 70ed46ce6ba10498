#include "views/KVListView.h"

#include <QHeaderView>
#include <QModelIndex>
#include <QTreeView>

#include <bit>

void SetUpRecordListView(QTreeView* AView, QAbstractItemModel* AModel) {
    AView->setRootIsDecorated(false);
    AView->setItemsExpandable(false);
    AView->setUniformRowHeights(true);
    AView->setAllColumnsShowFocus(true);
    AView->setSelectionBehavior(QAbstractItemView::SelectRows);
    AView->setSelectionMode(QAbstractItemView::SingleSelection);
    AView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AView->setModel(AModel);
    AView->header()->setSectionsClickable(true);
    AView->header()->setSectionsMovable(false);
}

namespace {

// A row's item of QTreeView's table as Qt 6 lays it out: the row's model index, its parent's
// item, a word of flags and child count, and one of level and height.
struct TTreeViewItem {
    QModelIndex Index;
    int ParentItem;
    quint32 Flags;
    quint32 LevelAndHeight;
};

// The header of a Qt array's block: its reference count, flags and capacity.
constexpr std::size_t kArrayHeader = 16;

} // namespace

TKVViewTableBlock RecordListTableBlock(std::size_t ARows) {
    const std::size_t filled = kArrayHeader + ARows * sizeof(TTreeViewItem);
    return {std::bit_ceil(filled), filled};
}
