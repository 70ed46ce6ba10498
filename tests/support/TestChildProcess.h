#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The two sides of a test that runs a copy of the test program as a helper process
// (TestProcessEntry.h) and ends it as the system does, with SIGTERM.

// The helper's side: writes ALine and a line end to the standard output at once, for the test
// that waits for it.
void SayToTest(const char* ALine);

// The test's side: the helper started with AArguments, its standard output gathered as it comes.
class TTestChildProcess {
public:
    explicit TTestChildProcess(const QStringList& AArguments);
    ~TTestChildProcess();
    TTestChildProcess(const TTestChildProcess&) = delete;
    TTestChildProcess& operator=(const TTestChildProcess&) = delete;

    // Whether the helper started, within 10 s.
    bool Started();
    // Gathers the output until it holds AText, the helper ends, or AMsecs pass; true when it
    // holds AText.
    bool WaitFor(const QByteArray& AText, int AMsecs);

    struct TEnd {
        bool Ended = false;
        // From the signal to the end, or to giving up on it.
        double Seconds = 0;
    };
    // Sends SIGTERM and waits up to AMsecs for the end; a helper still running then is killed.
    // The rest of the output is gathered, and what the helper wrote to its standard error is
    // kept and copied to this process's.
    TEnd Terminate(int AMsecs);

    QProcess& Process() { return FProcess; }
    const QByteArray& Output() const { return FOutput; }
    const QString& Errors() const { return FErrors; }

private:
    QProcess FProcess;
    QByteArray FOutput;
    QString FErrors;
};
