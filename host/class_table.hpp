#pragma once
// Programmatic identifiers to factories: how a container finds a control class by name.
// The shared-library modules register their classes here too.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dispatch.hpp"
#include "host/site.hpp"

namespace host {

class ClassTable {
  public:
    using Factory = std::function<std::unique_ptr<Dispatchable>(Site&)>;

    // Registering a progId again replaces its factory.
    void add(const ClassInfo& info, Factory factory);
    bool remove(std::string_view progId);
    // Case-insensitive look-up; nullptr when the class is not registered.
    const ClassInfo* find(std::string_view progId) const;
    // A new instance on the given site; an unknown identifier raises error 5 naming it.
    std::unique_ptr<Dispatchable> create(std::string_view progId, Site& site) const;
    std::vector<std::string_view> progIds() const;

  private:
    struct Entry {
        const ClassInfo* info;
        Factory factory;
    };
    const Entry* findEntry(std::string_view progId) const;
    std::vector<Entry> entries_;
};

}  // namespace host
