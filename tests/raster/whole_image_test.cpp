// Work on a picture that is held whole: rotation, equalisation, choosing a palette, despeckling.

#include "raster/despeckle.h"
#include "raster/histogram.h"
#include "raster/octree.h"
#include "raster/palette.h"
#include "raster/rotate.h"
#include "support/raster.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Tests operations that need the whole picture at hand, from small stored images with results
// worked out pixel by pixel. Rotated clones the image's device, lets RasRotateSetup prepare the
// clone for the angle, and only then rotates into a collecting step; its small band budget has the
// output delivered in pieces. The histogram, palette and despeckling tests follow the same pattern
// of a stored image or colour list in, and levels, palette entries or changed pixels out.
PixelGrid Rotated(StoredImage& image, double degrees) {
    Device rotated = DeviceClone(image);
    rotated.bandBudget = 100;
    RasRotateSetup(image, degrees, rotated);
    GridStep out;
    EXPECT_OK(RasRotate(image, degrees, rotated, out));
    return out.grid;
}

TEST(Rotate, ExactTurnsMovePixels) {
    StoredImage image{{{1, 2, 3}, {4, 5, 6}}, 4, GreyPalette(4)};
    // Positive angles turn clockwise, and whole turns drop out: 450 is a quarter turn and -720
    // none at all.
    EXPECT_EQ(Rotated(image, 450), (PixelGrid{{4, 1}, {5, 2}, {6, 3}}));
    EXPECT_EQ(Rotated(image, -90), (PixelGrid{{3, 6}, {2, 5}, {1, 4}}));
    EXPECT_EQ(Rotated(image, 180), (PixelGrid{{6, 5, 4}, {3, 2, 1}}));
    EXPECT_EQ(Rotated(image, -720), image.Grid());
}

TEST(Rotate, QuarterTurnsOfWidePicturesUndoEachOther) {
    for (const int bits : {1, 4, 8, 24}) {
        // Neither 251 nor 131 is a multiple of 8, so at one bit the rows end inside a byte
        // whichever way the picture lies.
        StoredImage image{NoiseGrid(251, 131, bits), bits};
        StoredImage turned{Rotated(image, 90), bits};
        // Clockwise, the bottom row becomes the first column, so its last pixel ends up at the
        // foot of that column.
        EXPECT_EQ(turned.Grid()[250][0], image.Grid()[130][250]);
        EXPECT_EQ(Rotated(turned, 270), image.Grid());
    }
}

