// The decisions and tables of a raster plan, and the palettes and colour searches behind them.

#include "raster/plan.h"

#include <set>

#include "raster/colour_tree.h"
#include "raster/depths.h"
#include "raster/palette.h"
#include "support/raster.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Checks what is settled before a pixel is converted: the colour method, the threshold cell, the
// tone and colour corrections, and the destination palette with its nearest-colour searches. Most
// tests go through Pair, which describes two devices, derives the destination palette from the
// source and then creates the plan from both. The settings reach both devices as one string. The
// remaining tests call the table and search functions directly with small inputs whose results can
// be followed by hand.
constexpr Rgb kRed{255, 0, 0};

struct Pair {
    Pair(std::string_view settings, int sourceBits, Palette sourcePalette, int destinationBits)
        : source{"PCX", settings}, destination{"BMP", settings} {
        DescribePicture(source, 4, 4, sourceBits, std::move(sourcePalette));
        DescribePicture(destination, 4, 4, destinationBits, {kBlack});
        // The palette has to come before the plan, which depends on it: palettesEqual and the
        // colour map are both about the finished destination palette.
        EXPECT_OK(PaletteBuildDest(source, destination));
        EXPECT_OK(PlanCreate(source, destination, plan));
    }

    TestDevice source;
    TestDevice destination;
    RasterPlan plan;
};

TEST(Plan, ChoosesTheMethod) {
    using enum ColourMethod;
    // A 24-bit source in each case. Without a setting one bit is halftoned and four bits snap.
    // Values are read in either case, question marks match any source type, and black and white
    // correction (COG=B) overrides a requested diffusion.
    const std::tuple<const char*, int, ColourMethod> cases[] = {{"", 1, Halftone},
                                                                {"", 4, Snap},
                                                                {"PCXBMPCPROC=dith", 4, Halftone},
                                                                {"???BMPCPROC=DIFF", 4, Diffuse},
                                                                {"PCXBMPCPROC=DIFF PCXBMPCOG=B", 4, Snap}};
    for (const auto& [settings, bits, method] : cases)
        EXPECT_EQ(Pair(settings, 24, {}, bits).plan.method, method) << settings;
}

TEST(Plan, DoesNotDitherColoursThatTheDestinationHas) {
    const char* fixed = "PCXBMPCPROC=DITH PCXBMPPAL=FIXED";
    EXPECT_EQ(Pair(fixed, 2, {kRed, {40, 40, 41}}, 4).plan.method, ColourMethod::Snap);
    // Only the red of the second colour differs, 40 against 43, so the limit between a colour that
    // counts as present and one worth dithering lies between these two.
    EXPECT_EQ(Pair(fixed, 2, {kRed, {43, 40, 41}}, 4).plan.method, ColourMethod::Dither);
    // The colours are the same in both lines. Only at equal depths does the built palette count as
    // equal to the source's.
    EXPECT_FALSE(Pair("", 2, {kRed}, 4).plan.palettesEqual);
    EXPECT_TRUE(Pair("", 4, {kRed}, 4).plan.palettesEqual);
}

TEST(Plan, SizesAndNumbersTheHalftoneCell) {
    EXPECT_EQ(Pair("BMPSFREQ=7600", 24, {}, 1).plan.thresholds.width, 10U);
    // The source depth sets the cell: 4 thresholds in steps of 64 for two bits, 16 in steps of 16
    // for four bits. Each step occurs once, in a scattered order.
    EXPECT_THAT(Pair("", 2, {kRed}, 1).plan.thresholds.cells, ElementsAre(0, 128, 192, 64));
    EXPECT_THAT(Pair("", 4, {kRed}, 1).plan.thresholds.cells,
                ElementsAre(0, 64, 192, 128, 32, 96, 224, 160, 208, 144, 16, 80, 240, 176, 48, 112));
    const ThresholdMatrix wide = HalftoneMatrix(8, 3);
    // The set drops repeated thresholds, so this counts the distinct levels in the cell.
    EXPECT_EQ(std::set(wide.cells.begin(), wide.cells.end()).size(), 32U);
}

