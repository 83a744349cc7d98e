#pragma once
// Run-time values to and from the binary interface, on either side of it: variants, strings,
// error information, and fonts and pictures handed out as interfaces.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/dispatch.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"
#include "host/variant.hpp"
#include "modules/abi/ctl_abi.hpp"
#include "modules/common/com.hpp"

namespace ctl::common {

CtlStr makeStr(std::string_view s);  // nullptr for ""
std::string fromStr(const char* s);  // honours the length prefix

// The font or picture interface of this binary for a run-time object: the same object always
// gets the same interface (a new reference to it), so a change through it changes the object.
IFont* fontInterface(const host::FontRef& font);
IPicture* pictureInterface(const host::PictureRef& picture);

// A picture interface of another binary, as a run-time object that keeps the interface; passed
// back across the boundary it is the same interface again.
class ForeignObject : public host::Object {
  public:
    explicit ForeignObject(ComPtr<IUnknown> unk) : unk_(std::move(unk)) {}
    std::string_view typeName() const override { return "Picture"; }
    host::ObjectRef clone() const override;  // a copy of the value as a run-time object
    IUnknown* get() const { return unk_.get(); }
    ComPtr<IPicture> picture() const { return queryInterface<IPicture>(unk_.get(), IID_IPicture); }

  private:
    ComPtr<IUnknown> unk_;
};

// What to make of a font or picture interface that another binary implements.
enum class Foreign {
    Copy,   // a run-time Font or Picture with the same value
    Share,  // fonts: a run-time Font shared with the interface (it follows the interface and
            // passes its own changes on to it), handed back across the boundary as the
            // interface again; pictures, immutable, as Copy (what a control keeps)
    Keep,   // fonts as Share; pictures: a ForeignObject holding the interface (what a
            // container gets from a getter)
};

// Brings every run-time font shared with a font interface of another binary up to date with
// it. Each attribute that changed is set on the run-time font, so text laid out in it sees the
// change as it sees a change of a font of its own. A module runs it before every call into its
// controls, a container after every call into a module: one font object can restyle bars in any
// module, and a font a container holds shows what the module's font is now.
void followForeignFonts();

// `out` must be cleared or initialised; it becomes the caller's.
void toCtl(const host::Variant& v, CtlVariant* out);
// A by-reference variant is followed. Raises 13 for a type it does not know, 481 for a picture
// that does not decode.
host::Variant fromCtl(const CtlVariant& v, Foreign foreign);

// The arguments of a call in the order the member declares them (DispParams holds them last
// first); those passed by reference are followed.
std::vector<host::Variant> argumentsOf(const DispParams* params, Foreign foreign);
// What the member left in its arguments goes back into those the caller passed by reference.
void writeBack(const DispParams* params, std::span<const host::Variant> args);

// The arguments of a call as a caller passes them: converted, and laid last first as DispParams
// holds them, each by reference to its value when `byRef` (the member may replace it). The
// values are freed with the object.
class CallArguments {
  public:
    CallArguments(std::span<const host::Variant> args, bool byRef);
    ~CallArguments();
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    DispParams params() { return {passed_.data(), static_cast<uint32_t>(passed_.size())}; }
    // Argument i, in the member's order, as it is now.
    const CtlVariant& value(size_t i) const { return values_[i]; }

  private:
    std::vector<CtlVariant> values_, passed_;
};

// A font interface's value as a new run-time font.
host::FontRef copyFont(IFont* f);
host::PictureRef copyPicture(IPicture* p);

void toExcep(const host::ErrorInfo& e, CtlExcepInfo* out);
host::ErrorInfo fromExcep(CtlExcepInfo& e);  // frees the strings

// Values of the four member-kind flags of Invoke, both ways.
uint16_t dispatchFlags(host::InvokeKind k);

}  // namespace ctl::common
