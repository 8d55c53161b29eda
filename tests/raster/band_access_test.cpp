// Pixels, runs and rows of bands, against the stored layout.

#include "raster/band_access.h"

#include "raster/band_index.h"
#include "support/raster.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Checks that the routines for single pixels, runs, rows and fills agree on one byte layout, and
// that colours can be looked up across several bands. TestBand allocates a band for a given shape
// and keeps the GraphOp used for that beside it, so both live equally long. The tests write
// through one routine, then compare the raw bytes or read back through another.
struct TestBand : MutableBand {
    explicit TestBand(const BandShape& shape) { EXPECT_OK(BandAlloc(shape, op, *this)); }
    GraphOp op;
};

TEST(BandAccess, EveryAccessorKeepsTheStoredLayout) {
    const struct {
        BandForm form;
        int bits;
        std::vector<Pixel> values;
        // Rows are padded to an even number of bytes. Packed pixels of up to 4 bits fill a byte
        // from its high end, 3 bits taking a whole nibble: 7, 1, 5 becomes 0x71 0x50. Wider pixels
        // go low byte first. A planar row holds its planes one after another, lowest bit first.
        ByteVector bytes;
    } cases[] = {
        {BandForm::Packed, 1, {1, 0, 0, 1, 1, 1, 0, 0, 0, 1}, {0x9C, 0x40}},
        {BandForm::Packed, 2, {3, 0, 1, 2, 2}, {0xC6, 0x80}},
        {BandForm::Packed, 3, {7, 1, 5}, {0x71, 0x50}},
        {BandForm::Packed, 8, {1, 2, 3}, {1, 2, 3, 0}},
        {BandForm::Packed, 15, {0x1234, 0x7FFF}, {0x34, 0x12, 0xFF, 0x7F}},
        {BandForm::Packed, 24, {0x112233}, {0x33, 0x22, 0x11, 0}},
        {BandForm::Planar, 3, {1, 2, 4, 7, 0, 0, 0, 0, 5}, {0x90, 0x80, 0x50, 0, 0x30, 0x80}},
    };
    for (const auto& [form, bits, values, bytes] : cases) {
        SCOPED_TRACE(bits);
        // The band starts at row 7 and column 3 of the picture, and the accessors take picture
        // coordinates.
        const BandShape shape{form, bits, static_cast<int>(values.size()), 1, 7, 3};
        TestBand byRow{shape};
        PixWriteRow(byRow, 7, values);
        EXPECT_THAT(byRow.pixels, testing::ElementsAreArray(bytes));

        std::vector<Pixel> read(values.size());
        PixReadRow(byRow, 7, read);
        EXPECT_EQ(read, values);
        EXPECT_EQ(PixGet(byRow, shape.EndColumn() - 1, 7), values.back());

        RunList runs;
        PixReadRuns(byRow, runs, 3, 7, shape.width);
        TestBand byRuns{shape};
        EXPECT_EQ(PixWriteRuns(byRuns, runs, 3, 7), shape.width);
        EXPECT_THAT(byRuns.pixels, testing::ElementsAreArray(bytes));
    }
}

TEST(BandAccess, MaskedRunsSkipTransparentValuesAndStayInsideTheRow) {
    // Indexed by pixel value, so value 2 is the transparent one.
    const std::uint8_t transparent[] = {0, 0, 255};
    const qv::Run runs[] = {{4, 2}, {21, 1}, {1, 2}, {99, 0}};
    for (const BandShape shape :
         {BandShape{BandForm::Planar, 2, 40, 2}, {BandForm::Packed, 2, 40, 2}, {BandForm::Packed, 16, 40, 2}}) {
        TestBand band{shape};
        PixFill(band, -5, 0, 100, 3);
        PixFill(band, 0, 1, 40, 3);
        EXPECT_EQ(PixWriteRunsMasked(band, runs, 40, 0, transparent), 0);
        // Skipped and clipped pixels count too: 4 + 21 + 1 + 99 = 125. Columns 3 to 6 and 28 keep
        // their 3, 7 to 27 become 1, and 29 to 39 become 0.
        EXPECT_EQ(PixWriteRunsMasked(band, runs, 3, 0, transparent), 125);
        RunList row;
        PixReadRuns(band, row, 1, 0, 39);
        EXPECT_EQ(row, (RunList{{6, 3}, {21, 1}, {1, 3}, {11, 0}}));
        PixReadRuns(band, row, 0, 1, 40);
        EXPECT_EQ(row, (RunList{{40, 3}}));
    }
}

TEST(BandIndex, FindsPixelsInAnyBandAndBackgroundOutside) {
    const PixelGrid grid{{0x0000FF, 1}, {2, 3}, {4, 0x123456}};
    TestDevice planar{"PCX", "BKGD=00FF00"};
    DescribePicture(planar, 2, 3, 24, {}, BandForm::Planar);
    ASSERT_OK(planar.ops.Write(BandOfGrid(planar, grid, 0, 2)));
    ASSERT_OK(planar.ops.WriteData(Gop::Nop));
    ASSERT_OK(planar.ops.Write(BandOfGrid(planar, grid, 2, 1)));
    StoredImage stored{grid, 24};
    stored.tags = planar.tags;

    const auto colours = [](const Device& device) {
        BandIndex index;
        Palette found;
        // One index serves all four reads, stepping back from the second band to the first. Column
        // 2 and row 3 lie just outside.
        for (const Point at : {Point{1, 2}, {0, 0}, {2, 0}, {0, 3}})
            EXPECT_OK(RasGetPixel(at.x, at.y, device, index, found.emplace_back()));
        return found;
    };
    constexpr Rgb kGreen{0, 255, 0};
    EXPECT_THAT(colours(planar), ElementsAre(Rgb{0x56, 0x34, 0x12}, Rgb{255, 0, 0}, kGreen, kGreen));
    // Red is the high byte of a packed value but the low byte of a planar one.
    EXPECT_THAT(colours(stored), ElementsAre(Rgb{0x12, 0x34, 0x56}, Rgb{0, 0, 255}, kGreen, kGreen));
}

}  // namespace
}  // namespace qv
