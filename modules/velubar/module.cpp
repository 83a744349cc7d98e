/*
 * Binds the generic thisModule() to Velubar by forwarding to its shared descriptor.
 */
#include "modules/velubar/desc.hpp"

namespace ctl::module {
const ModuleDesc& thisModule() {
    return velubar::velubarDesc();
}
}  // namespace ctl::module
