/*
 * Shows keyed records as a one-column tree in place of the base list frame's flat list, with
 * per-node item counts read lazily from the database. FillTreeView reads the records and gives the
 * model ordered placements: each parent before its children, or one flat level when a filter is
 * set. Counts are read only for rows near the viewport. ShowItemsCount runs after a fill, a scroll
 * to a record, an expansion or the model's UncountedNodeShown signal. It queries the uncounted
 * rows in batches within one transaction and stores the results back on the records. Updates from
 * cards add, rename, move or remove single nodes and keep the selection record's text current.
 */
#include "views/KVTreeFrame.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVWidgets.h"
#include "shell/ufrmMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

// The records handled between progress updates and RowsStep calls.
constexpr int kProgressStep = 100;
// The rows counted beyond each edge of the viewport, so that a short scroll finds them counted.
constexpr int kCountMargin = 16;
// The rows counted from the top of a view that is not shown yet (its size is not known).
constexpr int kRowsOfHiddenView = 40;
// The most nodes one counting statement takes.
constexpr size_t kCountBatch = 100;

} // namespace

namespace {

// A tree has one column and no rows to export: it keeps no column widths and offers no export.
TKVListBook TreeListBook(TKVListBook ABook) {
    ABook.StoreColumnWidths = false;
    ABook.ExportDataToFile = false;
    return ABook;
}

} // namespace

TKVTreeFrame::TKVTreeFrame(TKVListBook ABook, TKVTreeBook ATreeBook, QWidget* AParent)
    : TKVListFrame(TreeListBook(std::move(ABook)), AParent, new QTreeView),
      FTreeBook(std::move(ATreeBook)) {
    // ListView() is the QTreeView handed to the base constructor, so the static cast holds.
    QTreeView* view = FTreeView = static_cast<QTreeView*>(ListView());
    view->setObjectName(Book().Name + QStringLiteral("_TreeView"));
    FTreeModel = new TKVTreeModel(this);
    // Images is a member pointer into dmMain; without dmMain or an image member the model gets no
    // images.
    if (dmMain && FTreeBook.Images)
        FTreeModel->SetImages(&(dmMain->*FTreeBook.Images));
    // The view takes a selection model of the tree model; the list's goes with its
    // connection.
    QItemSelectionModel* listSelection = view->selectionModel();
    view->setModel(FTreeModel);
    // setModel creates a new selection model and leaves the old one alive, so it is freed here;
    // deleteLater waits until control returns to the event loop.
    listSelection->deleteLater();
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TKVListFrame::ListViewSelectItem);
    connect(view, &QTreeView::expanded, this, &TKVTreeFrame::TreeViewExpanded);
    // Counting follows what is painted: the model reports a row drawn without a count.
    connect(FTreeModel, &TKVTreeModel::UncountedNodeShown, this, &TKVTreeFrame::ShowItemsCount);
    // When records of the counted kind change, every count is dropped and the visible rows are
    // counted again.
    if (FTreeBook.CountedItemType != itUnknown)
        FollowKind(FTreeBook.CountedItemType, [this] { RecountNodes(); });
    view->setHeaderHidden(true);
    // The one column takes the view's width, so names show whole.
    view->header()->setStretchLastSection(true);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);

    CountPanel()->setFixedHeight(18);
    if (!FTreeBook.CountPanelBorder)
        CountPanel()->setFrameShape(QFrame::NoFrame);
    // Buttons the base frame lacks are skipped, since ToolButton can return null.
    for (const char* name : {"Add_ToolButton", "Copy_ToolButton", "Edit_ToolButton",
                             "Delete_ToolButton", "Refresh_ToolButton"})
        if (QToolButton* button = ToolButton(QLatin1String(name)))
            button->setMinimumSize(FTreeBook.ToolButtonSize);
}

// Without KeyHasDBId the database id is dropped, so (7, 42) becomes (0, 42) and matches the keys
// the tree holds.
TKVDBKey TKVTreeFrame::NormalKey(quint32 ADBId, quint32 AId) const {
    return {Book().KeyHasDBId ? ADBId : 0, AId};
}

void TKVTreeFrame::SetExclude(quint32 ADBId, quint32 AId) {
    // Takes effect at the next FillTreeView; an Id of 0 excludes nothing.
    FExcludeKey = NormalKey(ADBId, AId);
}

// ----------------------------------------------------------------------------- the rows

