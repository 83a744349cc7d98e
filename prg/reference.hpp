#pragma once
// The reference of Prg beside its member table: descriptions, defaults, ranges, persistence.

#include "host/member_doc.hpp"

namespace prg {
extern const host::ClassDoc kPrgDoc;
}  // namespace prg
