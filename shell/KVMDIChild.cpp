#include "shell/KVMDIChild.h"

#include "shell/KVRecordNotice.h"
#include "shell/ufrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

#include <algorithm>

namespace {

// Whether a window of the workspace is shown maximized.
bool WorkspaceShowsMaximized(const QMdiArea& AArea) {
    const QList<QMdiSubWindow*> windows = AArea.subWindowList();
    return std::any_of(windows.begin(), windows.end(), [](const QMdiSubWindow* AWindow) {
        return !AWindow->isHidden() && AWindow->isMaximized();
    });
}

} // namespace

TKVMDIChild::TKVMDIChild(QWidget* AParent) : QWidget(AParent) {
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &TKVMDIChild::CtrlEnterPressed);
    }
    connect(&TKVRecordNotice::Instance(), &TKVRecordNotice::RecordsChanged, this,
            &TKVMDIChild::RecordsNoticed);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* ANow) { NoteFocus(ANow); });
}

TKVMDIChild::~TKVMDIChild() {
    Unregister();
}

void TKVMDIChild::ShowMDIChild() {
    if (!frmMain || SubWindow())
        return;
    QMdiArea* area = frmMain->MDIArea();
    // A user who works with maximized windows goes on with them maximized.
    const bool openMaximized = WorkspaceShowsMaximized(*area);
    QMdiSubWindow* sub = frmMain->AddMDIChild(this);
    FRegistered = true;
    frmMain->OpenMDIForm(this);
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* AWindow) {
        if (AWindow && AWindow == SubWindow() && FRegistered && frmMain)
            frmMain->ActivateMDIForm(this);
    });
    sub->show();
    FitSubWindow(*sub);
    area->setActiveSubWindow(sub);
    // A window that cannot grow (a card of a fixed size) stays whole at its own size, with its
    // title bar, in front of the maximized one.
    if (openMaximized && (sub->windowFlags() & Qt::WindowMaximizeButtonHint))
        sub->showMaximized();
    // A workspace that is not shown yet activates nothing: the entry is marked all the same.
    if (FRegistered && area->activeSubWindow() != sub)
        frmMain->ActivateMDIForm(this);
    FocusOnOpening();
}

void TKVMDIChild::RefitSubWindow() {
    QMdiSubWindow* sub = SubWindow();
    if (!sub)
        return;
    // Resized while maximized, it would stay marked maximized at the new size.
    const bool maximized = sub->isMaximized();
    if (maximized)
        sub->showNormal();
    FitSubWindow(*sub);
    if (maximized)
        sub->showMaximized();
}

QMdiSubWindow* TKVMDIChild::SubWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TKVMDIChild::BringToFront() {
    QMdiSubWindow* sub = SubWindow();
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    // Where the workspace puts the focus on the way is no choice of the user's.
    FBringingToFront = true;
    area->setActiveSubWindow(sub);
    sub->raise();
    FBringingToFront = false;
    QWidget* focus = FFocusWidget;
    if (focus && area->activeSubWindow() == sub && !focus->hasFocus() && focus->isVisible() &&
        focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void TKVMDIChild::NoteFocus(QWidget* ANow) {
    // A window that the workspace hides for a moment (to show it maximized or normal) passes
    // the focus on to a hidden widget: that is no choice of the user's either.
    if (ANow && !FBringingToFront && ANow->isVisible() && isAncestorOf(ANow))
        FFocusWidget = ANow;
}

bool TKVMDIChild::CloseWindow() {
    if (QMdiSubWindow* sub = SubWindow())
        return sub->close();
    return close();
}

void TKVMDIChild::CtrlEnterPressed() {
    CloseWindow();
}

void TKVMDIChild::closeEvent(QCloseEvent* AEvent) {
    if (FClosing) {
        AEvent->accept();
        return;
    }
    if (!CloseQuery()) {
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    FClosing = true;
    FormClose();
    ActivatePreviousWindow();
    Unregister();
    // Asked to close directly rather than through its sub-window: the sub-window goes too
    // (it asks the child again, which now agrees at once).
    if (QMdiSubWindow* sub = SubWindow(); sub && sub->isVisible())
        sub->close();
}

void TKVMDIChild::ActivatePreviousWindow() {
    QMdiSubWindow* sub = SubWindow();
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || area->activeSubWindow() != sub)
        return;
    // Left alone, the hidden window would pass its focus on along the focus chain, which runs in
    // the order the windows were made: the window opened first would come up.
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto window = history.crbegin(); window != history.crend(); ++window)
        if (*window != sub && (*window)->isVisible()) {
            if (auto* child = qobject_cast<TKVMDIChild*>((*window)->widget()))
                child->BringToFront();
            else
                area->setActiveSubWindow(*window);
            return;
        }
}

void TKVMDIChild::Unregister() {
    if (!FRegistered)
        return;
    if (frmMain)
        frmMain->CloseMDIForm(this);
    FRegistered = false;
}

bool TKVMDIChild::BoundToRecord(TKVItemType, quint32, quint32) const {
    return false;
}

bool TKVMDIChild::ChangedHere(const QObject* ASource) const {
    const auto* source = qobject_cast<const QWidget*>(ASource);
    return source && (source == this || isAncestorOf(source));
}

void TKVMDIChild::RecordsNoticed(const TKVRecordChanges& AChanges, const QObject* ASource) {
    if (!FRegistered || FClosing)
        return;
    if (!ChangedHere(ASource))
        for (const TKVRecordChange& change : AChanges)
            if (change.ActionType == iatDelete &&
                BoundToRecord(change.ItemType, change.DBId, change.Id)) {
                CloseOnRecordDeleted();
                return;
            }
    FollowRecordChanges(AChanges, ASource);
}
