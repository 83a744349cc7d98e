#pragma once
/* A JPEG reader over libjpeg-turbo for the C++ side. libjpeg reports errors by longjmp; every
 * function here sets its own jump target, so a jump never leaves these C frames. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HostJpegReader HostJpegReader;

/* A reader of `size` bytes at `data` (which must outlive it) that refuses more than `maxScans`
 * scans and lets libjpeg use at most `maxMemory` bytes of its own. NULL when out of memory. */
HostJpegReader* hostJpegOpen(const uint8_t* data, size_t size, int maxScans, long maxMemory);

/* Reads the header. Returns 0 on failure (see hostJpegMessage). */
int hostJpegReadHeader(HostJpegReader* reader, uint32_t* width, uint32_t* height);

/* Decodes the image into opaque native-order ARGB rows `stride` pixels apart, after
 * hostJpegReadHeader succeeded. Any warning from libjpeg (corrupt or truncated data) is a
 * failure. Returns 0 on failure. */
int hostJpegReadPixels(HostJpegReader* reader, uint32_t* pixels, size_t stride);

/* What went wrong, after a failure. */
const char* hostJpegMessage(const HostJpegReader* reader);

void hostJpegClose(HostJpegReader* reader);

#ifdef __cplusplus
}
#endif
