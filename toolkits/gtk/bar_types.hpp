#pragma once
// The two bars as GTK widget types: OmbreBar hosts OmbrebarLib.Ombre, PrgBar VelubarLib.Prg,
// found through ctlgtk::classSource().

#include "toolkits/gtk/ctl_bar.hpp"

G_BEGIN_DECLS

#define OMBRE_TYPE_BAR (ombre_bar_get_type())
G_DECLARE_FINAL_TYPE(OmbreBar, ombre_bar, OMBRE, BAR, CtlBar)
#define PRG_TYPE_BAR (prg_bar_get_type())
G_DECLARE_FINAL_TYPE(PrgBar, prg_bar, PRG, BAR, CtlBar)

G_END_DECLS

namespace ctlgtk {

// Registers CtlBar, OmbreBar and PrgBar with the type system, so that a GtkBuilder file may name
// them; call once before loading such a file (newBar() calls it).
void registerTypes();

}  // namespace ctlgtk
