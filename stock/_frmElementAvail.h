#pragma once

// The list frame of the stock: stock records (T_ELEMENT_AVAIL) chosen in one of seven modes
// (all records, an element-type name mask, one storage place, one element type, a nominal-value
// search, a revision-date search, a marking mask), with the count (a "~" in front of an
// approximate one), the need, the count reserved by projects of every state, the nominal value,
// the storage place, the cell and the revision time (the later of creation and update).
//
// Beyond the list pattern: five client filters (class, storage place, case, mount type, types
// that can be drawn), the revision-date and nominal captions of the search windows, and the
// commands that open the windows of the record's element type (its summary and case drawing,
// each through the opener its window registered), the web search by the record's name and
// adding it to the favourites.

#include "core/KVElementAvail.h"
#include "refbooks/KVCaseFilters.h"
#include "views/KVListFrame.h"

// The criteria of a nominal-value search: the comparison, its value (Value1) or range (Value1 to
// Value2) and the unit the nominal must be given in.
struct TKVNominalSearchCriteria {
    TKVElementAvailNominalSearchType SearchType = eanstEqual;
    double Value1 = 0;
    double Value2 = 0;
    TKVDBKey Unit; // (0, 0): any unit
};

// What a stock list is opened on: its mode and the criteria of that mode (the element type of
// easdmOnElementType, the place of easdmOnStorage and easdmOnRevDate, the masks of
// easdmOnElementTypeName and easdmOnMarking, the nominal search of easdmOnNominal, the dates of
// easdmOnRevDate). The criteria a mode does not use stay 0, empty and eanstEqual.
struct TKVElementAvailCriteria {
    TKVElementAvailListSelectDataMode Mode = easdmAll;
    TKVDBKey ElementType;
    quint32 StorageId = 0;
    QString TypeNameStr;
    QString MarkingStr;
    TKVNominalSearchCriteria Nominal;
    TDateTime RevDateBegin = 0;
    TDateTime RevDateEnd = 0;
};

class T_frmElementAvail : public TKVBookListFrame<TKVElementAvailList> {
    Q_OBJECT
public:
    explicit T_frmElementAvail(QWidget* AParent = nullptr);
    ~T_frmElementAvail() override;

    // Sets the frame up on ACriteria. A mode outside the seven shows an error and leaves the
    // frame empty and inert.
    void Init(bool AActionState, const TKVElementAvailCriteria& ACriteria);

    // --- What the list was opened on, read by other windows to find an open list
    const TKVElementAvailCriteria& Criteria() const { return FCriteria; }
    TKVElementAvailListSelectDataMode ListSelectDataMode() const { return FCriteria.Mode; }
    // The names read by the load: the element type's (mode easdmOnElementType), the storage
    // place's (easdmOnStorage), the search unit's prefix (easdmOnNominal); empty otherwise.
    QString ElementTypeName() const;
    QString StorageName() const;
    QString NominalSearchUnitPrefix() const;

    TKVElementAvailList* ElementAvailList() const { return List(); }

    // Caption parts of the search windows: "равно 10 кОм", "от 1 до 2"; "от 01.02.2024 до
    // 05.02.2024 * по хранилищу". Empty outside their modes.
    QString GetSubTitleForSearchNominal() const;
    QString GetSubTitleForSearchRevDate() const;

    // --- The client filters
    bool FiltredOnClass() const { return ClientFilterOn(FClassFilter); }
    bool FiltredOnStorage() const { return ClientFilterOn(FStorageFilter); }
    bool FiltredOnCaseType() const { return ClientFilterOn(FCaseFilters.CaseFilter); }
    bool FiltredOnCaseMountType() const { return ClientFilterOn(FCaseFilters.MountTypeFilter); }
    bool FiltredOnPttVisual() const { return ClientFilterOn(FCaseFilters.PttVisualFilter); }
    // The client filters' indexes (for ClientFilterItem and pmiClientFilterClick).
    enum TFilter { fClass, fStorage, fCase, fMountType, fPttVisual };
    int FilterIndex(TFilter AFilter) const;

    // --- Commands on the selected record
    void OpenReferenceBook_ElementTypeSummary();
    void OpenCaseVisual();
    void SearchInWeb();
    void AddToFavorite();

    // --- Stock operations (stock/_frmElementAvailOps.cpp)
    // A new count for the selected record, asked in the count dialog; an emptied record may
    // move to the storage place for empty records.
    void ChangeCount();
    // Moves every empty record to the storage place for empty records; the number moved.
    quint32 MoveEmptyToSpecStorage();
    void pmiAddFunct_MoveEmptyClick();
    // Adds the selected record to a project in work, picked in the project picker.
    void AddToProject();
    // Through the record notice, every stock list reads the record again / loads again.
    static void RefreshElementAvailInRB(quint32 AElementAvailId);
    static void RefreshAllElementAvailRB();

    // The window of one storage place or one element type closes with that record.
    bool BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override;

    // The text of a number as the list shows it.
    static QString NumberText(double AValue);

protected:
    std::unique_ptr<TKVElementAvailList> NewList() const override;
    void LoadContext(TIBQuery& AQuery) override;
    QString CountSQL() const override;
    QString SelectSQL() const override;
    QString SelectOneSQL() const override;
    void BindContext(TIBQuery& AQuery) override;
    TKVListRow MakeRow(const TKVElementAvail& ARecord) const override;
    void UseRowCell(const TKVElementAvail& ARecord, int AColumn,
                    const TKVCellUse& AUse) const override;
    bool RecordMatchesText(const TKVElementAvail& ARecord) const override;
    TLayoutKey LayoutContextKey() const override;
    std::optional<int> LayoutObjMode() const override { return static_cast<int>(FCriteria.Mode); }
    bool CardAvailable() const override;
    void OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) override;
    void AddExtraCommands(QMenu* AMenu) override;

private:
    // The text of a column of a record's row.
    static QString ColumnText(const TKVElementAvail& ARecord, int AColumn);
    // The condition of the mode over alias TEA (and TET for the masks), to follow "WHERE ".
    QString ModeCondition() const;
    bool HasRevDateBegin() const;
    bool HasRevDateEnd() const;
    const TKVElementAvail* SelectedRecord() const;
    // The stock operations' commands.
    void AddStockOperations(QMenu* AMenu);

    bool FInited = false;
    TKVElementAvailCriteria FCriteria;
    QString FtmpSQLPatternStr;

    int FClassFilter = -1;
    int FStorageFilter = -1;
    TKVFilterRecord FFilterClass;
    TKVFilterRecord FFilterStorage;
    TKVCaseFilters FCaseFilters;
};
