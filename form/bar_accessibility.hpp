#pragma once
// What assistive technology is told of a hosted bar, whatever toolkit hosts it: a progress bar
// with its value, minimum and maximum, named by its caption or, without one, its percentage.

#include <optional>
#include <string>

#include "host/dispatch.hpp"

namespace form {

struct BarAccessibility {
    std::optional<int32_t> value, minimum, maximum;  // none for a class without the member
    std::string caption;                             // empty when the bar has none (or only blanks)
    std::string percent;  // "40%"; empty without a value or with an empty range

    const std::string& name() const { return caption.empty() ? percent : caption; }
};

// Read through the control's late-bound interface (Value, Min, Max, Caption).
BarAccessibility barAccessibility(host::Dispatchable& control);

}  // namespace form
