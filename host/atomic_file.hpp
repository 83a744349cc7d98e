#pragma once
// Whole-file reads and atomic replacement of files.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Replaces `path` with `data` so that the file is at every moment either the old one or the new
// one: the bytes go to a new unnamed file in the same folder (O_TMPFILE), which is synced, given
// a temporary name, renamed over `path`, and the folder is synced so the rename itself survives
// a crash. The new file keeps the replaced one's mode (and its owner and group where the
// process may set them); a new file gets 0666 less the umask. On any failure `path` is untouched,
// nothing is left behind and RuntimeError 75 names the path and the reason. Temporaries are
// named ".NAME.tmp-XXXXXX" and locked while they exist; one that a killed process left (only a
// kill between naming and renaming can) is removed by the next save in that folder. Where the
// file system has no unnamed files a named temporary is used throughout. A symbolic link is
// followed (its target is replaced, the link stays); a path naming anything but a regular file
// (a device, a folder) is refused.
void writeFileAtomically(const std::string& path, std::string_view data);

// The whole file, refusing anything larger than `maxBytes` (a device or a runaway file must not
// fill memory). RuntimeError 53 when it does not exist, 75 for any other failure.
std::string readWholeFile(const std::string& path, size_t maxBytes);

}  // namespace host
