// Cropping bands, and scaling them in one direction by repeating, choosing or merging pixels.
// Every function hands its results, none or several bands, to `deliver`.

#pragma once

#include <cstddef>

#include "base/status.h"
#include "raster/band_access.h"
#include "raster/scaler_state.h"

namespace qv {

// Enlargement, in bands of at most `budget` bytes.
Status RasScaleWReplicate(const Band& band, ScaleRatio ratio, std::size_t budget, ColumnChoice& state,
                          const BandSink& deliver);
Status RasScaleHReplicate(const Band& band, ScaleRatio ratio, std::size_t budget, RowReplication& state,
                          const BandSink& deliver);

// Reduction by choosing the last pixel of each group.
Status RasScaleWSample(const Band& band, ScaleRatio ratio, ColumnChoice& state, const BandSink& deliver);
Status RasScaleHSample(const Band& band, ScaleRatio ratio, const BandSink& deliver);

// Reduction that keeps thin lines: a run of `black` keeps a pixel, and a column takes the first change in its group of
// rows.
Status RasScaleWReduce(const Band& band, ScaleRatio ratio, Pixel black, const BandSink& deliver);
Status RasScaleHReduce(const Band& band, ScaleRatio ratio, RowMerging& state, const BandSink& deliver);

// The same reduction for a band that stands alone: no row is left over, and at least one comes out.
Status RasScaleHReduceBand(const Band& band, ScaleRatio ratio, const BandSink& deliver);

// Scales a band that stands alone, such as a glyph, in both directions, keeping thin lines.
Status RasScaleBand(const Band& band, ScaleRatio across, ScaleRatio down, Pixel black, std::size_t budget,
                    const BandSink& deliver);

// The part of the band inside `clip`, whose right column and bottom row lie outside.
Status RowConvertCrop(const Band& band, Rect clip, const BandSink& deliver);

}  // namespace qv
