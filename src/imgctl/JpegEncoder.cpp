// JPEG through libjpeg-turbo: standard quality scale, optimized Huffman tables, baseline.
#include <cstdint>
#include <new>

#include "JpegSetup.h"

namespace orb::imgctl {
namespace {

constexpr std::size_t kFirstChunk = 64 * 1024;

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
    Configure(info, bitmap, quality, true);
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
    if (!Encodable(bitmap)) return JpegOutcome::Failed;
    std::vector<JSAMPROW> rows = RowPointers(bitmap);

    jpeg_compress_struct info{};
    ErrorManager error{};
    JumpOnErrors(info, error);
    VectorDestination destination{};
    destination.base = DestinationCalls(InitDestination, EmptyBuffer, TermDestination);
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
