/*
 * Builds a modal dialog that lists the facts of one record, read in one transaction. LoadItemInfo
 * adds the kind and key rows, then runs the query chosen by NameReadOf: a fixed join from
 * kJoinedNameReads, or a select built from the kind's table and name column. From the result it
 * adds the name, the timestamps, the DBID class and the change, delete and export permissions.
 * Each row records in HasValueRole whether it has a value, so InfoLines writes either "caption:
 * value" or the caption alone, and the Copy button puts those lines on the clipboard. The second
 * tab's tree is cleared on load but never filled by this code.
 */
#include "shell/frmItemInfo.h"

#include "core/KVItemKinds.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVShellUserInterface.h"
#include "shell/KVWidgets.h"
#include "shell/uHelpContext.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The kinds whose name the record details take from a joined row (the other kinds are read by
// the name column of their table).
struct TJoinedNameRead {
    // NameReadOf uses the first entry whose ItemType matches the record's kind.
    TKVItemType ItemType;
    const char* SQL;
    const char* NameField;    // the record's name
    const char* NameFallback; // read when NameField is NULL; nullptr: none
};

// A query must have the VAR_DBID parameter exactly when its kind is keyed by DBID, because
// LoadItemInfo binds it only then; for the same reason, R_TIMESTAMP is read only for such kinds.
constexpr TJoinedNameRead kJoinedNameReads[] = {
    {itElementAnalog,
     "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME AS AELEMENTTYPENAME, TEAN.C_TIMESTAMP, "
     "TEAN.U_TIMESTAMP, TEAN.R_TIMESTAMP FROM T_ELEMENT_ANALOG TEAN LEFT JOIN T_ELEMENT_TYPE TET "
     "ON TET.DBID = TEAN.AELEMENTTYPEDBID AND TET.ID = TEAN.AELEMENTTYPEID WHERE TEAN.DBID = "
     ":VAR_DBID AND TEAN.ID = :VAR_ID;",
     "AELEMENTTYPENAME", nullptr},
    {itElementAvail,
     "SELECT FIRST 1 SKIP 0 TEA.S_TYPENAME, TET.S_TYPENAME AS ELEMENTTYPENAME, TEA.C_TIMESTAMP, "
     "TEA.U_TIMESTAMP FROM T_ELEMENT_AVAIL TEA LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = "
     "TEA.ELEMENTTYPEDBID AND TET.ID = TEA.ELEMENTTYPEID WHERE TEA.ID = :VAR_ID;",
     "ELEMENTTYPENAME", "S_TYPENAME"},
    {itElementSupplier,
     "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME AS ELEMENTTYPENAME, TES.C_TIMESTAMP, TES.U_TIMESTAMP "
     "FROM T_ELEMENT_SUPPLIER TES LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = TES.ELEMENTTYPEDBID "
     "AND TET.ID = TES.ELEMENTTYPEID WHERE TES.ID = :VAR_ID;",
     "ELEMENTTYPENAME", nullptr},
    {itProjectItem,
     "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME AS ELEMENTTYPENAME, TEA.S_TYPENAME AS "
     "ELEMENTAVAILNAME, TPI.C_TIMESTAMP, TPI.U_TIMESTAMP FROM T_PROJECT_ITEM TPI LEFT JOIN "
     "T_ELEMENT_TYPE TET ON TET.DBID = TPI.ELEMENTTYPEDBID AND TET.ID = TPI.ELEMENTTYPEID LEFT "
     "JOIN T_ELEMENT_AVAIL TEA ON TEA.ID = TPI.ELEMENTAVAILID WHERE TPI.ID = :VAR_ID;",
     "ELEMENTTYPENAME", "ELEMENTAVAILNAME"},
};

// How the details of a kind are read: no query for the system tables.
struct TNameRead {
    // With empty SQL, LoadItemInfo stops after the kind and key rows.
    QString SQL; // empty: no query
    const char* NameField = nullptr;
    const char* NameFallback = nullptr;
};

// Tries a joined read first; otherwise a kind with no name column gets no query. For a kind keyed
// by DBID, the built select list gets ", R_TIMESTAMP" after U_TIMESTAMP.
TNameRead NameReadOf(const TKVItemKind& AKind) {
    for (const TJoinedNameRead& joined : kJoinedNameReads)
        if (joined.ItemType == AKind.ItemType)
            return {QString::fromUtf8(joined.SQL), joined.NameField, joined.NameFallback};
    if (AKind.NameColumn == nullptr)
        return {};
    // Only rows keyed by DBID carry the time of their import.
    const QString sql = QStringLiteral("SELECT FIRST 1 SKIP 0 %1, C_TIMESTAMP, U_TIMESTAMP%2 FROM "
                                       "%3 WHERE %4;")
                            .arg(QLatin1String(AKind.NameColumn),
                                 AKind.KeyedByDBId ? QStringLiteral(", R_TIMESTAMP") : QString(),
                                 AKind.TableName(), AKind.KeyCondition());
    return {sql, AKind.NameColumn, nullptr};
}

