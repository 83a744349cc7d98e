#pragma once
// The reference of Ombre beside its member table: descriptions, defaults, ranges, persistence.

#include "host/member_doc.hpp"

namespace ombre {
extern const host::ClassDoc kOmbreDoc;
}  // namespace ombre
