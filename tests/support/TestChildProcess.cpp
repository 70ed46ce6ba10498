/*
 * Runs the test program itself as a helper process and gathers its standard output into FOutput
 * across WaitFor and Terminate. The helper is ended with SIGTERM, or killed when it outlives the
 * wait, and the destructor kills one still running. SayToTest is the helper's side.
 */
#include "tests/support/TestChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <cstdio>

void SayToTest(const char* ALine) {
    std::printf("%s\n", ALine);
    // Standard output into a pipe is fully buffered, so without the flush the test could wait in
    // vain.
    std::fflush(stdout);
}

TTestChildProcess::TTestChildProcess(const QStringList& AArguments) {
    FProcess.start(QCoreApplication::applicationFilePath(), AArguments);
}

TTestChildProcess::~TTestChildProcess() {
    // A test that gave up early leaves no helper behind.
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
}

bool TTestChildProcess::Started() {
    return FProcess.waitForStarted(10000);
}

bool TTestChildProcess::WaitFor(const QByteArray& AText, int AMsecs) {
    QElapsedTimer waited;
    waited.start();
    // Each wait lasts at most 100 ms, so the loop ends at most about that long after AMsecs or
    // after the helper ends.
    while (!FOutput.contains(AText) && FProcess.state() == QProcess::Running &&
           waited.elapsed() < AMsecs)
        if (FProcess.waitForReadyRead(100))
            FOutput += FProcess.readAllStandardOutput();
    // Picks up output that came after the last wait, as when the helper writes and ends at once.
    FOutput += FProcess.readAllStandardOutput();
    return FOutput.contains(AText);
}

TTestChildProcess::TEnd TTestChildProcess::Terminate(int AMsecs) {
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ::kill(static_cast<pid_t>(FProcess.processId()), SIGTERM);
    TEnd end;
    end.Ended = FProcess.waitForFinished(AMsecs);
    // Measured whether or not the helper ended, e.g. 1500 ms gives 1.5.
    end.Seconds = static_cast<double>(sinceSignal.elapsed()) / 1000;
    if (!end.Ended) {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
    FOutput += FProcess.readAllStandardOutput();
    FErrors = QString::fromUtf8(FProcess.readAllStandardError());
    std::fprintf(stderr, "%s", qPrintable(FErrors));
    return end;
}
