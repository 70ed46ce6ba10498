#pragma once

// The list frame of the books whose records form a hierarchy (element classes, storage
// places): the records shown as a tree while no text filter is set, and as one flat level of
// the matching records while it is.
//
// Beyond the list frame it keeps:
// - the exclusion key: the record hidden with its whole subtree (pickers set it before Init);
// - the count behind a node's name (element types of a class, stock records of a place), in
//   manage mode while option ViewCountItems is on. Only the nodes the view shows are counted:
//   the rows in the viewport and a margin of rows above and below it (a view not shown yet
//   takes a default number of rows from its top). They are counted when the tree is built,
//   when a node is expanded and when a node is selected, at once, so that the first paint
//   shows them; a node that comes into view later (scrolled to, its parent expanded by a
//   rebuild or a card) is drawn without a count first, which asks the model for counts, and
//   the nodes then in view are counted from the event loop. The uncounted nodes of one pass
//   are counted together, in batches of one statement each, and every count is cached in the
//   book's list, so that a rebuilt tree shows it again without a query. A failed count shows
//   its error once and stops the counting until the next rebuild;
// - the counts again when the counted records change (the book's CountedItemType);
// - the updates that cards report: a node is renamed, given its new icon and count, moved
//   under its new parent with its subtree, or removed. A node whose new parent has no node in
//   the tree (or lies below the node itself) is dropped from the tree, as a rebuild would not
//   place it either; the card's save has committed by then, so nothing is raised.
// A book describes its list frame as every book does (TKVListBook, with no columns) and its
// tree in a TKVTreeBook, and derives its frame from TKVBookTreeFrame over its list class.

#include "views/KVListFrame.h"
#include "views/KVTreeModel.h"

#include <QSize>

#include <unordered_map>

class QTreeView;
class TdmMain;
class TKVImageList;

// What a tree frame reads of one record of its book.
struct TKVTreeRecord {
    TKVDBKey Key;       // DBId 0 for records keyed by ID alone
    TKVDBKey ParentKey; // ParentKey.Id 0: a top-level record, whatever its DBId
    QString Name;
    qint32 IconId = -1;
    qint32 Count = -1; // the cached count; -1: not counted yet
};

// What a book states about its tree.
struct TKVTreeBook {
    // The counts of a batch of nodes in one statement: a SELECT from the book's table, a row per
    // node with the node's key (field NODEDBID when the key has a DBID part, and NODEID) and its
    // count (COUNT), with no WHERE. The frame appends the WHERE that picks the batch's nodes by
    // their keys in the columns named here (NodeDBIdColumn empty: the key has no DBID part),
    // all as parameters. A node without a row counts 0.
    QString NodesCountSQL;
    QString NodeDBIdColumn;
    QString NodeIdColumn;
    // The data module's image list of the node icons (nullptr: no icons).
    TKVImageList TdmMain::*Images = nullptr;
    QSize ToolButtonSize{57, 36};
    // The count panel has a sunken border.
    bool CountPanelBorder = false;
    // The kind of the records counted (itUnknown: none): when records of that kind change, the
    // counts are taken again.
    TKVItemType CountedItemType = itUnknown;
};

class TKVTreeFrame : public TKVListFrame {
    Q_OBJECT
public:
    const TKVTreeBook& TreeBook() const { return FTreeBook; }
    QTreeView* TreeView() const { return FTreeView; }
    TKVTreeModel* TreeModel() const { return FTreeModel; }

    // The record hidden with its subtree; 0: none. Set before Init.
    void SetExclude(quint32 ADBId, quint32 AId);
    void SetExclude(quint32 AId) { SetExclude(0, AId); }
    quint32 ExcludeDBId() const { return FExcludeKey.DBId; }
    quint32 ExcludeId() const { return FExcludeKey.Id; }

    // Selects the node of the key with its ancestors expanded and scrolls it into view;
    // nothing when the key has no node.
    void SelectRecord(quint32 ADBId, quint32 AId) override;
    // Rebuilds the tree, then counts the nodes in view (manage mode, option ViewCountItems).
    void FillListView() override;
    // Rebuilds the tree from the loaded records: unfiltered, every record under its parent's
    // node (a record whose parent is not placed gets no node); filtered, the matching records
    // on one level. The excluded records get no node in either form.
    void FillTreeView();
    // Shows the counts of the nodes in view that have none yet: cached ones from the book's
    // list, the others counted with the book's statement. Nothing while counts are off.
    void ShowItemsCount();
    // Forgets every count taken, then shows the counts of the nodes in view again: the counted
    // records changed.
    void RecountNodes();
    // Shows a record that a card saved: its node is updated and, in the unfiltered tree,
    // moved to its parent, or made when the record is new; the node is dropped when its
    // parent has no node. In the filtered tree a new record gets a node only when it matches.
    void AddOrUpdateTreeNode(const TKVDBKey& AKey, const TKVDBKey& AParentKey, const QString& AName,
                             qint32 AIconId, qint32 ACount);
    // Removes the node of the key with its subtree; nothing when the key has no node.
    void DeleteTreeNode(const TKVDBKey& AKey);

