// Rows for each pixel format of a display.

#include "display/row_formats.h"
#include "display/display_output.h"

#include "raster/palette.h"
#include "support/picture.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Feeds rows of pixels to RowCvt and compares the bytes it makes for each display format, with
// colours snapped, dithered, diffused or halftoned. Display is the conversion context with
// defaults filled in; a test sets the palette or thresholds it needs and then calls Convert.
// Successive calls on one Display count as successive rows, which matters to the methods that
// depend on the row. Scaling and the choice of a format for a screen are tested without it.
struct Display : RowCvtContext {
    explicit Display(RowFormat rowFormat, ColourMethod colourMethod = ColourMethod::Snap) {
        format = rowFormat;
        method = colourMethod;
        indexMap = identity;
        displayColours = shown;
    }

    ByteVector Convert(const ByteVector& source, int bits, int count) {
        // The filler shows which bytes RowCvt leaves alone, such as the fourth of each BlueFirst32
        // pixel.
        ByteVector result(DisplayRowBytes(format, count), 0xEE);
        RowCvt(source, bits, result, count, *this);
        // Patterns are chosen by row number, so without this step a second call would repeat the
        // first row's pattern.
        ++row;
        return result;
    }

    // The context refers to this table and to the colours below, so tests may change entries after
    // construction and RowCvt sees them.
    ToneTable identity = IdentityTones();
    Palette shown = Palette(256);
};

TEST(RowCvt, EverySourceDepthReachesEveryFormat) {
    const Palette palette{{255, 0, 0}, {0x10, 0x84, 0xF8}};
    // Sixteen-bit pixels have their low byte first. In Rgb565 the second colour is 2 << 11 | 33 <<
    // 5 | 31 = 0x143F, stored as 3F 14. Planar4 has two bytes for each plane, lowest bit first:
    // pixels 9, 14, 9 give A0, 40, 40, E0.
    const std::pair<RowFormat, ByteVector> cases[] = {
        {RowFormat::Mono, {0x00}},
        {RowFormat::Packed4, {0x9E, 0x90}},
        {RowFormat::Planar4, {0xA0, 0, 0x40, 0, 0x40, 0, 0xE0, 0}},
        {RowFormat::Indexed8, {210, 17, 210}},
        {RowFormat::Rgb555, {0x00, 0x7C, 0x1F, 0x0A, 0x00, 0x7C}},
        {RowFormat::Bgr555, {0x1F, 0x00, 0x02, 0x7E, 0x1F, 0x00}},
        {RowFormat::Rgb565, {0x00, 0xF8, 0x3F, 0x14, 0x00, 0xF8}},
        {RowFormat::Bgr565, {0x1F, 0x00, 0x22, 0xFC, 0x1F, 0x00}},
        {RowFormat::Rgb655, {0x00, 0xFC, 0x1F, 0x12, 0x00, 0xFC}},
        {RowFormat::Rgb664, {0x00, 0xFC, 0x1F, 0x12, 0x00, 0xFC}},
        {RowFormat::RedFirst24, {255, 0, 0, 0x10, 0x84, 0xF8, 255, 0, 0}},
        {RowFormat::BlueFirst24, {0, 0, 255, 0xF8, 0x84, 0x10, 0, 0, 255}},
        {RowFormat::BlueFirst32, {0, 0, 255, 0xEE, 0xF8, 0x84, 0x10, 0xEE, 0, 0, 255, 0xEE}},
    };
    for (const auto& [format, expected] : cases) {
        Display display{format};
        display.sourcePalette = palette;
        // The same three pixels are given as direct colours, blue first, then as bytes and as half
        // bytes that index the palette.
        EXPECT_EQ(display.Convert({0, 0, 255, 0xF8, 0x84, 0x10, 0, 0, 255}, 24, 3), expected);
        EXPECT_EQ(display.Convert({0, 1, 0}, 8, 3), expected);
        EXPECT_EQ(display.Convert({0x01, 0x00}, 4, 3), expected);
    }
}

TEST(RowCvt, OneBitSourcesUseTwoPreparedValues) {
    const Palette whiteFirst{kWhite, kBlack};
    const std::pair<RowFormat, ByteVector> cases[] = {{RowFormat::Mono, {0x80}},
                                                      {RowFormat::Packed4, {0xF0}},
                                                      {RowFormat::Indexed8, {0, 215}},
                                                      {RowFormat::Rgb565, {0x34, 0x12, 0x78, 0x56}}};
    for (const auto& [format, expected] : cases) {
        Display display{format, ColourMethod::Diffuse};
        display.sourcePalette = whiteFirst;
        display.monoPixels = {0x1234, 0x5678};
        // 0x40 holds pixel 0 and then pixel 1. Rgb565 takes the two prepared values for them, low
        // byte first, instead of the palette's white and black.
        EXPECT_EQ(display.Convert({0x40}, 1, 2), expected);
    }
}

