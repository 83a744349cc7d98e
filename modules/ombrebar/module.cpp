/*
 * Makes the Ombrebar descriptor the answer of this binary's thisModule().
 */
#include "modules/ombrebar/desc.hpp"

namespace ctl::module {
const ModuleDesc& thisModule() {
    return ombrebar::ombrebarDesc();
}
}  // namespace ctl::module
