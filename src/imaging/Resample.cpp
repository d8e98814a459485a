#include "imaging/Resample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define ORB_RESAMPLE_SSE2 1
#elif defined(__i386__) || defined(_M_IX86)
// The x86 program is built with SSE2 (every processor that runs Windows 7 has it), so that the
// average runs its SSE2 path there too.
#error "build for x86 with SSE2 (-msse2, or /arch:SSE2): the composition's SSE2 path must be the one that runs"
#endif

namespace orb {
namespace {

// The coverage of one axis. Lengths are divided by their greatest common divisor: in those units
// output pixel i covers [i * total, (i + 1) * total) and source pixel j covers [j * unit,
// (j + 1) * unit). The weight of source pixel j in output pixel i is the length of the overlap,
// so the weights of every output pixel add up to `total`, and all arithmetic stays integer.
struct AxisCoverage {
    std::uint32_t total = 0;
    std::vector<std::uint32_t> offset;  // per output pixel, and one past the end: its first entry
    std::vector<std::int32_t> source;   // per entry: the source index, relative to the rectangle
    std::vector<std::uint32_t> weight;  // per entry: the covered length
};

AxisCoverage MakeCoverage(int srcLength, int dstLength) {
    AxisCoverage coverage;
    const std::uint64_t common = std::gcd(srcLength, dstLength);
    const std::uint64_t outLength = static_cast<std::uint64_t>(srcLength) / common;
    const std::uint64_t inLength = static_cast<std::uint64_t>(dstLength) / common;
    coverage.total = static_cast<std::uint32_t>(outLength);
    coverage.offset.reserve(static_cast<std::size_t>(dstLength) + 1);
    const std::size_t entries = static_cast<std::size_t>(srcLength) + static_cast<std::size_t>(dstLength);
    coverage.source.reserve(entries);
    coverage.weight.reserve(entries);
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(dstLength); ++i) {
        coverage.offset.push_back(static_cast<std::uint32_t>(coverage.source.size()));
        const std::uint64_t begin = i * outLength;
        const std::uint64_t end = begin + outLength;
        for (std::uint64_t j = begin / inLength; j * inLength < end; ++j) {
            const std::uint64_t low = std::max(begin, j * inLength);
            const std::uint64_t high = std::min(end, (j + 1) * inLength);
            coverage.source.push_back(static_cast<std::int32_t>(j));
            coverage.weight.push_back(static_cast<std::uint32_t>(high - low));
        }
    }
    coverage.offset.push_back(static_cast<std::uint32_t>(coverage.source.size()));
    return coverage;
}

// Rounds sum / total to nearest. For totals up to 2^23 the division is a multiplication by a
// reciprocal and a shift, exact for every sum the average can produce (sum < 256 * total):
// with multiplier = ceil(2^shift / total) and 2^shift >= 256 * total^2, the error term of the
// product stays below 1 / total. Larger totals (sources beyond any real screen) divide.
class RoundingDivider {
public:
    explicit RoundingDivider(std::uint64_t total) : m_total(total), m_half(total / 2) {
        m_fast = total <= (std::uint64_t{1} << 23);
        if (m_fast) {
            const std::uint64_t bound = 256 * total * total;
            while ((std::uint64_t{1} << m_shift) < bound) ++m_shift;
            m_multiplier = ((std::uint64_t{1} << m_shift) + total - 1) / total;
        }
    }
    bool Fast() const { return m_fast; }
    std::uint8_t operator()(std::uint64_t sum) const {
        const std::uint64_t n = sum + m_half;
        return static_cast<std::uint8_t>(m_fast ? (n * m_multiplier) >> m_shift : n / m_total);
    }

private:
    std::uint64_t m_total;
    std::uint64_t m_half;
    std::uint64_t m_multiplier = 1;
    int m_shift = 0;
    bool m_fast = false;
};

// Separable two-pass average. Acc holds a sum of weight x value: 32 bits suffice while
// 255 * total fits, which the fast divider guarantees; otherwise 64 bits, which never overflow
// because the total is at most the pixel count of the source rectangle.
template <typename Acc>
void AverageRows(const ImageView& src, const PixelRect& s, const ImageView& dst, const PixelRect& d,
                 const AxisCoverage& cx, const AxisCoverage& cy, const RoundingDivider& divide) {
    const std::size_t lanes = static_cast<std::size_t>(d.width) * 3;
    // Horizontal sums of the two source rows used last: a row on the border of two output rows
    // is used by both, and consecutive output rows of an enlargement share their source rows.
    std::vector<Acc> rowSums[2] = {std::vector<Acc>(lanes), std::vector<Acc>(lanes)};
    int cachedRow[2] = {-1, -1};
    std::vector<Acc> column(lanes);

    const std::uint32_t* offset = cx.offset.data();
    const std::int32_t* sourceX = cx.source.data();
    const std::uint32_t* weightX = cx.weight.data();

    auto horizontal = [&](int row) -> const Acc* {
        const int slot = row & 1;
        Acc* out = rowSums[slot].data();
        if (cachedRow[slot] == row) return out;
        cachedRow[slot] = row;
        const Bgra* in = src.Row(s.y + row) + s.x;
        for (int x = 0; x < d.width; ++x) {
            Acc b = 0, g = 0, r = 0;
            for (std::uint32_t t = offset[x], end = offset[x + 1]; t < end; ++t) {
                const Bgra p = in[sourceX[t]];
                const Acc w = weightX[t];
                b += w * p.b;
                g += w * p.g;
                r += w * p.r;
            }
            out[3 * x] = b;
            out[3 * x + 1] = g;
            out[3 * x + 2] = r;
        }
        return out;
    };

    for (int y = 0; y < d.height; ++y) {
        const std::uint32_t first = cy.offset[y];
        const std::uint32_t end = cy.offset[y + 1];
        Acc* sum = column.data();
        {
            const Acc* h = horizontal(cy.source[first]);
            const Acc w = cy.weight[first];
            for (std::size_t i = 0; i < lanes; ++i) sum[i] = w * h[i];
        }
        for (std::uint32_t t = first + 1; t < end; ++t) {
            const Acc* h = horizontal(cy.source[t]);
            const Acc w = cy.weight[t];
            for (std::size_t i = 0; i < lanes; ++i) sum[i] += w * h[i];
        }
        Bgra* out = dst.Row(d.y + y) + d.x;
        for (int x = 0; x < d.width; ++x) {
            out[x] = Bgra{divide(sum[3 * x]), divide(sum[3 * x + 1]), divide(sum[3 * x + 2]), 0};
        }
    }
}

#ifdef ORB_RESAMPLE_SSE2

// The same average with SSE2, when the sums fit 16-bit lanes: every horizontal sum is at most
// 255 * 128 (so it packs into a signed 16-bit lane), every vertical weight fits 15 bits, and
// the whole sum stays below 2^31. Pairs of taps are multiplied and added in one step
// (pmaddwd); the rounding division is a shift for a power-of-two total, else a multiplication
// by a 32-bit reciprocal (exact because sum + total / 2 < 2^31 and 2^shift >= 2^31 * total).
constexpr std::uint32_t kMaxSimdTotalX = 128;
constexpr std::uint32_t kMaxSimdWeight = 32767;

bool SimdApplies(const AxisCoverage& cx, const AxisCoverage& cy) {
    return cx.total <= kMaxSimdTotalX && cy.total <= kMaxSimdWeight &&
           std::uint64_t{cx.total} * cy.total <= (std::uint64_t{1} << 23);
}

// The taps of one axis, padded with weight-0 taps to one even count for every output pixel.
struct PairedTaps {
    int taps = 0;                       // per output pixel, even
    std::vector<std::int32_t> source;   // output * taps
    std::vector<std::int32_t> weights;  // output * taps / 2: two 16-bit weights, first one low
};

PairedTaps PairTaps(const AxisCoverage& c, int outputs) {
    PairedTaps paired;
    std::uint32_t most = 1;
    for (int i = 0; i < outputs; ++i) most = std::max(most, c.offset[i + 1] - c.offset[i]);
    paired.taps = static_cast<int>((most + 1) / 2 * 2);
    paired.source.resize(static_cast<std::size_t>(outputs) * paired.taps);
    paired.weights.resize(static_cast<std::size_t>(outputs) * paired.taps / 2);
    for (int i = 0; i < outputs; ++i) {
        std::int32_t* source = &paired.source[static_cast<std::size_t>(i) * paired.taps];
        std::int32_t* weights = &paired.weights[static_cast<std::size_t>(i) * paired.taps / 2];
        std::uint32_t weight[2] = {0, 0};
        for (int t = 0; t < paired.taps; ++t) {
            const std::uint32_t entry = c.offset[i] + static_cast<std::uint32_t>(t);
            const bool real = entry < c.offset[i + 1];
            source[t] = real ? c.source[entry] : c.source[c.offset[i + 1] - 1];
            weight[t & 1] = real ? c.weight[entry] : 0;
            if (t & 1) weights[t / 2] = static_cast<std::int32_t>(weight[0] | (weight[1] << 16));
        }
    }
    return paired;
}

__m128i LoadPixel(const Bgra* pixel) {
    std::int32_t value;
    std::memcpy(&value, pixel, sizeof(value));
    return _mm_cvtsi32_si128(value);
}

void AverageRowsSse2(const ImageView& src, const PixelRect& s, const ImageView& dst, const PixelRect& d,
                     const AxisCoverage& cx, const AxisCoverage& cy) {
    const PairedTaps tx = PairTaps(cx, d.width);
    const PairedTaps ty = PairTaps(cy, d.height);
    const std::uint32_t total = cx.total * cy.total;
    // Rows of horizontal sums: four 16-bit lanes per pixel, padded to an even pixel count.
    const int paddedWidth = (d.width + 1) & ~1;
    const std::size_t lanes = static_cast<std::size_t>(paddedWidth) * 4;
    std::vector<std::int16_t> rowSums[2] = {std::vector<std::int16_t>(lanes), std::vector<std::int16_t>(lanes)};
    int cachedRow[2] = {-1, -1};
    std::vector<std::int32_t> column(lanes);

    const __m128i zero = _mm_setzero_si128();
    auto horizontal = [&](int row) -> const std::int16_t* {
        const int slot = row & 1;
        std::int16_t* out = rowSums[slot].data();
        if (cachedRow[slot] == row) return out;
        cachedRow[slot] = row;
        const Bgra* in = src.Row(s.y + row) + s.x;
        const std::int32_t* source = tx.source.data();
        const std::int32_t* weights = tx.weights.data();
        for (int x = 0; x < d.width; ++x) {
            __m128i sum = zero;
            for (int t = 0; t < tx.taps; t += 2) {
                const __m128i a = LoadPixel(in + source[t]);
                const __m128i b = LoadPixel(in + source[t + 1]);
                // b0 b1 g0 g1 r0 r1 x0 x1 as 16-bit lanes, times w0 w1 w0 w1 ..., added in pairs.
                const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);
                sum = _mm_add_epi32(sum, _mm_madd_epi16(pair, _mm_set1_epi32(weights[t / 2])));
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packs_epi32(sum, sum));
            source += tx.taps;
            weights += tx.taps / 2;
        }
        return out;
    };

