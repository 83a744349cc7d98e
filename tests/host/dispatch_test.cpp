/*
 * Tests late-bound access to C++ objects: a constexpr member table describes a class, and invoke
 * uses it to find a member, convert the Variant arguments, call the function and report an HRESULT
 * with error details. Gauge supplies one member of each kind, while Dial and Plain cover the
 * lookup of the default member. The helpers call, let and get wrap invoke for most tests; those
 * that need to see by-reference arguments change call invoke directly. The last test covers the
 * by-name functions, which throw RuntimeError instead of returning a status.
 */
#include "host/dispatch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/color.hpp"
#include "host/error.hpp"
#include "host/font.hpp"

namespace host {
namespace {

using namespace member_flags;

// A small control-like class with one member of each kind dispatch has to handle.
class Gauge : public Dispatchable {
  public:
    // Only declared here: the table it returns holds pointers to Gauge's member functions, so it
    // has to be defined after the class.
    const ClassInfo& classInfo() const override;

    int32_t value() const noexcept { return value_; }
    void setValue(int32_t v) {
        // Checked before the store, so a refused value leaves the old one in place. The tests look
        // for this exact text to tell an error raised by the member from one raised by a
        // conversion.
        if (v < 0 || v > max_) raise(err::InvalidPropertyValue, "Value must lie within 0..Max");
        value_ = v;
    }
    int16_t max() const { return max_; }
    void setMax(int16_t m) {
        // Refusing zero as well as negatives keeps the division in percent() valid.
        if (m <= 0) raise(err::InvalidPropertyValue);
        max_ = m;
    }
    OLE_COLOR barColor() const { return barColor_; }
    void setBarColor(OLE_COLOR c) {
        if (!isValidColor(c)) raise(err::InvalidPropertyValue);
        barColor_ = c;
    }
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c) { caption_ = c; }
    int32_t style() const { return style_; }
    void setStyle(int32_t s) {
        if (s < 0 || s > 2) raise(err::InvalidPropertyValue);
        style_ = s;
    }
    bool enabled() const noexcept { return enabled_; }
    void setEnabled(bool e) noexcept { enabled_ = e; }
    // Integer division, so the fraction is dropped. The product fits in 32 bits, because value_ is
    // accepted only up to a 16-bit maximum: 32767 * 100 is 3276700.
    int32_t percent() const { return value_ * 100 / max_; }
    FontRef font() const { return font_; }
    void setFont(FontRef f) { font_ = std::move(f); }

    // Brings `v` into 0..Max; True when it had to.
    bool clamp(int32_t& v) const {
        // With the default Max of 100, 150 becomes 100, -5 becomes 0 and 50 stays. The result is
        // written through the reference even when it is the same.
        const int32_t clamped = v < 0 ? 0 : v > max_ ? max_ : v;
        const bool changed = clamped != v;
        v = clamped;
        return changed;
    }
    int32_t stepBy(int32_t amount) {
        // Goes through setValue to keep the range check: from 99, a step of 5 asks for 104, which
        // raises and leaves 99.
        setValue(value_ + amount);
        return value_;
    }
    void reset() { value_ = 0; }
    // Adds up the marks and clears them: the caller's array is the one changed.
    int32_t drain(ArrayRef marks) {
        if (!marks) raise(err::ObjectNotSet);
        int32_t sum = 0;
        // The bounds come from the array itself, since its first index need not be 0; the test
        // uses one that starts at 1.
        for (int32_t i = marks->lbound(); i <= marks->ubound(); ++i) {
            sum += marks->at(i);
            marks->at(i) = 0;
        }
        return sum;
    }
    // A `whole` of 0 is reported by fdiv as err::DivisionByZero, which the error test relies on.
    double ratio(int32_t part, int16_t whole) const { return fdiv(part, whole); }

