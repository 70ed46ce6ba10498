#pragma once

// The program ends in order when the system asks it to: SIGTERM (log-out, shutdown, kill) and
// SIGINT (Ctrl+C in a terminal). The database engine would catch these signals itself, shut
// the program's connection down and let the program go on with a dead connection; instead the
// engine is told to leave its connections alone, and the program closes its windows, detaches
// the database (which removes its lock file), saves its settings and ends.
//
// While the program ends nobody is there to answer a box: the boxes and dialogs open are
// cancelled, and none opens any more (BeginProgramEnd).

#include <functional>

class QString;

// Calls ATerminate on the thread of the event loop when either signal arrives (once; a further
// signal while the program is ending changes nothing). Installed once, before the first
// database is opened.
void InstallTerminationHandler(std::function<void()> ATerminate);

// The program ends from now on: every box and dialog open is cancelled, as the close button of
// its caption cancels it, and so is every one that shows later, before it takes input. The
// program's own boxes (ShowMessageDlg, the error boxes) do not show at all: they answer at once
// as if cancelled, their texts going to the standard error stream (TellWhileEnding).
void BeginProgramEnd();
// Cancels the boxes and dialogs open now: BeginProgramEnd does so once, and a dialog that
// refused (as one does while its job winds down) is cancelled again.
void CancelModalWindows();
// Whether the program ends (BeginProgramEnd was called).
bool ProgramEnding();
// Writes the text of a box that did not show because the program ends to the standard error
// stream, where the session's log keeps it.
void TellWhileEnding(const QString& ACaption, const QString& AText);
