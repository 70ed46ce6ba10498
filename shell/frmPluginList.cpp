/*
 * Builds the plug-in list dialog and passes the file column of the chosen row to its caller
 * through SelectedPluginName. The constructor empties that global and fills the list through
 * RefreshList. The Use button leads to accept and Cancel to reject, and both end in done, which
 * reads the selection before closing, so the name is set only by an OK with a selected row.
 */
#include "shell/frmPluginList.h"

#include "shell/uMessage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// A global rather than a member: ShowPluginListDlg destroys its dialog on return, so the caller
// reads the choice from here.
QString SelectedPluginName;

namespace {
// The column of the plug-in's file.
constexpr int kPluginColumn = 1;
} // namespace

TfrmPluginList::TfrmPluginList(QWidget* AParent)
    : TKVDialog(QStringLiteral("Plugins"), QStringLiteral("Plugins_PopupMenu"), AParent) {
    setObjectName(QStringLiteral("frmPluginList"));
    setWindowTitle(tr("Плагины (экспериментальный функционал)"));

    FPlugins_ListView = new QTreeWidget(this);
    FPlugins_ListView->setObjectName(QStringLiteral("Plugins_ListView"));
    FPlugins_ListView->setHeaderLabels({tr("Название"), tr("Плагин"), tr("Версия")});
    FPlugins_ListView->setColumnWidth(0, 260);
    FPlugins_ListView->setColumnWidth(1, 100);
    FPlugins_ListView->setColumnWidth(2, 60);
    FPlugins_ListView->setRootIsDecorated(false);
    FPlugins_ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPlugins_ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FPlugins_ListView->setSelectionBehavior(QAbstractItemView::SelectRows);

    FUse_Button = new QPushButton(tr("Использовать"), this);
    FUse_Button->setObjectName(QStringLiteral("Use_Button"));
    FUse_Button->setDefault(true);
    FUse_Button->setEnabled(false);
    auto* cancel = new QPushButton(tr("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Button"));
    auto* refresh = new QPushButton(tr("Обновить"), this);
    refresh->setObjectName(QStringLiteral("Refresh_Button"));
    refresh->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(FUse_Button);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPlugins_ListView, 1);
    layout->addLayout(buttons);
    resize(473, 241);
    setMinimumSize(minimumSizeHint().expandedTo(QSize(473, 241)));

    connect(FPlugins_ListView, &QTreeWidget::itemSelectionChanged, this,
            &TfrmPluginList::Plugins_ListViewSelectionChanged);
    connect(FUse_Button, &QPushButton::clicked, this, &TfrmPluginList::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmPluginList::reject);
    connect(refresh, &QPushButton::clicked, this, &TfrmPluginList::RefreshList);

    // Cleared before the list is shown, so a name left by an earlier OK is never read after a
    // later cancel.
    SelectedPluginName.clear();
    RefreshList();
}

void TfrmPluginList::RefreshList() {
    FPlugins_ListView->clear();
    // Calls the handler directly, so the Use button is disabled once the list is emptied, whether
    // or not clearing signals a selection change.
    Plugins_ListViewSelectionChanged();
}

void TfrmPluginList::Plugins_ListViewSelectionChanged() {
    FUse_Button->setEnabled(!FPlugins_ListView->selectedItems().isEmpty());
}

void TfrmPluginList::done(int AResult) {
    if (AResult == mrOk) {
        const QList<QTreeWidgetItem*> selected = FPlugins_ListView->selectedItems();
        // An OK without a selected row returns before the base done, so the dialog stays open
        // instead of accepting with an empty name.
        if (selected.isEmpty())
            return;
        SelectedPluginName = selected.first()->text(kPluginColumn);
    }
    TKVDialog::done(AResult);
}

void TfrmPluginList::showEvent(QShowEvent* AEvent) {
    TKVDialog::showEvent(AEvent);
    // Centred after the base handler has run, once the dialog is being shown at its final size.
    CenterOnScreen(this);
}

int ShowPluginListDlg() {
    TfrmPluginList dlg(TKVDialog::OwnerWindow());
    return dlg.exec();
}
