// The size search's quick look at an attempt's length: the Huffman symbols the encoder would
// write, counted without writing them.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#endif

#include "JpegSetup.h"

// libjpeg's entropy encoder, the one module of its inside that the length probe takes the place
// of: the encoder hands it each MCU of quantized coefficients. Its declaration lives in
// jpegint.h, which is not installed; it has kept this shape since libjpeg 6.
struct jpeg_entropy_encoder {
    void (*start_pass)(j_compress_ptr cinfo, boolean gather_statistics);
    boolean (*encode_mcu)(j_compress_ptr cinfo, JBLOCKROW* MCU_data);
    void (*finish_pass)(j_compress_ptr cinfo);
};

namespace orb::imgctl {
namespace {

// The length probe. It runs the encoder with the file's parameters up to the quantized
// coefficients and counts, for every MCU, the Huffman symbols and magnitude bits that the
// encoder's optimized coding would write for it (the counting of its statistics pass), while the
// file itself is never made. A file at least as long as the scan's data: from those counts,
// whatever Huffman tables are chosen, each table's symbols take no fewer bits than their
// entropy, and at least one bit each (a Huffman code is a prefix code); the magnitude bits come
// on top. The counts of part of the picture give a bound for the whole file, so the probe stops
// as soon as the bound passes the limit.

// JPEG's zig-zag order: the position in the block of the k-th coefficient coded.
constexpr int kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                             41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                             30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
constexpr int kEndOfBlock = 0x00;
constexpr int kSixteenZeros = 0xF0;

// The probe stops early to say "may fit" when the bound, projected from the part of the picture
// seen to the whole, stays below this share of the limit.
constexpr double kLikelyFitsShare = 0.9;

// The bits needed for a coefficient's or a difference's magnitude (its JPEG category).
int MagnitudeBits(int value) {
    return static_cast<int>(std::bit_width(static_cast<unsigned>(value < 0 ? -value : value)));
}

struct ProbeState {
    JpegSymbolCounts counts;
    int lastDc[MAX_COMPS_IN_SCAN] = {};
    bool wholePicture = false;   // count every MCU, never stop early
    double limitBits = 0;        // a scan of more bits makes a file longer than the limit
    std::int64_t mcus = 0;       // counted so far
    std::int64_t nextCheck = 0;  // the MCU count at which the bound is looked at next
    JpegProbe verdict = JpegProbe::Undecided;
};

// Markers and data go nowhere: the probe's entropy encoder writes no data, only the headers do.
struct DiscardDestination {
    jpeg_destination_mgr base;
    JOCTET buffer[1024];
};

void DiscardStart(j_compress_ptr info) {
    auto* destination = reinterpret_cast<DiscardDestination*>(info->dest);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = sizeof destination->buffer;
}
boolean DiscardFull(j_compress_ptr info) {
    DiscardStart(info);
    return TRUE;
}
void DiscardEnd(j_compress_ptr) {}

// Bit k set: the k-th coefficient in coding order is not zero.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
// The nonzero coefficients found eight at a time in the block's natural order, and each byte of
// that mask taken to coding order through a table (eight lookups instead of 64 single moves).
struct CodingOrderTable {
    std::uint64_t bits[8][256];
};
constexpr CodingOrderTable MakeCodingOrderTable() {
    int codedAt[64] = {};
    for (int k = 0; k < 64; ++k) codedAt[kZigZag[k]] = k;
    CodingOrderTable table{};
    for (int byte = 0; byte < 8; ++byte)
        for (int value = 0; value < 256; ++value)
            for (int i = 0; i < 8; ++i)
                if ((value >> i) & 1) table.bits[byte][value] |= std::uint64_t{1} << codedAt[byte * 8 + i];
    return table;
}
constexpr CodingOrderTable kCodingOrder = MakeCodingOrderTable();

std::uint64_t NonZeroInCodingOrder(const JCOEF* block) {
    static_assert(sizeof(JCOEF) == 2);
    const auto* rows = reinterpret_cast<const __m128i*>(block);
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;  // in natural order
    for (int i = 0; i < 4; ++i) {
        const __m128i first = _mm_cmpeq_epi16(_mm_loadu_si128(rows + 2 * i), zero);
        const __m128i second = _mm_cmpeq_epi16(_mm_loadu_si128(rows + 2 * i + 1), zero);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(first, second)));
        zeros |= std::uint64_t{mask} << (16 * i);
    }
    const std::uint64_t natural = ~zeros;
    std::uint64_t coded = 0;
    for (int byte = 0; byte < 8; ++byte) coded |= kCodingOrder.bits[byte][(natural >> (8 * byte)) & 0xFF];
    return coded;
}
#else
std::uint64_t NonZeroInCodingOrder(const JCOEF* block) {
    std::uint64_t coded = 0;
    for (int k = 0; k < 64; ++k) coded |= std::uint64_t{block[kZigZag[k]] != 0} << k;
    return coded;
}
#endif

