/*
 * A list frame built from a book: a toolbar, a filter edit, a list view over TKVListModel, a count
 * panel and a popup menu. The constructor only builds the widgets; Init finishes the menu, sets
 * the columns, loads the rows and reads the stored layout, and UnInit saves the layout and frees
 * the records. Loading runs LoadData, BuildDataColumns and FillListView inside one stoppable load,
 * and filtering and sorting rebuild the rows through ShowRowsAsLoad, which lets the user stop
 * them. FSortedType, the known order of all records (FOrderKeys for FOrderSortedType) and
 * FLoadState are shared by loading, filtering, sorting and the count panel. Record-change notices
 * either read single records again or reload the whole list.
 */
#include "views/KVListFrame.h"

#include "core/KVItemKinds.h"
#include "core/KVKeyIndex.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVLongJob.h"
#include "shell/KVRecordNotice.h"
#include "shell/KVStoppableLoad.h"
#include "shell/KVWidgets.h"
#include "shell/frmExportDataToFile.h"
#include "shell/frmItemInfo.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"
#include "views/KVListView.h"
#include "views/KVRecordCard.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Every this many records or rows, the loops update the progress bar and give the user a chance to
// stop.
constexpr int kProgressStep = 100;
// Paint intervals of a load after which it counts its records for the progress bar.
constexpr int kCountAfterPaints = 5;
// Records from which a list's memory is handed back to the system when it closes.
constexpr int kLargeList = 10000;
// The largest column width LoadRBLocalConfig applies from a stored layout row; a larger stored
// value is cut down to this.
constexpr int kMaxColumnWidth = 500;
// Changed records a list reads again one by one; for more it loads again, once.
constexpr size_t kReadOneByOne = 100;

// These four helpers forward to the main window only when it exists, so the frame also works
// without one.
void ShowProgress() {
    if (frmMain)
        frmMain->ShowProgress();
}
void InitProgress(int AMax, TProgressInfoType AKind) {
    if (frmMain)
        frmMain->InitProgress(0, AMax, 0, AKind);
}
void ChangeProgress(int APos) {
    if (frmMain)
        frmMain->ChangeProgress(APos);
}
void HideProgress() {
    if (frmMain)
        frmMain->HideProgress();
}

// The memory of a closed large list goes back to the system once the program has been idle a
// moment, not at once: a list opened again soon after takes its rows in the memory just freed,
// instead of in pages the system must hand out again one by one.
constexpr int kReleaseDelay = 2000;

// The timer is created lazily, once, as a single-shot child of qApp. The QPointer becomes null if
// the timer is destroyed, so a later call creates a new one; without qApp the result is null, and
// callers check for that. When the timer fires during a load it starts itself again, so the
// release keeps waiting until no load is current.
QTimer* MemoryReleaseTimer() {
    static QPointer<QTimer> timer;
    if (!timer && qApp) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(kReleaseDelay);
        QObject::connect(timer, &QTimer::timeout, [] {
            // Never in the middle of a load: it is waited for.
            if (TKVStoppableLoad::Current())
                MemoryReleaseTimer()->start();
            else
                ReleaseFreedMemory();
        });
    }
    return timer;
}

// Restarting an active single-shot timer moves its timeout back, so the delay counts from the last
// large list that closed.
void ReleaseMemoryWhenIdle() {
    if (QTimer* timer = MemoryReleaseTimer())
        timer->start();
}

// A load begins: a release still to come waits until the program is idle again.
void PostponeMemoryRelease() {
    // Only a release that is already pending is pushed back; a load never schedules a release of
    // its own.
    if (QTimer* timer = MemoryReleaseTimer(); timer && timer->isActive())
        timer->start();
}

// Sets a parameter to a number, or NULL for nullopt.
void SetOptional(TIBParam& AParam, const std::optional<int>& AValue) {
    if (AValue)
        AParam.SetAsInteger(*AValue);
    else
        AParam.Clear();
}

// Sets a parameter to a key, or NULL for nullopt.
void SetOptionalKey(TIBParam& AParam, const std::optional<quint32>& AValue) {
    if (AValue)
        AParam.SetAsKey(*AValue);
    else
        AParam.Clear();
}

// Reads every layout row of one list. IS NOT DISTINCT FROM lets a NULL parameter (set by
// SetOptional or SetOptionalKey from nullopt) match a NULL column, which plain equality would
// never do.
const QString kLayoutSelect = QStringLiteral(
    "SELECT S_PARAM, V_PARAMID, V_INTEGER FROM CFG_LOCAL WHERE OBJ_TYPE = :VAR_OBJ_TYPE AND "
    "OBJ_DBID IS NOT DISTINCT FROM :VAR_OBJ_DBID AND OBJ_ID IS NOT DISTINCT FROM :VAR_OBJ_ID AND "
    "OBJ_MODE IS NOT DISTINCT FROM :VAR_OBJ_MODE;");
// Writes the window width or height: V_PARAMID stays NULL, and the match leaves it out, so each
// parameter name has one row per layout key.
const QString kLayoutSaveSize = QStringLiteral(
    "UPDATE OR INSERT INTO CFG_LOCAL (OBJ_TYPE, OBJ_DBID, OBJ_ID, OBJ_MODE, S_PARAM, V_PARAMID, "
    "V_INTEGER) VALUES (:VAR_OBJ_TYPE, :VAR_OBJ_DBID, :VAR_OBJ_ID, :VAR_OBJ_MODE, :VAR_S_PARAM, "
    "NULL, :VAR_V_INTEGER) MATCHING (OBJ_TYPE, OBJ_DBID, OBJ_ID, OBJ_MODE, S_PARAM);");
// Writes one column width: V_PARAMID carries the column index and is part of the match, so each
// column keeps its own row under the same parameter name.
const QString kLayoutSaveColumn = QStringLiteral(
    "UPDATE OR INSERT INTO CFG_LOCAL (OBJ_TYPE, OBJ_DBID, OBJ_ID, OBJ_MODE, S_PARAM, V_PARAMID, "
    "V_INTEGER) VALUES (:VAR_OBJ_TYPE, :VAR_OBJ_DBID, :VAR_OBJ_ID, :VAR_OBJ_MODE, :VAR_S_PARAM, "
    ":VAR_V_PARAMID, :VAR_V_INTEGER) MATCHING (OBJ_TYPE, OBJ_DBID, OBJ_ID, OBJ_MODE, S_PARAM, "
    "V_PARAMID);");

} // namespace

// ------------------------------------------------------------------------------ creation

TKVListBook::TKVListBook(TKVItemType AItemType) : TKVBook(AItemType, "RB") {
    // Beyond the shared book fields, a list book takes the count and delete statements from its
    // kind.
    const TKVItemKind& kind = ItemKind(AItemType);
    CountSQL = kind.CountSQL();
    DeleteSQL = kind.DeleteSQL();
}

// The statement yields one row when any row of the given table and condition exists, and none
// otherwise. That is the shape DeleteItem reads from each delete probe, where a row means the
// record is still referenced. The text is pasted into the SQL unchanged.
QString ReferenceProbe(const char* ATableAndCondition) {
    return QStringLiteral("SELECT 1 FROM rdb$database WHERE EXISTS (SELECT ID FROM %1);")
        .arg(QLatin1String(ATableAndCondition));
}

TKVListFrame::TKVListFrame(TKVListBook ABook, QWidget* AParent, QAbstractItemView* AView)
    : QWidget(AParent), FBook(std::move(ABook)) {
    // Only the widgets are made here; Init must follow before the frame shows rows or has its full
    // menu.
    CreateComponents(AView);
}

TKVListFrame::~TKVListFrame() = default;

// Every frame button gets the same fixed size; AddRecordCommand copies it from the Add button so
// that later buttons match.
QToolButton* TKVListFrame::NewToolButton(const char* AName, const QString& ACaption,
                                         const QString& AHint, int AImage) {
    return AddCaptionToolButton(FToolBar, AName, ACaption, AHint, AImage, QSize(57, 36));
}

