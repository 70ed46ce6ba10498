#pragma once

// Writing the files the user names: packages, logs, workbooks, list exports, pictures, and the
// program's own settings and lists.
//
// Two rules hold for every such file:
// - The program never writes over a file it holds: a database file it has attached (the open
//   database, a package being read or written), the lock file name of such a database, or a
//   file a window has chosen to read. A symbolic or hard link to one of them is that file.
// - A file is written under a temporary name in its own folder (a TTemporaryFile) and put in
//   place of the old one only once it is complete and on disk, so a write that fails leaves the
//   old file as it was, no half file under its name and no temporary file beside it.

#include "platform/sys/SysUtils.h"
#include "platform/sys/TemporaryFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A file that could not be written. Message(): "Не удалось записать файл «name»: reason";
// Details(): the reason alone (the system's error in the user's terms, SystemErrors.h, or why
// the program refused); ErrorCode(): the system's error code, 0 when there is none.
class EFileWriteError : public Exception {
public:
    EFileWriteError(const QString& AMessage, const QString& ADetails = QString(),
                    int AErrorCode = 0);
    ~EFileWriteError() override;
    QString ClassName() const override { return QStringLiteral("EFileWriteError"); }
    const QString& Details() const { return FDetails; }
    int ErrorCode() const { return FErrorCode; }

private:
    QString FDetails;
    int FErrorCode = 0;
};

// Raised when the file named is one the program holds.
KV_DECLARE_EXCEPTION(EHeldFileError, EFileWriteError)

// Holds a file while the object lives: it is refused as a target of every write.
class THeldFile {
public:
    THeldFile() = default;
    explicit THeldFile(const QString& AFileName) { Hold(AFileName); }
    ~THeldFile() { Release(); }
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;

    // Holds AFileName in place of what was held; an empty name holds nothing.
    void Hold(const QString& AFileName);
    void Release();
    bool Held() const { return FId != 0; }

private:
    quint64 FId = 0;
};

// Whether the program must not write AFileName: it is, or links to, a held file or the lock
// file name of one (whether that lock file exists or not).
bool IsHeldFile(const QString& AFileName);
// The message that refuses AFileName as a target because the program holds it.
QString HeldFileMessage(const QString& AFileName);
// Raises EHeldFileError when AFileName is held.
void CheckNotHeldFile(const QString& AFileName);

// Raises EHeldFileError for a held file, and EFileWriteError when something other than a
// regular file stands under the name (a folder, a named pipe, a device, a socket), which the
// file written would take the place of. A symbolic link counts as what it leads to; a name
// with nothing under it may be written.
void CheckFileTarget(const QString& AFileName);
// The message that refuses AFileName as the target of a save before anything is made: for a
// held file HeldFileMessage, for a name under which something other than a regular file stands
// "Файл %1 нельзя записать: это именованный канал, а не обычный файл. Выберите другое имя
// файла." and the like; empty when the file may be written.
QString FileTargetRefusal(const QString& AFileName);

// Writes one file: the data goes into a temporary file beside the target, which Commit puts
// in place of the target. A writer destroyed without Commit removes its temporary file and
// leaves the target as it was.
class TSafeFileWriter {
public:
    // Raises EHeldFileError for a held file, EFileWriteError when no file can be written
    // under that name (a folder, a named pipe, a device or a socket is there, the folder is
    // missing or takes no new file, the file is write-protected). A symbolic link is written
    // through: the file it names is replaced, the link stays.
    explicit TSafeFileWriter(const QString& AFileName);
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    const QString& FileName() const { return FFileName; }
    // Raises EFileWriteError when the data cannot be written.
    void Write(const QByteArray& AData);
    // Puts the complete file in place of the target, with the permissions of the file it
    // replaces. Raises EFileWriteError on failure; the target is then as it was.
    void Commit();

private:
    [[noreturn]] void Fail(int AErrorCode);

    QString FFileName;
    QByteArray FTarget; // the file that is replaced, links resolved
    std::optional<TTemporaryFile> FTemp;
    int FHandle = -1;
};

// Writes AData as the file AFileName through a TSafeFileWriter.
void WriteFileSafely(const QString& AFileName, const QByteArray& AData);

// For a file that another writer makes (the database engine makes a package): the folder where
// its temporary file goes, the folder of the file AFileName stands for (links resolved), so
// that ReplaceFile can put it in place.
QString TemporaryFolderFor(const QString& AFileName);
// Puts the complete file ATempName in place of AFileName once it is on disk. Raises
// EHeldFileError or EFileWriteError; ATempName then stays for its owner to remove, and
// AFileName is as it was.
void ReplaceFile(const QString& AFileName, const QString& ATempName);

namespace SysTestSeams {
// Makes every write of a TSafeFileWriter fail with the system's error code AErrorCode, as a
// full disk would (0: writes work again). Cleared by Reset.
void SetFileWriteError(int AErrorCode);
} // namespace SysTestSeams
