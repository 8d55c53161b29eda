// Putting a stored image on a screen of any depth and pixel format.

#pragma once

#include "display/image_rows.h"
#include "display/row_formats.h"
#include "display/view.h"

namespace qv {

// What lasts from one painting to the next. A deep screen needs none of it.
struct DisplayOutput {
    ColourMethod method = ColourMethod::Snap;
    ThresholdMatrix thresholds;
    bool sharedPalette = false;  // The screen has the image's own colours.
    Palette shownColours;        // What each of the screen's pixel values looks like.
    ByteVector indexMap;         // To those, from the image's colours when shared, else from the default ones.
};

// Builds and realises the view's palette. The destination has its own palette already.
Status DisplayPaletteSetup(DocView& view, const Device& source, const Device& destination, DisplayOutput& output);

// Paints `area` of the view, in device pixels. UnsupportedVideoMode when the screen's pixels have no known form.
Status DisplayBand(DocView& view, const Device& destination, const DisplayOutput& output, gdi::Rect area);

// Finds the form of a device's pixels by looking at the bytes of a few colours.
std::optional<RowFormat> DisplayFormatProbe(int bits);

}  // namespace qv
