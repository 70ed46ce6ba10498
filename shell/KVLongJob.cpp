#include "shell/KVLongJob.h"

#include "platform/ib/IBDatabase.h"
#include "shell/KVStoppableLoad.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

void ContinueJob() {
    if (TKVStoppableLoad* load = TKVStoppableLoad::Current(); load && !load->Continue())
        throw EJobStopped();
}

void RunBesideWindows(const std::function<void()>& AWork, const std::function<void()>& ACancel) {
    TKVStoppableLoad* load = TKVStoppableLoad::Current();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        AWork();
        return;
    }
    std::atomic<bool> done{false};
    std::exception_ptr error;
    // A thread of Qt's, so that the work may use objects that need one (a process).
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            AWork();
        } catch (...) {
            error = std::current_exception();
        }
        done.store(true);
        dispatcher->wakeUp();
    }));
    worker->start();
    // A load holds the user's input itself and keeps the timers from starting other work;
    // without one the input waits in the queue.
    const QEventLoop::ProcessEventsFlags flags =
        QEventLoop::WaitForMoreEvents |
        (load ? QEventLoop::X11ExcludeTimers : QEventLoop::ExcludeUserInputEvents);
    bool cancelled = false;
    while (!done.load()) {
        QCoreApplication::processEvents(flags);
        if (load && load->Stopped() && !cancelled && ACancel) {
            cancelled = true;
            ACancel();
        }
    }
    worker->wait();
    if (cancelled)
        throw EJobStopped();
    if (error)
        std::rethrow_exception(error);
}

void RunLongStep(const std::function<void()>& AWork,
                 std::initializer_list<TIBDatabase*> ADataBases) {
    TKVStoppableLoad* load = TKVStoppableLoad::Current();
    if (!load) {
        AWork();
        return;
    }
    if (load->Stopped())
        throw EJobStopped();
    const std::vector<TIBDatabase*> dataBases(ADataBases);
    bool cancelled = false;
    std::function<void()> cancel;
    if (!dataBases.empty())
        cancel = [&] {
            cancelled = true;
            for (TIBDatabase* db : dataBases)
                db->CancelOperation();
        };
    try {
        RunBesideWindows(AWork, cancel);
    } catch (...) {
        // The cancel may have come after the call ended: it must not fail the next one.
        if (cancelled)
            for (TIBDatabase* db : dataBases)
                db->ClearCancel();
        throw;
    }
}
