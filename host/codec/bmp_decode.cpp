/*
 * Turns the bytes of a BMP into premultiplied ARGB pixels. decodeBmp checks the headers in file
 * order, moving a position past header, masks and palette, and collects what it learns in a
 * Decoder. Only when the dimensions, palette and pixel offset have passed does it allocate the
 * image and run one of two readers, for plain rows or for RLE. The readers do little checking of
 * their own positions against the file, so they depend on those earlier steps; malformed input
 * leaves through invalidPicture, which does not return.
 */
#include "host/codec/bmp_decode.hpp"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "host/codec/pixels.hpp"

namespace host::codec {
namespace {

using std::to_string;

// Built byte by byte, so neither the alignment of the pointer nor the byte order of the machine
// matters.
uint32_t le16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

enum Compression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3, AlphaBitfields = 6 };

[[noreturn]] void truncated(std::string_view what) {
    invalidPicture("BMP is truncated (" + std::string(what) + ")");
}

// Whether `mask` is contiguous, lies within `bits`-bit pixels and shares no bit with `others`.
bool fitsBesides(uint32_t mask, uint32_t bits, uint32_t others) {
    // A zero mask stands for a missing channel and fits beside anything.
    if (mask == 0) return true;
    // The test for fewer than 32 bits comes first because shifting a 32-bit value by 32 is
    // undefined.
    if ((bits < 32 && (mask >> bits) != 0) || (mask & others) != 0) return false;
    const uint64_t m = mask >> std::countr_zero(mask);
    // With trailing zeros gone, a contiguous mask is one less than a power of two: 0b111 & 0b1000
    // is 0, whereas 0b101 & 0b110 leaves 0b100.
    return (m & (m + 1)) == 0;
}

// One colour channel of a 16- or 32-bit pixel: where its bits are and how to widen them to 8.
class Channel {
  public:
    // Gives an absent channel that reads as 0; palette and 24-bit pictures keep their Masks in
    // this state and do not use them.
    Channel() = default;
    // A contiguous mask that fits in `bits`, or 0 for a channel the pixels do not have.
    Channel(uint32_t mask, uint32_t bits, const char* name) : mask_(mask) {
        if (mask == 0) return;
        if (bits < 32 && (mask >> bits) != 0)
            invalidPicture(std::string("BMP ") + name + " mask lies outside " + to_string(bits) +
                           "-bit pixels");
        shift_ = std::countr_zero(mask);
        // The largest value the channel can hold, which is also the divisor when widening: mask
        // 0x7C00 gives shift 10 and maximum 31.
        max_ = mask >> shift_;
        if ((max_ & (uint64_t{max_} + 1)) != 0)
            invalidPicture(std::string("BMP ") + name + " mask is not contiguous");
    }
    uint32_t mask() const { return mask_; }
    // The channel of `pixel` scaled to 0..255 with rounding.
    uint32_t operator()(uint32_t pixel) const {
        // An absent channel has a maximum of 0, so it must leave before the division below.
        if (mask_ == 0) return 0;
        const uint32_t v = (pixel & mask_) >> shift_;
        if (max_ == 255) return v;
        // Adding half the divisor rounds to nearest: a 5-bit 16 becomes (4080 + 15) / 31 = 132.
        // The product is taken in 64 bits because a wide mask can make v too large to multiply by
        // 255 in 32.
        return static_cast<uint32_t>((uint64_t{v} * 255 + max_ / 2) / max_);
    }

  private:
    uint32_t mask_ = 0;
    int shift_ = 0;
    uint32_t max_ = 0;
};

struct Masks {
    Channel red, green, blue, alpha;

