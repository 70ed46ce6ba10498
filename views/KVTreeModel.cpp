/*
 * Keeps the nodes of a tree view. One map, keyed by the packed record key, owns every node. Each
 * node's Children and the top-level vector hold plain pointers in display order, and every node
 * caches its Row, so index and parent need no search. ResetNodes, AppendNode, MoveNode and
 * RemoveNode wrap their edits in Qt's begin/end notices, while count changes emit dataChanged for
 * the display role only. Drawing a node whose count is -1 while counts are wanted posts one
 * deferred UncountedNodeShown through PostDataBaseWork.
 */
#include "views/KVTreeModel.h"

#include "core/KVImageList.h"
#include "shell/KVLongJob.h"

#include <algorithm>

// A count of 0 or -1 shows the bare name; Name "Shelf" with ShownCount 3 reads "Shelf (3)".
QString TKVTreeNode::Text() const {
    return ShownCount > 0
               ? Name + QStringLiteral(" (") + QString::number(ShownCount) + QLatin1Char(')')
               : Name;
}

TKVTreeModel::TKVTreeModel(QObject* AParent) : QAbstractItemModel(AParent) {}

TKVTreeModel::~TKVTreeModel() = default;

TKVTreeNode* TKVTreeModel::Find(const TKVDBKey& AKey) const {
    const auto found = FNodes.find(AKey.Packed());
    return found == FNodes.end() ? nullptr : found->second.get();
}

// An invalid index, or one from another model, gives nullptr, which SiblingsOf reads as the top
// level.
TKVTreeNode* TKVTreeModel::NodeOf(const QModelIndex& AIndex) const {
    return AIndex.isValid() && AIndex.model() == this
               ? static_cast<TKVTreeNode*>(AIndex.internalPointer())
               : nullptr;
}

// Uses the cached Row, so it is only right while Row matches the node's place among its siblings;
// nullptr gives the invalid root index.
QModelIndex TKVTreeModel::IndexOf(const TKVTreeNode* ANode) const {
    return ANode ? createIndex(ANode->Row, 0, const_cast<TKVTreeNode*>(ANode)) : QModelIndex();
}

bool TKVTreeModel::IsWithin(const TKVTreeNode* ANode, const TKVTreeNode* AAncestor) {
    for (; ANode; ANode = ANode->Parent)
        if (ANode == AAncestor)
            return true;
    return false;
}

// Only a parent placed earlier is found, so a child listed before its parent is skipped. No
// ShownCount is set here, so every node starts at -1.
void TKVTreeModel::ResetNodes(const std::vector<TPlacement>& APlacements) {
    beginResetModel();
    FTopLevel.clear();
    FNodes.clear();
    FNodes.reserve(APlacements.size());
    for (const TPlacement& placement : APlacements) {
        TKVTreeNode* parent = nullptr;
        if (!placement.TopLevel && !(parent = Find(placement.ParentKey)))
            continue;
        // A key already placed keeps its first node; the later placement is dropped.
        auto [slot, added] = FNodes.try_emplace(placement.Key.Packed());
        if (!added)
            continue;
        slot->second = std::make_unique<TKVTreeNode>();
        TKVTreeNode* node = slot->second.get();
        node->Key = placement.Key;
        node->Name = placement.Name;
        node->IconId = placement.IconId;
        node->Parent = parent;
        std::vector<TKVTreeNode*>& siblings = SiblingsOf(parent);
        node->Row = static_cast<int>(siblings.size());
        siblings.push_back(node);
    }
    endResetModel();
}

TKVTreeNode* TKVTreeModel::AppendNode(TKVTreeNode* AParent, const TKVDBKey& AKey,
                                      const QString& AName, qint32 AIconId, qint32 AShownCount) {
    // Returns before beginInsertRows, so a duplicate sends no notice.
    if (Find(AKey))
        return nullptr;
    std::vector<TKVTreeNode*>& siblings = SiblingsOf(AParent);
    const int row = static_cast<int>(siblings.size());
    // Qt needs the notice before the vectors change; the new row is always appended at the end.
    beginInsertRows(IndexOf(AParent), row, row);
    auto owned = std::make_unique<TKVTreeNode>();
    TKVTreeNode* node = owned.get();
    node->Key = AKey;
    node->Name = AName;
    node->IconId = AIconId;
    node->ShownCount = AShownCount;
    node->Parent = AParent;
    node->Row = row;
    FNodes.emplace(AKey.Packed(), std::move(owned));
    siblings.push_back(node);
    endInsertRows();
    return node;
}

void TKVTreeModel::UpdateNode(TKVTreeNode* ANode, const QString& AName, qint32 AIconId,
                              qint32 AShownCount) {
    ANode->Name = AName;
    ANode->IconId = AIconId;
    ANode->ShownCount = AShownCount;
    const QModelIndex index = IndexOf(ANode);
    // No role list, because name and icon both may have changed.
    emit dataChanged(index, index);
}

void TKVTreeModel::SetShownCount(TKVTreeNode* ANode, qint32 AShownCount) {
    // An unchanged count sends no notice and causes no repaint.
    if (ANode->ShownCount == AShownCount)
        return;
    ANode->ShownCount = AShownCount;
    const QModelIndex index = IndexOf(ANode);
    emit dataChanged(index, index, {Qt::DisplayRole});
}

