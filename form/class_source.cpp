/*
 * Raises the InvalidCall error for a missing class, naming it and the source's origin.
 */
#include "form/class_source.hpp"

#include "host/error.hpp"

namespace form {

void unknownClass(const ClassSource& classes, std::string_view progId) {
    host::raise(host::err::InvalidCall,
                "Unknown class " + std::string(progId) + " (looked for " + classes.origin() + ")");
}

}  // namespace form
