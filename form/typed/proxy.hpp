#pragma once
// What the generated control wrappers stand on: a proxy holds one instance on a form and reaches
// its members by the DISPIDs of the type library, converting typed C++ values to and from
// variants; a failed call throws host::RuntimeError with the run-time error's number and text.
// Event callbacks run inside the control's RaiseEvent and may write the by-reference arguments.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "form/form.hpp"
#include "form/typed/color.hpp"
#include "host/dispatch.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"
#include "host/variant.hpp"

namespace form::typed {

using Font = host::FontRef;
using Picture = host::PictureRef;
using EventHandler = std::function<void(std::span<host::Variant>)>;

class Proxy {
  public:
    // Error 13 when the instance is not of class `progId`.
    Proxy(InstanceRef instance, std::string_view progId);

    const InstanceRef& instance() const { return instance_; }
    Instance& operator*() const { return *instance_; }
    Instance* operator->() const { return instance_.get(); }

  protected:
    static InstanceRef make(Form& form, const ClassSource& classes, std::string_view progId,
                            std::string name);
    host::Variant get(host::DISPID id) const;
    void let(host::DISPID id, host::Variant value) const;
    void set(host::DISPID id, host::Variant value) const;
    host::Variant call(host::DISPID id, std::span<host::Variant> args) const;
    // Replaces the instance's handler of event `id` (none when `handler` is empty).
    void on(host::DISPID id, EventHandler handler) const;

  private:
    InstanceRef instance_;
};

// ---- conversions between typed values and variants --------------------------------------------

// A font or picture a getter returned, as the run-time's own type. A font is the control's own
// object wherever the control lives (a module's comes shared with the module's font); a
// picture of a module's control comes as a copy.
Font fontOf(const host::Variant& v);
Picture pictureOf(const host::Variant& v);

template <class T>
T fromVariant(const host::Variant& v) {
    if constexpr (std::is_same_v<T, Color>)
        return Color::fromOle(v.toColor());
    else if constexpr (std::is_same_v<T, Font>)
        return fontOf(v);
    else if constexpr (std::is_same_v<T, Picture>)
        return pictureOf(v);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(v.toLong());
    else
        return host::detail::fromVariant<T>(v);  // numbers, Boolean, String, Variant
}

template <class T>
host::Variant toVariant(const T& value) {
    if constexpr (std::is_same_v<T, Color>)
        return host::Variant(static_cast<int32_t>(value.ole()));  // OLE_COLOR travels as a Long
    else if constexpr (std::is_same_v<T, Font> || std::is_same_v<T, Picture>)
        return host::Variant(host::ObjectRef(value));
    else if constexpr (std::is_enum_v<T>)
        return host::Variant(static_cast<int32_t>(value));
    else
        return host::Variant(value);
}

// A by-reference array of colours: passed in order, and given back as the method left it.
host::Variant toArrayVariant(const std::vector<Color>& colours);
void fromArrayVariant(const host::Variant& v, std::vector<Color>& colours);

}  // namespace form::typed
