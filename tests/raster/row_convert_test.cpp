// Bands on their way between two Devices. The expected pixels were worked out by hand or with a separate, plain
// program.

#include "raster/row_convert.h"

#include "raster/palette.h"
#include "raster/resample.h"
#include "support/raster.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Runs small pictures through the whole conversion and compares the resulting pixel values or
// colours with known ones. Conversion holds a source, a destination, the source pixels and a
// collecting step: From describes the source, one of the To functions the destination, and Run
// plans the work and feeds the pixels in band by band. Many tests repeat a run with other band
// heights, since the result must not depend on where a picture is cut. The rest cover colour
// reduction, direct colour, corrections, scaling, cropping, cancelling and failure.
const Palette kMono{kBlack, kWhite};
const Palette kFourColours{kBlack, kWhite, {200, 40, 40}, {30, 180, 90}};

struct Conversion {
    // The types are fixed at PCX and BMP, which is why the settings in these tests begin with
    // PCXBMP or BMP.
    explicit Conversion(std::string_view settings = {}) : source{"PCX", settings}, destination{"BMP", settings} {}

    // Takes the size from the grid, which therefore needs at least one row. The grid is kept, so
    // that Run can be called again and again.
    void From(PixelGrid pixels, int bits, Palette palette = {}, BandForm form = BandForm::Packed) {
        grid = std::move(pixels);
        DescribePicture(source, static_cast<int>(grid[0].size()), static_cast<int>(grid.size()), bits,
                        std::move(palette), form);
    }

    // Copies the source's size, so From has to come first, and To again if a later From changes
    // the size.
    void To(int bits, Palette palette = {}, BandForm form = BandForm::Packed) {
        DescribePicture(destination, source.width, source.height, bits, std::move(palette), form);
    }

    // With the palette that a writer would choose.
    void ToBuilt(int bits) {
        To(bits, {kBlack});
        // Stays alive while the palette is derived, so that the palette is made from corrected
        // colours. It ends with the function, before Run makes one of its own.
        const CorrectedSource corrected{source, destination};
        EXPECT_OK(PaletteBuildDest(source, destination));
    }

    // Without a row form, so that the pixel values come through.
    void ToSize(int width, int height) {
        DescribePicture(destination, width, height, source.bits, source.palette);
        destination.flags = DeviceFlag::Raster;
    }

    // Feeds the source in bands of at most bandRows rows, the last one holding what is left. The
    // default puts all but very tall test pictures into one band.
    PixelGrid Run(int bandRows = 1000) {
        // Clears what an earlier run collected. The bands of this run stay in out afterwards,
        // where tests look at their number and form.
        out = {};
        RasterPlan plan{.next = &out};
        EXPECT_OK(PlanCreate(source, destination, plan));
        // Made after the plan and kept through the loop, so that every band is converted from the
        // corrected source.
        const CorrectedSource corrected{source, destination};
        for (int row = 0; row < source.height; row += bandRows) {
            GraphOp band = BandOfGrid(source, grid, row, std::min(bandRows, source.height - row));
            EXPECT_OK(RowConvert(band, source, destination, plan));
        }
        return out.grid;
    }

    Palette FirstRowColours() {
        Palette colours;
        // The result is named in the loop header to keep it alive: looping over Run()[0] directly
        // would leave a reference into a destroyed grid. A value outside the palette throws in
        // at() instead of reading past its end.
        for (const PixelGrid result = Run(); const Pixel value : result[0])
            colours.push_back(destination.IsIndexed() ? destination.palette.at(value) : RgbOf(value));
        return colours;
    }

    TestDevice source;
    TestDevice destination;
    PixelGrid grid;
    GridStep out;
};

// Red rises along the row, green falls down the picture, and blue wraps at 256, which gives sharp
// jumps as well as slopes. The first pixel is 0x28C800, and at x = 4 the blue of the first row is
// 280 - 256 = 24.
PixelGrid Gradient() {
    PixelGrid grid(3);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 6; ++x)
            grid[y].push_back((40 + 30 * x) << 16 | (200 - 50 * y) << 8 | (70 * x + 45 * y) % 256);
    return grid;
}

