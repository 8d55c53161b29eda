// Turning a whole picture by any angle, without interpolation.

#pragma once

#include "picture/device.h"

namespace qv {

class Step;

// Gives `rotated` the size of the turned picture. The angle counts clockwise in degrees, so it is minus the tag ROT.
void RasRotateSetup(const Device& image, double degrees, Device& rotated);

// Turns the picture in the image's raster store and hands it to `next` as packed bands of the store's depth, placed at
// the origin of `rotated` and within its band budget. What the picture does not cover gets the background colour.
Status RasRotate(const Device& image, double degrees, const Device& rotated, Step& next);

// The colour of the tag BKGD, or white, as a pixel value of the Device.
std::uint32_t RasBkgdColor(const Device& device);

}  // namespace qv
