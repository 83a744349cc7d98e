// The layout and repaint driver: arranges the constituents, repaints the two-colour gradient
// and puts the cover back at the current percentage. Every statement runs even if an earlier
// one failed (a refused negative size, an overflowing 2 x Shift).

#include "host/error.hpp"
#include "host/image.hpp"
#include "host/scale.hpp"
#include "ombre/ombre.hpp"

namespace ombre {

using host::ResumeNext;

namespace {
// 2 x Shift is a 32-bit product with overflow check.
double twiceShift(int32_t shift) {
    return host::clng(2.0 * shift);
}
}  // namespace

void Ombre::UserControl_Resize() {
    ResumeNext run;
    run([&] { state_.CoverForced = true; });
    int32_t min = 0, max = 0, value = 0;
    run([&] {
        min = get_Min();
        max = get_Max();
        value = get_Value();
    });
    run([&] { Label1->setWidth(Screen().widthTwips()); });
    run([&] { Label1->setHeight(Screen().heightTwips()); });
    run([&] { Picture1->Move(0, 0, Width(), Height()); });
    // Picture1.Width and Height are twips here (the control's scale); the cover's numbers are
    // taken in Picture1's scale of the moment: twips on the first layout, 100 x 100 after.
    int32_t orientation = -1;
    bool known = false;
    run([&] {
        orientation = get_Orientation();
        known = true;
    });
    if (known && orientation == Horizontal) {
        run([&] { Picture3->setWidth(Picture1->Width() - twiceShift(state_.Shift)); });
        run([&] { Picture3->setTop(0); });
        run([&] { Picture3->setHeight(Picture1->Height()); });
    } else if (known && orientation == Vertical) {
        run([&] { Picture3->setLeft(0); });
        run([&] { Picture3->setWidth(Picture1->Width()); });
        run([&] { Picture3->setHeight(Picture1->Height() - twiceShift(state_.Shift)); });
    }
    run([&] { Picture1->setLeft(static_cast<float>(state_.Shift)); });
    run([&] { Picture1->setTop(static_cast<float>(state_.Shift)); });
    run([&] { Picture1->setWidth(Width() - twiceShift(state_.Shift)); });
    run([&] { Picture1->setHeight(Height() - twiceShift(state_.Shift)); });
    run([&] { Image1->setWidth(Picture1->Width()); });
    run([&] { Image1->setHeight(Picture1->Height()); });
    run([&] { Image1->setLeft(0); });
    run([&] { Image1->setTop(0); });
    run([&] { Image2->Move(0, 0, Width(), Height()); });
    run([&] { Picture1->setScaleHeight(100); });
    run([&] { Picture1->setScaleWidth(100); });
    run([&] { PaintGradient(*Picture1, get_EndColor(), get_BeginColor(), get_Orientation()); });
    run([&] { PositionCover(value, min, max); });
}

void Ombre::checkShiftBudget(int32_t shift) const {
    host::checkImageBudget(host::pixelEdge(Width() - 2.0 * shift, Screen().twipsPerPixelX),
                           host::pixelEdge(Height() - 2.0 * shift, Screen().twipsPerPixelY),
                           "the gradient panel");
}

void Ombre::let_Shift(int32_t New_Shift) {
    checkShiftBudget(New_Shift);
    state_.Shift = New_Shift;
    PropertyChanged("Shift");
    UserControl_Resize();
}

}  // namespace ombre
