#pragma once

#include <QString>

// A test program whose code under test runs copies of the program itself as helper processes
// names here what such a run does. The shared test main asks it first, before the application
// or the test framework sees the arguments.

// Returns true, with the process's exit code in AExitCode, when argv is a helper's command line.
using TTestProcessEntry = bool (*)(int argc, char** argv, int& AExitCode);

// Registers AEntry beside those registered before (each is asked in turn); call it from the
// initialiser of a static variable. Returns true.
bool RegisterTestProcessEntry(TTestProcessEntry AEntry);

// The load average of the last minute, as the system gives it, for the figures that a test of a
// helper process prints beside its times.
QString LoadAverage();
