/*
 * Registers Ombre and Prg in a class table, each with a factory that builds the control on its
 * site.
 */
#include "form/linked/classes.hpp"

#include <memory>

#include "ombre/ombre.hpp"
#include "prg/prg.hpp"

namespace form {

namespace {
template <class Control>
void registerClass(host::ClassTable& table) {
    table.add(Control::typeInfo(), [](host::Site& site) -> std::unique_ptr<host::Dispatchable> {
        return std::make_unique<Control>(site);
    });
}
}  // namespace

// Both statics are built once, on the first call, the table before the source constructed from it.
const ClassSource& standardClasses() {
    static const host::ClassTable table = [] {
        host::ClassTable t;
        registerClass<ombre::Ombre>(t);
        registerClass<prg::Prg>(t);
        return t;
    }();
    static const LinkedClasses classes(table);
    return classes;
}

}  // namespace form
