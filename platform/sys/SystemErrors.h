#pragma once

// The system's errors of file work in the user's terms. Every message of the program that says
// why a file could not be read or written takes its reason from here, so that a full disk reads
// as a full disk in every save, whatever language the system's own texts are in.

#include <QString>

class QFileDevice;

// The reason for the system's error code AErrorCode (errno) as a Russian phrase that goes after
// a colon: no capital, no stop ("на диске нет свободного места"). A code without a phrase of its
// own gives the system's words and the code.
QString SystemErrorText(int AErrorCode);

// The system's error code behind the last error of AFile (a QFile, say), found from its error
// text; 0 when the text is none of the system's.
int FileErrorCode(const QFileDevice& AFile);

// The reason for the last error of AFile as SystemErrorText gives it; the file's own error text
// when no system error lies behind it.
QString FileErrorText(const QFileDevice& AFile);
