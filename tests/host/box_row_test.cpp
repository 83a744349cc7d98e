// A row of box fills drawn at once against the same boxes drawn with one Line call each: the
// pixels, the area known opaque, the fills issued and the error raised must be the same, on
// picture boxes of several sizes and scales and on rows laid every way a painter might.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "box_fractions.hpp"
#include "host/controls/picture_box.hpp"
#include "host/error.hpp"
#include "host/gdi.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using namespace testing;

// Sizes are in pixels and scales in units across the box. The bands rows() lays are 1/256 of the
// extent wide, so the width decides what a band covers: 800 / 256 is 3.125 pixels, while 97 / 256
// is under half a pixel.
constexpr PictureCase kPictures[] = {
    {"gradient bar", 265, 36, 1, 15, 512, 512},
    {"wide bar", 1904, 24, 1, 15, 512, 512},
    {"bands three or four pixels wide", 800, 12, 0, 15, 512, 512},
    {"narrow, bands under a pixel", 97, 10, 1, 15, 512, 512},
    {"tall, no border", 23, 301, 0, 15, 512, 512},
    {"one pixel high", 50, 1, 0, 15, 512, 512},
    {"twips", 61, 29, 0, 15, 0, 0},
    {"odd screen, reversed scale", 33, 17, 0, 13.333333f, -100, 7},
};

// A row in fractions, so one row serves pictures of every size and scale; draw() turns it into
// scale units.
struct Row {
    std::string what;
    bool vertical;
    float from, to;            // as fractions of the extent across
    // Neighbouring boxes share an edge, so n + 1 edges bound n boxes and `colours` must hold n
    // entries. The edges need not rise: 0.3 followed by 0.2 is a box laid backwards.
    std::vector<float> edges;  // as fractions of the extent along
    std::vector<OLE_COLOR> colours;
};

// The same seed gives the same colours on every run. The mask keeps the top byte zero, so these
// are plain RGB values; rows that need another kind of colour put it in afterwards.
std::vector<OLE_COLOR> someColours(size_t n, uint32_t seed = 0x102030) {
    std::vector<OLE_COLOR> out;
    for (size_t k = 0; k < n; ++k) out.push_back(seed = (seed * 2654435761u + 7) & 0xFFFFFFu);
    return out;
}

// Rows along x and along y: bands as the painters lay them, and rows that leave the short cuts.
std::vector<Row> rows() {
    std::vector<Row> out;
    for (const bool vertical : {false, true}) {
        const std::string axis = vertical ? " down" : " across";
        auto add = [&](const std::string& what, float from, float to, std::vector<float> edges) {
            // Counted before `edges` is moved from in the next statement, where its size could no
            // longer be relied on.
            const size_t n = edges.size() - 1;
            out.push_back({what + axis, vertical, from, to, std::move(edges), someColours(n)});
        };
        std::vector<float> bands, back, wide, under;
        // 514 edges make 513 bands. Edge 256 is 2 * 256 / 512 = 1, the far side, so the bands
        // after it lie outside the box, up to about twice the extent.
        for (int k = 0; k <= 513; ++k) bands.push_back(2.0f * k / 512);
        for (int k = 0; k <= 513; ++k) back.push_back(1.0f - 2.0f * k / 512);
        for (int k = 0; k <= 5; ++k) wide.push_back(k * 0.2f);
        // Each box is 0.0001 of the extent, 0.19 pixels even on the 1904 pixel bar, so many
        // neighbouring edges fall on the same pixel.
        for (int k = 0; k <= 600; ++k) under.push_back(k * 0.0001f);
        std::vector<float> past;
        for (int k = 0; k <= 700; ++k) past.push_back(-0.3f + k * 0.0023f);
        add("gradient bands", 0, 1, bands);
        add("bands from the far edge", 0, 1, back);
        add("bands reversed across", 1, 0, bands);
        add("bands across part", 0.25f, 0.6f, bands);
        add("bands before the start", -0.5f, 1, {-0.3f, -0.2f, -0.1f, 0.05f, 0.1f});
        add("five wide boxes", 0, 1, wide);
        add("boxes thinner than a pixel", 0, 1, under);
        add("thin boxes from before the start to past the end", 0, 1, past);
        add("one box", 0, 1, {0.4f, 0.7f});
        add("empty boxes only", 0, 1, {0.5f, 0.5f, 0.5f});
        add("outside across", 1.5f, 2, bands);
        add("going back and forth", 0, 1, {0.1f, 0.3f, 0.2f, 0.5f, 0.4f, 0.9f});
        add("with a gap", 0, 1, {0.1f, 0.2f, 0.6f, 0.7f});
        // Scaling pushes one edge out of range: 3e38 * 512 overflows a float to infinity, while
        // -1e30 * 512 stays finite.
        add("huge and tiny", 0, 1, {-1e30f, 0.1f, 3e38f, 1e-30f});
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        add("infinities", 0, 1, {-inf, 0.3f, inf, 0.5f});
        add("not a number", 0, nan, {0.1f, nan, 0.4f});
        Row system{"a system colour" + axis, vertical, 0, 1, {0.1f, 0.2f, 0.3f}, someColours(2)};
        system.colours[1] = 0x80000005u;
        out.push_back(system);
        // The refused colour stands at index 40 of 513, so the fills issued and the pixels drawn
        // ahead of the error are compared as well as its number.
        Row bad{"a colour Line refuses" + axis, vertical, 0, 1, bands, someColours(513)};
        bad.colours[40] = 0x12345678u;
        out.push_back(bad);
    }
    return out;
}

