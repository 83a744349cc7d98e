// The member table of Ombre: the one list of its members, which drives dispatch and describes
// the class, its events and the enumerations of its type library.

#include "ombre/ombre.hpp"

namespace ombre {

namespace {

using host::method;
using host::property;
using host::member_flags::NonBrowsable;

constexpr host::ParamInfo kMultiGradientParams[] = {{"ArrColor", host::DeclType::LongArray, true}};

constexpr host::MemberInfo kMembers[] = {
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
    method<&Ombre::MultiGradient>(
        "MultiGradient", 0x60030035, kMultiGradientParams,
        "Заливает область прогресса мультиградиентной заливкой. Colors - массив цветов для "
        "мультиградиентной залавки. Не менее 2 цветов."),
};

constexpr host::EnumMember kGradientOrientation[] = {
    {"Вертикальная", 0, "Вертикальная"},
    {"Горизонтальная", 1, "Горизонтальная"},
};
constexpr host::EnumMember kProgressMode[] = {
    {"Стандарт", 0, "Стандарт"},
    {"Градиент", 1, "Градиент"},
};
constexpr host::EnumInfo kEnums[] = {
    {"GradientOrientation", kGradientOrientation},
    {"ProgressMode", kProgressMode},
};

}  // namespace

const host::ClassInfo& Ombre::typeInfo() {
    static const host::ClassInfo info{"Ombre", "OmbrebarLib.Ombre", kMembers, {}, kEnums};
    return info;
}

}  // namespace ombre
