#pragma once
// A site that keeps nothing: benchmarks measure the control, not a recording container.

#include "host/site.hpp"

namespace bench {

class QuietSite : public host::Site {
  public:
    bool userMode() const override { return true; }
    host::FontRef ambientFont() const override { return font_; }
    const host::ScreenMetrics& screen() const override { return screen_; }
    void propertyChanged(std::string_view) override {}
    void raiseEvent(const host::EventInfo&, std::span<host::Variant>) override {}

  private:
    host::FontRef font_ = std::make_shared<host::Font>("MS Sans Serif", 8.25);
    host::ScreenMetrics screen_;
};

}  // namespace bench
