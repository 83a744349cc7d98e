// The 22 property-bag entries: the starting values of a new control, and the reads and writes
// in their fixed orders. The reader's and the writer's defaults differ for four keys; what a
// save and a load do to those values is part of the stored format, so neither side is "fixed".

#include "host/error.hpp"
#include "ombre/ombre.hpp"

namespace ombre {

using host::Variant;
using host::bag::colourOf;
using host::bag::Integer;
using host::bag::Long;

void Ombre::UserControl_InitProperties() {
    state_.Min = 0;
    state_.Max = 100;
    state_.Value = 50;
    // Runs a whole layout while Orientation is still empty, which lays out as vertical.
    set_Font(get_Font());
    state_.Orientation = Integer(1);
    state_.Percent = 0;
    state_.Shift = 0;
    state_.ShowPercent = false;
    state_.CaptionVisible = Integer(1);
    Image2->Move(0, 0, Width(), Height());
}

void Ombre::UserControl_ReadProperties(const host::PropertyBag& PropBag) {
    Picture1->setBackColor(colourOf(PropBag.ReadProperty("BackColor", Long(0x000000FF))));
    Label1->setForeColor(colourOf(PropBag.ReadProperty("ForeColor", Long(0))));
    setEnabled(PropBag.ReadProperty("Enabled", Variant(true)).toBoolean());
    const host::FontRef ambient = AmbientFont();
    Label1->setFont(PropBag.ReadProperty("Font", Variant(ambient)).toObjectOf<host::Font>());
    Shape1->setFillColor(colourOf(PropBag.ReadProperty("FillColor", Long(0))));
    set_Picture(PropBag.ReadProperty("Picture", Variant::nothing()).toObjectOf<host::Picture>());
    Label1->setCaption(PropBag.ReadProperty("Caption", Variant("")).toString());
    set_MouseIcon(
        PropBag.ReadProperty("MouseIcon", Variant::nothing()).toObjectOf<host::Picture>());
    setMousePointer(PropBag.ReadProperty("MousePointer", Integer(0)).toInteger());
    Shape1->setBackColor(colourOf(PropBag.ReadProperty("Color", Long(0x80000009))));
    state_.Min = PropBag.ReadProperty("Min", Integer(0)).toLong();
    state_.Max = PropBag.ReadProperty("Max", Integer(100)).toLong();
    state_.Value = PropBag.ReadProperty("Value", Integer(50)).toLong();
    Shape1->setFillStyle(PropBag.ReadProperty("FillStyle", Integer(1)).toInteger());
    Shape1->setBackColor(colourOf(PropBag.ReadProperty("BeginColor", Long(0x000000FF))));
    Picture2->setBackColor(colourOf(PropBag.ReadProperty("EndColor", Long(0x00FF0000))));
    Shape1->setBackColor(colourOf(PropBag.ReadProperty("BeginColor", Long(0x80000009))));
    Picture2->setBackColor(colourOf(PropBag.ReadProperty("EndColor", Long(0x8000000F))));
    Picture3->setBackColor(colourOf(PropBag.ReadProperty("BackColor", Long(0x80000005))));
    set_Picture(PropBag.ReadProperty("Picture", Variant::nothing()).toObjectOf<host::Picture>());
    state_.Orientation = PropBag.ReadProperty("Orientation", Integer(1));
    state_.Percent = PropBag.ReadProperty("Percent", Integer(0)).toLong();
    const int32_t shift = PropBag.ReadProperty("Shift", Integer(0)).toLong();
    checkShiftBudget(shift);
    state_.Shift = shift;
    state_.ShowPercent = PropBag.ReadProperty("ShowPercent", Integer(0)).toBoolean();
    state_.CaptionVisible = PropBag.ReadProperty("CaptionVisible", Integer(1));
    // The caption shows as the loaded flag says: a reopened form keeps the captions its author
    // hid. An entry that reads as no Boolean leaves the caption as designed, as before.
    try {
        Label1->setVisible(get_CaptionVisible());
    } catch (const host::RuntimeError&) {
    }
    set_BackPicture(
        PropBag.ReadProperty("BackPicture", Variant::nothing()).toObjectOf<host::Picture>());
}

void Ombre::UserControl_WriteProperties(host::PropertyBag& PropBag) {
    PropBag.WriteProperty("BackColor", Long(Picture3->BackColor()), Long(0x8000000F));
    PropBag.WriteProperty("ForeColor", Long(Label1->ForeColor()), Long(0x80000012));
    PropBag.WriteProperty("Enabled", Variant(Enabled()), Variant(true));
    const host::FontRef font = Label1->Font();
    PropBag.WriteProperty("Font", Variant(font), Variant(AmbientFont()));
    PropBag.WriteProperty("FillColor", Long(Shape1->FillColor()), Long(0));
    PropBag.WriteProperty("FillStyle", Integer(Shape1->FillStyle()), Integer(1));
    PropBag.WriteProperty("Caption", Variant(Label1->Caption()), Variant(""));
    PropBag.WriteProperty("MouseIcon", Variant(get_MouseIcon()), Variant::nothing());
    PropBag.WriteProperty("MousePointer", Integer(MousePointer()), Integer(0));
    PropBag.WriteProperty("Color", Long(Shape1->BackColor()), Long(0x80000009));
    PropBag.WriteProperty("Min", Variant(state_.Min), Integer(0));
    PropBag.WriteProperty("Max", Variant(state_.Max), Integer(100));
    PropBag.WriteProperty("Value", Variant(state_.Value), Integer(50));
    PropBag.WriteProperty("BeginColor", Long(Shape1->BackColor()), Long(0x000000FF));
    PropBag.WriteProperty("EndColor", Long(Picture2->BackColor()), Long(0x00FF0000));
    PropBag.WriteProperty("Orientation", state_.Orientation, Integer(1));
    PropBag.WriteProperty("Percent", Variant(state_.Percent), Integer(0));
    PropBag.WriteProperty("Shift", Variant(state_.Shift), Integer(0));
    PropBag.WriteProperty("Picture", Variant(get_Picture()), Variant::nothing());
    PropBag.WriteProperty("ShowPercent", Variant(state_.ShowPercent), Integer(0));
    PropBag.WriteProperty("CaptionVisible", state_.CaptionVisible, Integer(1));
    PropBag.WriteProperty("BackPicture", Variant(get_BackPicture()), Variant::nothing());
}

}  // namespace ombre