std::optional<TKVListRow> TKVTreeFrame::SelectedRow() const {
    // Only the first selected row counts, and its one column holds the node's text.
    const QModelIndexList selected = ListView()->selectionModel()->selectedRows();
    const TKVTreeNode* node = selected.isEmpty() ? nullptr : FTreeModel->NodeOf(selected.first());
    if (!node)
        return std::nullopt;
    return TKVListRow{node->Key, {node->Text()}, std::nullopt};
}

int TKVTreeFrame::ShownRowCount() const {
    return FTreeModel->Count();
}

int TKVTreeFrame::FindListItemByPKey(quint32 ADBId, quint32 AId) const {
    const TKVTreeNode* node = FTreeModel->Find(NormalKey(ADBId, AId));
    // Row is the node's row under its parent, not a position in a flat list; -1 when the key is
    // absent.
    return node ? node->Row : -1;
}

void TKVTreeFrame::SelectRecord(quint32 ADBId, quint32 AId) {
    TKVTreeNode* node = FTreeModel->Find(NormalKey(ADBId, AId));
    if (!node)
        return;
    // Ancestors are gathered from the node upward and expanded from the top down, so each opens
    // under an already open parent and the node ends up reachable.
    std::vector<const TKVTreeNode*> ancestors;
    for (const TKVTreeNode* parent = node->Parent; parent; parent = parent->Parent)
        ancestors.push_back(parent);
    for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor)
        TreeView()->expand(FTreeModel->IndexOf(*ancestor));
    // Scrolled first, so that the node is counted before its text becomes the selection's.
    const QModelIndex index = FTreeModel->IndexOf(node);
    ListView()->scrollTo(index, QAbstractItemView::EnsureVisible);
    ShowItemsCount();
    // ClearAndSelect with Rows replaces any earlier selection with the node's whole row.
    ListView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
}

// --------------------------------------------------------------------------- the build

void TKVTreeFrame::FillListView() {
    FillTreeView();
    // A new fill gives counting another chance after an earlier failure.
    FCountFailed = false;
    ShowItemsCount();
}

void TKVTreeFrame::FillTreeView() {
    // Without a connection the tree keeps its nodes.
    if (!Connected())
        return;
    CountPanel()->clear();
    TWaitCursor wait;
    if (FExcludeKey.Id != 0)
        SetExcludeItemPKey(FExcludeKey);

    std::vector<TKVTreeModel::TPlacement> placements;
    // With no records both branches are skipped and the model is reset to empty.
    const int count = RecordCount();
    if (count > 0) {
        if (frmMain)
            frmMain->InitProgress(0, count, 0, witCreating);
        int steps = 0;
        // Every kProgressStep-th call moves the progress bar and calls RowsStep, e.g. at 100, 200
        // and 300.
        const auto step = [&] {
            if (++steps % kProgressStep == 0) {
                if (frmMain)
                    frmMain->ChangeProgress(steps);
                RowsStep();
            }
        };
        placements.reserve(static_cast<size_t>(count));
        // With a filter the tree is flat: each matching record becomes a top-level node whatever
        // its parent, so a match shows even when its parent doesn't match.
        if (FilterStrLen() > 0) {
            VisitTreeRecords([&](const TKVTreeRecord& ARecord) {
                if (MatchesFilter(ARecord.Name) && !IsExcludeByPKey(ARecord.Key))
                    placements.push_back({ARecord.Key, {}, true, ARecord.Name, ARecord.IconId});
                step();
            });
        } else {
            // The records under each parent key in load order; then the top level, and after
            // every placed node its children, so that each node follows its parent.
            std::vector<TKVTreeRecord> records;
            records.reserve(static_cast<size_t>(count));
            VisitTreeRecords([&](const TKVTreeRecord& ARecord) {
                records.push_back(ARecord);
                step();
            });
            // The placing pass restarts the progress, counting placed nodes instead of read
            // records.
            steps = 0;
            // Record indexes grouped by packed parent key; a parent Id of 0 marks a top-level
            // record.
            std::unordered_map<quint64, std::vector<size_t>> children;
            for (size_t i = 0; i < records.size(); ++i)
                if (records[i].ParentKey.Id != 0)
                    children[records[i].ParentKey.Packed()].push_back(i);
            for (const TKVTreeRecord& record : records)
                if (record.ParentKey.Id == 0 && !IsExcludeByPKey(record.Key)) {
                    placements.push_back({record.Key, {}, true, record.Name, record.IconId});
                    step();
                }
            // placements grows while it is walked, and an index is used because push_back may
            // reallocate. With top-level A and B, A's children follow B, and their children come
            // after them. A record whose parent is never placed, being excluded or absent, is left
            // out along with its subtree.
            for (size_t placed = 0; placed < placements.size(); ++placed) {
                const TKVDBKey parentKey = placements[placed].Key;
                const auto found = children.find(parentKey.Packed());
                if (found == children.end())
                    continue;
                for (const size_t i : found->second) {
                    const TKVTreeRecord& record = records[i];
                    if (IsExcludeByPKey(record.Key))
                        continue;
                    placements.push_back(
                        {record.Key, parentKey, false, record.Name, record.IconId});
                    step();
                }
                // A parent key placed twice (a key loaded twice) places its children once.
                children.erase(found);
            }
        }
    }
    // The last chance to stop: the nodes change from here on.
    RowsStep();
    FTreeModel->ResetNodes(placements);
    KeepShownFilter();
    // A reset drops the selection without a signal: the selection record follows.
    ListViewSelectItem();
    UpdateCountPanel();
}

