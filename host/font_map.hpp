#pragma once
// From font objects to the fonts Pango draws with. Design-time font names are those of another
// platform; a small table sends them to installed families that cover Latin and Cyrillic, and
// fontconfig resolves the rest.
//
// All Pango work of the run-time goes through one private font map and context with fixed font
// options, so measurements do not depend on the desktop's settings and repeat exactly.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "host/font.hpp"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;

namespace host {

// The family a design font name is drawn with (ASCII case ignored). Unknown names come back
// unchanged followed by the default family, as a Pango family list, so a family that is really
// installed under that name is still used.
std::string mapFontFamily(std::string_view designName);

// Pixels of the em: points * 20 twips per point / twips per pixel. A non-positive or non-finite
// twips-per-pixel counts as 96 DPI (15).
double fontPixelSize(double points, float twipsPerPixelY);

// The family fontconfig actually loads for the font (what the mapping really gives here).
std::string loadedFontFamily(const Font& font, float twipsPerPixelY);

// What of a font decides how text shapes, copied out of the object: equal looks shape equally,
// whichever font object they came from.
struct FontLook {
    std::string name;
    double size = 0;
    int16_t weight = 0;
    bool italic = false, underline = false, strikethrough = false;
    int16_t charset = 0;
    static FontLook of(const Font& font);
    bool operator==(const FontLook&) const = default;
};

namespace text_detail {

// Pango objects are not thread-safe and the context is shared: hold this around every use.
std::unique_lock<std::mutex> lockPango();
// The private context, created on first use; the caller holds lockPango().
PangoContext* pangoContext();
// New objects, owned by the caller (pango_font_description_free / pango_attr_list_unref).
PangoFontDescription* newFontDescription(const FontLook& font, float twipsPerPixelY);
// Underline and strikethrough; nullptr when the font has neither.
PangoAttrList* newFontAttributes(const FontLook& font);

}  // namespace text_detail

}  // namespace host