// One block's symbols, counted as the encoder's statistics pass counts them.
void CountBlock(j_compress_ptr info, const JCOEF* block, int& lastDc, std::array<std::uint32_t, 17>& dc,
                std::array<std::uint32_t, 256>& ac, std::uint64_t& extraBits) {
    const int dcBits = MagnitudeBits(block[0] - lastDc);
    lastDc = block[0];
    if (dcBits > 16) ERREXIT(info, JERR_BAD_DCT_COEF);
    ++dc[dcBits];
    extraBits += static_cast<unsigned>(dcBits);

    std::uint64_t nonZero = NonZeroInCodingOrder(block) & ~std::uint64_t{1};  // the AC coefficients
    int previous = 0;
    while (nonZero != 0) {
        const int k = std::countr_zero(nonZero);
        nonZero &= nonZero - 1;
        int run = k - previous - 1;
        for (; run > 15; run -= 16) ++ac[kSixteenZeros];
        const int bits = MagnitudeBits(block[kZigZag[k]]);
        if (bits > 15) ERREXIT(info, JERR_BAD_DCT_COEF);
        ++ac[static_cast<std::size_t>((run << 4) | bits)];
        extraBits += static_cast<unsigned>(bits);
        previous = k;
    }
    if (previous < 63) ++ac[kEndOfBlock];
}

