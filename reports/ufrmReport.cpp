/*
 * Shows one report built by a plug-in, inside an MDI child window. TKVReportModel holds the
 * columns and rows as plain texts, serves them to a QTreeView and sorts the rows in place by a
 * signed column code. TfrmReport builds the report once through BuildReportData and hands the
 * columns and rows to the model. It then sizes the columns from the plug-in's widths and their
 * content, and shows the outcome in a message box. FitSubWindow sizes the sub-window one way
 * before the build and another way after it, switched by FBuilt. OpenReportWindow shows the window
 * before building, so the window is on screen while the plug-in runs.
 */
#include "reports/ufrmReport.h"

#include "core/KVSortCompare.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "resources/KVResources.h"
#include "shell/KVWidgets.h"
#include "shell/frmExportDataToFile.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <span>

// ------------------------------------------------------------------- the rows

void TKVReportModel::SetReport(std::vector<TKVReportColumn> AColumns,
                               std::vector<QStringList> ARows) {
    // The reset makes attached views drop their old state, so the sections and the selection are
    // rebuilt from the new columns.
    beginResetModel();
    FColumns = std::move(AColumns);
    FRows = std::move(ARows);
    endResetModel();
}

QString TKVReportModel::CellText(int ARow, int AColumn) const {
    // A row may hold fewer texts than there are columns; a missing cell reads as empty instead of
    // indexing past the end of the row.
    if (ARow < 0 || ARow >= static_cast<int>(FRows.size()) || AColumn < 0 ||
        AColumn >= static_cast<int>(FColumns.size()) || AColumn >= FRows[ARow].size())
        return QString();
    return FRows[ARow][AColumn];
}

void TKVReportModel::SortRows(int ASortedType) {
    if (ASortedType == 0)
        return;
    // The code stores the column as column + 1 and uses its sign for the direction; 0 is kept for
    // unsorted, hence the + 1. For example, -3 sorts column 2 in the direction the sign selects in
    // SortListRows.
    const int column = std::abs(ASortedType) - 1;
    // A code naming a column past the report's end leaves the rows as they are.
    if (column >= static_cast<int>(FColumns.size()))
        return;
    const int sortType = FColumns[column].SortType;
    // For example, SortType 2 selects the float comparator. Any value other than 1 or 2, including
    // 0, compares as text.
    const TKVListViewCompare compare = sortType == 1   ? ListViewCompareInt
                                       : sortType == 2 ? ListViewCompareFloat
                                                       : ListViewCompareText;
    // The rows are reordered in place, so layout signals surround the sort instead of a model
    // reset.
    emit layoutAboutToBeChanged();
    // Each row is exposed to the sorter as a span over its own texts.
    SortListRows(FRows, compare, ASortedType, [](const QStringList& ARow) {
        return TKVSortItem{std::span<const QString>(ARow.constData(), ARow.size()), std::nullopt};
    });
    emit layoutChanged();
}

int TKVReportModel::rowCount(const QModelIndex& AParent) const {
    // The table is flat: only the invisible root has rows.
    return AParent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TKVReportModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TKVReportModel::data(const QModelIndex& AIndex, int ARole) const {
    if (ARole != Qt::DisplayRole || !AIndex.isValid())
        return QVariant();
    return CellText(AIndex.row(), AIndex.column());
}

QVariant TKVReportModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ASection < 0 ||
        ASection >= static_cast<int>(FColumns.size()))
        return QVariant();
    const TKVReportColumn& column = FColumns[ASection];
    // The column kind follows the same SortType mapping that SortRows uses to choose its
    // comparator.
    if (ARole == KVColumnKindRole)
        return column.SortType == 1 ? lckInteger : column.SortType == 2 ? lckFloat : lckText;
    return ARole == Qt::DisplayRole ? QVariant(column.Caption) : QVariant();
}

// ------------------------------------------------------------------- the window

