#pragma once

// The descriptors a program the process starts must not get: the open database file and the
// engine's lock files are opened without close-on-exec, and a child that holds them keeps the
// engine's claim on the database for as long as it lives.

// Closes every descriptor from 3 on, or with ACloseOnExec marks each to close when the process
// runs another program. Only system calls, no memory taken: it may run between fork and exec,
// and in the program itself before it starts another.
void ReleaseDescriptorsFromThree(bool ACloseOnExec);
