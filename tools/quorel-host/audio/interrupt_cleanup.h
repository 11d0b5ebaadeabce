// Temporary files that must not outlive an interrupted run: SIGINT and
// SIGTERM remove every registered file and end the program with exit status
// 128 + the signal's number. SIGPIPE is ignored once a file is registered, so
// a reader that goes away makes a write fail (and the run clean up) instead
// of killing the program on the spot.
#pragma once

// Registers `path`; returns its slot, or -1 when the path is too long or
// every slot is taken (the caller then refuses to write).
int RegisterTemporaryFile(const char* path);
// Forgets the file of `slot` (after it was renamed or removed).
void UnregisterTemporaryFile(int slot);
