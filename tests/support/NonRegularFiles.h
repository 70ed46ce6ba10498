#pragma once

// Names under which something other than a regular file stands, for the tests of the readers
// and writers that must refuse them at once: a named pipe, a folder, a symbolic link to a
// device that never ends, a device, a unix socket. And a guard that turns a reader waiting on
// a named pipe for good into a failed test.
//
// The devices are made so that a writer that failed to refuse them could do no harm: run as
// root (who could replace /dev/null), the tests get device nodes of their own in a folder of
// their own; otherwise links to /dev/zero and /dev/null, which no other user can replace.

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

enum TNonRegularKind { skPipe, skFolder, skEndlessDeviceLink, skDevice, skSocket };

struct TNonRegularCase {
    TNonRegularKind Kind;
    const char* Name;   // for the test's messages
    const char* Reason; // what the refusal says it is
};

// Every kind, with the words that refuse it.
const std::vector<TNonRegularCase>& NonRegularCases();

// Makes something of kind AKind under APath (nothing may be there yet); the devices' nodes go
// into ADeviceFolder when the process may make them. Returns an empty text or what failed.
QString MakeNonRegularFile(TNonRegularKind AKind, const QString& APath,
                           const QString& ADeviceFolder);

// Whether APath is still what MakeNonRegularFile made of kind AKind.
bool IsNonRegularFile(TNonRegularKind AKind, const QString& APath);

// While it lives, watches the code under test: when it has not ended within ASeconds, every
// named pipe of APipes is opened for writing and closed again, over and over, so that a reader
// waiting on one of them goes on (reading nothing), and Fired() becomes true.
class THangGuard {
public:
    explicit THangGuard(QStringList APipes, int ASeconds = 10);
    ~THangGuard();
    THangGuard(const THangGuard&) = delete;
    THangGuard& operator=(const THangGuard&) = delete;

    bool Fired() const { return FFired; }

private:
    QStringList FPipes;
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FEnded = false;
    std::atomic<bool> FFired{false};
    std::thread FWatcher;
};
