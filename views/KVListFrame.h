#pragma once

// The list frame of every list window: the records loaded with SQL into a row list and shown
// in a list view, with the client-side text filter and the window's further client filters,
// sorting by column, the record count, the tool bar and pop-up menu of commands, the delete flow
// with its reference probes, the layout rows of the window (size and column widths in
// CFG_LOCAL) and the updates that cards and other windows report.
//
// The same frame serves the list's host window (manage mode: tool bar and pop-up menu) and its
// picker (selection mode). A list gives what differs:
// - as data (TKVListBook, made from its item type): columns (caption, width, comparator tag),
//   the SQL texts (row SELECT, one-row SELECT by key, and a COUNT or DELETE that is not the
//   kind's plain one), the delete probes, the layout object-type codes and default size, the
//   export title, the column CopyName adds, the opener of its card; the component names, key
//   shape, help topic and the plain COUNT and DELETE come from the kind of its records (TKVBook,
//   TKVItemKind);
// - through TKVBookListFrame<TList>: how a record becomes a shown row and which of its texts
//   the text filter tests (a query row becomes a record through the table's row reader);
// - as descriptions: its client filters (AddClientFilter) and the views Enter offers
//   (SetDataViews);
// - through overrides where it has them: SQL that changes with the list's mode (CountSQL,
//   SelectSQL, SelectOneSQL) and its parameters (BindContext), columns made from the loaded
//   data (BuildDataColumns), records it keeps loaded but never shows (RecordHidden), the opener
//   of a card that needs the list's context, the layout key, extra commands, the records its
//   window is bound to (BoundToRecord), what else a delete writes.
//
// From Init to UnInit the frame hears the record notice (KVRecordNotice.h), in its window and in
// its picker alike: a change of the list's item type reads the record again with the one-row
// SELECT of the list's mode (a record that no longer meets the list's criterion leaves the
// list), a deleted record leaves the list, a change in bulk loads the list again. A list whose
// rows show data of records of other kinds (a name, a count, whether pins exist) follows those
// kinds as it declares (FollowKind, FollowReferences): it reads again its records that refer to
// a changed record, or loads again. The changes of one notice are taken together: the list loads
// again at most once, and loads again rather than read many records one by one. Deleting a
// record tells the notice, which closes every other window bound to it and updates the other
// lists.
//
// The rows of the view are snapshots (TKVListRow) held by a TKVListModel; a row is found by
// key through the model's index, a record through its list's index.

#include "core/KVCommon.h"
#include "core/KVList.h"
#include "core/KVRowReaders.h"
#include "shell/KVLongJob.h"
#include "shell/KVRecordNotice.h"
#include "shell/frmOpenDataMode.h"
#include "views/KVBook.h"
#include "views/KVListModel.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

class QAbstractItemView;
class QAction;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class TIBQuery;
class TKVRecordCard;

// What a book states about its list frame. Name (TKVBook) is the stem of the component names:
// Name + "_ToolBar", "Find_Panel", "Filter_ButtonEdit", "_ListView", "Count_Panel", "_PopupMenu".
struct TKVListBook : TKVBook {
    TKVListBook() = default;
    // The list of the records of AItemType: the kind's name and key shape, help topic "RB" +
    // the name, and the kind's plain COUNT and DELETE.
    explicit TKVListBook(TKVItemType AItemType);

    std::vector<TKVListColumn> Columns;
    // CopyName puts the caption on the clipboard followed by this column's text in brackets
    // when that text is not empty; -1: the caption alone.
    int CopyNameColumn = 1;
    // "SELECT COUNT(ID) ..." read as field COUNT (a list whose count follows its mode overrides
    // CountSQL()); the rows' SELECT; the one-row SELECT of a key (:VAR_DBID, :VAR_ID); the
    // DELETE of a key.
    QString CountSQL;
    QString SelectSQL;
    QString SelectOneSQL;
    // The one-row SELECT in selection mode when it differs from SelectOneSQL (a count column
    // that only the manage mode computes); empty: SelectOneSQL in both modes.
    QString SelectOneSelectModeSQL;
    QString DeleteSQL;
    // Existence probes run before a delete, in order, with the key in :VAR_DBID and :VAR_ID; a
    // probe that returns a row refuses the delete.
    QStringList DeleteProbes;
    // Shown when a delete was refused or failed; empty: that other records refer to it.
    QString DeleteFailedText;
    // Layout rows: the object types of manage and selection mode, whether the column widths
    // are kept, and the window size used when no row is stored.
    TKVObjType ManageObjType = otUnitList;
    TKVObjType SelectObjType = otUnitSelect;
    bool StoreColumnWidths = true;
    int DefaultWidth = 500;
    int DefaultHeight = 180;
    QString ExportDataSetName;
    // The pop-up menu offers the export of the shown rows to a file.
    bool ExportDataToFile = true;
    // Opens the book's card: (0, 0) for a new record, or the key with the copy flag. Empty for
    // a list without a card, or whose card needs the list's context (it overrides OpenCard).
    std::function<void(quint32 ADBId, quint32 AId, bool ACreateCopyFlag)> OpenCard;
};

