// Raster pictures as plain grids of pixel values, on their way into and out of bands and stores.

#pragma once

#include "picture/raster_store.h"
#include "picture/step.h"
#include "support/device.h"

namespace qv {

using PixelGrid = std::vector<std::vector<std::uint32_t>>;

// The same values, below 2^bits, for the same arguments.
PixelGrid NoiseGrid(int width, int height, int bits);

// Makes the Device a raster picture; it is indexed when there is a palette.
void DescribePicture(Device& device, int width, int height, int bits, Palette palette = {},
                     BandForm form = BandForm::Packed);

// Some rows of the grid as a band of the Device's depth and row form.
GraphOp BandOfGrid(const Device& device, const PixelGrid& grid, int firstRow, int rows);

// Puts bands together, and expects each to follow the one before.
struct GridStep : Step {
    Status Put(GraphOp& op) override;

    PixelGrid grid;
    std::vector<BandShape> bands;
};

// A picture held whole.
struct StoredImage : TestDevice {
    StoredImage(const PixelGrid& grid, int depth, Palette colours = {}, std::string_view settings = {});

    PixelGrid Grid();

    RasterStore store;
};

}  // namespace qv
