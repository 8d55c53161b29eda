// Building the palettes of views, on a screen whose system palette takes over whatever is realised.

#include "display/display_palette.h"

#include "raster/palette.h"
#include "support/raster.h"

namespace qv {
namespace {

using testing::ElementsAre;

constexpr Rgb kOwnColour{200, 10, 100};
// The cube's channels are multiples of 51: 200 goes to 204, 10 to 0 and 100 to 102.
constexpr Rgb kNearestInCube{204, 0, 102};
// Neither a grey nor a colour of the cube, so finding it in a palette proves that it came from
// StaticColours.
constexpr Rgb kStaticColour{1, 200, 3};

// The fixture is itself the screen that the DisplayPalette under test calls. Realise notes the
// entries, and Discard makes them the system palette, so that a later Build finds on the screen
// what the former one put there.
class PaletteBuild : public testing::Test, public PaletteScreen {
protected:
    PaletteBuild() {
        DescribePicture(destination, 1, 1, 4, {kOwnColour});
        colours.resize(16);
    }

    int ViewBits(const DocView&) const override { return 8; }
    int ViewCount() const override { return viewCount; }
    bool IsCurrent(const DocView&) const override { return true; }
    bool ViewHasFocus() const override { return true; }
    // An empty palette stands for a screen that cannot tell its colours.
    Palette SystemPalette(DocView&, std::size_t) override { return hasSystemPalette ? system : Palette{}; }
    Palette StaticColours() override { return Palette(20, kStaticColour); }
    InterfaceColours GetInterfaceColours() override { return interface; }
    void SetInterfaceColours(const InterfaceColours& all, bool) override { interface = all; }

    PaletteHandle Realise(DocView&, std::span<const Rgb> entries) override {
        realised.assign(entries.begin(), entries.end());
        return PaletteHandle{1};
    }

    void Discard(DocView&, PaletteHandle) override {
        system = realised;
        ++loads;
    }

    Status Build(DisplayPalette& display) { return display.Build(view, source, destination, colours, handle); }