// Marks the rows of a fact that has a value (the not-found and unknown-kind rows have none).
constexpr int HasValueRole = Qt::UserRole + 1;

// Keeps a widget from repainting while its rows change.
class TUpdatesLock {
public:
    // Updates are enabled again in the destructor, so every early return from LoadItemInfo's body
    // still lets the list repaint. Copying is deleted so that only one object restores the widget.
    explicit TUpdatesLock(QWidget* AWidget) : FWidget(AWidget) {
        FWidget->setUpdatesEnabled(false);
    }
    ~TUpdatesLock() { FWidget->setUpdatesEnabled(true); }
    TUpdatesLock(const TUpdatesLock&) = delete;
    TUpdatesLock& operator=(const TUpdatesLock&) = delete;

private:
    QWidget* FWidget;
};

} // namespace

TfrmItemInfo::TfrmItemInfo(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("frmItemInfo"));
    setWindowTitle(tr("Подробная информация о записи"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(497, 305);
    setMinimumSize(497, 305);

    // Without the data module, the button gets an empty icon.
    const auto toolIcon = [](int AIndex) {
        return dmMain != nullptr ? dmMain->MainToolImgList.Icon(AIndex) : QIcon();
    };

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("ItemInfo_PageControl"));
    pages->setMinimumSize(481, 258);

    auto* infoPage = new QWidget(pages);
    infoPage->setObjectName(QStringLiteral("lItemInfo_TabSheet"));
    FListView = new QTreeWidget(infoPage);
    FListView->setObjectName(QStringLiteral("ItemInfo_ListView"));
    FListView->setColumnCount(2);
    FListView->setHeaderLabels({QStringLiteral("param"), QStringLiteral("value")});
    FListView->setHeaderHidden(true);
    FListView->setRootIsDecorated(false);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setColumnWidth(0, 200);
    FListView->setColumnWidth(1, 240);
    auto* infoLayout = new QVBoxLayout(infoPage);
    infoLayout->setContentsMargins(4, 4, 4, 4);
    infoLayout->addWidget(FListView);
    pages->addTab(infoPage, tr("Общая информация"));

    auto* dependingPage = new QWidget(pages);
    dependingPage->setObjectName(QStringLiteral("ItemDepending_TabSheet"));
    FTreeView = new QTreeWidget(dependingPage);
    FTreeView->setObjectName(QStringLiteral("ItemDepending_TreeView"));
    FTreeView->setHeaderHidden(true);
    FTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* dependingLayout = new QVBoxLayout(dependingPage);
    dependingLayout->setContentsMargins(4, 4, 4, 4);
    dependingLayout->addWidget(FTreeView);
    pages->addTab(dependingPage, tr("Связи записей"));
    // The links tab is present but disabled.
    pages->setTabEnabled(1, false);
    pages->setCurrentIndex(0);

    const TKVInfoWindowButtons buttons = LayOutInfoWindow(this, pages, toolIcon(32));
    connect(buttons.Copy, &QPushButton::clicked, this, &TfrmItemInfo::CopyToClipboard_BtnClick);
    layout()->setContentsMargins(8, 8, 8, 8);

    connect(AddHelpPopupMenu(this, pages, "ItemInfo_PopupMenu"), &QAction::triggered, this,
            &TfrmItemInfo::pmiHelpContextClick);

    // Without the data module there is no query, and LoadItemInfo then does nothing.
    if (dmMain != nullptr)
        FQuery = std::make_unique<TIBQuery>(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
}

TfrmItemInfo::~TfrmItemInfo() = default;

// The caption-only overload marks the row as having no value; the two-argument overload marks it
// as having one.
void TfrmItemInfo::AddRow(const QString& ACaption) {
    auto* item = new QTreeWidgetItem(FListView, QStringList{ACaption});
    item->setData(0, HasValueRole, false);
}

void TfrmItemInfo::AddRow(const QString& ACaption, const QString& AValue) {
    auto* item = new QTreeWidgetItem(FListView, QStringList{ACaption, AValue});
    item->setData(0, HasValueRole, true);
}

void TfrmItemInfo::LoadItemInfo(TKVItemType AItemType, quint32 ADBId, quint32 AId) {
    // This check runs before the clear, so a failed call leaves the rows of an earlier load in
    // place.
    if (dmMain == nullptr || !dmMain->DBConnected() || FQuery == nullptr)
        return;

    const TUpdatesLock lock(FListView);
    FListView->clear();
    FTreeView->clear();

    const TKVItemKind* kind = FindItemKind(AItemType);
    const QString yes = tr("Да");
    const QString no = tr("Нет");
    // A return inside the lambda ends only the lambda; the updates lock is still released on
    // leaving LoadItemInfo.
    dmMain->ExecuteInTransaction([&] {
        if (kind == nullptr) {
            AddRow(tr("Неизвестная запись"));
            return;
        }
        AddRow(tr("Тип записи"), tr(kind->Caption));
        if (kind->KeyedByDBId)
            AddRow(QStringLiteral("DBID"), QString::number(ADBId));
        AddRow(QStringLiteral("ID"), QString::number(AId));
        const TNameRead read = NameReadOf(*kind);
        if (read.SQL.isEmpty())
            return;

        // The query object is reused across loads, so it is closed before new SQL is assigned.
        FQuery->Close();
        FQuery->SetSQL(read.SQL);
        if (kind->KeyedByDBId)
            FQuery->ParamByName("VAR_DBID").SetAsKey(ADBId);
        FQuery->ParamByName("VAR_ID").SetAsKey(AId);
        FQuery->Open();
        // No matching row gives the not-found row in place of the name, timestamps and
        // permissions.
        if (FQuery->Eof()) {
            AddRow(tr("Запись не найдена в БД!"));
            FQuery->Close();
            return;
        }

        QString name;
        const TIBField& nameField = FQuery->FieldByName(read.NameField);
        // Example: for itElementAvail with no matching type row, the LEFT JOIN leaves
        // ELEMENTTYPENAME NULL, so the record's own S_TYPENAME is shown instead.
        if (read.NameFallback != nullptr && nameField.IsNull())
            name = FQuery->FieldByName(read.NameFallback).AsString();
        else
            name = nameField.AsString();
        // A note is named by the start of its text.
        if (kind->ItemType == itNote)
            name = KVCutText(name.trimmed(), 64);
        AddRow(tr("Название записи"), name);

        // A NULL timestamp adds no row at all, rather than a dash.
        const auto timestamp = [&](const char* AField, const QString& ACaption) {
            const TIBField& field = FQuery->FieldByName(AField);
            if (!field.IsNull())
                AddRow(ACaption, DateTimeToStrOrDash(field.AsDateTime()));
        };
        timestamp("C_TIMESTAMP", tr("Дата создания"));
        timestamp("U_TIMESTAMP", tr("Дата последнего изменения"));
        if (kind->KeyedByDBId)
            timestamp("R_TIMESTAMP", tr("Дата импорта в БД"));

        const bool dbReadOnly = dmMain->CurrentDBReadOnly();
        bool canChange = false;
        bool canDelete = false;
        bool canExport = false;
        if (kind->KeyedByDBId) {
            AddRow(QStringLiteral("Object type"), DBIdObjectKindToStr(GetDBIdObjectKind(ADBId)));
            // The record's DBID is compared with the open database's DBID.
            const bool otherDataBase = ADBId != dmMain->CurrentDBId();
            if (otherDataBase)
                AddRow(tr("Запись другой БД"), yes);
            // A record with DBID 0 cannot be deleted unless BLIMod is set, whatever the database's
            // read-only state.
            const bool systemLocked = ADBId == 0 && !BLIMod;
            canChange = !dmMain->RecordReadOnly(true, ADBId, AId);
            canDelete = !systemLocked && !dbReadOnly;
            // Export depends on the open database's DBID, not on the record's DBID.
            canExport = IsExportAllowedDBId(dmMain->CurrentDBId());
        } else {
            // Records keyed by ID alone keep canExport false, so their export row always shows
            // "Нет".
            AddRow(QStringLiteral("Object type"), QStringLiteral("Local"));
            canChange = !dmMain->RecordReadOnly(false, 0, AId);
            canDelete = !dbReadOnly;
        }
        AddRow(tr("Возможность изменения"), canChange ? yes : no);
        AddRow(tr("Возможность удаления"), canDelete ? yes : no);
        AddRow(tr("Возможность экспорта"), canExport ? yes : no);
        FQuery->Close();
    });
}

QStringList TfrmItemInfo::InfoLines() const {
    // The heading is followed by two empty lines before the facts.
    QStringList lines{tr("Общая информация"), QString(), QString()};
    for (int i = 0; i < FListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = FListView->topLevelItem(i);
        if (item->data(0, HasValueRole).toBool())
            lines << item->text(0) + QStringLiteral(":  ") + item->text(1);
        else
            lines << item->text(0);
    }
    return lines;
}

void TfrmItemInfo::CopyToClipboard_BtnClick() {
    QString text;
    for (const QString& line : InfoLines())
        text += line + u'\n';
    QApplication::clipboard()->setText(text);
}

void TfrmItemInfo::pmiHelpContextClick() {
    ShowHelpTopic(QStringLiteral("ItemInfo"));
}

int ShowItemInfoDlg(TKVItemType AItemType, quint32 ADBId, quint32 AId) {
    // Unlike the other dialogs, this one takes the application's main window as its parent.
    TfrmItemInfo dialog(TKVShellUserInterface::ApplicationMainWindow());
    // The rows are filled before the modal loop starts.
    dialog.LoadItemInfo(AItemType, ADBId, AId);
    return dialog.exec();
}
