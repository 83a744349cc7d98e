#pragma once
// The container-facing side a control sees: ambient properties, screen metrics, change
// notification and event raising.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/font.hpp"
#include "host/variant.hpp"

namespace host {

struct EventInfo;

struct ScreenMetrics {
    float twipsPerPixelX = 15;  // 96 DPI
    float twipsPerPixelY = 15;
    int32_t widthPixels = 1920;
    int32_t heightPixels = 1080;

    float widthTwips() const { return static_cast<float>(widthPixels) * twipsPerPixelX; }
    float heightTwips() const { return static_cast<float>(heightPixels) * twipsPerPixelY; }
};

class Site {
  public:
    virtual ~Site() = default;
    virtual bool userMode() const = 0;        // Ambient.UserMode: False in a designer
    virtual FontRef ambientFont() const = 0;  // Ambient.Font: the container's font
    // The metrics object stays the same for the site's lifetime (its values may change).
    virtual const ScreenMetrics& screen() const = 0;
    // PropertyChanged: a persisted property changed.
    virtual void propertyChanged(std::string_view name) = 0;
    // RaiseEvent: runs the container's handler synchronously; it may change the arguments.
    virtual void raiseEvent(const EventInfo& event, std::span<Variant> args) = 0;
    // The control has something new to draw (its dirty region grew): a container keeping a
    // picture of many controls then visits this one, not every one. Called often, so cheap.
    virtual void redrawNeeded() {}
};

// A site with settable ambient properties that records notifications and forwards events to an
// optional handler: enough for tests, benchmarks and simple containers.
class BasicSite : public Site {
  public:
    using EventHandler = std::function<void(const EventInfo&, std::span<Variant>)>;

    BasicSite();

    bool userMode() const override { return userMode_; }
    FontRef ambientFont() const override { return ambientFont_; }
    const ScreenMetrics& screen() const override { return screen_; }
    void propertyChanged(std::string_view name) override;
    void raiseEvent(const EventInfo& event, std::span<Variant> args) override;

    void setUserMode(bool v) { userMode_ = v; }
    void setAmbientFont(FontRef f) { ambientFont_ = std::move(f); }
    ScreenMetrics& screenMetrics() { return screen_; }
    void onEvent(EventHandler h) { handler_ = std::move(h); }

    // What the control reported, in order.
    std::vector<std::string> changes;
    std::vector<std::string> events;
    // When set, every notification succeeds only while this returns true (tests of failing
    // notifications); a false return raises error 5 from propertyChanged.
    std::function<bool(std::string_view)> acceptChange;

  private:
    bool userMode_ = true;
    FontRef ambientFont_;
    ScreenMetrics screen_;
    EventHandler handler_;
};

}  // namespace host