    // The rounding division of four sums.
    const bool powerOfTwo = (total & (total - 1)) == 0;
    int shift = 0;
    while ((std::uint64_t{1} << shift) < total) ++shift;
    const __m128i half = _mm_set1_epi32(static_cast<int>(total / 2));
    const __m128i shiftCount = _mm_cvtsi32_si128(powerOfTwo ? shift : 31 + shift);
    const std::uint64_t multiplier = powerOfTwo ? 1 : ((std::uint64_t{1} << (31 + shift)) + total - 1) / total;
    const __m128i reciprocal = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(multiplier)));
    auto divide = [&](__m128i sums) {
        const __m128i n = _mm_add_epi32(sums, half);
        if (powerOfTwo) return _mm_srl_epi32(n, shiftCount);
        const __m128i even = _mm_srl_epi64(_mm_mul_epu32(n, reciprocal), shiftCount);
        const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), reciprocal), shiftCount);
        return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    };
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);

    for (int y = 0; y < d.height; ++y) {
        const std::int32_t* rows = &ty.source[static_cast<std::size_t>(y) * ty.taps];
        const std::int32_t* weights = &ty.weights[static_cast<std::size_t>(y) * ty.taps / 2];
        auto* sum = reinterpret_cast<__m128i*>(column.data());
        for (int t = 0; t < ty.taps; t += 2) {
            // Two rows at once: their lanes interleaved, times the two row weights.
            const auto* a = reinterpret_cast<const __m128i*>(horizontal(rows[t]));
            const auto* b = reinterpret_cast<const __m128i*>(horizontal(rows[t + 1]));
            const __m128i w = _mm_set1_epi32(weights[t / 2]);
            for (int i = 0; i < paddedWidth / 2; ++i) {
                const __m128i ha = _mm_loadu_si128(a + i);
                const __m128i hb = _mm_loadu_si128(b + i);
                const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi16(ha, hb), w);
                const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi16(ha, hb), w);
                if (t == 0) {
                    _mm_storeu_si128(sum + 2 * i, low);
                    _mm_storeu_si128(sum + 2 * i + 1, high);
                } else {
                    _mm_storeu_si128(sum + 2 * i, _mm_add_epi32(_mm_loadu_si128(sum + 2 * i), low));
                    _mm_storeu_si128(sum + 2 * i + 1, _mm_add_epi32(_mm_loadu_si128(sum + 2 * i + 1), high));
                }
            }
        }
        auto* out = reinterpret_cast<std::uint8_t*>(dst.Row(d.y + y) + d.x);
        int x = 0;
        for (; x + 2 <= d.width; x += 2) {
            const __m128i q0 = divide(_mm_loadu_si128(sum + x));
            const __m128i q1 = divide(_mm_loadu_si128(sum + x + 1));
            const __m128i bytes = _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(q0, q1), zero), colourMask);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * x), bytes);
        }
        if (x < d.width) {
            const __m128i q = divide(_mm_loadu_si128(sum + x));
            const __m128i bytes = _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(q, q), zero), colourMask);
            const std::int32_t pixel = _mm_cvtsi128_si32(bytes);
            std::memcpy(out + 4 * x, &pixel, 4);
        }
    }
}

