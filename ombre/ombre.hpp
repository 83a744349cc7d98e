#pragma once
// Ombre: a gradient progress bar. The gradient is painted once into Picture1; progress shows by
// sliding the opaque cover Picture3 over it, so a value change moves one panel and paints
// nothing.

#include <string>

#include "host/controls/image_control.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "host/user_control.hpp"
#include "ombre/enums.hpp"
#include "ombre/state.hpp"

namespace ombre {

class Ombre : public host::UserControl {
  public:
    explicit Ombre(host::Site& site);

    static const host::ClassInfo& typeInfo();
    const host::ClassInfo& classInfo() const override { return typeInfo(); }

    // ---- value model ----
    int32_t get_Min() const { return state_.Min; }
    void let_Min(int32_t New_Min);
    int32_t get_Max() const { return state_.Max; }
    void let_Max(int32_t New_Max);
    int32_t get_Value() const { return state_.Value; }
    void let_Value(int32_t New_Value);
    int32_t get_Orientation() const;
    void let_Orientation(int32_t New_Orientation);
    int32_t get_Percent() const { return state_.Percent; }
    void let_Percent(int32_t New_Percent);

    // ---- layout ----
    int32_t get_Shift() const { return state_.Shift; }
    void let_Shift(int32_t New_Shift);

    // ---- appearance: shells over constituent properties ----
    uint32_t get_ForeColor() const { return Label1->ForeColor(); }
    void let_ForeColor(uint32_t New_ForeColor);
    bool get_Enabled() const { return Enabled(); }
    void let_Enabled(bool New_Enabled);
    host::FontRef get_Font() const { return Label1->Font(); }
    void set_Font(host::FontRef New_Font);
    std::string get_Caption() const { return Label1->Caption(); }
    void let_Caption(std::string New_Caption);
    host::PictureRef get_MouseIcon() const { return MouseIcon(); }
    void set_MouseIcon(host::PictureRef New_MouseIcon);
    int32_t get_MousePointer() const { return MousePointer(); }
    void let_MousePointer(int32_t New_MousePointer);
    uint32_t get_BeginColor() const { return Shape1->BackColor(); }
    void let_BeginColor(uint32_t New_BeginColor);
    uint32_t get_EndColor() const { return Picture2->BackColor(); }
    void let_EndColor(uint32_t New_EndColor);
    uint32_t get_BackColor() const { return Picture3->BackColor(); }
    void let_BackColor(uint32_t New_BackColor);
    host::PictureRef get_Picture() const { return Image1->Picture(); }
    void set_Picture(host::PictureRef New_Picture);
    bool get_CaptionVisible() const { return state_.CaptionVisible.toBoolean(); }
    void let_CaptionVisible(bool New_CaptionVisible);
    host::PictureRef get_BackPicture() const { return Image2->Picture(); }
    void set_BackPicture(host::PictureRef New_BackPicture);

    // ---- multi-colour gradient ----
    void MultiGradient(host::ArrayRef& ArrColor);

    // The two-colour painter; it has no member of its own on the interface (benchmarks drive it).
    void PaintGradient(host::PictureBox& picture, uint32_t farColor, uint32_t nearColor,
                       int32_t orientation);

    // For tests and the container's debugging: the state record and the constituents.
    const State& state() const { return state_; }
    State& mutableState() { return state_; }

    // Design constituents, nested as designed: Image2, Picture1 (Picture3 (Label1, Image1)),
    // Picture2 (Shape1).
    host::ImageControl* Image2;
    host::PictureBox* Picture1;
    host::PictureBox* Picture3;
    host::Label* Label1;
    host::ImageControl* Image1;
    host::PictureBox* Picture2;
    host::Shape* Shape1;

  protected:
    void UserControl_Resize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const host::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(host::PropertyBag& PropBag) override;

  private:
    void PositionCover(int32_t Value, int32_t Min, int32_t Max);
    // The gradient panel is the control inset by Shift on every side (outset for a negative
    // one): error 7 when the panel for `shift` at the present size would exceed the image
    // budget, so such a shift is refused before it is set.
    void checkShiftBudget(int32_t shift) const;
    void attachEventForwarding();

    State state_;
};

// The event interface: Click, DblClick, KeyDown, KeyPress, KeyUp, MouseDown, MouseMove,
// MouseUp (DISPIDs 1 to 8), arguments by reference.
extern const host::EventInfo kOmbreEvents[8];

// The error Value raises above Max.
inline constexpr int32_t kValueAboveMax = 5000;
inline constexpr const char* kValueAboveMaxText =
    "Значение свойства Value не может превышать значение свойства Max.";

}  // namespace ombre