// A delete probe of TKVListBook: whether a row of ATableAndCondition exists ("T_PIN WHERE
// ELEMENTTYPEDBID = :VAR_DBID AND ELEMENTTYPEID = :VAR_ID").
QString ReferenceProbe(const char* ATableAndCondition);

// A filter beyond the text filter, with its entry in the filter-type menu. Choosing the entry
// turns the filter off when it is on, else on (Choose may ask for the filter's value first and
// refuse); neither shows the rows again until the next apply. The reset button of the filter
// box turns every client filter off.
struct TKVClientFilter {
    // The menu entry: component name and caption.
    QString ItemName;
    QString Caption;
    // Asked when the filter is turned on: false keeps it off. Empty: on at once.
    std::function<bool()> Choose;
    // The count panel's tag while the filter is on, such as "[Шабл. визуал.]".
    std::function<QString()> Tag;
};

// A command on the selected record: its pop-up item and, with a ButtonName, its tool button
// (placed after the frame's buttons). It is enabled while a record is selected, while the
// database may be changed when it writes, and while Available says so (the window it opens
// exists); the tool button follows the item.
struct TKVRecordCommand {
    TKVRecordCommand(const char* AItemName, QString ACaption, int AImage, QKeySequence AShortcut,
                     std::function<void()> ARun, const char* AButtonName = nullptr,
                     QString AButtonCaption = QString(), QString AHint = QString(),
                     bool AWriting = false, std::function<bool()> AAvailable = nullptr)
        : ItemName(AItemName), Caption(std::move(ACaption)), Image(AImage),
          Shortcut(std::move(AShortcut)), Run(std::move(ARun)), ButtonName(AButtonName),
          ButtonCaption(std::move(AButtonCaption)), Hint(std::move(AHint)), Writing(AWriting),
          Available(std::move(AAvailable)) {}

    const char* ItemName = nullptr;
    QString Caption;
    int Image = -1;
    QKeySequence Shortcut;
    std::function<void()> Run;
    const char* ButtonName = nullptr;
    QString ButtonCaption;
    QString Hint;
    bool Writing = false;
    std::function<bool()> Available;
};

// A view of the selected record that Enter and a double click offer through the view chooser.
struct TKVDataView {
    TKVDataView(TKVOpenDataModeType AType, std::function<void()> AOpen,
                std::function<bool()> AAvailable = {})
        : Type(AType), Open(std::move(AOpen)), Available(std::move(AAvailable)) {}

    TKVOpenDataModeType Type;
    // Opens the view for the selected record.
    std::function<void()> Open;
    // Whether the view is offered (its window exists); empty: always.
    std::function<bool()> Available;
};

// The keys of changed records of one kind, for the test of which records refer to them. Records
// keyed by ID alone carry DBId 0; key ID 0 (no reference) is never held.
class TKVKeySet {
public:
    void Add(quint32 ADBId, quint32 AId) {
        if (AId != 0)
            FKeys.insert(TKVDBKey{ADBId, AId}.Packed());
    }
    bool Contains(quint32 ADBId, quint32 AId) const {
        return AId != 0 && FKeys.count(TKVDBKey{ADBId, AId}.Packed()) != 0;
    }
    bool Empty() const { return FKeys.empty(); }

private:
    std::unordered_set<quint64> FKeys;
};

// Finds the records of a list that refer to one of the changed keys: calls its second argument
// with the key of each.
using TKVReferringRecords =
    std::function<void(const TKVKeySet&, const std::function<void(const TKVDBKey&)>&)>;

// How a list follows the changes of another kind of records whose data its rows show.
enum TKVFollowMode {
    // Every change of the kind loads the list again: the list cannot tell which of its rows show
    // the changed record.
    fmAnyChange,
    // Only a change of the kind in bulk loads the list again: the writers of single records of
    // the kind announce the list's own records whose shown data they change.
    fmBulkOnly
};

class TKVListFrame : public QWidget {
    Q_OBJECT
public:
    ~TKVListFrame() override;

    const TKVListBook& Book() const { return FBook; }