    uint32_t pixel(uint32_t v) const {
        // Without an alpha mask the pixel is opaque, whatever its spare bits hold.
        const uint32_t a = alpha.mask() ? alpha(v) : 255;
        return premultiplied(a, red(v), green(v), blue(v));
    }
};

Masks makeMasks(uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t bits) {
    Masks m{Channel(r, bits, "red"), Channel(g, bits, "green"), Channel(b, bits, "blue"),
            Channel(a, bits, "alpha")};
    // A single colour mask may be zero, in which case that colour reads as 0; only three zero
    // colour masks together are refused.
    if ((r & g) | (r & b) | (g & b) | (a & (r | g | b)))
        invalidPicture("BMP channel masks overlap");
    if ((r | g | b) == 0) invalidPicture("BMP colour masks are all zero");
    return m;
}

struct Header {
    uint64_t width = 0, height = 0;
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t compression = Rgb;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha as far as the header holds them
    int maskCount = 0;
};

// Offsets count from the header's own size field, not from the start of the file. The caller must
// already have checked that headerSize bytes are present.
Header readInfoHeader(const uint8_t* h, uint32_t headerSize) {
    Header hd;
    uint32_t planes;
    // This short header has 16-bit unsigned dimensions and no compression field, so the defaults
    // stand: bottom-up rows, uncompressed, no masks.
    if (headerSize == 12) {
        hd.width = le16(h + 4);
        hd.height = le16(h + 6);
        planes = le16(h + 8);
        hd.bits = le16(h + 10);
    } else {
        const int32_t width = static_cast<int32_t>(le32(h + 4));
        const int32_t height = static_cast<int32_t>(le32(h + 8));
        if (width <= 0) invalidPicture("BMP width " + to_string(width) + " is not positive");
        hd.width = static_cast<uint64_t>(width);
        // A negative height marks rows stored top first; the magnitude is the real height.
        hd.topDown = height < 0;
        // In 64 bits so that -INT32_MIN does not overflow.
        hd.height = static_cast<uint64_t>(hd.topDown ? -int64_t{height} : int64_t{height});
        planes = le16(h + 12);
        hd.bits = le16(h + 14);
        hd.compression = le32(h + 16);
        hd.imageSize = le32(h + 20);
        hd.colorsUsed = le32(h + 32);
        // Masks start at byte 40, so 52 bytes hold three and 56 hold four. A count of 0 tells
        // decodeBmp to look for them after the header.
        hd.maskCount = headerSize >= 56 ? 4 : headerSize >= 52 ? 3 : 0;
        for (int i = 0; i < hd.maskCount; ++i) hd.masks[i] = le32(h + 40 + 4 * i);
    }
    if (planes != 1) invalidPicture("BMP has " + to_string(planes) + " planes instead of 1");
    return hd;
}

struct Decoder {
    const uint8_t* data;
    uint64_t size;
    Header hd;
    std::vector<uint32_t> palette;
    Masks masks;
    Image image;

    uint32_t colour(uint32_t index) const {
        if (index >= palette.size())
            invalidPicture("BMP pixel uses colour " + to_string(index) + " of a palette of " +
                           to_string(palette.size()));
        return palette[index];
    }

    uint32_t* row(uint64_t fileRow) {
        // Bottom-up files store the last image row first: with height 3, file rows 0, 1, 2 land on
        // image rows 2, 1, 0.
        const uint64_t y = hd.topDown ? fileRow : hd.height - 1 - fileRow;
        return image.row(static_cast<int32_t>(y));
    }

    // Called before the image is allocated: the pixels a header declares must be in the file.
    void checkUncompressedSize(uint64_t offset) const {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving 4 words or 16
        // bytes.
        const uint64_t rowBytes = (hd.width * hd.bits + 31) / 32 * 4;
        // The last row may lack its padding.
        const uint64_t needed = rowBytes * (hd.height - 1) + (hd.width * hd.bits + 7) / 8;
        // The subtraction cannot wrap, because decodeBmp has already refused an offset beyond the
        // end of the file.
        if (needed > size - offset) truncated("pixel data");
    }

    void readUncompressed(uint64_t offset) {
        const uint64_t rowBytes = (hd.width * hd.bits + 31) / 32 * 4;
        const uint32_t width = static_cast<uint32_t>(hd.width);
        for (uint64_t r = 0; r < hd.height; ++r) {
            const uint8_t* src = data + offset + r * rowBytes;
            uint32_t* dst = row(r);
            switch (hd.bits) {
                case 1:
                case 4:
                case 8: {
                    const uint32_t bits = hd.bits, valueMask = (1u << bits) - 1;
                    for (uint32_t x = 0; x < width; ++x) {
                        const uint32_t bit = x * bits;
                        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 1 starts
                        // at bit 4 and is shifted by 8 - 4 - 4 = 0, which selects the low half of
                        // byte 0.
                        const uint32_t index = (src[bit / 8] >> (8 - bits - bit % 8)) & valueMask;
                        dst[x] = colour(index);
                    }
                    break;
                }
                case 16:
                    for (uint32_t x = 0; x < width; ++x) dst[x] = masks.pixel(le16(src + 2 * x));
                    break;
                case 24:
                    for (uint32_t x = 0; x < width; ++x) {
                        const uint8_t* p = src + 3 * x;
                        // The file stores blue, green, red; these pixels have no alpha and are
                        // made opaque.
                        dst[x] =
                            0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
                    }
                    break;
                case 32:
                    for (uint32_t x = 0; x < width; ++x) dst[x] = masks.pixel(le32(src + 4 * x));
                    break;
            }
        }
    }

