// Error diffusion from left to right, with the weights 7, 3, 5 and 1 sixteenths.

#pragma once

#include <span>

#include "raster/plan.h"

namespace qv {

// Turns a row of colours into indices of `palette`, through the plan's map.
void DiffuseColourRow(RasterPlan& plan, std::span<const Rgb> palette, std::span<Pixel> row);

// Turns a row of grey levels into the two given indices.
void DiffuseGreyRow(RasterPlan& plan, Pixel black, Pixel white, std::span<Pixel> row);

// The errors of `width` columns, after a spare entry that takes what the first column passes to its left.
template <class Error>
Error* ErrorRow(std::vector<Error>& errors, std::size_t width) {
    errors.resize(std::max(errors.size(), width + 1));
    errors.front() = {};
    return errors.data() + 1;
}

// The passage of one channel along a row. What a column is owed counts in sixteenths of a level.
class ErrorSpreader {
public:
    std::uint8_t Wanted(int level, int owed) const { return ClampLevel(level + ((7 * last_ + owed) >> 4)); }

    // Takes the difference between the wanted and the chosen level, and updates what two columns of the next row are
    // owed.
    void Spread(int difference, int& owedToLeft, int& owed) {
        const int error = difference / 4 * 4;
        owedToLeft += 3 * error;
        owed = 5 * error + last_;
        last_ = error;
    }

private:
    int last_ = 0;
};

}  // namespace qv
