/*
 * Shows facts about the connected database on three tabs: general rows in a two-column list, the
 * applied system updates and imported packages, and a tree of row counts per table. The
 * constructor fills all three once from dmMain; without a data module or a connection the tabs
 * stay empty. The Copy button flattens the three tabs into lines of text on the clipboard.
 * ShowDBInfoDlg keeps a guarded pointer, as the about box does, so a second call raises the open
 * window.
 */
#include "shell/frmDBInfo.h"

#include "core/KVItemKinds.h"
#include "core/KVRowReaders.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// QPointer becomes null when the stack dialog is destroyed, which lets the next call open a new
// window.
QPointer<TfrmDBInfo> gDBInfoDlg;

// The picture of the copy button in the main tool images.
constexpr int kCopyImage = 32;

// Walks the tree depth-first, parent before children, and takes only column 0; the nesting is not
// marked in the lines.
void AddTreeLines(const QTreeWidgetItem* AItem, QStringList& ALines) {
    ALines << AItem->text(0);
    for (int i = 0; i < AItem->childCount(); ++i)
        AddTreeLines(AItem->child(i), ALines);
}

} // namespace

TfrmDBInfo::TfrmDBInfo(QWidget* AParent)
    : TKVDialog(QStringLiteral("DBInfo"), QStringLiteral("DBInfo_PopupMenu"), AParent) {
    setObjectName(QStringLiteral("frmDBInfo"));
    setWindowTitle(tr("Информация о базе данных"));

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("DBInfo_PageControl"));

    // Each page gets a vertical layout with 4-pixel margins holding its single view.
    const auto page = [pages](const char* AName) {
        auto* p = new QWidget(pages);
        p->setObjectName(QLatin1String(AName));
        auto* layout = new QVBoxLayout(p);
        layout->setContentsMargins(4, 4, 4, 4);
        return std::pair{p, layout};
    };

    auto [infoPage, infoLayout] = page("DataBaseInfo_TabSheet");
    FDataBaseInfo_ListView = new QTreeWidget(infoPage);
    FDataBaseInfo_ListView->setObjectName(QStringLiteral("DataBaseInfo_ListView"));
    FDataBaseInfo_ListView->setColumnCount(2);
    FDataBaseInfo_ListView->setHeaderHidden(true);
    FDataBaseInfo_ListView->setRootIsDecorated(false);
    FDataBaseInfo_ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDataBaseInfo_ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FDataBaseInfo_ListView->setColumnWidth(0, 200);
    FDataBaseInfo_ListView->setColumnWidth(1, 240);
    infoLayout->addWidget(FDataBaseInfo_ListView);
    pages->addTab(infoPage, tr("Общая информация"));

    auto [includePage, includeLayout] = page("IncludeData_TabSheet");
    FIncludeData_ListBox = new QListWidget(includePage);
    FIncludeData_ListBox->setObjectName(QStringLiteral("IncludeData_ListBox"));
    includeLayout->addWidget(FIncludeData_ListBox);
    pages->addTab(includePage, tr("Список обновлений"));

    auto [statPage, statLayout] = page("StatDBInfo_TabSheet");
    FStatDBInfo_TreeView = new QTreeWidget(statPage);
    FStatDBInfo_TreeView->setObjectName(QStringLiteral("StatDBInfo_TreeView"));
    FStatDBInfo_TreeView->setHeaderHidden(true);
    FStatDBInfo_TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statLayout->addWidget(FStatDBInfo_TreeView);
    pages->addTab(statPage, tr("Состав БД"));

    const TKVInfoWindowButtons buttons = LayOutInfoWindow(this, pages);
    connect(buttons.Copy, &QPushButton::clicked, this, &TfrmDBInfo::CopyToClipboard_BtnClick);

    resize(497, 305);
    // The window may not shrink below 497 × 305, or below the layout's own hint if that is larger.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(497, 305)));

    // Without a data module no query exists, and LoadStatData then returns at once.
    if (dmMain)
        FDBInfo_IBQuery =
            std::make_unique<TIBQuery>(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);

    // Each loader checks the connection itself, so the tabs are left empty when no database is
    // open.
    LoadDataBaseInfo();
    LoadIncludeDataInfo();
    LoadStatData();
    if (dmMain)
        buttons.Copy->setIcon(dmMain->MainToolImgList.Icon(kCopyImage));
    pages->setCurrentIndex(0);
}

