/*
 * Converts between bytes and base64 text in groups of three bytes and four characters, each group
 * passing through one 24-bit number. The decoder's index is built at compile time from the
 * encoder's alphabet, so the two cannot disagree. Decoding stops at the first group that is not
 * canonical and returns no partial result.
 */
#include "form/base64.hpp"

#include <array>

namespace form {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeIndex() {
    std::array<int8_t, 256> index{};
    // -1 marks characters outside the alphabet, '=' among them, since 0 is the valid index of 'A'.
    for (auto& v : index) v = -1;
    for (int i = 0; i < 64; ++i) index[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return index;
}
constexpr std::array<int8_t, 256> kIndex = makeIndex();

}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        // "Man" is 0x4D616E, whose top six bits are 19, 'T'; the whole group becomes "TWFu".
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte fills two characters, the second padded with four zero bits: "M" becomes
    // "TQ==".
    if (rest == 1) {
        const uint32_t v = uint32_t{bytes[i]} << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t pad = last ? padding : 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Padding shifts in zero bits so that the real bytes stay at the same places in v. An
            // '=' anywhere else reaches the index and is refused.
            if (k >= 4 - pad) {
                v <<= 6;
                continue;
            }
            const int8_t d = kIndex[static_cast<uint8_t>(text[i + k])];
            if (d < 0) return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
        // "QR==" and "QQ==" would both decode to one byte; only the form with zero spare bits is
        // the encoding of it.
        if (pad == 2 && (v & 0xFFFF) != 0) return std::nullopt;
        // With one '=', the low byte holds the two spare bits of the third character above six
        // zeros from the padding.
        if (pad == 1 && (v & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace form
