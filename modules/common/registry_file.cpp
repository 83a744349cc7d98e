/*
 * Keeps the registry of control classes as a text file with one class per line, its fields
 * separated by tabs. Lookups walk a list of files built from the environment, where the user's own
 * file comes before the system ones and the first match wins. Reading splits a file into raw lines
 * that are parsed only when asked for, so comments, blank lines and malformed lines survive an
 * edit. A change goes read, then put or removeClass in memory, then write, which replaces the file
 * in one step; until write runs nothing on disk has changed.
 */
#include "modules/common/registry_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "host/ascii.hpp"
#include "host/regular_file.hpp"
#include "modules/common/typelib.hpp"

namespace ctl::common {

// CTL_REGISTRY wins outright. A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and an
// empty variable counts as unset.
std::string registryPath() {
    if (const char* p = std::getenv("CTL_REGISTRY"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && x[0] == '/')
        return std::string(x) + "/ctl/registry";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.config/ctl/registry";
}

// With "/a:rel:/b" the result is /a/ctl/registry and /b/ctl/registry: empty and relative folders
// are dropped and the order, which is the precedence, is kept.
std::vector<std::string> systemRegistryPaths() {
    std::vector<std::string> paths;
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs) {
        std::string_view rest(dirs);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty() && dir[0] == '/') paths.push_back(std::string(dir) + "/ctl/registry");
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    // Reached when the variable is unset, and also when it names no absolute folder.
    if (paths.empty()) paths.push_back("/etc/xdg/ctl/registry");
    return paths;
}

// CTL_REGISTRY replaces the whole search, so the system registries are not consulted then.
// Otherwise a path that turns up twice is kept at its first, stronger position.
std::vector<std::string> registrySearchPath() {
    if (const char* p = std::getenv("CTL_REGISTRY"); p && *p) return {p};
    std::vector<std::string> paths{registryPath()};
    for (auto& system : systemRegistryPaths())
        if (std::find(paths.begin(), paths.end(), system) == paths.end())
            paths.push_back(std::move(system));
    return paths;
}

std::string describeRegistries(const std::vector<std::string>& files) {
    std::string text = files.size() == 1 ? "the registry " : "the registries ";
    for (size_t i = 0; i < files.size(); ++i) text += (i ? ", " : "") + files[i];
    return text;
}

// A file that does not exist reads as empty and is passed over, but an unreadable or malformed one
// throws and ends the search, even if a later file has the class.
std::optional<FoundEntry> findInRegistries(std::string_view progId,
                                           const std::vector<std::string>& files) {
    for (const auto& file : files)
        if (auto entry = RegistryFile::read(file).find(progId)) return FoundEntry{*entry, file};
    return std::nullopt;
}

std::string formatEntry(const Entry& e) {
    // A tab would start a new field and a line break a new entry, so such a value could not be
    // read back.
    for (char c : e.progId + e.module)
        if (c == '\t' || c == '\n' || c == '\r')
            throw std::runtime_error("registry entries cannot hold tabs or line breaks");
    char misc[16];
    std::snprintf(misc, sizeof misc, "0x%08X", e.miscStatus);
    return e.progId + "\tclsid=" + common::guidText(e.clsid) + "\tmodule=" + e.module +
           "\tcontrol=" + (e.control ? "1" : "0") + "\tmiscstatus=" + misc +
           "\ttoolbox=" + std::to_string(e.toolboxBitmap) +
           "\ttypelib=" + common::guidText(e.typeLib) +
           "\tversion=" + std::to_string(e.versionMajor) + "." + std::to_string(e.versionMinor);
}

// Gives nothing for a blank line or a comment and throws for a malformed one; callers depend on
// telling the two apart.
std::optional<Entry> parseEntry(std::string_view line) {
    if (line.empty() || line[0] == '#') return std::nullopt;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> f;
    for (;;) {
        const size_t tab = line.find('\t');
        f.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    Entry e;
    e.progId = f[0];
    if (e.progId.empty()) throw std::runtime_error("no programmatic identifier");
    bool haveClsid = false, haveModule = false;
    // The whole text must be a number: "12x" and "" are refused. strtoul accepts a minus sign and
    // wraps, so a toolbox value of "-1" comes back as -1 after the cast to int32_t.
    auto number = [](std::string_view v, int base) {
        std::string s(v);
        char* end = nullptr;
        errno = 0;
        const unsigned long n = std::strtoul(s.c_str(), &end, base);
        if (s.empty() || *end || errno) throw std::runtime_error("bad number " + s);
        return n;
    };
    for (size_t i = 1; i < f.size(); ++i) {
        // Only the first '=' splits, so a module path may itself contain one.
        const size_t eq = f[i].find('=');
        if (eq == std::string_view::npos)
            throw std::runtime_error("field without '=': " + std::string(f[i]));
        const std::string_view key = f[i].substr(0, eq), value = f[i].substr(eq + 1);
        if (key == "clsid") {
            if (!common::parseGuid(value, e.clsid))
                throw std::runtime_error("bad class id " + std::string(value));
            haveClsid = true;
        } else if (key == "module") {
            e.module = value;
            haveModule = true;
        } else if (key == "control") {
            e.control = value == "1";
        } else if (key == "miscstatus") {
            // Base 0 takes the 0x form that formatEntry writes as well as plain decimal; a leading
            // 0 alone means octal.
            e.miscStatus = static_cast<uint32_t>(number(value, 0));
        } else if (key == "toolbox") {
            e.toolboxBitmap = static_cast<int32_t>(number(value, 10));
        } else if (key == "typelib") {
            if (!common::parseGuid(value, e.typeLib))
                throw std::runtime_error("bad type library id " + std::string(value));
        } else if (key == "version") {
            // The two halves are separate integers: "1.10" is major 1, minor 10.
            const size_t dot = value.find('.');
            if (dot == std::string_view::npos)
                throw std::runtime_error("bad version " + std::string(value));
            e.versionMajor = static_cast<uint16_t>(number(value.substr(0, dot), 10));
            e.versionMinor = static_cast<uint16_t>(number(value.substr(dot + 1), 10));
        }  // unknown keys are left for newer readers
    }
    if (!haveClsid) throw std::runtime_error("no clsid");
    if (!haveModule) throw std::runtime_error("no module");
    return e;
}

RegistryFile RegistryFile::read(const std::string& path) {
    RegistryFile r;
    r.path_ = path;
    struct stat st {};
    std::string why;
    const int fd = host::openRegularFile(path, 0, st, why);
    if (fd < 0) {
        // A missing file is an empty registry with existed_ left unset; any other failure throws,
        // so it is not mistaken for an empty one.
        if (errno != ENOENT)
            throw std::runtime_error("cannot read the registry " + path + ": " + why);
        return r;
    }
    r.existed_ = true;
    auto tooLarge = [&] {
        ::close(fd);
        throw std::runtime_error("cannot read the registry " + path + ": larger than " +
                                 std::to_string(kMaxRegistryBytes) + " bytes");
    };
    if (static_cast<uint64_t>(st.st_size) > kMaxRegistryBytes) tooLarge();
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw std::runtime_error("cannot read the registry " + path + ": " +
                                     std::strerror(error));
        }
        if (n == 0) break;
        // Checked again while reading, because the file can grow after its size was taken.
        if (text.size() + static_cast<size_t>(n) > kMaxRegistryBytes) tooLarge();
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (text.empty()) return r;
    // Remembered and stripped so that the split below does not yield an extra empty line, and
    // text() can give back the same bytes.
    r.finalNewline_ = text.back() == '\n';
    if (r.finalNewline_) text.pop_back();
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        // For the last line nl is npos; the huge length is cut to what remains.
        r.lines_.push_back(text.substr(start, nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return r;
}

std::vector<Entry> RegistryFile::entries() const {
    std::vector<Entry> r;
    for (size_t i = 0; i < lines_.size(); ++i) {
        try {
            if (auto e = parseEntry(lines_[i])) {
                // Counted from 1 over every line, comments and blanks included, to match what an
                // editor shows.
                e->line = i + 1;
                r.push_back(std::move(*e));
            }
        } catch (const std::runtime_error& err) {
            throw std::runtime_error("registry " + path_ + " line " + std::to_string(i + 1) + ": " +
                                     err.what());
        }
    }
    return r;
}

// Parses the whole file first, so a malformed line throws even if it stands after the match.
std::optional<Entry> RegistryFile::find(std::string_view progId) const {
    for (auto& e : entries())
        if (host::equalsIgnoringAsciiCase(e.progId, progId)) return e;
    return std::nullopt;
}

void RegistryFile::put(const Entry& e) {
    // Formatted before the loop: if the entry is refused, the lines are untouched.
    const std::string text = formatEntry(e);
    for (auto& line : lines_) {
        std::optional<Entry> old;
        try {
            old = parseEntry(line);
        } catch (const std::runtime_error&) {
            continue;  // someone else's malformed line stays as it is
        }
        if (old && host::equalsIgnoringAsciiCase(old->progId, e.progId)) {
            // Replaced in place, so the entry keeps its position among its neighbours.
            line = text;
            return;
        }
    }
    lines_.push_back(text);
}

// Removes each line with this class id, since several programmatic identifiers may name one class.
// A line that does not parse leaves e empty and is kept.
size_t RegistryFile::removeClass(const Guid& clsid) {
    size_t removed = 0;
    for (size_t i = 0; i < lines_.size();) {
        std::optional<Entry> e;
        try {
            e = parseEntry(lines_[i]);
        } catch (const std::runtime_error&) {
        }
        if (e && e->clsid == clsid) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        } else {
            // Advances only when nothing was erased; after an erase the next line has moved into
            // slot i.
            ++i;
        }
    }
    return removed;
}

std::string RegistryFile::text() const {
    std::string t;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) t += '\n';
        t += lines_[i];
    }
    if (!lines_.empty() && finalNewline_) t += '\n';
    return t;
}

