#pragma once
// Portable scaling of pixel rectangles: the exact area average (for the reduction of the client
// area and of a slot into the mosaic grid) and block repetition (for enlarging the grid back).
// Both write alpha 0, as a GDI copy into a DIB section does.
#include "platform/Image.h"

namespace orb {

// The part of `rect` that lies inside a width x height surface; empty (all zero) when none does.
PixelRect ClipRect(const PixelRect& rect, int width, int height);

// Each pixel of `dstRect` in `dst` becomes the coverage-weighted mean of the pixels of `srcRect`
// in `src` under it (a box filter with fractional coverage on both axes), rounded to nearest.
// Works for reduction and enlargement alike. The rectangles are first clipped to their images;
// an empty one leaves `dst` untouched. `src` and `dst` must not share pixels.
void AreaAverage(const ImageView& src, const PixelRect& srcRect, const ImageView& dst, const PixelRect& dstRect);

// Destination pixel (x, y) of `dstRect` (relative to its corner) takes source pixel
// (floor(x * srcWidth / dstWidth), floor(y * srcHeight / dstHeight)) of `srcRect`: enlarging
// repeats each source pixel into a solid block. Clipping and empty rectangles as above.
void BlockRepeat(const ImageView& src, const PixelRect& srcRect, const ImageView& dst, const PixelRect& dstRect);

}  // namespace orb
