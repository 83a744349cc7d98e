#pragma once
// Where a form finds its control classes: the classes linked into the program, or the registry
// of control modules.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "form/embedded_control.hpp"
#include "host/class_table.hpp"
#include "host/site.hpp"

namespace form {

class ClassSource {
  public:
    virtual ~ClassSource() = default;
    // The class's description, or nullptr when this source has no such class.
    virtual const host::ClassInfo* find(std::string_view progId) const = 0;
    // A new instance on `site`, initialised (UserControl_Initialize has run). Raises the
    // run-time error of a failed creation.
    virtual std::unique_ptr<EmbeddedControl> create(std::string_view progId,
                                                    host::Site& site) const = 0;
    // Where the classes come from, for messages: "in the registry FILE".
    virtual std::string origin() const = 0;
};

// Error 5 for a class the source does not have, saying where it was looked for.
[[noreturn]] void unknownClass(const ClassSource& classes, std::string_view progId);

// Classes linked into this program, from a class table that outlives the source.
class LinkedClasses final : public ClassSource {
  public:
    explicit LinkedClasses(const host::ClassTable& table) : table_(table) {}
    const host::ClassInfo* find(std::string_view progId) const override;
    std::unique_ptr<EmbeddedControl> create(std::string_view progId,
                                            host::Site& site) const override;
    std::string origin() const override { return "among the classes linked in"; }

  private:
    const host::ClassTable& table_;
};

// Classes of the control modules named in registry files, the first file that names a class
// winning. Descriptions come from the modules' type libraries, read without running them; a
// module is loaded, with every check, when its first instance is created.
class RegisteredClasses final : public ClassSource {
  public:
    explicit RegisteredClasses(std::vector<std::string> registries);
    explicit RegisteredClasses(std::string registryFile);
    const host::ClassInfo* find(std::string_view progId) const override;
    std::unique_ptr<EmbeddedControl> create(std::string_view progId,
                                            host::Site& site) const override;
    std::string origin() const override;

  private:
    std::vector<std::string> registries_;
    // By module path: descriptions stay valid for the life of the source.
    mutable std::map<std::string, std::shared_ptr<const host::ClassInfo>, std::less<>> known_;
};

}  // namespace form
