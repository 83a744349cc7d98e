#pragma once
// While one lives, every pass that asks whether to stream its writes does (where the processor
// can), as one over a picture too big for the cache does; the threshold before is restored after.

#include "host/stream_pixels.hpp"

struct StreamedPasses {
    explicit StreamedPasses(bool on = true)
        : before(on ? host::setStreamThresholdBytes(0) : host::streamThresholdBytes()) {}
    ~StreamedPasses() { host::setStreamThresholdBytes(before); }
    StreamedPasses(const StreamedPasses&) = delete;
    StreamedPasses& operator=(const StreamedPasses&) = delete;
    size_t before;
};
