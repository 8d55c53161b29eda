// The destination's resolution, depth and size, worked out from the source and the destination's tags.

#pragma once

#include "picture/device.h"

namespace qv {

// A part of a picture. Unlike a Rect, it can hold the longest side.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool SameSize(const Area& other) const { return width == other.width && height == other.height; }

    friend bool operator==(const Area&, const Area&) = default;
};

Area AreaOf(const Device& device);
void SetArea(Device& device, const Area& area);

// Empty when they have nothing in common.
Area Intersection(const Area& a, const Area& b);

// All that a Device says of its picture's place and size.
struct Geometry {
    Area area;
    Point3F extentOrigin;
    Point3F extentSize;
    std::uint16_t pitchX = 0;
    std::uint16_t pitchY = 0;
};

Geometry GeometryOf(const Device& device);
void SetGeometry(Device& device, const Geometry& geometry);

enum class SizeUnit { Inches, Pixels };

struct SizeRequest {
    double amount;
    SizeUnit unit;
};

// The amount of a W or H tag in the UNITS that are named: IN (also any unknown name), CM, PIX or MULT.
SizeRequest RequestIn(std::string_view units, double amount, int sourceSide);

// What was asked of the destination's size; the rest follows from the source.
struct SizeSpec {
    std::optional<std::uint16_t> pitchX;
    std::optional<std::uint16_t> pitchY;
    std::optional<SizeRequest> width;
    std::optional<SizeRequest> height;
    std::optional<double> aspect;
    bool matchesSource = false;  // The size is the source's, so nothing is left to compute.
};

void SizeSpecSetHRes(Device& destination, std::uint16_t pitch);
void SizeSpecSetVRes(Device& destination, std::uint16_t pitch);
void SizeSpecSetPhysWidth(Device& destination, double inches);
void SizeSpecSetPhysHeight(Device& destination, double inches);
void SizeSpecSetPixWidth(Device& destination, int pixels);
void SizeSpecSetPixHeight(Device& destination, int pixels);
void SizeSpecSetAspect(Device& destination, double factor);

// Resolution and depth, then ApplyDestSizeTags. With the tag ROT a drawing's own size becomes that of its turned
// outline. A size tag whose value is no number, or an unknown unit, is OutOfBounds and named in the job status.
Status SetupDestGeometry(Device& source, Device& destination);
void SetupDestDepth(const Device& source, Device& destination);

// Reads MAT, UNITS, W, H and A into the destination's SizeSpec, then ComputeDestExtents.
Status ApplyDestSizeTags(Device& source, Device& destination);

// The size that the picture would get if no width or height were asked for. The SizeSpec stays as it is.
Status ComputeUnscaledExtents(Device& source, Device& destination);

// The destination's width and height from its SizeSpec; OutOfBounds for a side that is negative or beyond all reason.
Status ComputeDestExtents(Device& source, Device& destination);

// Notes in the job status the size tag (W, H or A) that asks for a destination of that size, which is more than a
// picture may have.
void NoteRefusedSize(const Device& destination, double width, double height);

// What the scan converter and 16-bit metafiles can draw.
constexpr int kLongestRasterisedSide = INT16_MAX;

// A raster picture whose size comes from its file alone, with no size tag, may have at most this many pixels; one of
// fewer bits per pixel may have as many more as take the same bytes at 8 bits.
constexpr std::int64_t kMostUnaskedPixels = std::int64_t{1} << 28;

// OutOfBounds for a raster destination beyond kMostUnaskedPixels whose width and height no tag asked for, and the size
// is noted in the job status, so that the user may ask for one.
Status CheckUnaskedSize(const Device& destination);

// Fills in the float extents of both, and scales a raster picture's origin.
void InitFloatExtents(Device& source, Device& destination);

// Rounded up.
int DotsPerInch(int pitch);

// With the short value of pi that all rotations share.
constexpr double RotationRadians(double degrees) {
    return degrees * 6.2831853 * 0.002777777777777778;
}

// Whether the Device stands for a view of the display subsystem.
inline bool IsDisplayImage(const Device& device) {
    return device.key.starts_with('~');
}

}  // namespace qv
