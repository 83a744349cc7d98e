#pragma once
// The registry of control classes: a text file, one class a line, that self-registering modules
// write and hosts read to find a module by programmatic identifier.
//
//   OmbrebarLib.Ombre<TAB>clsid={...}<TAB>module=/abs/libOmbrebar.so<TAB>control=1<TAB>
//       miscstatus=0x00020191<TAB>toolbox=30000<TAB>typelib={...}<TAB>version=8.0
//
// Blank lines and lines starting with '#' are kept as they are; a module's registration touches
// only its own lines, so registering and unregistering leave every other byte in place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/abi/ctl_abi.hpp"

namespace ctl::common {

// The registry a module registers itself in: $CTL_REGISTRY, else the user's,
// $XDG_CONFIG_HOME/ctl/registry, else $HOME/.config/ctl/registry.
std::string registryPath();

// The system-wide registries: DIR/ctl/registry for each absolute DIR of $XDG_CONFIG_DIRS, in
// order (/etc/xdg when it names none). `regctl register --system` writes the first.
std::vector<std::string> systemRegistryPaths();

// Where hosts look for a class, in order: $CTL_REGISTRY alone when it is set, else the user's
// registry, then the system-wide ones. The first that names the class wins, so a user's own
// registration stands in front of the system's.
std::vector<std::string> registrySearchPath();

// "the registry A", or "the registries A, B" for messages that say where a class was looked for.
std::string describeRegistries(const std::vector<std::string>& files);

struct Entry {
    std::string progId;
    Guid clsid{};
    std::string module;  // absolute path of the module file
    bool control = false;
    uint32_t miscStatus = 0;
    int32_t toolboxBitmap = 0;
    Guid typeLib{};
    uint16_t versionMajor = 0, versionMinor = 0;
    size_t line = 0;  // 1-based line of the file it came from
};

std::string formatEntry(const Entry& e);
// nullopt for a comment or blank line; a malformed line raises std::runtime_error with the reason.
std::optional<Entry> parseEntry(std::string_view line);

// A registry of thousands of classes stays far below this; it keeps a runaway or hostile file
// from filling memory.
inline constexpr size_t kMaxRegistryBytes = 4u << 20;

struct FoundEntry {
    Entry entry;
    std::string file;  // the registry it came from
};
class RegistryFile;
// The entry of `progId` in the first of `files` that has one (a missing file has none); a
// malformed file raises as RegistryFile::find does.
std::optional<FoundEntry> findInRegistries(std::string_view progId,
                                           const std::vector<std::string>& files);

class RegistryFile {
  public:
    // A missing file reads as an empty registry; anything but a regular file, or a file above
    // kMaxRegistryBytes, raises std::runtime_error.
    static RegistryFile read(const std::string& path);

    // Every class entry; a malformed line raises std::runtime_error naming the file and line.
    std::vector<Entry> entries() const;
    std::optional<Entry> find(std::string_view progId) const;

    // Replaces the line of the same programmatic identifier, or appends one.
    void put(const Entry& e);
    // Removes the lines of this class; returns how many.
    size_t removeClass(const Guid& clsid);

    // Atomically: a temporary file in the same folder, flushed to disk, renamed over `path`,
    // and the folder flushed too. The folder is made (mode 0700) if it does not exist.
    void write(const std::string& path) const;

    std::string text() const;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::vector<std::string> lines_;
    bool finalNewline_ = true;
    bool existed_ = false;
};

}  // namespace ctl::common
