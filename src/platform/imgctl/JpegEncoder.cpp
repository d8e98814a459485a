// JPEG through libjpeg-turbo: standard quality scale, optimized Huffman tables, baseline.
#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "ImgctlInternal.h"

namespace orb::imgctl {
namespace {

// Qualities from here up keep full colour resolution (4:4:4); below, chroma is halved both
// ways (4:2:0), which is where the small files come from.
constexpr int kFullChromaQuality = 90;
constexpr std::size_t kFirstChunk = 64 * 1024;

// libjpeg reports errors by calling error_exit, which must not return: we jump back to the
// encoder. Nothing with a destructor lives between setjmp and the jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

// Compressed bytes go straight into a vector that grows as needed, up to one byte past the
// longest file wanted: filling that byte ends the encoding.
struct VectorDestination {
    jpeg_destination_mgr base;
    std::vector<std::uint8_t>* bytes;
    std::size_t maxLength;
    bool longerThanLimit;
};

// The buffer size after `used` bytes: doubled, but never past maxLength + 1.
std::size_t NextSize(const VectorDestination& destination, std::size_t used) {
    const std::size_t wanted = used == 0 ? kFirstChunk : used * 2;
    const std::size_t stop = destination.maxLength == SIZE_MAX ? SIZE_MAX : destination.maxLength + 1;
    return wanted < stop ? wanted : stop;
}

void InitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    bool ok = true;
    try {
        destination->bytes->resize(NextSize(*destination, 0));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) ERREXIT(info, JERR_OUT_OF_MEMORY);
    destination->base.next_output_byte = destination->bytes->data();
    destination->base.free_in_buffer = destination->bytes->size();
}

boolean EmptyBuffer(j_compress_ptr info) {
    // Called when the whole buffer is full: double it and go on after the old end.
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    const std::size_t used = destination->bytes->size();
    if (used > destination->maxLength) {
        destination->longerThanLimit = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
    bool ok = true;
    try {
        destination->bytes->resize(NextSize(*destination, used));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) ERREXIT(info, JERR_OUT_OF_MEMORY);
    destination->base.next_output_byte = destination->bytes->data() + used;
    destination->base.free_in_buffer = destination->bytes->size() - used;
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    destination->bytes->resize(destination->bytes->size() - destination->base.free_in_buffer);
}

// The encoding itself; kept apart so that the jump skips no destructor.
bool Compress(jpeg_compress_struct& info, ErrorManager& error, VectorDestination& destination, const Bitmap& bitmap,
              int quality, JSAMPROW* rows) {
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.image_width = static_cast<JDIMENSION>(bitmap.width);
    info.image_height = static_cast<JDIMENSION>(bitmap.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);  // baseline quantization tables
    info.optimize_coding = TRUE;
    const int lumaFactor = quality >= kFullChromaQuality ? 1 : 2;
    info.comp_info[0].h_samp_factor = lumaFactor;
    info.comp_info[0].v_samp_factor = lumaFactor;
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        jpeg_write_scanlines(&info, rows + info.next_scanline, info.image_height - info.next_scanline);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

JpegOutcome EncodeJpegAtMost(const Bitmap& bitmap, int quality, std::size_t maxLength,
                             std::vector<std::uint8_t>& bytes) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > JPEG_MAX_DIMENSION ||
        bitmap.height > JPEG_MAX_DIMENSION) {
        return JpegOutcome::Failed;
    }
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) rows[y] = const_cast<JSAMPROW>(bitmap.Row(y));

    jpeg_compress_struct info{};
    ErrorManager error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnError;
    error.base.output_message = OnMessage;
    VectorDestination destination{};
    destination.base.init_destination = InitDestination;
    destination.base.empty_output_buffer = EmptyBuffer;
    destination.base.term_destination = TermDestination;
    destination.bytes = &bytes;
    destination.maxLength = maxLength;
    if (Compress(info, error, destination, bitmap, quality, rows.data())) {
        return bytes.size() <= maxLength ? JpegOutcome::Encoded : JpegOutcome::LongerThanLimit;
    }
    return destination.longerThanLimit ? JpegOutcome::LongerThanLimit : JpegOutcome::Failed;
}

bool EncodeJpeg(const Bitmap& bitmap, int quality, std::vector<std::uint8_t>& bytes) {
    return EncodeJpegAtMost(bitmap, quality, SIZE_MAX, bytes) == JpegOutcome::Encoded;
}

}  // namespace orb::imgctl
