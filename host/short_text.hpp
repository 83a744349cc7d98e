#pragma once
// A text of up to 16 bytes packed into two words, zero past its end, so that one that comes back
// (a percentage set on every value change) is known by comparing numbers. A longer text packs
// to the "long" key, which only says that the text itself must be compared.

#include <bit>
#include <cstddef>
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

    // The same words without a copy of variable length. A text shorter than a word (a
    // percentage) is read byte by byte: it was mostly just written so, and a wider load of
    // bytes still being stored waits for all of them.
    static ShortText of(std::string_view text) {
        if constexpr (std::endian::native != std::endian::little) return plainOf(text);
        const size_t n = text.size();
        if (n > 16) return {};
        const char* p = text.data();
        ShortText t;
        t.size = static_cast<uint32_t>(n);
        if (n < 8) {
            for (size_t i = 0; i < n; ++i)
                t.lo |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        } else {
            t.lo = load<uint64_t>(p);
            // The last eight bytes, shifted down past those already in lo.
            if (n > 8) t.hi = load<uint64_t>(p + n - 8) >> (8 * (16 - n));
        }
        return t;
    }

    // Writes the size bytes of a short text from its words, nothing past them: a caption of the
    // length it had is written over in place, without reading the text again.
    void writeTo(char* to) const {
        const size_t n = size;
        if (n >= 8) {
            store(to, lo);
            // Bytes n - 8 to n - 1: the top of lo and the bottom of hi.
            if (n > 8) store(to + n - 8, n == 16 ? hi : lo >> (8 * (n - 8)) | hi << (8 * (16 - n)));
        } else if (n >= 4) {
            store(to, static_cast<uint32_t>(lo));
            store(to + n - 4, static_cast<uint32_t>(lo >> (8 * (n - 4))));
        } else {
            for (size_t i = 0; i < n; ++i) to[i] = static_cast<char>(lo >> (8 * i));
        }
    }

  private:
    template <class Word>
    static Word load(const char* p) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    template <class Word>
    static void store(char* p, Word w) {
        std::memcpy(p, &w, sizeof w);
    }
};

}  // namespace host
