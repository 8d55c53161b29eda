// A black-and-white raster destination that drops its bands, so that a source is read and rendered in full for nothing.

#include "writers/nul.h"

namespace qv {
namespace {

// Sets up a one-bit raster device with a list of drawing operators it accepts, and installs a
// driver that ignores what it is given. The destination's stream is not touched.
constexpr std::uint16_t kTextAtAnyAngle = 3;

constexpr Cap kNulCaps[] = {
    {Gop::MoveTo},
    {Gop::LineTo},
    {Gop::Polygon},
    {Gop::Polyline},
    {Gop::Text},
    {Gop::SelectFont},
    {Gop::CharSize},
    {Gop::LineColorIndex},
    {Gop::FillColorIndex},
    {Gop::LineStyle},
    {Gop::FillStyle},
    {Gop::Palette},
    {Gop::LineWidth},
    {Gop::Arc},
    {Gop::ClipRect},
    {Gop::AltCharSize},
    {Gop::TextAngle, kTextAtAnyAngle},
    {Gop::CharUpAngle},
    {Gop::CharAngle},
    {Gop::Pie},
};

class NulWriter final : public Driver {
public:
    // Success is reported without reading the operators, so nothing here can stop the conversion.
    Status Next(Device&) override { return Status::Ok; }
};

}  // namespace

Status NulBegin(Device&, Device& destination) {
    destination.key = "NUL";
    destination.capList = kNulCaps;
    destination.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YUp};
    destination.bits = 1;
    // The order must agree with the indices below: black is 0 and white is 1, the reverse of the
    // palette that SetUpDrawingUnits gives.
    destination.palette = {kBlack, kWhite};
    destination.paletteInfo = {.componentBits = 8,
                               .flags = {PaletteFlag::Indexed, PaletteFlag::Own},
                               .blackIndex = 0,
                               .whiteIndex = 1,
                               .highestIndex = 1};
    destination.driverState = std::make_unique<NulWriter>();
    return Status::Ok;
}

}  // namespace qv
