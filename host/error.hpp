#pragma once
// Run-time errors: one exception type carrying a number and a description, the standard texts
// for the numbers the run-time raises, and the continue-on-error runner.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// Error numbers the run-time and the controls raise.
namespace err {
inline constexpr int32_t InvalidCall = 5;
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t DivisionByZero = 11;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t PathFileAccess = 75;
inline constexpr int32_t ObjectNotSet = 91;
inline constexpr int32_t InvalidFileFormat = 321;
inline constexpr int32_t InvalidPropertyValue = 380;
inline constexpr int32_t NotSettableAtRunTime = 382;
inline constexpr int32_t ReadOnlyProperty = 383;
inline constexpr int32_t NotSettableAtDesignTime = 387;
inline constexpr int32_t ObjectRequired = 424;
inline constexpr int32_t CannotCreateObject = 429;
inline constexpr int32_t NoSuchMember = 438;
inline constexpr int32_t ArgumentNotOptional = 449;
inline constexpr int32_t WrongArgumentCount = 450;
inline constexpr int32_t InvalidPicture = 481;
}  // namespace err

// The run-time's own text for an error number; unknown numbers get the generic text.
std::string_view standardErrorText(int32_t number);

class RuntimeError : public std::exception {
  public:
    explicit RuntimeError(int32_t number);
    RuntimeError(int32_t number, std::string description, std::string source = {});

    int32_t number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& source() const noexcept { return source_; }
    const char* what() const noexcept override { return description_.c_str(); }

  private:
    int32_t number_;
    std::string description_;
    std::string source_;
};

// Err.Raise: with no description the standard text for the number is used.
[[noreturn]] void raise(int32_t number);
[[noreturn]] void raise(int32_t number, std::string description);

// Continue-on-error mode for procedures that run step by step: each step runs, a run-time error
// abandons only that step, and the procedure goes on with the next one.
//
//     ResumeNext run;
//     run([&] { ... });
//     run([&] { ... });
class ResumeNext {
  public:
    template <class Step>
    void operator()(Step&& step) {
        try {
            std::forward<Step>(step)();
        } catch (const RuntimeError& e) {
            last_ = std::make_unique<RuntimeError>(e);
        }
    }
    // The error of the most recent failed step (null if none), for tests and diagnostics.
    const RuntimeError* lastError() const noexcept { return last_.get(); }

  private:
    // Held apart: value changes run through here, and an empty std::optional of the error is
    // cleared byte by byte on every construction.
    std::unique_ptr<RuntimeError> last_;
};

}  // namespace host
