/*
 * Tests text from font name to pixels: which installed family a name loads, how large a text
 * measures, what drawing it changes in an image, and how much work is reused. A layout is measured
 * first and then drawn; drawing uses the text, font and resolution of the last measure. Pixel
 * checks compare against a flat background or a reference picture of the same layout. The caching
 * tests read each layout's counters of shaping, rasterising and shared hits. Measurements and
 * masks are also shared between layouts, so a test that counts work depends on what was measured
 * or drawn before it.
 */
#include "host/text.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/font_map.hpp"
#include "host/short_text.hpp"

namespace host {
namespace {

// An inch is 1440 twips, so 96 DPI gives 1440 / 96 = 15 twips per pixel and 120 DPI gives 12.
constexpr float kTwips96Dpi = 15;
constexpr float kTwips120Dpi = 12;
// Cyrillic letters next to ASCII digits and a percent sign, so a family that lacks Cyrillic shows
// up as unknown glyphs.
const std::string kCaption = "Загрузка 50%";
constexpr uint32_t kBackground = 0xFFF0F0F0u;  // opaque light grey

// Each call makes a new Font object, which matters where a layout is expected to tell an equal
// font from the same one.
FontRef makeFont(const char* name = "MS Sans Serif", double points = 8.25, bool bold = false) {
    return std::make_shared<Font>(name, points, bold);
}

// The right and bottom edges are exclusive, so this clip covers the image exactly.
RECT everything(const Image& image) {
    return {0, 0, image.width(), image.height()};
}

// The laid-out text drawn alone, with a margin that no ink reaches, as a reference picture.
struct Reference {
    static constexpr int32_t kMargin = 24;
    Image image;
    uint32_t at(int32_t tx, int32_t ty) const {  // pixel at text coordinates (logical top-left 0,0)
        const int32_t px = tx + kMargin, py = ty + kMargin;
        // Positions outside the picture count as background, so callers can ask about any place
        // around the text; this holds because the margin is wide enough for all ink.
        if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) return kBackground;
        return image.pixel(px, py);
    }
};

Reference drawReference(TextLayout& layout, COLORREF color) {
    // The layout must have been measured already, since its current extent decides the size of the
    // picture.
    const TextExtent e = layout.extent();
    Reference ref{
        Image(e.width + 2 * Reference::kMargin, e.height + 2 * Reference::kMargin, kBackground)};
    // The text's logical top left lands at 24,24, which is the shift that at() adds back.
    layout.draw(ref.image, Reference::kMargin, Reference::kMargin, everything(ref.image), color);
    return ref;
}

// Counts exact matches of all four channels, so a blended edge pixel does not count as the text
// colour.
int countPixels(const Image& image, uint32_t value) {
    int n = 0;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) n += image.pixel(x, y) == value;
    return n;
}

int countChanged(const Image& image, uint32_t background) {
    return image.width() * image.height() - countPixels(image, background);
}

// ---- font mapping ---------------------------------------------------------------------------

