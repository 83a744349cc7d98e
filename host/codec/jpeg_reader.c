#include "host/codec/jpeg_reader.h"

/* jpeglib.h needs FILE and size_t declared first. */
#include <stdio.h>

#include <jpeglib.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

struct HostJpegReader {
    struct jpeg_decompress_struct cinfo;
    struct jpeg_error_mgr errors;
    struct jpeg_progress_mgr progress;
    jmp_buf jump;
    int maxScans;
    int cmyk;
    int failed;
    char message[JMSG_LENGTH_MAX + 64];
};

static HostJpegReader* readerOf(j_common_ptr cinfo) {
    return (HostJpegReader*)cinfo->client_data;
}

static void failWith(HostJpegReader* reader) {
    reader->failed = 1;
    longjmp(reader->jump, 1);
}

static void onError(j_common_ptr cinfo) {
    HostJpegReader* reader = readerOf(cinfo);
    (*cinfo->err->format_message)(cinfo, reader->message);
    failWith(reader);
}

/* Level -1 is a warning: libjpeg has met corrupt or missing data and would go on with made-up
 * pixels. A picture that is only partly right is refused instead. Trace messages are dropped. */
static void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) onError(cinfo);
}

/* A progressive file may hold any number of scans, each a pass over the whole image; capping
 * them bounds the work a small hostile file can cause. */
static void onProgress(j_common_ptr cinfo) {
    HostJpegReader* reader = readerOf(cinfo);
    if (cinfo->is_decompressor && ((j_decompress_ptr)cinfo)->input_scan_number > reader->maxScans) {
        snprintf(reader->message, sizeof reader->message,
                 "progressive image with more than %d scans", reader->maxScans);
        failWith(reader);
    }
}

/* Only allocation can fail here. Returns 0 on failure. */
static int create(HostJpegReader* reader, const uint8_t* data, size_t size, long maxMemory) {
    if (setjmp(reader->jump)) return 0;
    jpeg_create_decompress(&reader->cinfo);
    reader->cinfo.mem->max_memory_to_use = maxMemory;
    reader->progress.progress_monitor = onProgress;
    reader->cinfo.progress = &reader->progress;
    jpeg_mem_src(&reader->cinfo, data, (unsigned long)size);
    return 1;
}

HostJpegReader* hostJpegOpen(const uint8_t* data, size_t size, int maxScans, long maxMemory) {
    HostJpegReader* reader = (HostJpegReader*)calloc(1, sizeof(HostJpegReader));
    if (!reader) return NULL;
    reader->maxScans = maxScans;
    reader->cinfo.err = jpeg_std_error(&reader->errors);
    reader->errors.error_exit = onError;
    reader->errors.emit_message = onMessage;
    reader->cinfo.client_data = reader;
    if (!create(reader, data, size, maxMemory)) {
        /* Safe on a half-made decompressor: it frees whatever memory manager exists. */
        jpeg_destroy_decompress(&reader->cinfo);
        free(reader);
        return NULL;
    }
    return reader;
}

static void readHeader(HostJpegReader* reader, uint32_t* width, uint32_t* height) {
    struct jpeg_decompress_struct* cinfo = &reader->cinfo;
    jpeg_read_header(cinfo, TRUE);
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            cinfo->out_color_space = JCS_EXT_BGRA;
#else
            cinfo->out_color_space = JCS_EXT_ARGB;
#endif
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            /* libjpeg turns YCCK into CMYK; the step to RGB is ours. */
            cinfo->out_color_space = JCS_CMYK;
            reader->cmyk = 1;
            break;
        default:
            snprintf(reader->message, sizeof reader->message,
                     "unsupported colour space with %d components", cinfo->num_components);
            failWith(reader);
    }
    *width = cinfo->image_width;
    *height = cinfo->image_height;
}

int hostJpegReadHeader(HostJpegReader* reader, uint32_t* width, uint32_t* height) {
    if (reader->failed) return 0;
    if (setjmp(reader->jump)) return 0;
    readHeader(reader, width, height);
    return 1;
}

/* CMYK rows in place: four bytes C, M, Y, K become one opaque ARGB pixel. Files with an Adobe
 * marker (the usual writers) store the inks inverted, 255 meaning none. */
static void cmykToArgb(uint32_t* row, JDIMENSION width, int inverted) {
    unsigned char* bytes = (unsigned char*)row;
    for (JDIMENSION x = 0; x < width; ++x) {
        unsigned c = bytes[4 * x], m = bytes[4 * x + 1], y = bytes[4 * x + 2];
        unsigned k = bytes[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

static void readPixels(HostJpegReader* reader, uint32_t* pixels, size_t stride) {
    struct jpeg_decompress_struct* cinfo = &reader->cinfo;
    jpeg_start_decompress(cinfo);
    while (cinfo->output_scanline < cinfo->output_height) {
        uint32_t* row = pixels + (size_t)cinfo->output_scanline * stride;
        JSAMPROW rows[1] = {(JSAMPROW)row};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1) {
            /* Only a suspending data source returns no row; the memory source never does. */
            snprintf(reader->message, sizeof reader->message, "decoding stalled");
            failWith(reader);
        }
        if (reader->cmyk) cmykToArgb(row, cinfo->output_width, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
}

int hostJpegReadPixels(HostJpegReader* reader, uint32_t* pixels, size_t stride) {
    if (reader->failed) return 0;
    if (setjmp(reader->jump)) return 0;
    readPixels(reader, pixels, stride);
    return 1;
}

const char* hostJpegMessage(const HostJpegReader* reader) {
    return reader->message;
}

void hostJpegClose(HostJpegReader* reader) {
    if (!reader) return;
    jpeg_destroy_decompress(&reader->cinfo);
    free(reader);
}