// ---------------------------------------------------------------------------- the counts

bool TKVTreeFrame::CountsShown() const {
    return ::ViewCountItems && ActionState() && Connected();
}

std::vector<TKVTreeNode*> TKVTreeFrame::NodesInView() const {
    std::vector<TKVTreeNode*> nodes;
    QTreeView* view = TreeView();
    // Starts at the row at the viewport's top left, or at the model's first row when none is
    // there.
    QModelIndex index = view->indexAt(QPoint(0, 0));
    if (!index.isValid())
        index = FTreeModel->index(0, 0);
    if (!index.isValid())
        return nodes;
    int rows = kRowsOfHiddenView;
    if (view->isVisible()) {
        const int rowHeight = std::max(view->visualRect(index).height(), 1);
        // E.g. a 400-pixel viewport with 20-pixel rows gives 21 rows, so at most 21 + 2 × 16 = 53
        // rows are taken.
        rows = view->viewport()->height() / rowHeight + 1;
    }
    // indexAbove and indexBelow follow only expanded branches, so children of collapsed nodes are
    // never taken.
    for (int i = 0; i < kCountMargin; ++i) {
        const QModelIndex above = view->indexAbove(index);
        if (!above.isValid())
            break;
        index = above;
    }
    nodes.reserve(static_cast<size_t>(rows + 2 * kCountMargin));
    for (int i = 0; i < rows + 2 * kCountMargin && index.isValid(); ++i) {
        if (TKVTreeNode* node = FTreeModel->NodeOf(index))
            nodes.push_back(node);
        index = view->indexBelow(index);
    }
    return nodes;
}

void TKVTreeFrame::RecountNodes() {
    // Every record holding a count of 0 or more gets -1, the mark ShowItemsCount reads as
    // uncounted.
    std::vector<TKVDBKey> counted;
    VisitTreeRecords([&](const TKVTreeRecord& ARecord) {
        if (ARecord.Count >= 0)
            counted.push_back(ARecord.Key);
    });
    for (const TKVDBKey& key : counted)
        SetItemsCountByPKey(key, -1);
    std::vector<std::pair<TKVTreeNode*, qint32>> shown;
    // std::function lets the lambda call itself; every shown count in the tree goes back to -1,
    // collapsed branches included.
    const std::function<void(const std::vector<TKVTreeNode*>&)> forget =
        [&](const std::vector<TKVTreeNode*>& ANodes) {
            for (TKVTreeNode* node : ANodes) {
                if (node->ShownCount >= 0)
                    shown.emplace_back(node, -1);
                forget(node->Children);
            }
        };
    forget(FTreeModel->TopLevel());
    if (!shown.empty())
        FTreeModel->SetShownCounts(shown);
    ShowItemsCount();
}

