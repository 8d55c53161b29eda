// Removing isolated pixels from a picture.

#include "raster/despeckle.h"

#include <algorithm>
#include <array>

#include "raster/stored_rows.h"

namespace qv {
namespace {

using Neighbours = std::array<Pixel, 8>;

// The commonest neighbour, the earliest of those that tie; the pixel's own value when they all differ.
Pixel DespecklePick(const Neighbours& neighbours, Pixel own) {
    std::ptrdiff_t most = 1;
    for (const Pixel neighbour : neighbours) {
        if (const auto count = std::ranges::count(neighbours, neighbour); count > most) {
            most = count;
            own = neighbour;
        }
    }
    return own;
}

// Each pixel is judged by the picture as it was, so that a pixel that is replaced never decides the fate of the next.
void DespeckleRow(std::span<const Pixel> above, std::span<const Pixel> row, std::span<const Pixel> below,
                  std::span<Pixel> out) {
    for (std::size_t x = 1; x + 1 < row.size(); ++x) {
        if (row[x] == above[x])
            continue;
        const Neighbours neighbours{above[x - 1], above[x],     above[x + 1], row[x - 1],
                                    row[x + 1],   below[x - 1], below[x],     below[x + 1]};
        if (std::ranges::find(neighbours, row[x]) == neighbours.end())
            out[x] = DespecklePick(neighbours, row[x]);
    }
}

Status DespeckleRows(StoredRows& rows, const Device& image) {
    if (rows.Height() <= 2)
        return Status::Ok;
    std::vector<Pixel> above(rows.Width());
    std::vector<Pixel> row(above);
    std::vector<Pixel> below(above);
    std::vector<Pixel> despeckled(above);
    QV_TRY(rows.Read(1, above));  // It stands in for the row above the first.
    QV_TRY(rows.Read(0, row));
    for (int y = 0; y < rows.Height() - 2; ++y) {
        QV_TRY(rows.Read(y + 1, below));
        despeckled = row;
        DespeckleRow(above, row, below, despeckled);
        QV_TRY(rows.Report(y, image));
        QV_TRY(rows.Write(y, despeckled));
        above.swap(row);
        row.swap(below);
    }
    return Status::Ok;
}

}  // namespace

Status RasDespeckle(const Device& image) {
    return WithStoredRows(image, [&](StoredRows& rows) { return DespeckleRows(rows, image); });
}

}  // namespace qv
