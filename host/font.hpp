#pragma once
// Font objects, shared by reference between a constituent and whoever holds the object: changing
// an attribute of the object a Font getter returned changes what the constituent shows.

#include <cstdint>
#include <memory>
#include <string>

#include "host/variant.hpp"

namespace host {

class Font : public Object {
  public:
    Font() = default;
    Font(std::string name, double size, bool bold = false, int16_t charset = 0);

    const std::string& name() const { return name_; }
    double size() const { return size_; }  // points
    int16_t weight() const { return weight_; }
    bool bold() const { return weight_ >= 700; }
    bool italic() const { return italic_; }
    bool underline() const { return underline_; }
    bool strikethrough() const { return strikethrough_; }
    int16_t charset() const { return charset_; }

    void setName(std::string name);
    void setSize(double points);  // error 380 unless 0 < points <= 2048
    void setWeight(int16_t weight);
    void setBold(bool bold) { setWeight(bold ? 700 : 400); }
    void setItalic(bool v);
    void setUnderline(bool v);
    void setStrikethrough(bool v);
    void setCharset(int16_t charset);

    // Grows on every attribute change, so text caches can tell a stale layout cheaply.
    uint64_t version() const { return version_; }

    std::string_view typeName() const override { return "Font"; }
    bool sameValue(const Object& other) const override;
    ObjectRef clone() const override { return std::make_shared<Font>(*this); }

  protected:
    // Runs after every attribute change: a font shared with another binary passes it on there.
    virtual void changed() {}

  private:
    void touch();
    std::string name_ = "MS Sans Serif";
    double size_ = 8.25;
    int16_t weight_ = 400;
    bool italic_ = false, underline_ = false, strikethrough_ = false;
    int16_t charset_ = 0;
    uint64_t version_ = 0;
};

using FontRef = std::shared_ptr<Font>;

// Grows whenever any font is made or changed: while it stands still, no font's version moved,
// so whatever was drawn with a font is still current.
uint64_t latestFontVersion() noexcept;

}  // namespace host