void TKVTreeFrame::ShowItemsCount() {
    // A message of a failed count runs the event loop, whose paints ask for counts again.
    if (FCounting)
        return;
    // The model is told either way, so it stops asking while counts aren't wanted.
    const bool wanted = CountsShown() && !FCountFailed && FTreeModel->Count() > 0;
    FTreeModel->SetCountsWanted(wanted);
    if (!wanted)
        return;
    std::vector<std::pair<TKVTreeNode*, qint32>> shown;
    std::vector<TKVTreeNode*> uncounted;
    for (TKVTreeNode* node : NodesInView()) {
        // Rows already showing a count are skipped. A record that holds a count gives it without a
        // query, and a node without a record shows 0.
        if (node->ShownCount >= 0)
            continue;
        const std::optional<TKVTreeRecord> record = TreeRecord(node->Key);
        if (record && record->Count < 0)
            uncounted.push_back(node);
        else
            shown.emplace_back(node, record ? record->Count : 0);
    }
    if (!uncounted.empty()) {
        std::unordered_map<quint64, qint32> counts;
        bool counted = false;
        {
            // FCounting is true only during the query and is restored when the scope ends, even if
            // CountNodes throws.
            const QScopedValueRollback<bool> counting(FCounting, true);
            counted = CountNodes(uncounted, counts);
        }
        if (counted) {
            for (TKVTreeNode* node : uncounted) {
                const auto found = counts.find(node->Key.Packed());
                // A node the query returns no row for gets 0.
                const qint32 count = found == counts.end() ? 0 : found->second;
                // Stored on the record, so later paints find it without a query.
                SetItemsCountByPKey(node->Key, count);
                shown.emplace_back(node, count);
            }
        } else {
            // The error was shown; asking again at every paint would show it again.
            FCountFailed = true;
            FTreeModel->SetCountsWanted(false);
        }
    }
    if (shown.empty())
        return;
    FTreeModel->SetShownCounts(shown);
    // The selection record holds the node's text, count included.
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // The selection record is refreshed only when a newly shown count belongs to the selected
    // node.
    if (!selected.Select)
        return;
    const TKVDBKey selectedKey = NormalKey(selected.DBId, selected.Id);
    for (const auto& [node, count] : shown)
        if (node->Key == selectedKey) {
            ListViewSelectItem();
            break;
        }
}