    // RLE8 / RLE4: pairs (count, index) are runs; (0, 0) ends a row, (0, 1) the bitmap,
    // (0, 2, dx, dy) moves the pen, (0, n >= 3) is followed by n literal indices padded to an even
    // byte count. Rows run bottom-up.
    void readRle(uint64_t offset, uint64_t end) {
        const bool four = hd.compression == Rle4;
        uint64_t p = offset, x = 0, r = 0;
        while (r < hd.height) {
            // p never passes end, so the remaining length can be found by subtraction without
            // wrapping.
            if (end - p < 2) truncated("RLE data ends before the end of the bitmap");
            const uint32_t count = data[p], value = data[p + 1];
            p += 2;
            if (count > 0) {
                // An RLE4 run alternates between two indices: count 5 with value 0x12 paints 1, 2,
                // 1, 2, 1. For RLE8 both colours are the same.
                const uint32_t first = colour(four ? value >> 4 : value);
                const uint32_t second = colour(four ? value & 0xF : value);
                uint32_t* dst = row(r);
                // If x is already beyond the row, stop lies below it and nothing is written.
                const uint64_t stop = std::min(x + count, hd.width);
                for (uint64_t i = x; i < stop; ++i) dst[i] = ((i - x) % 2 == 0) ? first : second;
                // The pen moves by the full count even when clipped, so excess pixels do not spill
                // into the next row.
                x += count;
                continue;
            }
            switch (value) {
                case 0:  // end of row
                    ++r;
                    x = 0;
                    break;
                case 1:  // end of bitmap
                    return;
                case 2:  // delta
                    if (end - p < 2) truncated("RLE delta");
                    x += data[p];
                    // This may step past the last row; the loop condition catches that before row
                    // is called again.
                    r += data[p + 1];
                    p += 2;
                    break;
                default: {  // literal run of `value` indices
                    // Two RLE4 indices share a byte, high half first, so 5 indices take 3 bytes,
                    // and a padding byte makes 4.
                    const uint64_t bytes = four ? (value + 1) / 2 : value;
                    if (end - p < bytes) truncated("RLE literal run");
                    uint32_t* dst = row(r);
                    for (uint32_t i = 0; i < value; ++i) {
                        const uint8_t b = data[p + (four ? i / 2 : i)];
                        const uint32_t index = four ? (i % 2 == 0 ? b >> 4 : b & 0xF) : b;
                        // The index is looked up before clipping, so one outside the palette is an
                        // error even where no pixel is written.
                        const uint32_t c = colour(index);
                        if (x < hd.width) dst[x] = c;
                        ++x;
                    }
                    // The limit tolerates a missing padding byte at the very end of the data and
                    // keeps p from passing end.
                    p = std::min(p + bytes + (bytes & 1), end);
                    break;
                }
            }
        }
    }
};

}  // namespace

