/*
 * Records what a control reports to its container, and passes events on to a handler when one is
 * set.
 */
#include "host/site.hpp"

#include "host/dispatch.hpp"
#include "host/error.hpp"

namespace host {

BasicSite::BasicSite() : ambientFont_(std::make_shared<Font>("MS Sans Serif", 8.25)) {}

void BasicSite::propertyChanged(std::string_view name) {
    // Checked before recording, so a refused change never appears in the list.
    if (acceptChange && !acceptChange(name)) raise(err::InvalidCall);
    changes.emplace_back(name);
}

void BasicSite::raiseEvent(const EventInfo& event, std::span<Variant> args) {
    // Recorded before the handler runs, so events raised from inside it are listed after this one.
    events.emplace_back(event.name);
    if (handler_) handler_(event, args);
}

}  // namespace host
