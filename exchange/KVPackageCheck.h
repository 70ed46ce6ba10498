#pragma once

// Reading a package that may be damaged, without harm to the user's file or to the program.
//
// The readers (the information window, the import and its test run) never open the user's file:
// they open a copy in the temporary folder, so that the file stays byte for byte as it
// was (the engine writes to every file it opens) and a write-protected file can be read.
//
// The engine can hang for good on a damaged file: after "database file appears corrupt" it waits
// forever when the connection closes. So a helper process (the program's own executable, run with
// a private argument) opens the copy first, reads its table list and every row of its tables,
// blobs included, and reports on stdout; the program waits for it with a time limit, with its
// event loop running, and ends it when it overruns. Only a copy the helper read whole is opened
// by the program itself. A helper that meets damage reports it at once and ends without closing
// the connection, so a damaged package is told at once, not at the time limit.

#include "exchange/KVExchangeMonitor.h"
#include "platform/sys/TemporaryFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TIBDatabase;

// The private argument that makes the program's executable the package checker; the file to
// check follows it.
inline constexpr char KVPackageCheckArgument[] = "--kv-package-check";

// When argv is a checker's command line, checks the file it names, reports on stdout and returns
// true with the process's exit code in AExitCode; otherwise returns false. Called first thing in
// main(), before any window or application object exists. A checker first closes every
// descriptor it inherited but stdin, stdout and stderr.
bool RunPackageCheckProcess(int argc, char** argv, int& AExitCode);

// How a run of a helper program ended.
struct TKVHelperRun {
    bool Started = false;
    bool TimedOut = false; // it overran the time limit and was killed
    bool Crashed = false;
    int ExitCode = -1;
    QByteArray Output; // what it wrote on stdout
};

// Runs AProgram with AArguments and waits at most ATimeLimit milliseconds for it to end, killing
// it when it overruns. While it waits the event loop runs (timers, painting) but takes no user
// input, so that the window stays painted and nothing else starts meanwhile; in a long job
// (shell/KVLongJob.h) it runs as the job lets it, and a stop of the job kills the helper and
// raises EJobStopped. The helper holds none of the program's descriptors but stdin, stdout and
// stderr, and is killed when the program ends, however it ends.
TKVHelperRun RunHelperProcess(const QString& AProgram, const QStringList& AArguments,
                              int ATimeLimit);

// The time the checker gets for a file of AFileSize bytes: ten seconds and one more per
// megabyte, or the limit a test set.
int PackageCheckTimeLimit(qint64 AFileSize);
// Sets the checker's time limit in milliseconds for every file; 0 restores the scaled default.
void SetPackageCheckTimeLimit(int AMilliseconds);

// A copy of a package in the temporary folder (a TTemporaryFile), removed with the object.
class TKVPackageCopy {
public:
    enum TOutcome {
        pcoOpened,     // the copy is open on the connection
        pcoRefused,    // the file is no database or no engine opens it: the log says why
        pcoDamaged,    // the package is damaged: the log says so
        pcoCopyFailed, // the copy could not be made in the temporary folder
        pcoTooSlow,    // the check did not end within its time limit
        pcoFailed      // another cause: the helper did not start, the engine failed
    };

    TKVPackageCopy();
    ~TKVPackageCopy();
    TKVPackageCopy(const TKVPackageCopy&) = delete;
    TKVPackageCopy& operator=(const TKVPackageCopy&) = delete;

    // Closes ADataBase, checks the first pages of AFileName, copies it, has the copy checked by
    // the helper process and, when the helper read it whole, opens the copy on ADataBase as
    // AUserName. Problems go to AMonitor's log, naming the user's file, never the copy. In a
    // long job the user may stop it meanwhile (EJobStopped); the copy goes with the object.
    TOutcome Open(TIBDatabase& ADataBase, const QString& AFileName, const QString& AUserName,
                  TKVExchangeMonitor& AMonitor);

    // The copy's file name (empty before Open made one).
    const QString& FileName() const { return FCopyName; }
    // When Open did not open the copy: the validity code of the package (TKVPackageErrorCode)
    // and the message that tells the user why, with the system's or the engine's words where
    // the code's own text does not say it.
    int ErrorCode() const { return FErrorCode; }
    const QString& ErrorText() const { return FErrorText; }

private:
    TOutcome Refuse(TOutcome AOutcome, int AErrorCode, const QString& AErrorText);

    QString FOriginalName;
    QString FCopyName;
    std::unique_ptr<TTemporaryFile> FCopy;
    int FErrorCode = 0;
    QString FErrorText;
};