    // Views are only told apart here, never looked into.
    DocView& view = *reinterpret_cast<DocView*>(this);
    TestDevice source{"PCX"};
    TestDevice destination{"~~~"};
    DisplayPalette shallow{*this, 8};
    Palette colours;
    // Kept from one Build to the next, as a view would keep it, so the second call sees the handle
    // that the first one left.
    PaletteHandle handle = PaletteHandle::None;
    Palette system;
    Palette realised;
    InterfaceColours interface {
        kOwnColour
    };
    int viewCount = 1;
    int loads = 0;
    bool hasSystemPalette = true;
};

TEST_F(PaletteBuild, FixedModeSnapsToTheDefaultPaletteAndLoadsItOnce) {
    EXPECT_TRUE(shallow.UserNeedsBuild(&view));
    ASSERT_OK(Build(shallow));
    ASSERT_OK(Build(shallow));
    EXPECT_EQ(colours[0], kNearestInCube);
    EXPECT_EQ(realised, colours);
    // The second Build finds the system palette already right, and loads nothing.
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(shallow.ColoursEqual(system));
    EXPECT_FALSE(shallow.UserNeedsBuild(&view));

    // There are now 15 places for the picture's 16 colours. The call fails, and leaves no handle
    // behind.
    colours.pop_back();
    EXPECT_EQ(Build(shallow), Status::OutOfBounds);
    EXPECT_EQ(handle, PaletteHandle::None);
}

TEST_F(PaletteBuild, AutoModeUsesThePicturesColoursForASingleView) {
    shallow.SetMode(PaletteMode::Auto);
    ASSERT_OK(Build(shallow));
    EXPECT_EQ(colours[0], kOwnColour);
    // Two views have to share one system palette, so the picture's own colours give way to the
    // default ones.
    viewCount = 2;
    ASSERT_OK(Build(shallow));
    EXPECT_EQ(colours[0], kNearestInCube);
}

TEST_F(PaletteBuild, DeepDisplaysShowThePicturesOwnColours) {
    DisplayPalette deep{*this, 24};
    ASSERT_OK(Build(deep));
    EXPECT_EQ(realised, destination.palette);
    // A picture of 24 bits has no palette, so there is nothing to realise.
    DescribePicture(destination, 1, 1, 24);
    ASSERT_OK(Build(deep));
    EXPECT_EQ(handle, PaletteHandle::None);
}

TEST_F(PaletteBuild, SystemModeBorrowsTheStaticColoursAndGivesThemBack) {
    DescribePicture(destination, 1, 1, 8, GreyPalette(8));
    colours.resize(256);
    shallow.SetMode(PaletteMode::System);
    ASSERT_OK(Build(shallow));
    // The second Build must not take the borrowed colours for the ones to give back, or the check
    // for kOwnColour below would fail.
    ASSERT_OK(Build(shallow));
    EXPECT_EQ(interface[0], kWhite);

    shallow.SetMode(PaletteMode::Variable);
    SetTags(source.settingsList, "MERGEPAL=on");
    ASSERT_OK(Build(shallow));
    EXPECT_EQ(interface[0], kOwnColour);
    // Of the 256 places, 20 go to the static colours, from 236 on. The greys 43 to 255 keep 213
    // places, from 0 on, and the 43 darker greys are merged into the 23 places between.
    EXPECT_EQ(colours[0], GreyRgb(43));
    EXPECT_EQ(colours[214], GreyRgb(11));  // The second of 23 steps after the 213 kept greys.
    EXPECT_EQ(colours[236], kStaticColour);
}

// Without a system palette the screen is taken to hold what a device of the picture's depth usually does.
TEST_F(PaletteBuild, WithoutASystemPaletteColoursSnapToThoseOfThePicturesDepth) {
    hasSystemPalette = false;
    constexpr Rgb kPurple{150, 0, 150};
    constexpr Rgb kOlive{100, 100, 0};
    // In sums of squares, the purple is 45000 from black and 87075 from white, so one bit gives
    // black. With two bits, magenta is nearer, at 22050. The olive is only 1568 from (128, 128,
    // 0).
    const struct {
        int bits;
        Rgb colour;
        std::string_view settings;
        Rgb shown;
    } cases[] = {
        {1, kPurple, "", kBlack},
        {2, kPurple, "", {255, 0, 255}},
        {4, kOlive, "", {128, 128, 0}},
        {4, kOlive, "PCX~~~CPROC=HALF", kBlack},  // Halftones mix only full channels.
    };
    for (const auto& [bits, colour, settings, shown] : cases) {
        SCOPED_TRACE(bits);
        // A new one for each case, since a DisplayPalette remembers what it has built.
        DisplayPalette display{*this, 8};
        DescribePicture(destination, 1, 1, bits, {colour});
        SetTags(destination.settingsList, settings);
        // Build refuses a span whose size differs from that of the picture's palette.
        colours.resize(destination.palette.size());
        ASSERT_OK(Build(display));
        EXPECT_EQ(colours[0], shown);
    }
}

TEST(PalCompactUnique, CountsEachMaskedColourOnceWithBlackAsOne) {
    Palette blacks(256, kBlack);
    EXPECT_EQ(PalCompactUnique(blacks, 0xFF), 1);
    Palette some{{0, 9, 0}, {15, 15, 15}, {8, 8, 8}, {0, 9, 0}, kBlack, {1, 0, 0}};
    // The palette is masked and sorted, then the earlier of two equal neighbours turns black where
    // it stands. Here the first {0, 9, 0} does so, which leaves five different colours.
    EXPECT_EQ(PalCompactUnique(some, 0xFF), 5);
    EXPECT_THAT(some, ElementsAre(kBlack, kBlack, Rgb{0, 9, 0}, Rgb{1, 0, 0}, Rgb{8, 8, 8}, Rgb{15, 15, 15}));
    // The mask makes {1, 0, 0} black, {0, 9, 0} into {0, 8, 0}, and both greys {8, 8, 8}. The
    // blackened grey stays between the two colours, as nothing is sorted again.
    EXPECT_EQ(PalCompactUnique(some, 0xF8), 3);
    EXPECT_THAT(some, ElementsAre(kBlack, kBlack, kBlack, Rgb{0, 8, 0}, kBlack, Rgb{8, 8, 8}));
}

TEST(PalMerge, TooManyColoursAreMergedAroundTheStaticOnes) {
    const PixelGrid noise = NoiseGrid(256, 1, 24);
    Palette many;
    for (const std::uint32_t value : noise[0])
        many.push_back(RgbOf(value));
    // With the 20 static colours there are 276 for 256 places, so some of the noise has to be
    // merged.
    const Palette merged = PalMerge(many, Palette(20, kStaticColour), 1);
    ASSERT_EQ(merged.size(), 256U);
    // The static colours are all equal here, yet each keeps its own place.
    EXPECT_EQ(std::ranges::count(merged, kStaticColour), 20);
    for (const Rgb colour : many)
        EXPECT_TRUE(IsNearlyBlack(colour) || HasColourNear(merged, colour, 64));
}

}  // namespace
}  // namespace qv
