/*
 * Checks how run-time errors are raised, described and swallowed. A number passed to raise comes
 * back as a thrown RuntimeError that carries the number and its standard text. ResumeNext runs
 * callables one at a time, absorbs a RuntimeError from any of them and keeps it for lastError.
 */
#include "host/error.hpp"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(RuntimeErrorTest, StandardTextsForTheNumbersTheRunTimeRaises) {
    const struct {
        int32_t number;
        const char* text;
    } cases[] = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {380, "Invalid property value"},
        {382, "Set not supported at runtime"},
        {383, "Set not supported (read-only property)"},
        {387, "Set not permitted"},
        {424, "Object required"},
        {438, "Object doesn't support this property or method"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {481, "Invalid picture"},
        {5000, "Application-defined or object-defined error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        try {
            raise(c.number);
            // FAIL records the failure and leaves the whole test, so the remaining numbers go
            // unchecked if raise ever returns.
            FAIL() << "raise returned";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.text);
        }
    }
}

TEST(RuntimeErrorTest, OwnDescriptionIsKeptAndEmptyOneFallsBackToStandardText) {
    RuntimeError own(5000, "Значение свойства Value не может превышать значение свойства Max.");
    EXPECT_EQ(own.number(), 5000);
    // The comparison is byte for byte: what() may add no number or prefix, nor re-encode the
    // Cyrillic text.
    EXPECT_STREQ(own.what(), "Значение свойства Value не может превышать значение свойства Max.");
    EXPECT_EQ(RuntimeError(13, "").description(), "Type mismatch");
}

TEST(ResumeNextTest, FailingStepIsAbandonedAndLaterStepsRun) {
    std::vector<int> ran;
    ResumeNext run;
    run([&] { ran.push_back(1); });
    run([&] {
        raise(err::Overflow);
        ran.push_back(99);  // never reached: the rest of the failing step is abandoned
    });
    run([&] { ran.push_back(3); });
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    // The third step succeeded after the overflow, so a later success must not clear the stored
    // error. ASSERT stops here on null, before the next line dereferences it.
    ASSERT_NE(run.lastError(), nullptr);
    EXPECT_EQ(run.lastError()->number(), 6);
}

TEST(ResumeNextTest, OnlyRunTimeErrorsAreSwallowed) {
    ResumeNext run;
    // Widening the catch in ResumeNext to std::exception would swallow this and fail the test.
    EXPECT_THROW(run([] { throw std::logic_error("a bug, not a run-time error"); }),
                 std::logic_error);
}

}  // namespace
}  // namespace host
