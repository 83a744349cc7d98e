#pragma once

#include "modules/module/module_desc.hpp"

namespace ctl::modules {
const server::ModuleDesc& velubarDesc();
}