    // --- Layout rows of the window
    void LoadRBLocalConfig();
    void SaveRBLocalConfig();
    // Reloads the records from the database; the rows shown do not change (FillListView). The
    // user may stop a long load (Esc, or the status bar's button), which keeps the records read
    // so far (LoadStopped); a failed read keeps them too. Either way the list is not whole until
    // it is read again, and its count panel says so (LoadState).
    void LoadData();
    // How the last load ended: every record read, stopped by the user, or broken off by a
    // failed read.
    enum TLoadState { lsWhole, lsStopped, lsFailed };
    TLoadState LoadState() const { return FLoadState; }
    // Loads the records and shows them as rows (LoadData, BuildDataColumns, FillListView), the
    // progress bar shown meanwhile.
    void LoadAndShowRows();
    // Sets the frame up, loads and shows the records and reads the layout rows; a column whose
    // width no layout row gives opens as wide as its caption and texts need (FitColumnsToContent).
    // Books with a context store it before they call this.
    void Init(bool AActionState);
    // Saves the layout rows and lets the records go; nothing is called after it.
    void UnInit();
    // Once the window holding the frame has its size: the columns whose widths no layout row
    // gave share the list's width by what their captions and texts need (FitColumnsToWidth).
    void FitColumnsToView();
    // A card reports that a record changed (iatChange: read it again with the one-row SELECT of
    // the list's mode; a record no longer returned leaves the list), went (iatDelete), or that
    // records changed in bulk (iatChangeAll: the list loads again, RefreshData).
    void ExternalUpdateItemListByPKey(quint32 ADBId, quint32 AId, TKVItemActionType AActionType);
    // The record notice: the changes of the list's item type update the list
    // (ExternalUpdateItemListByPKey), and those of the kinds it follows as it follows them; a
    // change in bulk, or more changed records than reading them one by one is worth, loads the
    // list again once.
    void RecordsChanged(const TKVRecordChanges& AChanges);
    // Whether the list was opened on the record (the class of a list of one class's records):
    // its window closes when the record is deleted.
    virtual bool BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const;
    void ExternalUpdateItemListByPKey(quint32 AId, TKVItemActionType AActionType) {
        ExternalUpdateItemListByPKey(0, AId, AActionType);
    }

    // --- Commands
    bool CopyName();
    bool NewItem();
    bool CopyItem();
    bool OpenItem();
    // The view chooser over the available views (SetDataViews), then the chosen view; OpenItem
    // for a list that offers no views.
    void OpenDataModeItem();
    // Probes the references and deletes the focused record; false when refused or failed.
    bool DeleteItem();
    void RefreshData();
    void ItemInfo();
    // Selects the row of the key and scrolls it into view; nothing when it is not shown.
    virtual void SelectRecord(quint32 ADBId, quint32 AId);

    // Shows the records that pass the filter, sorted by SortedType. Within a load the windows
    // are served all along (RowsStep).
    virtual void FillListView();
    // Takes the filter edit's text as the filter and shows the rows again, as a load does
    // (ShowRowsAsLoad). Stopped by the user, it leaves the list as it was: its rows, the filter
    // they pass (the text and the client filters) and the count panel's tags; the edit keeps
    // the text typed.
    void ApplyFilter();
    // Whether the text matches the filter text under the filter type.
    bool MatchesFilter(const QString& AText) const;
    // Whether a text filter is set: without one every text matches.
    bool TextFilterOn() const { return FFilterStrLen >= 1; }
    // Any filter is active: the text filter or a client filter.
    bool IsFiltered() const;
    // --- Client filters, by the index AddClientFilter returned
    int ClientFilterCount() const { return static_cast<int>(FClientFilters.size()); }
    bool ClientFilterOn(int AIndex) const;
    // The filter's entry in the filter-type menu.
    QAction* ClientFilterItem(int AIndex) const;
    // Sets the filter's state and its menu check; the rows stay until the next apply.
    void SetClientFilterOn(int AIndex, bool AValue);
    // The filter-type menu's entry chosen: on when off (after Choose), off when on.
    void pmiClientFilterClick(int AIndex);

    // --- Properties
    bool ActionState() const { return FActionState; }
    void SetActionState(bool AValue) { FActionState = AValue; }
    int SortedType() const { return FSortedType; }
    void SetSortedType(int AValue) { FSortedType = AValue; }
    const TKVSelectedItemDBData& SelectedItemDBData() const { return FSelectedItemDBData; }
    void SetSelectedItemDBData(const TKVSelectedItemDBData& AValue) {
        FSelectedItemDBData = AValue;
    }
    // The selection of a book keyed by ID alone.
    TKVSelectedLocalItemDBData SelectedLocalItemDBData() const;
    const QString& FilterStr() const { return FFilterStr; }
    // Stores the text upper-cased.
    void SetFilterStr(const QString& AValue);
    int FilterStrLen() const { return FFilterStrLen; }
    TFilterType FilterType() const { return FFilterType; }
    void SetFilterType(TFilterType AValue);
    int RBWinWidth() const { return FRBWinWidth; }
    void SetRBWinWidth(int AValue) { FRBWinWidth = AValue; }
    int RBWinHeight() const { return FRBWinHeight; }
    void SetRBWinHeight(int AValue) { FRBWinHeight = AValue; }
    // Whether the layout rows gave the window's height (an "RBH" row was read).
    bool RBWinHeightStored() const { return FRBWinHeightStored; }

