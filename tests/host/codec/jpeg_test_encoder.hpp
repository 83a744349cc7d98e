#pragma once
// Makes JPEG files for the tests with libjpeg's compressor. The inputs are always valid, so
// libjpeg's default error handling (a message, then exit) is enough.

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace host::codec::testing {

struct JpegLayout {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE input = JCS_RGB;  // JCS_RGB (3 samples), JCS_GRAYSCALE (1) or JCS_CMYK (4)
    std::vector<uint8_t> samples;   // width * height * components, top row first
    int quality = 95;
    bool progressive = false;
    std::optional<J_COLOR_SPACE> stored;  // the colour space in the file, when not the default
    std::vector<jpeg_scan_info> scans;    // a scan script of our own, when not empty
};

inline std::vector<uint8_t> encodeJpeg(const JpegLayout& layout) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(layout.width);
    cinfo.image_height = static_cast<JDIMENSION>(layout.height);
    cinfo.in_color_space = layout.input;
    cinfo.input_components = layout.input == JCS_GRAYSCALE ? 1 : layout.input == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&cinfo);
    if (layout.stored) jpeg_set_colorspace(&cinfo, *layout.stored);
    jpeg_set_quality(&cinfo, layout.quality, TRUE);
    // Full-resolution chroma, so that flat colour areas come back close to what went in.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (layout.progressive) jpeg_simple_progression(&cinfo);
    if (!layout.scans.empty()) {
        cinfo.scan_info = layout.scans.data();
        cinfo.num_scans = static_cast<int>(layout.scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(layout.width) * cinfo.input_components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(layout.samples.data() + cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A progressive greyscale scan script of exactly `count` scans (64 to 127): the DC scan, one
// scan for each AC coefficient, and a refinement scan for the first `count - 64` of them.
inline std::vector<jpeg_scan_info> greyScanScript(int count) {
    const int refined = count - 64;
    auto scan = [](int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = 0;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        return s;
    };
    std::vector<jpeg_scan_info> scans = {scan(0, 0, 0, 0)};
    for (int k = 1; k <= 63; ++k) scans.push_back(scan(k, k, 0, k <= refined ? 1 : 0));
    for (int k = 1; k <= refined; ++k) scans.push_back(scan(k, k, 1, 0));
    return scans;
}

}  // namespace host::codec::testing
