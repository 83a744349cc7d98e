#pragma once
// Base64 (the standard alphabet, with padding) for pictures embedded in form files.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace form {

std::string base64Encode(std::span<const uint8_t> bytes);

// The bytes, or nothing when the text is not canonical base64: a character outside the
// alphabet (line breaks and blanks included), a length that is not a multiple of four, padding
// anywhere but at the end, or set bits after the last whole byte. Refusing the non-canonical
// forms means one picture has one spelling, so a loaded form saves back identically.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace form