// Ends the probe's run of the encoder (the jump back to RunProbe).
[[noreturn]] void StopProbe(j_compress_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// The MCUs of a row, and of the whole scan.
std::int64_t McusPerRow(j_compress_ptr info) { return static_cast<std::int64_t>(info->MCUs_per_row); }
std::int64_t TotalMcus(j_compress_ptr info) {
    return McusPerRow(info) * static_cast<std::int64_t>(info->MCU_rows_in_scan);
}

void LookAtBound(j_compress_ptr info, ProbeState& state) {
    const std::int64_t totalMcus = TotalMcus(info);
    const double least = LeastScanBits(state.counts);
    if (least > state.limitBits) {
        state.verdict = JpegProbe::LongerThanLimit;
        StopProbe(info);
    }
    const double projected = least * static_cast<double>(totalMcus) / static_cast<double>(state.mcus);
    if (projected < kLikelyFitsShare * state.limitBits) StopProbe(info);  // undecided, and likely to fit
    // Next, where the projection passes the limit: at least one MCU row and at most an eighth of
    // the picture further on.
    const double crossing = static_cast<double>(state.mcus) * state.limitBits / std::max(least, 1.0);
    const std::int64_t step = static_cast<std::int64_t>(
        std::min(crossing - static_cast<double>(state.mcus), static_cast<double>(totalMcus) / 8));
    state.nextCheck = state.mcus + std::max(step, McusPerRow(info));
}

// Takes the entropy encoder's place: counts each MCU instead of coding it.
boolean CountMcu(j_compress_ptr info, JBLOCKROW* mcu) {
    auto& state = *static_cast<ProbeState*>(info->client_data);
    for (int b = 0; b < info->blocks_in_MCU; ++b) {
        const int ci = info->MCU_membership[b];
        const jpeg_component_info& component = *info->cur_comp_info[ci];
        CountBlock(info, mcu[b][0], state.lastDc[ci], state.counts.dc[static_cast<std::size_t>(component.dc_tbl_no)],
                   state.counts.ac[static_cast<std::size_t>(component.ac_tbl_no)], state.counts.extraBits);
    }
    if (++state.mcus >= state.nextCheck && !state.wholePicture) LookAtBound(info, state);
    return TRUE;
}

// The encoder run with the probe in its entropy coder's place; false when it could not run
// (or was stopped; the state says why). Kept apart so that the jump skips no destructor.
bool RunProbe(jpeg_compress_struct& info, ErrorManager& error, DiscardDestination& destination, const Bitmap& bitmap,
              int quality, JSAMPROW* rows, ProbeState& state) {
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.client_data = &state;
    Configure(info, bitmap, quality, false);  // one pass: every MCU goes to the entropy coder once
    jpeg_start_compress(&info, TRUE);
    // The one scan holds every component, without restart markers; its entropy coder is ready
    // for the pass, with the table numbers checked.
    if (info.entropy == nullptr || info.entropy->encode_mcu == nullptr || info.comps_in_scan != info.num_components ||
        info.restart_interval != 0 || info.MCUs_per_row == 0 || info.MCU_rows_in_scan == 0) {
        ERREXIT(&info, JERR_NOT_COMPILED);
    }
    info.entropy->encode_mcu = CountMcu;
    state.nextCheck = std::max(TotalMcus(&info) / 8, McusPerRow(&info));
    while (info.next_scanline < info.image_height) {
        jpeg_write_scanlines(&info, rows + info.next_scanline, info.image_height - info.next_scanline);
    }
    const bool everyMcuCounted = state.mcus == TotalMcus(&info);
    jpeg_destroy_compress(&info);
    return everyMcuCounted;
}

bool Probe(const Bitmap& bitmap, int quality, ProbeState& state) {
    if (!Encodable(bitmap)) return false;
    std::vector<JSAMPROW> rows = RowPointers(bitmap);
    jpeg_compress_struct info{};
    ErrorManager error{};
    JumpOnErrors(info, error);
    DiscardDestination destination{};
    destination.base = DestinationCalls(DiscardStart, DiscardFull, DiscardEnd);
    return RunProbe(info, error, destination, bitmap, quality, rows.data(), state);
}

// The fewest bits any Huffman code gives symbols that occur `counts` times: their entropy, and
// at least one bit each.
double LeastTableBits(const std::uint32_t* counts, std::size_t size) {
    double total = 0;
    double weighted = 0;  // the sum of count * log2(count)
    for (std::size_t i = 0; i < size; ++i) {
        if (counts[i] == 0) continue;
        const double count = counts[i];
        total += count;
        weighted += count * std::log2(count);
    }
    if (total == 0) return 0;
    return std::max(total * std::log2(total) - weighted, total);
}

}  // namespace

double LeastScanBits(const JpegSymbolCounts& counts) {
    double bits = static_cast<double>(counts.extraBits);
    for (const auto& table : counts.dc) bits += LeastTableBits(table.data(), table.size());
    for (const auto& table : counts.ac) bits += LeastTableBits(table.data(), table.size());
    // Less a margin far above the rounding of the sums.
    return bits * (1 - 1e-9) - 64;
}

std::optional<JpegSymbolCounts> CountJpegSymbols(const Bitmap& bitmap, int quality) {
    auto state = std::make_unique<ProbeState>();
    state->wholePicture = true;
    if (!Probe(bitmap, quality, *state)) return std::nullopt;
    return state->counts;
}

JpegProbe ProbeJpegLength(const Bitmap& bitmap, int quality, std::size_t maxLength) {
    if (maxLength == SIZE_MAX) return JpegProbe::Undecided;
    auto state = std::make_unique<ProbeState>();
    state->limitBits = 8.0 * static_cast<double>(maxLength);
    Probe(bitmap, quality, *state);
    return state->verdict;
}

}  // namespace orb::imgctl