namespace {

// Reads errno, so call it before anything else can change that.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void makeFolders(const std::string& dir) {
    if (dir.empty()) return;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return;
    const size_t slash = dir.rfind('/');
    // Parents first: for /a/b/c with only /a present, b is made and then c.
    if (slash != std::string::npos && slash > 0) makeFolders(dir.substr(0, slash));
    // EEXIST is accepted because another process may have made the folder since the check.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot make the folder", dir);
}

}  // namespace

void RegistryFile::write(const std::string& path) const {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    makeFolders(dir);
    // In the target's own folder, because rename replaces a file atomically only within one file
    // system.
    std::string tmp = dir + "/.registry.XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) fail("cannot write a temporary file in", dir);
    const std::string t = text();
    size_t done = 0;
    bool ok = true;
    while (ok && done < t.size()) {
        const ssize_t n = ::write(fd, t.data() + done, t.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    struct stat old {};
    // mkstemp creates the file as 0600, so the old file's permissions are carried over; a new
    // registry is readable by everyone.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // Flushed before the rename, so that a crash cannot leave the new name on unwritten contents.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        // If ok still holds, the rename failed and errno is its own; otherwise the earlier error
        // was saved before close could overwrite it.
        errno = ok ? errno : savedErrno;
        const int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        fail("cannot write the registry", path);
    }
    // Syncing the folder makes the rename itself durable. Failure here is ignored, as the new file
    // is already in place.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace ctl::common
