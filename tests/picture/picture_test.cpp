// Operator payloads, bands, the raster store, Devices and job status.

#include "picture/raster_store.h"
#include "support/bytes.h"
#include "support/device.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Compares encoded operators with bytes written out by hand. A polyline stores its number of
// points, then the box round them, then the points: (5, -1) and (2, 7) give the box 2, -1, 5, 7.
// The operator word holds the operator's number in its low bits, 3 for a polygon, with the point
// format and dimensions above it.
TEST(Payloads, HaveTheirStoredLayout) {
    OpStream ops;
    ASSERT_OK(WritePoly(ops, Gop::Polyline, std::array{Point{5, -1}, Point{2, 7}}));
    EXPECT_EQ(AllOps(ops).at(0).data, ByteBuilder{}.U16(2, 2, -1, 5, 7, 5, -1, 2, 7).Data());
    EXPECT_EQ(EncodeOp(op::Pie{{1, 2, 3, 4, 5, 6}, {7, 8}}), ByteBuilder{}.U16(1, 2, 3, 4, 5, 6, 7, 8).Data());
    EXPECT_EQ(EncodeOp(op::FillPattern{1, 8, {3, 5}}), ByteBuilder{}.U16(1, 8, 3, 3, 5).Data());
    EXPECT_EQ(EncodeOp(op::TextAlign{HorizontalAlign::Right, VerticalAlign::Top}),
              ByteBuilder{}.U16(0x1004, 0, 0).Data());
    EXPECT_THAT(EncodeOp(op::Text{"A"}), ElementsAre('A', 0));
    EXPECT_EQ(OpWord(Gop::Polygon, PointFormat::Float, Dimensions::Three).ToBits(), 0xB003);
}

// The sizes follow from the counts in the payload. The pixmap band has 2 rows of 3 pixels at 4
// bytes each, which is 24 bytes. The bitmap band has 17 pixels in 4 bytes, times 2 rows and 3
// planes, also 24.
TEST(Payloads, OneByteShortOfTheirOwnCountsIsCorrupt) {
    const StoredOp whole[] = {
        {Gop::Polygon, ByteBuilder{}.U16(2).Fill(8 + 8)},
        {Gop::PolyMarker, ByteBuilder{}.U16(1).Fill(12 + 4)},
        {Gop::FillPattern, ByteBuilder{}.U16(1, 8, 3, 3, 5)},
        {Gop::CellText, ByteBuilder{}.U16(2, 3, 0).Fill(12)},
        {Gop::AltCharSize, ByteBuilder{}.U16(2, 3)},
        {Gop::PixmapBand, ByteBuilder{}.U16(0, 0, 3, 2, 24, 0).Fill(24)},
        {Gop::BitmapBand, ByteBuilder{}.U16(0, 0, 17, 2, 3, 8).Fill(24)},
    };
    // The operator is taken by value because it is shortened below. It has to pass whole first, or
    // the failure afterwards would not show that the missing byte caused it.
    for (StoredOp op : whole) {
        EXPECT_OK(CheckOp(op));
        op.data.pop_back();
        EXPECT_EQ(CheckOp(op), Status::Corrupt) << op.word.ToBits();
    }
}

// A text's advances are one for each character, or none.
TEST(Payloads, TextWithAnotherNumberOfAdvancesIsNeitherWrittenNorRead) {
    OpStream ops;
    ASSERT_OK(WriteOp(ops, op::Text{"ab", {7, 9}}));
    // The writer reports its caller's mistake as Internal, whereas the same mismatch in data that
    // is read counts as Corrupt.
    EXPECT_EQ(WriteOp(ops, op::Text{"ab", {7}}), Status::Internal);
    op::Text read;
    EXPECT_OK(ReadOp(OpView{Gop::Text, ByteBuilder{}.Text("ab").U8(0).U16(7, 9).Data()}, read));
    EXPECT_EQ(read.advances, (std::vector<std::int16_t>{7, 9}));
    for (const ByteVector& data :
         {ByteBuilder{}.Text("ab").U8(0).U16(7).Data(), ByteBuilder{}.Text("ab").U8(0).U16(7, 9, 11).Data()})
        EXPECT_EQ(ReadOp(OpView{Gop::Text, data}, read), Status::Corrupt);
    // The longest text whose characters carry advances fits one operator.
    const op::Text longest{std::string(kMaxSpacedText, 'x'), std::vector<std::int16_t>(kMaxSpacedText, 1)};
    EXPECT_OK(WriteOp(ops, longest));
    EXPECT_EQ(WriteOp(ops, op::Text{longest.text + "x", std::vector<std::int16_t>(kMaxSpacedText + 1, 1)}),
              Status::OutOfBounds);
}

