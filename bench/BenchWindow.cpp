/*
 * Drives the program's main window for the window benchmarks. The constructor writes a settings
 * file into a temporary program folder of its own and shows the main form. Connect and Disconnect
 * open and close a database around each measurement, and RunRounds takes turns between two
 * databases. Paint runs after almost every step, so windows really close, delete and draw before
 * timing goes on.
 */
#include "bench/BenchWindow.h"

#include "bench/BenchCommon.h"

#include "core/KVCommon.h"
#include "core/udmMain.h"
#include "shell/KVMDIChild.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QThread>

TBenchMainWindow::TBenchMainWindow(const QByteArray& AOptions) {
    QFile settings(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write the settings"));
    // The settings are written and closed before the main form is made on the same folder.
    settings.write("[WN]\nWN_102=1\n[Options]\nAutoLogin=0\nLogo=0\n" + AOptions);
    settings.close();
    FMain = std::make_unique<TfrmMain>(FProgramDir.path());
    FMain->resize(1024, 768);
    FMain->show();
    Paint();
}

TBenchMainWindow::~TBenchMainWindow() {
    // Disconnect goes before the reset because CloseWindows dereferences FMain.
    Disconnect();
    FMain.reset();
    // Flushes the deferred deletes of the windows the reset closed.
    Paint();
}

void TBenchMainWindow::Connect(const QString& AFile) {
    int error = 0;
    // The error code is ignored; success is judged by DBConnected alone.
    dmMain->DataBaseConnect(AFile, dmMain->CurrentUser(), error);
    if (!dmMain->DBConnected())
        throw Exception(QStringLiteral("cannot open %1").arg(AFile));
    FMain->MainFormInit();
    Paint();
}

void TBenchMainWindow::Disconnect() {
    CloseWindows();
    if (dmMain && dmMain->DBConnected()) {
        int error = 0;
        dmMain->DataBaseDisconnect(error);
    }
    Paint();
}

void TBenchMainWindow::RunRounds(
    const QString (&AFiles)[2], const std::function<void(int ASize, bool ACounted)>& AMeasure) {
    // Round 0 is the uncounted warm-up, so with 5 pairs there are 6 rounds and 12 connects.
    for (int round = 0; round <= kBenchPairs; ++round)
        for (int size = 0; size < 2; ++size) {
            SampleLoad();
            Connect(AFiles[size]);
            AMeasure(size, round > 0);
            Disconnect();
        }
}

void TBenchMainWindow::CloseWindows() {
    for (TKVMDIChild* child : FMain->MDIChildren())
        child->CloseWindow();
    Paint();
}

void TBenchMainWindow::Paint() {
    // processEvents does not run deleteLater deletions, so they are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void TBenchMainWindow::Idle(int AMilliseconds) {
    QElapsedTimer idle;
    idle.start();
    // Each pass sleeps 10 ms, so the idle time can run over by about one pass.
    while (idle.elapsed() < AMilliseconds) {
        Paint();
        QThread::msleep(10);
    }
    Paint();
}

void TBenchMainWindow::TriggerAction(const char* AActionName) {
    QAction* action = FMain->findChild<QAction*>(QLatin1String(AActionName));
    // A disabled action is refused the same way as a missing one.
    if (!action || !action->isEnabled())
        throw Exception(QStringLiteral("no command %1").arg(QLatin1String(AActionName)));
    action->trigger();
    Paint();
}
