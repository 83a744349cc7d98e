#pragma once
// Whole-file reads and atomic replacement of files.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Replaces `path` with `data` so that the file is at every moment either the old one or the new
// one: the bytes go to a new temporary in the same folder, which is synced, renamed over `path`,
// and the folder is synced so the rename itself survives a crash. On any failure the temporary
// is removed, `path` is untouched and RuntimeError 75 names the path and the reason.
// Temporaries are named ".NAME.tmp-XXXXXX" with a unique suffix: one left by a killed process
// is never reused, never read, and does not stand in the way of the next save. A symbolic link
// is followed (its target is replaced, the link stays); a path naming anything but a regular
// file (a device, a folder) is refused.
void writeFileAtomically(const std::string& path, std::string_view data);

// The whole file, refusing anything larger than `maxBytes` (a device or a runaway file must not
// fill memory). RuntimeError 53 when it does not exist, 75 for any other failure.
std::string readWholeFile(const std::string& path, size_t maxBytes);

}  // namespace host
