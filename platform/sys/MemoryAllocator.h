#pragma once

// Sets the C library's allocator up for the program (SysUtils.cpp says how and why). Call it
// once, first thing in main(); the test and benchmark programs call it as well, so that they
// measure the program's memory as it runs.
void SetUpMemoryAllocator();