#endif  // ORB_RESAMPLE_SSE2

}  // namespace

PixelRect ClipRect(const PixelRect& rect, int width, int height) {
    const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, height);
    if (right <= left || bottom <= top) return PixelRect{};
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
}

void AreaAverage(const ImageView& src, const PixelRect& srcRect, const ImageView& dst, const PixelRect& dstRect) {
    if (src.Empty() || dst.Empty()) return;
    const PixelRect s = ClipRect(srcRect, src.width, src.height);
    const PixelRect d = ClipRect(dstRect, dst.width, dst.height);
    if (s.width <= 0 || d.width <= 0) return;

    const AxisCoverage cx = MakeCoverage(s.width, d.width);
    const AxisCoverage cy = MakeCoverage(s.height, d.height);
#ifdef ORB_RESAMPLE_SSE2
    if (SimdApplies(cx, cy)) {
        AverageRowsSse2(src, s, dst, d, cx, cy);
        return;
    }
#endif
    const RoundingDivider divide(std::uint64_t{cx.total} * cy.total);
    if (divide.Fast()) {
        AverageRows<std::uint32_t>(src, s, dst, d, cx, cy, divide);
    } else {
        AverageRows<std::uint64_t>(src, s, dst, d, cx, cy, divide);
    }
}

void BlockRepeat(const ImageView& src, const PixelRect& srcRect, const ImageView& dst, const PixelRect& dstRect) {
    if (src.Empty() || dst.Empty()) return;
    const PixelRect s = ClipRect(srcRect, src.width, src.height);
    const PixelRect d = ClipRect(dstRect, dst.width, dst.height);
    if (s.width <= 0 || d.width <= 0) return;

    std::vector<std::int32_t> sourceX(static_cast<std::size_t>(d.width));
    for (int x = 0; x < d.width; ++x) {
        sourceX[x] = static_cast<std::int32_t>(std::int64_t{x} * s.width / d.width);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(d.width) * sizeof(Bgra);
    int previousSourceY = -1;
    for (int y = 0; y < d.height; ++y) {
        const int sourceY = static_cast<int>(std::int64_t{y} * s.height / d.height);
        Bgra* out = dst.Row(d.y + y) + d.x;
        if (sourceY == previousSourceY) {
            std::memcpy(out, dst.Row(d.y + y - 1) + d.x, rowBytes);
            continue;
        }
        previousSourceY = sourceY;
        const Bgra* in = src.Row(s.y + sourceY) + s.x;
        for (int x = 0; x < d.width; ++x) {
            Bgra p = in[sourceX[x]];
            p.a = 0;
            out[x] = p;
        }
    }
}

}  // namespace orb
