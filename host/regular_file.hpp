#pragma once
// Opening a file that is about to be read: a FIFO, a device or a folder given where a file is
// expected must be refused at once, never hang open() or read() nor feed endless bytes.

#include <sys/stat.h>

#include <string>

namespace host {

// Opens `path` read-only without blocking (O_NONBLOCK, so open() of a FIFO returns at once) and
// keeps the descriptor only when fstat on it shows a regular file; the descriptor is then made
// blocking again for ordinary reads. `extraFlags` are added to the open flags (O_NOFOLLOW, say).
// Returns the descriptor and fills `st`; on failure returns -1 with `why` saying what failed
// ("cannot open (No such file or directory)", "not a regular file but a FIFO") and errno set
// (ENOENT, ..., or EINVAL for a file of the wrong kind).
int openRegularFile(const std::string& path, int extraFlags, struct stat& st, std::string& why);

// The kind of file `mode` names, for messages: "a folder", "a FIFO", "a character device"...
const char* fileKind(mode_t mode);

}  // namespace host