TfrmDBInfo::~TfrmDBInfo() = default;

void TfrmDBInfo::AddInfoRow(const QString& AName, const QString& AValue) {
    new QTreeWidgetItem(FDataBaseInfo_ListView, QStringList{AName, AValue});
}

void TfrmDBInfo::LoadDataBaseInfo() {
    if (!dmMain || !dmMain->DBConnected())
        return;
    FDataBaseInfo_ListView->clear();
    const QString yes = tr("Да");
    const QString no = tr("Нет");
    const quint32 dbId = dmMain->CurrentDBId();
    const bool readOnly = dmMain->CurrentDBReadOnly();
    AddInfoRow(tr("Файл БД"), QFileInfo(dmMain->CurrentDataBaseFileName()).fileName());
    AddInfoRow(tr("Версия БД"), dmMain->CurrentDBVersionStr());
    AddInfoRow(QStringLiteral("DBID"), QString::number(dbId));
    AddInfoRow(tr("Описание БД"), dmMain->CurrentDBDescription());
    // The read-only row appears only for a read-only database.
    if (readOnly)
        AddInfoRow(tr("БД только для чтения"), yes);
    // Import shows "no" for a read-only database even when its DBID would allow import.
    AddInfoRow(tr("Возможность импорта"), readOnly || !IsImportAllowedDBId(dbId) ? no : yes);
    AddInfoRow(tr("Возможность экспорта"), IsExportAllowedDBId(dbId) ? yes : no);
}

void TfrmDBInfo::LoadIncludeDataInfo() {
    if (!dmMain || !dmMain->DBConnected())
        return;
    FIncludeData_ListBox->clear();
    TKVDataBase& db = dmMain->DataBase();
    // A record that GetRecord fails to read is skipped, and the walk goes on.
    if (!db.DBSysUpdateEmpty())
        for (db.DBSysUpdateFirst(); !db.DBSysUpdateEof(); db.DBSysUpdateNext()) {
            TKVDataBaseSysUpdate update;
            if (db.DBSysUpdateGetRecord(update))
                FIncludeData_ListBox->addItem(QStringLiteral("%1.%2; \" %3 \"")
                                                  .arg(update.SysUpdMajorVersion)
                                                  .arg(update.SysUpdMinorVersion)
                                                  .arg(update.SysUpdVersionStr));
        }
    if (!db.PackageImportedEmpty())
        for (db.PackageImportedFirst(); !db.PackageImportedEof(); db.PackageImportedNext()) {
            TKVDataBasePackageImported package;
            if (db.PackageImportedGetRecord(package))
                FIncludeData_ListBox->addItem(
                    QStringLiteral("DBID: %1; \" %2 \"; Exported: %3")
                        .arg(package.PackageDBId)
                        .arg(package.Description, DateTimeToStrOrDash(package.ExportDateTime)));
        }
}

