/*
 * Paints a user control and its constituents into an Image, limited to the region asked for.
 * render() lays down the back colour, drawChildren() puts siblings in draw order, and
 * drawControl() paints one by its kind, going back into drawChildren() for a picture box. A Clips
 * value is narrowed on the way down. Its hole marks pixels that something drawn later overwrites,
 * so the order used to compute holes must be the order used to draw. Controls also keep a record
 * of what was drawn, so the walk continues into a picture box whose own pixels are hidden.
 */
#include "host/render/renderer.hpp"

#include <cairo.h>

#include <algorithm>

#include "host/controls/check_box.hpp"
#include "host/controls/image_control.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "host/density.hpp"
#include "host/render/copy_drawn.hpp"
#include "host/render/frame3d.hpp"
#include "host/render/occlusion.hpp"
#include "host/user_control.hpp"

namespace host {

namespace {

uint32_t pixelOf(OLE_COLOR c) {
    return argbFromColorref(translateColor(c));
}

// Empty rectangles are accepted, so callers can pass an intersection without testing it first.
void fill(Image& t, const PixelRect& r, uint32_t argb) {
    if (!r.empty()) t.fillRect(r.x0, r.y0, r.x1, r.y1, argb);
}

// A fill of what `hole` leaves of `r`: the hole is painted over later anyway.
void fillOutside(Image& t, const PixelRect& r, const PixelRect& hole, uint32_t argb) {
    forEachOutside(r, hole, [&](const PixelRect& part) { fill(t, part, argb); });
}

// Drawn pixels of a persistent image are opaque and undrawn ones transparent, so a select per
// pixel composites it (and vectorises).
void compositeDrawn(Image& t, const Image& drawn, int32_t ox, int32_t oy, const PixelRect& clip) {
    // Clipping to the placed image keeps both the row and the column read from drawn within its
    // bounds.
    const PixelRect r = clip.intersect({ox, oy, ox + drawn.width(), oy + drawn.height()});
    if (r.empty()) return;
    const int32_t n = r.width();
    for (int32_t y = r.y0; y < r.y1; ++y) {
        uint32_t* d = t.row(y) + r.x0;
        const uint32_t* s = drawn.row(y - oy) + (r.x0 - ox);
        // The test is on alpha alone and nothing is blended: a source pixel with any alpha
        // replaces the target's.
        for (int32_t i = 0; i < n; ++i) d[i] = (s[i] >> 24) ? s[i] : d[i];
    }
}

// True when a visible windowed child (always opaque) covers all of `area`.
bool coveredByWindowedChild(const Container& c, const PixelRect& area) {
    // One child has to cover the area alone. Two that tile it between them do not count, which
    // merely costs a background fill.
    for (const Control* ch : c.children()) {
        if (!ch->windowed() || !ch->Visible()) continue;
        const PixelRect r = ch->absolutePixelRect();
        if (r.x0 <= area.x0 && r.y0 <= area.y0 && r.x1 >= area.x1 && r.y1 >= area.y1) return true;
    }
    return false;
}

void drawPicture(Image& t, const Image& pic, const PixelRect& dest, bool stretch,
                 const PixelRect& clip) {
    const PixelRect vis = dest.intersect(clip);
    if (vis.empty() || pic.empty() || dest.empty()) return;
    // Both surfaces wrap existing pixel memory without copying it, so cairo draws straight into t,
    // and t and pic must outlive them. ARGB32 is premultiplied, as the pixels of a decoded picture
    // are.
    cairo_surface_t* dst = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(t.data()), CAIRO_FORMAT_ARGB32, t.width(), t.height(),
        t.strideBytes());
    // Cairo only reads a source surface; the picture's pixels are never written.
    cairo_surface_t* src = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pic.data())), CAIRO_FORMAT_ARGB32,
        pic.width(), pic.height(), pic.strideBytes());
    cairo_t* cr = cairo_create(dst);
    // The clip is set before the translate and scale, while user space is still target pixels; set
    // later, vis would be moved and scaled too.
    cairo_rectangle(cr, vis.x0, vis.y0, vis.width(), vis.height());
    cairo_clip(cr);
    cairo_translate(cr, dest.x0, dest.y0);
    // A picture 100 wide shown in a dest 250 wide gets a factor of 2.5. The early return on an
    // empty picture also keeps these divisions from having a zero divisor.
    if (stretch)
        cairo_scale(cr, static_cast<double>(dest.width()) / pic.width(),
                    static_cast<double>(dest.height()) / pic.height());
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels for samples that fall outside the picture, so filtering does
    // not blend transparency into the borders of a stretched one.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (stretch) {
        // Given in picture units, which the scale turns into exactly dest.
        cairo_rectangle(cr, 0, 0, pic.width(), pic.height());
        cairo_fill(cr);
    } else {
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(src);
    cairo_surface_destroy(dst);
}

