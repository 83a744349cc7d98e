/*
 * Pins down how a Variant converts between numbers, strings, booleans, colours and objects, and
 * which run-time error each impossible conversion raises. Most tests walk a table of inputs and
 * expected results, and errorOf turns a thrown RuntimeError into a number that can be compared.
 * The rounding rules come first because later results, such as integer division and strings read
 * as integers, build on them. Formatting, comparison through bagEqual and the subscripts of
 * LongArray follow.
 */
#include "host/variant.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

#include "host/error.hpp"
#include "host/font.hpp"

namespace host {
namespace {

// The run-time error number `f` raises, or 0 when it returns normally.
int32_t errorOf(const std::function<void()>& f) {
    // Catches RuntimeError and nothing else, so an exception of another type still fails the test.
    // Zero stands for success, so a call that wrongly succeeds differs from the error expected.
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(VariantRoundingTest, IntegerAndLongRoundHalfToEven) {
    // A tie goes to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Adding a half
    // and truncating would turn 2.5 into 3.
    const struct {
        double in;
        int32_t out;
    } cases[] = {{0.5, 0},  {1.5, 2},  {2.5, 2}, {3.5, 4},   {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {0.49, 0}, {0.51, 1}, {2.7, 3}, {-2.7, -3}, {-0.0, 0}, {7.0, 7},   {1e-300, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Variant(c.in).toInteger(), c.out);
        EXPECT_EQ(Variant(c.in).toLong(), c.out);
        // Ties such as 2.5 are exact in single precision as well, and 1e-300 becomes 0 there, so
        // the same results are expected.
        EXPECT_EQ(Variant(static_cast<float>(c.in)).toLong(), c.out);
        EXPECT_EQ(cint(c.in), c.out);
        EXPECT_EQ(clng(c.in), c.out);
    }
}

TEST(VariantRoundingTest, RangeEndsOfIntegerAndLong) {
    // The value is rounded first and checked against the range afterwards. 32767.4 becomes 32767
    // and fits; 32767.5 is a tie that goes to the even 32768 and overflows, whereas -32768.5 goes
    // to -32768 and fits.
    const struct {
        double in;
        int32_t integer;  // expected toInteger(), or 0 when it overflows
        bool integerOverflows;
        int64_t longValue;
        bool longOverflows;
    } cases[] = {
        {32767.0, 32767, false, 32767, false},
        {32767.4, 32767, false, 32767, false},
        {32767.5, 0, true, 32768, false},  // rounds to 32768
        {32768.0, 0, true, 32768, false},
        {-32768.0, -32768, false, -32768, false},
        {-32768.5, -32768, false, -32768, false},  // tie to even
        {-32768.6, 0, true, -32769, false},
        {-32769.0, 0, true, -32769, false},
        {2147483647.0, 0, true, 2147483647, false},
        {2147483647.4, 0, true, 2147483647, false},
        {2147483647.5, 0, true, 0, true},  // rounds to 2^31
        {2147483648.0, 0, true, 0, true},
        {-2147483648.0, 0, true, -2147483648LL, false},
        {-2147483648.5, 0, true, -2147483648LL, false},  // tie to even
        {-2147483648.6, 0, true, 0, true},
        {-2147483649.0, 0, true, 0, true},
        {1e300, 0, true, 0, true},
        {-1e300, 0, true, 0, true},
    };
    for (const auto& c : cases) {
        // Fixed notation keeps the fractions visible in a failure message; by default 2147483647.4
        // and 2147483647.5 would print alike.
        SCOPED_TRACE(testing::Message() << std::fixed << c.in);
        const Variant v(c.in);
        if (c.integerOverflows) {
            EXPECT_EQ(errorOf([&] { v.toInteger(); }), err::Overflow);
            EXPECT_EQ(errorOf([&] { cint(c.in); }), err::Overflow);
        } else {
            EXPECT_EQ(v.toInteger(), c.integer);
        }
        if (c.longOverflows) {
            EXPECT_EQ(errorOf([&] { v.toLong(); }), err::Overflow);
            EXPECT_EQ(errorOf([&] { clng(c.in); }), err::Overflow);
        } else {
            EXPECT_EQ(v.toLong(), c.longValue);
        }
    }
}

TEST(VariantRoundingTest, NotANumberOverflows) {
    // Comparisons with NaN are false, so a test for "too small or too large" lets it through, and
    // converting it to an integer is undefined in C++. It has to end in an error of its own
    // accord.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(errorOf([&] { cint(nan); }), err::Overflow);
    EXPECT_EQ(errorOf([&] { clng(nan); }), err::Overflow);
}

TEST(VariantRoundingTest, NarrowingBetweenIntegerTypes) {
    // The lower limit itself fits, while 32768, one past the upper limit, must raise an error and
    // not wrap round to -32768.
    EXPECT_EQ(Variant(int32_t{-32768}).toInteger(), -32768);
    EXPECT_EQ(errorOf([] { Variant(int32_t{32768}).toInteger(); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Variant(int32_t{-40000}).toInteger(); }), err::Overflow);
    EXPECT_EQ(Variant(int16_t{-5}).toLong(), -5);
    EXPECT_EQ(Variant(int32_t{-7}).toDouble(), -7.0);
}

TEST(VariantOperatorTest, IntegerDivisionRoundsOperandsThenTruncates) {
    // Both operands are rounded to whole numbers before dividing, and the quotient loses its
    // fraction: 9 and 2.5 become 9 and 2, and 4.5 is cut to 4. Dividing first would give 3.6 and
    // then 3.
    const struct {
        double a, b;
        int32_t q;
    } cases[] = {
        {7.5, 2, 4},  // 8 \ 2
        {-7, 2, -3},  // toward zero, not down
        {7, -2, -3},
        {-7, -2, 3},
        {-7.5, 2, -4},  // -8 \ 2
        {6.5, 2, 3},    // 6 \ 2 (tie to even)
        {9, 2.5, 4},    // 9 \ 2
        {9, 1.5, 4},    // 9 \ 2
        {1, 3, 0},
        {-1, 3, 0},
        {2147483647, 1, 2147483647},
        {-2147483648.0, 1, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " \\ " << c.b);
        EXPECT_EQ(intDiv(c.a, c.b), c.q);
    }
}

TEST(VariantOperatorTest, IntegerDivisionErrors) {
    // The check for zero applies to the rounded divisor. The smallest Long divided by -1 would be
    // 2147483648, which does not fit, and 2147483648 is refused as an operand even where the
    // quotient would be small.
    const struct {
        double a, b;
        int32_t error;
    } cases[] = {
        {1, 0, err::DivisionByZero},        {0, 0, err::DivisionByZero},
        {5, 0.4, err::DivisionByZero},   // divisor rounds to 0
        {5, -0.5, err::DivisionByZero},  // so does this one (tie to even)
        {-2147483648.0, -1, err::Overflow}, {2147483648.0, 1, err::Overflow},
        {1, 2147483648.0, err::Overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " \\ " << c.b);
        EXPECT_EQ(errorOf([&] { intDiv(c.a, c.b); }), c.error);
    }
}

TEST(VariantOperatorTest, FloatingDivision) {
    EXPECT_EQ(fdiv(1, 4), 0.25);
    EXPECT_EQ(fdiv(-7, 2), -3.5);
    EXPECT_EQ(errorOf([] { fdiv(1, 0); }), err::DivisionByZero);
    EXPECT_EQ(errorOf([] { fdiv(-1, 0); }), err::DivisionByZero);
    // Zero by zero is reported as an overflow, unlike any other number divided by zero.
    EXPECT_EQ(errorOf([] { fdiv(0, 0); }), err::Overflow);
    // The quotient would be 1e616, far beyond the largest double of about 1.8e308; the result is
    // an error and not infinity.
    EXPECT_EQ(errorOf([] { fdiv(1e308, 1e-308); }), err::Overflow);
}

TEST(VariantConversionTest, BooleanAndEmptyAsNumbersAndText) {
    // True is -1, not 1, in each numeric type.
    EXPECT_EQ(Variant(true).toInteger(), -1);
    EXPECT_EQ(Variant(true).toLong(), -1);
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_EQ(Variant(true).toSingle(), -1.0f);
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(false).toLong(), 0);
    EXPECT_EQ(Variant(false).toString(), "False");

    // An empty Variant converts without error to zero, an empty string or False. An empty string
    // does not: it is refused as a number in a test below.
    const Variant empty;
    EXPECT_EQ(empty.type(), VarType::Empty);
    EXPECT_EQ(empty.toInteger(), 0);
    EXPECT_EQ(empty.toLong(), 0);
    EXPECT_EQ(empty.toDouble(), 0.0);
    EXPECT_EQ(empty.toString(), "");
    EXPECT_FALSE(empty.toBoolean());
}

TEST(VariantConversionTest, AnyNonZeroNumberIsTrue) {
    // The fractions would turn into 0 if they were rounded first, and 65536 would if it were cut
    // to 16 bits, so the test for zero has to use the full value.
    const Variant truthy[] = {Variant(int16_t{1}), Variant(int32_t{-2}), Variant(0.1f),
                              Variant(1e-300),     Variant(-0.4),        Variant(int32_t{65536})};
    for (const Variant& v : truthy) EXPECT_TRUE(v.toBoolean()) << v.describe();
    const Variant falsy[] = {Variant(int16_t{0}), Variant(int32_t{0}), Variant(0.0f), Variant(-0.0),
                             Variant(false)};
    for (const Variant& v : falsy) EXPECT_FALSE(v.toBoolean()) << v.describe();
}

TEST(VariantConversionTest, NumericStrings) {
    // Hex digits that fit 16 bits are read as a signed Integer, so &HFFFF is -1. A trailing & asks
    // for a Long and gives 65535, and &H10000 needs more than 16 bits anyway. &HFFFFFFFF fills 32
    // bits and is -1 again. Leading zeros do not mean octal: 007 is 7, while &O17 is 8 + 7 = 15.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},
        {"  12  ", 12},
        {"\t-3.5 ", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"25e-1", 2.5},
        {"007", 7},
        {"&HFF", 255},
        {"&hff", 255},
        {" &H10 ", 16},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&HFFFF&", 65535},
        {"&H10000", 65536},
        {"&H80000000", -2147483648.0},
        {"&HFFFFFFFF", -1},
        {"&O17", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Variant v(c.text);
        EXPECT_EQ(v.toDouble(), c.value);
        double parsed = 0;
        EXPECT_TRUE(parseNumber(c.text, parsed));
        EXPECT_EQ(parsed, c.value);
        // Holds for the whole table because it contains no zero; the string "0" is checked
        // separately below.
        EXPECT_TRUE(v.toBoolean());
    }
    EXPECT_EQ(Variant("&HFFFF").toInteger(), -1);
    EXPECT_EQ(Variant("&H8000").toInteger(), -32768);
    EXPECT_EQ(Variant("&HFFFF&").toLong(), 65535);
    EXPECT_EQ(Variant("&H80000000").toLong(), std::numeric_limits<int32_t>::min());
    // The suffix makes this 65535, which is above 32767, although the same digits without it
    // convert to -1.
    EXPECT_EQ(errorOf([] { Variant("&HFFFF&").toInteger(); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Variant("&H80000000").toInteger(); }), err::Overflow);
    // Blanks are dropped, the text is parsed as 2.5 and the tie goes to the even 2.
    EXPECT_EQ(Variant(" 2.5 ").toInteger(), 2);
    EXPECT_EQ(errorOf([] { Variant("40000").toInteger(); }), err::Overflow);
    EXPECT_FALSE(Variant("0").toBoolean());
}

TEST(VariantConversionTest, OtherStringsAreNotNumbers) {
    // C's own strtod would take "inf", "nan" and "0x10", and would read "12abc" as 12 by stopping
    // early. Here the whole text must be a number, and a prefix or exponent without digits is
    // refused.
    const char* const cases[] = {"",   " ",   "abc", "1 2",   "0x10", "inf",   "nan",
                                 "1e", "1e+", "-",   ".",     "+.",   "1.2.3", "12abc",
                                 "&H", "&HG", "&O8", "&H1 2", "- 1",  "$5"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const Variant v(text);
        double parsed = 0;
        EXPECT_FALSE(parseNumber(text, parsed));
        EXPECT_EQ(errorOf([&] { v.toDouble(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toInteger(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toLong(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toSingle(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toBoolean(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toColor(); }), err::TypeMismatch);
    }
}

TEST(VariantConversionTest, TrueAndFalseStringsAreBooleans) {
    // The two words are matched without regard to case and with blanks around them ignored. Other
    // words raise an error and are not taken as False.
    EXPECT_TRUE(Variant("True").toBoolean());
    EXPECT_TRUE(Variant(" TRUE ").toBoolean());
    EXPECT_FALSE(Variant("False").toBoolean());
    EXPECT_FALSE(Variant("false").toBoolean());
    EXPECT_EQ(errorOf([] { Variant("Truth").toBoolean(); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { Variant("yes").toBoolean(); }), err::TypeMismatch);
}

TEST(VariantConversionTest, ObjectsAndArraysAreNotValues) {
    // An object, an object variable that refers to nothing, and an array: none of them has a value
    // to convert, so even the conversion to text is an error.
    const Variant cases[] = {Variant(std::make_shared<Font>()), Variant::nothing(),
                             Variant(std::make_shared<LongArray>())};
    for (const Variant& v : cases) {
        SCOPED_TRACE(v.describe());
        EXPECT_EQ(errorOf([&] { v.toInteger(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toLong(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toSingle(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toDouble(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toBoolean(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toString(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { v.toColor(); }), err::TypeMismatch);
        EXPECT_EQ(errorOf([&] { Str(v); }), err::TypeMismatch);
    }
    // And values are not objects.
    EXPECT_EQ(errorOf([] { Variant(int32_t{0}).toObject(); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { Variant().toObjectOf<Font>(); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { Variant("x").toArray(); }), err::TypeMismatch);
    // Nothing is still an object, so it gives a null pointer, whereas an Empty Variant asked for
    // an object raises an error.
    EXPECT_EQ(Variant::nothing().toObjectOf<Font>(), nullptr);
}

TEST(VariantConversionTest, SingleOverflowsBeyondItsRange) {
    EXPECT_EQ(errorOf([] { Variant(1e39).toSingle(); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Variant(-1e39).toSingle(); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Variant("1e39").toSingle(); }), err::Overflow);
    // The product is formed in double precision, where it is still finite, so it is the narrowing
    // to Single that overflows.
    EXPECT_EQ(errorOf([] { csng(static_cast<double>(FLT_MAX) * 2); }), err::Overflow);
    EXPECT_EQ(Variant(static_cast<double>(FLT_MAX)).toSingle(), FLT_MAX);
    EXPECT_EQ(Variant(-3e38).toSingle(), -3e38f);
    // 16777217 is 2^24 + 1, and a Single holds 24 significant bits, so the nearest value is one
    // lower. Losing precision is allowed; leaving the range is not.
    EXPECT_EQ(Variant(int32_t{16777217}).toSingle(), 16777216.0f);  // rounds, no error
}

TEST(VariantConversionTest, DoubleOverflowInStringOverflows) {
    // The text is a well-formed number, so the error is an overflow and not a type mismatch. The
    // second string needs 33 bits.
    EXPECT_EQ(errorOf([] { Variant("1e999").toDouble(); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Variant("&H100000000").toLong(); }), err::Overflow);
}

TEST(VariantConversionTest, ColorsKeepTheirBits) {
    // A colour is 32 bits, which may arrive as a signed or an unsigned number: -1 and 4294967295
    // both give 0xFFFFFFFF. Fractions are rounded, so 255.4 gives 255.
    const struct {
        Variant in;
        uint32_t out;
    } cases[] = {
        {Variant(int32_t{static_cast<int32_t>(0x8000000Fu)}), 0x8000000Fu},
        {Variant(int16_t{-1}), 0xFFFFFFFFu},
        {Variant(4294967295.0), 0xFFFFFFFFu},
        {Variant(255.4), 255u},
        {Variant("&H8000000F"), 0x8000000Fu},
        {Variant("&HFF"), 0xFFu},
        {Variant(), 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.describe());
        EXPECT_EQ(c.in.toColor(), c.out);
    }
    // One past each end of the accepted range, which runs from the smallest signed to the largest
    // unsigned 32-bit number.
    EXPECT_EQ(errorOf([] { Variant(4294967296.0).toColor(); }), err::Overflow);
    EXPECT_EQ(errorOf([] { Variant(-2147483649.0).toColor(); }), err::Overflow);
}

TEST(VariantConversionTest, TypesAreKept) {
    EXPECT_EQ(Variant(int16_t{1}).type(), VarType::Integer);
    EXPECT_EQ(Variant(int32_t{1}).type(), VarType::Long);
    EXPECT_EQ(Variant(1.0f).type(), VarType::Single);
    EXPECT_EQ(Variant(1.0).type(), VarType::Double);
    EXPECT_EQ(Variant(true).type(), VarType::Boolean);
    // In C++ a character pointer converts to bool more readily than to a string class, so without
    // a constructor of its own a literal would be stored as a Boolean.
    EXPECT_EQ(Variant("x").type(), VarType::String);
    EXPECT_EQ(Variant(std::string_view("x")).type(), VarType::String);
    EXPECT_EQ(Variant(std::make_shared<Font>()).type(), VarType::Object);
    EXPECT_TRUE(Variant::nothing().isNothing());
    EXPECT_EQ(Variant(std::make_shared<LongArray>()).type(), VarType::Array);
}

TEST(VariantFormatTest, NumbersAsText) {
    // A Single shows at most 7 significant digits and a Double 15. 16777216 has 8 digits, so as a
    // Single it moves to exponent form and is rounded to 1.677722E+07. For a Double the change
    // comes between 1e14, written in full, and 1e15. Negative zero loses its sign.
    const struct {
        Variant in;
        const char* text;
    } cases[] = {
        {Variant(int32_t{50}), "50"},
        {Variant(int16_t{-3}), "-3"},
        {Variant(8.25f), "8.25"},
        {Variant(0.1f), "0.1"},  // 7 digits, not the binary value's 0.100000001490116
        {Variant(1.0f / 3), "0.3333333"},
        {Variant(16777216.0f), "1.677722E+07"},
        {Variant(1.0 / 3), "0.333333333333333"},
        {Variant(0.1), "0.1"},
        {Variant(2.0 / 3), "0.666666666666667"},
        {Variant(1e15), "1E+15"},
        {Variant(1e14), "100000000000000"},
        {Variant(123456789012345678.0), "1.23456789012346E+17"},
        {Variant(-2.5e-10), "-2.5E-10"},
        {Variant(0.0), "0"},
        {Variant(-0.0), "0"},
        {Variant(100.0), "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.in.toString(), c.text);
    }
    EXPECT_EQ(formatSingle(8.25f), "8.25");
    EXPECT_EQ(formatDouble(1.0 / 3), "0.333333333333333");
}

TEST(VariantFormatTest, StrPutsABlankInTheSignPositionOfNonNegativeNumbers) {
    // The blank stands where a minus sign would go. Strings are converted to numbers first, so "
    // -7 " gives "-7" and "abc" is an error; Empty counts as zero, and a Boolean gives its word
    // without a blank.
    const struct {
        Variant in;
        const char* text;
    } cases[] = {
        {Variant(int32_t{50}), " 50"}, {Variant(int16_t{-3}), "-3"}, {Variant(8.25f), " 8.25"},
        {Variant(-8.25), "-8.25"},     {Variant(0.0), " 0"},         {Variant(), " 0"},
        {Variant("7"), " 7"},          {Variant(" -7 "), "-7"},      {Variant(1e15), " 1E+15"},
        {Variant(true), "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.describe());
        EXPECT_EQ(Str(c.in), c.text);
    }
    EXPECT_EQ(errorOf([] { Str(Variant("abc")); }), err::TypeMismatch);
}

// A host may switch the process to the user's locale (GUI toolkits do); numbers in the run-time
// keep the '.' decimal point whatever it is.
TEST(VariantFormatTest, NumbersIgnoreTheProcessLocale) {
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        // A successful call also puts the locale into force, so the loop stops with it active. A
        // failed call changes nothing, which means that the skip below leaves nothing to undo.
        if (std::setlocale(LC_ALL, name)) {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // A destructor does the restoring because the assertion below may leave the test early, and
    // later tests would then run with a decimal comma.
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5") << commaLocale;  // the locale is in force for C's own functions

    EXPECT_EQ(Variant("2.5").toDouble(), 2.5);
    EXPECT_EQ(Variant(" -0.75 ").toSingle(), -0.75f);
    EXPECT_EQ(Variant("1.5").toInteger(), 2);
    // The comma is refused even while the locale uses it; accepting it would make the meaning of
    // stored text depend on the user's settings.
    EXPECT_EQ(errorOf([] { Variant("2,5").toDouble(); }), err::TypeMismatch);
    EXPECT_EQ(Variant(2.5).toString(), "2.5");
    EXPECT_EQ(Variant(8.25f).toString(), "8.25");
    EXPECT_EQ(Str(Variant(-0.5)), "-0.5");
    EXPECT_EQ(formatDouble(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(formatDouble(2.5e20), "2.5E+20");
}

TEST(BagEqualTest, NumbersByValueStringsExactlyObjectsByIdentityOrValue) {
    auto font = std::make_shared<Font>("Arial", 10);
    auto sameFont = std::make_shared<Font>("Arial", 10);
    auto boldFont = std::make_shared<Font>("Arial", 10, true);
    auto array = std::make_shared<LongArray>();
    // Numbers compare across types, and True equals -1 but not 1. A string does not equal a number
    // or Boolean that it spells. Empty equals 0, False and "", yet Nothing equals neither Empty
    // nor 0. Fonts with the same properties are equal even as separate objects, while two separate
    // arrays differ although both are undimensioned.
    const struct {
        Variant a, b;
        bool equal;
    } cases[] = {
        {Variant(int32_t{6}), Variant(int16_t{6}), true},
        {Variant(6.0f), Variant(int32_t{6}), true},
        {Variant(0.5), Variant(0.5f), true},
        {Variant(true), Variant(int16_t{1}), false},
        {Variant(true), Variant(int16_t{-1}), true},
        {Variant(false), Variant(int16_t{0}), true},
        {Variant(), Variant(int32_t{0}), true},
        {Variant(), Variant(false), true},
        {Variant(), Variant(""), true},
        {Variant(), Variant(), true},
        {Variant(), Variant(int32_t{1}), false},
        {Variant(int32_t{6}), Variant(int32_t{7}), false},
        {Variant("abc"), Variant("abc"), true},
        {Variant("abc"), Variant("ABC"), false},
        {Variant("abc"), Variant("abc "), false},
        {Variant("6"), Variant(int32_t{6}), false},
        {Variant("True"), Variant(true), false},
        {Variant(font), Variant(font), true},
        {Variant(font), Variant(sameFont), true},
        {Variant(font), Variant(boldFont), false},
        {Variant(font), Variant::nothing(), false},
        {Variant::nothing(), Variant::nothing(), true},
        {Variant::nothing(), Variant(), false},
        {Variant::nothing(), Variant(int32_t{0}), false},
        {Variant(array), Variant(array), true},
        {Variant(array), Variant(std::make_shared<LongArray>()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.describe() + " vs " + c.b.describe());
        EXPECT_EQ(bagEqual(c.a, c.b), c.equal);
        // The comparison must give the same answer with its arguments swapped.
        EXPECT_EQ(bagEqual(c.b, c.a), c.equal);
    }
}

TEST(LongArrayTest, BoundsAndSubscripts) {
    // Without dimensions there are no bounds at all, so asking for them is an error too, unlike
    // the dimensioned array with no elements further down.
    LongArray undimensioned;
    EXPECT_EQ(errorOf([&] { undimensioned.lbound(); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { undimensioned.ubound(); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { undimensioned.at(0); }), err::SubscriptOutOfRange);

    // The fields are the dimensioned flag, the lower bound and the elements. Three elements from 1
    // give an upper bound of 1 + 3 - 1 = 3, and at(3) refers to items[2], so assigning through it
    // changes the array.
    LongArray a{true, 1, {10, 20, 30}};
    EXPECT_EQ(a.lbound(), 1);
    EXPECT_EQ(a.ubound(), 3);
    a.at(3) = 33;
    EXPECT_EQ(a.items[2], 33);
    EXPECT_EQ(a.at(1), 10);
    EXPECT_EQ(errorOf([&] { a.at(0); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { a.at(4); }), err::SubscriptOutOfRange);

    LongArray empty{true, 0, {}};
    // With no elements the upper bound is 0 + 0 - 1 = -1, one below the lower bound, so a loop
    // from one to the other does not run.
    EXPECT_EQ(empty.ubound(), -1);
    EXPECT_EQ(errorOf([&] { empty.at(0); }), err::SubscriptOutOfRange);

    // The sole element sits at the largest 32-bit subscript, where adding the count to the lower
    // bound before subtracting one would overflow 32 bits.
    LongArray high{true, std::numeric_limits<int32_t>::max(), {1}};
    EXPECT_EQ(high.at(std::numeric_limits<int32_t>::max()), 1);
    // The distance from the lower bound is -4294967295, which does not fit 32 bits either; the
    // subscript must still be recognised as out of range.
    EXPECT_EQ(errorOf([&] { high.at(std::numeric_limits<int32_t>::min()); }),
              err::SubscriptOutOfRange);
}

}  // namespace
}  // namespace host
