/*
 * Declares the accessor that hands Velubar's descriptor to the module layer.
 */
#pragma once

#include "modules/module/module_desc.hpp"

namespace ctl::velubar {
const module::ModuleDesc& velubarDesc();
}
