/*
 * Builds the favourites dialog: the constructor lays out the list and two buttons, then reads the
 * rows at once with LoadData. LoadData runs one query per favourite kind inside a single
 * transaction, keeps each listed favourite in FFavorites by its T_FAVORITES ID, and gives the
 * model the row texts keyed by that same ID. SelectedFavorite maps the selected row back through
 * that key, and opening, deleting and the buttons' enabling all start from it. Closing with mrOk
 * goes through done, which opens the selection's windows before the dialog ends; Enter, the open
 * button and a double click take that path. A delete removes the table row first and touches the
 * map and the model only when that succeeded.
 */
#include "stock/frmFavorites.h"

#include "core/KVItemKinds.h"
#include "core/KVRowReaders.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "resources/KVResources.h"
#include "shell/KVOpeners.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"
#include "stock/frmElementAvailEdit.h"
#include "stock/frmProjectEdit.h"
#include "stock/frmProjectItem.h"
#include "views/KVListModel.h"
#include "views/KVListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The resource icon ShowFavoritesDlg gives the dialog window.
constexpr quint32 kIcon = 2222;
// The element type has pins and its case a drawing type.
constexpr quint8 kFlagPinout = 1;
// The project has items.
constexpr quint8 kFlagProjectItems = 2;

// The LEFT JOINs keep a favourite whose element type was deleted, but then OBJ_ID (taken from TET,
// not TF) is null and LoadData skips the row. PIN_EXISTS is 1 when the type has any pin and null
// when it has none, since the subselect on RDB$DATABASE yields one row or none.
const QString kElementTypesSQL = QStringLiteral(
    "SELECT TF.ID, TET.DBID AS OBJ_DBID, TET.ID AS OBJ_ID, TET.S_TYPENAME AS ELEMENTTYPENAME, "
    "TCS.S_TYPENAME AS CASETYPENAME, TCS.V_CV_PTTTYPE AS PTTTYPE, TC.S_NAME AS CLASSNAME, "
    "(SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT TPN.ID FROM T_PIN TPN WHERE "
    "TPN.ELEMENTTYPEDBID = TF.OBJ_DBID AND TPN.ELEMENTTYPEID = TF.OBJ_ID)) AS PIN_EXISTS FROM "
    "T_FAVORITES TF LEFT JOIN T_ELEMENT_TYPE TET ON TF.OBJ_DBID = TET.DBID AND TF.OBJ_ID = TET.ID "
    "LEFT JOIN T_CASE TCS ON TCS.DBID = TET.CASEDBID AND TCS.ID = TET.CASEID LEFT JOIN T_CLASS TC "
    "ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID WHERE OBJ_TYPE = :VAR_OBJ_TYPE;");
// Stock records have no DBID, so the favourite joins on OBJ_ID alone. TYPENAME is the record's own
// free name; ELEMENTTYPENAME is the name of its type, shown when the free name is empty.
const QString kElementAvailsSQL = QStringLiteral(
    "SELECT TF.ID, TEA.ID AS OBJ_ID, TEA.S_TYPENAME AS TYPENAME, TET.S_TYPENAME AS "
    "ELEMENTTYPENAME, TS.S_NAME AS STORAGENAME FROM T_FAVORITES TF LEFT JOIN T_ELEMENT_AVAIL TEA "
    "ON TF.OBJ_ID = TEA.ID LEFT JOIN T_ELEMENT_TYPE TET ON TEA.ELEMENTTYPEDBID = TET.DBID AND "
    "TEA.ELEMENTTYPEID = TET.ID LEFT JOIN T_STORAGE TS ON TS.ID = TEA.STORAGEID WHERE OBJ_TYPE = "
    ":VAR_OBJ_TYPE;");
// PROJECT_ITEM_EXISTS is 1 or null in the same way as PIN_EXISTS, telling whether the project has
// any items.
const QString kProjectsSQL = QStringLiteral(
    "SELECT TF.ID, TP.ID AS OBJ_ID, TP.S_NAME AS PROJECTNAME, TP.S_CATEGORY AS PROJECTCATEGORY, "
    "(SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT TPI.ID FROM T_PROJECT_ITEM TPI WHERE "
    "TPI.PROJECTID = TF.OBJ_ID)) AS PROJECT_ITEM_EXISTS FROM T_FAVORITES TF LEFT JOIN T_PROJECT "
    "TP ON TF.OBJ_ID = TP.ID WHERE OBJ_TYPE = :VAR_OBJ_TYPE;");