void TKVTreeModel::SetShownCounts(const std::vector<std::pair<TKVTreeNode*, qint32>>& ACounts) {
    // The changed nodes by parent, as a row range each.
    std::unordered_map<const TKVTreeNode*, std::pair<int, int>> ranges;
    for (const auto& [node, count] : ACounts) {
        if (node->ShownCount == count)
            continue;
        node->ShownCount = count;
        // One row range per parent, spanning the lowest to the highest changed row. Changed rows 2
        // and 5 under one parent give one notice for rows 2..5, unchanged rows 3 and 4 included.
        auto [range, added] = ranges.try_emplace(node->Parent, node->Row, node->Row);
        if (!added) {
            range->second.first = std::min(range->second.first, node->Row);
            range->second.second = std::max(range->second.second, node->Row);
        }
    }
    for (const auto& [parent, range] : ranges) {
        const QModelIndex parentIndex = parent ? IndexOf(parent) : QModelIndex();
        emit dataChanged(index(range.first, 0, parentIndex), index(range.second, 0, parentIndex),
                         {Qt::DisplayRole});
    }
}

// Sends no notice and leaves Parent as it is; callers bracket it with begin/end notices and set
// Parent themselves.
void TKVTreeModel::Detach(TKVTreeNode* ANode) {
    std::vector<TKVTreeNode*>& siblings = SiblingsOf(ANode->Parent);
    siblings.erase(siblings.begin() + ANode->Row);
    for (size_t i = static_cast<size_t>(ANode->Row); i < siblings.size(); ++i)
        siblings[i]->Row = static_cast<int>(i);
}

bool TKVTreeModel::MoveNode(TKVTreeNode* ANode, TKVTreeNode* ANewParent) {
    // A nullptr new parent never makes IsWithin true, so a move to the top level is always allowed
    // here.
    if (IsWithin(ANewParent, ANode))
        return false;
    const std::vector<TKVTreeNode*>& target = SiblingsOf(ANewParent);
    // Already the last child there: nothing moves.
    if (ANode->Parent == ANewParent && ANode->Row == static_cast<int>(target.size()) - 1)
        return true;
    // The destination row is the current size, which appends. For a node at row 1 of 4 siblings
    // under the same parent, the destination is 4; after Detach 3 siblings remain and the node
    // ends at Row 3.
    if (!beginMoveRows(IndexOf(ANode->Parent), ANode->Row, ANode->Row, IndexOf(ANewParent),
                       static_cast<int>(target.size())))
        return false;
    Detach(ANode);
    std::vector<TKVTreeNode*>& siblings = SiblingsOf(ANewParent);
    ANode->Parent = ANewParent;
    ANode->Row = static_cast<int>(siblings.size());
    siblings.push_back(ANode);
    endMoveRows();
    return true;
}

void TKVTreeModel::Forget(TKVTreeNode* ANode) {
    // Without recursion: a chain of nested records may be as long as the list.
    std::vector<TKVTreeNode*> pending{ANode};
    while (!pending.empty()) {
        TKVTreeNode* node = pending.back();
        pending.pop_back();
        // The children are queued before the erase frees the node, because its Children vector is
        // gone afterwards.
        pending.insert(pending.end(), node->Children.begin(), node->Children.end());
        FNodes.erase(node->Key.Packed()); // frees the node
    }
}

void TKVTreeModel::RemoveNode(TKVTreeNode* ANode) {
    // The notice comes first, while Row and Parent still give the node's index.
    beginRemoveRows(IndexOf(ANode->Parent), ANode->Row, ANode->Row);
    Detach(ANode);
    Forget(ANode);
    endRemoveRows();
}

// The flag is mutable because data() is const, so many uncounted nodes drawn in one paint post
// only one request.
void TKVTreeModel::RequestCounts() const {
    if (FCountsRequested)
        return;
    FCountsRequested = true;
    auto* self = const_cast<TKVTreeModel*>(this);
    // The counts are read from the database: during a long job they wait for its end.
    PostDataBaseWork(self, [self] {
        // The flag is cleared before emitting, so nodes drawn by the handler can post a new
        // request. FCountsWanted is checked again because it may have been switched off since the
        // post.
        self->FCountsRequested = false;
        if (self->FCountsWanted)
            emit self->UncountedNodeShown();
    });
}

QModelIndex TKVTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
    // Only column 0 exists; an invalid parent means the top level.
    if (AColumn != 0 || ARow < 0 || (AParent.isValid() && AParent.column() != 0))
        return {};
    const std::vector<TKVTreeNode*>& siblings = SiblingsOf(NodeOf(AParent));
    if (static_cast<size_t>(ARow) >= siblings.size())
        return {};
    return createIndex(ARow, 0, siblings[static_cast<size_t>(ARow)]);
}

QModelIndex TKVTreeModel::parent(const QModelIndex& AChild) const {
    const TKVTreeNode* node = NodeOf(AChild);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

// Only column 0 has children.
int TKVTreeModel::rowCount(const QModelIndex& AParent) const {
    if (AParent.isValid() && AParent.column() != 0)
        return 0;
    return static_cast<int>(SiblingsOf(NodeOf(AParent)).size());
}

int TKVTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TKVTreeModel::data(const QModelIndex& AIndex, int ARole) const {
    const TKVTreeNode* node = NodeOf(AIndex);
    if (!node)
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        // Drawing an uncounted node is what starts a count pass; the name is shown without a count
        // meanwhile.
        if (node->ShownCount < 0 && FCountsWanted)
            RequestCounts();
        return node->Text();
    case Qt::DecorationRole:
        if (FImages) {
            const QPixmap image = FImages->Image(node->IconId);
            // A missing image leaves the row with no decoration.
            if (!image.isNull())
                return image;
        }
        return {};
    default:
        return {};
    }
}
