// Palettes for destinations: the default ones, ramps, and those derived from a source's.

#pragma once

#include <span>

#include "base/status.h"
#include "picture/device.h"
#include "raster/colour.h"

namespace qv {

inline bool HasPalette(const Device& device) {
    return device.IsIndexed() && !device.palette.empty();
}

// Each gives `destination` a palette of 2^bits entries and leaves its palette descriptor alone.
// PaletteBuildDest derives it from the source as the tags say; it gives OutOfBounds for a depth above 8 bits.
Status PaletteBuildDest(const Device& source, Device& destination);
Status PaletteLoadDefault(const Device& source, Device& destination);

// The general palette of 256 colours, which begins with the 16 standard ones.
Status PaletteLoadDefault256(Device& device);

// Fills the entries between `first` and `last` in equal whole steps.
void PaletteRamp(std::span<Rgb> palette, int first, int last);

// 2^bits greys from black to white.
Palette GreyPalette(int bits);

// Takes the source's palette less as many of the colours nearest to mid-grey as do not fit.
void PaletteReduce(const Device& source, Device& destination);

// Whether every channel of every entry lies within `tolerance` of the entry's mean.
bool PaletteIsGreyN(std::span<const Rgb> palette, int tolerance);

// The same for an indexed Device; a palette of two entries never counts as grey.
bool PaletteIsGrey(const Device& device, int tolerance);

}  // namespace qv
