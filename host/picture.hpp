#pragma once
// Picture objects decoded from PNG, JPEG or BMP. A picture keeps its original encoded bytes, so a
// saved form writes it back unchanged; its decoded pixels are immutable and shared by copies.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/image.hpp"
#include "host/variant.hpp"

namespace host {

enum class PictureFormat : uint8_t { Png, Jpeg, Bmp };

// Limits that keep a hostile file from exhausting memory (the image budget): checked against the
// header before any pixel buffer is allocated.
inline constexpr int32_t kMaxPictureSide = kMaxImageSide;
inline constexpr uint64_t kMaxPictureBytes = kMaxImageBytes;  // decoded, 4 bytes a pixel

class Picture : public Object {
  public:
    // Decodes the bytes (format found from their signature); error 481 with a description of
    // what is wrong for anything that is not a well-formed picture within the limits.
    static std::shared_ptr<Picture> fromBytes(std::span<const uint8_t> bytes);
    static std::shared_ptr<Picture> fromFile(const std::string& path);

    PictureFormat format() const { return data_->format; }
    const std::vector<uint8_t>& encoded() const { return data_->encoded; }
    const Image& image() const { return data_->image; }  // premultiplied ARGB
    int32_t width() const { return data_->image.width(); }
    int32_t height() const { return data_->image.height(); }

    std::string_view typeName() const override { return "Picture"; }
    bool sameValue(const Object& other) const override;
    ObjectRef clone() const override { return std::make_shared<Picture>(*this); }

    struct Data {
        PictureFormat format;
        std::vector<uint8_t> encoded;
        Image image;
    };
    explicit Picture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

  private:
    static std::shared_ptr<Picture> decode(std::vector<uint8_t> encoded);

    std::shared_ptr<const Data> data_;
};

using PictureRef = std::shared_ptr<Picture>;

}  // namespace host
