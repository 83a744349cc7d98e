#pragma once
// The system colours a host chooses for its controls: the classic table, the dark one, or a
// palette file of "name = #RRGGBB" lines (docs/palette-format.md).

#include <string>
#include <string_view>

#include "host/color.hpp"

namespace form {

// "classic", "dark", or else the path of a palette file.
host::SystemColorTable choosePalette(const std::string& nameOrFile);

// A palette file starts from the classic table; each line sets one colour. A fault (an unknown
// name, a colour given twice, a malformed line or colour) is refused with error 321 naming the
// source and the line.
host::SystemColorTable readPaletteFile(const std::string& path);
host::SystemColorTable parsePalette(std::string_view text, const std::string& source);

}  // namespace form
