/*
 * Shows a package's information in a tabbed dialog. ShowPackageInfoDlg stores the info,
 * LoadPackageInfo fills the four pages from it, and the copy button puts the text
 * PackageInfoClipboardText makes from the same stored info on the clipboard. Two pages are
 * two-column views of caption and value rows; the other two are plain line lists. SetPackageInfo
 * must come before LoadPackageInfo, because the pages change only when LoadPackageInfo runs.
 */
#include "exchange/frmPackageInfo.h"

#include "exchange/KVPackageFile.h"
#include "shell/KVWidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The picture of the copy button in the main tool images.
constexpr int kCopyImage = 32;

// Builds a read-only two-column list with no header and no tree decoration, selecting whole rows,
// with starting widths for the caption and the value.
QTreeWidget* NewReportView(QWidget* AParent, const char* AName) {
    auto* view = new QTreeWidget(AParent);
    view->setObjectName(QLatin1String(AName));
    view->setColumnCount(2);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setColumnWidth(0, 200);
    view->setColumnWidth(1, 240);
    return view;
}

void FillReportView(QTreeWidget* AView, const std::vector<TKVPackageInfoRow>& ARows) {
    // Painting is suspended while rows are added so the view repaints once, and clearing first
    // makes a second load replace the rows instead of adding to them.
    AView->setUpdatesEnabled(false);
    AView->clear();
    for (const TKVPackageInfoRow& row : ARows)
        new QTreeWidgetItem(AView, QStringList{row.Caption, row.Value});
    AView->setUpdatesEnabled(true);
}

} // namespace

TfrmPackageInfo::TfrmPackageInfo(QWidget* AParent)
    : TKVDialog(QStringLiteral("PackageInfo"), QStringLiteral("PackageInfo_PopupMenu"), AParent) {
    setObjectName(QStringLiteral("frmPackageInfo"));
    setWindowTitle(tr("Информация о пакете обновления"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PackageInfo_PageControl"));
    FPageControl->setMinimumSize(481, 258);
    // Each content widget is reparented into its own page with a small margin before it becomes a
    // tab, so the tab order is the order of the addPage calls.
    const auto addPage = [this](QWidget* AContent, const QString& ACaption) {
        auto* page = new QWidget(FPageControl);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 4, 4, 4);
        AContent->setParent(page);
        layout->addWidget(AContent);
        FPageControl->addTab(page, ACaption);
    };
    FGeneralPackageInfo_ListView = NewReportView(this, "GeneralPackageInfo_ListView");
    addPage(FGeneralPackageInfo_ListView, tr("Общая информация"));
    FIncludePackageInfo_ListBox = new QListWidget(this);
    FIncludePackageInfo_ListBox->setObjectName(QStringLiteral("IncludePackageInfo_ListBox"));
    addPage(FIncludePackageInfo_ListBox, tr("Содержит обновления"));
    FRelationPackageInfo_ListBox = new QListWidget(this);
    FRelationPackageInfo_ListBox->setObjectName(QStringLiteral("RelationPackageInfo_ListBox"));
    addPage(FRelationPackageInfo_ListBox, tr("Требует обновлений"));
    FICPackageInfo_ListView = NewReportView(this, "ICPackageInfo_ListView");
    addPage(FICPackageInfo_ListView, tr("Состав"));

    // LayOutInfoWindow places the pages and the window's buttons; only the copy button is
    // connected here.
    const TKVInfoWindowButtons buttons =
        LayOutInfoWindow(this, FPageControl, MainToolIcon(kCopyImage));
    connect(buttons.Copy, &QPushButton::clicked, this, &TfrmPackageInfo::CopyToClipboard_BtnClick);
    setMinimumSize(minimumSizeHint().expandedTo(QSize(497, 305)));
    resize(minimumSize());
}

void TfrmPackageInfo::LoadPackageInfo() {
    FillReportView(FGeneralPackageInfo_ListView, PackageGeneralRows(FPackageInfo));
    FIncludePackageInfo_ListBox->clear();
    FIncludePackageInfo_ListBox->addItems(PackageInfoLines(FPackageInfo.piIncludeInfo));
    FRelationPackageInfo_ListBox->clear();
    // When piDBSysUpdate is set, the required-updates page stays empty.
    if (!FPackageInfo.piDBSysUpdate)
        FRelationPackageInfo_ListBox->addItems(PackageInfoLines(FPackageInfo.piRelationInfo));
    FillReportView(FICPackageInfo_ListView, PackageCompositionRows(FPackageInfo));
    // The dialog always opens on the general page, even after a reload.
    FPageControl->setCurrentIndex(0);
}

void TfrmPackageInfo::CopyToClipboard_BtnClick() {
    QApplication::clipboard()->setText(PackageInfoClipboardText(FPackageInfo));
}

int ShowPackageInfoDlg(const TKVPackageInfo& APackageInfo) {
    // The info is stored and loaded before exec, since the pages are not filled in any other way.
    TfrmPackageInfo dlg(TKVDialog::OwnerWindow());
    dlg.SetPackageInfo(APackageInfo);
    dlg.LoadPackageInfo();
    TKVDialog::CenterOnScreen(&dlg);
    return dlg.exec();
}