TfrmReport::TfrmReport(QWidget* AParent) : TKVMDIChild(AParent) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(tr("Отчет"));

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    QToolButton* exportButton = AddCaptionToolButton(toolBar, "Export_ToolButton", tr("Экспорт"),
                                                     tr("Экспорт отчета"), 65, QSize(57, 36));
    connect(exportButton, &QToolButton::clicked, this, &TfrmReport::Export_ToolButtonClick);

    FModel = new TKVReportModel(this);
    FListView = new QTreeView(this);
    FListView->setObjectName(QStringLiteral("Report_ListView"));
    FListView->setRootIsDecorated(false);
    FListView->setUniformRowHeights(true);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setModel(FModel);
    FListView->header()->setStretchLastSection(false);
    FListView->header()->setSectionsClickable(true);
    connect(FListView->header(), &QHeaderView::sectionClicked, this,
            &TfrmReport::Report_ListViewColumnClick);

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("Report_PopupMenu"));
    QAction* exportItem = FPopupMenu->addAction(MainToolIcon(65), tr("&Экспорт данных в файл..."));
    exportItem->setObjectName(QStringLiteral("pmiExport"));
    connect(exportItem, &QAction::triggered, this, &TfrmReport::Export_ToolButtonClick);
    FPopupMenu->addSeparator();
    QAction* help = FPopupMenu->addAction(MainToolIcon(46), tr("&Помощь"));
    help->setObjectName(QStringLiteral("pmiHelpContext"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // The action is added to this window below, so F1 answers only while the focus is inside this
    // report window.
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this,
            [] { KVUserInterface().ShowHelpTopic(QStringLiteral("Reports")); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(FListView, 1);
    setMinimumSize(500, 300);
    resize(492, 273);
}

void TfrmReport::SetReportDll(const QString& AFolder, const QString& AFileName) {
    // The two parts are simply joined, so AFolder must end with a path separator.
    FReportDll = AFolder + AFileName;
}

void TfrmReport::BuildReport(TKVReportAsker& AAsker) {
    TKVReportData data;
    {
        // The block limits the wait cursor's lifetime and the progress display to the plug-in
        // call. Both end before any outcome box appears.
        TWaitCursor wait;
        if (frmMain) {
            frmMain->InitProgress(0, 0, 0, witWait);
            frmMain->ShowProgress();
        }
        data = BuildReportData(FReportDll, dmMain->MainIBDatabase, AAsker, dmMain->CurrentDBId());
        if (frmMain)
            frmMain->HideProgress();
    }
    // An empty caption leaves the title and FReportName as they were.
    if (!data.Caption.isEmpty()) {
        FReportName = data.Caption;
        setWindowTitle(data.Caption);
    }
    // The widths are copied out here because data.Columns is moved into the model next.
    int widthSum = 0;
    std::vector<int> widths;
    for (const TKVReportColumn& column : data.Columns) {
        widthSum += column.Width;
        widths.push_back(column.Width);
    }
    FModel->SetReport(std::move(data.Columns), std::move(data.Rows));
    // For example, plug-in widths 100 and 80 set the sections to 100 and 80 and store 180 in
    // FColumnsWidth. FitHeaderSections may then widen the sections.
    for (int i = 0; i < static_cast<int>(widths.size()); ++i)
        FListView->header()->resizeSection(i, widths[i]);
    // The plug-in's widths, raised to what the captions and texts need.
    FitHeaderSections(FListView->header());
    QList<int> columns;
    for (int i = 0; i < static_cast<int>(widths.size()); ++i)
        columns << i;
    // The content-fitted widths are kept so that FitSubWindow can share the width out by them
    // again after each resize.
    FFittedColumns = FitColumnsToContent(FListView, columns);
    // A new build starts unsorted, matching the order the plug-in delivered.
    FSortedType = 0;
    FColumnsWidth = widthSum;
    FBuilt = true;
    // FBuilt is set before the refit so that FitSubWindow takes its built branch.
    RefitSubWindow();

    // The rows are already shown when the outcome box appears, so the window keeps whatever the
    // plug-in returned, even on an error.
    switch (data.Outcome) {
    case roDone:
        break;
    case roError:
        ShowMessageDlg(data.Message, mdkError, mdbOK);
        break;
    case roCancelled:
        ShowMessageDlg(data.Message, mdkWarning, mdbOK);
        break;
    case roSystemError:
        // Whether details exist decides between the plain and the detailed system-error box.
        if (data.Details.isEmpty())
            KVUserInterface().ShowSystemError(ErrorBoxCaption(), data.Message, true);
        else
            KVUserInterface().ShowSystemErrorDetails(ErrorBoxCaption(), data.Message, data.Details,
                                                     true);
        break;
    }
}

void TfrmReport::Report_ListViewColumnClick(int AColumn) {
    // SortedTypeOnColumnClick derives the next signed code from the previous code and the clicked
    // column.
    FSortedType = SortedTypeOnColumnClick(FSortedType, AColumn);
    FModel->SortRows(FSortedType);
}

void TfrmReport::Export_ToolButtonClick() {
    ShowExportDataToFileDlg(*FModel, FListView->header(), QString());
}

void TfrmReport::FitSubWindow(QMdiSubWindow& ASub) {
    // Before a build, the window only needs its minimum size.
    if (!FBuilt) {
        FitWindowToContent(&ASub, QSize(500, 300), QSize(500, 300));
        return;
    }
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // ReportWindowWidth derives the window width from the sum of the plug-in's widths, the frame
    // width and the scroll bar extent.
    const int width = ReportWindowWidth(FColumnsWidth, ASub.width(), border, scroll);
    if (width != ASub.width())
        ASub.resize(width, ASub.height());
    // Wider where the texts need it and the workspace has room; without the room the columns
    // share the width by their texts.
    if (FListView->header()->length() > FListView->viewport()->width())
        FitWindowToContent(&ASub, QSize(0, 0),
                           ASub.size() +
                               QSize(ColumnsViewWidth(FListView) - FListView->width(), 0));
    // Last, the remembered fitted widths are shared out over whatever width the view ended up
    // with.
    FitColumnsToWidth(FListView, FFittedColumns);
}

void TfrmReport::contextMenuEvent(QContextMenuEvent* AEvent) {
    FPopupMenu->popup(AEvent->globalPos());
}

TfrmReport* OpenReportWindow(const QString& AFolder, const QString& AFileName,
                             TKVReportAsker& AAsker) {
    // Without a main window there is no workspace to hold the child, so nothing is created.
    if (!frmMain)
        return nullptr;
    auto* report = new TfrmReport; // the workspace owns it once shown
    report->setWindowIcon(ResourceIcon(2231));
    report->SetReportDll(AFolder, AFileName);
    // The window is shown and repainted before the build, so it is visible while the plug-in runs
    // and asks its questions.
    report->ShowMDIChild();
    report->repaint();
    report->BuildReport(AAsker);
    return report;
}