TEST(RowCvt, GreyAndSharedPalettesBypassTheCube) {
    const Palette greys = GreyPalette(8);
    Display display{RowFormat::Indexed8, ColourMethod::Dither};
    display.sourcePalette = greys;
    display.thresholds = {1, 2, {24, static_cast<std::uint8_t>(-24)}};
    // The lighter 17 ends below 14 because the thresholds push the first pixel up and the second
    // down.
    EXPECT_THAT(display.Convert({14, 17}, 8, 2), ElementsAre(215 + 2, 215 + 1));
    display.sharedPalette = true;
    display.identity[14] = 99;
    // With a shared palette the index goes through the table alone: 14 becomes the 99 put there,
    // 17 stays, and no threshold is applied.
    EXPECT_THAT(display.Convert({14, 17}, 8, 2), ElementsAre(99, 17));
}

TEST(RowCvt, DithersAndDiffusesMidGrey) {
    const ByteVector grey(8 * 3, 128);
    Display dither{RowFormat::Mono, ColourMethod::Dither};
    dither.thresholds = BayerMatrix();
    EXPECT_THAT(dither.Convert(grey, 24, 8), ElementsAre(0xAA));
    // The second row is the complement of the first, so mid grey becomes a checkerboard and not
    // stripes.
    EXPECT_THAT(dither.Convert(grey, 24, 8), ElementsAre(0x55));

    Display mono{RowFormat::Mono, ColourMethod::Diffuse};
    EXPECT_THAT(mono.Convert(grey, 24, 8), ElementsAre(0xAA));
    EXPECT_THAT(mono.Convert(grey, 24, 8), ElementsAre(0x55));
    EXPECT_THAT(Display(RowFormat::Packed4, ColourMethod::Diffuse).Convert(grey, 24, 4), ElementsAre(0xF0, 0xF0));

    Display cube{RowFormat::Indexed8, ColourMethod::Diffuse};
    // Diffusion measures its error against the colours the display really shows. 128 is nearest to
    // 153, and the shortfall carried on makes the next pixel 102.
    cube.shown[86] = GreyRgb(153);
    cube.shown[129] = GreyRgb(102);
    EXPECT_THAT(cube.Convert(grey, 24, 3), ElementsAre(86, 129, 86));
}

// A cell's width runs down the rows and its height along them.
TEST(RowCvt, HalftoneCellsAreReadTransposed) {
    const auto minus = [](int offset) { return static_cast<std::uint8_t>(-offset); };
    const ByteVector grey(4 * 3, 110);
    Display tall{RowFormat::Packed4, ColourMethod::Halftone};
    // Two wide means two rows: the first adds 30 to 110 and passes the middle, the second takes 30
    // away and stays dark.
    tall.thresholds = {2, 1, {30, minus(30)}};
    EXPECT_THAT(tall.Convert(grey, 24, 4), ElementsAre(0xFF, 0xFF));
    EXPECT_THAT(tall.Convert(grey, 24, 4), ElementsAre(0x00, 0x00));
    Display wide{RowFormat::Packed4, ColourMethod::Halftone};
    wide.thresholds = {1, 2, {30, minus(30)}};
    EXPECT_THAT(wide.Convert(grey, 24, 4), ElementsAre(0xF0, 0xF0));
    EXPECT_THAT(wide.Convert(grey, 24, 4), ElementsAre(0xF0, 0xF0));

    Display mono{RowFormat::Mono, ColourMethod::Halftone};
    // For Mono the thresholds are compared with the grey itself: 110 is above 109 and sets a
    // pixel, but is not above 110.
    mono.thresholds = {1, 2, {109, 110}};
    EXPECT_THAT(mono.Convert(grey, 24, 4), ElementsAre(0xA0));
}

TEST(RowScale, RepeatsDropsOrAveragesPixels) {
    ByteVector row(3);
    RowScale(ByteVector{0x12, 0x30}, 4, row, 3, 6);
    EXPECT_THAT(row, ElementsAre(0x11, 0x22, 0x33));
    RowScale(ByteVector{1, 2, 3, 4, 5, 6, 7}, 8, row, 7, 3);
    // Pixel i comes from place i * 7 / 3 rounded down: 0, 2 and 4.
    EXPECT_THAT(row, ElementsAre(1, 3, 5));
    RowScale(ByteVector{0xA0}, 1, row, 3, 6);
    EXPECT_EQ(row[0], 0xCC);
    RowScale(ByteVector{1, 2, 3, 4, 5, 6}, 24, row, 2, 1);
    EXPECT_THAT(row, ElementsAre(1, 2, 3));
    RowScale1ToGrey(ByteVector{0xF8, 0x00}, row, 10, 3);
    // Ten pixels are shared out as 4, 3 and 3. The middle group has one set pixel of three, 255 /
    // 3 = 85.
    EXPECT_THAT(row, ElementsAre(255, 85, 0));
}

// A screen of 32 bits keeps its depth, and has cells of four bytes.
TEST(DisplayFormatProbe, FindsTheFormOfEachDepthOfScreen) {
    const std::pair<int, RowFormat> cases[] = {{1, RowFormat::Mono},         {4, RowFormat::Packed4},
                                               {8, RowFormat::Indexed8},     {16, RowFormat::Rgb565},
                                               {24, RowFormat::BlueFirst24}, {32, RowFormat::BlueFirst32}};
    for (const auto& [bits, format] : cases)
        EXPECT_EQ(DisplayFormatProbe(bits), format) << bits;
    // A depth without a form of its own gives no format, and not the nearest one.
    EXPECT_EQ(DisplayFormatProbe(15), std::nullopt);
}

}  // namespace
}  // namespace qv