void TfrmDBInfo::LoadStatData() {
    // The query is also required here, since the counts are read through it.
    if (!dmMain || !dmMain->MainIBDatabase.Connected() || !FDBInfo_IBQuery)
        return;
    // Repainting is off while the tree fills, so the items are not drawn one by one.
    FStatDBInfo_TreeView->setUpdatesEnabled(false);
    FStatDBInfo_TreeView->clear();
    auto* root = new QTreeWidgetItem(
        FStatDBInfo_TreeView, QStringList{tr("База данных DBID:%1").arg(dmMain->CurrentDBId())});
    TIBQuery& query = *FDBInfo_IBQuery;
    // A failure is shown by the data module; what was counted before it stays in the tree.
    dmMain->ExecuteInTransaction([&] {
        // A shareable table's rows are counted per DBID, a table keyed by ID alone in all; the
        // system tables are not counted.
        for (const TKVItemKind& kind : ItemKinds()) {
            // The first pass covers only captioned tables keyed by DBID; tables with no caption
            // are never counted.
            if (kind.ListCaption == nullptr || !kind.KeyedByDBId)
                continue;
            query.Close();
            query.SetSQL(QStringLiteral("SELECT DBID, COUNT(ID) FROM %1 GROUP BY DBID;")
                             .arg(kind.TableName()));
            query.Open();
            QTreeWidgetItem* node = nullptr;
            qint64 sum = 0;
            while (!query.Eof()) {
                // The table node is created only on the first row, so a table with no rows adds no
                // node. With DBIDs holding 5 and 7 rows, the node reads "caption (12)" over two
                // children.
                if (!node)
                    node = new QTreeWidgetItem(root);
                const qint64 count = query.FieldByName("COUNT").AsInt64();
                new QTreeWidgetItem(
                    node,
                    QStringList{
                        QStringLiteral("DBID:%1 (%2)").arg(FieldKey(query, "DBID")).arg(count)});
                sum += count;
                query.Next();
            }
            query.Close();
            if (node)
                node->setText(0, QStringLiteral("%1 (%2)").arg(tr(kind.ListCaption)).arg(sum));
        }
        // The second pass gives each table keyed by ID alone one total, added only when it is
        // above zero.
        for (const TKVItemKind& kind : ItemKinds()) {
            if (kind.ListCaption == nullptr || kind.KeyedByDBId)
                continue;
            query.Close();
            query.SetSQL(QStringLiteral("SELECT COUNT(ID) FROM %1;").arg(kind.TableName()));
            query.Open();
            // An empty result counts as zero, so the table gets no node.
            const qint64 count = query.Eof() ? 0 : query.FieldByName("COUNT").AsInt64();
            query.Close();
            if (count > 0)
                new QTreeWidgetItem(root,
                                    QStringList{tr(kind.ListCaption) + QStringLiteral(" (") +
                                                QString::number(count) + QStringLiteral(")")});
        }
    });
    // Only the root is expanded; the table nodes stay collapsed.
    root->setExpanded(true);
    FStatDBInfo_TreeView->setUpdatesEnabled(true);
}

QStringList TfrmDBInfo::InfoLines() const {
    QStringList lines;
    for (int i = 0; i < FDataBaseInfo_ListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = FDataBaseInfo_ListView->topLevelItem(i);
        lines << item->text(0) + QStringLiteral(":  ") + item->text(1);
    }
    // The section title and its blank lines form a single entry, so the line break added on
    // copying yields two empty lines on each side of the title.
    lines << QStringLiteral("\n\n") + tr("Список обновлений") + QStringLiteral("\n\n");
    for (int i = 0; i < FIncludeData_ListBox->count(); ++i)
        lines << FIncludeData_ListBox->item(i)->text();
    lines << QStringLiteral("\n\n") + tr("Состав БД") + QStringLiteral("\n\n");
    for (int i = 0; i < FStatDBInfo_TreeView->topLevelItemCount(); ++i)
        AddTreeLines(FStatDBInfo_TreeView->topLevelItem(i), lines);
    return lines;
}

void TfrmDBInfo::CopyToClipboard_BtnClick() {
    QString text;
    // Every line, including the last, ends with a line feed.
    for (const QString& line : InfoLines())
        text += line + u'\n';
    QApplication::clipboard()->setText(text);
}

int ShowDBInfoDlg() {
    // While a window is open it is raised, and the call returns mrCancel without building another.
    if (gDBInfoDlg) {
        gDBInfoDlg->raise();
        gDBInfoDlg->activateWindow();
        return mrCancel;
    }
    TfrmDBInfo dlg(TKVDialog::OwnerWindow());
    gDBInfoDlg = &dlg;
    return dlg.exec();
}

TfrmDBInfo* DBInfoDlg() {
    return gDBInfoDlg;
}
