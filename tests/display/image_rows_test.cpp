// Blocks of a bilevel image shown as greys.

#include "display/image_rows.h"

#include "support/picture.h"

namespace qv {
namespace {

using testing::Each;
using testing::ElementsAre;

// Checks how a bilevel image is shown smaller as greys, in three steps that stand alone here:
// whether the reduction applies, the grey of each block of pixels, and the palette that gives
// those greys their colours. The images are small raster stores made by Bilevel, read through
// ImageRows. Expected values are worked out from the share of set pixels in a block.
RasterStore Bilevel(int width, int height, int bits = 1) {
    return RasterStore{{0, 0, width, height, bits}};
}

TEST(GreyScaleFits, OnlyABilevelImageShrunkByOnePowerOfTwoBothWays) {
    struct Case {
        int width;
        int height;
        int bits;
        int shownWidth;
        int shownHeight;
        bool fits;
    };
    // Factors 2, 4 and 16 fit; 1, 3 and 32 do not, nor does 4 across with 2 down. A remainder is
    // allowed: 482 rows on 120 make 4 with 2 left over.
    for (const auto& [width, height, bits, shownWidth, shownHeight, fits] : {Case{640, 480, 1, 160, 120, true},
                                                                             {640, 480, 1, 160, 240, false},
                                                                             {640, 480, 1, 320, 240, true},
                                                                             {640, 480, 1, 40, 30, true},
                                                                             {640, 480, 1, 20, 15, false},
                                                                             {640, 480, 1, 213, 160, false},
                                                                             {640, 480, 1, 640, 480, false},
                                                                             {644, 482, 1, 161, 120, true},
                                                                             {640, 480, 4, 160, 120, false}}) {
        RasterStore image = Bilevel(width, height, bits);
        EXPECT_EQ(GreyScaleFits(ImageRows{image}, shownWidth, shownHeight), fits)
            << width << " x " << height << " on " << shownWidth << " x " << shownHeight;
    }
}

// Each block shows the share of its pixels that are set, wherever they lie in it.
TEST(GreyScaleRow, GivesTheShareOfSetPixelsInEachBlock) {
    struct Case {
        int factor;
        std::uint8_t firstRows;  // The byte of every row of the first half of the block.
        std::uint8_t lastRows;
        std::uint8_t grey;
    };
    // The grey is 255 times the share, rounded down. With factor 8, 0x80 in the first four rows
    // sets 4 of 64 pixels: 255 * 4 / 64 = 15.9, so 15.
    for (const auto& [factor, firstRows, lastRows, grey] : {Case{2, 0xFF, 0xFF, 255},
                                                            {2, 0xAA, 0x00, 63},
                                                            {2, 0x55, 0x00, 63},
                                                            {4, 0x88, 0x88, 63},
                                                            {4, 0x11, 0x11, 63},
                                                            {8, 0xFF, 0xFF, 255},
                                                            {8, 0x00, 0x00, 0},
                                                            {8, 0x80, 0x00, 15},
                                                            {16, 0xFF, 0x00, 127}}) {
        SCOPED_TRACE(factor);
        RasterStore image = Bilevel(16, factor);
        for (int row = 0; row < factor; ++row) {
            const std::uint8_t bits = row < factor / 2 ? firstRows : lastRows;
            // Both bytes of a row are alike, so all blocks across the 16 pixels hold the same
            // share and must give the same grey.
            ASSERT_OK(image.WriteRow(row, ByteVector{bits, bits}));
        }
        ImageRows rows{image};
        // The image is one block high, and one grey stands for each block: 8 of them for factor 2,
        // and 1 for factor 16.
        ByteVector greys(16 / factor);
        ASSERT_OK(GreyScaleRow(rows, 0, greys));
        EXPECT_THAT(greys, Each(grey));
    }
}

TEST(GreyScaleRamp, RunsFromTheFirstColourToTheSecond) {
    const Palette ramp = GreyScaleRamp(Palette{{255, 255, 255}, {0, 0, 255}});
    ASSERT_EQ(ramp.size(), 256U);
    // Entry 51 is a fifth of the way from white to blue: red and green fall by 51 to 204, while
    // blue stays at 255.
    EXPECT_THAT((Palette{ramp[0], ramp[51], ramp[255]}),
                ElementsAre(Rgb{255, 255, 255}, Rgb{204, 204, 255}, Rgb{0, 0, 255}));
}

}  // namespace
}  // namespace qv
