#include "toolkits/gtk/bar_types.hpp"

struct _OmbreBar {
    CtlBar parent_instance;
};
struct _PrgBar {
    CtlBar parent_instance;
};

G_DEFINE_FINAL_TYPE(OmbreBar, ombre_bar, CTL_TYPE_BAR)
G_DEFINE_FINAL_TYPE(PrgBar, prg_bar, CTL_TYPE_BAR)

static void ombre_bar_class_init(OmbreBarClass* klass) {
    CTL_BAR_CLASS(klass)->prog_id = "OmbrebarLib.Ombre";
}
static void ombre_bar_init(OmbreBar*) {}

static void prg_bar_class_init(PrgBarClass* klass) {
    CTL_BAR_CLASS(klass)->prog_id = "VelubarLib.Prg";
}
static void prg_bar_init(PrgBar*) {}

namespace ctlgtk {

void registerTypes() {
    g_type_ensure(CTL_TYPE_BAR);
    g_type_ensure(OMBRE_TYPE_BAR);
    g_type_ensure(PRG_TYPE_BAR);
}

}  // namespace ctlgtk