class BoxRowTest : public ::testing::Test {
  protected:
    BasicSite site;
    // Built from `site`, so it must stay declared after it.
    BareControl uc{site};
    // Room for every picture in the table: the widest is 1904 pixels and the tallest 301.
    void SetUp() override { uc.setExtent(2000 * 15, 400 * 15); }

    // Draws the row into `b` one way, returning the fills issued and the error raised (0: none).
    static std::pair<uint64_t, int32_t> draw(PictureBox& b, const Row& r, bool atOnce) {
        // Read from the box at each call, so a scale changed between two draws changes the units
        // of the next row. With a width of 512, the fraction 2 / 512 becomes 2 units.
        const float sw = b.ScaleWidth(), sh = b.ScaleHeight();
        const float along = r.vertical ? sh : sw, across = r.vertical ? sw : sh;
        std::vector<float> edges;
        for (const float e : r.edges) edges.push_back(e * along);
        const PictureBox::BoxRow row{r.vertical, r.from * across, r.to * across, edges, r.colours};
        // The counter runs on from draw to draw, so only the difference belongs to this row.
        const uint64_t fills = gdiCounters().fills;
        int32_t error = 0;
        try {
            if (atOnce)
                b.boxFills(row);
            else
                b.boxFillsOneByOne(row);
        } catch (const RuntimeError& e) {
            // Caught here rather than passed on, so a row that fails part way still reports the
            // fills it issued.
            error = e.number();
        }
        return {gdiCounters().fills - fills, error};
    }

    static void expectSame(const PictureBox& a, const PictureBox& b, const std::string& what) {
        const Image* ia = a.persistentImage();
        const Image* ib = b.persistentImage();
        // Both boxes may lack an image, but not just one of them. The opaque areas are compared
        // even when there is none.
        ASSERT_EQ(ia == nullptr, ib == nullptr) << what;
        EXPECT_EQ(a.opaqueArea(), b.opaqueArea()) << what;
        if (!ia) return;
        ASSERT_EQ(ia->width(), ib->width()) << what;
        ASSERT_EQ(ia->height(), ib->height()) << what;
        // Every mismatch is counted but only the first three are printed. The sizes are asserted
        // beforehand because `ib` is read at the coordinates of `ia`.
        int mismatches = 0;
        for (int32_t y = 0; y < ia->height(); ++y)
            for (int32_t x = 0; x < ia->width(); ++x)
                if (ia->pixel(x, y) != ib->pixel(x, y) && ++mismatches <= 3)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is "
                                  << argbText(ia->pixel(x, y)) << ", one by one "
                                  << argbText(ib->pixel(x, y));
    }
};

