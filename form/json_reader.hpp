#pragma once
// The JSON of a form file, read in one pass: the document is built as the text is read, with
// nesting depth, the number of values and duplicate members checked on the way, and where each
// control and each property entry begins noted for messages. Time and memory grow linearly
// with the text, whatever its shape.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace form {

// A form of the largest size has well under a million values; the limit bounds what a hostile
// file can make the reader build (about 100 bytes a value).
inline constexpr size_t kMaxJsonValues = 1u << 21;

struct JsonDocument {
    nlohmann::json root;
    // Byte positions (one past the opening brace, as the parser counts) of the root object, of
    // each element of "controls" and of each element of its "properties".
    size_t rootAt = 0;
    std::vector<size_t> controlAt;
    std::vector<std::vector<size_t>> entryAt;

    // The first member that appears twice in its object: the path down to that object (member
    // names and array indices) and the key. The document keeps the later value.
    struct Duplicate {
        std::vector<std::string> path;
        std::string key;
        size_t at = 0;
    };
    std::optional<Duplicate> duplicate;
};

// RuntimeError 321 "FILE:LINE:COLUMN: ..." for malformed JSON (a number beyond a double
// included), nesting deeper than `maxNesting` levels or more than kMaxJsonValues values.
JsonDocument readJson(std::string_view text, const std::string& file, int maxNesting);

// "LINE:COLUMN" of the byte the parser had reached at `position` (1-based, as it counts).
std::string textPosition(std::string_view text, size_t position);

}  // namespace form