    // --- Components, for the windows that hold the frame and for tests
    // The view of the rows (a TKVRecordListView; a tree frame's tree view) and the header of its
    // columns.
    QAbstractItemView* ListView() const { return FListView; }
    QHeaderView* ListHeader() const { return FListHeader; }
    TKVListModel* Model() const { return FModel; }
    QLineEdit* FilterEdit() const { return FFilterEdit; }
    // The filter edit's buttons: 0 "Фильтровать", 1 "Тип фильтрации", 2 "Сброс фильтра".
    QAction* FilterButton(int AIndex) const;
    QLabel* CountPanel() const { return FCountPanel; }
    QToolBar* ToolBar() const { return FToolBar; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    QMenu* FilterTypeMenu() const { return FFilterTypeMenu; }
    // A tool button or a pop-up item of the frame by its component name.
    QToolButton* ToolButton(const QString& AName) const;
    QAction* MenuItem(const QString& AName) const;

    // --- Event handlers
    void ListViewSelectItem();
    // Sorts the shown rows by the column (ascending, or descending on the sorted column) as a
    // load does (ShowRowsAsLoad); the current and selected rows stay so and the current row is
    // scrolled into view. Stopped by the user, the rows keep their order and the header its
    // sort indicator.
    void ListViewColumnClick(int AColumn);
    void Filter_ButtonEditPropertiesButtonClick(int AButtonIndex);
    void pmiFilterTypeClick(TFilterType AFilterType);
    void pmiCopyNameClick() { CopyName(); }
    void Add_ToolButtonClick() { NewItem(); }
    void Copy_ToolButtonClick() { CopyItem(); }
    void Edit_ToolButtonClick() { OpenItem(); }
    // The delete flow: the focused record, while the list has the focus, after the questions.
    void Delete_ToolButtonClick();
    void Refresh_ToolButtonClick() { RefreshData(); }
    void pmiExportDataToFileClick();
    void pmiItemInfoClick() { ItemInfo(); }
    void pmiHelpContextClick();
    // Enter on the list (manage mode): OpenDataModeItem.
    virtual void ListViewEnterKey();
    // A double click on the list (manage mode): as Enter.
    virtual void ListViewDblClick();

signals:
    // The selection record (SelectedItemDBData) was set anew.
    void SelectedItemChanged();

protected:
    // The frame shows its rows in a TKVRecordListView, or in AView when given (a tree frame's
    // tree view), which it takes.
    explicit TKVListFrame(TKVListBook ABook, QWidget* AParent = nullptr,
                          QAbstractItemView* AView = nullptr);

    // A step of building the shown rows: within a load the windows are served now and then; in
    // a build that may stop (ShowRowsAsLoad) it raises EJobStopped once the user has stopped it.
    void RowsStep() const;
    // Runs AShow, which shows the rows anew from the records already read (a sort, a filter),
    // as a load: the progress in the status bar, "Прервать", input held back, the windows
    // painted at each RowsStep. False when the user stopped it: AShow left the rows as they
    // were (it changes them only after its last step).
    bool ShowRowsAsLoad(const std::function<void()>& AShow);
    // The rows now shown pass the filter as it is set: a filter applied later and stopped by the
    // user goes back to it (FillListView calls it once the rows are shown).
    void KeepShownFilter();

    // --- The book's records (TKVBookListFrame implements these over the book's list)
    virtual void CreateRecords() = 0;
    virtual void FreeRecords() = 0;
    virtual void ClearRecords() = 0;
    virtual int RecordCount() const = 0;
    // Makes room for ACount records before a load of that many.
    virtual void ReserveRecords(int ACount) = 0;
    // After a load whose size was not known before: the records' key index takes the room
    // they need, so that looking them up (a sort reads every record by its key) stays quick.
    virtual void FitRecords() = 0;
    // Adds the record of the query's current row, or replaces the record of its key when the
    // list holds it; returns the key.
    virtual TKVDBKey StoreRecord(TIBQuery& AQuery) = 0;
    // Whether the list holds a record of the key.
    virtual bool HoldsRecord(const TKVDBKey& AKey) const = 0;
    virtual void RemoveRecord(const TKVDBKey& AKey) = 0;
    // The row of the record of a key, whether it passes the filters and whether it is hidden;
    // nullopt when absent.
    struct TRecordRow {
        TKVListRow Row;
        bool Passes = true;
        bool Hidden = false;
    };
    virtual std::optional<TRecordRow> RecordRow(const TKVDBKey& AKey) = 0;
    // Walks the records in list order without moving the list's cursor: AAdd gets the key of
    // each record that passes the filters, AStep runs after every record.
    virtual void VisitRecordKeys(const std::function<void(const TKVDBKey&)>& AAdd,
                                 const std::function<void()>& AStep) const = 0;
    // The row of the record of a key, without moving the list's cursor; nullopt when absent.
    virtual std::optional<TKVListRow> PeekRecordRow(const TKVDBKey& AKey) const = 0;
    // Lends one column of that row to AUse, for a sort by the column; false when absent.
    virtual bool UseRecordCell(const TKVDBKey& AKey, int AColumn, const TKVCellUse& AUse) const = 0;

    // --- Book overrides where the book has them
    // Opens the book's card (TKVListBook::OpenCard): (0, 0) for a new record, or the key with the
    // copy flag. A list whose card needs its context overrides it.
    virtual void OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag);
    // Reads the context of the list before its rows (a class name ...), inside the load's
    // transaction.
    virtual void LoadContext(TIBQuery& AQuery);
    // The name of a record of the list's context (ReadRecordName); when the database no longer
    // holds it, says so (ShowObjectNotFound) and gives nothing: the window still opens.
    static std::optional<QString> ReadContextName(TIBQuery& AQuery, TKVItemType AItemType,
                                                  quint32 ADBId, quint32 AId);
    // The SQL of the list's mode: the COUNT (read as field COUNT; asked only while a long load
    // shows its progress), the rows' SELECT and the one-row SELECT of a key (:VAR_DBID,
    // :VAR_ID, and the mode's criterion). The book's texts
    // unless a list changes them with its mode.
    virtual QString CountSQL() const { return FBook.CountSQL; }
    virtual QString SelectSQL() const { return FBook.SelectSQL; }
    virtual QString SelectOneSQL() const;
    // Sets the parameters of the mode's criterion in the COUNT, the rows' SELECT and the
    // one-row SELECT.
    virtual void BindContext(TIBQuery& AQuery);
    // Makes the columns that depend on the loaded records (SetColumns); runs after every load.
    virtual void BuildDataColumns() {}
    // Loads what goes with the loaded records (their parameter values ...), after the records'
    // own transaction; runs at the end of every LoadData that the user did not stop. A long
    // load lets the user stop it (TKVStoppableLoad::Current()).
    virtual void LoadRecordDetails() {}
    // The user stopped the load: the records read so far stay, unless the list cannot show a
    // part of them and lets them go here.
    virtual void LoadStopped();
    // Reads what goes with a record that a change notice read again, in that transaction.
    virtual void ReadRecordDetails(TIBQuery&, const TKVDBKey&) {}
    // Whether the list's card can be opened (the library that has it registered it): Add,
    // Copy and Edit act only then.
    virtual bool CardAvailable() const { return true; }
    // Replaces the list's columns: a column whose caption was there before keeps its width.
    void SetColumns(std::vector<TKVListColumn> AColumns);
    // The context key stored with the manage-mode layout rows; parts without a value are NULL.
    struct TLayoutKey {
        std::optional<quint32> DBId;
        std::optional<quint32> Id;
        TLayoutKey() = default;
        TLayoutKey(const TKVDBKey& AKey) : DBId(AKey.DBId), Id(AKey.Id) {}
    };
    virtual TLayoutKey LayoutContextKey() const { return {}; }
    // OBJ_MODE of the layout rows (the list mode of windows that have one); nullopt: NULL.
    virtual std::optional<int> LayoutObjMode() const { return std::nullopt; }
    // Follows the changes of records of AItemType, another kind than the list's, as AMode says.
    void FollowKind(TKVItemType AItemType, TKVFollowMode AMode);
    // Runs AAction once after every notice that changed records of AItemType.
    void FollowKind(TKVItemType AItemType, std::function<void()> AAction);
    // A change of the record the list was opened on (AItemType, AKey), whose data the list
    // shows with its rows (a name, a status), loads the list again, as does a change of its
    // kind in bulk.
    void FollowContext(TKVItemType AItemType, const TKVDBKey& AKey);
    // Follows the changes of records of AItemType by reading again the records that AReferring
    // finds; a change of the kind in bulk loads the list again.
    void FollowKind(TKVItemType AItemType, TKVReferringRecords AReferring);
    // Adds a client filter and its menu entry; returns its index.
    int AddClientFilter(TKVClientFilter AFilter);
    // Sets the views Enter and a double click offer.
    void SetDataViews(std::vector<TKVDataView> AViews) { FDataViews = std::move(AViews); }
    // Adds the book's commands to the pop-up menu, between its two separators; register the
    // ones that need a selection with AddRecordAction.
    virtual void AddExtraCommands(QMenu* AMenu);
    // Deletes what goes with the record, in the delete's transaction after its DELETE, so that
    // both are written or neither.
    virtual void DeleteRelatedRows(TIBQuery& AQuery, const TKVDBKey& AKey);
    // The delete is committed: the book forgets the record where it keeps it outside the list.
    virtual void RecordDeleted(const TKVDBKey& AKey);
    // The records whose shown data the committed delete of the record changed besides the
    // record itself (its owner, whose windows show its children): told with the delete. Asked
    // while the list still holds the record.
    virtual TKVRecordChanges RelatedDeleteChanges(const TKVDBKey& AKey) const;
    // The export's data-set name.
    virtual QString ExportDataSetName() const { return FBook.ExportDataSetName; }