    // --- Event handlers
    // A node was expanded: the counts of its children that came into view.
    void TreeViewExpanded(const QModelIndex& AIndex);
    // A double click does what Enter does.
    void ListViewDblClick() override;

protected:
    TKVTreeFrame(TKVListBook ABook, TKVTreeBook ATreeBook, QWidget* AParent = nullptr);

    // --- The book's records (TKVBookTreeFrame implements these over the book's list)
    // Every loaded record in list order.
    virtual void VisitTreeRecords(const std::function<void(const TKVTreeRecord&)>& AVisit) = 0;
    virtual std::optional<TKVTreeRecord> TreeRecord(const TKVDBKey& AKey) = 0;
    virtual void SetExcludeItemPKey(const TKVDBKey& AKey) = 0;
    virtual bool IsExcludeByPKey(const TKVDBKey& AKey) const = 0;
    virtual void SetItemsCountByPKey(const TKVDBKey& AKey, qint32 ACount) = 0;

    std::optional<TKVListRow> SelectedRow() const override;
    int ShownRowCount() const override;
    // The position of the key's node among its siblings, or -1.
    int FindListItemByPKey(quint32 ADBId, quint32 AId) const override;
    void AddOrUpdateListItem(const TKVDBKey& AKey) override;
    void DeleteListItem(quint32 ADBId, quint32 AId) override;

private:
    TKVDBKey NormalKey(quint32 ADBId, quint32 AId) const;
    // Removes ANode with its subtree; a selection inside it is dropped.
    void RemoveTreeNode(TKVTreeNode* ANode);
    // Whether the nodes show counts: manage mode with option ViewCountItems, connected.
    bool CountsShown() const;
    // The nodes of the rows in the viewport with the margins above and below, top to bottom.
    std::vector<TKVTreeNode*> NodesInView() const;
    // Counts ANodes with the book's statement into ACounts (by packed key; a node without a
    // row is left out); false when the count failed (its error was shown).
    bool CountNodes(const std::vector<TKVTreeNode*>& ANodes,
                    std::unordered_map<quint64, qint32>& ACounts);
    // The book's statement for a batch of ACount nodes.
    QString NodesCountStatement(int ACount) const;

    TKVTreeBook FTreeBook;
    TKVDBKey FExcludeKey;
    QTreeView* FTreeView = nullptr; // ListView(), the frame's view
    TKVTreeModel* FTreeModel = nullptr;
    // A count failed since the last rebuild: no more are asked for.
    bool FCountFailed = false;
    // The counting statement runs.
    bool FCounting = false;
};

// How a tree frame reads a list class: each tree book specialises it for its list with
// static Record (the TKVTreeRecord of a row), Find (the row of a key or nullptr), SetExclude,
// IsExclude and SetCount.
template <class TList> struct TKVTreeListTraits;

// The tree frame over one book's list class TList, read through TKVTreeListTraits<TList>.
template <class TList> class TKVBookTreeFrame : public TKVBookListFrame<TList, TKVTreeFrame> {
    using TBookFrame = TKVBookListFrame<TList, TKVTreeFrame>;
    using TTraits = TKVTreeListTraits<TList>;

public:
    using typename TBookFrame::TRecord;

protected:
    using TBookFrame::List;
    using TBookFrame::TBookFrame;

    TKVListRow MakeRow(const TRecord& ARecord) const override {
        const TKVTreeRecord record = TTraits::Record(ARecord);
        return {record.Key, {record.Name}, std::nullopt};
    }
    bool RecordMatchesText(const TRecord& ARecord) const override {
        return this->MatchesFilter(ARecord.Name());
    }
    // The excluded records (a picker's own record and its subtree) are never shown.
    bool RecordHidden(const TRecord& ARecord) const override {
        const TList* list = List();
        return list && TTraits::IsExclude(*list, TTraits::Record(ARecord).Key);
    }

    void VisitTreeRecords(const std::function<void(const TKVTreeRecord&)>& AVisit) override {
        TList* list = List();
        if (!list || list->Empty())
            return;
        for (list->First(); !list->Eof(); list->Next())
            AVisit(TTraits::Record(*list->GetRecord()));
    }
    std::optional<TKVTreeRecord> TreeRecord(const TKVDBKey& AKey) override {
        TList* list = List();
        const TRecord* row = list ? TTraits::Find(*list, AKey) : nullptr;
        return row ? std::optional<TKVTreeRecord>(TTraits::Record(*row)) : std::nullopt;
    }
    void SetExcludeItemPKey(const TKVDBKey& AKey) override {
        if (TList* list = List())
            TTraits::SetExclude(*list, AKey);
    }
    bool IsExcludeByPKey(const TKVDBKey& AKey) const override {
        const TList* list = List();
        return list && TTraits::IsExclude(*list, AKey);
    }
    void SetItemsCountByPKey(const TKVDBKey& AKey, qint32 ACount) override {
        if (TList* list = List())
            TTraits::SetCount(*list, AKey, ACount);
    }
};
