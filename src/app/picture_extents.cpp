// Asks the destination geometry how large a picture is.

#include "app/picture_extents.h"

#include <cmath>

#include "picture/geometry.h"

namespace qv {
namespace {

// Sets up a CLP destination with the source's tags from a clone of the source, and returns its
// size in himetric, or the source's own size when that setup fails.
constexpr double kPitchUnitsPerHimetric = 100;

BoxSize ExtentsOf(const Device& device) {
    // The leading 1.0 makes the product floating, so it cannot overflow an integer: 1000 at pitch
    // 2540 gives 25400.
    return {std::trunc(1.0 * device.width * device.pitchX / kPitchUnitsPerHimetric),
            std::trunc(1.0 * device.height * device.pitchY / kPitchUnitsPerHimetric)};
}

}  // namespace

BoxSize GetExtentsHimetric(const Device& source) {
    Device measured = DeviceClone(source);
    SizeSpec sizeSpec;
    Device destination;
    destination.key = "CLP";
    destination.tags = source.tags;
    destination.sizeSpec = &sizeSpec;
    return ExtentsOf(SetupDestGeometry(measured, destination) == Status::Ok ? destination : source);
}

}  // namespace qv