// dx and dy count from the shape's own corner, not from the redrawn region, so hatching painted in
// pieces joins up. Lines repeat every 8 pixels.
bool hatchHit(int16_t style, int32_t dx, int32_t dy) {
    constexpr int32_t k = 8;
    const bool h = dy % k == 0, v = dx % k == 0;
    // A constant dx + dy runs up to the right, a constant dx - dy down to the right. The
    // difference can be negative, and adding k brings its remainder into 0 to 7: -3 becomes 5.
    const bool up = (dx + dy) % k == 0, down = ((dx - dy) % k + k) % k == 0;
    switch (style) {
        case 2:
            return h;
        case 3:
            return v;
        case 4:
            return up;
        case 5:
            return down;
        case 6:
            return h || v;
        case 7:
            return up || down;
        default:
            return false;
    }
}

// Dash patterns in pixels (on, off, on, off ...) for border styles 2 to 5.
bool dashOn(int16_t style, int32_t along) {
    static constexpr int32_t kDash[] = {6, 2}, kDot[] = {1, 1}, kDashDot[] = {6, 2, 1, 2},
                             kDashDotDot[] = {6, 2, 1, 2, 1, 2};
    std::span<const int32_t> p;
    switch (style) {
        case 2:
            p = kDash;
            break;
        case 3:
            p = kDot;
            break;
        case 4:
            p = kDashDot;
            break;
        case 5:
            p = kDashDotDot;
            break;
        default:
            return true;
    }
    int32_t period = 0;
    for (int32_t s : p) period += s;
    // For style 4 the period is 11, so along = 17 gives pos 6. That is past the first 6 and falls
    // in entry 1, a gap, since the odd entries are the off ones.
    int32_t pos = along % period;
    for (size_t i = 0; i < p.size(); ++i) {
        if (pos < p[i]) return i % 2 == 0;
        pos -= p[i];
    }
    // Not reached for the patterns above: pos starts below the sum of the entries, so the loop has
    // returned.
    return true;
}