TEST(Plan, SharesTheDisplaysMap) {
    Pair pair{"", 24, {}, 4};
    DisplayColours display{pair.destination.palette};
    ASSERT_OK(PlanCreate(pair.source, pair.destination, pair.plan, &display));
    ASSERT_EQ(display.map, pair.plan.colourMap);
    // Entry 0 belongs to black. Changing it by hand shows that the second PlanCreate takes the
    // display's map as it finds it; a rebuilt map would undo the 5.
    display.map[0] = 5;
    ASSERT_OK(PlanCreate(pair.source, pair.destination, pair.plan, &display));
    EXPECT_EQ(pair.plan.Lookup(kBlack), 5);
}

TEST(Correction, ToneCurves) {
    const auto samples = [](int gamma, int contrast, int brightness) {
        ToneTable table;
        // Four samples stand for the whole table of 256: both ends and a level on either side of
        // the middle. With contrast -50 the line turns about 127.5, so level 0 becomes 127.5 -
        // 0.41421 * 127.5, cut to 74.
        PlanGammaTable(gamma, contrast, brightness, table);
        return std::vector<int>{table[0], table[64], table[130], table[255]};
    };
    EXPECT_THAT(samples(0, 0, 0), ElementsAre(0, 64, 130, 255));
    EXPECT_THAT(samples(0, 0, -25), ElementsAre(0, 0, 66, 191));
    EXPECT_THAT(samples(0, 0, -50), ElementsAre(0, 0, 1, 126));       // The slope falls just short of 1.
    EXPECT_THAT(samples(0, -50, 0), ElementsAre(74, 101, 128, 180));  // A slope of 0.41421.
    EXPECT_THAT(samples(0, 100, 0), ElementsAre(0, 0, 255, 255));
    EXPECT_THAT(samples(50, 0, 0), ElementsAre(0, 4, 33, 253));  // The third power.
    EXPECT_THAT(samples(-100, 0, 0), ElementsAre(0, 255, 255, 255));
    EXPECT_THAT(samples(500, 0, 0), ElementsAre(0, 0, 0, 0));
}

// A character that is no digit ends the number as a last digit 0 would.
TEST(Correction, HexadecimalEndsAtTheFirstCharacterThatIsNoDigit) {
    const struct {
        std::string_view text;
        unsigned value;
    } cases[] = {
        {"", 0},     {"9", 9},        {"aF", 0xAF},         {"AG", 0xA0},
        {"G1", 0},   {"1 2", 0x10},   {"FF8000", 0xFF8000}, {"7fffffff", 0x7FFFFFFF},
        {"0x1F", 0}, {"12g4", 0x120},
    };
    // In "12g4" the digits give 0x12, the g shifts in a 0 to make 0x120, and the 4 is not read. In
    // "0x1F" the x ends the number while it is still 0.
    for (const auto& [text, value] : cases)
        EXPECT_EQ(HexToInt(text), value) << text;
}

TEST(Correction, BlackAndWhiteKeepsOnlyTheSourcesWhite) {
    Pair pair{"PCXBMPCOG=B", 2, {kRed, {250, 250, 240}, {200, 200, 200}, kBlack}, 1};
    // The near white at entry 1 becomes pure white, while the light grey {200, 200, 200} goes
    // black like the rest.
    EXPECT_THAT(ClrMapPalette(pair.source, pair.destination, PlanReadCorrection(pair.source, pair.destination)),
                ElementsAre(kBlack, kWhite, kBlack, kBlack));
    // A source whose black is its white keeps only pure white, which its palette lacks.
    pair.source.paletteInfo.whiteIndex = pair.source.paletteInfo.blackIndex;
    EXPECT_THAT(ClrMapPalette(pair.source, pair.destination, PlanReadCorrection(pair.source, pair.destination)),
                testing::Each(kBlack));
    // An entry that is exactly white stays white even though whiteIndex does not point to it.
    pair.source.palette[2] = kWhite;
    EXPECT_THAT(ClrMapPalette(pair.source, pair.destination, PlanReadCorrection(pair.source, pair.destination)),
                ElementsAre(kBlack, kBlack, kWhite, kBlack));
}

TEST(Palette, NearestPrefersTheExactEntryThenHalvedDistances) {
    for (int level = 0; level < 256; ++level)
        ASSERT_EQ(PaletteNearest(GreyRgb(level), GreyPalette(8)), level);
    // Halved, 129 and 128 both give 64 and 130 gives 65. So entry 3 wins, although 130 is just as
    // close and comes earlier.
    EXPECT_EQ(PaletteNearest({129, 0, 0}, Palette{kWhite, {0, 0, 255}, {130, 0, 0}, {128, 0, 0}}), 3);
    EXPECT_EQ(PaletteNearest(kBlack, Palette{kWhite, {255, 255, 250}}), 0);
    // The two searches are not interchangeable: for the same colour and palette PaletteNearest
    // gives 0 and the exact search 1.
    EXPECT_EQ(PaletteNearestExact({0, 0, 0}, Palette{kWhite, {255, 255, 250}}), 1);
}

