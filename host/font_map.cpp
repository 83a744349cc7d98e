#include "host/font_map.hpp"
#include "host/ascii.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace host {

namespace {

constexpr const char* kDefaultFamily = "DejaVu Sans";

struct FamilyAlias {
    std::string_view designName;
    const char* family;
};

// Names forms are commonly designed with; everything not here goes to fontconfig.
constexpr FamilyAlias kFamilyAliases[] = {
    {"MS Sans Serif", "DejaVu Sans"},
    {"Microsoft Sans Serif", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"Times New Roman", "DejaVu Serif"},
    {"MS Serif", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Courier", "DejaVu Sans Mono"},
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::mutex& pangoMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

std::string mapFontFamily(std::string_view designName) {
    const std::string_view name = trimmed(designName);
    for (const auto& alias : kFamilyAliases)
        if (equalsIgnoringAsciiCase(name, alias.designName)) return alias.family;
    // A comma or semicolon would split the name into a family list of the caller's making.
    if (name.empty() || name.find_first_of(",;") != std::string_view::npos) return kDefaultFamily;
    std::string list(name);
    list += ",";
    list += kDefaultFamily;
    return list;
}

double fontPixelSize(double points, float twipsPerPixelY) {
    const double twips = std::isfinite(twipsPerPixelY) && twipsPerPixelY > 0 ? twipsPerPixelY : 15;
    return points * 20.0 / twips;
}

std::string loadedFontFamily(const Font& font, float twipsPerPixelY) {
    auto lock = text_detail::lockPango();
    PangoFontDescription* desc =
        text_detail::newFontDescription(FontLook::of(font), twipsPerPixelY);
    PangoFont* loaded = pango_context_load_font(text_detail::pangoContext(), desc);
    pango_font_description_free(desc);
    if (!loaded) return {};
    PangoFontDescription* actual = pango_font_describe(loaded);
    const char* family = pango_font_description_get_family(actual);
    std::string result = family ? family : "";
    pango_font_description_free(actual);
    g_object_unref(loaded);
    return result;
}

FontLook FontLook::of(const Font& font) {
    return {font.name(),      font.size(),          font.weight(), font.italic(),
            font.underline(), font.strikethrough(), font.charset()};
}

namespace text_detail {

std::unique_lock<std::mutex> lockPango() {
    return std::unique_lock<std::mutex>(pangoMutex());
}

PangoContext* pangoContext() {
    // Created once and kept for the life of the process: fonts and glyph caches live in it.
    static PangoContext* const context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* ctx = pango_font_map_create_context(map);
        g_object_unref(map);  // the context holds it

        // Grey coverage (the mask is alpha only anyway) and hinted metrics, so advances and
        // line heights are whole pixels and a caption measures and draws the same every run.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(ctx, options);
        cairo_font_options_destroy(options);

        // Sizes are absolute pixels; a fixed resolution and language keep the locale and
        // display out of font selection and shaping.
        pango_cairo_context_set_resolution(ctx, 96);
        pango_context_set_language(ctx, pango_language_from_string("en"));
        pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
        pango_context_set_round_glyph_positions(ctx, TRUE);
        return ctx;
    }();
    return context;
}

PangoFontDescription* newFontDescription(const FontLook& font, float twipsPerPixelY) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, mapFontFamily(font.name).c_str());
    const double px = fontPixelSize(font.size, twipsPerPixelY);
    pango_font_description_set_absolute_size(desc, std::max(1.0, px * PANGO_SCALE));
    // Weight 0 means "don't care"; Pango's scale is the same 100..1000 otherwise.
    const int weight = font.weight == 0 ? 400 : std::clamp<int>(font.weight, 100, 1000);
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(desc, PANGO_STRETCH_NORMAL);
    pango_font_description_set_variant(desc, PANGO_VARIANT_NORMAL);
    return desc;
}

PangoAttrList* newFontAttributes(const FontLook& font) {
    if (!font.underline && !font.strikethrough) return nullptr;
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.underline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikethrough) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    return attrs;
}

}  // namespace text_detail

}  // namespace host