TEST(RowConvert, ReducesColoursByEachMethod) {
    const struct {
        const char* settings;
        int bits;
        Palette palette;  // None for the default one.
        PixelGrid expected;
    } cases[] = {
        {"PCXBMPCPROC=DIFF", 1, kMono, {{1, 0, 1, 1, 0, 1}, {0, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 1}}},
        {"", 1, kMono, {{1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0}, {1, 1, 1, 0, 0, 0}}},
        {"PCXBMPCPROC=DITH", 1, kMono, {{1, 1, 1, 1, 1, 1}, {0, 1, 0, 1, 0, 1}, {1, 0, 1, 0, 1, 0}}},
        {"", 2, kFourColours, {{3, 3, 3, 1, 3, 1}, {3, 3, 3, 1, 2, 2}, {3, 3, 3, 2, 2, 2}}},
        {"PCXBMPCPROC=DIFF", 2, kFourColours, {{3, 3, 3, 1, 3, 2}, {3, 3, 1, 3, 2, 1}, {0, 3, 3, 2, 3, 2}}},
        {"PCXBMPCPROC=DITH", 2, kFourColours, {{3, 2, 3, 3, 3, 2}, {3, 3, 3, 1, 2, 1}, {3, 3, 3, 3, 2, 2}}},
        {"PCXBMPCPROC=HALF", 2, kFourColours, {{2, 2, 3, 1, 3, 1}, {2, 3, 3, 1, 3, 1}, {0, 3, 3, 2, 2, 2}}},
        {"PCXBMPCPROC=DITH PCXBMPCOG=G",
         2,
         GreyPalette(2),
         {{2, 1, 2, 2, 2, 2}, {1, 2, 1, 2, 1, 2}, {1, 1, 1, 1, 2, 1}}},
        {"PCXBMPCPROC=DIFF PCXBMPCOG=G",
         2,
         GreyPalette(2),
         {{2, 2, 2, 2, 2, 2}, {1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 2}}},
        {"PCXBMPCPROC=DITH", 4, {}, {{5, 5, 5, 0, 5, 0}, {5, 7, 0, 3, 0, 7}, {7, 3, 3, 4, 6, 0}}},
        {"PCXBMPCPROC=DITH", 5, {}, {{19, 23, 1, 13, 9, 22}, {23, 13, 13, 4, 22, 12}, {13, 17, 4, 25, 12, 16}}},
        {"PCXBMPCPROC=DITH", 6, {}, {{50, 38, 17, 22, 33, 37}, {55, 22, 22, 5, 37, 21}, {38, 43, 5, 58, 21, 25}}},
        {"PCXBMPCPROC=DITH", 7, {}, {{108, 83, 27, 32, 81, 81}, {114, 58, 37, 12, 87, 56}, {63, 68, 12, 117, 61, 41}}},
        {"PCXBMPCPROC=DITH",
         8,
         {},
         {{190, 154, 81, 51, 152, 116}, {160, 123, 51, 14, 158, 85}, {130, 94, 21, 165, 91, 92}}},
    };
    for (const auto& [settings, bits, palette, expected] : cases) {
        for (const BandForm form : {BandForm::Packed, BandForm::Planar}) {
            Conversion conversion{settings};
            conversion.From(Gradient(), 24);
            // An empty palette in the table means the default one. The destination is described
            // with kMono first, and PaletteLoadDefault then replaces that.
            conversion.To(bits, palette.empty() ? kMono : palette, form);
            if (palette.empty()) {
                ASSERT_OK(PaletteLoadDefault(conversion.source, conversion.destination));
            }
            EXPECT_EQ(conversion.Run(), expected) << settings << " to " << bits;
            // One row at a time must give the same pixels, so diffusion errors and the position in
            // the threshold cell have to carry over from band to band. The second run on the same
            // devices also shows that the first left nothing behind.
            EXPECT_EQ(conversion.Run(1), expected) << settings << " to " << bits;
        }
    }
}

