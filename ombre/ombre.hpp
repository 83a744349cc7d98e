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

    // ---- colours the painters use (the holders are design constituents) ----
    uint32_t get_BeginColor() const { return Shape1->BackColor(); }
    uint32_t get_EndColor() const { return Picture2->BackColor(); }

    // ---- multi-colour gradient ----
    void MultiGradient(host::ArrayRef& ArrColor);

    // For tests and the host's debugging: the state record and the constituents.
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

  private:
    void PositionCover(int32_t Value, int32_t Min, int32_t Max);
    void PaintGradient(host::PictureBox& picture, uint32_t farColor, uint32_t nearColor,
                       int32_t orientation);

    State state_;
};

// The error Value raises above Max.
inline constexpr int32_t kValueAboveMax = 5000;
inline constexpr const char* kValueAboveMaxText =
    "Значение свойства Value не может превышать значение свойства Max.";

}  // namespace ombre
