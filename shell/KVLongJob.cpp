#include "shell/KVLongJob.h"

#include "platform/ib/IBDatabase.h"
#include "shell/KVStoppableLoad.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace {

// Set when the user stops a job whose steps run on a thread of their own.
std::atomic<bool> GStepsStopped{false};

// Cancels the call under way on each of ADataBases; Clear lets them take calls again.
class TCancels {
public:
    explicit TCancels(std::initializer_list<TIBDatabase*> ADataBases) : FDataBases(ADataBases) {}
    void Cancel() {
        FCancelled = true;
        for (TIBDatabase* db : FDataBases)
            db->CancelOperation();
    }
    // The cancel may have come after the call ended: it must not fail the next one.
    void Clear() {
        if (FCancelled)
            for (TIBDatabase* db : FDataBases)
                db->ClearCancel();
    }
    bool Empty() const { return FDataBases.empty(); }

private:
    const std::vector<TIBDatabase*> FDataBases;
    bool FCancelled = false;
};

} // namespace

bool OnWindowsThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void ContinueJob() {
    if (!OnWindowsThread()) {
        if (GStepsStopped.load())
            throw EJobStopped();
        return;
    }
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
    // What the work posted to the windows' thread comes before what follows it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (cancelled)
        throw EJobStopped();
    if (error)
        std::rethrow_exception(error);
}

void RunLongStep(const std::function<void()>& AWork,
                 std::initializer_list<TIBDatabase*> ADataBases) {
    if (!OnWindowsThread()) {
        // A step of a part that runs beside the windows already; the part cancels its calls.
        ContinueJob();
        AWork();
        return;
    }
    TKVStoppableLoad* load = TKVStoppableLoad::Current();
    if (!load) {
        AWork();
        return;
    }
    if (load->Stopped())
        throw EJobStopped();
    TCancels cancels(ADataBases);
    std::function<void()> cancel;
    if (!cancels.Empty())
        cancel = [&cancels] { cancels.Cancel(); };
    try {
        RunBesideWindows(AWork, cancel);
    } catch (...) {
        cancels.Clear();
        throw;
    }
}

void RunStepsBesideWindows(const std::function<void()>& AWork,
                           std::initializer_list<TIBDatabase*> ADataBases) {
    TKVStoppableLoad* load = TKVStoppableLoad::Current();
    if (!load || !OnWindowsThread()) {
        AWork();
        return;
    }
    if (load->Stopped())
        throw EJobStopped();
    GStepsStopped.store(false);
    TCancels cancels(ADataBases);
    try {
        RunBesideWindows(AWork, [&cancels] {
            GStepsStopped.store(true);
            cancels.Cancel();
        });
    } catch (...) {
        GStepsStopped.store(false);
        cancels.Clear();
        throw;
    }
    GStepsStopped.store(false);
}