TEST(FontMappingTest, DesignNamesLoadInstalledFamiliesThatCoverCyrillic) {
    // The expected families must be installed where the tests run. Case is ignored in the design
    // names, and a name that is unknown or empty falls back to the sans family.
    const struct {
        const char* name;
        const char* family;
    } cases[] = {
        {"MS Sans Serif", "DejaVu Sans"},
        {"Microsoft Sans Serif", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"},
        {"ms sans serif", "DejaVu Sans"},
        {"Times New Roman", "DejaVu Serif"},
        {"MS Serif", "DejaVu Serif"},
        {"TIMES NEW ROMAN", "DejaVu Serif"},
        {"Courier New", "DejaVu Sans Mono"},
        {"Courier", "DejaVu Sans Mono"},
        {"No Such Face 123", "DejaVu Sans"},
        {"Wingdings", "DejaVu Sans"},
        {"", "DejaVu Sans"},
        {"Courier New,DejaVu Serif", "DejaVu Sans"},  // not a family list of the caller's making
        {"DejaVu Serif", "DejaVu Serif"},             // an installed family is used as named
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Font font(c.name, 8.25);
        // The family is asked of the font really loaded, not of the name requested, so a silent
        // substitution is seen.
        EXPECT_EQ(loadedFontFamily(font, kTwips96Dpi), c.family);

        TextLayout layout;
        const TextExtent e = layout.measure(kCaption, makeFont(c.name), kTwips96Dpi);
        // Zero unknown glyphs shows that the chosen family has the Cyrillic letters as well as the
        // digits.
        EXPECT_EQ(layout.unknownGlyphs(), 0);
        EXPECT_GT(e.width, 0);
    }
}

TEST(FontMappingTest, MonospacedNamesGiveEqualAdvancesAndProportionalOnesDoNot) {
    const auto width = [](const char* name, const char* text) {
        return measureText(text, Font(name, 10), kTwips96Dpi).width;
    };
    // Eight narrow letters and eight wide ones take the same width only if each advance is equal.
    EXPECT_EQ(width("Courier New", "iiiiiiii"), width("Courier New", "WWWWWWWW"));
    // The factor of two asks for a clear difference, so a monospaced fallback cannot pass.
    EXPECT_LT(width("MS Sans Serif", "iiiiiiii") * 2, width("MS Sans Serif", "WWWWWWWW"));
}

// ---- measuring ------------------------------------------------------------------------------

TEST(TextMeasureTest, LineHeightAndWidthScaleWithPointsOverTwipsPerPixel) {
    for (double points : {8.25, 24.0}) {
        SCOPED_TRACE(points);
        const Font font("MS Sans Serif", points);
        // Empty text still has the height of one line, so it gives the line height with no glyphs
        // involved.
        const TextExtent line96 = measureText("", font, kTwips96Dpi);
        const TextExtent line120 = measureText("", font, kTwips120Dpi);

        // The em is points * 20 / twips-per-pixel pixels (8.25 pt at 96 DPI: 11 px); a line is
        // a little taller than the em.
        const double em96 = points * 20 / kTwips96Dpi;
        // For 8.25 pt the line must be 11 to 15.4 px high; for 24 pt the em is 32 px and the limit
        // 44.8.
        EXPECT_GE(line96.height, em96);
        EXPECT_LE(line96.height, em96 * 1.4);
        // Ascent and descent each round to whole pixels.
        EXPECT_NEAR(line120.height, line96.height * 15.0 / 12.0, 2.0);

        const int32_t w96 = measureText(kCaption, font, kTwips96Dpi).width;
        const int32_t w120 = measureText(kCaption, font, kTwips120Dpi).width;
        // The expected ratio is 15 / 12 = 1.25, since the same points cover more pixels at the
        // finer resolution.
        EXPECT_NEAR(static_cast<double>(w120) / w96, 1.25, 0.1);
    }
}

TEST(TextMeasureTest, BoldIsWiderThanRegular) {
    for (const char* name : {"MS Sans Serif", "Times New Roman"}) {
        for (const std::string& text : {kCaption, std::string(" 50%")}) {
            SCOPED_TRACE(std::string(name) + ": " + text);
            const TextExtent regular = measureText(text, Font(name, 8.25, false), kTwips96Dpi);
            const TextExtent bold = measureText(text, Font(name, 8.25, true), kTwips96Dpi);
            EXPECT_GT(bold.width, regular.width);
        }
    }
}

TEST(TextMeasureTest, EmptyTextIsOneLineHighAndDrawsNothing) {
    for (double points : {8.25, 12.0, 30.0}) {
        SCOPED_TRACE(points);
        const FontRef font = makeFont("MS Sans Serif", points);
        TextLayout layout;
        // The X and g give the layout real ink and a mask, which the later empty text must not
        // show again.
        const TextExtent line = layout.measure("Xg", font, kTwips96Dpi);

        Image image(120, 60, kBackground);
        layout.draw(image, 0, 0, everything(image), RGB(0, 0, 0));
        // Without ink here, the check for a stale mask below would pass for the wrong reason.
        ASSERT_GT(countChanged(image, kBackground), 0);
        image.fill(kBackground);

        // Going back to "" must not draw the previous caption's mask.
        const TextExtent empty = layout.measure("", font, kTwips96Dpi);
        EXPECT_EQ(empty.width, 0);
        EXPECT_EQ(empty.height, line.height);
        layout.draw(image, 0, 0, everything(image), RGB(0, 0, 0));
        EXPECT_EQ(countChanged(image, kBackground), 0);

        // A layout that never held any text takes the other path to the same result: same extent,
        // no ink and no mask made.
        TextLayout fresh;
        EXPECT_EQ(fresh.measure("", font, kTwips96Dpi), empty);
        fresh.draw(image, 0, 0, everything(image), RGB(0, 0, 0));
        EXPECT_EQ(countChanged(image, kBackground), 0);
        EXPECT_EQ(fresh.rasterCount(), 0u);
    }
}

TEST(TextMeasureTest, NewlinesBreakLinesAndLongLinesDoNotWrap) {
    const Font font("MS Sans Serif", 8.25);
    const TextExtent one = measureText("A", font, kTwips96Dpi);
    const TextExtent first = measureText("Загрузка", font, kTwips96Dpi);
    const TextExtent second = measureText("50%", font, kTwips96Dpi);

    // A carriage return with its newline is one break, so both texts are two lines high, not
    // three.
    for (const char* text : {"Загрузка\n50%", "Загрузка\r\n50%"}) {
        SCOPED_TRACE(text);
        const TextExtent two = measureText(text, font, kTwips96Dpi);
        EXPECT_EQ(two.height, 2 * one.height);
        // The width of several lines is that of the widest, with nothing added for the break.
        EXPECT_EQ(two.width, std::max(first.width, second.width));
    }
    // The empty line between the two breaks counts at full height.
    EXPECT_EQ(measureText("A\n\nA", font, kTwips96Dpi).height, 3 * one.height);

    std::string longLine;
    for (int i = 0; i < 40; ++i) longLine += kCaption + " ";
    const TextExtent wide = measureText(longLine, font, kTwips96Dpi);
    EXPECT_EQ(wide.height, one.height);
    // Forty captions on one line must be wider than thirty, so nothing was wrapped or cut short;
    // the exact width is left open.
    EXPECT_GT(wide.width, 30 * measureText(kCaption, font, kTwips96Dpi).width);
}

TEST(TextMeasureTest, InvalidUtf8AndEmbeddedNulAreTolerated) {
    // Pango warns through GLib about text it cannot use; while this runs, a warning aborts.
    const GLogLevelFlags fatal = g_log_set_always_fatal(
        GLogLevelFlags(G_LOG_FATAL_MASK | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL));
    const Font font("MS Sans Serif", 8.25);
    const int32_t digits = measureText("50%", font, kTwips96Dpi).width;
    // A bad byte shows as a replacement character; text ends at a NUL.
    EXPECT_GT(measureText("\xff\xfe"
                          "50%",
                          font, kTwips96Dpi)
                  .width,
              digits);
    // The length of 10 is given because the string would otherwise be built only up to the NUL:
    // three characters, the NUL and the six letters of "hidden".
    EXPECT_EQ(measureText(std::string("50%\0hidden", 10), font, kTwips96Dpi).width, digits);

    TextLayout layout;
    // The first byte opens a two-byte sequence, but the next is a plain "(", so the sequence is
    // broken off in the middle.
    layout.measure("\xc3\x28 50%", makeFont(), kTwips96Dpi);
    Image image(80, 20, kBackground);
    layout.draw(image, 0, 0, everything(image), RGB(0, 0, 0));
    EXPECT_GT(countChanged(image, kBackground), 0);

    // Only EXPECT checks are used above, since a failed ASSERT would return early and leave
    // warnings fatal for later tests.
    g_log_set_always_fatal(fatal);
}

// ---- drawing --------------------------------------------------------------------------------

TEST(TextDrawTest, CyrillicCaptionShowsInItsColourInsideItsExtentOnly) {
    const COLORREF color = RGB(200, 30, 60);
    // COLORREF keeps red in its lowest byte while the image's pixels keep blue there, so the
    // colour is converted before pixels are compared.
    const uint32_t solid = argbFromColorref(color);
    TextLayout layout;
    const TextExtent e = layout.measure(kCaption, makeFont(), kTwips96Dpi);
    ASSERT_GT(e.width, 0);

    Image image(160, 50, kBackground);
    // A start away from 0,0, and different on each axis, makes a lost or swapped offset visible.
    const int32_t x = 13, y = 9;
    layout.draw(image, x, y, everything(image), color);

    EXPECT_GT(countPixels(image, solid), 5);
    int changed = 0;
    for (int32_t py = 0; py < image.height(); ++py) {
        for (int32_t px = 0; px < image.width(); ++px) {
            const uint32_t p = image.pixel(px, py);
            if (p == kBackground) continue;
            ++changed;
            SCOPED_TRACE(testing::Message() << "pixel " << px << "," << py);
            // This holds for an upright caption; italic letters may leave the logical box, as a
            // later test requires.
            EXPECT_TRUE(px >= x && px < x + e.width && py >= y && py < y + e.height);
            // Anti-aliased edges mix the background and the colour, channel by channel.
            for (int shift : {0, 8, 16}) {
                const uint32_t c = (p >> shift) & 0xFF, lo = (solid >> shift) & 0xFF,
                               hi = (kBackground >> shift) & 0xFF;
                // The bounds are sorted per channel because the text colour may lie on either side
                // of the background: red runs from 200 to 240 and green from 30 to 240 here.
                EXPECT_GE(c, std::min(lo, hi));
                EXPECT_LE(c, std::max(lo, hi));
            }
            // The background is opaque, so blending must leave it opaque at the edges too.
            EXPECT_EQ(p >> 24, 0xFFu);
        }
    }
    EXPECT_GT(changed, countPixels(image, solid));  // there are edge pixels too
}

TEST(TextDrawTest, ClipAndTargetBoundsLimitWhatChangesAndNothingElseMoves) {
    TextLayout layout;
    const TextExtent e =
        layout.measure(kCaption, makeFont("MS Sans Serif", 8.25, true), kTwips96Dpi);
    const COLORREF color = RGB(0, 90, 255);
    // The reference is made before the cases and from the same layout, so the mask it needs is the
    // one each case should reuse.
    const Reference ref = drawReference(layout, color);
    // Offsets of half the extent put clip and image edges through the middle of the glyphs, where
    // a wrong skip into the mask would show.
    const int32_t halfW = e.width / 2, halfH = e.height / 2;

    const struct {
        const char* name;
        int32_t x, y;
        RECT clip;
        bool showsSomething;
    } cases[] = {
        {"whole image", 10, 5, {0, 0, 200, 40}, true},
        {"clip smaller than the text", 10, 5, {10 + 3, 5 + 4, 10 + halfW, 5 + halfH + 3}, true},
        {"clip one column wide", 10, 5, {10 + 4, 0, 10 + 5, 40}, true},
        {"clip beyond the image", 10, 5, {-500, -500, 5000, 5000}, true},
        {"text off the top left", -halfW, -halfH, {0, 0, 200, 40}, true},
        {"text off the bottom right", 200 - halfW, 40 - halfH, {0, 0, 200, 40}, true},
        {"text entirely outside", 300, 100, {0, 0, 200, 40}, false},
        {"empty clip", 10, 5, {50, 10, 50, 30}, false},
        {"inverted clip", 10, 5, {120, 30, 20, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image(200, 40, kBackground);
        layout.draw(image, c.x, c.y, c.clip, color);
        int mismatches = 0;
        for (int32_t py = 0; py < image.height(); ++py) {
            for (int32_t px = 0; px < image.width(); ++px) {
                // An empty or inverted clip contains no pixel by this test, so for those the whole
                // image is expected to stay background.
                const bool inClip = px >= c.clip.left && px < c.clip.right && py >= c.clip.top &&
                                    py < c.clip.bottom;
                // Subtracting the draw position turns an image pixel into text coordinates: with
                // the text at 10,5, pixel 14,9 is compared with the reference at 4,4.
                const uint32_t expected = inClip ? ref.at(px - c.x, py - c.y) : kBackground;
                mismatches += image.pixel(px, py) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
        // Guards against a comparison that passes because both pictures are blank where text
        // should show.
        EXPECT_EQ(countChanged(image, kBackground) > 0, c.showsSomething);
    }
    // One rasterisation covers the reference and all the cases, so clipping and moving the text do
    // not make a new mask.
    EXPECT_EQ(layout.rasterCount(), 1u);
}

TEST(TextDrawTest, CompositesTheColourSourceOverByCoverage) {
    // A small size is mostly edges; a large one has long solid runs.
    for (double points : {11.0, 48.0}) {
        SCOPED_TRACE(points);
        TextLayout layout;
        layout.measure(kCaption, makeFont("Times New Roman", points, true), kTwips96Dpi);
        const TextExtent e = layout.extent();

        // White onto transparent black leaves the coverage itself in every channel.
        Image coverage(e.width, e.height, 0);
        layout.draw(coverage, 0, 0, everything(coverage), RGB(255, 255, 255));
        int partial = 0, solid = 0;
        for (int32_t y = 0; y < e.height; ++y) {
            for (int32_t x = 0; x < e.width; ++x) {
                const uint32_t p = coverage.pixel(x, y), a = p >> 24;
                // Multiplying by 0x01010101 copies the coverage into all four channels: 0x80
                // becomes 0x80808080.
                ASSERT_EQ(p, a * 0x01010101u);
                partial += a > 0 && a < 255;
                solid += a == 255;
            }
        }
        // Both partly and fully covered pixels must occur, or one way of blending would go
        // unchecked.
        ASSERT_GT(partial, 20);
        ASSERT_GT(solid, 20);

        const COLORREF color = RGB(40, 120, 220);
        const uint32_t src = argbFromColorref(color);
        // An opaque background, an empty one and two partly transparent ones; in each, no colour
        // channel exceeds alpha, as premultiplied pixels require.
        const uint32_t backgrounds[] = {0xFFFAC80Au, 0x00000000u, 0x80402000u, 0x40404040u};
        for (uint32_t bg : backgrounds) {
            SCOPED_TRACE(testing::Message() << std::hex << bg);
            Image image(e.width, e.height, bg);
            layout.draw(image, 0, 0, everything(image), color);
            for (int32_t y = 0; y < e.height; ++y) {
                for (int32_t x = 0; x < e.width; ++x) {
                    const double a = (coverage.pixel(x, y) >> 24) / 255.0;
                    const uint32_t p = image.pixel(x, y);
                    for (int shift : {0, 8, 16, 24}) {
                        // Alpha follows the same formula as the colours. With coverage 51, a is
                        // 0.2, and over an alpha of 64 the result is 255 * 0.2 + 64 * 0.8 = 102.2.
                        const double want =
                            ((src >> shift) & 0xFF) * a + ((bg >> shift) & 0xFF) * (1 - a);
                        const double got = (p >> shift) & 0xFF;
                        // A difference of up to one step allows for rounding to whole channel
                        // values; for 102.2 both 102 and 103 pass.
                        ASSERT_LE(std::abs(got - want), 1.0) << x << "," << y << " shift " << shift;
                    }
                }
            }
        }
    }
}

TEST(TextDrawTest, InkOverhangingTheLogicalBoxIsDrawnToo) {
    // An italic j's tail reaches back before the text, an italic f leans out past its advance.
    for (const char* name : {"Times New Roman", "MS Sans Serif"}) {
        SCOPED_TRACE(name);
        const FontRef font = makeFont(name, 20);
        // The style is set before measuring, because the layout takes the font as it is at that
        // call.
        font->setItalic(true);
        TextLayout layout;
        const TextExtent e = layout.measure("jf", font, kTwips96Dpi);
        const Reference ref = drawReference(layout, RGB(0, 0, 0));
        int left = 0, right = 0;
        // The loops run through the reference's margin as well, since the ink looked for lies
        // outside the logical box.
        for (int32_t y = -Reference::kMargin; y < e.height + Reference::kMargin; ++y) {
            for (int32_t x = -Reference::kMargin; x < e.width + Reference::kMargin; ++x) {
                const bool inked = ref.at(x, y) != kBackground;
                // Ink before column 0 and ink from the extent's width onward are counted apart, so
                // an overhang kept on one side cannot hide one lost on the other.
                left += inked && x < 0;
                right += inked && x >= e.width;
            }
        }
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
    }
}

TEST(TextDrawTest, UnderlineStrikethroughAndItalicChangeWhatIsDrawn) {
    // The first row (from the top) that has ink in nearly every column of the extent: the
    // glyphs alone never give one, a line across the text does.
    const auto fullRow = [](const Image& image, const TextExtent& e) {
        for (int32_t y = 0; y < e.height; ++y) {
            int inked = 0;
            for (int32_t x = 0; x < e.width; ++x) inked += image.pixel(x, y) != kBackground;
            // Nine tenths leaves room for a line that stops short of the edges; for an extent 80
            // px wide, 72 inked columns are enough.
            if (inked >= e.width * 9 / 10) return y;
        }
        // No row number is negative, so -1 can stand for text without a line across it.
        return -1;
    };
    struct Drawn {
        TextExtent extent;
        Image image;
    };
    // A plain function pointer is enough because the style lambdas capture nothing.
    const auto drawWith = [](void (*style)(Font&)) {
        const FontRef font = makeFont();
        style(*font);
        TextLayout layout;
        // The image starts empty because its size depends on the extent that this same measure
        // returns.
        Drawn d{layout.measure(kCaption, font, kTwips96Dpi), {}};
        d.image = Image(d.extent.width, d.extent.height, kBackground);
        layout.draw(d.image, 0, 0, everything(d.image), RGB(0, 0, 0));
        return d;
    };
    const Drawn plain = drawWith([](Font&) {});
    const Drawn underline = drawWith([](Font& f) { f.setUnderline(true); });
    const Drawn strike = drawWith([](Font& f) { f.setStrikethrough(true); });
    const Drawn italic = drawWith([](Font& f) { f.setItalic(true); });

    // The basis of the checks below: unless the plain caption has no full row, a row found later
    // would not prove a line was drawn.
    EXPECT_EQ(fullRow(plain.image, plain.extent), -1);
    const int underlineRow = fullRow(underline.image, underline.extent);
    const int strikeRow = fullRow(strike.image, strike.extent);
    // The underline must lie in the lower half, and the strikethrough below the top quarter but
    // above the underline.
    EXPECT_GT(underlineRow, plain.extent.height / 2);
    EXPECT_GT(strikeRow, plain.extent.height / 4);
    EXPECT_LT(strikeRow, underlineRow);

    EXPECT_EQ(italic.extent.height, plain.extent.height);
    // Slanting keeps the line height, so the change has to show in the number of inked pixels.
    EXPECT_NE(countPixels(italic.image, kBackground), countPixels(plain.image, kBackground));
}

TEST(TextDrawTest, HugeTextIsRasterisedOnlyWhereItShows) {
    // 2048 pt is an em of 2730 pixels: the whole caption would be tens of megapixels.
    TextLayout layout;
    const TextExtent e = layout.measure(kCaption, makeFont("MS Sans Serif", 2048), kTwips96Dpi);
    // Makes sure the text is larger than 32 * 1024 * 1024 pixels, so the mask limit below could
    // not be met by rasterising all of it.
    ASSERT_GT(static_cast<int64_t>(e.width) * e.height, int64_t{32} << 20);

    // Two views: across the top of the first letter and the middle of the caption.
    const struct { int32_t x, y; } views[] = {{0, -600}, {-e.width / 2, -e.height / 2}};
    const auto drawView = [&](int32_t x, int32_t y) {
        Image image(281, 52, kBackground);
        layout.draw(image, x, y, everything(image), RGB(0, 0, 0));
        return image;
    };
    const Image first = drawView(views[0].x, views[0].y);
    EXPECT_GT(countChanged(first, kBackground), 0);
    // The view has 281 * 52 = 14612 pixels, so a mask of up to 1 MiB leaves room around it but not
    // for the whole caption.
    EXPECT_LE(layout.maskBytes(), size_t{1} << 20);
    const uint64_t rasters = layout.rasterCount();
    drawView(views[0].x, views[0].y);
    EXPECT_EQ(layout.rasterCount(), rasters);  // the same view reuses its mask

    drawView(views[1].x, views[1].y);
    // The second view lies outside what the first mask covers, so it has to be rasterised anew.
    EXPECT_GT(layout.rasterCount(), rasters);
    EXPECT_LE(layout.maskBytes(), size_t{1} << 20);
    const Image again = drawView(views[0].x, views[0].y);
    // Coming back to the first view must give identical pixels, whatever masks were made in
    // between.
    EXPECT_TRUE(std::equal(first.data(), first.data() + 281 * 52, again.data()));
}

// ---- caching --------------------------------------------------------------------------------

TEST(TextLayoutCacheTest, ReshapesOnlyWhenTextFontOrResolutionChanges) {
    const FontRef font = makeFont();
    TextLayout layout(TextLayout::Shaping::Plain);  // counts its own shaping, whatever is shared
    const TextExtent small = layout.measure(kCaption, font, kTwips96Dpi);
    EXPECT_EQ(layout.shapeCount(), 1u);
    // A copy of the string is passed so that a match must come from the contents, not from the
    // address.
    EXPECT_EQ(layout.measure(std::string(kCaption), font, kTwips96Dpi), small);
    EXPECT_EQ(layout.shapeCount(), 1u);

    font->setSize(12);  // the same object, a new version
    const TextExtent large = layout.measure(kCaption, font, kTwips96Dpi);
    EXPECT_EQ(layout.shapeCount(), 2u);
    EXPECT_GT(large.height, small.height);
    EXPECT_GT(large.width, small.width);
    layout.measure(kCaption, font, kTwips96Dpi);
    EXPECT_EQ(layout.shapeCount(), 2u);

    const struct {
        const char* change;
        std::string text;
        FontRef font;
        float twips;
    } steps[] = {
        {"resolution", kCaption, font, kTwips120Dpi},
        {"another font object of equal value", kCaption, makeFont("MS Sans Serif", 12),
         kTwips120Dpi},
        {"text", "Загрузка 51%", nullptr, kTwips120Dpi},
    };
    // Counting on from the current value lets each step require exactly one more shaping.
    uint64_t expected = layout.shapeCount();
    FontRef current = font;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        // A null font keeps the one from the step before, so the last step changes the text alone.
        if (s.font) current = s.font;
        layout.measure(s.text, current, s.twips);
        EXPECT_EQ(layout.shapeCount(), ++expected);
        // Measuring again with the same inputs shows that the new state was kept, not merely
        // shaped once.
        layout.measure(s.text, current, s.twips);
        EXPECT_EQ(layout.shapeCount(), expected);
    }
}

// Shared measurements against the plain layout, through each thing that changes how text shapes,
// the font changed in place each time: the first pass fills the shared table, the second is
// served from it by a fresh layout, which must still draw exactly what the plain one draws.
TEST(TextLayoutCacheTest, SharedMeasurementsMatchThePlainLayoutThroughEveryChange) {
    // Each row differs from the one above in a single property, so a property missing from the
    // shared table's key would return the previous row's result.
    const struct {
        const char* change;
        std::string text;
        const char* name;
        double size;
        int16_t weight;
        bool italic, underline, strikethrough;
        float twips;
    } states[] = {
        {"caption", kCaption, "MS Sans Serif", 8.25, 400, false, false, false, kTwips96Dpi},
        {"text", " 20%", "MS Sans Serif", 8.25, 400, false, false, false, kTwips96Dpi},
        {"weight", " 20%", "MS Sans Serif", 8.25, 700, false, false, false, kTwips96Dpi},
        {"text again", " 80%", "MS Sans Serif", 8.25, 700, false, false, false, kTwips96Dpi},
        {"italic", " 80%", "MS Sans Serif", 8.25, 700, true, false, false, kTwips96Dpi},
        {"underline", " 80%", "MS Sans Serif", 8.25, 700, true, true, false, kTwips96Dpi},
        {"strikethrough", " 80%", "MS Sans Serif", 8.25, 700, true, true, true, kTwips96Dpi},
        {"size", " 80%", "MS Sans Serif", 12, 700, true, true, true, kTwips96Dpi},
        {"family", " 80%", "Courier New", 12, 700, true, true, true, kTwips96Dpi},
        {"resolution", " 80%", "Courier New", 12, 700, true, true, true, kTwips120Dpi},
        {"invalid UTF-8", "\xff 80%", "Courier New", 12, 700, true, true, true, kTwips120Dpi},
        {"empty", "", "Courier New", 12, 700, true, true, true, kTwips120Dpi},
    };
    const FontRef font = makeFont();
    TextLayout plain(TextLayout::Shaping::Plain), filling, served;
    // Two separate layouts are used for the passes, so what the second reuses must come from the
    // shared tables and not from its own last measure.
    for (int pass = 0; pass < 2; ++pass) {
        TextLayout& shared = pass == 0 ? filling : served;
        for (const auto& s : states) {
            SCOPED_TRACE(std::string(s.change) + (pass == 0 ? ", filling" : ", served"));
            // The one font object is changed in place for every state, so a layout that compared
            // only the pointer would miss the change.
            font->setName(s.name);
            font->setSize(s.size);
            font->setWeight(s.weight);
            font->setItalic(s.italic);
            font->setUnderline(s.underline);
            font->setStrikethrough(s.strikethrough);
            const TextExtent expected = plain.measure(s.text, font, s.twips);
            EXPECT_EQ(shared.measure(s.text, font, s.twips), expected);
            // The count of unknown glyphs has to come with a shared measurement, since the served
            // layout shapes nothing itself.
            EXPECT_EQ(shared.unknownGlyphs(), plain.unknownGlyphs());

            Image want(200, 48, kBackground), got(200, 48, kBackground);
            plain.draw(want, 7, 5, everything(want), RGB(0, 0, 0));
            shared.draw(got, 7, 5, everything(got), RGB(0, 0, 0));
            // The empty state has no ink to find, but its two images are still compared below.
            if (!s.text.empty()) {
                EXPECT_GT(countChanged(want, kBackground), 0);
            }
            EXPECT_TRUE(std::equal(want.data(), want.data() + 200 * 48, got.data()));
        }
    }
    // Every state of the second pass was measured and drawn before, so it came from the tables:
    // its own text was neither shaped nor rasterised for it.
    EXPECT_EQ(served.sharedHits(), std::size(states));
    EXPECT_EQ(served.sharedMaskHits(), std::size(states) - 1);  // the empty text shows nothing
    EXPECT_EQ(served.shapeCount(), 0u);
    EXPECT_EQ(served.rasterCount(), 0u);
}

// A text measured elsewhere but never drawn: the layout shapes it only to rasterise, and the mask
// it makes serves the next layout, until the tables are dropped.
TEST(TextLayoutCacheTest, SharedMasksServeOtherLayoutsAndOnlyRasterisingShapes) {
    const FontRef font = makeFont("MS Sans Serif", 8.25, true);
    TextLayout measuredOnly;
    // No other test here uses this text, so it is not in the shared table yet and this layout has
    // to shape it.
    measuredOnly.measure(" 37%", font, kTwips96Dpi);
    ASSERT_EQ(measuredOnly.shapeCount(), 1u);

    TextLayout first, second;
    const auto drawWith = [&](TextLayout& layout, COLORREF color) {
        const TextExtent e = layout.measure(" 37%", font, kTwips96Dpi);
        // The text is drawn at 4,4 in an image 8 px larger each way, which leaves 4 px around its
        // extent.
        Image image(e.width + 8, e.height + 8, kBackground);
        layout.draw(image, 4, 4, everything(image), color);
        return image;
    };
    const Image drawn = drawWith(first, RGB(0, 0, 0));
    // The extent comes from the shared table, but no mask exists yet, so the draw has to shape the
    // text once in order to rasterise it.
    EXPECT_EQ(first.sharedHits(), 1u);
    EXPECT_EQ(first.shapeCount(), 1u);
    EXPECT_EQ(first.rasterCount(), 1u);
    EXPECT_GT(countChanged(drawn, kBackground), 0);

    // Another colour from the same mask: the colour is not part of what is shared.
    const Image served = drawWith(second, RGB(200, 0, 0));
    EXPECT_EQ(second.shapeCount() + second.rasterCount(), 0u);
    EXPECT_EQ(second.sharedMaskHits(), 1u);
    // Equal counts of touched and of fully covered pixels show that both colours went through the
    // same coverage.
    EXPECT_EQ(countChanged(served, kBackground), countChanged(drawn, kBackground));
    EXPECT_EQ(countPixels(served, argbFromColorref(RGB(200, 0, 0))),
              countPixels(drawn, argbFromColorref(RGB(0, 0, 0))));

    // The layouts above still exist, but a new one can no longer find their results and must do
    // both steps again.
    TextLayout::clearShared();
    TextLayout afresh;
    const Image again = drawWith(afresh, RGB(0, 0, 0));
    // Measuring shapes the text and the draw reuses that, so the count is one and not two.
    EXPECT_EQ(afresh.shapeCount(), 1u);
    EXPECT_EQ(afresh.rasterCount(), 1u);
    EXPECT_TRUE(
        std::equal(drawn.data(), drawn.data() + drawn.width() * drawn.height(), again.data()));
}

TEST(TextLayoutCacheTest, ColourChangesNeitherReshapeNorRerasterise) {
    const FontRef font = makeFont("MS Sans Serif", 8.25, true);
    TextLayout layout;
    layout.measure(" 50%", font, kTwips96Dpi);
    EXPECT_EQ(layout.rasterCount(), 0u);  // measuring alone draws nothing

    Image image(281, 52, kBackground);
    const RECT all = everything(image);
    layout.draw(image, 120, 19, all, RGB(255, 0, 0));
    // The number of fully covered pixels serves as a fingerprint of the mask that the other
    // colours must reproduce.
    const int red = countPixels(image, argbFromColorref(RGB(255, 0, 0)));
    ASSERT_GT(red, 0);

    // The list ends with the first colour, so going back to an earlier colour is tried as well.
    for (COLORREF c : {RGB(0, 0, 255), RGB(0, 128, 0), RGB(255, 0, 0)}) {
        image.fill(kBackground);
        layout.measure(" 50%", font, kTwips96Dpi);
        layout.draw(image, 120, 19, all, c);
        EXPECT_EQ(countPixels(image, argbFromColorref(c)), red);
    }
    // Four draws and four measures so far have cost one shaping and one rasterisation.
    EXPECT_EQ(layout.shapeCount(), 1u);
    EXPECT_EQ(layout.rasterCount(), 1u);

    // A font change rasterises again, on the next draw only.
    font->setBold(false);
    layout.measure(" 50%", font, kTwips96Dpi);
    EXPECT_EQ(layout.rasterCount(), 1u);
    layout.draw(image, 120, 19, all, RGB(0, 0, 0));
    EXPECT_EQ(layout.rasterCount(), 2u);

    // A moved layout keeps its shaped text and mask.
    TextLayout moved = std::move(layout);
    Image fresh(281, 52, kBackground);
    moved.measure(" 50%", font, kTwips96Dpi);
    moved.draw(fresh, 120, 19, all, RGB(0, 0, 0));
    // The counters move along with the layout, and staying at 2 shows that neither the measure nor
    // the draw repeated any work.
    EXPECT_EQ(moved.shapeCount(), 2u);
    EXPECT_EQ(moved.rasterCount(), 2u);
    EXPECT_GT(countChanged(fresh, kBackground), 0);
}

// The packing from overlapping loads against the byte copy it replaces: every length up to one
// past the limit, bytes that differ at each place (a zero and a high bit among them), and the
// same text read from an offset that is not a word boundary.
TEST(ShortTextTest, PackedWordsAreThoseOfTheByteCopy) {
    std::string bytes;
    // The factor 37 is odd, so the values do not repeat within 40 bytes and a byte taken from the
    // wrong place is noticed.
    for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<char>(i * 37 + 1));
    bytes[5] = '\0';
    bytes[12] = static_cast<char>(0xFF);
    for (size_t offset : {0, 1, 3, 7})
        for (size_t n = 0; n <= 18; ++n) {
            // The furthest read ends at 7 + 18 = 25, well inside the 40 bytes, and real text
            // follows each view, so bytes taken from beyond its end would show.
            const std::string_view text(bytes.data() + offset, n);
            const ShortText fast = ShortText::of(text), plain = ShortText::plainOf(text);
            EXPECT_EQ(fast.lo, plain.lo) << n << " bytes at " << offset;
            EXPECT_EQ(fast.hi, plain.hi) << n << " bytes at " << offset;
            EXPECT_EQ(fast.size, plain.size) << n << " bytes at " << offset;
        }
    // Texts that differ in one byte only, or in length only, pack differently.
    EXPECT_NE(ShortText::of(" 20%"), ShortText::of(" 80%"));
    // The explicit length of 2 keeps the NUL in the view; made from the literal alone, it would
    // end before it and equal "a".
    EXPECT_NE(ShortText::of("a"), ShortText::of(std::string_view("a\0", 2)));
    // Seventeen bytes are one more than two 8-byte words hold, so the size becomes a marker
    // instead of the length.
    EXPECT_EQ(ShortText::of(std::string(17, 'W')).size, ShortText::kLong);
}

// A short text written back from its words: its bytes land as memcpy puts them, for every
// length, and nothing around them changes.
TEST(ShortTextTest, WritesBackExactlyItsBytes) {
    std::string source;
    for (int i = 0; i < 16; ++i) source.push_back(static_cast<char>(i * 53 + 7));
    // A zero inside the text must be written back like any other byte and not end the copy.
    source[3] = '\0';
    for (size_t n = 0; n <= 16; ++n) {
        const std::string_view text(source.data(), n);
        std::string fast(24, '#'), plain(24, '#');
        // Writing at 4 in a buffer of 24 leaves four marks before the text and, at the longest
        // length of 16, four after it, so a store that runs over is seen.
        ShortText::of(text).writeTo(fast.data() + 4);
        std::memcpy(plain.data() + 4, text.data(), n);
        EXPECT_EQ(fast, plain) << n << " bytes";
    }
}

}  // namespace
}  // namespace host
