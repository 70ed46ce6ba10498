#include "shell/KVLongJob.h"

#include "platform/ib/IBDatabase.h"
#include "shell/KVStoppableLoad.h"
#include "core/KVUserInterface.h"
#include "shell/ufrmMain.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace {

// Set when the user stops a job whose steps run on a thread of their own.
std::atomic<bool> GStepsStopped{false};

// Steps whose calls a stop of their job has cancelled, until the steps have ended.
std::atomic<int> GStoppedSteps{0};

// The engine's cancel handler: a call cancelled because its job was stopped unwinds as the stop,
// past every handler of errors inside the job; a cancel of another's stays an error.
void RaiseCancelledStep() {
    if (GStoppedSteps.load() > 0)
        throw EJobStopped();
}

// The level of event handling (IBEventLevel) of the code whose work a thread of RunBesideWindows
// does: the thread works for that code, at its level.
thread_local int GWorkLevel = 0;

// The windows' thread stands one level deeper in each event loop under way (a modal dialog's)
// and in each wait of a long job or load that serves the windows (TKVStoppableLoad::TServing).
int EventLevel() {
    if (!OnWindowsThread())
        return GWorkLevel;
    return QThread::currentThread()->loopLevel() + TKVStoppableLoad::ServingLevel();
}

// Cancels the call under way on each of ADataBases; once the step has ended (the object goes)
// they take calls again.
class TCancels {
public:
    explicit TCancels(std::initializer_list<TIBDatabase*> ADataBases) : FDataBases(ADataBases) {}
    ~TCancels() {
        if (!FCancelled)
            return;
        // The cancel may have come after the call ended: it must not fail the next one.
        for (TIBDatabase* db : FDataBases)
            db->ClearCancel();
        --GStoppedSteps;
    }
    TCancels(const TCancels&) = delete;
    TCancels& operator=(const TCancels&) = delete;
    void Cancel() {
        if (FCancelled)
            return;
        FCancelled = true;
        // Before the cancel, which the call under way meets at once.
        ++GStoppedSteps;
        for (TIBDatabase* db : FDataBases)
            db->CancelOperation();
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
    InstallEngineCallRunner();
    TKVStoppableLoad* load = TKVStoppableLoad::Current();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        AWork();
        return;
    }
    std::atomic<bool> done{false};
    std::exception_ptr error;
    const int level = IBEventLevel();
    // A thread of Qt's, so that the work may use objects that need one (a process).
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        GWorkLevel = level;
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
    {
        const TKVStoppableLoad::TServing serving;
        while (!done.load()) {
            QCoreApplication::processEvents(flags);
            if (load && load->Stopped() && !cancelled && ACancel) {
                cancelled = true;
                ACancel();
            }
        }
        worker->wait();
        // What the work posted to the windows' thread comes before what follows it. Other
        // queued calls may come along: they run inside the wait too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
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
    RunBesideWindows(AWork, cancel);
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
    const auto stepsEnded = qScopeGuard([] { GStepsStopped.store(false); });
    RunBesideWindows(AWork, [&cancels] {
        GStepsStopped.store(true);
        cancels.Cancel();
    });
}

namespace {

// Database work posted while a job was under way, waiting for its end.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> GWaitingWork;

// Whether database work must wait: a job or load is under way, or the windows are served from
// inside a wait of the program's.
bool DataBaseWorkMustWait() {
    return TKVStoppableLoad::Current() || TKVStoppableLoad::ServingWindows();
}

QString EngineCallText(TIBEngineCall AKind) {
    switch (AKind) {
    case iecAttach:
        return QCoreApplication::translate("KVLongJob", "Открытие файла базы данных...");
    case iecCreate:
        return QCoreApplication::translate("KVLongJob", "Создание файла базы данных...");
    case iecDetach:
        return QCoreApplication::translate("KVLongJob", "Закрытие файла базы данных...");
    case iecCommit:
        return QCoreApplication::translate("KVLongJob", "Сохранение изменений...");
    case iecRollback:
        return QCoreApplication::translate("KVLongJob", "Отмена изменений...");
    }
    return QString();
}

// Says AText in the main window's status bar while it lives (over the tip and the progress
// panel); the message shown before comes back after.
class TStatusNotice {
public:
    explicit TStatusNotice(const QString& AText) {
        if (AText.isEmpty() || !frmMain)
            return;
        FBar = frmMain->statusBar();
        FPrevious = FBar->currentMessage();
        FBar->showMessage(AText);
        FBar->repaint();
    }
    ~TStatusNotice() {
        if (!FBar)
            return;
        if (FPrevious.isEmpty())
            FBar->clearMessage();
        else
            FBar->showMessage(FPrevious);
    }
    TStatusNotice(const TStatusNotice&) = delete;
    TStatusNotice& operator=(const TStatusNotice&) = delete;

private:
    QPointer<QStatusBar> FBar;
    QString FPrevious;
};

void RunEngineCallBesideWindows(TIBEngineCall AKind, const std::function<void()>& AWork) {
    // The wait for a rollback that runs on a thread of its own comes at the call after it,
    // whenever the user acts at once after a stop: it serves the windows and says what it waits
    // for in a load or not. The other calls do so in a load.
    const bool waitForRollback = AKind == iecRollback;
    if (!OnWindowsThread() || (!TKVStoppableLoad::Current() && !waitForRollback)) {
        AWork();
        return;
    }
    const QString text = EngineCallText(AKind);
    const TKVStoppableLoad::TUnstoppableStep step(text);
    const TStatusNotice notice(waitForRollback ? text : QString());
    RunBesideWindows(AWork, {});
}

} // namespace

void PostDataBaseWork(QObject* AContext, std::function<void()> AWork) {
    QMetaObject::invokeMethod(
        AContext,
        [context = QPointer<QObject>(AContext), work = std::move(AWork)] {
            if (DataBaseWorkMustWait())
                GWaitingWork.emplace_back(context, work);
            else
                work();
        },
        Qt::QueuedConnection);
}

void FlushDataBaseWork() {
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    waiting.swap(GWaitingWork);
    for (auto& [context, work] : waiting)
        if (context)
            PostDataBaseWork(context, std::move(work));
}

void InstallEngineCallRunner() {
    static const bool installed = [] {
        SetIBEngineCallRunner(&RunEngineCallBesideWindows);
        SetIBCancelHandler(&RaiseCancelledStep);
        SetIBEventLevel(&EventLevel);
        SetIBLongWork([] { return TKVStoppableLoad::Current() != nullptr; });
        return true;
    }();
    Q_UNUSED(installed);
}

QString JobStoppedText(const QString& AJob, const QString& AUnchanged) {
    QString text = QCoreApplication::translate("KVLongJob", "Прервано пользователем: %1;").arg(AJob);
    if (!AUnchanged.isEmpty())
        text += QLatin1Char(' ') + AUnchanged + QLatin1Char(';');
    return text;
}

QString JobStopReport(const QString& AJob, const QString& AUnchanged,
                      std::initializer_list<TIBTransaction*> ATransactions) {
    // The rollbacks run on: the stop is said now, and a failure of theirs once it comes, once for
    // the job however many of its rollbacks fail.
    auto told = std::make_shared<std::atomic<bool>>(false);
    for (TIBTransaction* transaction : ATransactions)
        transaction->TellRollbackFailure([AJob, told](const std::exception_ptr& AFailure) {
            if (told->exchange(true))
                return;
            QString why;
            try {
                std::rethrow_exception(AFailure);
            } catch (const Exception& e) {
                why = e.UserMessage().simplified();
            } catch (...) {
                why = QCoreApplication::translate("KVLongJob", "Ошибка базы данных.");
            }
            const QString text =
                QCoreApplication::translate(
                    "KVLongJob",
                    "Прервано пользователем: %1; отменить изменения в базе данных не удалось: %2 "
                    "Ни одно из этих изменений база данных не сохранит: изменения незавершенной "
                    "операции сервер баз данных не сохраняет.")
                    .arg(AJob, why);
            // Told on the rollback's thread: the box shows on the windows' thread.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [text] { KVUserInterface().ShowErrorMessage(text); },
                    Qt::QueuedConnection);
            else
                KVUserInterface().ShowErrorMessage(text);
        });
    return JobStoppedText(AJob, AUnchanged);
}
