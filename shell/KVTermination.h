#pragma once

// The program ends in order when the system asks it to: SIGTERM (log-out, shutdown, kill) and
// SIGINT (Ctrl+C in a terminal). The database engine would catch these signals itself, shut
// the program's connection down and let the program go on with a dead connection; instead the
// engine is told to leave its connections alone, and the program closes its windows, detaches
// the database (which removes its lock file), saves its settings and ends.

#include <functional>

// Calls ATerminate on the thread of the event loop when either signal arrives (once; a further
// signal while the program is ending changes nothing). Installed once, before the first
// database is opened.
void InstallTerminationHandler(std::function<void()> ATerminate);