  private:
    int32_t value_ = 0;
    int16_t max_ = 100;
    OLE_COLOR barColor_ = systemColor(13);
    std::string caption_;
    int32_t style_ = 0;
    bool enabled_ = true;
    FontRef font_ = std::make_shared<Font>("Arial", 9);
};

// Value and Font are not listed because they use the predefined DISPID_VALUE and DISPID_FONT.
// Numbers within one class must differ, as findMember also looks members up by DISPID.
constexpr DISPID kMax = 1, kBarColor = 2, kCaption = 3, kStyle = 4, kEnabled = 5, kPercent = 6,
                 kClamp = 7, kStepBy = 8, kReset = 9, kRatio = 10, kDrain = 11;

// The last field is byRef. It is true here because clamp takes a reference, and it makes invoke
// write the converted and changed value back into the caller's argument.
constexpr ParamInfo kClampParams[] = {{"Value", DeclType::Long, true}};
constexpr ParamInfo kStepParams[] = {{"Amount", DeclType::Long, false}};
constexpr ParamInfo kRatioParams[] = {{"Part", DeclType::Long, false},
                                      {"Whole", DeclType::Integer, false}};
constexpr ParamInfo kDrainParams[] = {{"Marks", DeclType::LongArray, true}};
constexpr EnumMember kStyleMembers[] = {
    {"gsFlat", 0, "No border"}, {"gsRaised", 1, "Raised edge"}, {"gsSunken", 2, "Sunken edge"}};
constexpr EnumInfo kEnums[] = {{"GaugeStyle", kStyleMembers}};

// The declared types follow from the C++ signatures: int16_t gives Integer, OLE_COLOR gives Color.
// Style returns a plain int32_t and becomes an Enum through the enumeration name given last.
// Percent has no setter and is therefore read-only, and Font, being an object, is set by reference
// rather than let.
constexpr MemberInfo kGaugeMembers[] = {
    property<&Gauge::value, &Gauge::setValue>("Value", DISPID_VALUE, "The current value",
                                              Bindable | DefaultMember, "New_Value"),
    property<&Gauge::max, &Gauge::setMax>("Max", kMax, "The largest value", 0, "New_Max"),
    property<&Gauge::barColor, &Gauge::setBarColor>("BarColor", kBarColor, "Colour of the bar"),
    property<&Gauge::caption, &Gauge::setCaption>("Caption", kCaption, "", ImmediateBind),
    property<&Gauge::style, &Gauge::setStyle>("Style", kStyle, "Border style", 0, "New_Style",
                                              "GaugeStyle"),
    property<&Gauge::enabled, &Gauge::setEnabled>("Enabled", kEnabled),
    property<&Gauge::percent>("Percent", kPercent, "Value as a percentage of Max",
                              Hidden | NonBrowsable),
    property<&Gauge::font, &Gauge::setFont>("Font", DISPID_FONT, "Caption font"),
    method<&Gauge::clamp>("Clamp", kClamp, kClampParams, "Brings a value into range"),
    method<&Gauge::stepBy>("StepBy", kStepBy, kStepParams),
    method<&Gauge::reset>("Reset", kReset, {}),
    method<&Gauge::ratio>("Ratio", kRatio, kRatioParams),
    method<&Gauge::drain>("Drain", kDrain, kDrainParams),
};
// The second string is the one that comes back as the error source when a call on a Gauge fails.
constexpr ClassInfo kGaugeInfo{"Gauge", "GaugeLib.Gauge", kGaugeMembers, {}, kEnums};
const ClassInfo& Gauge::classInfo() const {
    return kGaugeInfo;
}

// A class whose default member is found by its flag, not by DISPID 0.
class Dial : public Dispatchable {
  public:
    const ClassInfo& classInfo() const override;
    int32_t position() const { return position_; }
    void setPosition(int32_t p) { position_ = p; }
    int32_t other() const { return -1; }

