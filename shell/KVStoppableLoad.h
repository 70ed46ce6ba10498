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
// A load started while another is under way is part of it: it stops when the outer one does.
//
// A load that runs in a modal dialog, whose input the status bar's button cannot take, names a
// button of the dialog that stops it as that button does; the button shows while the load lives.

#include "core/KVTransaction.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>

class QAbstractButton;

class TKVStoppableLoad : public QObject {
public:
    explicit TKVStoppableLoad(QAbstractButton* AStopButton = nullptr);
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
    // Stops the load, as Esc does.
    void Stop();

    // The load under way (the outermost one), or nullptr.
    static TKVStoppableLoad* Current();

    // How often the windows are painted, in milliseconds (100); tests set 0 to pump at every
    // step.
    static void SetPaintInterval(int AMilliseconds);
    static int PaintInterval();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    // Whether the event goes to a box or dialog opened during the load.
    bool ForModalOfTheLoad() const;

    TKVStoppableLoad* FOuter = nullptr;
    // The modal window that was active when the load began (a picker), or nullptr.
    QPointer<QWidget> FModalAtStart;
    TKVFailureListener FOuterListener;
    QPointer<QAbstractButton> FStopButton;
    std::atomic<bool> FStopped{false};
    QElapsedTimer FPainted;
};
