#include "modules/velubar/desc.hpp"

namespace ctl::server {
const ModuleDesc& thisModule() {
    return modules::velubarDesc();
}
}  // namespace ctl::server