  private:
    int32_t position_ = 42;
};
// Other stands first and returns -1, so a lookup that simply took the first member would be told
// apart from one that finds the flag on Position, which returns 42.
constexpr MemberInfo kDialMembers[] = {
    property<&Dial::other>("Other", 1),
    property<&Dial::position, &Dial::setPosition>("Position", 3, {}, DefaultMember),
};
constexpr ClassInfo kDialInfo{"Dial", "GaugeLib.Dial", kDialMembers, {}, {}};
const ClassInfo& Dial::classInfo() const {
    return kDialInfo;
}

// A class with no default member at all.
class Plain : public Dispatchable {
  public:
    const ClassInfo& classInfo() const override;
    int32_t other() const { return 1; }
};
// One ordinary member, without the flag and with a DISPID other than 0, so that a failed default
// lookup is not just the result of an empty table.
constexpr MemberInfo kPlainMembers[] = {property<&Plain::other>("Other", 1)};
constexpr ClassInfo kPlainInfo{"Plain", "GaugeLib.Plain", kPlainMembers, {}, {}};
const ClassInfo& Plain::classInfo() const {
    return kPlainInfo;
}

// Everything one invoke hands back, gathered so that a test can check status, result and error
// details together.
struct Outcome {
    HRESULT hr;
    Variant result;
    ErrorInfo error;
};

// Takes the arguments by value, so whatever invoke writes back into them is lost to the test.
// Tests of by-reference arguments keep their own vector and call invoke themselves.
Outcome call(Dispatchable& o, DISPID id, InvokeKind kind, std::vector<Variant> args = {}) {
    Outcome out{};
    out.hr = invoke(o, id, kind, args, &out.result, &out.error);
    return out;
}

// Does not check the status, because many callers expect the assignment to fail.
Outcome let(Dispatchable& o, DISPID id, const Variant& v) {
    return call(o, id, InvokeKind::Let, {v});
}

// A failure is recorded but does not stop the test, and the result is returned as it stands. Use
// call where a failing Get is the expected outcome.
Variant get(Dispatchable& o, DISPID id) {
    Outcome out = call(o, id, InvokeKind::Get);
    EXPECT_EQ(out.hr, S_OK) << out.error.description;
    return out.result;
}

TEST(DispatchTypeInfoTest, TheTableDescribesEachMember) {
    const struct {
        const char* name;
        DISPID dispid;
        // A set of bits, as the cases show: 1 for get, 2 for let, 4 for set by reference and 8 for
        // a method. An ordinary property is 1 | 2, read-only Percent is 1 and Font is 1 | 4.
        uint8_t access;
        DeclType type;
        uint32_t flags;
    } cases[] = {
        {"Value", 0, 1 | 2, DeclType::Long, Bindable | DefaultMember},
        {"Max", kMax, 1 | 2, DeclType::Integer, 0},
        {"BarColor", kBarColor, 1 | 2, DeclType::Color, 0},
        {"Caption", kCaption, 1 | 2, DeclType::String, ImmediateBind},
        {"Style", kStyle, 1 | 2, DeclType::Enum, 0},
        {"Enabled", kEnabled, 1 | 2, DeclType::Boolean, 0},
        {"Percent", kPercent, 1, DeclType::Long, Hidden | NonBrowsable},
        {"Font", DISPID_FONT, 1 | 4, DeclType::Font, 0},  // get and set by reference
        {"Clamp", kClamp, 8, DeclType::Boolean, 0},
        {"StepBy", kStepBy, 8, DeclType::Long, 0},
        {"Reset", kReset, 8, DeclType::Void, 0},
        {"Ratio", kRatio, 8, DeclType::Double, 0},
        {"Drain", kDrain, 8, DeclType::Long, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MemberInfo* m = kGaugeInfo.findMember(std::string_view(c.name));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->dispid, c.dispid);
        EXPECT_EQ(m->access, c.access);
        EXPECT_EQ(m->type, c.type);
        EXPECT_EQ(m->flags, c.flags);
        // Compares addresses: looking up by name and by DISPID must lead to the same table entry,
        // not to two equal ones.
        EXPECT_EQ(kGaugeInfo.findMember(c.dispid), m);
    }
    const MemberInfo& style = *kGaugeInfo.findMember(kStyle);
    EXPECT_EQ(style.enumName, "GaugeStyle");
    EXPECT_EQ(style.help, "Border style");
    EXPECT_EQ(style.argName, "New_Style");
    const MemberInfo& clamp = *kGaugeInfo.findMember(kClamp);
    // Must be an ASSERT, since the next line indexes the first parameter.
    ASSERT_EQ(clamp.params.size(), 1u);
    EXPECT_TRUE(clamp.params[0].byRef);
    EXPECT_EQ(clamp.help, "Brings a value into range");
}

TEST(DispatchTypeInfoTest, EnumerationsWithTheirMembersValuesAndHelp) {
    // Written in lower case on purpose: enumeration names ignore case, but the entry found keeps
    // its declared spelling.
    const EnumInfo* e = kGaugeInfo.findEnum("gaugestyle");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "GaugeStyle");
    ASSERT_EQ(e->members.size(), 3u);
    EXPECT_EQ(e->members[2].name, "gsSunken");
    EXPECT_EQ(e->members[2].value, 2);
    EXPECT_EQ(e->members[2].help, "Sunken edge");
    // One letter too long, so comparing only the length of the declared name would wrongly match.
    EXPECT_EQ(kGaugeInfo.findEnum("GaugeStyles"), nullptr);
    // The name stored with a property must lead back to the enumeration that describes its values.
    EXPECT_EQ(kGaugeInfo.findEnum(kGaugeInfo.findMember(kStyle)->enumName), e);
}

