// The destination's size and depth for each kind of request.

#include "picture/geometry.h"

#include "support/device.h"

namespace qv {
namespace {

// Describes a source picture: its kind, its size in pixels and the pitch of its pixels. A pitch
// counts 254000 units to the inch, as kFax shows: 200 pixels of 1270 and 100 of 2540 both make one
// inch. The default of 847 is therefore close to 300 pixels an inch.
struct SourceShape {
    Flags<DeviceFlag> flags;
    int width;
    int height;
    std::uint16_t pitchX = 847;
    std::uint16_t pitchY = 847;
    bool indexed = false;
};

constexpr SourceShape kScan{DeviceFlag::Raster, 300, 150};
constexpr SourceShape kFax{DeviceFlag::Raster, 200, 100, 1270, 2540};  // An inch square.
constexpr SourceShape kDrawing{DeviceFlag::Vector, 200, 100};

// Runs SetupDestGeometry once, in the constructor, and keeps what came of it for the test to look
// at. The destination points at the spec beside it, so a copy of this object would still point
// into the one it was copied from.
struct Sized {
    Sized(const SourceShape& shape, std::string_view settings) : destination{"BMP", settings} {
        source.flags = shape.flags;
        SetGeometry(source, {{0, 0, shape.width, shape.height}, {}, {}, shape.pitchX, shape.pitchY});
        // Four bits differ from both the 8 that the tests ask for and the 24 of a drawing without
        // a palette, so a depth of 4 can only have come from the source.
        source.bits = 4;
        source.paletteInfo.flags.Assign(PaletteFlag::Indexed, shape.indexed);
        destination.sizeSpec = &spec;
        destination.flags = DeviceFlag::Raster;
        status = SetupDestGeometry(source, destination);
    }