    // A command of the book that acts on the selected record: disabled until a record is
    // selected; AWriting ones only while the database may be changed; with AAvailable only
    // while it says so.
    void AddRecordAction(QAction* AAction, bool AWriting,
                         std::function<bool()> AAvailable = nullptr);
    // Adds the command's item to AMenu and its tool button to the tool bar; returns the item.
    QAction* AddRecordCommand(QMenu* AMenu, TKVRecordCommand ACommand);
    // The sub-menu "Дополнительные функции" (pmiAddFunct) of AMenu.
    QMenu* AddFunctionsMenu(QMenu* AMenu);
    // The open record cards of the book's item type bound to the key.
    std::vector<TKVRecordCard*> OpenRecordCards(const TKVDBKey& AKey) const;
    // The database is open.
    static bool Connected();
    // The database may be changed here: option ReadOnly off and the database writable.
    static bool Writable();
    // The key of a record of this list: DBId 0 for records keyed by ID alone.
    TKVDBKey NormalKey(quint32 ADBId, quint32 AId) const {
        return {FBook.KeyHasDBId ? ADBId : 0, AId};
    }

    // Shows the number of shown rows, after the tags of the filters that are on (in bold); a
    // list that is not whole (LoadState) says that its load was stopped or failed, in bold red,
    // until it is read again.
    void UpdateCountPanel();
    // The shown rows: a frame that shows its records otherwise (a tree) replaces these and
    // SelectedRow, ShownRowCount.
    virtual int FindListItemByPKey(quint32 ADBId, quint32 AId) const;
    virtual void AddOrUpdateListItem(const TKVDBKey& AKey);
    virtual void DeleteListItem(quint32 ADBId, quint32 AId);
    // The selected row (its key and caption); nullopt when none is selected.
    virtual std::optional<TKVListRow> SelectedRow() const;
    // The number of rows shown, for the count panel.
    virtual int ShownRowCount() const;
    // The frame's query on the data module's connection and transaction.
    TIBQuery& Query();

    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    // The records the list's statement gives, for the progress of a long load; EJobStopped
    // when the user stops the load meanwhile.
    int CountRecords();
    // The key parameters of the layout rows: object type, context key and mode.
    void BindLayoutKey(TIBQuery& AQuery) const;
    // The tags of the client filters that are on, in order.
    QString ExtraFilterTags() const;
    void ClearExtraFilters();
    void CreateComponents(QAbstractItemView* AView);
    QAction* NewMenuItem(const char* AName, const QString& ACaption, int AImage,
                         const QKeySequence& AShortcut = QKeySequence());
    QToolButton* NewToolButton(const char* AName, const QString& ACaption, const QString& AHint,
                               int AImage);
    void SetSelectionCommands(bool ASelected);