// dmMain may be null. Then LoadData lists nothing and DeleteFromDBFavoriteItemById returns false.
bool Connected() {
    return dmMain && dmMain->DBConnected();
}

// A null field reads as an empty string, so a missing case, class or storage name leaves its text
// empty.
QString Text(TIBQuery& AQuery, const char* AName) {
    const TIBField& field = AQuery.FieldByName(AName);
    return field.IsNull() ? QString() : field.AsString();
}

} // namespace

TfrmFavorites::TfrmFavorites(QWidget* AParent)
    : TKVDialog(QStringLiteral("Favorites"), QStringLiteral("Favorites_PopupMenu"), AParent) {
    setObjectName(QStringLiteral("frmFavorites"));
    setWindowTitle(tr("Избранное"));
    setMinimumSize(713, 521);

    auto* layout = new QVBoxLayout(this);
    FModel = new TKVListModel(this);
    FModel->SetColumns({{tr("Название"), 240, lckText},
                        {tr("Тип"), 160, lckText},
                        {tr("Примечание"), 160, lckText}});
    FListView = new TKVRecordListView(this);
    FListView->setObjectName(QStringLiteral("Favorites_ListView"));
    FListView->setModel(FModel);
    // The columns share the list's width by their texts (showEvent), as every list does.
    for (int i = 0; i < static_cast<int>(FModel->Columns().size()); ++i)
        FListView->header()->resizeSection(i, FModel->Columns()[static_cast<size_t>(i)].Width);
    FitHeaderSections(FListView->header());
    // Lets eventFilter see the Delete and Enter keys before the list view handles them.
    FListView->installEventFilter(this);
    connect(FListView->header(), &QHeaderView::sectionClicked, this,
            &TfrmFavorites::ListViewColumnClick);
    connect(FListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmFavorites::ListViewSelectItem);
    // A double click closes only when a row is selected; done then opens that row's windows.
    connect(FListView, &QAbstractItemView::doubleClicked, this, [this] {
        if (SelectedFavorite())
            done(mrOk);
    });
    layout->addWidget(FListView, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FDeleteButton = new QPushButton(MainToolIcon(28), tr("&Удалить"), this);
    FDeleteButton->setObjectName(QStringLiteral("Delete_Button"));
    FDeleteButton->setToolTip(tr("Удалить запись"));
    FDeleteButton->setAutoDefault(false);
    connect(FDeleteButton, &QPushButton::clicked, this, &TfrmFavorites::DeleteItem);
    buttons->addWidget(FDeleteButton);
    FOpenButton = new QPushButton(MainToolIcon(59), tr("&Показать"), this);
    FOpenButton->setObjectName(QStringLiteral("Open_Button"));
    FOpenButton->setToolTip(tr("Показать данные"));
    FOpenButton->setDefault(true);
    connect(FOpenButton, &QPushButton::clicked, this, [this] { done(mrOk); });
    buttons->addWidget(FOpenButton);
    layout->addLayout(buttons);

    // Both buttons stay off until LoadData ends with ListViewSelectItem, which sets them from the
    // selection.
    FDeleteButton->setEnabled(false);
    FOpenButton->setEnabled(false);
    LoadData();
    // The needs are measured after the rows are loaded and used once, in the first showEvent.
    FColumnNeeds = FitColumnsToContent(FListView, {0, 1, 2});
}

// FColumnsShared makes the widening and sharing happen on the first show only, not each time the
// dialog reappears.
void TfrmFavorites::showEvent(QShowEvent* AEvent) {
    TKVDialog::showEvent(AEvent);
    if (FColumnsShared)
        return;
    FColumnsShared = true;
    // more is how much wider the columns need to be than the list. For example, columns needing
    // 700 in a list 650 wide ask for a window 50 wider.
    if (const int more = ColumnsViewWidth(FListView) - FListView->width(); more > 0)
        FitWindowToContent(this, minimumSize(), size() + QSize(more, 0));
    FitColumnsToWidth(FListView, FColumnNeeds);
}

TfrmFavorites::~TfrmFavorites() = default;

bool TfrmFavorites::Writable() {
    return dmMain && dmMain->CanWriteDataBase();
}

// Flags are compared for equality, so only the one flag value of each kind adds its suffix. A kind
// with no registered entry, or any other kind, gives an empty text.
QString TfrmFavorites::FavoritesToStr(const TKVFavorites& AFavorites) {
    const TKVItemKind* kind = FindItemKind(AFavorites.Type);
    if (!kind)
        return QString();
    const QString caption = tr(kind->Caption);
    switch (AFavorites.Type) {
    case itElementType:
        return AFavorites.Flags == kFlagPinout ? caption + tr(" + цоколевка") : caption;
    case itElementAvail:
        return caption;
    case itProject:
        return AFavorites.Flags == kFlagProjectItems ? caption + tr(" + состав") : caption;
    default:
        return QString();
    }
}

// The map is cleared and the rows are rebuilt, so a reload drops favourites deleted elsewhere.
// FQuery is made on first use on the main database and transaction, then reused.
void TfrmFavorites::LoadData() {
    FFavorites.clear();
    std::vector<TKVListRow> rows;
    if (Connected()) {
        if (!FQuery)
            FQuery =
                std::make_unique<TIBQuery>(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        TIBQuery& query = *FQuery;
        // AFill appends the name and note texts and may set Flags. FavoritesToStr then goes in at
        // position 1, after AFill, so it sees those flags. For example, [name, class] becomes
        // [name, "… + цоколевка", class].
        const auto read = [&](const QString& ASQL, TKVItemType AType, const auto& AFill) {
            query.Close();
            query.SetSQL(ASQL);
            query.ParamByName("VAR_OBJ_TYPE").SetAsInteger(ItemTypeToInt(AType));
            query.Open();
            for (; !query.Eof(); query.Next()) {
                // The favourite's object no longer exists.
                if (query.FieldByName("OBJ_ID").IsNull())
                    continue;
                TKVFavorites favorite;
                favorite.Id = FieldKey(query, "ID");
                favorite.ObjId = FieldKey(query, "OBJ_ID");
                favorite.Type = AType;
                // The key is {0, favourite ID}; SelectFavorite and DeleteItem find rows by this
                // same key.
                TKVListRow row{{0, favorite.Id}, {}, std::nullopt};
                AFill(favorite, row.Texts);
                row.Texts.insert(1, FavoritesToStr(favorite));
                FFavorites[favorite.Id] = favorite;
                rows.push_back(std::move(row));
            }
            query.Close();
        };
        // The three reads share one transaction, and their order gives the unsorted row order:
        // element types, stock records, projects.
        dmMain->ExecuteInTransaction([&] {
            read(kElementTypesSQL, itElementType, [&](TKVFavorites& AFav, QStringList& ATexts) {
                AFav.ObjDBId = FieldKey(query, "OBJ_DBID");
                // A case of the untyped drawing kind (0) cannot be drawn either.
                const TIBField& ptt = query.FieldByName("PTTTYPE");
                // A null or 0 drawing type means no case drawing is offered, even when the type
                // has pins.
                const bool drawable = !ptt.IsNull() && ptt.AsInteger() != 0;
                AFav.Flags =
                    drawable && !query.FieldByName("PIN_EXISTS").IsNull() ? kFlagPinout : 0;
                QString name = Text(query, "ELEMENTTYPENAME");
                // A type with a case reads, for example, as "Name [Case]".
                if (!query.FieldByName("CASETYPENAME").IsNull())
                    name += QStringLiteral(" [") + Text(query, "CASETYPENAME") + QLatin1Char(']');
                ATexts << name << Text(query, "CLASSNAME");
            });
            read(kElementAvailsSQL, itElementAvail, [&](TKVFavorites&, QStringList& ATexts) {
                const QString own = Text(query, "TYPENAME");
                ATexts << (own.isEmpty() ? Text(query, "ELEMENTTYPENAME") : own)
                       << Text(query, "STORAGENAME");
            });
            read(kProjectsSQL, itProject, [&](TKVFavorites& AFav, QStringList& ATexts) {
                AFav.Flags =
                    query.FieldByName("PROJECT_ITEM_EXISTS").IsNull() ? 0 : kFlagProjectItems;
                ATexts << Text(query, "PROJECTNAME") << Text(query, "PROJECTCATEGORY");
            });
        });
    }
    // A set sort is applied again after each reload, so the list keeps its order.
    FModel->ResetRows(std::move(rows));
    if (FSortedType != 0)
        FModel->SortRows(FSortedType);
    // The buttons are set from whatever selection the reset model leaves.
    ListViewSelectItem();
}

// Only the first selected row counts. A row whose key is not in the map gives nullptr.
const TKVFavorites* TfrmFavorites::SelectedFavorite() const {
    const QModelIndexList selected = FListView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    const auto found = FFavorites.find(FModel->RowKey(selected.first().row()).Id);
    return found != FFavorites.end() ? &found->second : nullptr;
}

// Does nothing when AId is not listed.
void TfrmFavorites::SelectFavorite(quint32 AId) {
    const int row = FModel->Find({0, AId});
    if (row < 0)
        return;
    FListView->setCurrentIndex(FModel->index(row, 0));
    FListView->selectionModel()->select(FModel->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
}

void TfrmFavorites::ListViewSelectItem() {
    const bool selected = SelectedFavorite() != nullptr;
    FOpenButton->setEnabled(selected);
    // Deleting also needs the database to be writable, which opening does not.
    FDeleteButton->setEnabled(selected && Writable());
}

void TfrmFavorites::ListViewColumnClick(int AColumn) {
    FSortedType = SortedTypeOnColumnClick(FSortedType, AColumn);
    FModel->SortRows(FSortedType);
    FListView->header()->setSortIndicatorShown(true);
    // A positive sort value shows the ascending arrow on the clicked column, and a negative one
    // the descending arrow.
    FListView->header()->setSortIndicator(AColumn, FSortedType > 0 ? Qt::AscendingOrder
                                                                   : Qt::DescendingOrder);
}

void TfrmFavorites::OpenData() {
    const TKVFavorites* selected = SelectedFavorite();
    if (!selected)
        return;
    const TKVFavorites favorite = *selected;
    switch (favorite.Type) {
    case itElementType:
        TKVOpener<TOpenElementTypeSummary>::Open(favorite.ObjDBId, favorite.ObjId);
        if (favorite.Flags == kFlagPinout)
            TKVOpener<TOpenCaseDrawingOfElementType>::Open(favorite.ObjDBId, favorite.ObjId);
        break;
    case itElementAvail:
        // A nonzero ObjId opens the existing record, so the zero presets are not used.
        OpenCardElementAvail(favorite.ObjId, false, 0, 0, 0);
        break;
    case itProject:
        OpenCardProject(favorite.ObjId, false);
        if (favorite.Flags == kFlagProjectItems)
            OpenRBProjectItem(favorite.ObjId);
        break;
    default:
        break;
    }
}

// Returns ExecuteInTransaction's result. The query is made lazily as in LoadData, since the delete
// may come before any load made one.
bool TfrmFavorites::DeleteFromDBFavoriteItemById(quint32 AId) {
    if (!Connected())
        return false;
    if (!FQuery)
        FQuery = std::make_unique<TIBQuery>(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    TIBQuery& query = *FQuery;
    return dmMain->ExecuteInTransaction([&] {
        query.Close();
        query.SetSQL(QStringLiteral("DELETE FROM T_FAVORITES WHERE ID = :VAR_ID;"));
        query.ParamByName("VAR_ID").SetAsKey(AId);
        query.ExecSQL();
        query.Close();
    });
}

void TfrmFavorites::DeleteItem() {
    const TKVFavorites* selected = SelectedFavorite();
    if (!selected || !Writable())
        return;
    // The ID is copied because the map entry that selected points to is erased below.
    const quint32 id = selected->Id;
    if (ShowMessageDlg(tr("Удалить запись из Избранного?"), mdkConfirmation, mdbYes | mdbNo) !=
        mrYes)
        return;
    if (!DeleteFromDBFavoriteItemById(id)) {
        ShowMessageDlg(tr("Не удалось удалить эту запись из Избранного"), mdkError, mdbOK);
        return;
    }
    // The map and the row are dropped only after the table delete succeeded, so a failure leaves
    // the list unchanged.
    FFavorites.erase(id);
    if (const int row = FModel->Find({0, id}); row >= 0)
        FModel->RemoveRow(row);
    ListViewSelectItem();
}

void TfrmFavorites::done(int AResult) {
    if (AResult == mrOk)
        OpenData();
    TKVDialog::done(AResult);
}

bool TfrmFavorites::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == FListView && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Delete works only without modifiers, while Enter on the list closes whatever the
        // modifiers. Returning true keeps the view from handling either key.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            DeleteItem();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            done(mrOk);
            return true;
        }
    }
    return TKVDialog::eventFilter(AObject, AEvent);
}

void TfrmFavorites::keyPressEvent(QKeyEvent* AEvent) {
    // Enter is OK whether or not a row is selected (without one nothing opens).
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) &&
        !(AEvent->modifiers() & ~Qt::KeypadModifier)) {
        done(mrOk);
        return;
    }
    TKVDialog::keyPressEvent(AEvent);
}

// The dialog lives on the stack for the time of the modal run.
int ShowFavoritesDlg() {
    TfrmFavorites dialog(TKVDialog::OwnerWindow());
    dialog.setWindowIcon(ResourceIcon(kIcon));
    return dialog.exec();
}
