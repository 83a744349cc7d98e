#pragma once
// Lua 5.4 automation of a form. Scripts reach controls only through late-bound dispatch (names
// looked up in each class's member table), never through the controls' C++ interfaces.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "form/form.hpp"

struct lua_State;

namespace form {

class Automation : public EventSink {
  public:
    // `settings` gives the scripts' form its user mode and screen metrics.
    Automation(const ClassSource& classes, const Environment& settings);
    ~Automation() override;
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // Every event a control raises is written here, one line each (none when null).
    void logEventsTo(std::FILE* out) { log_ = out; }
    // load_form refuses entries a control does not read instead of returning them.
    void strictForms(bool strict) { strictForms_ = strict; }
    bool strictForms() const { return strictForms_; }

    // Runs a script with its arguments (as `arg` and as the chunk's `...`). Returns true on
    // success; on failure `error` holds the message and a traceback.
    bool runFile(const std::string& path, std::span<const std::string> args, std::string& error);
    bool runString(std::string_view code, std::string_view chunkName, std::string& error);

    Form& form() { return form_; }

    // EventSink
    void event(Instance& instance, const host::EventInfo& event,
               std::span<host::Variant> args) override;

    // For the Lua bindings.
    const ClassSource& classes() const { return *classes_; }
    void replaceForm(Form&& form) { form_ = std::move(form); }
    uint32_t clock = 0;     // the container's clock for mouse input, in ms
    int pendingError = -2;  // a registry reference to a handler's error value (LUA_NOREF)

  private:
    bool runLoaded(int status, std::span<const std::string> args, std::string& error);

    const ClassSource* classes_;
    Form form_;
    lua_State* L_ = nullptr;
    std::FILE* log_ = nullptr;
    bool strictForms_ = false;
};

}  // namespace form