    TKVListBook FBook;
    TLoadState FLoadState = lsWhole;
    QString FFilterStr;
    int FFilterStrLen = 0;
    // The filter text case-folded once, for the test of every record; empty when it holds a
    // character outside the basic plane (the string class then tests the texts itself).
    std::u16string FFilterFolded;
    TFilterType FFilterType = ftContaining;
    bool FActionState = false;
    int FSortedType = 0;
    TKVSelectedItemDBData FSelectedItemDBData;
    int FRBWinWidth = 0;
    int FRBWinHeight = 0;
    bool FRBWinHeightStored = false;
    // The columns whose widths the layout rows gave.
    QList<int> FStoredColumnWidths;
    // The other columns, with the widths their captions and texts need.
    QMap<int, int> FFittedColumns;
    std::unique_ptr<TIBQuery> FQuery; // the frame's query (Name + "_IBQuery")

    QToolBar* FToolBar = nullptr;
    QWidget* FFindPanel = nullptr;
    QLineEdit* FFilterEdit = nullptr;
    QAction* FFilterButtons[3] = {};
    QAbstractItemView* FListView = nullptr;
    QHeaderView* FListHeader = nullptr;
    TKVListModel* FModel = nullptr;
    QLabel* FCountPanel = nullptr;
    QMenu* FPopupMenu = nullptr;
    QMenu* FFilterTypeMenu = nullptr;
    QAction* FpmiFTStartingStr = nullptr;
    QAction* FpmiFTContainingStr = nullptr;
    struct TRecordAction {
        QAction* Action;
        bool Writing;
        std::function<bool()> Available;
    };
    std::vector<TRecordAction> FRecordActions;
    struct TClientFilterState {
        TKVClientFilter Filter;
        QAction* Item = nullptr;
        bool On = false;
    };
    std::vector<TClientFilterState> FClientFilters;
    std::vector<TKVDataView> FDataViews;
    struct TFollowedKind {
        TKVItemType ItemType = itUnknown;
        TKVFollowMode Mode = fmAnyChange;
        TKVReferringRecords Referring;
        std::function<void()> Action;
        std::optional<TKVDBKey> Context;
    };
    std::vector<TFollowedKind> FFollowedKinds;
    // The keys of every shown record in the order of sort key FOrderSortedType, as the last sort
    // of the unfiltered list left them: a filter applied to the sorted list, or cleared, shows
    // its rows in this order without sorting again. Dropped when the records or their rows
    // change; empty: no order known.
    std::vector<TKVDBKey> FOrderKeys;
    int FOrderSortedType = 0;
    // The model holds the row of every shown record: no filter was on at the last fill.
    bool FShowsAllRows = false;
    void DropKnownOrder() { FOrderKeys.clear(); }
    // The header's sort indicator on the sorted column in the sort's direction.
    void ShowSortIndicator();
    // The order of ACount rows sorted by sort key ASortedType, each row's cell of the sorted
    // column lent by AUseCell: read in steps (RowsStep), the progress bar counting them, and
    // sorted beside the windows within a load (SortedRowOrder).
    std::vector<int> RowOrder(int ACount, int ASortedType,
                              const std::function<void(int ARow, const TKVCellUse& AUse)>& AUseCell);
    // The filter the shown rows pass, as the last completed fill took it: a filter that the
    // user stopped goes back to it.
    QString FShownFilterStr;
    std::vector<bool> FShownClientFilters;
    // The build of the rows under way may stop (ShowRowsAsLoad).
    bool FRowsMayStop = false;
    // The keys of the rows that pass the filters in the known order; false when a passing record
    // has no place in it.
    bool RowsInKnownOrder(std::vector<TKVDBKey>& AKeys, const std::function<void()>& AStep);
};