TEST(RowConvert, PureWhiteAndBlackStayClean) {
    for (const int bits : {1, 4, 5, 6, 7, 8}) {
        for (const Pixel colour : {0x000000, 0xFFFFFF}) {
            // One bit is halftoned by default, while the other depths need DITH to use a threshold
            // pattern at all.
            Conversion conversion{bits == 1 ? "BMPSFREQ=17000" : "PCXBMPCPROC=DITH"};
            conversion.From(PixelGrid(20, std::vector(20, colour)), 24);
            conversion.ToBuilt(bits);
            // Looked up in the built palette, because the index of white or black changes with the
            // depth. A single stray pixel among the 400 fails the comparison.
            const auto index = static_cast<Pixel>(PaletteNearest(RgbOf(colour), conversion.destination));
            EXPECT_EQ(conversion.Run(), PixelGrid(20, std::vector(20, index))) << bits;
        }
    }
}

TEST(RowConvert, SnapsToOneBitByGreyLevel) {
    Conversion conversion{"PCXBMPCPROC=SNAP"};
    conversion.From({{0xFF0000, 0x00FFFF}}, 24);
    conversion.To(1, kMono);
    // By the usual luminance weights red comes to about 76 and cyan to about 178, on either side
    // of the middle.
    EXPECT_THAT(conversion.FirstRowColours(), ElementsAre(kBlack, kWhite));
}

TEST(RowConvert, RepacksDirectColour) {
    const struct {
        int fromBits;
        BandForm fromForm;
        Pixel value;
        int toBits;
        BandForm toForm;
        // Red sits in the low bits of planar values and in the high bits of packed ones. Five bits
        // widen by repeating their top bits, 16 to 16 * 8 + 4 = 0x84, and four bits by doubling
        // the digit, 2 to 0x22. Narrowing cuts off: 0x0F becomes 1.
        Pixel expected;
    } cases[] = {
        {24, BandForm::Planar, 0x0102FF, 24, BandForm::Packed, 0xFF0201},
        {24, BandForm::Packed, 0xFF0201, 24, BandForm::Planar, 0x0102FF},
        {15, BandForm::Packed, 0x7FE1, 24, BandForm::Packed, 0xFFFF08},
        {15, BandForm::Packed, 0x4210, 24, BandForm::Packed, 0x848484},
        {12, BandForm::Planar, 0x12F, 24, BandForm::Packed, 0xFF2211},
        {24, BandForm::Packed, 0xFF800F, 15, BandForm::Packed, 0x7E01},
    };
    for (const auto& c : cases) {
        Conversion conversion;
        conversion.From({{c.value}}, c.fromBits, {}, c.fromForm);
        conversion.To(c.toBits, {}, c.toForm);
        EXPECT_EQ(conversion.Run(), PixelGrid{{c.expected}});
    }
}

TEST(RowConvert, DiffusionWidensSixteenBitsToFullWhite) {
    Conversion conversion{"PCXBMPCPROC=DIFF"};
    conversion.From(PixelGrid(4, std::vector<Pixel>(9, 0x7FFF)), 15);
    // The entry 240 is there to catch a short widening. White taken as 248 would lie between 240
    // and 255, and the error passed on would put some pixels on entry 1.
    conversion.To(8, {kBlack, {240, 240, 240}, kWhite});
    EXPECT_EQ(conversion.Run(), PixelGrid(4, std::vector<Pixel>(9, 2)));
}

