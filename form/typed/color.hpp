#pragma once
// The colour of typed control wrappers: a plain red-green-blue colour or a system colour, never
// to be confused with a number (it converts from and to OLE_COLOR bits only on request).

#include <cstdint>

namespace form::typed {

class Color {
  public:
    constexpr Color() = default;  // black
    static constexpr Color rgb(uint8_t red, uint8_t green, uint8_t blue) {
        return Color(static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 |
                     static_cast<uint32_t>(blue) << 16);
    }
    // System colour `index` (15 is button face, 5 window, 18 button text).
    static constexpr Color system(uint8_t index) { return Color(0x80000000u | index); }
    // The OLE_COLOR bits as a control stores them: 0x00BBGGRR or 0x800000nn.
    static constexpr Color fromOle(uint32_t bits) { return Color(bits); }

    constexpr uint32_t ole() const { return bits_; }
    constexpr bool isSystem() const { return (bits_ >> 24) == 0x80; }
    constexpr uint8_t systemIndex() const { return static_cast<uint8_t>(bits_); }
    constexpr uint8_t red() const { return static_cast<uint8_t>(bits_); }
    constexpr uint8_t green() const { return static_cast<uint8_t>(bits_ >> 8); }
    constexpr uint8_t blue() const { return static_cast<uint8_t>(bits_ >> 16); }

    friend constexpr bool operator==(Color, Color) = default;

  private:
    explicit constexpr Color(uint32_t bits) : bits_(bits) {}
    uint32_t bits_ = 0;
};

}  // namespace form::typed