TEST(Rotate, FreeAnglesFillTheCornersWithTheBackground) {
    const PixelGrid grid{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    StoredImage image{grid, 8, GreyPalette(8), "BKGD=000000"};
    EXPECT_EQ(Rotated(image, 30),
              (PixelGrid{{0, 1, 0, 0, 0}, {0, 5, 2, 2, 3}, {9, 10, 7, 7, 8}, {9, 10, 7, 7, 8}, {0, 0, 11, 11, 12}}));
    StoredImage direct{grid, 24};
    // With no BKGD setting the corners are white.
    EXPECT_EQ(Rotated(direct, 30)[0][0], 0xFFFFFFU);
    StoredImage lowerCase{grid, 24, {}, "BKGD=00ff8g"};
    EXPECT_EQ(Rotated(lowerCase, 30)[0][0], 0x00FF80U) << "Digits of either case; one that is none counts as a last 0";
    Palette withBlue = GreyPalette(8);
    // An indexed picture needs an index for its background. No pixel of the grid has the value 77,
    // so finding it in the corner shows that the palette was searched.
    withBlue[77] = {0, 0, 250};
    StoredImage indexed{grid, 8, withBlue, "BKGD=0000FF"};
    EXPECT_EQ(Rotated(indexed, 30)[0][0], 77U) << "The entry nearest to the background.";
}

std::vector<int> EqualisedLevels(StoredImage&& image, std::vector<int> levels) {
    Histogram histogram;
    EXPECT_OK(HistogramCollect(image, histogram));
    // Replaces each level by its entry in the equalising table.
    for (int& level : levels)
        level = HistogramEqualise(histogram)[level];
    return levels;
}

TEST(Histogram, SpreadsTheLevels) {
    // Cumulated: 51 from level 0, 153 from 17, 204 from 34, 255 from 255; then stretched from 51.
    EXPECT_THAT(EqualisedLevels({{{0, 1, 1, 2, 15}}, 4, GreyPalette(4)}, {16, 17, 34, 255}),
                ElementsAre(0, 127, 191, 255));
    // The three channels go into one count: tones 10, 20 and 30 hold a third each, so the sums are
    // 85, 170 and 255. Nothing lies at level 0, and no stretch is needed.
    EXPECT_THAT(EqualisedLevels({{{0x0A141E}}, 24}, {9, 10, 20, 30}), ElementsAre(0, 85, 170, 255));
    EXPECT_THAT(EqualisedLevels({{{1, 1, 1}}, 1, {kBlack, kWhite}}, {254, 255}), ElementsAre(0, 255));
    // All tones alike at 0 leave nothing to stretch.
    EXPECT_THAT(EqualisedLevels({{{0, 0}}, 8, GreyPalette(8)}, {0, 128, 255}), ElementsAre(255, 255, 255));
}

TEST(Histogram, CountersStopAtTheirLimit) {
    // 260 * 260 = 67600 pixels of one colour, more than a 16-bit counter holds. Wrapping round
    // would leave 2064.
    StoredImage image{PixelGrid(260, std::vector<std::uint32_t>(260, 9)), 8, GreyPalette(8)};
    Histogram histogram;
    ASSERT_OK(HistogramCollect(image, histogram));
    EXPECT_EQ(histogram.green[9], 65535);
    ColourList colours;
    ASSERT_OK(HistBuild(image, colours));
    ASSERT_EQ(colours.size(), 1U);
    // Grey 9 is 1 in five bits, and 1 << 10 | 1 << 5 | 1 is 0x0421.
    EXPECT_EQ(colours[0].colour, 0x0421);
    EXPECT_EQ(colours[0].count, 65535);
}

// Channels are five bits wide, 0 to 31, with red on top.
CountedColour Counted(int red, int green, int blue, std::uint16_t count) {
    return {static_cast<std::uint16_t>(red << 10 | green << 5 | blue), count};
}

// The device's depth sets the number of entries: 2 for one bit, 4 for two.
Palette Cut(const ColourList& colours, int bits, CutRule rule = CutRule::CommonestColour) {
    Device device;
    device.bits = bits;
    EXPECT_OK(MedianCut(colours, device, rule));
    return device.palette;
}

TEST(MedianCut, CutsAtTheMedianOfTheWidestChannel) {
    // One colour cannot be cut, so the second entry is filled with black.
    EXPECT_THAT(Cut({Counted(31, 16, 0, 5)}, 1), ElementsAre(Rgb{255, 132, 0}, kBlack));
    // Blue 31 holds 10 of the 12 pixels and gets a box to itself. Blue 0 and 2, widened to 0 and
    // 16, average 8.
    EXPECT_THAT(Cut({Counted(0, 0, 0, 1), Counted(0, 0, 2, 1), Counted(0, 0, 31, 10)}, 1),
                ElementsAre(Rgb{0, 0, 8}, Rgb{0, 0, 255}));
    // Red wins a tie with green.
    EXPECT_THAT(Cut({Counted(0, 0, 0, 2), Counted(0, 2, 0, 2), Counted(2, 0, 0, 3), Counted(2, 2, 0, 1)}, 1),
                ElementsAre(Rgb{0, 8, 0}, Rgb{16, 4, 0}));
}

TEST(MedianCut, TheRuleDecidesWhichBoxIsCutNext) {
    // The first cut parts 9, 3, 3 from eight times 2.
    ColourList colours{Counted(0, 0, 0, 9), Counted(0, 0, 1, 3), Counted(0, 0, 2, 3)};
    for (int blue = 10; blue < 18; ++blue)
        colours.push_back(Counted(0, 0, blue, 2));
    const auto darkEntries = [&](CutRule rule) {
        return std::ranges::count_if(Cut(colours, 2, rule), [](Rgb entry) { return entry.blue < 24; });
    };
    // Four entries take three cuts. The commonest colour is in the dark box, first 9 and then 3
    // against 2, so both later cuts fall there.
    EXPECT_EQ(darkEntries(CutRule::CommonestColour), 3);
    // The light box has 16 pixels against 15 and is cut into 8 and 8; then the dark 15 are the
    // most.
    EXPECT_EQ(darkEntries(CutRule::MostPixels), 2);
    // Eight light colours against three, then four against three: both later cuts fall in the
    // light box.
    EXPECT_EQ(darkEntries(CutRule::MostColours), 1);
}

TEST(MedianCut, TakesEveryColourThereIs) {
    ColourList all;
    // Each counter is at its limit, and together they reach 32768 * 65535 = 2147450880, just below
    // the range of a signed 32-bit number.
    for (std::uint16_t colour = 0; colour < 32768; ++colour)
        all.push_back({colour, 65535});
    EXPECT_THAT(Cut(all, 1), testing::UnorderedElementsAre(Rgb{61, 127, 127}, Rgb{189, 127, 127}));
}

TEST(ColourMerging, JoinsTheClosestColoursFirst) {
    const ColourList colours{Counted(0, 0, 0, 1), Counted(0, 0, 3, 1), Counted(0, 31, 0, 1), Counted(31, 0, 0, 1)};
    const Palette fromList = OctreePaletteFromList(colours, 2);
    // Blue 0 and 3 are joined. Their middle, 1.5, goes up to 2 in five bits, which is 16 in eight.
    EXPECT_THAT(std::span{fromList}.first(4), ElementsAre(Rgb{0, 0, 16}, Rgb{0, 255, 0}, Rgb{255, 0, 0}, kBlack));
    Palette fromImage;
    ASSERT_OK(OctreePaletteFromImage(StoredImage{{{0, 0, 0x000018, 0x00FF00, 0xFF0000}}, 24}, 2, fromImage));
    // Black occurs twice in the image but counts once in the list, and the palettes still agree.
    EXPECT_EQ(fromImage, fromList);
    EXPECT_THAT(PalMergeNearColours({colours[0], colours[1], colours[2]}, 1),
                ElementsAre(Rgb{0, 255, 0}, Rgb{0, 0, 16}));
}

TEST(Despeckle, ReplacesLonePixelsByTheirCommonestNeighbour) {
    // A pixel with one equal neighbour, even a diagonal one, stays, and so does one whose
    // neighbours all differ. When four values tie at two each, the 4 of the top row wins; a value
    // found three times beats them. The centre is checked at row 2, since the first row gets
    // doubled.
    const std::pair<PixelGrid, std::uint32_t> cases[] = {
        {{{1, 1, 1}, {1, 0, 1}, {1, 1, 1}, {1, 0, 1}}, 1},
        {{{1, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}, 0},
        {{{1, 2, 3}, {4, 0, 5}, {6, 7, 8}, {7, 7, 7}}, 0},
        {{{4, 4, 3}, {3, 0, 2}, {2, 1, 1}, {1, 1, 1}}, 4},
        {{{4, 4, 3}, {3, 0, 2}, {2, 2, 1}, {1, 1, 1}}, 2},
        {{{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}, 0},  // In the last two rows.
    };
    for (auto [grid, expected] : cases) {
        grid.insert(grid.begin(), grid.front());  // Doubled, the row above has no lone pixels of its own.
        const bool bilevel = std::ranges::all_of(grid, [](const auto& row) {
            return std::ranges::all_of(row, [](std::uint32_t value) { return value <= 1; });
        });
        for (const int bits : {1, 4, 8, 24}) {
            // Values above 1 do not fit one bit.
            if (bits == 1 && !bilevel)
                continue;
            StoredImage image{grid, bits};
            ASSERT_OK(RasDespeckle(image));
            EXPECT_EQ(image.Grid()[2][1], expected);
            EXPECT_EQ(image.Grid().back(), grid.back());
        }
    }
    for (const PixelGrid& narrow : {PixelGrid{{1, 1}, {0, 1}, {1, 0}, {1, 1}}, PixelGrid{{1, 1, 1}, {1, 0, 1}}}) {
        StoredImage image{narrow, 4};
        ASSERT_OK(RasDespeckle(image));
        EXPECT_EQ(image.Grid(), narrow) << "Two columns or two rows are all edge.";
    }
    EXPECT_EQ(RasDespeckle(TestDevice{"PCX"}), Status::Internal);
}

// In a photograph nearly every pixel is lone. Those below a flat area take its colour only where they touch it, and
// what they take does not run on down the picture.
TEST(Despeckle, AReplacedPixelDoesNotSpreadDownThePicture) {
    const PixelGrid grid{{3, 3, 3, 3, 3},      {3, 3, 3, 3, 3},      {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19},
                         {20, 21, 22, 23, 24}, {25, 26, 27, 28, 29}, {30, 31, 32, 33, 34}};
    PixelGrid expected = grid;
    // The pixels 11, 12 and 13 each touch three 3s. Row 3 must still be judged by the old values
    // of row 2: against the new 3s it would turn too, and so on downwards. The edge columns stay
    // as they are.
    expected[2] = {10, 3, 3, 3, 14};
    for (const int bits : {8, 24}) {
        StoredImage image{grid, bits};
        ASSERT_OK(RasDespeckle(image));
        EXPECT_EQ(image.Grid(), expected) << bits;
    }
}

}  // namespace
}  // namespace qv