// The frame over one list class TList (a TKVList): the list gives how a record is shown and
// which of its texts the text filter tests; its records are read by the table's row reader.
// TBase is TKVListFrame or a frame derived from it that shows the records in another form.
template <class TList, class TBase = TKVListFrame> class TKVBookListFrame : public TBase {
public:
    using TRecord = std::remove_pointer_t<decltype(std::declval<TList&>().GetRecord())>;

    // Adds a client filter (TKVListFrame::AddClientFilter) that keeps the records for which
    // AMatches holds while it is on; returns its index.
    int AddClientFilter(TKVClientFilter AFilter, std::function<bool(const TRecord&)> AMatches) {
        FFilterMatches.push_back(std::move(AMatches));
        return TBase::AddClientFilter(std::move(AFilter));
    }

protected:
    // The frame's component name follows its book's: "_frm" + Name + "1" ("_frmUnit1").
    template <class... TArgs>
    explicit TKVBookListFrame(TKVListBook ABook, TArgs&&... AArgs)
        : TBase(std::move(ABook), std::forward<TArgs>(AArgs)...) {
        this->setObjectName(QStringLiteral("_frm") + this->Book().Name + QStringLiteral("1"));
    }

    // The list; nullptr before Init and after UnInit.
    TList* List() const { return FList.get(); }

    // Follows the changes of records of AItemType by reading again the list's records for which
    // ARefers holds (it tests whether the record refers to one of the changed keys); a change of
    // the kind in bulk loads the list again.
    void FollowReferences(TKVItemType AItemType,
                          std::function<bool(const TRecord&, const TKVKeySet&)> ARefers) {
        TBase::FollowKind(AItemType, [this, ARefers = std::move(ARefers)](
                                         const TKVKeySet& AChanged,
                                         const std::function<void(const TKVDBKey&)>& AAdd) {
            if (FList)
                FList->VisitRows([&](const TRecord& ARecord) {
                    if (ARefers(ARecord, AChanged))
                        AAdd(KeyOf(ARecord));
                });
        });
    }

    // The shown row of a record.
    virtual TKVListRow MakeRow(const TRecord& ARecord) const = 0;
    // Lends one column of the shown row of a record and the row's number to AUse, which a sort
    // by the column reads of every record: a book whose row has texts that cost (numbers or
    // dates made into text, texts kept as bytes) lends the column alone, its text without a
    // copy where the record holds it.
    virtual void UseRowCell(const TRecord& ARecord, int AColumn, const TKVCellUse& AUse) const {
        AUse(MakeRow(ARecord).Cell(AColumn));
    }
    // Whether the record passes the text filter (MatchesFilter on the texts the list tests);
    // asked only while a text filter is set.
    virtual bool RecordMatchesText(const TRecord& ARecord) const = 0;
    // A record the list keeps loaded but never shows (a search's non-matches).
    virtual bool RecordHidden(const TRecord&) const { return false; }
    // Completes a record read from a query with what the list knows (its context's names).
    virtual void CompleteRecord(TRecord&) const {}
    // A list whose list class needs arguments (no default constructor) makes it here.
    virtual std::unique_ptr<TList> NewList() const {
        if constexpr (std::is_default_constructible_v<TList>)
            return std::make_unique<TList>();
        else
            return nullptr;
    }

    // Whether the record is shown: not hidden, and passing the text filter and every client
    // filter that is on.
    bool RecordPassesFilters(const TRecord& ARecord) const {
        // Without a text filter no record's texts need be read.
        if (RecordHidden(ARecord) || (this->TextFilterOn() && !RecordMatchesText(ARecord)))
            return false;
        for (size_t i = 0; i < FFilterMatches.size(); ++i)
            if (this->ClientFilterOn(static_cast<int>(i)) && !FFilterMatches[i](ARecord))
                return false;
        return true;
    }

    static TKVDBKey KeyOf(const TRecord& ARecord) {
        if constexpr (requires { ARecord.DBId(); })
            return {ARecord.DBId(), ARecord.Id()};
        else
            return {0, ARecord.Id()};
    }

    void CreateRecords() override { FList = NewList(); }
    void FreeRecords() override { FList.reset(); }
    void ClearRecords() override {
        if (FList && !FList->Empty())
            FList->Clear();
    }
    int RecordCount() const override { return FList ? FList->Count() : 0; }
    void FitRecords() override {
        if (FList)
            FList->FitIndex();
    }
    void ReserveRecords(int ACount) override {
        if (!FList)
            return;
        // The index's table of a large list is filled beside the windows: the list itself is
        // not touched there, since the windows may read it meanwhile.
        TKVKeyIndex::TTable table;
        RunBesideWindows([&] { table = TKVKeyIndex::EmptyTable(static_cast<std::size_t>(ACount)); },
                         {});
        FList->Reserve(ACount, std::move(table));
    }
    TKVDBKey StoreRecord(TIBQuery& AQuery) override {
        std::unique_ptr<TRecord> record = NewRowFromQuery<TRecord>(AQuery);
        CompleteRecord(*record);
        const TKVDBKey key = KeyOf(*record);
        if (FList)
            FList->Store(std::move(record));
        return key;
    }
    bool HoldsRecord(const TKVDBKey& AKey) const override { return Peek(AKey) != nullptr; }
    void RemoveRecord(const TKVDBKey& AKey) override {
        if (!FList)
            return;
        if constexpr (requires { FList->DeleteByPKey(AKey.DBId, AKey.Id); })
            FList->DeleteByPKey(AKey.DBId, AKey.Id);
        else
            FList->DeleteByPKey(AKey.Id);
    }
    void VisitRecordKeys(const std::function<void(const TKVDBKey&)>& AAdd,
                         const std::function<void()>& AStep) const override {
        if (!FList)
            return;
        FList->VisitRows([&](const TRecord& ARecord) {
            if (RecordPassesFilters(ARecord))
                AAdd(KeyOf(ARecord));
            AStep();
        });
    }
    std::optional<TKVListRow> PeekRecordRow(const TKVDBKey& AKey) const override {
        const TRecord* record = Peek(AKey);
        if (!record)
            return std::nullopt;
        return MakeRow(*record);
    }
    bool UseRecordCell(const TKVDBKey& AKey, int AColumn, const TKVCellUse& AUse) const override {
        const TRecord* record = Peek(AKey);
        if (!record)
            return false;
        UseRowCell(*record, AColumn, AUse);
        return true;
    }
    std::optional<typename TBase::TRecordRow> RecordRow(const TKVDBKey& AKey) override {
        const TRecord* record = Peek(AKey);
        if (!record)
            return std::nullopt;
        return typename TBase::TRecordRow{MakeRow(*record), RecordPassesFilters(*record),
                                          RecordHidden(*record)};
    }

    // The record of a key, without moving the list's cursor; nullptr when absent.
    const TRecord* Peek(const TKVDBKey& AKey) const {
        if (!FList)
            return nullptr;
        if constexpr (requires { FList->PeekByPKey(AKey.DBId, AKey.Id); })
            return FList->PeekByPKey(AKey.DBId, AKey.Id);
        else
            return FList->PeekByPKey(AKey.Id);
    }

private:
    std::unique_ptr<TList> FList;
    std::vector<std::function<bool(const TRecord&)>> FFilterMatches;
};