// E.g. three keys without a DBId column give NodesCountSQL + " WHERE <id column> IN (:VAR_NODEID0,
// :VAR_NODEID1, :VAR_NODEID2)". With one, each key becomes "(<DBId column> = :VAR_NODEDBIDi AND
// <id column> = :VAR_NODEIDi)", joined by OR. NodesCountSQL must accept a WHERE clause appended at
// its end.
QString TKVTreeFrame::NodesCountStatement(int ACount) const {
    QStringList keys;
    keys.reserve(ACount);
    const bool keyHasDBId = !FTreeBook.NodeDBIdColumn.isEmpty();
    for (int i = 0; i < ACount; ++i) {
        const QString id = QStringLiteral(":VAR_NODEID") + QString::number(i);
        keys << (keyHasDBId ? QStringLiteral("(%1 = :VAR_NODEDBID%2 AND %3 = %4)")
                                  .arg(FTreeBook.NodeDBIdColumn)
                                  .arg(i)
                                  .arg(FTreeBook.NodeIdColumn, id)
                            : id);
    }
    return keyHasDBId
               ? FTreeBook.NodesCountSQL + QStringLiteral(" WHERE ") +
                     keys.join(QStringLiteral(" OR "))
               : FTreeBook.NodesCountSQL + QStringLiteral(" WHERE ") + FTreeBook.NodeIdColumn +
                     QStringLiteral(" IN (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool TKVTreeFrame::CountNodes(const std::vector<TKVTreeNode*>& ANodes,
                              std::unordered_map<quint64, qint32>& ACounts) {
    // Follows the book's NodeDBIdColumn, not the KeyHasDBId that NormalKey reads.
    const bool keyHasDBId = !FTreeBook.NodeDBIdColumn.isEmpty();
    TIBQuery& query = Query();
    // All batches run in one transaction; the caller reads ExecuteInTransaction's false as a
    // failed count whose error was shown.
    return dmMain->ExecuteInTransaction([&] {
        // E.g. 250 nodes give batches of 100, 100 and 50, each with its own statement.
        for (size_t first = 0; first < ANodes.size(); first += kCountBatch) {
            const size_t count = std::min(kCountBatch, ANodes.size() - first);
            query.Close();
            query.SetSQL(NodesCountStatement(static_cast<int>(count)));
            for (size_t i = 0; i < count; ++i) {
                const TKVDBKey& key = ANodes[first + i]->Key;
                const QString suffix = QString::number(i);
                if (keyHasDBId)
                    query.ParamByName(QStringLiteral("VAR_NODEDBID") + suffix).SetAsKey(key.DBId);
                query.ParamByName(QStringLiteral("VAR_NODEID") + suffix).SetAsKey(key.Id);
            }
            query.Open();
            // The result must have NODEID and COUNT columns, plus NODEDBID when the book names a
            // DBId column.
            TIBField* dbId = keyHasDBId ? &query.FieldByName("NODEDBID") : nullptr;
            TIBField& id = query.FieldByName("NODEID");
            TIBField& nodeCount = query.FieldByName("COUNT");
            while (!query.Eof()) {
                // Without a DBId column the key's DBId is 0.
                const TKVDBKey key{dbId ? dbId->AsKey() : 0, id.AsKey()};
                ACounts[key.Packed()] = nodeCount.AsInteger();
                query.Next();
            }
            query.Close();
        }
    });
}

void TKVTreeFrame::TreeViewExpanded(const QModelIndex&) {
    // An expansion shows children that may need counts.
    ShowItemsCount();
}

// ------------------------------------------------------------------- updates from cards

void TKVTreeFrame::AddOrUpdateListItem(const TKVDBKey& AKey) {
    // Nothing happens when the key has no record.
    if (const std::optional<TKVTreeRecord> record = TreeRecord(AKey))
        AddOrUpdateTreeNode(record->Key, record->ParentKey, record->Name, record->IconId,
                            record->Count);
}

void TKVTreeFrame::AddOrUpdateTreeNode(const TKVDBKey& AKey, const TKVDBKey& AParentKey,
                                       const QString& AName, qint32 AIconId, qint32 ACount) {
    const bool filtered = FilterStrLen() > 0;
    const bool topLevel = AParentKey.Id == 0;
    TKVTreeNode* parent = topLevel ? nullptr : FTreeModel->Find(AParentKey);
    if (TKVTreeNode* node = FTreeModel->Find(AKey)) {
        FTreeModel->UpdateNode(node, AName, AIconId, ACount);
        // The parent test reads the node's place in the tree, not the parent it was made with.
        const bool moved = topLevel ? node->Parent != nullptr
                                    : !node->Parent || !(node->Parent->Key == AParentKey);
        // Unfiltered, a node whose parent changed is moved. It is removed when the new parent
        // isn't in the tree or MoveNode fails. With a filter the tree is flat, so the node stays
        // where it is.
        if (!filtered && moved && ((!topLevel && !parent) || !FTreeModel->MoveNode(node, parent)))
            RemoveTreeNode(node);
    } else if (filtered) {
        // Under a filter a new record joins the flat top level only if its name matches.
        if (MatchesFilter(AName))
            FTreeModel->AppendNode(nullptr, AKey, AName, AIconId, ACount);
    } else if (topLevel || parent) {
        FTreeModel->AppendNode(parent, AKey, AName, AIconId, ACount);
    }
    // The selection record keeps the node's new text.
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (selected.Select && NormalKey(selected.DBId, selected.Id) == AKey)
        ListViewSelectItem();
}

void TKVTreeFrame::RemoveTreeNode(TKVTreeNode* ANode) {
    const QModelIndexList selected = ListView()->selectionModel()->selectedRows();
    // Checked before the removal, while the selected node still exists.
    const bool selectionInside =
        !selected.isEmpty() && TKVTreeModel::IsWithin(FTreeModel->NodeOf(selected.first()), ANode);
    FTreeModel->RemoveNode(ANode);
    // The view would move the selection to a neighbour; a removed record leaves none.
    if (selectionInside)
        ListView()->selectionModel()->clearSelection();
    // Keeps the selection record in step with the view after the removal.
    ListViewSelectItem();
}

void TKVTreeFrame::DeleteTreeNode(const TKVDBKey& AKey) {
    TKVTreeNode* node = FTreeModel->Find(AKey);
    if (!node)
        return;
    RemoveTreeNode(node);
    // The count panel follows the smaller number of nodes.
    UpdateCountPanel();
}

void TKVTreeFrame::DeleteListItem(quint32 ADBId, quint32 AId) {
    DeleteTreeNode(NormalKey(ADBId, AId));
}

void TKVTreeFrame::ListViewDblClick() {
    // A double click opens the record only when ActionState allows.
    if (ActionState())
        ListViewEnterKey();
}
