/*
 * Stores a font's attributes and stamps changes with numbers from one process-wide counter. Each
 * setter assigns its value and then calls touch(), even if the value equals the old one. Size and
 * weight are checked first, so a refused value leaves the font and its version as they were.
 */
#include "host/font.hpp"

#include <atomic>

#include "host/error.hpp"

namespace host {

namespace {
// Versions are unique across all fonts, so replacing one font object by another with the same
// attributes still invalidates a cache keyed on (object, version).
std::atomic<uint64_t> gVersionCounter{1};
uint64_t nextVersion() {
    return gVersionCounter++;
}
}  // namespace

// Gives the number the next change will take, one above the newest handed out, so compare it only
// with its own earlier results.
uint64_t latestFontVersion() noexcept {
    return gVersionCounter.load(std::memory_order_relaxed);
}

Font::Font(std::string name, double size, bool bold, int16_t charset)
    : name_(std::move(name)),
      size_(size),
      weight_(bold ? 700 : 400),
      charset_(charset),
      version_(nextVersion()) {}

void Font::touch() {
    // Renewed before the hook runs, so an override of changed() already sees the new version.
    version_ = nextVersion();
    changed();
}

void Font::setName(std::string name) {
    name_ = std::move(name);
    touch();
}
void Font::setSize(double points) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(points > 0 && points <= 2048)) raise(err::InvalidPropertyValue);
    size_ = points;
    touch();
}
void Font::setWeight(int16_t weight) {
    if (weight < 0 || weight > 1000) raise(err::InvalidPropertyValue);
    weight_ = weight;
    touch();
}
void Font::setItalic(bool v) {
    italic_ = v;
    touch();
}
void Font::setUnderline(bool v) {
    underline_ = v;
    touch();
}
void Font::setStrikethrough(bool v) {
    strikethrough_ = v;
    touch();
}
void Font::setCharset(int16_t charset) {
    charset_ = charset;
    touch();
}

// The version is left out: separately made fonts with equal attributes match although their
// versions differ.
bool Font::sameValue(const Object& other) const {
    const auto* f = dynamic_cast<const Font*>(&other);
    return f && f->name_ == name_ && f->size_ == size_ && f->weight_ == weight_ &&
           f->italic_ == italic_ && f->underline_ == underline_ &&
           f->strikethrough_ == strikethrough_ && f->charset_ == charset_;
}

}  // namespace host