TEST(RowConvert, CorrectsIndexedAndDirectPicturesAlike) {
    const struct {
        const char* settings;
        Palette expected;
    } cases[] = {
        {"", kFourColours},
        {"PCXBMPINV=ON", {kWhite, kBlack, {55, 215, 215}, {225, 75, 165}}},
        {"PCXBMPREVBW=ON", {kWhite, kBlack, {200, 40, 40}, {30, 180, 90}}},
        {"PCXBMPCOG=G", {kBlack, kWhite, {88, 88, 88}, {125, 125, 125}}},
        {"PCXBMPBRIGHT=10", {{25, 25, 25}, kWhite, {225, 65, 65}, {55, 205, 115}}},
        {"PCXBMPREMAP=ON RGBCC2428=00ff00 RGB23B45A=0000FF", {kBlack, kWhite, {0, 255, 0}, {30, 180, 90}}},
    };
    for (const auto& [settings, expected] : cases) {
        Conversion conversion{settings};
        // The four colours of kFourColours as direct values, so that one expected list serves all
        // three conversions: direct to direct, indexed to direct and indexed to indexed.
        conversion.From({{0x000000, 0xFFFFFF, 0xC82828, 0x1EB45A}}, 24);
        conversion.To(24);
        EXPECT_EQ(conversion.FirstRowColours(), expected) << settings;
        // To is not repeated, as the picture is still four by one and the destination still has 24
        // bits.
        conversion.From({{0, 1, 2, 3}}, 2, kFourColours, BandForm::Planar);
        EXPECT_EQ(conversion.FirstRowColours(), expected) << settings;
        conversion.ToBuilt(8);
        EXPECT_EQ(conversion.FirstRowColours(), expected) << settings;
    }
}

TEST(RowConvert, ReplacesColoursCloseToTheOneNamedInsteadOfCorrectingThem) {
    // Brightness 10 moves every other level up by 25; a replaced colour is used as it stands.
    Conversion conversion{"PCXBMPREMAP=ON RGB0A0A0A=c80000 PCXBMPBRIGHT=10"};
    conversion.From({{0x0E060A, 0x0F0A0A, 0x060E06}}, 24);
    conversion.To(24);
    // A pixel matches when no channel is more than 4 away. The first differs by 4, 4 and 0 and the
    // third by 4 in each, so both are replaced. The second is 5 off in red and is brightened
    // instead, from 15 to 40.
    EXPECT_THAT(conversion.FirstRowColours(), ElementsAre(Rgb{200, 0, 0}, Rgb{40, 35, 35}, Rgb{200, 0, 0}));
}

TEST(RowConvert, OneBitPicturesInvertOnlyWhenAsked) {
    for (const std::string palette : {"", " PCXBMPPAL=FIXED"}) {
        for (const std::string setting : {"PCXBMPINV=OFF", "PCXBMPINV=ON", "PCXBMPREVBW=ON"}) {
            Conversion conversion{setting + palette};
            conversion.From({{0, 1}}, 1, kMono, BandForm::Planar);
            conversion.ToBuilt(1);
            // Colours are compared, not indices. The fixed palette has white first, so there an
            // unchanged picture needs its bits turned over and an inverted one does not.
            EXPECT_EQ(conversion.FirstRowColours(), setting.ends_with("ON") ? Palette({kWhite, kBlack}) : kMono)
                << setting << palette;
            EXPECT_EQ(conversion.out.bands[0].form, BandForm::Packed);
        }
    }
}

TEST(RowConvert, TakesIndicesOfSixteenBits) {
    Palette many(301);
    many[300] = {200, 40, 40};
    Conversion conversion;
    // 300 does not fit a byte; cut to eight bits it would be entry 44. 60000 lies beyond the 301
    // entries and has to come out black.
    conversion.From({{300, 60000}}, 9, many);
    conversion.To(24);
    EXPECT_THAT(conversion.FirstRowColours(), ElementsAre(many[300], kBlack));
    conversion.To(2, kFourColours);
    EXPECT_THAT(conversion.FirstRowColours(), ElementsAre(many[300], kBlack));
}

TEST(RowConvert, CutsDeeperResultsIntoPieces) {
    Conversion conversion;
    conversion.From(NoiseGrid(5, 10, 4), 4, GreyPalette(4));
    // The source band is the same each time and the output row grows with the depth. The rows must
    // still add up to ten, however many pieces carry them.
    for (const auto& [bits, pieces] : {std::pair{4, 1U}, {8, 2U}, {24, 10U}}) {
        conversion.To(bits, bits <= 8 ? GreyPalette(bits) : Palette{});
        EXPECT_EQ(conversion.Run().size(), 10U);
        EXPECT_EQ(conversion.out.bands.size(), pieces);
    }
}