// Layers go from back to front: back colour, fill or hatch, border. A hatch writes just its lines,
// so the back colour, or whatever was there before, shows between them.
void drawShape(Image& t, const Shape& s, const PixelRect& r, const PixelRect& paint) {
    const PixelRect vis = r.intersect(paint);
    if (vis.empty()) return;
    if (s.BackStyle() == 1) fill(t, vis, pixelOf(s.BackColor()));
    if (s.FillStyle() == 0) {
        fill(t, vis, pixelOf(s.FillColor()));
    } else if (s.FillStyle() >= 2) {
        const uint32_t c = pixelOf(s.FillColor());
        for (int32_t y = vis.y0; y < vis.y1; ++y)
            for (int32_t x = vis.x0; x < vis.x1; ++x)
                if (hatchHit(s.FillStyle(), x - r.x0, y - r.y0)) t.setPixel(x, y, c);
    }
    if (s.BorderStyle() == 0) return;
    const uint32_t c = pixelOf(s.BorderColor());
    const double tpp = s.root().Screen().twipsPerPixelX;
    // Half the size, rounded up, is the most rings that fit: a shape 5 pixels wide takes 3, the
    // last one a single pixel wide. More would turn the rings inside out.
    const int32_t bw = std::min<int32_t>(
        {scaledLineWidth(s.BorderWidth(), tpp), (r.width() + 1) / 2, (r.height() + 1) / 2});
    // Dashes belong to one-pixel borders (at 96 dpi); they lengthen with the line's width.
    const bool dashed = s.BorderStyle() >= 2 && s.BorderStyle() <= 5 && s.BorderWidth() == 1;
    // One step of the dash pattern spans this many pixels: with a unit of 2, the 6 on, 2 off dash
    // becomes 12 on, 4 off.
    const int32_t dashUnit = scaledLineWidth(1, tpp);
    for (int32_t i = 0; i < bw; ++i) {
        const PixelRect ring{r.x0 + i, r.y0 + i, r.x1 - i, r.y1 - i};
        if (!dashed) {
            fill(t, ring.intersect({ring.x0, ring.y0, ring.x1, ring.y0 + 1}).intersect(paint), c);
            fill(t, ring.intersect({ring.x0, ring.y1 - 1, ring.x1, ring.y1}).intersect(paint), c);
            fill(t, ring.intersect({ring.x0, ring.y0, ring.x0 + 1, ring.y1}).intersect(paint), c);
            fill(t, ring.intersect({ring.x1 - 1, ring.y0, ring.x1, ring.y1}).intersect(paint), c);
            continue;
        }
        // The phase is measured from r rather than from ring, so the dashes of neighbouring rings
        // line up and a partial redraw continues the same pattern.
        for (int32_t x = ring.x0; x < ring.x1; ++x) {
            if (!dashOn(s.BorderStyle(), (x - r.x0) / dashUnit)) continue;
            if (paint.contains(x, ring.y0)) t.setPixel(x, ring.y0, c);
            if (paint.contains(x, ring.y1 - 1)) t.setPixel(x, ring.y1 - 1, c);
        }
        for (int32_t y = ring.y0; y < ring.y1; ++y) {
            if (!dashOn(s.BorderStyle(), (y - r.y0) / dashUnit)) continue;
            if (paint.contains(ring.x0, y)) t.setPixel(ring.x0, y, c);
            if (paint.contains(ring.x1 - 1, y)) t.setPixel(ring.x1 - 1, y, c);
        }
    }
}

void drawLabel(Image& t, const Label& l, const PixelRect& r, const PixelRect& paint,
               const PixelRect& hole) {
    const PixelRect vis = r.intersect(paint);
    if (vis.empty()) return;
    if (l.BackStyle() == 1) fillOutside(t, vis, hole, pixelOf(l.BackColor()));
    const int32_t edge = l.borderPixels();
    if (edge && !hides(hole, vis)) drawFrame3D(t, r, kSunkenEdge, paint, edge);
    // Comes before the returns below, so a label with an empty caption or hidden text still notes
    // the version.
    l.noteDrawnFontVersion();
    if (l.Caption().empty()) return;
    const PixelRect area{r.x0 + edge, r.y0 + edge, r.x1 - edge, r.y1 - edge};
    const PixelRect textClip = area.intersect(paint);
    if (textClip.empty()) return;
    const TextExtent e = l.textExtent();  // laid out whether or not it shows, as before
    if (hides(hole, textClip)) return;
    int32_t x = area.x0;
    // With an area from 10 to 110 and text 40 wide, alignment 1 starts at 70 and alignment 2 at
    // 40; other values start at the left edge. Text wider than the area starts left of it in both
    // cases and is cut by textClip.
    if (l.Alignment() == 1) x = area.x1 - e.width;
    if (l.Alignment() == 2) x = area.x0 + (area.width() - e.width) / 2;
    l.layout().draw(t, x, area.y0, RECT{textClip.x0, textClip.y0, textClip.x1, textClip.y1},
                    translateColor(l.ForeColor()));
}

