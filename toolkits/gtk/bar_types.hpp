#pragma once
// The two bars as GTK widget types, generated from the modules' type libraries: OmbreBar hosts
// OmbrebarLib.Ombre, PrgBar VelubarLib.Prg, found through ctlgtk::classSource().

#include "ombre_bar.hpp"
#include "prg_bar.hpp"
#include "toolkits/gtk/ctl_bar.hpp"

namespace ctlgtk {

// Registers CtlBar, OmbreBar and PrgBar with the type system, so that a GtkBuilder file may name
// them; call once before loading such a file (newBar() calls it).
void registerTypes();

}  // namespace ctlgtk