TEST(RowConvert, ScalesWithoutMixingValues) {
    const struct {
        const char* mode;
        PixelGrid from;
        // Enlarging repeats pixels. DUMB takes single pixels, the third and fifth of five, and so
        // loses the lone 0 among the nines, which SMART keeps. The expected grid also sets the
        // size of the destination.
        PixelGrid expected;
    } cases[] = {
        {"AUTO",
         {{1, 2, 3}, {4, 5, 6}},
         {{1, 1, 2, 2, 3}, {1, 1, 2, 2, 3}, {1, 1, 2, 2, 3}, {4, 4, 5, 5, 6}, {4, 4, 5, 5, 6}}},
        {"DUMB", {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}, {{8, 10}, {13, 15}}},
        {"DUMB", {{9, 9, 9, 0, 9, 9, 9, 9, 9}}, {{9, 9, 9}}},
        {"SMART", {{9, 9, 9, 0, 9, 9, 9, 9, 9}}, {{0, 9, 9}}},
        {"SMART", {{0, 9, 9, 9, 9, 8}}, {{0, 8}}},
        {"SMART", {{9, 9}, {9, 9}, {9, 9}, {9, 9}, {1, 9}, {2, 9}}, {{9, 9}, {1, 9}}},
        {"SMART", {{1, 2, 3, 4}}, {{2, 4}, {2, 4}}},
    };
    for (const auto& [mode, from, expected] : cases) {
        Conversion conversion{std::string{"PCXBMPSCALE="} + mode};
        conversion.From(from, 4, GreyPalette(4));
        conversion.ToSize(static_cast<int>(expected[0].size()), static_cast<int>(expected.size()));
        EXPECT_EQ(conversion.Run(), expected) << mode;
    }
}

TEST(RowConvert, ScalesSmoothly) {
    const std::pair<PixelGrid, PixelGrid> cases[] = {
        {{{0, 255}}, {{0}}},
        {{{255, 0}}, {{255}}},
        {{{0, 100, 200}, {50, 250, 10}}, {{0, 0, 20, 93, 140}, {0, 0, 20, 93, 140}, {16, 16, 43, 140, 144}}},
        {{{0, 100, 200, 40, 90}, {50, 250, 10, 0, 255}, {9, 80, 160, 240, 30}}, {{0, 113, 82}, {41, 175, 15}}},
        {PixelGrid(6000, {255}), PixelGrid(3000, {255})},  // Sums beyond 32 bits.
        // At its own width a row comes out one pixel later, at its own height a column one row later.
        {{{0, 100, 200}}, {{0, 0, 100}, {0, 0, 100}}},
        {{{10}, {20}, {30}}, {{10, 10}, {10, 10}, {20, 20}}},
    };
    // Moves the grey levels into red and sets blue to 7. Applied to input and expectation alike,
    // it shows that red is averaged just as a grey picture is, and that a constant channel comes
    // through unchanged with nothing spilling over from its neighbour.
    const auto inRed = [](PixelGrid grid) {
        for (auto& row : grid)
            for (Pixel& value : row)
                value = value << 16 | 7;
        return grid;
    };
    for (const auto& [from, expected] : cases) {
        for (const int bits : {8, 24}) {
            Conversion conversion;
            conversion.From(bits == 8 ? from : inRed(from), bits, bits == 8 ? GreyPalette(8) : Palette{});
            // Set on the source by hand: smoothing is chosen by this state here, with no SCALE
            // setting given.
            conversion.source.paletteState = PaletteState::Smoothed;
            conversion.ToSize(static_cast<int>(expected[0].size()), static_cast<int>(expected.size()));
            EXPECT_EQ(conversion.Run(), bits == 8 ? expected : inRed(expected));
        }
    }
}