// Rectangles are in target pixels, and paint lies within visible. Passed by const reference and
// copied before a change, so one child's hole never reaches its siblings.
struct Clips {
    PixelRect visible;  // what the container chain lets show
    PixelRect paint;    // visible, limited to the region being redrawn
    PixelRect hole;     // painted over opaquely later: nothing under it needs painting
    bool skipHidden;    // false on the plain path: every hole stays empty
};

// The largest area that a visible child of `c` paints over opaquely, within `visible`.
PixelRect childrenCover(const Container& c, const PixelRect& visible) {
    // A single rectangle is kept, not a union, and on equal areas the first child found stays.
    // Areas are 64-bit because the product of two 32-bit sides can overflow.
    PixelRect best;
    int64_t bestArea = 0;
    for (const Control* ch : c.children()) {
        const PixelRect cover = opaqueCover(*ch).intersect(visible);
        const int64_t area = int64_t{cover.width()} * cover.height();
        if (area > bestArea) best = cover, bestArea = area;
    }
    return best;
}

// Declared ahead because it and drawControl() call each other.
void drawChildren(Image& t, Container& c, const Clips& outer);

void drawControl(Image& t, Control& c, const Clips& clips) {
    if (!c.Visible()) {
        c.markDrawn({});
        return;
    }
    const PixelRect r = c.absolutePixelRect();
    // Records the whole visible part, not just what this pass repaints, so a redraw of a small
    // region does not shrink the record.
    c.markDrawn(r.intersect(clips.visible));
    const PixelRect& paint = clips.paint;
    const PixelRect& hole = clips.hole;
    // Wholly under something drawn later: only the bookkeeping of what it contains is left.
    const bool hidden = hides(hole, r.intersect(paint));
    switch (c.kind()) {
        case ControlKind::UserControl:
            break;
        case ControlKind::PictureBox: {
            auto& box = static_cast<PictureBox&>(c);
            int32_t ox, oy;
            box.clientOrigin(ox, oy);
            const PixelRect client{ox, oy, ox + box.clientPixelRect().width(),
                                   oy + box.clientPixelRect().height()};
            // Children are held to the client, so they cannot paint over the border ring.
            const Clips inner{client.intersect(clips.visible), client.intersect(paint), hole,
                              clips.skipHidden};
            // The children are still visited so that each has its drawn area recorded.
            if (hidden) {
                drawChildren(t, box, inner);
                break;
            }
            // What the box itself paints may lie under one of its children too.
            const PixelRect own =
                clips.skipHidden ? largerHole(hole, childrenCover(box, inner.visible), r) : hole;
            const Image* drawn = box.persistentImage();
            // opaqueArea() is relative to the image, so it is moved to the client's place in the
            // target before being compared with inner.paint.
            const PixelRect opaque = drawn ? box.opaqueArea().offset(ox, oy) : PixelRect{};
            const PixelRect copied = opaque.intersect(inner.paint);
            const bool allCopied = copied == inner.paint;
            const bool covered = allCopied || coveredByWindowedChild(box, inner.paint);
            // A covered client needs no background; the edge paints every pixel of the border
            // ring itself.
            if (!covered) fillOutside(t, r.intersect(paint), own, pixelOf(box.BackColor()));
            if (box.BorderStyle() == 1) drawFrame3D(t, r, kSunkenEdge, paint, box.borderPixels());
            if (drawn) {
                // Where it is drawn all over, rows are copied: no background under it.
                forEachOutside(inner.paint, own, [&](const PixelRect& part) {
                    if (allCopied && clips.skipHidden)
                        copyDrawn(t, *drawn, box.alikeRows(), ox, oy, part);
                    else if (allCopied)
                        copyDrawnPlain(t, *drawn, ox, oy, part);
                    else
                        compositeDrawn(t, *drawn, ox, oy, part);
                });
            }
            // The children get the inherited hole, not own: own may be the cover of one of these
            // very children, which still has to be painted.
            drawChildren(t, box, inner);
            break;
        }
        case ControlKind::Label:
            drawLabel(t, static_cast<Label&>(c), r, paint, hole);
            break;
        case ControlKind::Image: {
            auto& img = static_cast<ImageControl&>(c);
            if (img.Picture() && !hidden)
                drawPicture(t, img.Picture()->image(), r, img.Stretch(), paint);
            break;
        }
        case ControlKind::Shape:
            if (!hidden) drawShape(t, static_cast<Shape&>(c), r, paint);
            break;
        case ControlKind::CheckBox: {
            if (hidden) break;
            auto& box = static_cast<CheckBox&>(c);
            fillOutside(t, r.intersect(paint), hole, pixelOf(box.BackColor()));
            drawFrame3D(t, r, kRaisedEdge, paint,
                        scaledLineWidth(2, box.root().Screen().twipsPerPixelX));
            break;
        }
    }
}

