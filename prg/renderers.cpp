// The two bar renderers and the bar's home geometry. Nothing is painted here: StaticStyle moves
// the cover ProgLbl over the fixed gradient, DynamicStyle shortens ProgressPic and its frame
// Back3DOut. Shares such as W / M * V are computed in double precision in that order; each
// position and size is rounded to Single when it is assigned. Both renderers end by applying the
// border style again, which restores the layers the value setter may have hidden.

#include "host/error.hpp"
#include "host/variant.hpp"
#include "prg/prg.hpp"

namespace prg {

namespace {

// W / M * V with the run-time's division rules. A maximum of 0, which only a stored form can
// give (the Max setter keeps it at least 1), shows an empty bar instead of stopping the render
// (and with it the load) with division by zero.
double share(double extent, int32_t M, int32_t V) {
    if (M == 0) return 0;
    return host::fdiv(extent, M) * V;
}

// A share too small for the frame gives a negative size, which a constituent refuses; the bar
// is then drawn empty instead of the render failing.
double atLeastZero(double size) {
    return size < 0 ? 0 : size;
}

}  // namespace

void Prg::ResetBar() {
    ProgressPic->setVisible(false);
    Back3DOut->setVisible(false);
    Back3DOut->Move(40, 40);
    ProgressPic->Move(90, 90);
    Back3DOut->setHeight(atLeastZero(Height() - 70.0));
    Back3DOut->setWidth(atLeastZero(Width() - 70.0));
    ProgressPic->setHeight(atLeastZero(Height() - 180.0));
    ProgressPic->setWidth(atLeastZero(Width() - 180.0));
    ProgressPic->setVisible(true);
    Back3DOut->setVisible(true);
}

// The cover is as long as the picture. From the near edge it starts at the share; from the far
// edge it is pulled back by the share plus 5 units.
void Prg::RenderStatic(bool notify) {
    const int32_t V = state_.lValue, M = state_.lMax;
    ProgLbl->setVisible(true);
    if (state_.iPrBarOrientation == PrBarVertical) {
        const double SH = ProgressPic->ScaleHeight();
        if (state_.iDirection == Standard)
            ProgLbl->Move(0, share(SH, M, -V) - 5);
        else
            ProgLbl->Move(0, share(SH, M, V));
    } else if (state_.iPrBarOrientation == PrBarHorizontal) {
        const double SW = ProgressPic->ScaleWidth();
        if (state_.iDirection == Standard)
            ProgLbl->Move(share(SW, M, V), 0);
        else
            ProgLbl->Move(share(SW, M, -V) - 5, 0);
    }
    // The percent text just written changes the caption's width: centred again, it stays in the
    // middle of the bar as the value changes (and where a reopened bar puts it).
    CenterCaption();
    ApplyBorderStyle(state_.iBorderStyle, notify);
}

// The picture is the share less 170 twips long, the frame the share less 70. Filling from the
// right, each left edge is read back after it was set, so the far edges stay at W - 90 and
// W - 40 (the picture then is the share less 180 long, the frame less 80).
void Prg::RenderDynamic(bool notify) {
    const int32_t V = state_.lValue, M = state_.lMax;
    ProgLbl->setVisible(false);
    Back3DIn->setBackColor(get_BackColor());
    // The control's own size and the share are read once: moving its layers leaves them alone.
    if (state_.iPrBarOrientation == PrBarVertical) {
        const double H = Height(), S = share(H, M, V);
        if (state_.iDirection == Standard) {
            ProgressPic->setTop((H + 90.0) - S);
            Back3DOut->setTop((H + 40.0) - S);
        }
        ProgressPic->setHeight(atLeastZero(S - 170));
        Back3DOut->setHeight(atLeastZero(S - 70));
    } else if (state_.iPrBarOrientation == PrBarHorizontal) {
        const double W = Width(), S = share(W, M, V);
        if (state_.iDirection == Standard) {
            ProgressPic->setWidth(atLeastZero(S - 170));
            Back3DOut->setWidth(atLeastZero(S - 70));
        } else {
            ProgressPic->setLeft((W + 90.0) - S);
            ProgressPic->setWidth(atLeastZero(W - ProgressPic->Left() - 90.0));
            Back3DOut->setLeft((W + 40.0) - S);
            Back3DOut->setWidth(atLeastZero(W - Back3DOut->Left() - 40.0));
        }
    }
    CenterCaption();
    ApplyBorderStyle(state_.iBorderStyle, notify);
}

}  // namespace prg