TEST_F(BoxRowTest, DrawsAsOneLineCallABoxDoes) {
    int n = 0;
    for (const PictureCase& p : kPictures) {
        // Must match the case's `tpp` before the boxes are added, since addPicture() multiplies
        // pixels by it: 265 pixels at 15 become 3975 twips.
        site.screenMetrics().twipsPerPixelX = site.screenMetrics().twipsPerPixelY = p.tpp;
        for (const Row& r : rows()) {
            // On a fresh box; over what waits from an earlier fill of the same rows; and again
            // over a finished drawing, as a repaint of the same size draws.
            for (const char* before : {"fresh", "over waiting fills", "repainted"}) {
                const std::string what = std::string(p.what) + ", " + r.what + ", " + before;
                // A running number gives each pair of boxes names of its own under the one
                // control.
                const std::string tag = std::to_string(n++);
                PictureBox& fast = addPicture(uc, "f" + tag, p);
                PictureBox& plain = addPicture(uc, "p" + tag, p);
                // Both boxes get the same earlier drawing by the same calls, so a difference found
                // later comes from the row under test. The first letter of `before` picks the
                // preparation, and a fresh box gets none.
                for (PictureBox* b : {&fast, &plain}) {
                    if (before[0] == 'o')
                        b->Line(0, 0, b->ScaleWidth() / 50, b->ScaleHeight(), 0x3366CCu,
                                PictureBox::LineMode::BoxFill);
                    if (before[0] == 'r') {
                        // The result is dropped: a row that raises an error is still a valid start
                        // for the repaint.
                        draw(*b, r, false);
                        b->persistentImage();
                        b->Cls();
                    }
                }
                const auto got = draw(fast, r, true);
                const auto want = draw(plain, r, false);
                EXPECT_EQ(got.first, want.first) << what << ": fills issued";
                EXPECT_EQ(got.second, want.second) << what << ": error raised";
                expectSame(fast, plain, what);
            }
        }
    }
}

// What one row mapped is not taken for the next where anything differs: the coordinates, the
// axis, the scale, the size or the screen.
TEST_F(BoxRowTest, ARowAfterAChangeIsMappedAgain) {
    const PictureCase& p = kPictures[0];
    site.screenMetrics().twipsPerPixelX = site.screenMetrics().twipsPerPixelY = p.tpp;
    const std::vector<Row> all = rows();
    // Refers into `all`, which therefore has to outlive the cases. The first row is "gradient
    // bands across".
    const Row& bands = all[0];
    // Moves every edge by 0.001 * 512, about half a unit or a quarter of a band, leaving the
    // count, axis and colours alike.
    Row shifted = bands;
    for (float& e : shifted.edges) e += 0.001f;
    // This picture's scale is 512 both ways, so the row turned down has the very same coordinates
    // and differs in its axis alone.
    Row down = bands;
    down.vertical = true;
    const struct {
        const char* what;
        const Row& next;
        std::function<void(PictureBox&)> change;
    } cases[] = {
        {"other coordinates", shifted, [](PictureBox&) {}},
        {"the other axis", down, [](PictureBox&) {}},
        {"another scale", bands, [](PictureBox& b) { b.setScaleWidth(300); }},
        {"another size", bands, [](PictureBox& b) { b.setWidth(b.Width() * 1.7); }},
        {"another screen", bands,
         [this](PictureBox&) {
             // Changes the site both boxes share, not the box passed in, so the second call for
             // the other box changes nothing more.
             site.screenMetrics().twipsPerPixelX = 12;
             site.screenMetrics().twipsPerPixelY = 12;
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Set again for each case, so none starts on the screen another left behind.
        site.screenMetrics().twipsPerPixelX = site.screenMetrics().twipsPerPixelY = p.tpp;
        const std::string tag = std::to_string(n++);
        PictureBox& fast = addPicture(uc, "cf" + tag, p);
        PictureBox& plain = addPicture(uc, "cp" + tag, p);
        // The first row goes through boxFills() on `fast`, so that a mapping kept from it could
        // wrongly serve the next row; `plain` takes the one-by-one way throughout.
        draw(fast, bands, true);
        draw(plain, bands, false);
        fast.persistentImage();
        c.change(fast);
        c.change(plain);
        fast.Cls();
        plain.Cls();
        const auto got = draw(fast, c.next, true);
        const auto want = draw(plain, c.next, false);
        // Compares the pair whole: fills issued and error number.
        EXPECT_EQ(got, want) << c.what;
        expectSame(fast, plain, c.what);
    }
}

}  // namespace
}  // namespace host
