#pragma once

#include "modules/server/module_desc.hpp"

namespace ctl::modules {
const server::ModuleDesc& velubarDesc();
}