// The item is a child of the popup menu, which is what MenuItem searches with findChildren.
QAction* TKVListFrame::NewMenuItem(const char* AName, const QString& ACaption, int AImage,
                                   const QKeySequence& AShortcut) {
    auto* item = new QAction(MainToolIcon(AImage), ACaption, FPopupMenu);
    item->setObjectName(QLatin1String(AName));
    if (!AShortcut.isEmpty()) {
        item->setShortcut(AShortcut);
        // Active only while the list has the focus (the filter edit keeps Ctrl+C and Del).
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    FPopupMenu->addAction(item);
    return item;
}

// The widgets are stacked top to bottom: the toolbar, the find panel, the list (the only part that
// takes extra height, with stretch 1) and the count panel. Their object names all start with the
// book's name.
void TKVListFrame::CreateComponents(QAbstractItemView* AView) {
    const QString name = FBook.Name;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(name + QStringLiteral("_ToolBar"));
    FToolBar->setIconSize(QSize(16, 16));
    connect(NewToolButton("Add_ToolButton", tr("Добавить"), tr("Добавить"), 26),
            &QToolButton::clicked, this, &TKVListFrame::Add_ToolButtonClick);
    connect(NewToolButton("Copy_ToolButton", tr("Копия"), tr("Создать копию"), 30),
            &QToolButton::clicked, this, &TKVListFrame::Copy_ToolButtonClick);
    connect(NewToolButton("Edit_ToolButton", tr("Изменить"), tr("Изменение/просмотр"), 27),
            &QToolButton::clicked, this, &TKVListFrame::Edit_ToolButtonClick);
    connect(NewToolButton("Delete_ToolButton", tr("Удалить"), tr("Удалить"), 28),
            &QToolButton::clicked, this, &TKVListFrame::Delete_ToolButtonClick);
    connect(NewToolButton("Refresh_ToolButton", tr("Обновить"), tr("Обновить список"), 29),
            &QToolButton::clicked, this, &TKVListFrame::Refresh_ToolButtonClick);
    layout->addWidget(FToolBar);

    FFindPanel = new QWidget(this);
    FFindPanel->setObjectName(name + QStringLiteral("Find_Panel"));
    auto* findLayout = new QVBoxLayout(FFindPanel);
    findLayout->setContentsMargins(0, 2, 0, 2); // the panel is the edit's height + 4
    FFilterEdit = new QLineEdit(FFindPanel);
    FFilterEdit->setObjectName(name + QStringLiteral("Filter_ButtonEdit"));
    const QString hints[3] = {tr("Фильтровать"), tr("Тип фильтрации"), tr("Сброс фильтра")};
    // The three trailing actions pass their index to Filter_ButtonEditPropertiesButtonClick: 0
    // applies the filter, 1 opens the filter type menu and 2 resets it. Their icons are set later,
    // in Init, and only when dmMain exists.
    for (int i = 0; i < 3; ++i) {
        FFilterButtons[i] = FFilterEdit->addAction(QIcon(), QLineEdit::TrailingPosition);
        FFilterButtons[i]->setToolTip(hints[i]);
        FFilterButtons[i]->setText(hints[i]);
        connect(FFilterButtons[i], &QAction::triggered, this,
                [this, i] { Filter_ButtonEditPropertiesButtonClick(i); });
    }
    // Lets eventFilter turn Enter in the edit into ApplyFilter.
    FFilterEdit->installEventFilter(this);
    findLayout->addWidget(FFilterEdit);
    layout->addWidget(FFindPanel);

    FModel = new TKVListModel(this);
    // The model asks for a row's texts, value and image only when it needs them; when
    // PeekRecordRow finds no record, the row is left as it was.
    FModel->SetRowFiller([this](TKVListRow& ARow) {
        if (std::optional<TKVListRow> row = PeekRecordRow(ARow.Key)) {
            ARow.Texts = std::move(row->Texts);
            ARow.DataValue = row->DataValue;
            ARow.ImageIndex = row->ImageIndex;
        }
    });
    // Cell values come straight from the records by key and column, without building the whole
    // row.
    FModel->SetCellReader([this](const TKVDBKey& AKey, int AColumn, const TKVCellUse& AUse) {
        return UseRecordCell(AKey, AColumn, AUse);
    });
    // A view passed in is taken over as a child of the frame; otherwise a TKVRecordListView is
    // made. The settings below apply to both.
    if (AView) {
        FListView = AView;
        FListView->setParent(this);
    } else {
        FListView = new TKVRecordListView(this);
    }
    FListView->setObjectName(name + QStringLiteral("_ListView"));
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setModel(FModel);
    FListHeader = ColumnsHeader(FListView);
    FListHeader->setSectionsClickable(true);
    FListHeader->setSectionsMovable(false);
    FListHeader->setStretchLastSection(false);
    // Lets eventFilter turn Enter in the list into opening the selected record.
    FListView->installEventFilter(this);
    connect(FListHeader, &QHeaderView::sectionClicked, this, &TKVListFrame::ListViewColumnClick);
    // The model's reset emits no selectionChanged, so FillListView and DeleteListItem call
    // ListViewSelectItem themselves.
    connect(FListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TKVListFrame::ListViewSelectItem);
    connect(FListView, &QAbstractItemView::doubleClicked, this, [this] { ListViewDblClick(); });
    layout->addWidget(FListView, 1);

    FCountPanel = new QLabel(this);
    FCountPanel->setObjectName(name + QStringLiteral("Count_Panel"));
    FCountPanel->setFixedHeight(20);
    FCountPanel->setFrameShape(QFrame::Panel);
    FCountPanel->setFrameShadow(QFrame::Sunken);
    FCountPanel->setContentsMargins(2, 0, 2, 0);
    FCountPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(FCountPanel);

    // These shortcuts use WidgetShortcut and fire only from a widget the actions are added to;
    // Init adds them to the list view only in action state, so in select mode the shortcuts do
    // nothing.
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(name + QStringLiteral("_PopupMenu"));
    connect(NewMenuItem("pmiCopyName", tr("&Скопировать название"), 30,
                        QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, this, &TKVListFrame::pmiCopyNameClick);
    FPopupMenu->addSeparator()->setObjectName(QStringLiteral("pmidiv0"));
    connect(NewMenuItem("pmiAdd", tr("&Добавить"), 26, QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &TKVListFrame::Add_ToolButtonClick);
    connect(
        NewMenuItem("pmiCopy", tr("&Копия"), 30, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
        &QAction::triggered, this, &TKVListFrame::Copy_ToolButtonClick);
    connect(NewMenuItem("pmiEdit", tr("&Изменить"), 27, QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &TKVListFrame::Edit_ToolButtonClick);
    connect(NewMenuItem("pmiDelete", tr("&Удалить"), 28, QKeySequence(Qt::Key_Delete)),
            &QAction::triggered, this, &TKVListFrame::Delete_ToolButtonClick);
    connect(NewMenuItem("pmiRefresh", tr("&Обновить"), 29, QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, &TKVListFrame::Refresh_ToolButtonClick);
    FPopupMenu->addSeparator()->setObjectName(QStringLiteral("pmidiv1"));
    // The book's commands and the separator after them come in Init.

    FFilterTypeMenu = new QMenu(this);
    FFilterTypeMenu->setObjectName(QStringLiteral("FilterType_PopupMenu"));
    // An action group is exclusive by default, so exactly one of the two match types is checked.
    // Client filters added later to the same menu stay outside the group and toggle on their own.
    auto* group = new QActionGroup(FFilterTypeMenu);
    FpmiFTStartingStr = FFilterTypeMenu->addAction(tr("&Начинается с"));
    FpmiFTStartingStr->setObjectName(QStringLiteral("pmiFTStartingStr"));
    FpmiFTContainingStr = FFilterTypeMenu->addAction(tr("&Содержит"));
    FpmiFTContainingStr->setObjectName(QStringLiteral("pmiFTContainingStr"));
    for (QAction* item : {FpmiFTStartingStr, FpmiFTContainingStr}) {
        item->setCheckable(true);
        group->addAction(item);
    }
    connect(FpmiFTStartingStr, &QAction::triggered, this,
            [this] { pmiFilterTypeClick(ftStarting); });
    connect(FpmiFTContainingStr, &QAction::triggered, this,
            [this] { pmiFilterTypeClick(ftContaining); });
}

// Null for any index outside 0 to 2.
QAction* TKVListFrame::FilterButton(int AIndex) const {
    return AIndex >= 0 && AIndex < 3 ? FFilterButtons[AIndex] : nullptr;
}

QToolButton* TKVListFrame::ToolButton(const QString& AName) const {
    return FToolBar->findChild<QToolButton*>(AName);
}

// findChildren searches recursively, so items of submenus such as the one from AddFunctionsMenu
// are found too; when names repeat, the first match is returned.
QAction* TKVListFrame::MenuItem(const QString& AName) const {
    // The menu's items, those of its submenus included, are its children.
    const QList<QAction*> found = FPopupMenu->findChildren<QAction*>(AName);
    return found.isEmpty() ? nullptr : found.first();
}

// A record action starts disabled; SetSelectionCommands enables it once a row is selected and, for
// a writing action, the database can be written.
void TKVListFrame::AddRecordAction(QAction* AAction, bool AWriting,
                                   std::function<bool()> AAvailable) {
    FRecordActions.push_back({AAction, AWriting, std::move(AAvailable)});
    AAction->setEnabled(false);
}

// A book command becomes a menu item and, when it has a button name, a toolbar button as well. The
// button follows the item's enabled state through enabledChanged, so SetSelectionCommands only
// needs to touch the item.
QAction* TKVListFrame::AddRecordCommand(QMenu* AMenu, TKVRecordCommand ACommand) {
    auto* item = new QAction(MainToolIcon(ACommand.Image), ACommand.Caption, AMenu);
    item->setObjectName(QLatin1String(ACommand.ItemName));
    if (!ACommand.Shortcut.isEmpty()) {
        item->setShortcut(ACommand.Shortcut);
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    AMenu->addAction(item);
    connect(item, &QAction::triggered, this, ACommand.Run);
    AddRecordAction(item, ACommand.Writing, ACommand.Available);
    if (ACommand.ButtonName) {
        // As large as the frame's own buttons.
        const QToolButton* add = ToolButton(QStringLiteral("Add_ToolButton"));
        QToolButton* button = AddCaptionToolButton(
            FToolBar, ACommand.ButtonName, ACommand.ButtonCaption, ACommand.Hint, ACommand.Image,
            add ? add->minimumSize() : QSize(57, 36));
        connect(button, &QToolButton::clicked, this, ACommand.Run);
        connect(item, &QAction::enabledChanged, button, &QToolButton::setEnabled);
        button->setEnabled(item->isEnabled());
    }
    return item;
}

// Both the submenu and its menu action carry the name pmiAddFunct; MenuItem, which looks only for
// actions, finds the action.
QMenu* TKVListFrame::AddFunctionsMenu(QMenu* AMenu) {
    QMenu* functions = AMenu->addMenu(MainToolIcon(33), tr("Дополнительные функции"));
    functions->setObjectName(QStringLiteral("pmiAddFunct"));
    functions->menuAction()->setObjectName(QStringLiteral("pmiAddFunct"));
    return functions;
}

// By default a book adds no commands of its own; Init adds the separator pmidiv2 only when an
// override does.
void TKVListFrame::AddExtraCommands(QMenu*) {}

// All three checks must pass: dmMain exists, it reports a connection, and its main database is
// connected.
bool TKVListFrame::Connected() {
    return dmMain && dmMain->DBConnected() && dmMain->MainIBDatabase.Connected();
}

bool TKVListFrame::Writable() {
    return dmMain && dmMain->CanWriteDataBase();
}

// One query is created lazily and shared by loading, deleting, single-record updates and the
// layout. UnInit resets it, and the next call creates a new one. The call needs dmMain to exist.
TIBQuery& TKVListFrame::Query() {
    if (!FQuery)
        FQuery = std::make_unique<TIBQuery>(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    return *FQuery;
}

// ---------------------------------------------------------------------------------- Init

void TKVListFrame::Init(bool AActionState) {
    // The filter type is set first, because the constructor leaves both type items unchecked. The
    // records are created before anything can load into them.
    SetFilterType(ftContaining);
    CreateRecords();
    // UniqueConnection keeps a second Init from making RecordsChanged run twice for one notice.
    connect(&TKVRecordNotice::Instance(), &TKVRecordNotice::RecordsChanged, this,
            &TKVListFrame::RecordsChanged, Qt::UniqueConnection);

    // FActionState gates every command: without it the toolbar is hidden, no context menu opens,
    // and NewItem, CopyItem, OpenItem and DeleteItem return false.
    FActionState = AActionState;
    FToolBar->setVisible(AActionState);
    if (AActionState) {
        FListView->addActions(FPopupMenu->actions());
        FListView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(FListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
            FPopupMenu->popup(FListView->viewport()->mapToGlobal(APos));
        });
    }

    // The book's commands between the two separators, then the common tail.
    const int before = static_cast<int>(FPopupMenu->actions().size());
    // Counts the items added so far, so that only the items added after this point need to be
    // added to the view at the end.
    AddExtraCommands(FPopupMenu);
    if (FPopupMenu->actions().size() > before)
        FPopupMenu->addSeparator()->setObjectName(QStringLiteral("pmidiv2"));
    if (FBook.ExportDataToFile) {
        connect(NewMenuItem("pmiExportDataToFile", tr("&Экспорт данных в файл..."), 65),
                &QAction::triggered, this, &TKVListFrame::pmiExportDataToFileClick);
        FPopupMenu->addSeparator()->setObjectName(QStringLiteral("pmidiv3"));
    }
    connect(NewMenuItem("pmiItemInfo", tr("Подробная информация о записи..."), 35),
            &QAction::triggered, this, &TKVListFrame::pmiItemInfoClick);
    connect(NewMenuItem("pmiHelpContext", tr("&Помощь по справочнику"), 46), &QAction::triggered,
            this, &TKVListFrame::pmiHelpContextClick);
    // The items added after the first addActions call: the book's commands, the export item and
    // the tail items, so that their shortcuts work as well.
    if (AActionState)
        FListView->addActions(FPopupMenu->actions().mid(before));

    // On this first call there are no earlier widths, so every column starts at its book width.
    SetColumns(FBook.Columns);

    // Adding needs both a writable database and a card to open; with no selection yet, every
    // selection command starts disabled.
    const bool writable = Writable() && CardAvailable();
    ToolButton(QStringLiteral("Add_ToolButton"))->setEnabled(writable);
    MenuItem(QStringLiteral("pmiAdd"))->setEnabled(writable);
    SetSelectionCommands(false);

    if (dmMain)
        for (int i = 0; i < 3; ++i)
            FFilterButtons[i]->setIcon(dmMain->FilterImgList.Icon(i));

    // The rows are loaded before the layout is read. Columns with a stored width keep it, and only
    // the rest are fitted to their content; FitColumnsToView later spreads the fitted columns over
    // the view's width.
    LoadAndShowRows();
    LoadRBLocalConfig();
    QList<int> unstored;
    for (int i = 0; i < FModel->columnCount(); ++i)
        if (!FStoredColumnWidths.contains(i))
            unstored << i;
    FFittedColumns = FitColumnsToContent(FListView, unstored);
}

// Activating the layout first gives the view its final width before the columns are fitted to it.
void TKVListFrame::FitColumnsToView() {
    if (QLayout* frame = layout())
        frame->activate();
    FitColumnsToWidth(FListView, FFittedColumns);
}

// Widths are carried over by caption, not by index. For example, a column "Name" that the user
// made 200 wide stays 200 wide even after it moves to another position, while a new caption gets
// its book width. With repeated captions the last one wins, because insert replaces. The known
// order is dropped because a sorted type names a column by its index.
void TKVListFrame::SetColumns(std::vector<TKVListColumn> AColumns) {
    // Widths the user gave to columns that stay.
    QHash<QString, int> widths;
    const std::vector<TKVListColumn>& old = FModel->Columns();
    for (int i = 0; i < static_cast<int>(old.size()); ++i)
        widths.insert(old[static_cast<size_t>(i)].Caption, FListHeader->sectionSize(i));
    FModel->SetColumns(std::move(AColumns));
    DropKnownOrder();
    const std::vector<TKVListColumn>& columns = FModel->Columns();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const TKVListColumn& column = columns[static_cast<size_t>(i)];
        FListHeader->resizeSection(i, widths.value(column.Caption, column.Width));
    }
    // The given widths are the least a column takes: every caption shows whole.
    FitHeaderSections(FListHeader);
}

// The order matters: stop hearing of changes, save the layout while the query and the connection
// still exist, drop the query, then count the records before they are freed, to decide whether the
// memory should be released.
void TKVListFrame::UnInit() {
    // Its records go: the list hears of no more changes.
    disconnect(&TKVRecordNotice::Instance(), &TKVRecordNotice::RecordsChanged, this,
               &TKVListFrame::RecordsChanged);
    SaveRBLocalConfig();
    FQuery.reset();
    const bool large = RecordCount() >= kLargeList;
    FreeRecords();
    if (large)
        ReleaseMemoryWhenIdle();
}

// ------------------------------------------------------------------------------- loading

void TKVListFrame::LoadData() {
    // Reads every record of the list in one transaction. It clears the panel, the known order and
    // the records, then stores each row of SelectSQL. It counts the total only when the load turns
    // out to be slow, then reads the details unless the load was stopped, and sets FLoadState from
    // how it ended. Without a connection nothing changes, not even the records shown.
    if (!Connected())
        return;
    FCountPanel->clear();
    DropKnownOrder();
    ClearRecords();
    TIBQuery& query = Query();
    // A release timer set off by a list that closed a moment ago must not free memory in the
    // middle of this load.
    PostponeMemoryRelease();
    // The user may stop a long load: the list keeps the records read so far.
    TKVStoppableLoad load;
    // The load is taken as whole until it fails or is stopped; the outcome is set after the
    // transaction.
    FLoadState = lsWhole;
    const bool read = dmMain->ExecuteInTransaction([&] {
        query.Close();
        // LoadContext runs before the statement is set, so it can read with the same query in the
        // same transaction. BindContext runs after SetSQL, because it binds the parameters of that
        // statement.
        LoadContext(query);
        // Until the records are counted, the bar has no maximum.
        InitProgress(0, witLoading);
        query.SetSQL(SelectSQL());
        BindContext(query);
        query.Open();
        // The records are counted only for a load the user waits on (half a second, five paints
        // of the windows): then the bar shows how many of how many are read. A quick load is not
        // slowed by a second pass over its rows.
        std::optional<int> count;
        QElapsedTimer started;
        started.start();
        int k = 0;
        while (!query.Eof()) {
            StoreRecord(query);
            if (++k % kProgressStep == 0) {
                // The count is taken at most once: at the first step after kCountAfterPaints paint
                // intervals have passed. For example, with a paint interval of 100 ms, the count
                // is taken at the first multiple of 100 records read after 500 ms.
                if (!count &&
                    started.elapsed() >= kCountAfterPaints * TKVStoppableLoad::PaintInterval()) {
                    try {
                        count = CountRecords();
                    } catch (const EJobStopped&) {
                        break;
                    }
                    InitProgress(*count, witLoading);
                    // With the total known, the storage for the records is reserved once instead
                    // of growing step by step.
                    ReserveRecords(*count);
                }
                if (count)
                    ChangeProgress(k);
                // Continue is checked only every kProgressStep records, so up to that many records
                // may be read after the user asks to stop.
                if (!load.Continue())
                    break;
            }
            query.Next();
        }
        query.Close();
        // FitRecords runs only when no count reserved the storage.
        if (!count)
            FitRecords();
    });
    // A stopped load skips its details: the list keeps only the records read so far.
    if (!load.Stopped())
        LoadRecordDetails();
    // A failed statement of the load, its details' included, stops it without the user.
    if (load.StoppedByUser())
        FLoadState = lsStopped;
    else if (!read || load.Stopped())
        FLoadState = lsFailed;
    // A hook for derived lists; by default it does nothing.
    if (load.Stopped())
        LoadStopped();
}

// The progress bar is shown before the load begins and hidden only after the load's scope ends, so
// it spans all three steps.
void TKVListFrame::LoadAndShowRows() {
    ShowProgress();
    {
        // One load from the first record read to the last row laid out: the windows are served
        // all along, not only while the records are read, and input waits until the list is
        // whole.
        TKVStoppableLoad load;
        LoadData();
        BuildDataColumns();
        FillListView();
    }
    HideProgress();
}

// A separate query on the same database and transaction. RunLongStep keeps the windows answering
// while it opens, and a stop comes back as EJobStopped, which LoadData catches. An empty result
// counts as 0.
int TKVListFrame::CountRecords() {
    // A second statement in the load's transaction, while the rows' cursor stays open. Over a
    // large table it takes long: the windows answer meanwhile, and a stop cancels it.
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    query.SetSQL(CountSQL());
    BindContext(query);
    RunLongStep([&query] { query.Open(); }, {&dmMain->MainIBDatabase});
    return query.Eof() ? 0 : query.FieldByName("COUNT").AsInteger();
}

void TKVListFrame::LoadStopped() {}

void TKVListFrame::LoadContext(TIBQuery&) {}

// Reads a context record's name; when it is missing, the user is told with DBId 0 for a kind keyed
// by ID alone, and nullopt is returned.
std::optional<QString> TKVListFrame::ReadContextName(TIBQuery& AQuery, TKVItemType AItemType,
                                                     quint32 ADBId, quint32 AId) {
    std::optional<QString> name = ReadRecordName(AQuery, AItemType, ADBId, AId);
    if (!name) {
        const bool keyHasDBId = ItemKind(AItemType).KeyedByDBId;
        ShowObjectNotFound(keyHasDBId ? ADBId : 0, AId, keyHasDBId);
    }
    return name;
}

void TKVListFrame::BindContext(TIBQuery&) {}

// Inside ShowRowsAsLoad, ContinueJob lets the user stop, and ShowRowsAsLoad catches the
// EJobStopped. Outside it, the current load is only given a step, so the windows stay served, and
// nothing is thrown.
void TKVListFrame::RowsStep() const {
    if (FRowsMayStop)
        ContinueJob();
    else if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
        load->Continue();
}

// Runs AShow as a load that the user may stop, with typing into the filter edit still taken.
// FRowsMayStop is restored when the scope ends, whether or not AShow threw. Returns false only
// when AShow was stopped.
bool TKVListFrame::ShowRowsAsLoad(const std::function<void()>& AShow) {
    bool shown = true;
    ShowProgress();
    {
        TKVStoppableLoad load;
        // The user may type the next filter while this one applies.
        load.TakeTypingIn(FFilterEdit);
        const QScopedValueRollback<bool> mayStop(FRowsMayStop, true);
        try {
            AShow();
        } catch (const EJobStopped&) {
            shown = false;
        }
    }
    HideProgress();
    return shown;
}

// Orders ACount rows by ASortedType. Each cell read by AUseCell advances the progress and gives
// the user a chance to stop. Inside a load the sort runs beside the windows; otherwise it runs in
// place. A stop during the sort is thrown by the RowsStep after it.
std::vector<int>
TKVListFrame::RowOrder(int ACount, int ASortedType,
                       const std::function<void(int ARow, const TKVCellUse& AUse)>& AUseCell) {
    InitProgress(ACount, witCreating);
    int read = 0;
    const auto step = [&] {
        if (++read % kProgressStep == 0) {
            ChangeProgress(read);
            RowsStep();
        }
    };
    // The sort of what was read runs beside the windows within a load, and a stop ends it.
    TKVSortRunner beside;
    if (TKVStoppableLoad::Current())
        beside = [](const std::function<void()>& ASort) { RunStepsBesideWindows(ASort, {}); };
    std::vector<int> order = SortedRowOrder(FModel->Columns(), ASortedType, ACount, AUseCell, step,
                                            beside, [] { ContinueJob(); });
    // A stop taken during the sort.
    RowsStep();
    return order;
}

// Builds the rows to show, the passing records, in the order the sorted type asks for, then hands
// their keys to the model as pending rows. The model fills their texts only when the view asks. It
// also keeps the filter that was shown, brings the selection record up to date and refreshes the
// count panel.
void TKVListFrame::FillListView() {
    if (!Connected())
        return;
    FCountPanel->clear();
    TWaitCursor wait;
    std::vector<TKVDBKey> keys;
    const int count = RecordCount();
    // The filter is read once: it decides whether this fill may store a known order for all
    // records.
    const bool filtered = IsFiltered();
    std::vector<TKVDBKey> orderKeys;
    if (count > 0) {
        InitProgress(count, witCreating);
        keys.reserve(static_cast<size_t>(count));
        int k = 0;
        const auto step = [&] {
            if (++k % kProgressStep == 0) {
                ChangeProgress(k);
                RowsStep();
            }
        };
        const auto add = [&](const TKVDBKey& AKey) { keys.push_back(AKey); };
        // A sorted type of 0 keeps the load order. Otherwise the absolute value minus one is the
        // column and the sign gives the direction; for example, -3 sorts column 2 in descending
        // order.
        if (FSortedType == 0) {
            // In load order the rows' texts are made when the view first shows them.
            VisitRecordKeys(add, step);
        } else if (!RowsInKnownOrder(keys, step)) {
            // Sorted by the sorted column's texts alone; the rows' texts are made when the view
            // first shows them.
            keys.clear();
            VisitRecordKeys(add, step);
            const int column = std::abs(FSortedType) - 1;
            const std::vector<int> order =
                RowOrder(static_cast<int>(keys.size()), FSortedType,
                         [&](int ARow, const TKVCellUse& AUse) {
                             // A record with no cell in the sorted column is given an empty cell,
                             // so it still takes a place in the order.
                             if (!UseRecordCell(keys[static_cast<size_t>(ARow)], column, AUse))
                                 AUse(TKVListCell{});
                         });
            k = 0;
            std::vector<TKVDBKey> sorted;
            sorted.reserve(keys.size());
            for (const int row : order) {
                sorted.push_back(keys[static_cast<size_t>(row)]);
                step();
            }
            keys = std::move(sorted);
            // The known order must cover every record, so it is stored only when no filter left
            // records out. A later filtered fill then takes its rows from it through
            // RowsInKnownOrder.
            if (!filtered) {
                // Another pass over the records: the progress counts it from the start.
                k = 0;
                orderKeys.reserve(keys.size());
                for (const TKVDBKey& key : keys) {
                    orderKeys.push_back(key);
                    step();
                }
            }
        }
    }
    // The last chance to stop: the rows change from here on.
    RowsStep();
    // Only a fresh order replaces the known one. An empty orderKeys, from a filtered fill or from
    // the known-order path, leaves FOrderKeys as it was.
    if (!orderKeys.empty()) {
        FOrderKeys = std::move(orderKeys);
        FOrderSortedType = FSortedType;
    }
    FModel->ResetPendingRows(std::move(keys));
    // doItemsLayout and Serve run only inside a load; outside one, the view lays the rows out on
    // its own.
    if (TKVStoppableLoad* load = TKVStoppableLoad::Current()) {
        // The view lays the rows out at once, so that the windows, served next, show the list
        // whole while the load still holds input.
        FListView->doItemsLayout();
        load->Serve();
    }
    // FShowsAllRows tells ListViewColumnClick whether the rows it sorts are every record, so that
    // their order may become the known order.
    FShowsAllRows = !filtered;
    // ApplyFilter falls back to this snapshot when the next filter is stopped.
    KeepShownFilter();
    // A reset drops the selection without a signal: the selection record follows.
    ListViewSelectItem();
    UpdateCountPanel();
}

// Works only when the known order was built for the current sorted type. It collects the keys of
// the passing records in a hash table, walks the known order and takes out each key it finds. For
// example, a known order C, A, B with passing keys A and C gives C, A. If a passing key is left
// over, the record is not in the order, so the order is dropped and false is returned, possibly
// with AKeys partly filled.
bool TKVListFrame::RowsInKnownOrder(std::vector<TKVDBKey>& AKeys,
                                    const std::function<void()>& AStep) {
    if (FOrderKeys.empty() || FOrderSortedType != FSortedType)
        return false;
    // The passing keys, each taken out as the known order reaches it. The table for every
    // record is made and given back beside the windows: for a million records either takes
    // long.
    const size_t records = static_cast<size_t>(RecordCount());
    TKVKeyIndex passing;
    TKVKeyIndex::TTable table;
    RunBesideWindows([&] { table = TKVKeyIndex::EmptyTable(records); }, {});
    passing.Reserve(records, std::move(table));
    // The guard clears the table beside the windows on every exit, including a stop thrown by
    // RowsStep.
    const auto release = qScopeGuard([&] { RunBesideWindows([&] { passing.Clear(); }, {}); });
    VisitRecordKeys([&](const TKVDBKey& AKey) { passing.Put(AKey.Packed(), 0); }, AStep);
    // The walk of the known order is another pass over the records: the progress counts it
    // from the start.
    int walked = 0;
    for (const TKVDBKey& key : FOrderKeys) {
        if (++walked % kProgressStep == 0) {
            // With a filter, the known order can hold more keys than there are records passing, so
            // the position is capped at the bar's maximum.
            ChangeProgress(std::min(walked, static_cast<int>(records)));
            RowsStep();
        }
        // Keys of records that are filtered out or no longer held are skipped.
        if (passing.Find(key.Packed()) == TKVKeyIndex::kNone)
            continue;
        // Erasing the key makes a key that appears twice in the order yield one row only.
        passing.Erase(key.Packed());
        AKeys.push_back(key);
    }
    if (passing.Size() != 0) {
        // A record the order does not know: the rows are sorted again.
        DropKnownOrder();
        return false;
    }
    return true;
}

// -------------------------------------------------------------------------------- filter

namespace {

// The case folding of one character of the basic plane, as a case-insensitive comparison of
// texts folds it; the Latin and Cyrillic letters of most texts without a table lookup.
char16_t FoldChar(char16_t AChar) {
    // Only A to Z change in the ASCII range: they move 0x20 up to their small letters.
    if (AChar < 0x80)
        return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 0x20) : AChar;
    // Code points 0x0410 to 0x042F move 0x20 up into 0x0430 to 0x044F, a range the next test
    // returns unchanged, as it does 0x0450 to 0x045F. Every other character goes through
    // QChar::toCaseFolded.
    if (AChar >= 0x0410 && AChar <= 0x042F)
        return char16_t(AChar + 0x20);
    if (AChar >= 0x0430 && AChar <= 0x045F)
        return AChar;
    return QChar::toCaseFolded(AChar);
}

// The range of both high and low UTF-16 surrogates.
bool IsSurrogate(char16_t AChar) {
    return AChar >= 0xD800 && AChar <= 0xDFFF;
}

// Whether AText holds AFolded (a folded text of the basic plane) at its start (AStarting) or
// anywhere, ignoring case. A character outside the basic plane folds to one outside it, so its
// surrogates never match a character of AFolded and may be compared as they stand.
bool FoldedMatch(const QString& AText, const std::u16string& AFolded, bool AStarting) {
    // A plain scan that compares at each start position. With AStarting, last is 0, so only
    // position 0 is tried. For example, the text abc and the pattern bc give last = 1: start 0
    // fails at the first character and start 1 matches. An empty pattern matches at position 0.
    const auto* text = reinterpret_cast<const char16_t*>(AText.constData());
    const size_t length = static_cast<size_t>(AText.size());
    const size_t pattern = AFolded.size();
    // This guard also keeps length - pattern from wrapping around, because both are unsigned.
    if (pattern > length)
        return false;
    const size_t last = AStarting ? 0 : length - pattern;
    for (size_t start = 0; start <= last; ++start) {
        size_t k = 0;
        while (k < pattern && FoldChar(text[start + k]) == AFolded[k])
            ++k;
        if (k == pattern)
            return true;
    }
    return false;
}

} // namespace

// Stores the filter in upper case, which is also how the count panel's tag shows it. The folded
// copy is built only when no surrogate occurs; otherwise it stays empty, and MatchesFilter falls
// back to QString's case-insensitive search. An empty value leaves both empty, and then every text
// matches.
void TKVListFrame::SetFilterStr(const QString& AValue) {
    FFilterStr = AValue.toUpper();
    FFilterStrLen = static_cast<int>(FFilterStr.size());
    FFilterFolded.clear();
    for (const QChar c : FFilterStr) {
        if (IsSurrogate(c.unicode())) {
            FFilterFolded.clear();
            break;
        }
        FFilterFolded.push_back(FoldChar(c.unicode()));
    }
}

// Keeps the two type items' checks in step with the type; it needs the menu built by
// CreateComponents.
void TKVListFrame::SetFilterType(TFilterType AValue) {
    FFilterType = AValue;
    FpmiFTStartingStr->setChecked(AValue == ftStarting);
    FpmiFTContainingStr->setChecked(AValue == ftContaining);
}

// An empty filter passes everything. A folded pattern uses the scan above; otherwise QString
// compares ignoring case, from the start for ftStarting and anywhere for ftContaining.
bool TKVListFrame::MatchesFilter(const QString& AText) const {
    if (FFilterStrLen < 1)
        return true;
    if (!FFilterFolded.empty())
        return FoldedMatch(AText, FFilterFolded, FFilterType == ftStarting);
    if (FFilterType == ftStarting)
        return AText.startsWith(FFilterStr, Qt::CaseInsensitive);
    return AText.contains(FFilterStr, Qt::CaseInsensitive);
}

// The match type alone does not count as filtering; only a filter text or a client filter that is
// on does.
bool TKVListFrame::IsFiltered() const {
    if (!FFilterStr.isEmpty())
        return true;
    for (const TClientFilterState& filter : FClientFilters)
        if (filter.On)
            return true;
    return false;
}

// ------------------------------------------------------------------------ client filters

int TKVListFrame::AddClientFilter(TKVClientFilter AFilter) {
    // The separator comes before the first client filter only. The returned index is the filter's
    // place in FClientFilters, and it stays valid because filters are never removed.
    if (FClientFilters.empty())
        FFilterTypeMenu->addSeparator()->setObjectName(QStringLiteral("pmiFTDivClientFilters"));
    const int index = static_cast<int>(FClientFilters.size());
    QAction* item = FFilterTypeMenu->addAction(AFilter.Caption);
    item->setObjectName(AFilter.ItemName);
    item->setCheckable(true);
    // The lambda holds the index, not the filter, so it stays valid when FClientFilters grows and
    // reallocates.
    connect(item, &QAction::triggered, this, [this, index] { pmiClientFilterClick(index); });
    FClientFilters.push_back({std::move(AFilter), item, false});
    return index;
}

// False for any index out of range.
bool TKVListFrame::ClientFilterOn(int AIndex) const {
    return AIndex >= 0 && AIndex < ClientFilterCount() &&
           FClientFilters[static_cast<size_t>(AIndex)].On;
}

QAction* TKVListFrame::ClientFilterItem(int AIndex) const {
    return AIndex >= 0 && AIndex < ClientFilterCount()
               ? FClientFilters[static_cast<size_t>(AIndex)].Item
               : nullptr;
}

// Changes only the state and the item's check; the rows are filtered again only by the next
// ApplyFilter.
void TKVListFrame::SetClientFilterOn(int AIndex, bool AValue) {
    if (AIndex < 0 || AIndex >= ClientFilterCount())
        return;
    TClientFilterState& filter = FClientFilters[static_cast<size_t>(AIndex)];
    filter.On = AValue;
    filter.Item->setChecked(AValue);
}

// Turning a filter off always succeeds. Turning it on needs its Choose step, if it has one, to
// return true. For example, if a filter is off and its Choose returns false, it stays off and the
// check flipped by the trigger is cleared again.
void TKVListFrame::pmiClientFilterClick(int AIndex) {
    if (AIndex < 0 || AIndex >= ClientFilterCount())
        return;
    const TClientFilterState& filter = FClientFilters[static_cast<size_t>(AIndex)];
    // A checkable entry flips itself when triggered: the filter's state decides its check.
    const bool on = !filter.On && (!filter.Filter.Choose || filter.Filter.Choose());
    SetClientFilterOn(AIndex, on);
}

// Tags of the filters that are on and have a Tag, joined in the order the filters were added.
QString TKVListFrame::ExtraFilterTags() const {
    QString tags;
    for (const TClientFilterState& filter : FClientFilters)
        if (filter.On && filter.Filter.Tag)
            tags += filter.Filter.Tag();
    return tags;
}

void TKVListFrame::ClearExtraFilters() {
    for (int i = 0; i < ClientFilterCount(); ++i)
        SetClientFilterOn(i, false);
}

// A snapshot of the filter text and of each client filter's state, taken when the rows were shown.
void TKVListFrame::KeepShownFilter() {
    FShownFilterStr = FFilterStr;
    FShownClientFilters.clear();
    for (const TClientFilterState& filter : FClientFilters)
        FShownClientFilters.push_back(filter.On);
}

// The edit's text is trimmed before it is used. If the fill is stopped, the filter text and the
// client filters go back to the snapshot taken when the shown rows were built, so the panel
// describes the rows that are really shown; the edit keeps what was typed.
void TKVListFrame::ApplyFilter() {
    SetFilterStr(FFilterEdit->text().trimmed());
    if (ShowRowsAsLoad([this] { FillListView(); }))
        return;
    // Stopped: the rows shown stay, and so does the filter they pass.
    SetFilterStr(FShownFilterStr);
    for (size_t i = 0; i < FClientFilters.size() && i < FShownClientFilters.size(); ++i)
        SetClientFilterOn(static_cast<int>(i), FShownClientFilters[i]);
    UpdateCountPanel();
}

void TKVListFrame::Filter_ButtonEditPropertiesButtonClick(int AButtonIndex) {
    switch (AButtonIndex) {
    case 0:
        ApplyFilter();
        break;
    case 1: {
        // Just below the edit, its left edge two glyph widths left of the edit's right edge.
        const int glyph = dmMain ? dmMain->FilterImgList.TileSize().width() : 16;
        FFilterTypeMenu->popup(FFilterEdit->mapToGlobal(
            QPoint(FFilterEdit->width() - 2 * glyph, FFilterEdit->height())));
        break;
    }
    case 2:
        // Reset clears both the text and every client filter before applying, so the list shows
        // every record again.
        FFilterEdit->clear();
        ClearExtraFilters();
        ApplyFilter();
        break;
    default:
        break;
    }
}

void TKVListFrame::pmiFilterTypeClick(TFilterType AFilterType) {
    SetFilterType(AFilterType);
}

int TKVListFrame::ShownRowCount() const {
    return FModel->Count();
}

// Builds the count text from FLoadState. A filtered list is prefixed by its tags, for example
// ["AB"] followed by the client filters' tags, a space and the count text. The text is bold when
// the list is filtered or not whole. A list that is not whole is also shown in dark red and gets a
// tooltip.
void TKVListFrame::UpdateCountPanel() {
    const int count = ShownRowCount();
    QString countText;
    switch (FLoadState) {
    case lsWhole:
        countText = count > 0 ? tr("Записей %1 ").arg(count) : tr("Нет записей ");
        break;
    case lsStopped:
        countText = tr("Загрузка прервана, список неполный: записей %1 ").arg(count);
        break;
    case lsFailed:
        countText = tr("Ошибка чтения, список неполный: записей %1 ").arg(count);
        break;
    }
    const bool whole = FLoadState == lsWhole;
    QFont font = FCountPanel->font();
    if (IsFiltered()) {
        QString tags;
        if (!FFilterStr.isEmpty())
            tags = QStringLiteral("[\"") + FFilterStr + QStringLiteral("\"]");
        tags += ExtraFilterTags();
        FCountPanel->setText(tags + QLatin1Char(' ') + countText);
        font.setBold(true);
    } else {
        FCountPanel->setText(countText);
        font.setBold(!whole);
    }
    FCountPanel->setFont(font);
    // A list that is not whole stands out until it is read again.
    QPalette palette;
    if (!whole)
        palette.setColor(QPalette::WindowText, Qt::darkRed);
    FCountPanel->setPalette(palette);
    FCountPanel->setToolTip(whole ? QString()
                                  : tr("Список прочитан не полностью. Обновите список, чтобы "
                                       "прочитать его заново."));
}

// ------------------------------------------------------------------- selection and sort

void TKVListFrame::SetSelectionCommands(bool ASelected) {
    // Writing commands need a selection and a writable database; copying and editing also need a
    // card. Record actions follow Writing and their own Available test. Adding is set only in Init
    // and is not touched here.
    const bool writing = ASelected && Writable();
    const bool card = CardAvailable();
    ToolButton(QStringLiteral("Copy_ToolButton"))->setEnabled(writing && card);
    ToolButton(QStringLiteral("Delete_ToolButton"))->setEnabled(writing);
    ToolButton(QStringLiteral("Edit_ToolButton"))->setEnabled(ASelected && card);
    MenuItem(QStringLiteral("pmiCopy"))->setEnabled(writing && card);
    MenuItem(QStringLiteral("pmiDelete"))->setEnabled(writing);
    if (QAction* item = MenuItem(QStringLiteral("pmiEdit")))
        item->setEnabled(ASelected && card);
    for (const char* name : {"pmiCopyName", "pmiItemInfo"})
        if (QAction* item = MenuItem(QLatin1String(name)))
            item->setEnabled(ASelected);
    for (const TRecordAction& action : FRecordActions)
        action.Action->setEnabled((action.Writing ? writing : ASelected) &&
                                  (!action.Available || action.Available()));
}

// The first selected row, or nullopt when none is selected or the selection points past the
// model's rows.
std::optional<TKVListRow> TKVListFrame::SelectedRow() const {
    const QModelIndexList selected = FListView->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.first().row() >= FModel->Count())
        return std::nullopt;
    return FModel->Row(selected.first().row());
}

// The selection record takes its name from column 0 through KVName, with tag 0.
// SelectedItemChanged is emitted on every call, even when the selection did not change.
void TKVListFrame::ListViewSelectItem() {
    if (const std::optional<TKVListRow> row = SelectedRow()) {
        FSelectedItemDBData = ::SetSelectedItemDBData(true, row->Key.DBId, row->Key.Id, 0,
                                                      KVName(row->Texts.value(0)));
        SetSelectionCommands(true);
    } else {
        FSelectedItemDBData = ::SetSelectedItemDBData(false, 0, 0, 0, QString());
        SetSelectionCommands(false);
    }
    emit SelectedItemChanged();
}

// The local form of the selection drops the DBId, for books keyed by ID alone.
TKVSelectedLocalItemDBData TKVListFrame::SelectedLocalItemDBData() const {
    return ::SetSelectedLocalItemDBData(FSelectedItemDBData.Select, FSelectedItemDBData.Id,
                                        FSelectedItemDBData.Tag, FSelectedItemDBData.Name);
}

// The header already flipped its indicator at the click; this puts back the indicator of the
// current order, so a stopped sort leaves it true. Within a stoppable load, the shown rows are
// ordered by the new sorted type, reading only the sorted column. The order becomes the known
// order only when every record is shown, and the model, FSortedType and the indicator change only
// after the last stop check.
void TKVListFrame::ListViewColumnClick(int AColumn) {
    // The header turned its indicator at the click itself: the indicator shows the order of the
    // rows, which changes only once they are sorted.
    ShowSortIndicator();
    const int sortedType = SortedTypeOnColumnClick(FSortedType, AColumn);
    ShowRowsAsLoad([&] {
        const int count = FModel->Count();
        // Each row's value is read once, from the sorted column alone: rows not shown stay
        // pending.
        const TKVListRows& rows = FModel->Rows();
        const int column = std::abs(sortedType) - 1;
        const std::vector<int> order =
            RowOrder(count, sortedType, [&](int ARow, const TKVCellUse& AUse) {
                // Reading through the rows lets a row that is still pending give its cell without
                // building its texts.
                rows.UseCell(ARow, column, AUse);
            });
        int k = 0;
        const auto step = [&] {
            if (++k % kProgressStep == 0)
                RowsStep();
        };
        std::vector<TKVDBKey> keys = rows.OrderedKeys(order, step);
        // The order of every record is known when every record is shown.
        std::vector<TKVDBKey> orderKeys;
        if (FShowsAllRows) {
            orderKeys.reserve(keys.size());
            for (const TKVDBKey& key : keys) {
                orderKeys.push_back(key);
                step();
            }
        }
        // The last chance to stop: the rows change from here on, the header's indicator with
        // them.
        RowsStep();
        FModel->PutRowsInOrder(order, std::move(keys));
        FSortedType = sortedType;
        // The old known order belongs to the old sorted type, so it is dropped before the new one
        // is stored.
        DropKnownOrder();
        if (!orderKeys.empty()) {
            FOrderKeys = std::move(orderKeys);
            FOrderSortedType = FSortedType;
        }
        FListHeader->setSortIndicatorShown(true);
        ShowSortIndicator();
        // The selected row stays in view; a row only marked current is not followed.
        if (const QModelIndex current = FListView->currentIndex();
            current.isValid() &&
            FListView->selectionModel()->isRowSelected(current.row(), current.parent()))
            FListView->scrollTo(current);
        // The view lays the rows out at once, so that the windows, served next, show the list
        // sorted while the load still holds input.
        FListView->doItemsLayout();
        // Serving the windows here shows the sorted list while input is still held by the load.
        if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
            load->Serve();
    });
}

// With a sorted type of 0, the header's indicator is left as it is.
void TKVListFrame::ShowSortIndicator() {
    if (FSortedType != 0)
        FListHeader->setSortIndicator(std::abs(FSortedType) - 1,
                                      FSortedType > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// A negative result means no row shows the key.
int TKVListFrame::FindListItemByPKey(quint32 ADBId, quint32 AId) const {
    return FModel->Find({ADBId, AId});
}

// An absent record changes nothing. Otherwise the row becomes current and the only selected row,
// and is scrolled into view.
void TKVListFrame::SelectRecord(quint32 ADBId, quint32 AId) {
    const int row = FindListItemByPKey(ADBId, AId);
    if (row < 0)
        return;
    const QModelIndex index = FModel->index(row, 0);
    FListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    FListView->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// ------------------------------------------------------------------------------ commands

void TKVListFrame::ListViewEnterKey() {
    if (FActionState)
        OpenDataModeItem();
}

// Double-click takes the same path as Enter.
void TKVListFrame::ListViewDblClick() {
    if (FActionState)
        ListViewEnterKey();
}

// With no data views, the record opens in its card. Otherwise the user picks one of the views
// whose Available test passes, and the first view of that type with an Open step is opened; a
// cancelled dialog opens nothing.
void TKVListFrame::OpenDataModeItem() {
    if (FDataViews.empty()) {
        OpenItem();
        return;
    }
    if (!FActionState || !FSelectedItemDBData.Select || !Connected())
        return;
    TKVOpenDataModeTypes offered = 0;
    for (const TKVDataView& view : FDataViews)
        if (!view.Available || view.Available())
            offered |= OpenDataModeSet({view.Type});
    if (SelectOpenDataMode(offered) != mrOk)
        return;
    for (const TKVDataView& view : FDataViews)
        if (view.Type == SelectedOpenDataModeType && view.Open) {
            view.Open();
            break;
        }
}

bool TKVListFrame::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter is left to the window (the host opens and closes, a card closes).
        if (enter && !(key->modifiers() & Qt::ControlModifier)) {
            if (AObject == FFilterEdit) {
                ApplyFilter();
                return true;
            }
            if (AObject == FListView && FActionState) {
                ListViewEnterKey();
                return true;
            }
        }
    }
    return QWidget::eventFilter(AObject, AEvent);
}

// A book without OpenCard opens nothing. The key 0, 0 asks for a new record, and ACreateCopyFlag
// for a copy of the given one.
void TKVListFrame::OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    if (FBook.OpenCard)
        FBook.OpenCard(ADBId, AId, ACreateCopyFlag);
}

// The open cards of this book's item type that show the given key; none without a main window.
std::vector<TKVRecordCard*> TKVListFrame::OpenRecordCards(const TKVDBKey& AKey) const {
    if (!frmMain)
        return {};
    const TKVItemType itemType = FBook.ItemType;
    return frmMain->FindMDIChildren<TKVRecordCard>([&](const TKVRecordCard& ACard) {
        return ACard.CardItemType() == itemType && ACard.DBId() == AKey.DBId &&
               ACard.Id() == AKey.Id;
    });
}

// Returns true whenever the frame may act, even when the book has no card to open.
bool TKVListFrame::NewItem() {
    if (!FActionState || !Connected())
        return false;
    OpenCard(0, 0, false);
    return true;
}

bool TKVListFrame::CopyItem() {
    if (!FActionState || !FSelectedItemDBData.Select || !Connected())
        return false;
    OpenCard(FSelectedItemDBData.DBId, FSelectedItemDBData.Id, true);
    return true;
}

// Every card already open for the record is brought to the front; a new card opens only when there
// is none.
bool TKVListFrame::OpenItem() {
    if (!FActionState || !FSelectedItemDBData.Select || !Connected())
        return false;
    const TKVDBKey key{FSelectedItemDBData.DBId, FSelectedItemDBData.Id};
    const std::vector<TKVRecordCard*> cards = OpenRecordCards(key);
    for (TKVRecordCard* card : cards)
        frmMain->BringToFrontMDIChild(card);
    if (cards.empty())
        OpenCard(key.DBId, key.Id, false);
    return true;
}

// Copies column 0, followed by the text of CopyNameColumn in brackets when that column is above 0
// and not empty; for example, Steel and S-1 give Steel [S-1]. It works without action state.
bool TKVListFrame::CopyName() {
    const std::optional<TKVListRow> row = SelectedRow();
    if (!row)
        return false;
    QString text = row->Texts.value(0);
    if (FBook.CopyNameColumn > 0 && !row->Texts.value(FBook.CopyNameColumn).isEmpty())
        text += QStringLiteral(" [") + row->Texts.value(FBook.CopyNameColumn) + QStringLiteral("]");
    QApplication::clipboard()->setText(text);
    return true;
}

void TKVListFrame::ItemInfo() {
    if (FSelectedItemDBData.Select)
        ShowItemInfoDlg(FBook.ItemType, FSelectedItemDBData.DBId, FSelectedItemDBData.Id);
}

// Without a data-set name, the file name is the first non-empty title among the frame's ancestors.
void TKVListFrame::pmiExportDataToFileClick() {
    const QString dataSetName = ExportDataSetName();
    // The file is proposed under the list's name: its data-set name, else its window's caption.
    QString fileName;
    if (dataSetName.isEmpty())
        for (const QWidget* w = parentWidget(); w && fileName.isEmpty(); w = w->parentWidget())
            fileName = w->windowTitle();
    ShowExportDataToFileDlg(*FModel, FListHeader, dataSetName, fileName);
}

void TKVListFrame::pmiHelpContextClick() {
    ShowHelpTopic(FBook.HelpTopic);
}

// After the reload, the record that was selected is selected again if it is still there; otherwise
// the selection record is cleared.
void TKVListFrame::RefreshData() {
    const TKVSelectedItemDBData kept = FSelectedItemDBData;
    LoadAndShowRows();
    if (kept.Select) {
        if (FindListItemByPKey(kept.DBId, kept.Id) >= 0)
            SelectRecord(kept.DBId, kept.Id);
        else
            FSelectedItemDBData = ::SetSelectedItemDBData(false, 0, 0, 0, QString());
    }
}

// -------------------------------------------------------------------------------- delete

void TKVListFrame::Delete_ToolButtonClick() {
    // Acts only while the list has the focus, the same condition under which the Del shortcut
    // fires.
    if (!FSelectedItemDBData.Select || !FListView->hasFocus())
        return;
    // In a book keyed by (DBID, ID), a record with DBId 0 is refused unless BLIMod is set.
    if (FBook.KeyHasDBId && FSelectedItemDBData.DBId == 0 && !::BLIMod) {
        ShowMessageDlg(tr("Системная запись не может быть удалена"), mdkError, mdbOK);
        return;
    }
    if (ShowMessageDlg(tr("Удалить запись?"), mdkWarning, mdbYes | mdbNo) != mrYes)
        return;
    // A refusal and a failed transaction both return false, so the user sees the same message
    // either way: the book's own text, or the default one.
    if (!DeleteItem())
        ShowMessageDlg(!FBook.DeleteFailedText.isEmpty()
                           ? FBook.DeleteFailedText
                           : tr("Запись не может быть удалена, пока на нее ссылаются другие "
                                "записи в базе данных"),
                       mdkError, mdbOK);
}

// Runs every delete probe in one transaction; any probe that yields a row refuses the delete
// before anything is written. Then the delete statement and DeleteRelatedRows run in the same
// transaction. Only after it succeeds are the hooks run, the record and its row removed and the
// change sent to other lists.
bool TKVListFrame::DeleteItem() {
    if (!FSelectedItemDBData.Select || !FActionState || !Connected())
        return false;
    const TKVDBKey key{FSelectedItemDBData.DBId, FSelectedItemDBData.Id};
    TIBQuery& query = Query();
    // VAR_DBID is bound only for books keyed by (DBID, ID), so their probes and delete statement
    // must use it, and the others must not.
    const auto bindKey = [&] {
        if (FBook.KeyHasDBId)
            query.ParamByName("VAR_DBID").SetAsKey(key.DBId);
        query.ParamByName("VAR_ID").SetAsKey(key.Id);
    };
    bool deleted = false;
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.Close();
        for (const QString& probe : FBook.DeleteProbes) {
            query.SetSQL(probe);
            bindKey();
            query.Open();
            const bool referenced = !query.Eof();
            query.Close();
            if (referenced)
                return; // refused; nothing was written
        }
        query.SetSQL(FBook.DeleteSQL);
        bindKey();
        query.ExecSQL();
        query.Close();
        DeleteRelatedRows(query, key);
        deleted = true;
    });
    if (!ok || !deleted)
        return false;
    RecordDeleted(key);
    TKVRecordChanges changes{{FBook.ItemType, key.DBId, key.Id, iatDelete}};
    const TKVRecordChanges related = RelatedDeleteChanges(key);
    changes.insert(changes.end(), related.begin(), related.end());
    RemoveRecord(key);
    DeleteListItem(key.DBId, key.Id);
    // Other lists that show the record drop it too, and the windows bound to it close; the
    // window holding this list (the source) stays whatever it is bound to.
    NotifyRecordsChanged(changes, this);
    return true;
}

// Default hooks: no related rows, no extra step and no extra changes.
void TKVListFrame::DeleteRelatedRows(TIBQuery&, const TKVDBKey&) {}
void TKVListFrame::RecordDeleted(const TKVDBKey&) {}
TKVRecordChanges TKVListFrame::RelatedDeleteChanges(const TKVDBKey&) const {
    return {};
}

// The known order is dropped even when no row shows the record, because the record itself may be
// gone. Clearing the selection keeps the view from moving it to the next row.
void TKVListFrame::DeleteListItem(quint32 ADBId, quint32 AId) {
    DropKnownOrder();
    const int row = FindListItemByPKey(ADBId, AId);
    if (row < 0)
        return;
    const bool selected = FListView->selectionModel()->isRowSelected(row, QModelIndex());
    FModel->RemoveRow(row);
    // The view would move the selection to the next row; a deleted record leaves none.
    if (selected)
        FListView->selectionModel()->clearSelection();
    ListViewSelectItem();
    UpdateCountPanel();
}

// ----------------------------------------------------------------------- external update

void TKVListFrame::ExternalUpdateItemListByPKey(quint32 ADBId, quint32 AId,
                                                TKVItemActionType AActionType) {
    // A change of everything reloads the list; a key with ID 0 is ignored. Otherwise a changed
    // record is read again with SelectOneSQL and its row added or updated; if the list's criterion
    // no longer returns it but the list still holds it, it is removed. A deleted record is removed
    // without a query.
    if (!Connected())
        return;
    if (AActionType == iatChangeAll) {
        RefreshData();
        return;
    }
    if (AId == 0)
        return;
    // NormalKey brings the key into the book's shape before it is looked up.
    const TKVDBKey key = NormalKey(ADBId, AId);
    switch (AActionType) {
    case iatChange: {
        TIBQuery& query = Query();
        dmMain->ExecuteInTransaction([&] {
            query.Close();
            query.SetSQL(SelectOneSQL());
            BindContext(query);
            if (FBook.KeyHasDBId)
                query.ParamByName("VAR_DBID").SetAsKey(key.DBId);
            query.ParamByName("VAR_ID").SetAsKey(key.Id);
            query.Open();
            const bool found = !query.Eof();
            if (found)
                StoreRecord(query);
            query.Close();
            if (found)
                ReadRecordDetails(query, key);
            if (found) {
                AddOrUpdateListItem(key);
            } else if (HoldsRecord(key)) {
                // The record no longer meets the list's criterion.
                RemoveRecord(key);
                DeleteListItem(key.DBId, key.Id);
            }
        });
        break;
    }
    case iatDelete:
        RemoveRecord(key);
        DeleteListItem(key.DBId, key.Id);
        break;
    case iatChangeAll: // loaded again above
        break;
    }
    UpdateCountPanel();
}

// In select mode, a book may give its own one-record statement; otherwise the manage statement is
// used.
QString TKVListFrame::SelectOneSQL() const {
    return !FActionState && !FBook.SelectOneSelectModeSQL.isEmpty() ? FBook.SelectOneSelectModeSQL
                                                                    : FBook.SelectOneSQL;
}

// The entry holds the kind, the follow mode, the referring step, the action and the context key;
// each overload fills only its own part.
void TKVListFrame::FollowKind(TKVItemType AItemType, TKVFollowMode AMode) {
    FFollowedKinds.push_back({AItemType, AMode, nullptr, nullptr, std::nullopt});
}

void TKVListFrame::FollowKind(TKVItemType AItemType, std::function<void()> AAction) {
    FFollowedKinds.push_back({AItemType, fmAnyChange, nullptr, std::move(AAction), std::nullopt});
}

void TKVListFrame::FollowKind(TKVItemType AItemType, TKVReferringRecords AReferring) {
    FFollowedKinds.push_back(
        {AItemType, fmAnyChange, std::move(AReferring), nullptr, std::nullopt});
}

// Reloads when this one context record changes and on a change of everything; other changes of the
// kind are ignored.
void TKVListFrame::FollowContext(TKVItemType AItemType, const TKVDBKey& AKey) {
    FFollowedKinds.push_back({AItemType, fmBulkOnly, nullptr, nullptr, AKey});
}

// Changes of the list's own kind read their records again one by one, while a change of everything
// reloads the list. For a followed kind, an action is only noted and run at the end; otherwise a
// change of everything reloads, a context reloads on its own change, a referring step collects the
// keys, and fmAnyChange reloads on any change. Each action runs once after the rows are up to
// date, however many of its changes came.
void TKVListFrame::RecordsChanged(const TKVRecordChanges& AChanges) {
    if (!Connected())
        return;
    bool reload = false;
    // The records to read again or drop, each once; past kReadOneByOne the list loads again.
    std::vector<std::pair<TKVDBKey, TKVItemActionType>> updates;
    const auto update = [&](const TKVDBKey& AKey, TKVItemActionType AActionType) {
        // Entries stop being added once there are kReadOneByOne + 1. For example, with 100 as the
        // limit, 100 distinct entries are read one by one, while a 101st makes the list reload.
        if (updates.size() > kReadOneByOne)
            return;
        const std::pair<TKVDBKey, TKVItemActionType> entry{AKey, AActionType};
        // Repeated entries are dropped, so a record changed twice is read once.
        if (std::find(updates.begin(), updates.end(), entry) == updates.end())
            updates.push_back(entry);
    };
    std::vector<TKVKeySet> referred(FFollowedKinds.size());
    std::vector<bool> acted(FFollowedKinds.size(), false);
    for (const TKVRecordChange& change : AChanges) {
        if (change.ItemType == FBook.ItemType) {
            if (change.ActionType == iatChangeAll)
                reload = true;
            else if (change.Id != 0)
                update(NormalKey(change.DBId, change.Id), change.ActionType);
            continue;
        }
        for (size_t i = 0; i < FFollowedKinds.size(); ++i) {
            const TFollowedKind& follow = FFollowedKinds[i];
            if (follow.ItemType != change.ItemType)
                continue;
            if (follow.Action)
                acted[i] = true;
            else if (change.ActionType == iatChangeAll)
                reload = true;
            else if (follow.Context)
                // A deleted context closes the list's window instead.
                reload |= change.ActionType == iatChange &&
                          *follow.Context == TKVDBKey{change.DBId, change.Id};
            else if (follow.Referring)
                referred[i].Add(change.DBId, change.Id);
            else if (follow.Mode == fmAnyChange)
                reload = true;
        }
    }
    // When the list reloads anyway, the referring steps are not asked for their records.
    if (!reload)
        for (size_t i = 0; i < FFollowedKinds.size(); ++i)
            if (!referred[i].Empty())
                FFollowedKinds[i].Referring(referred[i],
                                            [&](const TKVDBKey& AKey) { update(AKey, iatChange); });
    if (reload || updates.size() > kReadOneByOne) {
        RefreshData();
    } else {
        for (const auto& [key, actionType] : updates)
            ExternalUpdateItemListByPKey(key.DBId, key.Id, actionType);
    }
    for (size_t i = 0; i < FFollowedKinds.size(); ++i)
        if (acted[i])
            FFollowedKinds[i].Action();
}

// A plain list is bound to no record.
bool TKVListFrame::BoundToRecord(TKVItemType, quint32, quint32) const {
    return false;
}

// A record the list does not hold changes nothing. An existing row is replaced whether or not it
// still passes the filter. A new row is added only when it passes, and it goes at the end rather
// than into its sorted place.
void TKVListFrame::AddOrUpdateListItem(const TKVDBKey& AKey) {
    // The record's place in the order may change with its texts.
    DropKnownOrder();
    std::optional<TRecordRow> record = RecordRow(AKey);
    if (!record)
        return;
    const int row = FindListItemByPKey(AKey.DBId, AKey.Id);
    if (record->Hidden) {
        // A record the list keeps but never shows has no row, whatever it was before.
        if (row >= 0)
            DeleteListItem(AKey.DBId, AKey.Id);
        return;
    }
    if (row >= 0) {
        FModel->ReplaceRow(row, std::move(record->Row));
        // The selection record keeps the row's new caption.
        if (FSelectedItemDBData.Select && FSelectedItemDBData.DBId == AKey.DBId &&
            FSelectedItemDBData.Id == AKey.Id)
            ListViewSelectItem();
    } else if (record->Passes) {
        FModel->AppendRow(std::move(record->Row));
    }
}

// --------------------------------------------------------------------------- layout rows

void TKVListFrame::LoadRBLocalConfig() {
    // Without a connection or a local config, the window size keeps whatever it had before, and no
    // width counts as stored.
    FStoredColumnWidths.clear();
    FRBWinHeightStored = false;
    if (!Connected() || !::LocalConfig)
        return;
    FRBWinWidth = FBook.DefaultWidth;
    FRBWinHeight = FBook.DefaultHeight;
    const int columns = FModel->columnCount();
    TIBQuery& query = Query();
    dmMain->ExecuteInTransaction([&] {
        query.Close();
        query.SetSQL(kLayoutSelect);
        BindLayoutKey(query);
        query.Open();
        while (!query.Eof()) {
            const QString param = query.FieldByName("S_PARAM").AsString().trimmed();
            const int value = query.FieldByName("V_INTEGER").AsInteger();
            // Parameter names are trimmed and compared ignoring case; unknown names are skipped. A
            // column width is applied only to a column that exists, and never above
            // kMaxColumnWidth.
            if (param.compare(QLatin1String("RBW"), Qt::CaseInsensitive) == 0) {
                FRBWinWidth = value;
            } else if (param.compare(QLatin1String("RBH"), Qt::CaseInsensitive) == 0) {
                FRBWinHeight = value;
                FRBWinHeightStored = true;
            } else if (param.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0) {
                const int column = query.FieldByName("V_PARAMID").AsInteger();
                if (column >= 0 && column < columns) {
                    FListHeader->resizeSection(column, std::min(value, kMaxColumnWidth));
                    FStoredColumnWidths << column;
                }
            }
            query.Next();
        }
        query.Close();
    });
}

// The object type depends on the mode: manage in action state, select otherwise. The context key
// is used only in action state; any part that is nullopt becomes NULL, which the layout statements
// match with IS NOT DISTINCT FROM.
void TKVListFrame::BindLayoutKey(TIBQuery& AQuery) const {
    const TLayoutKey context = FActionState ? LayoutContextKey() : TLayoutKey();
    AQuery.ParamByName("VAR_OBJ_TYPE")
        .SetAsInteger(ObjTypeToInt(FActionState ? FBook.ManageObjType : FBook.SelectObjType));
    SetOptionalKey(AQuery.ParamByName("VAR_OBJ_DBID"), context.DBId);
    SetOptionalKey(AQuery.ParamByName("VAR_OBJ_ID"), context.Id);
    SetOptional(AQuery.ParamByName("VAR_OBJ_MODE"), LayoutObjMode());
}

void TKVListFrame::SaveRBLocalConfig() {
    // Saving also needs a writable database, which loading does not.
    if (!Connected() || !::LocalConfig || !Writable())
        return;
    TIBQuery& query = Query();
    const auto bindKey = [&] { BindLayoutKey(query); };
    dmMain->ExecuteInTransaction([&] {
        query.Close();
        query.SetSQL(kLayoutSaveSize);
        // Both width and height are written even when no height was stored before; the book's
        // default height is then saved.
        for (const auto& [param, value] : {std::pair{QStringLiteral("RBW"), FRBWinWidth},
                                           {QStringLiteral("RBH"), FRBWinHeight}}) {
            bindKey();
            query.ParamByName("VAR_S_PARAM").SetAsString(param);
            query.ParamByName("VAR_V_INTEGER").SetAsInteger(value);
            query.ExecSQL();
        }
        // The return leaves only the lambda, so the sizes written above are still saved in the
        // transaction.
        if (!FBook.StoreColumnWidths)
            return;
        query.SetSQL(kLayoutSaveColumn);
        // Writes one row for each column index, with the width the header shows now.
        for (int i = 0; i < FModel->columnCount(); ++i) {
            bindKey();
            query.ParamByName("VAR_S_PARAM").SetAsString(QStringLiteral("CW"));
            query.ParamByName("VAR_V_PARAMID").SetAsInteger(i);
            query.ParamByName("VAR_V_INTEGER").SetAsInteger(FListHeader->sectionSize(i));
            query.ExecSQL();
        }
    });
}