TEST(DispatchNameTest, NamesAreFoundWithoutRegardToCase) {
    // The failing names are near misses: one letter short, one too many, one changed, or a
    // character that is no letter. GaugeStyle exists in the class, but as an enumeration and not
    // as a member.
    const struct {
        const char* name;
        DISPID id;
    } cases[] = {
        {"Value", 0},
        {"value", 0},
        {"VALUE", 0},
        {"bArCoLoR", kBarColor},
        {"stepby", kStepBy},
        {"FONT", DISPID_FONT},
        {"Valu", DISPID_UNKNOWN},
        {"Values", DISPID_UNKNOWN},
        {"Valve", DISPID_UNKNOWN},
        {"", DISPID_UNKNOWN},
        {"V@lue", DISPID_UNKNOWN},
        {"Bar_Color", DISPID_UNKNOWN},
        {"Bar Color", DISPID_UNKNOWN},
        {"GaugeStyle", DISPID_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getIDOfName(kGaugeInfo, c.name), c.id);
    }
    // Only ASCII letters fold: '@' (0x40) and '`' (0x60) differ in the same bit as 'A' and 'a'.
    constexpr MemberInfo odd[] = {property<&Plain::other>("A@", 1),
                                  property<&Plain::other>("[x]", 2)};
    // The brackets test the same rule as '@': '[' is 0x5B and '{' is 0x7B, 0x20 apart like a
    // capital and its small letter. Folding by that bit alone would make "{x}" match "[x]", while
    // "[X]" should match because only the X folds.
    const ClassInfo info{"Odd", "Odd.Odd", odd, {}, {}};
    EXPECT_EQ(getIDOfName(info, "a@"), 1);
    EXPECT_EQ(getIDOfName(info, "a`"), DISPID_UNKNOWN);
    EXPECT_EQ(getIDOfName(info, "[X]"), 2);
    EXPECT_EQ(getIDOfName(info, "{x}"), DISPID_UNKNOWN);
}

