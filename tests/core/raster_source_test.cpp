// A palette that arrives with the picture's operators.

#include "core/raster_source.h"

#include "support/device.h"

namespace qv {
namespace {

// Feeds palettes to a two-colour device as palette operators and checks the depth, entries and
// black and white indices that result. TwoColours gives the starting state, and Receive packs the
// colours into bytes and applies them. The same device may receive several palettes, each judged
// on what the last one left.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kNearBlack{8, 8, 8};
constexpr Rgb kNearWhite{250, 250, 250};

Device TwoColours(std::uint16_t blackIndex, std::uint16_t whiteIndex) {
    Device device;
    device.bits = 1;
    device.palette = {kBlack, kWhite};
    device.paletteInfo.flags.Set(PaletteFlag::Indexed);
    device.paletteInfo.blackIndex = blackIndex;
    device.paletteInfo.whiteIndex = whiteIndex;
    return device;
}

Status Receive(Device& device, const Palette& colours) {
    const ByteVector triples = PaletteToBytes(colours);
    return DevicePaletteFromOp(device, {Gop::Palette, triples});
}

TEST(PaletteOperator, SetsTheDepthItImpliesAndMatchesBlackAndWhiteAgain) {
    Device device = TwoColours(0, 1);
    // Five colours need 3 bits, so the palette grows to 8 entries and black fills the last three.
    // Black then matches entry 5 exactly, ahead of the near black at 3.
    ASSERT_EQ(Receive(device, {kRed, kNearWhite, kGrey, kNearBlack, kGrey}), Status::Ok);
    EXPECT_EQ(device.bits, 3);
    EXPECT_EQ(device.palette, (Palette{kRed, kNearWhite, kGrey, kNearBlack, kGrey, kBlack, kBlack, kBlack}));
    EXPECT_TRUE(device.IsIndexed());
    EXPECT_EQ(device.paletteInfo.blackIndex, 5) << "A spare entry is black itself.";
    EXPECT_EQ(device.paletteInfo.whiteIndex, 1);

    ASSERT_EQ(Receive(device, {kNearWhite, kNearBlack}), Status::Ok);
    EXPECT_EQ(device.bits, 1);
    EXPECT_EQ(device.paletteInfo.blackIndex, 1);
    EXPECT_EQ(device.paletteInfo.whiteIndex, 0);
}

TEST(PaletteOperator, EqualIndicesStandForBlackAndTooManyColoursAreCorrupt) {
    Device same = TwoColours(1, 1);
    ASSERT_EQ(Receive(same, {kNearWhite, kGrey, kNearBlack, kRed}), Status::Ok);
    EXPECT_EQ(same.bits, 2);
    EXPECT_EQ(same.paletteInfo.blackIndex, 2);
    EXPECT_EQ(same.paletteInfo.whiteIndex, 2) << "Both are matched to black.";

    Device device = TwoColours(0, 1);
    // One colour more than 256 is refused before anything in the device changes.
    EXPECT_EQ(Receive(device, Palette(257, kGrey)), Status::Corrupt);
    EXPECT_EQ(device.bits, 1);
    EXPECT_EQ(device.palette, (Palette{kBlack, kWhite}));
}

}  // namespace
}  // namespace qv