TEST(Palette, WideColoursAreClampedIntoTheMap) {
    IndexMap map(kRgb15Count);
    map[31 << 10 | 5] = 1;
    map[31 << 10] = 2;
    // 300 is clamped to 255 and -5 to 0. In five bits a channel, {255, 0, 40} is 31, 0 and 5, the
    // entry set to 1.
    EXPECT_EQ(ColourMapLookup15(map, {300, -5, 40}), 1);
    EXPECT_EQ(ColourMapLookup15(map, {300, -5, -2}), 0);
}

TEST(Palette, IsDerivedFromTheSource) {
    const auto built = [](auto... arguments) { return Pair(arguments...).destination.palette; };
    // Source colours keep their indices, and the entries left over are filled in behind them.
    EXPECT_THAT(built("", 1, Palette{kRed, kWhite}, 2), ElementsAre(kRed, kWhite, kRed, Rgb{0, 255, 255}));
    EXPECT_EQ(built("", 8, GreyPalette(8), 4), GreyPalette(4));
    EXPECT_EQ(built("PCXBMPCOG=G", 24, Palette{}, 8), GreyPalette(8));
    EXPECT_THAT(built("PCXBMPPAL=FIXED", 1, Palette{kRed}, 1), ElementsAre(kWhite, kBlack));
    EXPECT_EQ(built("", 24, Palette{}, 4)[1], (Rgb{128, 0, 0}));
    const Palette cube = built("", 24, Palette{}, 8);
    // The cube counts down from white in steps of 51, red fastest: red is 255 - 51 * 1, green 255
    // - 51 * 2 and blue 255 - 51 * 5.
    EXPECT_EQ(cube[1 + 6 * 2 + 36 * 5], (Rgb{204, 153, 0}));
    // The cube ends at 215 with black. Greys follow in steps of 8, so the 31st is 248.
    EXPECT_EQ(cube[215 + 31], GreyRgb(248));
}

TEST(Palette, ReducingDropsTheColoursNearestToMidGrey) {
    Pair pair{"", 2, {GreyRgb(120), kRed, GreyRgb(90), kWhite}, 1};
    PaletteReduce(pair.source, pair.destination);
    // Greys 120 and 90 go. The survivors are not in source order: white comes before red.
    EXPECT_THAT(pair.destination.palette, ElementsAre(kWhite, kRed));
}

TEST(Palette, TreeSearchReachesEachKindOfLeaf) {
    ColourTreeNode root{GreyRgb(128), std::vector<ColourTreeNode>(8)};
    root.children[0].index = 7;
    // Compares red minus green with 100: 128 - 27 = 101 is above and gives 5, 128 - 28 = 100 is
    // not and gives 6. Child 4 is reached because 128 already counts as the upper half of red.
    root.children[4].split = {{1, -1, 0}, 100, 5, 6};
    // Only the listed entries are compared. White itself is entry 1 of the palette but no
    // candidate, so grey 200 at entry 2 is the nearest.
    root.children[7].candidates = {0, 2};
    const auto nearest = [&](WideColour colour) {
        return ColourTreeNearest(Palette{kRed, kWhite, GreyRgb(200)}, root, colour);
    };
    EXPECT_THAT(
        (std::array{nearest({9, 9, 9}), nearest({128, 27, 0}), nearest({128, 28, 0}), nearest({255, 255, 255})}),
        ElementsAre(7, 5, 6, 2));
}

TEST(Depths, NarrowAListAndSizeABlock) {
    std::vector<std::string> choices{"Same", "2", "16", "256", "65536"};
    DepthListFilter(choices, "R4;8");
    // The filter names depths in bits while the list names numbers of colours, so 4 and 8 keep 16
    // and 256. "Same" is kept as well.
    EXPECT_THAT(choices, ElementsAre("Same", "16", "256"));
    MemBlock block;
    ASSERT_OK(AllocPow2(block, 10));
    EXPECT_EQ(MemSize(block.get()), 1024U);
}

}  // namespace
}  // namespace qv
