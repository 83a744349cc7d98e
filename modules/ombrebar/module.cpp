#include "modules/ombrebar/desc.hpp"

namespace ctl::server {
const ModuleDesc& thisModule() {
    return modules::ombrebarDesc();
}
}  // namespace ctl::server