void drawChildren(Image& t, Container& c, const Clips& clips) {
    // Draw order: windowless first, windowed above them.
    constexpr size_t kMaxOrdered = 32;
    const auto& children = c.children();
    // The plain path needs no holes, and a longer list would overrun the fixed arrays below. Both
    // draw in the same order, passing on the clips they were given.
    if (!clips.skipHidden || children.size() > kMaxOrdered) {
        for (int pass = 0; pass < 2; ++pass)
            for (Control* ch : children)
                if (ch->windowed() == (pass == 1)) drawControl(t, *ch, clips);
        return;
    }
    Control* order[kMaxOrdered];
    size_t n = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (Control* ch : children)
            if (ch->windowed() == (pass == 1)) order[n++] = ch;
    // Each child's hole: the largest cover among the siblings drawn after it, or the one it
    // inherits, whichever hides more of it.
    PixelRect after[kMaxOrdered];
    PixelRect best;
    int64_t bestArea = 0;
    // Walks backwards so that best holds just the covers of later siblings. With covers of 0, 600
    // and 400 pixels in draw order, the last child gets an empty hole, the middle one the 400 and
    // the first the 600.
    for (size_t i = n; i-- > 0;) {
        after[i] = best;
        const PixelRect cover = opaqueCover(*order[i]).intersect(clips.visible);
        const int64_t area = int64_t{cover.width()} * cover.height();
        if (area > bestArea) best = cover, bestArea = area;
    }
    for (size_t i = 0; i < n; ++i) {
        Clips own = clips;
        // The two holes are compared by how much of this child they hide, as the larger rectangle
        // may miss it altogether.
        if (!after[i].empty())
            own.hole = largerHole(clips.hole, after[i], order[i]->absolutePixelRect());
        drawControl(t, *order[i], own);
    }
}

}  // namespace

void render(UserControl& control, Image& target, const PixelRect& region, RenderPath path) {
    const PixelRect all{0, 0, target.width(), target.height()};
    const bool skip = path == RenderPath::SkipHidden;
    const Clips clips{all, region.intersect(all), {}, skip};
    if (clips.paint.empty()) return;
    if (!coveredByWindowedChild(control, clips.paint)) {
        // The hole is used for the background alone. The clips passed to drawChildren() keep an
        // empty one, because the child that makes this cover has yet to be drawn.
        const PixelRect hole = skip ? childrenCover(control, all) : PixelRect{};
        fillOutside(target, clips.paint, hole, pixelOf(control.BackColor()));
    }
    control.markDrawn(all);
    drawChildren(target, control, clips);
}

Image render(UserControl& control, RenderPath path) {
    const PixelRect r = control.pixelRect();
    Image target(r.width(), r.height());
    render(control, target, {0, 0, r.width(), r.height()}, path);
    return target;
}

// Draws the control at its place within the user control, not at the target's corner, and without
// the background or siblings around it. The hole starts empty since nothing is drawn afterwards.
void renderSubtree(Control& control, Image& target) {
    const PixelRect all{0, 0, target.width(), target.height()};
    if (control.kind() == ControlKind::UserControl) {
        render(static_cast<UserControl&>(control), target, all);
        return;
    }
    const PixelRect vis = control.visiblePixelRect().intersect(all);
    drawControl(target, control, {vis, vis, {}, true});
}

}  // namespace host
