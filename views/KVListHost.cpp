/*
 * Hosts a list frame either in a workspace sub-window or in a modal picker dialog. TKVListHost
 * sizes its sub-window in FitSubWindow from the frame's stored width and height when they reach
 * the minimum, widens it for the columns, and, without a stored height, grows it toward half the
 * workspace through HeightForAllRows. FormClose writes the normal-state size back to the frame
 * before its UnInit. TKVSelectDialog stacks the frame above a select/cancel panel and keeps OK
 * enabled only while the frame reports a selected record. Execute reads that selection after exec
 * and before FormClose.
 */
#include "views/KVListHost.h"

#include "shell/KVDialog.h"
#include "shell/KVWidgets.h"
#include "shell/ufrmMain.h"
#include "views/KVListFrame.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

// ----------------------------------------------------------------------------------- host

namespace {

// The rows AView shows one under the other (the rows of a tree's open branches too), counted up
// to ALimit.
int ShownRows(const QAbstractItemView* AView, int ALimit) {
    const QAbstractItemModel* model = AView->model();
    if (!model)
        return 0;
    // A plain list shows only its top-level rows. A tree also shows the children of expanded
    // branches, so it is walked with indexBelow, which stops after the last visible row or at
    // ALimit.
    const auto* tree = qobject_cast<const QTreeView*>(AView);
    if (!tree)
        return std::min(model->rowCount(AView->rootIndex()), ALimit);
    int rows = 0;
    for (QModelIndex index = model->index(0, 0, AView->rootIndex());
         index.isValid() && rows < ALimit; index = tree->indexBelow(index))
        ++rows;
    return rows;
}

// The height of AWindow, laid out as it is, at which AView shows all its rows, or AMost when
// they need more.
int HeightForAllRows(QWidget* AWindow, const QAbstractItemView* AView, int AMost) {
    // Activating each layout from the view up to AWindow applies pending geometry, so the view and
    // window heights read below are current.
    for (QWidget* widget = AView->parentWidget(); widget; widget = widget->parentWidget()) {
        if (QLayout* layout = widget->layout())
            layout->activate();
        if (widget == AWindow)
            break;
    }
    // The area left for rows is the view's height minus its frame on both sides and minus a
    // visible header.
    int rowsArea = AView->height() - 2 * AView->frameWidth();
    if (const QHeaderView* header = ColumnsHeader(AView); header && !header->isHidden())
        rowsArea -= header->sizeHint().height();
    // Everything of the window but its rows.
    const int rest = AWindow->height() - rowsArea;
    const int rowHeight = ListViewRowHeight(AView);
    // Only enough rows to pass AMost are counted. For example, AMost 400 and a window of 300 with
    // a rows area of 200 give rest 100. With rows 20 high the limit is 300 / 20 + 1 = 16 rows. A
    // 30-row list then yields min(400, 100 + 320) = 400, and a 5-row list yields 100 + 100 = 200.
    const int rows = ShownRows(AView, std::max(0, AMost - rest) / rowHeight + 1);
    return std::min(AMost, rest + rows * rowHeight);
}

} // namespace

bool ListHostWorkspaceExists() {
    return frmMain != nullptr;
}

TKVListHost::TKVListHost(TKVListHostSize AHostSize, QWidget* AParent)
    : TKVMDIChild(AParent), FHostSize(AHostSize) {
    // The layout has zero margins, so the frame added by SetFrame fills the client area.
    // ClientSize is the size before any stored or fitted size is applied.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(FHostSize.ClientSize);
}

void TKVListHost::SetFrame(TKVListFrame* AFrame) {
    FFrame = AFrame;
    layout()->addWidget(AFrame);
}

void TKVListHost::ShowHost() {
    ShowMDIChild();
}

