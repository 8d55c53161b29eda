// Raster pictures as plain grids of pixel values, on their way into and out of bands and stores.

#include "support/raster.h"

#include <random>

#include "raster/band_access.h"

namespace qv {

// Carries pixel values between plain grids and bands, so that a test can compare what went in with
// what came out. BandOfGrid writes a slice of a grid into a band, and GridStep appends the pixels
// of arriving bands to a grid. StoredImage uses both, filling its store row by row and reading it
// back in Grid. A grid given to either needs at least one row, whose length is taken as the width.
PixelGrid NoiseGrid(int width, int height, int bits) {
    std::mt19937 random;
    PixelGrid grid(height, std::vector<std::uint32_t>(width));
    for (auto& row : grid)
        for (std::uint32_t& value : row)
            value = random() >> (32 - bits);
    return grid;
}

void DescribePicture(Device& device, int width, int height, int bits, Palette palette, BandForm form) {
    device.flags = {DeviceFlag::Raster, form == BandForm::Packed ? DeviceFlag::PackedBands : DeviceFlag::PlanarBands};
    device.width = width;
    device.height = height;
    device.bits = bits;
    device.pitchX = device.pitchY = kDefaultPitch;
    device.paletteInfo = {};
    device.palette = std::move(palette);
    if (!device.palette.empty()) {
        device.paletteInfo.flags = PaletteFlag::Indexed;
        // The table gets its full size: at 4 bits, two colours grow to 16 entries, and a longer
        // palette is cut.
        device.palette.resize(std::size_t{1} << bits);
    }
}

GraphOp BandOfGrid(const Device& device, const PixelGrid& grid, int firstRow, int rows) {
    GraphOp op;
    MutableBand band;
    EXPECT_OK(BandAlloc({device.Form(), device.bits, static_cast<int>(grid[0].size()), rows, firstRow}, op, band));
    // y counts picture rows in both the band and the grid, so the rows asked for must lie within
    // the grid.
    for (int y = firstRow; y < band.EndRow(); ++y)
        for (int x = 0; x < band.width; ++x)
            PixPut(band, x, y, grid[y][x]);
    return op;
}

Status GridStep::Put(GraphOp& op) {
    Band band;
    QV_TRY(ReadBand(op, band));
    EXPECT_TRUE(bands.empty() || bands.back().EndRow() == band.firstRow);
    // Only the shape is kept here; the pixels go into the grid.
    bands.push_back(band);
    for (int y = band.firstRow; y < band.EndRow(); ++y) {
        grid.emplace_back();
        for (int x = band.x; x < band.EndColumn(); ++x)
            grid.back().push_back(PixGet(band, x, y));
    }
    return Status::Ok;
}

StoredImage::StoredImage(const PixelGrid& grid, int depth, Palette colours, std::string_view settings)
    : TestDevice{"PCX", settings},
      store{{0, 0, static_cast<int>(grid[0].size()), static_cast<int>(grid.size()), depth}} {
    DescribePicture(*this, store.Description().width, store.Description().rows, depth, std::move(colours));
    // The pointer leads into this object itself, which therefore has to stay where it is.
    opStream = &store;
    for (int row = 0; row < height; ++row)
        EXPECT_OK(store.Write(BandOfGrid(*this, grid, row, 1)));
}

PixelGrid StoredImage::Grid() {
    GridStep all;
    EXPECT_OK(store.Rewind());
    EXPECT_OK(ForEachOp(store, [&](GraphOp& op) { return all.Put(op); }));
    return all.grid;
}

}  // namespace qv
