// The appearance properties: each lives in a property of a constituent. The colour getters and
// setters repaint the gradient; the caption is shared with the percent text; the font is the
// caption's own object, shared by reference.

#include "prg/prg.hpp"

namespace prg {

uint32_t Prg::get_BeginColor() {
    const uint32_t colour = BegColorShape->FillColor();
    RedrawGradient();
    return colour;
}

// The gradient follows the colours: setting one repaints as reading does, so a bar configured
// in code shows its colours without anything reading them back.
void Prg::let_BeginColor(uint32_t New_BeginColor) {
    BegColorShape->setFillColor(New_BeginColor);
    if (!loading_) RedrawGradient();
    PropertyChanged("BeginColor");
}

uint32_t Prg::get_EndColor() {
    const uint32_t colour = EndColorShape->FillColor();
    RedrawGradient();
    return colour;
}

void Prg::let_EndColor(uint32_t New_EndColor) {
    EndColorShape->setFillColor(New_EndColor);
    if (!loading_) RedrawGradient();
    PropertyChanged("EndColor");
}

// Lasts until the next value or Max assignment writes the percent text; not re-centred.
void Prg::let_Caption(std::string New_Caption) {
    CaptionLbl->setCaption(std::move(New_Caption));
    PropertyChanged("Caption");
}

void Prg::let_ForeColor(uint32_t New_ForeColor) {
    CaptionLbl->setForeColor(New_ForeColor);
    PropertyChanged("ForeColor");
}

// The picture's background and the cover; Back3DIn follows only under DynamicStyle exactly
// (other non-static styles recolour it at their next render).
void Prg::let_BackColor(uint32_t New_BackColor) {
    ProgressPic->setBackColor(New_BackColor);
    ProgLbl->setBackColor(New_BackColor);
    if (get_ProgressStyle() == DynamicStyle) Back3DIn->setBackColor(New_BackColor);
    PropertyChanged("BackColor");
}

void Prg::set_Font(host::FontRef New_Font) {
    CaptionLbl->setFont(std::move(New_Font));
    PropertyChanged("Font");
}

}  // namespace prg
