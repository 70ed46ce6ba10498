#pragma once

// The program's temporary files: a file written beside its target before it is renamed into
// place, a package the engine makes beside the chosen file, the copy of a package that is read.
//
// Each is named "kv-<process id>-<machine>-<random>.tmp" (machine and random: 8 hexadecimal
// digits each; machine stands for the computer's host name), so that the program knows its own
// files and which run made them. Its owner removes it on every path that does not put it in
// place. What a crash or a kill left behind is removed when the program next makes a temporary
// file in that folder, and at start from the temporary folder: only files of that name, made
// on this computer by a run that is gone, that belong to the user and are plain files; never a
// file of a run that is still going, which may be another copy of the program.

#include <QString>

class TTemporaryFile {
public:
    // Names a new temporary file in AFolder, under which no file is; the file itself is not
    // made (the engine makes a package, Create makes any other). What gone runs left in
    // AFolder is removed first.
    explicit TTemporaryFile(const QString& AFolder);
    // Removes the file unless it was kept.
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const QString& FileName() const { return FFileName; }
    // Makes the file, empty, for the user alone to read and write, and returns its open
    // handle, which the caller closes; -1 with errno set when it cannot be made.
    int Create();
    // The file has been put in place under another name: it is no longer removed.
    void Keep() { FFileName.clear(); }
    // Removes the file now (when there is one).
    void Remove();

private:
    QString FFileName;
};

// The folder of temporary files that are not made beside a target (the system's, TMPDIR).
QString TemporaryFolder();

// Whether AName (a file name without folder) is of the pattern of the program's temporary
// files; APid then receives the process id it carries and AMachine whether it was made on this
// computer.
bool IsTemporaryFileName(const QString& AName, qint64* APid = nullptr, bool* AMachine = nullptr);

// Removes from AFolder the files of the pattern that runs now gone made on this computer (see
// above); the number removed. A folder that cannot be read is left alone.
int SweepTemporaryFiles(const QString& AFolder);
