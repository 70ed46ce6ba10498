#pragma once

// The user's files that the program reads (settings, lists, workbooks, packages, pictures,
// plug-ins) are regular files. Whatever else stands under such a name is refused at once,
// before anything opens it: a named pipe keeps its reader waiting for a writer for good, a
// device such as /dev/zero never ends, a socket or a folder holds no file. A symbolic link
// counts as what it leads to. Settings and list files have a size limit as well, so that a
// file far larger than one of them could be is refused instead of read into memory.

#include "platform/sys/SysUtils.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a name stands for, its links followed.
enum TFileKind { fkMissing, fkRegular, fkFolder, fkPipe, fkDevice, fkSocket, fkOther };

// Looks at AFileName without opening it, so it never waits.
TFileKind FileKindOf(const QString& AFileName);

// Why a file of kind AKind cannot be read or written as a file, in words that follow "файл
// «name»: " ("это именованный канал, а не обычный файл"); empty for a regular file and for a
// name under which there is nothing.
QString NotRegularFileReason(TFileKind AKind);
inline QString NotRegularFileReason(const QString& AFileName) {
    return NotRegularFileReason(FileKindOf(AFileName));
}

// A file that could not be read. Message(): "Не удалось прочитать файл «name»: reason.";
// Details(): the reason alone, without the full stop; ErrorCode(): the system's error code, 0
// when the program refused the file itself.
class EFileReadError : public Exception {
public:
    EFileReadError(const QString& AFileName, const QString& AReason, int AErrorCode = 0);
    ~EFileReadError() override;
    QString ClassName() const override { return QStringLiteral("EFileReadError"); }
    const QString& Details() const { return FDetails; }
    int ErrorCode() const { return FErrorCode; }

private:
    QString FDetails;
    int FErrorCode = 0;
};

// The most a file of a kind may hold, and what such files are called in the message that
// refuses a larger one ("файлы настроек", in the plural, UTF-8).
struct TFileSizeLimit {
    qint64 Bytes;
    const char* Kinds;
};
// Settings files ("Korvant.ini", "siwp.ini"): many times the size of one with 100,000 aliases.
extern const TFileSizeLimit SettingsFileLimit;
// The user lists, one entry a line.
extern const TFileSizeLimit ListFileLimit;

// Raises EFileReadError unless AFileName is a regular file: for a file that a library opens
// itself (a plug-in, a database), checked before the library sees it.
void CheckRegularFile(const QString& AFileName);

// Reads the whole file AFileName; std::nullopt when there is nothing under that name. Raises
// EFileReadError when it is no regular file, holds more than ALimit says (when given) or
// cannot be read. The file is opened so that nothing it turns out to be can keep the reader
// waiting.
std::optional<QByteArray> ReadRegularFile(const QString& AFileName,
                                          const TFileSizeLimit* ALimit = nullptr);

// Opens AFileName for reading in the same way and returns its descriptor, which the caller
// closes. Raises EFileReadError as ReadRegularFile does, and for a missing file.
int OpenRegularFile(const QString& AFileName);
