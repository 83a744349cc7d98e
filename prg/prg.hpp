#pragma once
// Prg: a styled progress bar. A two-colour gradient is painted once into ProgressPic; progress
// shows by moving the opaque cover ProgLbl over it (StaticStyle) or by shortening ProgressPic and
// its raised frame (DynamicStyle), inside one of eight frames of nested 3D layers.

#include <string>
#include <string_view>

#include "host/controls/check_box.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "host/user_control.hpp"
#include "prg/enums.hpp"
#include "prg/state.hpp"

namespace prg {

class Prg : public host::UserControl {
  public:
    explicit Prg(host::Site& site);

    static const host::ClassInfo& typeInfo();
    const host::ClassInfo& classInfo() const override { return typeInfo(); }

    // ---- value model ----
    int16_t get_value() const { return state_.m_Value; }
    void let_value(int16_t New_Value);
    int16_t get_Min() const { return state_.m_Min; }
    void let_Min(int16_t New_Min);
    int16_t get_Max() const { return state_.m_Max; }
    void let_Max(int16_t New_Max);
    int32_t get_ProgressStyle() const { return state_.m_ProgressStyle; }
    void let_ProgressStyle(int32_t New_ProgressStyle);
    int32_t get_GradOrientation() const { return state_.m_GradOrientation; }
    void let_GradOrientation(int32_t New_GradOrientation);
    int32_t get_PrBarOrientation() const { return state_.m_PrBarOrientation; }
    void let_PrBarOrientation(int32_t New_PrBarOrientation);
    int32_t get_Direction() const { return state_.m_Direction; }
    void let_Direction(int32_t New_Direction);

    // ---- frame ----
    int32_t get_BorderStyle() const { return state_.m_BorderStyle; }
    void let_BorderStyle(int32_t New_BorderStyle);
    uint32_t get_BorderColor() const { return BorderShape->BorderColor(); }
    void let_BorderColor(uint32_t New_BorderColor);

    // ---- appearance ----
    uint32_t get_BeginColor();  // repaints the gradient
    void let_BeginColor(uint32_t New_BeginColor);
    uint32_t get_EndColor();  // repaints the gradient
    void let_EndColor(uint32_t New_EndColor);
    std::string get_Caption() const { return CaptionLbl->Caption(); }
    void let_Caption(std::string New_Caption);
    uint32_t get_ForeColor() const { return CaptionLbl->ForeColor(); }
    void let_ForeColor(uint32_t New_ForeColor);
    uint32_t get_BackColor() const { return ProgressPic->BackColor(); }
    void let_BackColor(uint32_t New_BackColor);
    host::FontRef get_Font() const { return CaptionLbl->Font(); }
    void set_Font(host::FontRef New_Font);

    // The gradient painter. Not a member of the interface: the colour getters, GradOrientation
    // and loading run it (and benchmarks drive it).
    void RedrawGradient();

    // For tests and the container's debugging: the state record.
    const State& state() const { return state_; }
    // Whether ProgressPic holds the gradient of the current colours, orientation, edge, size
    // and density: as a value change finds it, and compared in full (the reference).
    bool gradientCurrent() const;
    bool gradientCurrentPlain() const { return painted_ == gradientNow(); }
    // Whether the caption stands where the last centring left it and nothing that centring
    // reads has changed: by the versions of what moved (the fast check a value change makes),
    // and compared in full (the reference).
    bool centringHeld() const;
    bool centringHeldPlain() const;
    State& mutableState() { return state_; }
    // The percent text for a value with the maximum's hundredth worked out afresh, where a
    // value change takes the one kept for the maximum in force (the reference).
    std::string PercentTextPlain(int32_t V) const;

    // Design constituents. On the control, windowless layers bottom first, then the windowed
    // ones: Back3DIn, BorderShape, EndColorShape, BegColorShape, Back3DOut, ProgressPic; inside
    // ProgressPic the cover ProgLbl, and CaptionLbl above it.
    host::Label* Back3DIn;
    host::Shape* BorderShape;
    host::Shape* EndColorShape;
    host::Shape* BegColorShape;
    host::CheckBox* Back3DOut;
    host::PictureBox* ProgressPic;
    host::Label* ProgLbl;
    host::Label* CaptionLbl;

  protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const host::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(host::PropertyBag& PropBag) override;
    void UserControl_Resize() override;

  private:
    // notify: whether re-applying the border style reports "BorderStyle" (not from a layout).
    void Render(bool notify = true);
    // The percent text, built in place: a value change writes the caption without a string.
    struct Percent {
        char text[24];
        size_t size;
        std::string_view view() const { return {text, size}; }
    };
    Percent PercentText(int32_t V) const;
    void ResetBar();
    void RenderStatic(bool notify);
    void RenderDynamic(bool notify);
    void CenterCaption();
    void ApplyBorderStyle(int32_t New_BorderStyle, bool notify);
    void SetPictureEdge(int16_t edge);
    // Repaints the gradient when the bar shows some of it and ProgressPic does not hold the
    // gradient of the current colours, orientation and size.
    void ShowGradient();
    void SplitColor();
    bool DrawBands();

    State state_;
    // What the gradient in ProgressPic was last painted for; nothing painted yet at first.
    struct Painted {
        bool any = false;
        uint32_t begin = 0, end = 0;
        int16_t orientation = 0, edge = 0;
        double width = 0, height = 0;
        float twipsPerPixelX = 0, twipsPerPixelY = 0;  // the same twips are other pixels on
                                                       // a screen of another density
        bool operator==(const Painted&) const = default;
    };
    Painted painted_;
    // What the record above is made from, as the constituents hold it, with the control's
    // geometry version standing for its size: while it is what it was when the record was last
    // found current, it still is, and the size is not worked out again. A painting forgets it.
    struct GradientInputs {
        uint32_t begin = 0, end = 0;
        int16_t orientation = 0, edge = 0;
        uint64_t geometry = 0;  // versions start at 1: nothing found current yet
        float twipsPerPixelX = 0, twipsPerPixelY = 0;
        bool operator==(const GradientInputs&) const = default;
    };
    GradientInputs gradientInputs() const;
    mutable GradientInputs foundCurrent_;
    struct Extent {
        float width = 0, height = 0;
    };
    Extent laidOutPicture_;  // ProgressPic at full length, as the last layout (or design) sized it
    // What the caption was last centred for, and where that left it. The place follows only
    // from ProgressPic's mapping (its geometry version and the density) and the caption's size.
    struct Centring {
        uint64_t picture = 0;  // versions start at 1: nothing centred yet
        float tx = 0, ty = 0;
        double width = 0, height = 0;  // the caption's twips
        bool operator==(const Centring&) const = default;
    };
    Centring centred_;
    double centredX_ = 0, centredY_ = 0;
    uint64_t centredCaption_ = 0;  // the caption's geometry version after its centring move
    Centring centringNow() const;
    bool centredFor(const Centring& now) const;
    bool loading_ = false;  // while the bag is read: the load paints the gradient itself
    Painted gradientNow() const;
    // lMax / 100 and the maximum it is for; a maximum of 0 (never divided by) holds nothing.
    struct PercentScale {
        int32_t max = 0;
        double q = 0;
    };
    mutable PercentScale percentScale_;
    double percentQuotient() const;
    [[gnu::noinline]] double newPercentScale() const;
    static Percent emptyPercent();
    static Percent percentOf(int32_t V, double q);
};

}  // namespace prg
