#pragma once

// The steps of a long job that keeps the windows answering and can be stopped, while a
// TKVStoppableLoad is under way: the job calls ContinueJob between its short steps (a row read or
// written), and runs a call that may take long by itself (a statement over many rows, a commit,
// the wait for a helper process) through RunLongStep, on a thread of its own while the windows
// answer. When the user stops the job, both raise EJobStopped, which unwinds the job: its
// transactions roll back on the way, its files that are not complete are removed, and its entry
// point logs that the user stopped it.
//
// A part of a job made of many short steps that each may still wait on the disk (a row written)
// runs through RunStepsBesideWindows on a thread of its own. There ContinueJob and RunLongStep
// only check the stop and do the work; the part reports to its monitor from that thread (a
// dialog's monitor passes the reports to the dialog through its event loop).
//
// Without a load under way (a job that a test or a benchmark runs without its window) the steps
// only do the work.

#include <QString>

#include <functional>
#include <initializer_list>

class QObject;
class TIBDatabase;
class TIBTransaction;

// Raised inside a long job that the user stopped. A stop is no error, so it is no Exception: the
// handlers that log or show errors let it pass to the job's entry point. A call of the engine
// that the stop cancelled raises it too, in place of the engine's error.
class EJobStopped {};

// What a job says, once, when the user stopped it, the same way for every job: what was stopped
// (AJob, "импорт данных") and, for a job that writes, what it left as it was (AUnchanged, "база
// данных не изменена"): "Прервано пользователем: импорт данных; база данных не изменена;".
QString JobStoppedText(const QString& AJob, const QString& AUnchanged = QString());

// What a job says, once, when the user stopped it and the stop rolled back ATransactions, the
// job's transactions: JobStoppedText(AJob, AUnchanged), at once, while the rollbacks run on beside
// the windows (TIBTransaction::Rollback). When one of them fails, the stop failed: an error box
// says so once, as soon as it is known, with why, and that the database keeps none of the changes
// all the same, as the engine never keeps the changes of a transaction that was not committed.
QString JobStopReport(const QString& AJob, const QString& AUnchanged,
                      std::initializer_list<TIBTransaction*> ATransactions);

// Lets the windows answer (TKVStoppableLoad::Continue); raises EJobStopped once the user has
// stopped the job.
void ContinueJob();

// Runs AWork, a call that may take long, with the windows answering meanwhile. When the user
// stops the job while it runs, the call under way on each of ADataBases is cancelled and the step
// raises EJobStopped once AWork has ended. Without ADataBases the work is let end and stands: pass
// none for a commit, whose outcome the job must know. A job stopped before the step raises
// EJobStopped at once; AWork's own exceptions pass on.
void RunLongStep(const std::function<void()>& AWork,
                 std::initializer_list<TIBDatabase*> ADataBases = {});

// Runs AWork, a part of a job made of short steps, on a thread of its own while the windows
// answer. When the user stops the job, the call under way on each of ADataBases is cancelled,
// the next ContinueJob on the thread raises EJobStopped, and the step raises EJobStopped once
// AWork has ended. AWork's own exceptions pass on; the calls it posted to the windows' thread are
// delivered before the step returns.
void RunStepsBesideWindows(const std::function<void()>& AWork,
                           std::initializer_list<TIBDatabase*> ADataBases);

// Whether the caller runs on the windows' thread (true without an application object).
bool OnWindowsThread();

// Runs AWork on a thread of its own and lets the event loop run until it ends: with a load under
// way as the load lets it (only the stop gets through, no timers), otherwise painting and timers
// without user input. When the user stops the load meanwhile, ACancel (when given) is called once
// to make AWork end soon, and EJobStopped is raised after it ended. AWork's exceptions pass on.
void RunBesideWindows(const std::function<void()>& AWork, const std::function<void()>& ACancel);

// Runs AWork, database work that the windows start on their own (a count that a tree view asks
// for as it paints), on the windows' thread through the event loop: soon when no long job or load
// is under way, otherwise once the job has ended. So it never runs inside a job's transaction, nor
// beside a step of the job on another thread; the user's own commands wait for the job anyway, as
// the job holds back their input. Dropped when AContext is gone by then.
void PostDataBaseWork(QObject* AContext, std::function<void()> AWork);
// Posts the database work that waited for the job that has just ended (TKVStoppableLoad).
void FlushDataBaseWork();

// Has the engine's calls that cannot be cancelled (attach, detach, commit) run beside the windows
// during a long job, as steps that cannot be stopped (TKVStoppableLoad::TUnstoppableStep) that
// say what they do, and the wait of the windows' thread for a rollback that runs on a thread of
// its own (TIBDatabase::WaitForEnd) so too, in a load or not, saying it in the main window's
// status bar as well ("Отмена изменений..."). The calls that a stop cancelled raise EJobStopped.
// Has the database layer count the waits that serve the windows as levels of event handling
// (SetIBEventLevel): work that an event handled in such a wait starts never joins the
// transaction of the code that waits, and while a load is under way it only reads
// (SetIBLongWork). Once is enough; later calls do nothing. The program at its start, a load and
// RunBesideWindows call it.
void InstallEngineCallRunner();
