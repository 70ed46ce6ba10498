/*
 * Lists the report plug-ins of one folder and lets the user pick one to build. The constructor
 * builds the list and its buttons, then fills the list through RefreshList, which the Refresh
 * button calls again later. OK and a double click both go through done, which copies the chosen
 * row's file name into the global SelectedReportFileName before the dialog closes. The constructor
 * clears that global, so after the dialog closes it holds a name only if OK closed it with a row
 * selected.
 */
#include "reports/frmReportList.h"

#include "reports/KVReportPlugin.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Read by callers after ShowReportListDlg returns. Only the constructor, which clears it, and done
// on OK write it.
QString SelectedReportFileName;

TfrmReportList::TfrmReportList(const QString& AFolder, QWidget* AParent)
    : TKVDialog(QStringLiteral("Reports"), QStringLiteral("ReportList_PopupMenu"),
                AParent ? AParent : TKVDialog::OwnerWindow()),
      FFolder(AFolder) {
    // Cleared at the start so that a Cancel, or a close without OK, leaves it empty instead of
    // holding an earlier pick.
    SelectedReportFileName.clear();
    setObjectName(QStringLiteral("frmReportList"));
    setWindowTitle(tr("Отчеты"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);

    FListView = new QTreeWidget(this);
    FListView->setObjectName(QStringLiteral("Reports_ListView"));
    FListView->setRootIsDecorated(false);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setHeaderLabels({tr("Название"), tr("Плагин"), tr("Версия")});
    FListView->header()->setStretchLastSection(false);
    FListView->setColumnWidth(0, 260);
    FListView->setColumnWidth(1, 100);
    FListView->setColumnWidth(2, 60);
    FitHeaderSections(FListView->header());

    FOkBtn = new QPushButton(tr("Построить отчет"), this);
    FOkBtn->setObjectName(QStringLiteral("OkBtn"));
    FOkBtn->setDefault(true);
    // Starts disabled because nothing is selected yet. The selection handler below and RefreshList
    // keep it matched to the selection.
    FOkBtn->setEnabled(false);
    auto* cancel = new QPushButton(tr("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* refresh = new QPushButton(tr("Обновить"), this);
    refresh->setObjectName(QStringLiteral("RefreshBtn"));

    connect(FOkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(refresh, &QPushButton::clicked, this, &TfrmReportList::RefreshList);
    connect(FListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { FOkBtn->setEnabled(!FListView->selectedItems().isEmpty()); });
    // A double click also closes with OK; done still checks that a row is selected.
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] { done(mrOk); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(FOkBtn);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FListView, 1);
    layout->addLayout(buttons);

    // The list is filled before the window is sized, because the size is fitted to the list's
    // content.
    RefreshList();
    FitWindowToContent(this, QSize(473, 241), QSize(473, 241), ListViewShortfall(FListView, 6));
    CenterOnScreen(this);
}

void TfrmReportList::RefreshList() {
    FListView->clear();
    for (const TKVReportPluginInfo& plugin : ListReportPlugins(FFolder))
        FListView->addTopLevelItem(
            new QTreeWidgetItem(QStringList{plugin.Name, plugin.FileName, plugin.Version}));
    FitColumnsToContent(FListView, {0, 1, 2});
    FOkBtn->setEnabled(!FListView->selectedItems().isEmpty());
}

void TfrmReportList::done(int AResult) {
    if (AResult == mrOk) {
        const QList<QTreeWidgetItem*> selected = FListView->selectedItems();
        // OK with nothing selected does nothing: the base done is never reached, so the dialog
        // stays open.
        if (selected.isEmpty())
            return;
        // Column 1 holds the plug-in's FileName, as RefreshList inserts it; only the first
        // selected row is used.
        SelectedReportFileName = selected.first()->text(1);
    }
    TKVDialog::done(AResult);
}

int ShowReportListDlg(const QString& AFolder) {
    TfrmReportList dialog(AFolder);
    return dialog.exec();
}
