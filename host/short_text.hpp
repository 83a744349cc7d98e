#pragma once
// A text of up to 16 bytes packed into two words, zero past its end, so that one that comes back
// (a percentage set on every value change) is known by comparing numbers. A longer text packs
// to the "long" key, which only says that the text itself must be compared.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace host {

struct ShortText {
    static constexpr uint32_t kLong = UINT32_MAX;
    uint64_t lo = 0, hi = 0;
    uint32_t size = kLong;
    bool operator==(const ShortText&) const = default;

    // The bytes copied into a zeroed block of 16 and read back as two words.
    static ShortText plainOf(std::string_view text) {
        ShortText t;
        if (text.size() > 16) return t;
        char bytes[16] = {};
        std::memcpy(bytes, text.data(), text.size());
        std::memcpy(&t.lo, bytes, 8);
        std::memcpy(&t.hi, bytes + 8, 8);
        t.size = static_cast<uint32_t>(text.size());
        return t;
    }

    // The same words from overlapping fixed-size loads, without a copy of variable length: every
    // caption set is packed.
    static ShortText of(std::string_view text) {
        if constexpr (std::endian::native != std::endian::little) return plainOf(text);
        const size_t n = text.size();
        if (n > 16) return {};
        const char* p = text.data();
        ShortText t;
        t.size = static_cast<uint32_t>(n);
        if (n >= 8) {
            t.lo = load<uint64_t>(p);
            // The last eight bytes, shifted down past those already in lo.
            if (n > 8) t.hi = load<uint64_t>(p + n - 8) >> (8 * (16 - n));
        } else if (n >= 4) {
            // Two loads of four that overlap where n < 8: the shared bytes are the same in both.
            t.lo = load<uint32_t>(p) | uint64_t{load<uint32_t>(p + n - 4)} << (8 * (n - 4));
        } else {
            for (size_t i = 0; i < n; ++i)
                t.lo |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        }
        return t;
    }

  private:
    template <class Word>
    static Word load(const char* p) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
};

}  // namespace host
