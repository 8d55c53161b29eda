// Reading and writing the pixels of a band, in either row form: singly, as runs, or as whole rows.
// Coordinates are the picture's. Whatever lies outside the band is not written, and reads as 0.

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "picture/band.h"

namespace qv {

// A palette index, or the channels of a direct colour: blue lowest in a packed band, red lowest in a planar one.
using Pixel = std::uint32_t;

using BandSink = std::function<Status(GraphOp& band)>;

template <class Byte>
Byte* RowAt(const BasicBand<Byte>& band, int y, int plane = 0) {
    return band.Row(y - band.firstRow, plane).data();
}

// Reads a band that lies in a drawing, where its place may be negative.
Status ReadPlacedBand(GraphOp& op, MutableBand& band);

struct Run {
    int count;
    Pixel value;

    bool operator==(const Run&) const = default;
};

using RunList = std::vector<Run>;

Pixel PixGet(const Band& band, int x, int y);
void PixFill(const MutableBand& band, int x, int y, int count, Pixel value);

inline void PixPut(const MutableBand& band, int x, int y, Pixel value) {
    PixFill(band, x, y, 1, value);
}

// Replaces `runs` by the `count` pixels from (x, y) on.
void PixReadRuns(const Band& band, RunList& runs, int x, int y, int count);

// Both return the pixels advanced, which is 0 when the start lies outside the band. The second leaves alone the
// pixels of a run whose value has a non-zero entry in `transparent`.
int PixWriteRuns(const MutableBand& band, std::span<const Run> runs, int x, int y);
int PixWriteRunsMasked(const MutableBand& band, std::span<const Run> runs, int x, int y,
                       std::span<const std::uint8_t> transparent);

// The first values.size() pixels of a row. The band must hold them.
void PixReadRow(const Band& band, int y, std::span<Pixel> values);
void PixWriteRow(const MutableBand& band, int y, std::span<const Pixel> values);

void BandInvertBits(const MutableBand& band);

void RunsOfRow(std::span<const Pixel> values, RunList& runs);

// Bare rows of 1, 2, 4, 8, 16, 24 or 32-bit cells. Packing fills the rest of the last byte with zeros.
void UnpackRow(const std::uint8_t* row, int cellBits, std::span<Pixel> values);
void PackRow(std::span<const Pixel> values, int cellBits, std::uint8_t* row);
void PackPlane(std::span<const Pixel> values, int plane, std::uint8_t* row);
Pixel GetRowCell(const std::uint8_t* row, int cellBits, std::size_t column);

// Gives the cells from `first` up to `end`, of which there is at least one, the low bits of `value`.
using CellFiller = void (*)(std::uint8_t* row, std::size_t first, std::size_t end, Pixel value);

CellFiller FillerOfCells(int cellBits);

}  // namespace qv
