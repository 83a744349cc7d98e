/*
 * Drives libpng's row writer from creation of its structs to their destruction and passes the
 * encoded bytes to the caller's sink. hostPngWrite creates the structs, guardedWrite sets the jump
 * target and installs the output callbacks, and writeImage sets the options before it sends
 * header, rows and trailer. One Writer on hostPngWrite's stack serves as both error pointer and
 * I/O pointer, so it has to outlive the write struct.
 */
#include "host/codec/png_writer.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

typedef struct {
    HostPngSink sink;
    void* context;
    char* message;
    size_t messageSize;
} Writer;

static void onError(png_structp png, png_const_charp text) {
    Writer* writer = (Writer*)png_get_error_ptr(png);
    /* Copied before the jump, because the caller reads the text after the png struct is gone; a
       longer text is cut to messageSize. */
    snprintf(writer->message, writer->messageSize, "%s", text);
    png_longjmp(png, 1);
}

static void onWarning(png_structp png, png_const_charp text) {
    (void)png;
    (void)text;
}

static void onWrite(png_structp png, png_bytep bytes, size_t size) {
    Writer* writer = (Writer*)png_get_io_ptr(png);
    /* A refusal by the sink becomes a libpng error and so leaves through onError and the jump. */
    if (!writer->sink(writer->context, bytes, size)) png_error(png, "out of memory for the PNG");
}

static void onFlush(png_structp png) {
    (void)png;
}

/* Everything that can longjmp. */
static void writeImage(png_structp png, png_infop info, const uint8_t* rgba, uint32_t width,
                       uint32_t height, size_t stride) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, rgba + (size_t)y * stride);
    png_write_end(png, info);
}

/* The jump target for libpng's errors; returns 0 when one happened. */
static int guardedWrite(png_structp png, png_infop info, Writer* writer, const uint8_t* rgba,
                        uint32_t width, uint32_t height, size_t stride) {
    if (setjmp(png_jmpbuf(png))) return 0;
    png_set_write_fn(png, writer, onWrite, onFlush);
    writeImage(png, info, rgba, width, height, stride);
    return 1;
}

int hostPngWrite(const uint8_t* rgba, uint32_t width, uint32_t height, size_t stride,
                 HostPngSink sink, void* context, char* message, size_t messageSize) {
    Writer writer = {sink, context, message, messageSize};
    /* Preset for a failure that returns without passing through onError. */
    snprintf(message, messageSize, "out of memory");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, onError, onWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    const int ok = info && guardedWrite(png, info, &writer, rgba, width, height, stride);
    png_destroy_write_struct(&png, &info);
    return ok;
}
