#pragma once

// A disk that fails its writes, for one file: while a TFileWriteFault lives, every write of the
// database engine to the file fails with EIO ("Input/output error"), as on a failing disk, and
// the file is left as it was. The engine writes its pages through the system's pwrite64, which the
// test programs define over the C library's (their link exports it, so that the engine's library
// finds it first); it passes every other write on.

#include <QString>

class TFileWriteFault {
public:
    explicit TFileWriteFault(const QString& AFileName);
    ~TFileWriteFault();
    TFileWriteFault(const TFileWriteFault&) = delete;
    TFileWriteFault& operator=(const TFileWriteFault&) = delete;

    // The writes failed so far.
    static int Failed();
};