void TKVListHost::FocusOnOpening() {
    if (!FFrame)
        return;
    // The arrow keys move from the current row at once. The list opens with nothing selected,
    // so the current row is only marked: the first one, until the user chooses another.
    QAbstractItemView* view = FFrame->ListView();
    // Without a model or with no rows, first stays invalid and nothing is marked. A current row
    // that already exists is also kept.
    const QModelIndex first =
        view->model() ? view->model()->index(0, 0, view->rootIndex()) : QModelIndex();
    if (!view->currentIndex().isValid() && first.isValid())
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    view->setFocus(Qt::OtherFocusReason);
}

void TKVListHost::FitSubWindow(QMdiSubWindow& ASub) {
    QMdiSubWindow* sub = &ASub;
    // Adding the sub-window's contents margins turns the client size into the sub-window's outer
    // size.
    const QMargins frame = sub->contentsMargins();
    const QSize border(frame.left() + frame.right(), frame.top() + frame.bottom());
    QSize size = FHostSize.ClientSize + border;
    // A stored width is used only when it reaches MinSize's width; otherwise the built-in client
    // width stays.
    if (FFrame && FFrame->RBWinWidth() >= FHostSize.MinSize.width())
        size.setWidth(FFrame->RBWinWidth());
    // A height the layout rows gave wins when it reaches the threshold.
    const bool storedHeight = FFrame && FFrame->RBWinHeightStored() &&
                              FFrame->RBWinHeight() >= FHostSize.MinSize.height();
    if (FFrame && FFrame->RBWinHeight() >= FHostSize.MinSize.height())
        size.setHeight(FFrame->RBWinHeight());
    // Never smaller than the tool bar and the list need: the list opens with a useful number
    // of rows, and as wide as its columns where the workspace has room.
    FitWindowToContent(sub, FHostSize.MinSize, size,
                       FFrame ? QSize(0, ListViewShortfall(FFrame->ListView()).height())
                              : QSize(0, 0));
    if (!FFrame)
        return;
    const QAbstractItemView* view = FFrame->ListView();
    // When the columns' total width exceeds the view, the window grows by exactly the difference.
    // For example, columns of 620 in a view of 500 add 120.
    if (const int more = ColumnsViewWidth(view) - view->width(); more > 0)
        FitWindowToContent(sub, FHostSize.MinSize, sub->size() + QSize(more, 0));
    // The columns are fitted after the last width change, so they share the final view width.
    FFrame->FitColumnsToView();
    // Without a stored height the list opens at least half the workspace high, or as high as
    // its rows when they need less.
    if (const QWidget* workspace = sub->parentWidget(); workspace && !storedHeight) {
        // The height only grows: HeightForAllRows is capped at half the workspace, and a result
        // not above the current height leaves the window as it is.
        const int height = HeightForAllRows(sub, FFrame->ListView(), workspace->height() / 2);
        if (height > sub->height())
            FitWindowToContent(sub, FHostSize.MinSize, QSize(sub->width(), height));
    }
}

bool TKVListHost::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // Without a frame, no record is bound.
    return FFrame && FFrame->BoundToRecord(AItemType, ADBId, AId);
}

void TKVListHost::FormClose() {
    if (!FFrame)
        return;
    // Only the normal-state size is written back, so a minimised or maximised geometry never
    // becomes the stored size. UnInit follows in either case.
    if (QMdiSubWindow* sub = SubWindow(); sub && !sub->isMinimized() && !sub->isMaximized()) {
        FFrame->SetRBWinWidth(sub->width());
        FFrame->SetRBWinHeight(sub->height());
    }
    FFrame->UnInit();
}

void TKVListHost::CtrlEnterPressed() {
    // The Enter action runs only when the list has the focus; the window closes in every case.
    if (FFrame && FFrame->ListView()->hasFocus())
        FFrame->ListViewEnterKey();
    CloseWindow();
}

// --------------------------------------------------------------------------------- picker