TEST(DispatchLetTest, ArgumentsConvertToTheDeclaredType) {
    // Halves round to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. " &H20 " is
    // hexadecimal with blanks around it and gives 32. A system colour has its top bit set, so as a
    // Long it is negative and must survive the trip both ways. For a Boolean, a number other than
    // 0 is True.
    const struct {
        DISPID id;
        Variant in;
        Variant out;  // what Get returns afterwards
    } cases[] = {
        {DISPID_VALUE, Variant(int16_t{7}), Variant(int32_t{7})},
        {DISPID_VALUE, Variant(2.5), Variant(int32_t{2})},
        {DISPID_VALUE, Variant(3.5f), Variant(int32_t{4})},
        {DISPID_VALUE, Variant(" &H20 "), Variant(int32_t{32})},
        {DISPID_VALUE, Variant(), Variant(int32_t{0})},
        {DISPID_VALUE, Variant(false), Variant(int32_t{0})},
        {kMax, Variant(int32_t{500}), Variant(int16_t{500})},
        {kMax, Variant("32767"), Variant(int16_t{32767})},
        {kBarColor, Variant(int32_t{static_cast<int32_t>(0x8000000Fu)}),
         Variant(int32_t{static_cast<int32_t>(0x8000000Fu)})},  // a colour travels as a Long
        {kBarColor, Variant(255.0), Variant(int32_t{255})},
        {kCaption, Variant(int32_t{5}), Variant("5")},
        {kCaption, Variant(8.25f), Variant("8.25")},
        {kCaption, Variant(true), Variant("True")},
        {kCaption, Variant(), Variant("")},
        {kStyle, Variant("2"), Variant(int32_t{2})},
        {kEnabled, Variant(int32_t{2}), Variant(true)},
        {kEnabled, Variant("False"), Variant(false)},
        {kEnabled, Variant(0.0), Variant(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DISPID " << c.id << " <- " << c.in.describe());
        Gauge g;
        const Outcome out = let(g, c.id, c.in);
        ASSERT_EQ(out.hr, S_OK) << out.error.description;
        const Variant got = get(g, c.id);
        // The value alone is not enough: 500 goes into Max as a Long and has to come back as an
        // Integer.
        EXPECT_EQ(got.type(), c.out.type()) << got.describe();
        EXPECT_TRUE(bagEqual(got, c.out)) << got.describe();
    }
}

TEST(DispatchLetTest, FailedConversionRaisesAndLeavesThePropertyAlone) {
    // Several cases sit right at a limit. 2147483648 is one more than a Long holds, 4294967296 is
    // 2^32 and does not fit a colour's 32 bits, and 32767.5 rounds to the even 32768, one too many
    // for an Integer. "&HFFFF&" counts as 65535, not as -1, because of the final '&'.
    const struct {
        DISPID id;
        Variant in;
        int32_t error;
    } cases[] = {
        {DISPID_VALUE, Variant("abc"), err::TypeMismatch},
        {DISPID_VALUE, Variant(""), err::TypeMismatch},
        {DISPID_VALUE, Variant(2147483648.0), err::Overflow},
        {DISPID_VALUE, Variant(std::make_shared<Font>()), err::TypeMismatch},
        {DISPID_VALUE, Variant::nothing(), err::TypeMismatch},
        {kMax, Variant(int32_t{40000}), err::Overflow},
        {kMax, Variant(32767.5), err::Overflow},
        {kMax, Variant("&HFFFF&"), err::Overflow},
        {kBarColor, Variant(4294967296.0), err::Overflow},
        {kCaption, Variant(std::make_shared<Font>()), err::TypeMismatch},
        {kEnabled, Variant("yes"), err::TypeMismatch},
        {kStyle, Variant("1 2"), err::TypeMismatch},
        {DISPID_FONT, Variant(int32_t{1}), err::NoSuchMember},  // a Font is set, not let
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DISPID " << c.id << " <- " << c.in.describe());
        Gauge g;
        // Differs from the initial 0, so a failed conversion that still stored 0 would show up.
        g.setValue(9);
        const Variant before = get(g, c.id);
        const Outcome out = let(g, c.id, c.in);
        EXPECT_NE(out.hr, S_OK);
        EXPECT_EQ(out.error.number, c.error);
        // The standard text, not a setter's own message, since the value is refused before any
        // setter sees it.
        EXPECT_EQ(out.error.description, standardErrorText(c.error));
        EXPECT_EQ(out.error.source, "GaugeLib.Gauge");
        const Variant after = get(g, c.id);
        EXPECT_TRUE(bagEqual(before, after)) << before.describe() << " / " << after.describe();
    }
}

TEST(DispatchInvokeTest, UnknownMembersAndAccessesTheMemberDoesNotOffer) {
    // Each case passes as many arguments as its kind of access takes, so the refusal comes from
    // the member or the access and not from the count.
    const struct {
        DISPID id;
        InvokeKind kind;
        size_t args;
    } cases[] = {
        {77, InvokeKind::Get, 0},
        {DISPID_UNKNOWN, InvokeKind::Get, 0},
        {kPercent, InvokeKind::Let, 1},         // read-only
        {DISPID_VALUE, InvokeKind::Set, 1},     // a Long is let, not set
        {DISPID_VALUE, InvokeKind::Method, 0},  // a property is not a method
        {kClamp, InvokeKind::Get, 0},           // nor a method a property
        {kReset, InvokeKind::Let, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "DISPID " << c.id << " kind " << static_cast<int>(c.kind));
        Gauge g;
        const Outcome out = call(g, c.id, c.kind, std::vector<Variant>(c.args, Variant(1)));
        EXPECT_EQ(out.hr, DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(out.error.number, err::NoSuchMember);
        EXPECT_EQ(out.error.description, "Object doesn't support this property or method");
        EXPECT_EQ(out.error.source, "GaugeLib.Gauge");
    }
}

TEST(DispatchInvokeTest, WrongArgumentCount) {
    // A Get takes no argument, a Let or Set exactly one, and a method as many as its parameter
    // list has: one for Clamp, none for Reset, two for Ratio.
    const struct {
        DISPID id;
        InvokeKind kind;
        size_t args;
    } cases[] = {
        {DISPID_VALUE, InvokeKind::Get, 1}, {DISPID_VALUE, InvokeKind::Let, 0},
        {DISPID_VALUE, InvokeKind::Let, 2}, {DISPID_FONT, InvokeKind::Set, 0},
        {kClamp, InvokeKind::Method, 0},    {kClamp, InvokeKind::Method, 2},
        {kReset, InvokeKind::Method, 1},    {kRatio, InvokeKind::Method, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DISPID " << c.id << " with " << c.args);
        Gauge g;
        g.setValue(5);
        const Outcome out = call(g, c.id, c.kind, std::vector<Variant>(c.args, Variant(1)));
        EXPECT_EQ(out.hr, DISP_E_BADPARAMCOUNT);
        EXPECT_EQ(out.error.number, err::WrongArgumentCount);
        EXPECT_EQ(out.error.description, standardErrorText(err::WrongArgumentCount));
        // The arguments are all 1, so a Let that ignored the extra one would have left 1 here
        // instead of 5.
        EXPECT_EQ(g.value(), 5);
    }
}

TEST(DispatchInvokeTest, DispidZeroReachesTheDefaultMember) {
    Gauge g;
    g.setValue(33);
    EXPECT_EQ(get(g, DISPID_VALUE).asLong(), 33);

    Dial d;
    // Dial has no member numbered 0, only 1 and 3, so this request reaches Position through its
    // DefaultMember flag.
    EXPECT_EQ(get(d, DISPID_VALUE).asLong(), 42);
    ASSERT_EQ(let(d, DISPID_VALUE, Variant(int32_t{7})).hr, S_OK);
    EXPECT_EQ(d.position(), 7);
    // The fallback applies to DISPID 0 alone; a number in the table still selects its own member.
    EXPECT_EQ(get(d, 1).asLong(), -1);

    Plain p;
    const Outcome out = call(p, DISPID_VALUE, InvokeKind::Get);
    EXPECT_EQ(out.hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(out.error.number, err::NoSuchMember);
}

TEST(DispatchInvokeTest, FontIsSetByReference) {
    Gauge g;
    auto font = std::make_shared<Font>("Courier", 12);
    std::vector<Variant> args{Variant(font)};
    // Both output pointers may be null when the caller needs only the status.
    ASSERT_EQ(invoke(g, DISPID_FONT, InvokeKind::Set, args, nullptr, nullptr), S_OK);
    EXPECT_EQ(g.font(), font);  // the very object, not a copy
    const Variant got = get(g, DISPID_FONT);
    EXPECT_EQ(got.toObjectOf<Font>(), font);
    // Changing the font through the Variant shows in the Gauge, so Get shares the object too.
    got.toObjectOf<Font>()->setBold(true);
    EXPECT_TRUE(g.font()->bold());

    // Nothing is a valid value for an object property and clears it, whereas letting Nothing into
    // a Long is a type mismatch.
    ASSERT_EQ(call(g, DISPID_FONT, InvokeKind::Set, {Variant::nothing()}).hr, S_OK);
    EXPECT_EQ(g.font(), nullptr);
    EXPECT_TRUE(get(g, DISPID_FONT).isNothing());

    const Outcome notAnObject = call(g, DISPID_FONT, InvokeKind::Set, {Variant("Arial")});
    EXPECT_EQ(notAnObject.error.number, err::TypeMismatch);

    // An object of another class is not a font either.
    struct Other : Object {
        std::string_view typeName() const override { return "Other"; }
        ObjectRef clone() const override { return std::make_shared<Other>(); }
    };
    const Outcome notAFont =
        call(g, DISPID_FONT, InvokeKind::Set, {Variant(std::make_shared<Other>())});
    EXPECT_EQ(notAFont.error.number, err::TypeMismatch);
    // Still null from the Set of Nothing above, so neither refused argument was stored.
    EXPECT_EQ(g.font(), nullptr);
}

TEST(DispatchMethodTest, ByReferenceArgumentsComeBackChanged) {
    // The argument is first converted to the declared Long and then clamped: -4.6 rounds to -5 and
    // comes back as 0, and "250" becomes 250 and comes back as 100.
    const struct {
        Variant in;
        Variant back;
        bool changed;
    } cases[] = {
        {Variant(int32_t{150}), Variant(int32_t{100}), true},
        {Variant(-4.6), Variant(int32_t{0}), true},
        {Variant(int32_t{50}), Variant(int32_t{50}), false},
        {Variant("250"), Variant(int32_t{100}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.describe());
        Gauge g;
        std::vector<Variant> args{c.in};
        Variant result;
        ASSERT_EQ(invoke(g, kClamp, InvokeKind::Method, args, &result, nullptr), S_OK);
        // The caller's Variant changes type as well as value: what went in as a Double or a String
        // is a Long afterwards.
        EXPECT_EQ(args[0].type(), VarType::Long);
        EXPECT_EQ(args[0].asLong(), c.back.asLong());
        EXPECT_EQ(result.type(), VarType::Boolean);
        EXPECT_EQ(result.asBoolean(), c.changed);
    }
}

TEST(DispatchMethodTest, ByValueArgumentsAreLeftAsTheCallerGaveThem) {
    Gauge g;
    std::vector<Variant> args{Variant(2.6)};
    Variant result;
    ASSERT_EQ(invoke(g, kStepBy, InvokeKind::Method, args, &result, nullptr), S_OK);
    // 2.6 was rounded to 3 for the call, but only in a converted copy; the checks below find the
    // caller's Double as it was.
    EXPECT_EQ(g.value(), 3);
    EXPECT_EQ(result.asLong(), 3);
    EXPECT_EQ(args[0].type(), VarType::Double);
    EXPECT_EQ(args[0].asDouble(), 2.6);

    std::vector<Variant> two{Variant("3"), Variant(int32_t{4})};
    ASSERT_EQ(invoke(g, kRatio, InvokeKind::Method, two, &result, nullptr), S_OK);
    EXPECT_EQ(result.type(), VarType::Double);
    EXPECT_EQ(result.asDouble(), 0.75);

    ASSERT_EQ(invoke(g, kReset, InvokeKind::Method, {}, &result, nullptr), S_OK);
    // `result` still held 0.75 from Ratio, so this also shows that a method without a return value
    // resets it to Empty.
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(g.value(), 0);
}

TEST(DispatchMethodTest, LongArraysArePassedByReference) {
    Gauge g;
    // The lower bound is 1 and the items add up to 42.
    auto marks = std::make_shared<LongArray>(LongArray{true, 1, {5, 7, 30}});
    Outcome out = call(g, kDrain, InvokeKind::Method, {Variant(marks)});
    ASSERT_EQ(out.hr, S_OK) << out.error.description;
    EXPECT_EQ(out.result.asLong(), 42);
    // The change is visible although call copied its arguments, because the copied Variant refers
    // to the same array.
    EXPECT_EQ(marks->items, (std::vector<int32_t>{0, 0, 0}));

    // An undimensioned array has the right type but no elements, so its error differs from that of
    // the arguments that are no Long array at all.
    const struct {
        Variant arg;
        int32_t error;
    } cases[] = {
        {Variant(std::make_shared<LongArray>()), err::SubscriptOutOfRange},  // undimensioned
        {Variant(int32_t{5}), err::TypeMismatch},
        {Variant(std::make_shared<Font>()), err::TypeMismatch},
        {Variant(), err::TypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg.describe());
        out = call(g, kDrain, InvokeKind::Method, {c.arg});
        EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(out.error.number, c.error);
    }
}

TEST(DispatchMethodTest, AParameterListOfAnotherLengthThanTheFunctionIsRefused) {
    // Built at run time here; in a constexpr table the same mistake does not compile.
    EXPECT_THROW(method<&Gauge::stepBy>("StepBy", kStepBy, {}), std::logic_error);
    // One parameter is described for a function that takes none; the next line describes one for a
    // function that takes two.
    EXPECT_THROW(method<&Gauge::reset>("Reset", kReset, kStepParams), std::logic_error);
    EXPECT_THROW(method<&Gauge::ratio>("Ratio", kRatio, kStepParams), std::logic_error);
    EXPECT_EQ(method<&Gauge::ratio>("Ratio", kRatio, kRatioParams).params.size(), 2u);
}

TEST(DispatchMethodTest, AMethodArgumentThatDoesNotConvertRaisesBeforeTheCall) {
    Gauge g;
    // The first argument converts and the second does not: 70000 is beyond the 32767 of an
    // Integer. All arguments have to convert before ratio runs.
    std::vector<Variant> args{Variant(int32_t{1}), Variant(int32_t{70000})};
    Outcome out{};
    out.hr = invoke(g, kRatio, InvokeKind::Method, args, &out.result, &out.error);
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(out.error.number, err::Overflow);

    std::vector<Variant> clampArgs{Variant("many")};
    out.hr = invoke(g, kClamp, InvokeKind::Method, clampArgs, &out.result, &out.error);
    EXPECT_EQ(out.error.number, err::TypeMismatch);
    EXPECT_EQ(clampArgs[0].asString(), "many");  // no write-back from a call that never ran
}

TEST(DispatchErrorTest, AnErrorTheMemberRaisesKeepsItsNumberAndDescription) {
    Gauge g;
    // 101 converts to a Long without trouble and is only refused by setValue, as Max is 100.
    Outcome out = let(g, DISPID_VALUE, Variant(int32_t{101}));
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(out.error.number, err::InvalidPropertyValue);
    EXPECT_EQ(out.error.description, "Value must lie within 0..Max");
    EXPECT_EQ(out.error.source, "GaugeLib.Gauge");

    out = let(g, kMax, Variant(int32_t{0}));
    EXPECT_EQ(out.error.number, err::InvalidPropertyValue);
    // setMax raises with a number only, so the standard text for that number is filled in.
    EXPECT_EQ(out.error.description, "Invalid property value");

    g.setValue(99);
    // 99 + 5 is 104, so the error comes from setValue, called inside stepBy, and passes through
    // invoke like one raised directly.
    out = call(g, kStepBy, InvokeKind::Method, {Variant(int32_t{5})});
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(out.error.number, err::InvalidPropertyValue);
    EXPECT_EQ(out.error.description, "Value must lie within 0..Max");
    EXPECT_EQ(g.value(), 99);

    out = call(g, kRatio, InvokeKind::Method, {Variant(int32_t{1}), Variant(int16_t{0})});
    EXPECT_EQ(out.error.number, err::DivisionByZero);
    EXPECT_EQ(out.error.description, "Division by zero");

    // A status is still returned when the caller wants no error details.
    std::vector<Variant> args{Variant(int32_t{-1})};
    // The two failures keep different statuses: a member that raised gives DISP_E_EXCEPTION, an
    // unknown DISPID gives DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(invoke(g, DISPID_VALUE, InvokeKind::Let, args, nullptr, nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(invoke(g, 77, InvokeKind::Get, {}, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(DispatchByNameTest, ThrowingConveniencesForCppCallers) {
    Gauge g;
    // Here and below the names differ in case from the table, since these functions look them up
    // by the same rule as getIDOfName.
    letProperty(g, "value", Variant(int32_t{12}));
    EXPECT_EQ(getProperty(g, "VALUE").asLong(), 12);
    // 12 * 100 / 100, with Max still at its initial 100.
    EXPECT_EQ(getProperty(g, "Percent").asLong(), 12);
    letProperty(g, "Caption", Variant(1.5));
    EXPECT_EQ(g.caption(), "1.5");
    auto font = std::make_shared<Font>();
    setProperty(g, "Font", Variant(font));
    EXPECT_EQ(g.font(), font);
    std::vector<Variant> args{Variant(int32_t{500})};
    // The caller's vector is passed by reference, so the clamped 100 can be read from it
    // afterwards.
    EXPECT_TRUE(callMethod(g, "clamp", args).asBoolean());
    EXPECT_EQ(args[0].asLong(), 100);

    // The lambdas capture g and args by reference and run in order on the same Gauge. The last one
    // passes the single argument left over from Clamp to Reset, which takes none.
    const struct {
        std::function<void()> f;
        int32_t error;
        const char* description;
    } cases[] = {
        {[&] { getProperty(g, "Nope"); }, err::NoSuchMember,
         "Object doesn't support this property or method"},
        {[&] { letProperty(g, "Percent", Variant(int32_t{1})); }, err::NoSuchMember,
         "Object doesn't support this property or method"},
        {[&] { letProperty(g, "Value", Variant(int32_t{1000})); }, err::InvalidPropertyValue,
         "Value must lie within 0..Max"},
        {[&] { letProperty(g, "Max", Variant("x")); }, err::TypeMismatch, "Type mismatch"},
        {[&] { callMethod(g, "Reset", args); }, err::WrongArgumentCount,
         "Wrong number of arguments or invalid property assignment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        try {
            c.f();
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.description(), c.description);
        }
    }
    // The refused 1000 and the other failed calls have left the value set at the start.
    EXPECT_EQ(g.value(), 12);
}

}  // namespace
}  // namespace host
