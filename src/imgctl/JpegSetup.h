#pragma once
// The libjpeg setup that the JPEG encoder (JpegEncoder.cpp) and the size probe (JpegProbe.cpp)
// share: errors that jump back instead of ending the process, the destination calls, and the
// parameters of an encoding at a quality, so that the probe sees the file's coefficients.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "ImgctlInternal.h"

namespace orb::imgctl {

// Qualities from here up keep full colour resolution (4:4:4); below, chroma is halved both
// ways (4:2:0), which is where the small files come from.
inline constexpr int kFullChromaQuality = 90;

// libjpeg reports errors by calling error_exit, which must not return: we jump back to the
// encoder. Nothing with a destructor lives between setjmp and the jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

inline void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
inline void OnMessage(j_common_ptr) {}

// The encoder's errors jump back to it (see ErrorManager); its messages are dropped.
inline void JumpOnErrors(jpeg_compress_struct& info, ErrorManager& error) {
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnError;
    error.base.output_message = OnMessage;
}

inline jpeg_destination_mgr DestinationCalls(void (*start)(j_compress_ptr), boolean (*full)(j_compress_ptr),
                                             void (*end)(j_compress_ptr)) {
    jpeg_destination_mgr calls{};
    calls.init_destination = start;
    calls.empty_output_buffer = full;
    calls.term_destination = end;
    return calls;
}

// The parameters of an encoding at `quality`: the file's and the length probe's alike, so that
// both see the same quantized coefficients. (Whether the Huffman tables are optimized changes
// only the entropy coding.)
inline void Configure(jpeg_compress_struct& info, const Bitmap& bitmap, int quality, bool optimizeCoding) {
    info.image_width = static_cast<JDIMENSION>(bitmap.width);
    info.image_height = static_cast<JDIMENSION>(bitmap.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);                // among them: no restart markers, so DC prediction runs through
    jpeg_set_quality(&info, quality, TRUE);  // baseline quantization tables
    info.optimize_coding = optimizeCoding ? TRUE : FALSE;
    const int lumaFactor = quality >= kFullChromaQuality ? 1 : 2;
    info.comp_info[0].h_samp_factor = lumaFactor;
    info.comp_info[0].v_samp_factor = lumaFactor;
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
}

inline std::vector<JSAMPROW> RowPointers(const Bitmap& bitmap) {
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) rows[y] = const_cast<JSAMPROW>(bitmap.Row(y));
    return rows;
}

inline bool Encodable(const Bitmap& bitmap) {
    return bitmap.width > 0 && bitmap.height > 0 && bitmap.width <= JPEG_MAX_DIMENSION &&
           bitmap.height <= JPEG_MAX_DIMENSION;
}

}  // namespace orb::imgctl