TKVSelectDialog::TKVSelectDialog(TKVSelectDialogSize ASize, QWidget* AParent)
    : QDialog(AParent ? AParent : TKVDialog::OwnerWindow(),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FSize(ASize) {
    // Without a given parent, the dialog is owned by TKVDialog::OwnerWindow(). The layout has no
    // margins or spacing, and the button panel is its only item until SetFrame puts the frame
    // above it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FButtonPanel = new T_frmSelectCancel(this);
    layout->addWidget(FButtonPanel);
    // The panel's height is added, so ListSize describes the list area alone.
    resize(FSize.ListSize.width(), FSize.ListSize.height() + FButtonPanel->height());
}

void TKVSelectDialog::SetFrame(TKVListFrame* AFrame) {
    FFrame = AFrame;
    // Index 0 puts the frame above the button panel, and stretch 1 gives it all extra height. The
    // cast relies on the QVBoxLayout made in the constructor.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, AFrame, 1);
    connect(AFrame->ListView(), &QAbstractItemView::doubleClicked, this,
            &TKVSelectDialog::ListViewDblClick);
    connect(AFrame, &TKVListFrame::SelectedItemChanged, this, &TKVSelectDialog::UpdateOkBtn);
    // This first call sets OK for the frame's current state, before any selection-change signal
    // arrives.
    UpdateOkBtn();
}

void TKVSelectDialog::UpdateOkBtn() {
    // OK is disabled while there is no frame.
    FButtonPanel->OkBtn()->setEnabled(FFrame && FFrame->SelectedItemDBData().Select);
}

void TKVSelectDialog::accept() {
    // Enter and the default button end here too, so with no selected record the dialog stays open
    // instead of returning an empty OK.
    if (FFrame && FFrame->SelectedItemDBData().Select)
        QDialog::accept();
}

void TKVSelectDialog::ApplyStoredSize() {
    if (!FFrame)
        return;
    QSize size = this->size();
    // Starting from the current size (ListSize plus the panel), each stored dimension is taken
    // only when it reaches MinStoredSize. The minimum passed is zero, and the list's full
    // shortfall, width included, can grow the result.
    if (FFrame->RBWinWidth() >= FSize.MinStoredSize.width())
        size.setWidth(FFrame->RBWinWidth());
    if (FFrame->RBWinHeight() >= FSize.MinStoredSize.height())
        size.setHeight(FFrame->RBWinHeight());
    FitWindowToContent(this, QSize(0, 0), size, ListViewShortfall(FFrame->ListView()));
}

void TKVSelectDialog::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    // The dialog is centred on the available area of its screen after the base show handling.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (!FFrame)
        return;
    // The columns are fitted here, once the dialog has its shown size.
    FFrame->FitColumnsToView();
    FFrame->ListView()->setFocus();
    // Only a non-zero record ID triggers preselection; a non-zero FSelectDBId alone does not.
    if (FSelectId != 0)
        FFrame->SelectRecord(FSelectDBId, FSelectId);
}

void TKVSelectDialog::ListViewDblClick() {
    if (FFrame && FFrame->SelectedItemDBData().Select)
        accept();
}

void TKVSelectDialog::FormClose() {
    // FClosed ensures the size save and UnInit run once, even if FormClose is reached again.
    if (FClosed || !FFrame)
        return;
    FClosed = true;
    if (!isMinimized() && !isMaximized()) {
        FFrame->SetRBWinWidth(width());
        FFrame->SetRBWinHeight(height());
    }
    FFrame->UnInit();
}

TKVSelectedItemDBData TKVSelectDialog::Execute() {
    const int result = exec();
    // The selection is read before FormClose calls UnInit. A cancelled dialog returns a record
    // with Select false, zero IDs and an empty name.
    TKVSelectedItemDBData selected = result == QDialog::Accepted && FFrame
                                         ? FFrame->SelectedItemDBData()
                                         : SetSelectedItemDBData(false, 0, 0, 0, QString());
    FormClose();
    return selected;
}

TKVSelectedLocalItemDBData TKVSelectDialog::ExecuteLocal() {
    return LocalSelection(Execute());
}

TKVSelectedLocalItemDBData LocalSelection(const TKVSelectedItemDBData& ASelected) {
    // Only Select, Id, Tag and Name are carried over into the local form.
    return SetSelectedLocalItemDBData(ASelected.Select, ASelected.Id, ASelected.Tag,
                                      ASelected.Name);
}
