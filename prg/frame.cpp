// The frame: nested layers placed once and sized on every size change, the eight border styles
// that choose which layers show, BorderColor, and the centring of the caption.

#include "host/error.hpp"
#include "prg/prg.hpp"
#include "prg/whole_units.hpp"

namespace prg {

namespace {

// On a control narrower or lower than its frame some sizes come out negative, which a
// constituent refuses; such a layer shrinks to nothing instead of the layout failing.
double atLeastZero(double size) {
    return size < 0 ? 0 : size;
}

enum class ColourStep : uint8_t { None, Back3DInIfStatic, Back3DOut };

struct BorderRow {
    bool back3DOut, back3DIn;
    int16_t pictureEdge;
    bool borderShape;
    ColourStep colour;
};

// Indexed by SetBorderStyle.
constexpr BorderRow kBorderRows[] = {
    {false, false, 0, false, ColourStep::None},             // NonBorder
    {false, false, 0, true, ColourStep::None},              // Simple
    {false, false, 1, false, ColourStep::None},             // SingleSunken
    {false, true, 1, false, ColourStep::Back3DInIfStatic},  // DoubleSunken
    {true, true, 0, false, ColourStep::Back3DOut},          // BorderRaised
    {true, false, 0, false, ColourStep::Back3DOut},         // NoBorderRaised
    {true, true, 1, false, ColourStep::Back3DOut},          // BorderRaised3D
    {true, false, 1, false, ColourStep::Back3DOut},         // NoBorderRaised3D
};

}  // namespace

void Prg::UserControl_Initialize() {
    Back3DIn->Move(10, 10);
    Back3DOut->Move(40, 40);
    ProgressPic->Move(90, 90);
    ProgLbl->Move(0, 0);
    BorderShape->Move(80, 80);
}

// The caption's size is compared as a plain number, in ProgressPic's units, with the control's
// twips. Growing the control raises Resize again inside this one; the outer run then goes on
// with the size the inner run left. The layout returns the bar to full length, so it ends by
// showing the current value as the next render would: without that a dynamic bar showed full
// length and a static cover kept its place while the bar grew or shrank under it. A size
// change is no property change, so the border style is re-applied without a notification.
void Prg::UserControl_Resize() {
    // A dynamic bar is measured at the length the last layout gave it, as a static bar is: in
    // the scale of a shortened picture the caption measures many times its size, and the rule
    // below would grow the control to that.
    ProgressPic->setWidth(laidOutPicture_.width);
    ProgressPic->setHeight(laidOutPicture_.height);
    if (Height() < CaptionLbl->Height()) setHeight(CaptionLbl->Height() + 20.0);
    if (Width() < CaptionLbl->Width()) setWidth(CaptionLbl->Width() + 20.0);
    Back3DIn->setHeight(atLeastZero(Height() - 20.0));
    Back3DIn->setWidth(atLeastZero(Width() - 20.0));
    BorderShape->setHeight(atLeastZero(Height() - 150.0));
    BorderShape->setWidth(atLeastZero(Width() - 150.0));
    Back3DOut->setHeight(atLeastZero(Height() - 70.0));
    Back3DOut->setWidth(atLeastZero(Width() - 70.0));
    ProgressPic->setHeight(atLeastZero(Height() - 180.0));
    ProgressPic->setWidth(atLeastZero(Width() - 180.0));
    laidOutPicture_ = {ProgressPic->Width(), ProgressPic->Height()};
    // The cover spans the picture's interior exactly, so the renderers that pull it back from
    // the far edge uncover the whole gradient at the maximum.
    ProgLbl->setHeight(ProgressPic->ScaleHeight());
    ProgLbl->setWidth(ProgressPic->ScaleWidth());
    CenterCaption();
    ProgressPic->setScaleWidth(512);
    ProgressPic->setScaleHeight(512);
    Render(false);
}

Prg::Centring Prg::centringNow() const {
    const host::ScreenMetrics& screen = Screen();
    return {ProgressPic->geometryVersion(), screen.twipsPerPixelX, screen.twipsPerPixelY,
            CaptionLbl->widthTwips(), CaptionLbl->heightTwips()};
}

bool Prg::centringHeldPlain() const {
    return centredFor(centringNow());
}

// The stored size too: a move gives an auto-sized caption the size of its text.
bool Prg::centredFor(const Centring& now) const {
    return now == centred_ && CaptionLbl->leftTwips() == centredX_ &&
           CaptionLbl->topTwips() == centredY_ && CaptionLbl->Control::widthTwips() == now.width &&
           CaptionLbl->Control::heightTwips() == now.height;
}

// The caption's geometry version unchanged since its centring move stands for its place and
// stored size; with its text's size held current and equal to the one centred for, the full
// comparison cannot find a difference. Only for an auto-sized caption: else the full one judges.
bool Prg::centringHeld() const {
    // The picture first: a dynamic bar's changes length on every value.
    if (ProgressPic->geometryVersion() != centred_.picture) return false;
    const host::Label& caption = *CaptionLbl;
    const host::ScreenMetrics& screen = Screen();
    return caption.autoSizeHeld() && caption.geometryVersion() == centredCaption_ &&
           caption.heldWidthTwips() == centred_.width &&
           caption.heldHeightTwips() == centred_.height && screen.twipsPerPixelX == centred_.tx &&
           screen.twipsPerPixelY == centred_.ty;
}

// Centres the caption in ProgressPic's scale as it stands now, in whole units. A value change
// calls it every time; when nothing it reads changed and the caption is where it left it, the
// move would leave everything as it is, so it is not made.
void Prg::CenterCaption() {
    if (centringHeld()) return;
    const Centring now = centringNow();
    if (centredFor(now)) {
        // Moved away and back: where it stands now is the centred place.
        centredCaption_ = CaptionLbl->geometryVersion();
        return;
    }
    // ScaleWidth and the caption's Width, from the caption's twips already read.
    const host::ScaleAxis& ax = ProgressPic->axisX();
    const host::ScaleAxis& ay = ProgressPic->axisY();
    const auto sw = static_cast<float>(ax.reportedExtent());
    const auto cw = static_cast<float>(ax.twipsToSize(now.width));
    const auto sh = static_cast<float>(ay.reportedExtent());
    const auto ch = static_cast<float>(ay.twipsToSize(now.height));
    const int32_t SW = wholeUnits(sw), CW = wholeUnits(cw);
    const int32_t SH = wholeUnits(sh), CH = wholeUnits(ch);
    // Halves of 32-bit numbers, rounded toward zero: their difference cannot overflow.
    const int32_t top = SH / 2 - CH / 2;
    const int32_t left = SW / 2 - CW / 2;
    CaptionLbl->Move(left, top);
    centred_ = now;
    centredX_ = CaptionLbl->leftTwips();
    centredY_ = CaptionLbl->topTwips();
    centredCaption_ = CaptionLbl->geometryVersion();
}

void Prg::let_BorderStyle(int32_t New_BorderStyle) {
    ApplyBorderStyle(New_BorderStyle, true);
}

void Prg::ApplyBorderStyle(int32_t New_BorderStyle, bool notify) {
    const int32_t before = state_.m_BorderStyle;
    state_.m_BorderStyle = New_BorderStyle;
    const int32_t style = get_BorderStyle();
    if (style >= NonBorder && style <= NoBorderRaised3D) {
        const BorderRow& row = kBorderRows[style];
        Back3DOut->setVisible(row.back3DOut);
        Back3DIn->setVisible(row.back3DIn);
        SetPictureEdge(row.pictureEdge);
        BorderShape->setVisible(row.borderShape);
        if (row.colour == ColourStep::Back3DOut)
            Back3DOut->setBackColor(BorderShape->BorderColor());
        else if (row.colour == ColourStep::Back3DInIfStatic && get_ProgressStyle() == StaticStyle)
            Back3DIn->setBackColor(BorderShape->BorderColor());
    }
    int16_t copy;
    try {
        copy = host::cint(style);
    } catch (const host::RuntimeError&) {
        // Refused (outside 16 bits, so no row ran): the stored style stays the one in force, so
        // the getter and a save never report a style that was not applied.
        state_.m_BorderStyle = before;
        throw;
    }
    state_.iBorderStyle = copy;
    if (notify) PropertyChanged("BorderStyle");
}

// The edge takes its room from the interior, which carries the 512-unit scale. The cover keeps
// its place in that scale and the caption is centred again, as a layout with the new edge would
// place them, and the gradient is painted again for the new interior when the bar shows it.
void Prg::SetPictureEdge(int16_t edge) {
    if (ProgressPic->BorderStyle() == edge) return;
    const float left = ProgLbl->Left(), top = ProgLbl->Top();
    const float width = ProgLbl->Width(), height = ProgLbl->Height();
    ProgressPic->setBorderStyle(edge);
    ProgLbl->Move(left, top, width, height);
    CenterCaption();
    ShowGradient();
}

void Prg::let_BorderColor(uint32_t New_BorderColor) {
    BorderShape->setBorderColor(New_BorderColor);
    Back3DOut->setBackColor(BorderShape->BorderColor());
    PropertyChanged("BorderColor");
}

}  // namespace prg
