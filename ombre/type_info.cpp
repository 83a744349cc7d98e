// The member table of Ombre: the one list of its members, which drives dispatch and describes
// the class, its events and the enumerations of its type library.

#include "ombre/ombre.hpp"
#include "ombre/reference.hpp"

namespace ombre {

namespace {

using host::method;
using host::property;
using host::member_flags::Bindable;
using host::member_flags::DefaultMember;
using host::member_flags::ImmediateBind;
using host::member_flags::NonBrowsable;

// The true marks the array as passed by reference, and MultiGradient makes use of that: it
// reverses the elements in place before painting. A caller passing colours 10, 20, 30 gets back
// 30, 20, 10, so a second call with the same array paints the stops in the opposite order.
constexpr host::ParamInfo kMultiGradientParams[] = {{"ArrColor", host::DeclType::LongArray, true}};

// Each property entry binds its getter and setter at compile time, while names, ids and type names
// are plain data that must be kept right by hand. The ids 0x68030000 to 0x6803000F are all taken,
// one property each, so a new property needs an id outside that run. Clients bound early keep the
// number rather than the name, so an existing id must not change. Font and MousePointer take
// standard ids instead; DISPID_VALUE makes MousePointer, not Value, the member reached when a
// client names the control alone.
constexpr host::MemberInfo kMembers[] = {
    property<&Ombre::get_ForeColor, &Ombre::let_ForeColor>(
        "ForeColor", 0x6803000F, "Устанавливает/выдаёт цвет текста.", 0, "New_ForeColor"),
    property<&Ombre::get_Enabled, &Ombre::let_Enabled>("Enabled", 0x6803000E, "Доступность.", 0,
                                                       "New_Enabled"),
    property<&Ombre::get_Font, &Ombre::set_Font>(
        "Font", host::DISPID_FONT, "Устанавливает/выдаёт шрифт надписи.", 0, "New_Font"),
    property<&Ombre::get_Caption, &Ombre::let_Caption>(
        "Caption", 0x6803000D, "Устанавливает/выдаёт надпись на  прогрессе.",
        Bindable | ImmediateBind, "New_Caption"),
    property<&Ombre::get_MouseIcon, &Ombre::set_MouseIcon>(
        "MouseIcon", 0x6803000C, "Sets a custom mouse icon.", 0, "New_MouseIcon"),
    property<&Ombre::get_MousePointer, &Ombre::let_MousePointer>(
        "MousePointer", host::DISPID_VALUE,
        "Returns/sets the type of mouse pointer displayed when over part of an object.",
        DefaultMember, "New_MousePointer", "MousePointerConstants"),
    property<&Ombre::get_Min, &Ombre::let_Min>(
        "Min", 0x6803000B, "Устанавливает/выдаёт минимальное значение прогресса.", 0, "New_Min"),
    property<&Ombre::get_Max, &Ombre::let_Max>(
        "Max", 0x6803000A, "Устанавливает/выдаёт максимальное значение прогресса.", 0, "New_Max"),
    property<&Ombre::get_Value, &Ombre::let_Value>(
        "Value", 0x68030009, "Устанавливает/выдаёт значение прогресса.", 0, "New_Value"),
    property<&Ombre::get_Orientation, &Ombre::let_Orientation>(
        "Orientation", 0x68030005, "Устанавливает/выдаёт направление прогресса.", 0,
        "New_Orientation", "GradientOrientation"),
    property<&Ombre::get_Percent, &Ombre::let_Percent>("Percent", 0x68030004,
                                                       "Выдаёт выполнение прогресса в процентах.",
                                                       NonBrowsable, "New_Percent"),
    property<&Ombre::get_Shift, &Ombre::let_Shift>(
        "Shift", 0x68030003,
        "Устанавливает/выдаёт сжатие области прогресса, необходимое  для показа фоновой картинки.",
        0, "New_Shift"),
    property<&Ombre::get_BeginColor, &Ombre::let_BeginColor>(
        "BeginColor", 0x68030008, "Устанавливает/выдаёт начальный цвет градиента.", 0,
        "New_BeginColor"),
    property<&Ombre::get_EndColor, &Ombre::let_EndColor>(
        "EndColor", 0x68030007, "Устанавливает/выдаёт конечный цвет градиента.", 0, "New_EndColor"),
    property<&Ombre::get_BackColor, &Ombre::let_BackColor>(
        "BackColor", 0x68030006, "Устанавливает/выдаёт цвет фона.", 0, "New_BackColor"),
    property<&Ombre::get_Picture, &Ombre::set_Picture>(
        "Picture", 0x68030002, "Устанавливает/выдаёт картинку прогресса.", 0, "New_Picture"),
    property<&Ombre::get_CaptionVisible, &Ombre::let_CaptionVisible>(
        "CaptionVisible", 0x68030001, "Устанавливает/выдаёт видимость надписи.", 0,
        "New_CaptionVisible"),
    property<&Ombre::get_BackPicture, &Ombre::set_BackPicture>(
        "BackPicture", 0x68030000,
        "Устанавливает/выдаёт фоновую картинку. Для изменения положения фоновой картинки "
        "измените свойство Shift.",
        0, "New_BackPicture"),
    method<&Ombre::MultiGradient>(
        "MultiGradient", 0x60030035, kMultiGradientParams,
        "Заливает область прогресса мультиградиентной заливкой. Colors - массив цветов для "
        "мультиградиентной залавки. Не менее 2 цветов."),
};

// The numbers are literals repeating Vertical and Horizontal from enums.hpp, which the painters
// and the cover's move compare against. Changing one side alone would make a client's choice
// select the other direction or none.
constexpr host::EnumMember kGradientOrientation[] = {
    {"Вертикальная", 0, "Вертикальная"},
    {"Горизонтальная", 1, "Горизонтальная"},
};
// Values repeat Standard and Gradient of ProgressMode in the same way.
constexpr host::EnumMember kProgressMode[] = {
    {"Стандарт", 0, "Стандарт"},
    {"Градиент", 1, "Градиент"},
};
// The Orientation entry in kMembers refers to its enumeration by the string "GradientOrientation",
// so the spelling here and there must stay the same; the compiler does not compare them.
constexpr host::EnumInfo kEnums[] = {
    {"GradientOrientation", kGradientOrientation},
    {"ProgressMode", kProgressMode},
};

}  // namespace

// Static, so the class can be described without creating a control; classInfo() returns this same
// record for every instance.
const host::ClassInfo& Ombre::typeInfo() {
    // Built at compile time, so no start-up order matters. The events and the reference are
    // defined in other source files, but their addresses and the array length 8 declared in
    // ombre.hpp are enough here; a ninth event means changing that length too.
    static constexpr host::ClassInfo info{"Ombre", "OmbrebarLib.Ombre", kMembers, kOmbreEvents,
                                          kEnums,  &kOmbreDoc};
    return info;
}

}  // namespace ombre
