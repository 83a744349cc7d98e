/*
 * Builds a system colour table from a built-in name or from palette text. choosePalette picks the
 * source, readPaletteFile loads a file, and parsePalette overlays its lines on the classic table,
 * so colours the text leaves out keep their classic values. The first fault ends the parse with an
 * error, and no partly filled table is returned.
 */
#include "form/palette.hpp"

#include <array>

#include "host/atomic_file.hpp"
#include "host/error.hpp"

namespace form {

namespace {

// 65536 bytes, the limit handed to readWholeFile.
constexpr size_t kMaxPaletteBytes = 64 * 1024;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // A carriage return is dropped at the end alone, which lets files with CRLF line ends parse
    // like those with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Returns 0 to 15, or -1 for any other character; parsePalette uses the -1 to validate before it
// computes bytes.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

host::SystemColorTable parsePalette(std::string_view text, const std::string& source) {
    host::SystemColorTable table = host::classicSystemColors();
    // Zero means not set yet, which works because line numbers start at 1.
    std::array<size_t, host::SystemColorCount> setOn{};  // the line that set each colour
    size_t lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; then the whole remainder is consumed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        auto fail = [&](const std::string& what) {
            host::raise(host::err::InvalidFileFormat,
                        source + ":" + std::to_string(lineNo) + ": " + what);
        };
        line = trim(line);
        // A # starts a comment at the front of a line alone. After a colour it would make the
        // value longer than 7 characters and so invalid.
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) fail("expected \"name = #RRGGBB\"");
        const std::string name(trim(line.substr(0, eq)));
        const std::string_view value = trim(line.substr(eq + 1));
        int index = -1;
        for (int i = 0; i < host::SystemColorCount; ++i)
            if (name == host::systemColorName(i)) index = i;
        if (index < 0) fail("unknown colour name \"" + name + "\"");
        bool valid = value.size() == 7 && value[0] == '#';
        for (size_t i = 1; valid && i < 7; ++i) valid = hexDigit(value[i]) >= 0;
        if (!valid) fail("colour of " + name + " is not #RRGGBB: \"" + std::string(value) + "\"");
        const size_t i = static_cast<size_t>(index);
        if (setOn[i]) fail(name + " is already set on line " + std::to_string(setOn[i]));
        setOn[i] = lineNo;
        auto byte = [&](size_t at) {
            // Safe to combine without a check because all six digits were validated above. For
            // #1A2B3C, byte(1) is 1 * 16 + 10 = 26, and the other two give 43 and 60.
            return static_cast<uint8_t>(hexDigit(value[at]) * 16 + hexDigit(value[at + 1]));
        };
        table[i] = host::RGB(byte(1), byte(3), byte(5));
    }
    return table;
}

host::SystemColorTable readPaletteFile(const std::string& path) {
    // The path doubles as the source name, so a fault reads as path:line: message.
    return parsePalette(host::readWholeFile(path, kMaxPaletteBytes), path);
}

host::SystemColorTable choosePalette(const std::string& nameOrFile) {
    // The two built-in names win over files of the same name; a file called dark can still be
    // reached as ./dark.
    if (nameOrFile == "classic") return host::classicSystemColors();
    if (nameOrFile == "dark") return host::darkSystemColors();
    return readPaletteFile(nameOrFile);
}

}  // namespace form
