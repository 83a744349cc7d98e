/*
 * Forces registration of types whose get_type functions otherwise run only when first used.
 */
#include "toolkits/gtk/bar_types.hpp"

namespace ctlgtk {

void registerTypes() {
    g_type_ensure(CTL_TYPE_BAR);
    g_type_ensure(OMBRE_TYPE_BAR);
    g_type_ensure(PRG_TYPE_BAR);
}

}  // namespace ctlgtk