TEST(RowConvert, ScalingDoesNotDependOnTheBanding) {
    for (const std::string mode : {"SMART", "DUMB", "SMOOTH"}) {
        // From 19 by 23 these shrink both ways, enlarge both ways, and do one of each in either
        // combination.
        for (const auto& [width, height] : {std::pair{11, 7}, {50, 71}, {9, 40}, {40, 22}}) {
            Conversion conversion{"PCXBMPSCALE=" + mode};
            conversion.From(NoiseGrid(19, 23, 2), 2, kFourColours, BandForm::Planar);
            conversion.source.paletteState.Assign(PaletteState::Smoothed, mode == "SMOOTH");
            conversion.ToSize(width, height);
            const PixelGrid whole = conversion.Run();
            // Without this, runs that all lost the same rows would still agree with each other.
            ASSERT_EQ(std::ssize(whole), height);
            // A small budget applies from here on, so the output is cut differently from the whole
            // run as well as the input.
            conversion.source.bandBudget = 40;
            for (const int bandRows : {1, 2, 5})
                EXPECT_EQ(conversion.Run(bandRows), whole) << mode << ' ' << width << ' ' << bandRows;
        }
    }
}

TEST(RowConvert, CropsBeforeItScales) {
    Conversion conversion;
    conversion.From({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 0}}, 4, GreyPalette(4),
                    BandForm::Planar);
    conversion.source.paletteState = PaletteState::Clipped;
    // Left, top, right and bottom, the last two exclusive: 6, 7 and 10, 11 are left, and each is
    // doubled across. With one row to a band, the first and last bands hold nothing inside the
    // clip.
    conversion.source.clip = {1, 1, 3, 3};
    conversion.ToSize(4, 2);
    for (const int bandRows : {1, 4})
        EXPECT_EQ(conversion.Run(bandRows), (PixelGrid{{6, 6, 7, 7}, {10, 10, 11, 11}}));
}

TEST(RowConvert, DiffusesACroppedBandFromItsOwnFirstColumn) {
    // Mid grey: white with an error of -127 damped to -126, then black with 72 - 1, and so on.
    Conversion conversion{"PCXBMPCPROC=DIFF"};
    conversion.From({{0, 128, 128, 128}, {0, 128, 128, 128}}, 8, GreyPalette(8));
    conversion.source.paletteState = PaletteState::Clipped;
    // Leaves out column 0. Its black must not enter the error sums, so the first pixel diffused is
    // the mid grey of column 1.
    conversion.source.clip = {1, 0, 4, 2};
    conversion.To(1, kMono);
    // To has copied the full width of four, so the place and width of the cropped picture are set
    // after it.
    conversion.destination.x = 1;
    conversion.destination.width = 3;
    for (const int bandRows : {1, 2})
        EXPECT_EQ(conversion.Run(bandRows), (PixelGrid{{1, 0, 1}, {0, 1, 0}}));
}

TEST(RowConvert, ALoneBandKeepsAtLeastOneRow) {
    Conversion conversion;
    conversion.From({{0, 1}, {1, 0}}, 1, kMono, BandForm::Planar);
    GraphOp op = BandOfGrid(conversion.source, conversion.grid, 0, 2);
    Band band;
    ASSERT_OK(ReadBand(op, band));
    // Two columns become three, while rows shrink five to one. Two rows make less than one at that
    // rate, yet one row must come out, or a picture made of this band alone would vanish.
    ASSERT_OK(RasScaleBand(band, {2, 3}, {5, 1}, 1, 100, [&](GraphOp& scaled) { return conversion.out.Put(scaled); }));
    EXPECT_EQ(conversion.out.grid, (PixelGrid{{1, 1, 1}}));
}

TEST(RowConvert, ReportsCancellingAndImpossibleSizes) {
    Conversion conversion;
    conversion.From({{1}}, 24);
    RasterPlan plan{.next = &conversion.out};
    GraphOp band = BandOfGrid(conversion.source, conversion.grid, 0, 1);
    // The plan is not filled in by PlanCreate, since the refusal has to come before any pixel is
    // converted.
    for (const int width : {0, 20000, 2'000'000'000}) {
        conversion.ToSize(width, 1);
        EXPECT_EQ(RowConvert(band, conversion.source, conversion.destination, plan), Status::OutOfBounds);
    }
    // The destination still has the last impossible width, so this also shows that cancelling is
    // noticed before the size is judged.
    conversion.source.cancel = [](JobStatus&) { return true; };
    EXPECT_EQ(RowConvert(band, conversion.source, conversion.destination, plan), Status::UserAbort);
}

}  // namespace
}  // namespace qv
