/*
 * Declares the accessor for the one descriptor of module Ombrebar.
 */
#pragma once

#include "modules/module/module_desc.hpp"

namespace ctl::ombrebar {
const module::ModuleDesc& ombrebarDesc();
}
