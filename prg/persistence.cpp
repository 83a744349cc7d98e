// The 15 property-bag entries: the starting values of a new control, and the reads and writes
// in their fixed orders. The order of the reads decides which setter sees which loaded value
// (Max and Min are in place before the value; the gradient is painted once after both colours
// and the orientation; the last render uses the loaded direction), so it is part of the stored
// format. Reader and writer differ in one default ("ForeColor": Integer 0 written, the button
// text colour read), so a black caption loads in the button text colour.

#include "host/error.hpp"
#include "prg/prg.hpp"

namespace prg {

using host::Variant;
using host::bag::colourOf;
using host::bag::Integer;
using host::bag::Long;

// Sets only the persisted fields, lMax and the border style's copy; it applies nothing, so a
// new control shows its design look (and none of the value 50) until a setter runs.
void Prg::UserControl_InitProperties() {
    state_.m_Value = 50;
    state_.m_Min = 0;
    state_.m_Max = 100;
    state_.lMax = 100;
    state_.m_BorderStyle = BorderRaised3D;
    state_.iBorderStyle = BorderRaised3D;
    state_.m_ProgressStyle = StaticStyle;
    state_.m_GradOrientation = GradHorizontal;
    state_.m_PrBarOrientation = PrBarHorizontal;
    state_.m_Direction = Standard;
}

void Prg::UserControl_ReadProperties(const host::PropertyBag& PropBag) {
    State& s = state_;
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loading_);
    CaptionLbl->setCaption(PropBag.ReadProperty("Caption", Variant("0%")).toString());
    CaptionLbl->setForeColor(colourOf(PropBag.ReadProperty("ForeColor", Long(0x80000012u))));
    ProgressPic->setBackColor(colourOf(PropBag.ReadProperty("BackColor", Long(0x8000000Fu))));
    ProgLbl->setBackColor(colourOf(PropBag.ReadProperty("BackColor", Long(0x8000000Fu))));
    // Applied while ProgressStyle still reads 0 and with the border colour of the design.
    s.m_BorderStyle = PropBag.ReadProperty("BorderStyle", Integer(6)).toLong();
    let_BorderStyle(s.m_BorderStyle);
    // Not through the Max setter: a stored 0 or negative maximum stays.
    s.m_Max = PropBag.ReadProperty("Max", Integer(100)).toInteger();
    s.lMax = s.m_Max;
    s.m_Min = PropBag.ReadProperty("Min", Integer(0)).toInteger();
    s.lMin = s.m_Min;
    // lValue holds the stored value even when the setter ignores it (above the stored Max); the
    // setter renders under StaticStyle, horizontal and standard, whatever was stored.
    s.m_Value = PropBag.ReadProperty("Value", Integer(50)).toInteger();
    s.lValue = s.m_Value;
    let_value(s.m_Value);
    s.m_PrBarOrientation = PropBag.ReadProperty("PrBarOrientation", Integer(0)).toLong();
    s.iPrBarOrientation = host::cint(s.m_PrBarOrientation);
    // Stored first, so the setter only brings the painter's copy up to date.
    s.m_GradOrientation = PropBag.ReadProperty("GradOrientation", Integer(0)).toLong();
    let_GradOrientation(s.m_GradOrientation);
    BegColorShape->setFillColor(colourOf(PropBag.ReadProperty("BeginColor", Long(128))));
    let_BeginColor(BegColorShape->FillColor());
    EndColorShape->setFillColor(colourOf(PropBag.ReadProperty("EndColor", Long(255))));
    let_EndColor(EndColorShape->FillColor());
    loading_ = false;
    RedrawGradient();
    s.m_ProgressStyle = PropBag.ReadProperty("ProgressStyle", Integer(0)).toInteger();
    let_ProgressStyle(s.m_ProgressStyle);
    s.m_Direction = PropBag.ReadProperty("Direction", Integer(0)).toLong();
    let_Direction(s.m_Direction);
    // The ambient font is the container's own object; the caption gets a copy of it, since the
    // caption's font is handed out through Font and changed in place.
    const host::FontRef ambient = AmbientFont();
    const Variant ambientCopy = ambient ? Variant(ambient->clone()) : Variant::nothing();
    CaptionLbl->setFont(PropBag.ReadProperty("Font", ambientCopy).toObjectOf<host::Font>());
    // Back3DOut takes the loaded colour; Back3DIn keeps what the style gave it.
    BorderShape->setBorderColor(colourOf(PropBag.ReadProperty("BorderColor", Long(0x80000007u))));
    Back3DOut->setBackColor(BorderShape->BorderColor());
}

// Reads the constituents directly (the colour getters would repaint) and changes nothing.
void Prg::UserControl_WriteProperties(host::PropertyBag& PropBag) {
    const State& s = state_;
    PropBag.WriteProperty("BeginColor", Long(BegColorShape->FillColor()), Long(128));
    PropBag.WriteProperty("EndColor", Long(EndColorShape->FillColor()), Long(255));
    PropBag.WriteProperty("Caption", Variant(CaptionLbl->Caption()), Variant("0%"));
    PropBag.WriteProperty("ForeColor", Long(CaptionLbl->ForeColor()), Integer(0));
    PropBag.WriteProperty("Max", Integer(s.m_Max), Integer(100));
    PropBag.WriteProperty("Min", Integer(s.m_Min), Integer(0));
    PropBag.WriteProperty("Value", Integer(s.m_Value), Integer(50));
    PropBag.WriteProperty("BackColor", Long(ProgressPic->BackColor()), Long(0x8000000Fu));
    PropBag.WriteProperty("BorderStyle", Long(s.m_BorderStyle), Integer(6));
    PropBag.WriteProperty("ProgressStyle", Integer(s.m_ProgressStyle), Integer(0));
    PropBag.WriteProperty("GradOrientation", Long(s.m_GradOrientation), Integer(0));
    PropBag.WriteProperty("PrBarOrientation", Long(s.m_PrBarOrientation), Integer(0));
    PropBag.WriteProperty("Direction", Long(s.m_Direction), Integer(0));
    PropBag.WriteProperty("Font", Variant(CaptionLbl->Font()), Variant(AmbientFont()));
    PropBag.WriteProperty("BorderColor", Long(BorderShape->BorderColor()), Long(0x80000007u));
}

}  // namespace prg
