/*
 * Supplies the text for run-time error numbers and builds the exception that carries them. Both
 * raise overloads end in a RuntimeError constructor, and the constructors fall back on
 * standardErrorText, so an error raised by number alone still has a readable description.
 */
#include "host/error.hpp"

namespace host {

// The views refer to string literals, so they stay valid for the whole run and callers may keep
// them without copying.
std::string_view standardErrorText(int32_t number) {
    switch (number) {
        case 3:
            return "Return without GoSub";
        case 5:
            return "Invalid procedure call or argument";
        case 6:
            return "Overflow";
        case 7:
            return "Out of memory";
        case 9:
            return "Subscript out of range";
        case 10:
            return "This array is fixed or temporarily locked";
        case 11:
            return "Division by zero";
        case 13:
            return "Type mismatch";
        case 28:
            return "Out of stack space";
        case 53:
            return "File not found";
        case 75:
            return "Path/File access error";
        case 91:
            return "Object variable or With block variable not set";
        case 94:
            return "Invalid use of Null";
        case 380:
            return "Invalid property value";
        case 381:
            return "Invalid property-array index";
        case 382:
            return "Set not supported at runtime";
        case 383:
            return "Set not supported (read-only property)";
        case 385:
            return "Need property-array index";
        case 387:
            return "Set not permitted";
        case 393:
            return "Get not supported at runtime";
        case 394:
            return "Get not supported (write-only property)";
        case 422:
            return "Property not found";
        case 423:
            return "Property or method not found";
        case 424:
            return "Object required";
        case 438:
            return "Object doesn't support this property or method";
        case 440:
            return "Automation error";
        case 449:
            return "Argument not optional";
        case 450:
            return "Wrong number of arguments or invalid property assignment";
        case 481:
            return "Invalid picture";
        // Any number without a case ends here: 1000, for example, gets this text rather than an
        // empty one.
        default:
            return "Application-defined or object-defined error";
    }
}

// The source stays empty here, which invoke in the dispatch code takes as a cue to fill in the
// progId of the class.
RuntimeError::RuntimeError(int32_t number)
    : number_(number), description_(standardErrorText(number)) {}

RuntimeError::RuntimeError(int32_t number, std::string description, std::string source)
    : number_(number),
      description_(description.empty() ? std::string(standardErrorText(number))
                                       : std::move(description)),
      source_(std::move(source)) {}

void raise(int32_t number) {
    throw RuntimeError(number);
}
void raise(int32_t number, std::string description) {
    // No source is passed, so it defaults to empty as in the overload above.
    throw RuntimeError(number, std::move(description));
}

}  // namespace host