    Device source;
    SizeSpec spec;
    TestDevice destination;
    Status status;
};

// A size in inches goes through whole pixels per inch, rounded up: a pitch of 846 gives 300.2, so
// 301, and BMPW=1 is 301 wide. The height follows as 301 / 2, cut to 150. BMPA scales the source's
// own proportions: with 1, a box of 100 by 20 holds a scan of 300 by 150 as 40 by 20.
TEST(Geometry, SizeFollowsTheTags) {
    const struct {
        SourceShape source;
        const char* settings;
        int width;
        int height;
    } cases[] = {
        {kScan, "", 300, 150},
        {kScan, "BMPHR=2540 BMPVR=2540", 100, 50},
        {kScan, "BMPHR=-3 BMPVR=70000", 300, 150},
        {kScan, "BMPA=2", 300, 75},
        {kScan, "BMPW=2", 600, 300},
        {kScan, "BMPUNITS=cm BMPH=2.54", 600, 300},
        {kScan, "BMPUNITS=CM BMPW=2.54", 300, 150},
        {kScan, "BMPUNITS=MULT BMPW=0.5", 150, 75},
        {kScan, "BMPUNITS=Pix BMPW=+30.", 30, 15},
        {kScan, "BMPW=.5e1", 1500, 750},
        {kScan, "BMPUNITS=PIX BMPW=10 BMPH=90", 10, 90},
        {kScan, "BMPUNITS=PIX BMPW=1", 1, 1},
        {kScan, "BMPUNITS=PIX BMPW=100 BMPH=100 BMPA=1", 100, 50},
        {kScan, "BMPUNITS=PIX BMPW=100 BMPH=20 BMPA=1", 40, 20},
        {kScan, "BMPMAT=ON BMPW=9 BMPA=3 BMPHR=100", 300, 150},
        {kScan, "BMPHR=846 BMPVR=846 BMPW=1", 301, 150},
        {kScan, "BMPHR=419 BMPVR=419 BMPW=1", 607, 303},
        {kFax, "BMPW=2 BMPH=1 BMPA=1", 200, 100},
        {kFax, "BMPUNITS=PIX BMPW=150 BMPH=100 BMPA=1", 150, 75},
        {kFax, "BMPHR=1270 BMPVR=1270", 200, 200},
        {kDrawing, "", 1500, 750},
        {kDrawing, "BMPMAT=ON V2RDEFW=1", 300, 150},
        {kDrawing, "BMPROT=90 BMPW=1", 300, 600},
        {{DeviceFlag::Vector, 0, 0, 0, 0}, "BMPW=1", 300, 300},
        // Too narrow for the height to follow the default width, a drawing gets the default height.
        {{DeviceFlag::Vector, 100, 2184}, "", 1500, 32760},
        {{DeviceFlag::Vector, 100, 2200}, "", 68, 1500},
        {{DeviceFlag::Vector, 0, 1900}, "", 1, 1500},
        {{DeviceFlag::Vector, 0, 1900}, "V2RDEFW=1", 1, 300},
        {{DeviceFlag::Vector, 1900, 0}, "", 1500, 1},
    };
    // A drawing gets 1500 pixels of width by default. At 100 by 2184 its height follows as 1500 *
    // 2184 / 100 = 32760. At 100 by 2200 it would be 33000, so the height becomes 1500 instead and
    // the width 1500 * 100 / 2200 = 68.
    for (const auto& test : cases) {
        const Sized sized{test.source, test.settings};
        EXPECT_OK(sized.status) << test.settings;
        EXPECT_EQ(std::pair(sized.destination.width, sized.destination.height), std::pair(test.width, test.height))
            << test.settings;
    }
}

TEST(Geometry, ImpossibleSizesAreRefused) {
    // These values do parse as numbers; it is the size they lead to that is refused.
    for (const char* settings : {"BMPW=-1", "BMPW=1e300", "BMPA=-1", "BMPH=1 BMPA=1e300"})
        EXPECT_EQ(Sized(kScan, settings).status, Status::OutOfBounds) << settings;
}

// Read as a number, a value that is none would be no value, and an unknown unit would be inches.
TEST(Geometry, AValueThatNoSizeTagTakesIsRefusedAndNamed) {
    const struct {
        SourceShape source;
        const char* settings;
        const char* named;
    } cases[] = {
        {kScan, "BMPUNITS=FOO BMPW=100", "BMPUNITS=FOO"},
        {kScan, "BMPUNITS=INCH", "BMPUNITS=INCH"},
        {kScan, "BMPDEP=abc", "BMPDEP=abc"},
        {kScan, "BMPW=2in", "BMPW=2in"},
        {kScan, "BMPH=1,5", "BMPH=1,5"},
        {kScan, "BMPA=e", "BMPA=e"},
        {kScan, "BMPHR=fine BMPVR=fine", "BMPHR=fine"},
        {kScan, "BMPVR=300dpi", "BMPVR=300dpi"},
        {kScan, "BMPROT=90deg", "BMPROT=90deg"},
        {kScan, "BMPW=1e999", "BMPW=1e999"},
        {kScan, "BMPMAT=ON BMPW=x", "BMPW=x"},
        {kDrawing, "V2RDEFW=wide", "V2RDEFW=wide"},
    };
    // The first bad tag is the one named, as the pair of BMPHR and BMPVR shows. BMPMAT=ON makes a
    // good BMPW count for nothing, yet a malformed one is still refused.
    for (const auto& test : cases) {
        const Sized sized{test.source, test.settings};
        EXPECT_EQ(sized.status, Status::OutOfBounds) << test.settings;
        EXPECT_EQ(sized.destination.job.refusedTag, test.named);
    }
    EXPECT_OK(Sized(kScan, "V2RDEFW=wide").status) << "Only a drawing has no size of its own.";
}

TEST(Geometry, DepthIsTheSourcesUnlessAskedFor) {
    EXPECT_EQ(Sized(kScan, "").destination.bits, 4);
    EXPECT_EQ(Sized(kScan, "BMPDEP=8").destination.bits, 8);
    // Matching the source wins over a depth that is asked for.
    EXPECT_EQ(Sized(kScan, "BMPDEP=8 BMPMAT=ON").destination.bits, 4);
    EXPECT_EQ(Sized(kDrawing, "").destination.bits, 24) << "A drawing without a palette has every colour.";
    EXPECT_EQ(Sized({DeviceFlag::Vector, 200, 100, 847, 847, true}, "").destination.bits, 4);
    EXPECT_EQ(Sized(kDrawing, "BMPDEP=8").destination.bits, 8);
}

}  // namespace
}  // namespace qv