Image decodeBmp(std::span<const uint8_t> bytes) {
    const uint8_t* d = bytes.data();
    const uint64_t size = bytes.size();
    // The 14-byte file header plus the 4-byte size field of the info header, which is as far as
    // the reads below go.
    if (size < 18) truncated("file header");
    if (d[0] != 'B' || d[1] != 'M') invalidPicture("BMP signature is missing");
    const uint32_t fileSize = le32(d + 2);
    const uint32_t dataOffset = le32(d + 10);
    const uint32_t headerSize = le32(d + 14);
    if (fileSize > size)
        invalidPicture("BMP declares " + to_string(fileSize) + " bytes but the file has " +
                       to_string(size));
    switch (headerSize) {
        case 12:
        case 40:
        case 52:
        case 56:
        case 108:
        case 124:
            break;
        default:
            invalidPicture("BMP info header of " + to_string(headerSize) +
                           " bytes is not supported");
    }
    // Must precede readInfoHeader, which does not check lengths itself.
    if (14 + uint64_t{headerSize} > size) truncated("info header");

    Decoder dec{d, size, readInfoHeader(d + 14, headerSize), {}, {}, {}};
    Header& hd = dec.hd;
    // The first byte not yet claimed by a header, mask or palette. It stays at or below size,
    // which keeps the later subtractions from wrapping.
    uint64_t pos = 14 + uint64_t{headerSize};

    const uint32_t bits = hd.bits;
    auto unsupported = [&] {
        invalidPicture("BMP of " + to_string(bits) + " bits a pixel with compression " +
                       to_string(hd.compression) + " is not supported");
    };
    switch (hd.compression) {
        case Rgb:
            if (headerSize == 12 ? !(bits == 1 || bits == 4 || bits == 8 || bits == 24)
                                 : !(bits == 1 || bits == 4 || bits == 8 || bits == 16 ||
                                     bits == 24 || bits == 32))
                unsupported();
            if (bits == 16 || bits == 32) {
                const uint32_t r = bits == 16 ? 0x7C00 : 0xFF0000;
                const uint32_t g = bits == 16 ? 0x03E0 : 0xFF00;
                const uint32_t b = bits == 16 ? 0x001F : 0xFF;
                // Here the layout is fixed and the header's masks are not meant to be read; an
                // alpha mask that does not fit the layout is ignored rather than refused.
                uint32_t alpha = hd.maskCount == 4 ? hd.masks[3] : 0;
                if (!fitsBesides(alpha, bits, r | g | b)) alpha = 0;
                dec.masks = makeMasks(r, g, b, alpha, bits);
            }
            break;
        case Rle8:
        case Rle4:
            if (bits != (hd.compression == Rle8 ? 8u : 4u)) unsupported();
            if (hd.topDown) invalidPicture("BMP with top-down rows cannot be RLE-compressed");
            break;
        case Bitfields:
        case AlphaBitfields: {
            if (bits != 16 && bits != 32) unsupported();
            const int wanted = hd.compression == Bitfields ? 3 : 4;
            if (hd.maskCount == 0) {
                // A 40-byte header is followed by the masks.
                if (size - pos < 4u * wanted) truncated("bit field masks");
                for (int i = 0; i < wanted; ++i) hd.masks[i] = le32(d + pos + 4 * i);
                hd.maskCount = wanted;
                pos += 4u * wanted;
            }
            // A header with its own four masks supplies alpha even under Bitfields; with three
            // masks the pixels are opaque.
            dec.masks = makeMasks(hd.masks[0], hd.masks[1], hd.masks[2],
                                  hd.maskCount == 4 ? hd.masks[3] : 0, bits);
            break;
        }
        default:
            unsupported();
    }

    // Has to come before the row arithmetic and the casts to int32_t below, which rely on bounded,
    // non-zero dimensions.
    checkPictureSize(hd.width, hd.height, "BMP");

    if (bits <= 8) {
        const uint64_t maxColors = uint64_t{1} << bits;
        // Zero colours used means a full palette, such as 16 entries at 4 bits.
        uint64_t colors = hd.colorsUsed ? hd.colorsUsed : maxColors;
        const uint64_t entrySize = headerSize == 12 ? 3 : 4;
        // OS/2 1.x headers cannot give the palette size; the palette runs up to the pixels.
        if (headerSize == 12 && dataOffset > pos)
            colors = std::min(maxColors, (dataOffset - pos) / entrySize);
        if (colors > maxColors)
            invalidPicture("BMP palette of " + to_string(colors) + " colours is too large for " +
                           to_string(bits) + " bits a pixel");
        if (colors * entrySize > size - pos) truncated("palette");
        dec.palette.resize(colors);
        for (uint64_t i = 0; i < colors; ++i) {
            const uint8_t* e = d + pos + i * entrySize;
            dec.palette[i] = 0xFF000000u | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
        }
        pos += colors * entrySize;
    } else if (uint64_t{hd.colorsUsed} * 4 > size - pos) {
        // True-colour files may carry a palette for display on palette devices; it is not used,
        // but what the header declares must be there.
        truncated("palette");
    }

    // From here the offset lies between pos and size, once the next check has passed too.
    if (dataOffset < pos)
        invalidPicture("BMP pixel data offset " + to_string(dataOffset) +
                       " overlaps its headers or palette");
    if (dataOffset > size) truncated("pixel data offset beyond the end");
    if (hd.imageSize != 0 && hd.imageSize > size - dataOffset)
        invalidPicture("BMP declares " + to_string(hd.imageSize) +
                       " bytes of pixel data but the file holds " + to_string(size - dataOffset));

    const bool rle = hd.compression == Rle8 || hd.compression == Rle4;
    // RLE data has no size known in advance, so readRle checks lengths as it goes.
    if (!rle) dec.checkUncompressedSize(dataOffset);
    dec.image = Image(static_cast<int32_t>(hd.width), static_cast<int32_t>(hd.height));
    // An image size of 0 lets the RLE data run to the end of the file.
    if (rle)
        dec.readRle(dataOffset, hd.imageSize ? dataOffset + hd.imageSize : size);
    else
        dec.readUncompressed(dataOffset);
    // A member of a local is not moved implicitly on return, so the move is spelled out.
    return std::move(dec.image);
}

}  // namespace host::codec