TEST(Bands, HoldAtLeastOneRowAndRefuseWhatTheirFieldsCannot) {
    // A planar row of 576 pixels takes 72 bytes, so 227 rows are 16344 bytes and one more would go
    // over the budget. A packed row of 6000 pixels is larger than the budget by itself and still
    // gets a band, since a band without rows would never get through the picture.
    EXPECT_EQ((BandShape{BandForm::Planar, 1, 576}.RowsPerBand(kDefaultBandBudget)), 227);
    EXPECT_EQ((BandShape{BandForm::Packed, 24, 6000}.RowsPerBand(kDefaultBandBudget)), 1);
    EXPECT_OK(CheckRasterSize(16380, 65535, 24, BandForm::Packed));
    EXPECT_EQ(CheckRasterSize(16381, 1, 24, BandForm::Packed), Status::OutOfBounds);
    // A band stores its row in 16 bits, so 65535 rows are the most. A width of zero is reported as
    // Corrupt, not as OutOfBounds.
    EXPECT_EQ(CheckRasterSize(1, 65536, 1, BandForm::Packed), Status::OutOfBounds);
    EXPECT_EQ(CheckRasterSize(0, 1, 1, BandForm::Packed), Status::Corrupt);
    // Rows are filled up to an even number of bytes: 17 bits need 3 and take 4. Packed pixels of
    // 24 bits take 4 bytes each, those of 15 bits take 2, and those of 3 bits take half a byte.
    EXPECT_EQ((BandShape{BandForm::Planar, 1, 17}.RowBytes()), 4U);
    EXPECT_EQ((BandShape{BandForm::Packed, 24, 3}.RowBytes()), 12U);
    EXPECT_EQ((BandShape{BandForm::Packed, 15, 3}.RowBytes()), 6U);
    EXPECT_EQ((BandShape{BandForm::Packed, 3, 5}.RowBytes()), 4U);
    // The depth is the smallest that can number all the entries, and at least 1, even for an empty
    // palette.
    for (const auto& [entries, depth] : {std::pair{0, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {16, 4}, {17, 5}, {256, 8}})
        EXPECT_EQ(PaletteDepth(entries), depth) << entries;
}

// Every length, so that each way through the word-wide loops and their ends is taken; nothing beyond is touched.
TEST(Bands, CellsAndTriplesConvertPixelForPixelAtEveryLength) {
    // The two fill values differ, so a byte copied from beyond the cells could not pass for an
    // untouched one in the narrowed row.
    constexpr std::uint8_t kUntouchedCell = 0xA5;
    constexpr std::uint8_t kUntouchedTriple = 0x5A;
    for (std::size_t count = 0; count <= 19; ++count) {
        const ByteVector triples = NoiseBytes(3 * count, static_cast<unsigned>(count));
        // Eight spare bytes behind the pixels show whether a loop that works in whole words writes
        // past its end.
        ByteVector cells(4 * count + 8, kUntouchedCell);
        WidenTriples(triples, cells, count);
        ByteVector narrowed(3 * count + 8, kUntouchedTriple);
        NarrowCells(cells, narrowed, count);
        for (std::size_t x = 0; x < count; ++x) {
            EXPECT_TRUE(std::equal(triples.begin() + 3 * x, triples.begin() + 3 * x + 3, cells.begin() + 4 * x))
                << count << " " << x;
            // The fourth byte of a cell is cleared, not left as it was, so cells made from the
            // same triples are equal.
            EXPECT_EQ(cells[4 * x + 3], 0) << count << " " << x;
        }
        EXPECT_TRUE(std::equal(triples.begin(), triples.end(), narrowed.begin())) << count;
        EXPECT_EQ(std::count(cells.begin() + 4 * count, cells.end(), kUntouchedCell), 8) << count;
        EXPECT_EQ(std::count(narrowed.begin() + 3 * count, narrowed.end(), kUntouchedTriple), 8) << count;
    }
}

TEST(RasterStore, KeepsTriplesAndGivesBackBandsOfItsBudget) {
    // The store holds rows 10 to 12. A row of one pixel takes 4 bytes in a band, so the budget of
    // 8 allows two rows a band and the three rows come back as 2 and 1.
    RasterStore store{{.firstRow = 10, .width = 1, .rows = 3, .bits = 24, .budget = 8}};
    // Row 0 of the incoming band is the store's first row, 10, so the second pixel is read back
    // from row 11. Its fourth byte, 9, is not kept and comes back as 0.
    ASSERT_OK(store.WriteData(Gop::PixmapBand, ByteBuilder{}.U16(0, 0, 1, 2, 32, 0).U8(1, 2, 3, 9, 4, 5, 6, 9)));
    ByteVector stored(4);
    EXPECT_OK(store.ReadRow(11, stored));
    EXPECT_THAT(stored, ElementsAre(4, 5, 6, 0));
    EXPECT_EQ(store.SeekRow(9), Status::BadPosition);

    std::unique_ptr<OpStream> copy;
    ASSERT_OK(store.Dup(copy));
    const auto bands = AllOps(*copy);
    ASSERT_EQ(bands.size(), 2U);
    EXPECT_EQ(bands[0].data, ByteBuilder{}.U16(0, 10, 1, 2, 24, 0).U8(1, 2, 3, 0, 4, 5, 6, 0).Data());
    // Row 12 was never written and comes out as zeros. The bands that are given back carry the
    // picture's own row numbers, 10 and 12.
    EXPECT_EQ(bands[1].data, ByteBuilder{}.U16(0, 12, 1, 1, 24, 0).Fill(4).Data());
    EXPECT_EQ(copy->Progress(), 100);
}

TEST(CapList, MatchesTheWholeOperatorWordAndEndsAtTheFirstZero) {
    const OpWord floatPolygon3d{Gop::Polygon, PointFormat::Float, Dimensions::Three};
    // The list is made of pairs, an operator word and its value, and a zero word ends it. The pair
    // 5, 5 stands after that end and must not be found.
    std::vector<Cap> caps = CapsFromBytes(ByteBuilder{}.U16(3, 7, 0xB003, 9, 21, 0, 0, 0, 5, 5).Data());
    TestDevice device{"QDM"};
    // The device looks into this vector and does not copy it, so disabling an operator in caps
    // below shows through the device at once. The vector has to outlive that use.
    device.capList = caps;
    EXPECT_EQ(CapOpValue(device, Gop::Polygon), 7);
    EXPECT_EQ(CapOpValue(device, floatPolygon3d), 9);
    EXPECT_FALSE(CapHasOp(device, OpWord(Gop::Polygon, PointFormat::Float)));
    EXPECT_EQ(CapOpValue(device, Gop::Text), 0);
    // The pixmap band is listed with the value 0. CapOpValue also gives 0 for an operator that is
    // not listed, so only CapHasOp can tell the two apart.
    EXPECT_TRUE(CapHasOp(device, Gop::PixmapBand));
    EXPECT_FALSE(CapHasOp(device, OpWord::FromBits(5)));

    CapDisableOp(caps, Gop::Polygon);
    EXPECT_FALSE(CapHasOp(device, Gop::Polygon));
    EXPECT_TRUE(CapHasOp(device, floatPolygon3d));
    // Disabling replaces the operator word with 18 and leaves the pair in its place. A zero there
    // would end the list and hide the pairs that follow.
    EXPECT_EQ(CapsToBytes(caps), ByteBuilder{}.U16(18, 7, 0xB003, 9, 21, 0, 0, 0).Data());
    EXPECT_EQ(CapsFromBytes(ByteBuilder{}.U16(3, 7, 4).Data()).size(), 1U) << "A pair cut short ends the list";
}

TEST(Device, ResolvesAliasesAndLoadsEachFontOnce) {
    TestDevice device{"PCL", "ABC=fax FAXTYPE=smf TIF=PCX PCLDF1=Arial PCLDF2=arial PCLDF3= PCLDF4=Times"};
    // An alias may lead to another: ABC gives FAX, whose FAXTYPE then gives SMF. The case of the
    // key and of the value does not matter.
    EXPECT_EQ(ResolveFormatKey("abc", *device.tags), "SMF");
    EXPECT_EQ(ResolveFormatKey("tif", *device.tags), "PCX");
    LoadFontTableFromTags(device);
    // Arial and arial count as one font and the empty tag as none. Identifiers number the fonts
    // that were loaded and not their tags, so Times from PCLDF4 gets 1.
    ASSERT_EQ(device.fonts.size(), 2U);
    EXPECT_EQ(FontFindByName(device, "TIMES"), FontFindById(device, 1));
    EXPECT_EQ(ParseHexRgb("ff80A0"), (Rgb{118, 128, 160}));
}

// A key that holds '?' names a font of every format whose key a lookup would match with it.
TEST(Device, LoadsTheFontsOfKeysForAnyFormatWhenAsked) {
    TestDevice device{"CGM",
                      "CGMDFSymbol=Symbol ????FArial=Arial ???DFCourier=Courier ????FSymbol=Symbol "
                      "??MDFTimes=Other CGMDFTimes=Times CGMSF?=Sans WMFDFDuplex=Duplex"};
    const auto names = [&] {
        std::vector<std::string> names;
        for (const FontEntry& font : device.fonts)
            names.push_back(Concat(std::to_string(font.id), font.name));
        return names;
    };
    LoadFontTableFromTags(device);
    EXPECT_THAT(names(), ElementsAre("0Symbol", "1Times"));
    // Loading again rebuilds the table, so Symbol is not doubled and Times moves from 1 to 3.
    // Where a wildcard key and an exact one both give Times, the exact key's value is used.
    LoadFontTableFromTags(device, PrefixMatch::Wildcards);
    EXPECT_THAT(names(), ElementsAre("0Symbol", "1Arial", "2Courier", "3Times"));
}

TEST(JobStatus, WeighsProgressAndHandsOutEachWarningOnce) {
    JobStatus job;
    // A job with no parts has a total weight of zero and must still give an answer.
    EXPECT_EQ(JobProgressPercent(job), 0);
    JobAddProgress(job, ProgressId::SourceStream, 20, [] { return 50; });
    JobAddProgress(job, ProgressId::RasterPass, 60, [] { return 0; });
    // The source is half done: 20 * 50 / 80 is 12.5, cut to 12.
    EXPECT_EQ(JobProgressPercent(job), 12);
    JobFindProgress(job, ProgressId::RasterPass)->percent = [] { return 400; };
    // The limit is on the total and not on each part. With the raster pass held to 100, the result
    // would be 87.
    EXPECT_EQ(JobProgressPercent(job), 100);

    JobAddWarning(job, Warning::GifText);
    EXPECT_EQ(JobNextWarning(job), Warning::GifText);
    JobAddWarning(job, Warning::GifText);
    // Adding a warning again after it was handed out does not bring it back.
    EXPECT_EQ(JobNextWarning(job), std::nullopt);
}

}  // namespace
}  // namespace qv
