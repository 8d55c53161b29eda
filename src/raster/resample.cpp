// Cropping bands, and scaling them in one direction by repeating, choosing or merging pixels.

#include "raster/resample.h"

#include <algorithm>
#include <cstring>

#include "raster/band_access.h"
#include "raster/pieces.h"

namespace qv {
namespace {

// Resampled packed bands state their cell size as their depth.
BandShape ResampledShape(const Band& band) {
    BandShape shape = band;
    if (band.form == BandForm::Packed)
        shape.bits = CellBits(band.bits);
    return shape;
}

BandShape ScaledWidth(const Band& band, ScaleRatio ratio) {
    BandShape shape = ResampledShape(band);
    // The width is mapped by itself and not as the difference of two edges, so bands of equal
    // width stay equal wherever they lie.
    shape.x = ratio.Map(band.x);
    shape.width = ratio.Map(band.width);
    return shape;
}

BandShape ScaledHeight(const Band& band, ScaleRatio ratio) {
    BandShape shape = ResampledShape(band);
    shape.firstRow = ratio.Map(band.firstRow);
    // Taking the difference of two mapped edges makes neighbouring bands meet without a gap or an
    // overlap. A thin band may come out with no rows at all.
    shape.rows = ratio.Map(band.EndRow()) - shape.firstRow;
    return shape;
}

// Of the source positions that a reduction merges into `position`, the last.
std::int64_t LastOfGroup(std::int64_t position, ScaleRatio ratio) {
    // From 5 to 2, position 0 gives 4 / 2 = 2 and position 1 gives 9 / 2 = 4, so the groups are 0
    // to 2 and 3 to 4.
    return DivideDown((position + 1) * ratio.from - 1, ratio.to);
}

void CopyRow(const Band& from, int fromRow, const MutableBand& to, int toRow) {
    // Both bands must have the same form, depth and width, as the length is taken from `from`
    // alone.
    for (int plane = 0; plane < from.Planes(); ++plane)
        std::memcpy(RowAt(to, toRow, plane), RowAt(from, fromRow, plane), from.rowBytes);
}

void ChooseColumns(ScaleRatio ratio, std::size_t width, ColumnChoice& choice) {
    // The table is kept from band to band and extended when a wider row comes; another ratio
    // starts it afresh.
    if (choice.ratio != ratio)
        choice = {ratio, {}};
    for (auto column = std::ssize(choice.columns); choice.columns.size() < width; ++column)
        choice.columns.push_back(static_cast<std::uint32_t>(ratio.to > ratio.from ? column * ratio.from / ratio.to
                                                                                  : LastOfGroup(column, ratio)));
}

Status EmitChosenColumns(const Band& band, ScaleRatio ratio, int pieceRows, ColumnChoice& choice,
                         const BandSink& deliver) {
    RowBuffer source{band.width};
    return EmitRows(ScaledWidth(band, ratio), pieceRows, deliver, [&](int y, std::span<Pixel> row) {
        ChooseColumns(ratio, row.size(), choice);
        PixReadRow(band, y, source);
        // The table may be longer than this row after a wider band, so its use ends at the row's
        // length.
        std::transform(choice.columns.begin(), choice.columns.begin() + std::ssize(row), row.begin(),
                       [&](std::uint32_t column) { return source[column]; });
    });
}

// A run of black that would vanish takes a pixel from the nearest run before it, or failing that from those after it.
void ShrinkRuns(std::span<const Run> runs, ScaleRatio ratio, Pixel black, std::span<Pixel> row) {
    // At 8 to 1, runs of 9 white, 1 black and 6 white end at destination positions 1, 1 and 2.
    // White fills pixel 0, the black run finds no room and takes that pixel over, and the last run
    // fills pixel 1.
    std::int64_t sourceEnd = 0;
    std::int64_t filled = 0;
    for (const Run& run : runs) {
        sourceEnd += run.count;
        const std::int64_t end = ratio.Map(sourceEnd);
        if (end > filled) {
            std::fill(row.begin() + filled, row.begin() + end, run.value);
            filled = end;
        } else if (end == filled && run.value == black) {
            // At the start of a row there is no pixel to take, so black claims the first one.
            // Counting it as filled keeps later runs from painting over it. The row has a pixel at
            // least, as EmitBands delivers nothing for a width of zero.
            filled = std::max<std::int64_t>(filled, 1);
            row[static_cast<std::size_t>(filled - 1)] = black;
        }
    }
}

void StartMerging(const Band& band, RowMerging& state) {
    state.previous.assign(static_cast<std::size_t>(band.width), 0);
    // With both rows equal, each column counts as unset and takes the first source value.
    state.merged = state.previous;
}

// A column that still holds the value of the row before takes whatever comes.
void MergeRows(const Band& band, int first, int end, RowMerging& state) {
    RowBuffer source{band.width};
    for (int y = first; y < end; ++y) {
        PixReadRow(band, y, source);
        // With 5 and 5 in the previous result, source rows 5, 7 and 3, 9 merge into 3, 7: column 0
        // is still unchanged after the first row and takes the 3, column 1 already differs and
        // keeps its 7. That is how a thin line survives the reduction.
        for (std::size_t column = 0; column < state.merged.size(); ++column)
            state.merged[column] =
                state.merged[column] == state.previous[column] ? source[column] : state.merged[column];
    }
}

// `groupEnd` gives the source row that follows the group of a destination row.
template <class GroupEnd>
Status EmitMergedRows(const Band& band, const BandShape& shape, RowMerging& state, const BandSink& deliver,
                      GroupEnd groupEnd) {
    // The first source row not merged yet. It moves only forward, which relies on EmitBands asking
    // for the rows in ascending order.
    int nextRow = band.firstRow;
    QV_TRY(EmitRows(shape, shape.rows, deliver, [&](int y, std::span<Pixel> row) {
        const int end = static_cast<int>(groupEnd(y));
        MergeRows(band, nextRow, end, state);
        nextRow = end;
        std::ranges::copy(state.merged, row.begin());
        // Set after the row is written, so that the next group is compared with this result and
        // all its columns count as unset again.
        state.previous = state.merged;
    }));
    // Rows left over belong to a group that the next band completes, so they are merged into the
    // state without being written. If the band gave no destination row, this takes in all of its
    // rows.
    MergeRows(band, nextRow, band.EndRow(), state);
    return Status::Ok;
}

Status ScaleBandHeight(GraphOp& op, ScaleRatio ratio, std::size_t budget, const BandSink& deliver) {
    // With nothing to scale, the piece goes on without being read.
    if (ratio.to == ratio.from)
        return deliver(op);
    MutableBand band;
    QV_TRY(ReadPlacedBand(op, band));
    // A fresh state for each piece means that it is enlarged by itself, counted from its own first
    // row.
    RowReplication state;
    return ratio.to > ratio.from ? RasScaleHReplicate(band, ratio, budget, state, deliver)
                                 : RasScaleHReduceBand(band, ratio, deliver);
}

}  // namespace

Status RasScaleWReplicate(const Band& band, ScaleRatio ratio, std::size_t budget, ColumnChoice& state,
                          const BandSink& deliver) {
    return EmitChosenColumns(band, ratio, RowsWithinBudget(ScaledWidth(band, ratio), budget), state, deliver);
}

Status RasScaleHReplicate(const Band& band, ScaleRatio ratio, std::size_t budget, RowReplication& state,
                          const BandSink& deliver) {
    // The first band of a sequence sets the origin from which the later ones count their rows, so
    // that the repetition does not start anew at each band.
    if (!state.sequence.Continues(band, ratio))
        state.firstRow = band.firstRow;
    const BandShape shape = ScaledHeight(band, ratio);
    QV_TRY(EmitBands(shape, RowsWithinBudget(shape, budget), deliver, [&](const MutableBand& piece, int y) {
        const auto sourceRow =
            static_cast<int>(state.firstRow + (y - ratio.Map(state.firstRow)) * ratio.from / ratio.to);
        // Through rounding, the first rows of this band's result may still repeat a row of the
        // band before, of which the last one was saved.
        if (sourceRow < band.firstRow)
            PixWriteRow(piece, y, state.lastRow);
        else
            CopyRow(band, sourceRow, piece, y);
    }));
    // Saved after the rows are delivered, since until then the row of the band before may be
    // needed.
    state.lastRow.resize(static_cast<std::size_t>(band.width));
    PixReadRow(band, band.EndRow() - 1, state.lastRow);
    return Status::Ok;
}

Status RasScaleWSample(const Band& band, ScaleRatio ratio, ColumnChoice& state, const BandSink& deliver) {
    return EmitChosenColumns(band, ratio, band.rows, state, deliver);
}

Status RasScaleHSample(const Band& band, ScaleRatio ratio, const BandSink& deliver) {
    return EmitBands(ScaledHeight(band, ratio), band.rows, deliver, [&](const MutableBand& piece, int y) {
        // The group is found from the row's position in the picture and not in the band, so the
        // choice does not depend on where the bands are cut.
        CopyRow(band, static_cast<int>(LastOfGroup(y, ratio)), piece, y);
    });
}

Status RasScaleWReduce(const Band& band, ScaleRatio ratio, Pixel black, const BandSink& deliver) {
    RowBuffer source{band.width};
    RunList runs;
    return EmitRows(ScaledWidth(band, ratio), band.rows, deliver, [&](int y, std::span<Pixel> row) {
        PixReadRow(band, y, source);
        RunsOfRow(source, runs);
        ShrinkRuns(runs, ratio, black, row);
    });
}

Status RasScaleHReduce(const Band& band, ScaleRatio ratio, RowMerging& state, const BandSink& deliver) {
    // A band that continues the sequence keeps the state, which may hold part of a group begun in
    // the band before.
    if (!state.sequence.Continues(band, ratio))
        StartMerging(band, state);
    return EmitMergedRows(band, ScaledHeight(band, ratio), state, deliver,
                          [&](int y) { return LastOfGroup(y, ratio) + 1; });
}

Status RasScaleHReduceBand(const Band& band, ScaleRatio ratio, const BandSink& deliver) {
    RowMerging state;
    StartMerging(band, state);
    BandShape shape = ScaledHeight(band, ratio);
    // A band too thin for a row of its own still yields one, so it does not vanish.
    shape.rows = std::max(shape.rows, 1);
    return EmitMergedRows(band, shape, state, deliver, [&](int y) {
        const std::int64_t group = y - shape.firstRow;
        // Groups are counted from the band's own top, and the last one takes whatever is left.
        // From 5 to 2, a band of rows 10 to 14 gives two groups, the first ending before row 13
        // and the second at the band's end.
        return group == shape.rows - 1 ? band.EndRow() : band.firstRow + LastOfGroup(group, ratio) + 1;
    });
}

Status RasScaleBand(const Band& band, ScaleRatio across, ScaleRatio down, Pixel black, std::size_t budget,
                    const BandSink& deliver) {
    // The width is scaled first, and each piece of that result is passed to the scaling of the
    // height before it reaches `deliver`. The budget bounds just the pieces of an enlarged height.
    const BandSink scaleHeight = [&](GraphOp& op) { return ScaleBandHeight(op, down, budget, deliver); };
    ColumnChoice columns;
    // An equal ratio takes the reducing path, where the runs keep their lengths.
    if (across.to > across.from)
        return EmitChosenColumns(band, across, band.rows, columns, scaleHeight);
    return RasScaleWReduce(band, across, black, scaleHeight);
}

Status RowConvertCrop(const Band& band, Rect clip, const BandSink& deliver) {
    // A clip that misses the band's rows gives a count of zero or less, for which EmitBands
    // delivers nothing and returns Ok.
    const int top = std::max<int>(clip.top, band.firstRow);
    const BandShape shape{band.form, band.bits, clip.Width(), std::min<int>(clip.bottom, band.EndRow()) - top,
                          top,       clip.left};
    RowBuffer source{band.width};
    return EmitRows(shape, shape.rows, deliver, [&](int y, std::span<Pixel> row) {
        PixReadRow(band, y, source);
        // The clip may be wider than the band; columns that the band does not hold become 0.
        for (int x = clip.left; x < clip.right; ++x)
            row[static_cast<std::size_t>(x - clip.left)] =
                band.Holds(x, y) ? source[static_cast<std::size_t>(x - band.x)] : 0;
    });
}

}  // namespace qv
