#pragma once
/* PNG writing over libpng's full write interface for the C++ side. libpng reports errors by
 * longjmp; the jump target is set inside hostPngWrite, so a jump never leaves C frames. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Receives the encoded bytes in order; returns 0 when it cannot take them. */
typedef int (*HostPngSink)(void* context, const uint8_t* bytes, size_t size);

/* Writes an 8-bit RGBA image (rows `stride` bytes apart) as PNG with the Up filter and zlib
 * level 1, which is fast and still compresses rendered pictures well. Returns 1 on success, 0
 * on failure with a description in `message`. */
int hostPngWrite(const uint8_t* rgba, uint32_t width, uint32_t height, size_t stride,
                 HostPngSink sink, void* context, char* message, size_t messageSize);

#ifdef __cplusplus
}
#endif
