#pragma once

// The base of every window that lives in the main window's workspace: list windows and
// viewers, record cards, the report window and the other child windows. A child is placed in a
// sub-window of the workspace by ShowMDIChild and keeps the main window's registry (the Window
// menu and its pop-up copy) up to date by itself: it registers when it is placed, marks its
// entry when it is activated and removes it when it closes.
//
// Each child says what it is (ChildKind) and which records it is bound to through typed
// getters of its own; the main window finds open children with FindMDIChildren. Every child
// hears the record notice (KVRecordNotice.h): while it is registered, a child bound to a
// deleted record (BoundToRecord) closes, unless the delete was made inside it, and a child that
// shows records of its own (not through a list frame, which hears the notice itself) reads
// again what changed (FollowRecordChanges). When the active child closes, the child that was
// active before it (the window the user came from) comes to the front, with the focus where the
// user left it.

#include "core/KVCommon.h"
#include "shell/KVRecordNotice.h"

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;
class QCloseEvent;

// What a child window is, for the main window's test and forced closing of open windows.
enum TKVChildKind {
    ckListWindow, // a list window or viewer of a reference book, the catalogue or the stock
    ckCard,       // a record card (TKVCard)
    ckReport,     // the report window
    ckOther       // windows that stay when the others are closed: the guide, the debug console
};

class TKVMDIChild : public QWidget {
    Q_OBJECT
public:
    explicit TKVMDIChild(QWidget* AParent = nullptr);
    // A child destroyed without being closed leaves the registry all the same.
    ~TKVMDIChild() override;

    virtual TKVChildKind ChildKind() const = 0;

    // Places the child in a sub-window of the main window's workspace, registers it, shows it at
    // its own size (FitSubWindow) and activates it, with the focus where FocusOnOpening puts it.
    // While the workspace shows a maximized window, a child that offers to be maximized (its
    // title bar has the maximize button) opens maximized too, and one that does not (a card of
    // a fixed size) opens at its own size in front; the windows behind keep their state.
    // Openers call it once, after the child is set up and has its caption.
    void ShowMDIChild();
    // The sub-window holding the child; nullptr before ShowMDIChild.
    QMdiSubWindow* SubWindow() const;
    // Closes the window through its usual path (a card asks its save question). Returns
    // whether it closed. Calling close() on the child does the same.
    bool CloseWindow();
    // Registered in the main window's registry: placed and not yet closed.
    bool Registered() const { return FRegistered; }
    // Makes the child the active window of the workspace, in front of the others, with the
    // focus back on the widget of the child that had it last, as the user left it.
    void BringToFront();

    // Whether the window shows or edits the record (AItemType, ADBId, AId), or was opened on it
    // (a list of one class's records is bound to the class): it closes when the record is
    // deleted. Records keyed by ID alone pass ADBId 0.
    virtual bool BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const;

protected:
    // Gives the sub-window, shown where and as large as the workspace placed it, its frame and
    // size. It runs before the window is activated, and before it is maximized where it opens
    // maximized, so that the size is the window's own when it is restored.
    virtual void FitSubWindow(QMdiSubWindow&) {}
    // Fits the sub-window again (FitSubWindow), for a window whose contents came after it
    // opened: at the window's own size, which a maximized window stays maximized over and takes
    // when it is restored.
    void RefitSubWindow();
    // Gives the focus to the widget the keys go to first when the window opens; the default
    // leaves it to the workspace (the widget of the child that had the focus last, else the
    // first that takes it).
    virtual void FocusOnOpening() {}
    // Asked before the window closes; false keeps it open.
    virtual bool CloseQuery() { return true; }
    // Runs when the window closes, before it leaves the registry.
    virtual void FormClose() {}
    // Ctrl+Enter anywhere in the window: closes it.
    virtual void CtrlEnterPressed();
    // The record the window is bound to was deleted: it closes through its usual path.
    virtual void CloseOnRecordDeleted() { CloseWindow(); }
    // Records changed elsewhere (ASource: the widget that changed them, nullptr when none in
    // particular), all the changes of one write at once: a window that shows such records reads
    // them again. Asked only while the window is registered and stays open.
    virtual void FollowRecordChanges(const TKVRecordChanges&, const QObject*) {}
    // Whether ASource (the widget that made a change) lies inside this window.
    bool ChangedHere(const QObject* ASource) const;

    void closeEvent(QCloseEvent* AEvent) override;

private:
    // The active window is closing: the window active before it comes to the front, as the
    // window the user came from.
    void ActivatePreviousWindow();
    // The focus moved to ANow: a shown widget of the child is noted as the widget that had it.
    void NoteFocus(QWidget* ANow);
    void Unregister();
    // The record notice: a registered window bound to a deleted record closes, unless ASource
    // (the widget that deleted it) lies inside the window; one that stays follows the changes.
    void RecordsNoticed(const TKVRecordChanges& AChanges, const QObject* ASource);

    bool FRegistered = false;
    bool FClosing = false;
    // The widget of the child that had the focus last. The workspace does not always give it
    // back by itself: when the window left was maximized, the one activated next gets the first
    // of its widgets that takes the focus.
    QPointer<QWidget> FFocusWidget;
    bool FBringingToFront = false;
};
