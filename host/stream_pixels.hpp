#pragma once
// Pixel fills and copies in streaming stores, for pictures too big for the cache. An ordinary
// store into a line that is not in the cache first reads the line from memory; a streaming store
// of a whole 64-byte line writes it without reading it, as memset does for big blocks, so a form
// that does not fit the cache costs its writes and not twice them. The pixels are the same as
// fillPixels and copyPixels (image.hpp) write; the partial lines at either end of a run are
// written with those, so a line is never half streamed.
//
// Streamed lines may become visible to other processors after later stores: streamFence()
// orders them; Image::setStreams(false) calls it.

#include <cstddef>
#include <cstdint>

namespace host {

// Whether this processor has streaming stores (x86-64 always does).
bool streamPixelsAvailable();

// Whether a pass that writes this many bytes of one picture is better written in streaming
// stores: from half the last level of cache on, read from the system as the program starts
// (16 MiB where it cannot be read). Beyond it, the picture together with the pictures drawn into
// it and whatever else the cache holds no longer fits, and its lines are gone from the cache
// before they are written again. The one place the threshold is applied.
bool streamsWrites(size_t bytes);
size_t streamThresholdBytes();
// For tests: another threshold (0: every pass streams, where the processor can). Returns the one
// before.
size_t setStreamThresholdBytes(size_t bytes);

// The same pixels as fillPixels and copyPixels; in ordinary stores where the processor has no
// streaming ones.
void fillPixelsStream(uint32_t* p, size_t n, uint32_t value);
void copyPixelsStream(uint32_t* d, const uint32_t* s, size_t n);
// Orders the streamed stores before any that follow.
void streamFence();

}  // namespace host
