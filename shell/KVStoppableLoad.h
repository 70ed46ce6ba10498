#pragma once

// A long load that the user can watch and stop. The load runs on the GUI thread; while a
// TKVStoppableLoad lives, Continue() lets the windows paint a few times a second (the progress
// bar moves, a window uncovered is drawn again), and the main window's status bar shows the
// button "Прервать" beside the progress bar. Whatever else the user does meanwhile (clicks,
// keys, closing a window) is held back, since the program is in the middle of a statement:
// only Esc and a click on that button get through, and they stop the load. Timers do not run
// while the load pumps the windows, so nothing else starts work on the database under it.
// A box or dialog shown during the load (an error, a question) takes its input as usual: what
// is held back is only input to the windows that were there when the load began.
// A failed statement reported to the user ends the load as a stop does: the records read so far
// stay, and no further statement runs on the connection that failed.
//
// The user's stop answers at once: the stop buttons are disabled and the load's state label
// (a dialog's) says that the load is being stopped, while the load winds down. A step that
// cannot be stopped (a commit, a rollback: TUnstoppableStep) disables the stop buttons and says
// what it does for as long as it lasts; a stop asked for meanwhile is not taken.
//
// A load started while another is under way is part of it: it stops when the outer one does.
//
// A load that runs in a modal dialog, whose input the status bar's button cannot take, names a
// button of the dialog that stops it as that button does; the button shows while the load lives.
// The dialog's other buttons, whose clicks the load holds back, look so: those enabled when the
// load begins are disabled while it lives and enabled again when it ends, before the dialog sets
// their states for what the job left.

#include "core/KVTransaction.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>

class QAbstractButton;
class QLabel;
class QMouseEvent;

class TKVStoppableLoad : public QObject {
public:
    // AStopButton: the dialog's button that stops the load; AStateLabel: the dialog's label that
    // says what the load does while it is being stopped or in a step that cannot be stopped.
    explicit TKVStoppableLoad(QAbstractButton* AStopButton = nullptr,
                              QLabel* AStateLabel = nullptr);
    ~TKVStoppableLoad() override;
    TKVStoppableLoad(const TKVStoppableLoad&) = delete;
    TKVStoppableLoad& operator=(const TKVStoppableLoad&) = delete;

    // Lets the windows paint when the last time lies long enough back; false once the user has
    // stopped the load.
    bool Continue();
    // Lets the windows paint now, however short ago they last did: before and after a step that
    // keeps the thread long in one piece.
    void Serve();
    bool Stopped() const;
    // Stops the load (a failed statement: the load ends without a word of its own).
    void Stop();
    // Stops the load as the user does with Esc or "Прервать": the stop buttons are disabled
    // and the state label says that the load is being stopped. Not taken while a step that
    // cannot be stopped runs.
    void StopByUser();
    // Whether the user stopped the load.
    bool StoppedByUser() const;
    // The keys typed into AField while the load lives go to it at once, so that the user can go
    // on typing there (a list's filter field while the list filters or sorts): the field edits
    // its text, nothing more. Enter, shortcuts and every other input stay held back, and Esc
    // stops the load. A load started inside another leaves it to the outer one.
    void TakeTypingIn(QWidget* AField);

    // A step of the load under way that cannot be stopped, while the object lives: the stop
    // buttons are disabled, Esc and the buttons do nothing, and the state label says AText.
    // Without a load under way it does nothing.
    class TUnstoppableStep {
    public:
        explicit TUnstoppableStep(const QString& AText);
        ~TUnstoppableStep();
        TUnstoppableStep(const TUnstoppableStep&) = delete;
        TUnstoppableStep& operator=(const TUnstoppableStep&) = delete;

    private:
        TKVStoppableLoad* FLoad;
        QString FPreviousText;
    };

    // The load under way (the outermost one), or nullptr.
    static TKVStoppableLoad* Current();

    // Whether the windows' thread is handling events that a long job or a load lets through
    // while it waits (Serve, RunBesideWindows): a handler that runs now runs inside the job.
    static bool ServingWindows();
    // How many such levels of event handling are under way.
    static int ServingLevel();
    // Counts one more level of event handling inside a job while the object lives.
    class TServing {
    public:
        TServing();
        ~TServing();
        TServing(const TServing&) = delete;
        TServing& operator=(const TServing&) = delete;
    };

    // How often the windows are painted, in milliseconds (100); tests set 0 to pump at every
    // step.
    static void SetPaintInterval(int AMilliseconds);
    static int PaintInterval();

    // The texts the state label shows while the load is being stopped and at its end.
    static QString StoppingText();
    static QString StoppedText();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    // Whether the event goes to a box or dialog opened during the load.
    bool ForModalOfTheLoad() const;
    // Whether a key event for AObject (the widget, or the window that the window system hands a
    // key to first) is typing into the field that takes it (TakeTypingIn).
    bool TypingInField(QObject* AObject, const QEvent* AEvent) const;
    // Whether a mouse event for AObject (a widget, or the window that the window system hands
    // a click to first) falls on a stop button.
    bool OnStopButton(QObject* AObject, const QMouseEvent* AEvent) const;
    // The stop buttons take clicks, or not.
    void EnableStopButtons(bool AEnabled);
    // Disables the enabled buttons of the stop button's window but the stop button, or enables
    // again those it disabled.
    void HoldButtons();
    void ReleaseButtons();
    void ShowState(const QString& AText);
    QString StateText() const;

    TKVStoppableLoad* FOuter = nullptr;
    // The modal window that was active when the load began (a picker), or nullptr.
    QPointer<QWidget> FModalAtStart;
    TKVFailureListener FOuterListener;
    QPointer<QAbstractButton> FStopButton;
    // The buttons the load disabled.
    QList<QPointer<QAbstractButton>> FHeldButtons;
    QPointer<QLabel> FStateLabel;
    QPointer<QWidget> FTypingField;
    std::atomic<bool> FStopped{false};
    bool FStoppedByUser = false;
    // Steps that cannot be stopped under way.
    int FUnstoppable = 0;
    // A press on a stop button went through: its release goes through wherever it is let go,
    // so that the button is not left pressed.
    bool FPressPassed = false;
    QElapsedTimer FPainted;
};
