// The appearance properties: each is a shell over a property of a constituent (or of the user
// control); the setters repaint or reposition what depends on them and report the change.

#include "host/error.hpp"
#include "ombre/ombre.hpp"

namespace ombre {

void Ombre::let_ForeColor(uint32_t New_ForeColor) {
    Label1->setForeColor(New_ForeColor);
    PropertyChanged("ForeColor");
}

void Ombre::let_Enabled(bool New_Enabled) {
    setEnabled(New_Enabled);
    PropertyChanged("Enabled");
}

void Ombre::set_Font(host::FontRef New_Font) {
    Label1->setFont(std::move(New_Font));
    UserControl_Resize();
    PropertyChanged("Font");
}

void Ombre::let_Caption(std::string New_Caption) {
    Label1->setCaption(std::move(New_Caption));
    PropertyChanged("Caption");
}

void Ombre::set_MouseIcon(host::PictureRef New_MouseIcon) {
    setMouseIcon(std::move(New_MouseIcon));
    PropertyChanged("MouseIcon");
}

void Ombre::let_MousePointer(int32_t New_MousePointer) {
    setMousePointer(host::cint(New_MousePointer));
    PropertyChanged("MousePointer");
}

// A colour setter repaints the two-colour gradient, replacing a multi-colour one.
void Ombre::let_BeginColor(uint32_t New_BeginColor) {
    Shape1->setBackColor(New_BeginColor);
    const uint32_t endColor = get_EndColor();
    PaintGradient(*Picture1, endColor, New_BeginColor, get_Orientation());
    PropertyChanged("BeginColor");
}

void Ombre::let_EndColor(uint32_t New_EndColor) {
    Picture2->setBackColor(New_EndColor);
    const uint32_t beginColor = get_BeginColor();
    PaintGradient(*Picture1, New_EndColor, beginColor, get_Orientation());
    PropertyChanged("EndColor");
}

void Ombre::let_BackColor(uint32_t New_BackColor) {
    Picture3->setBackColor(New_BackColor);
    PositionCover(get_Value(), get_Min(), get_Max());
    PropertyChanged("BackColor");
}

// The image gets the gradient panel's size, so the stretched picture spans the whole bar and
// shows only inside the cover, which clips it.
void Ombre::set_Picture(host::PictureRef New_Picture) {
    Image1->setPicture(std::move(New_Picture));
    const float width = Picture1->Width();
    const float height = Picture1->Height();
    Image1->Move(0, 0, width, height);
    PropertyChanged("Picture");
}

void Ombre::let_CaptionVisible(bool New_CaptionVisible) {
    state_.CaptionVisible = host::Variant(New_CaptionVisible);
    Label1->setVisible(New_CaptionVisible);
    PropertyChanged("CaptionVisible");
}

void Ombre::set_BackPicture(host::PictureRef New_BackPicture) {
    Image2->setPicture(std::move(New_BackPicture));
    PropertyChanged("BackPicture");
}

}  // namespace ombre
