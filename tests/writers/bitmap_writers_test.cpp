// The bytes of BMP, DIB and QDM files.

#include "support/bytes.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/qdm_file.h"
#include "writers/bmp_rle.h"
#include "writers/writer_table.h"

namespace qv {
namespace {

// Checks converted pictures against expected bytes written out field by field. Whole files come
// from Convert with a settings string, the row encoders are called directly, and two tests drive a
// writer by hand in the order open, DriverNext, DriverClose. The constant pictures are shared, so
// changing one shifts sizes and offsets in several tests. Slice clamps both ends to the data, so a
// file that is too short gives an unequal slice, not a read past its end.
ByteVector Slice(const ByteVector& bytes, std::size_t offset, std::size_t count) {
    offset = std::min(offset, bytes.size());
    return {bytes.begin() + offset, bytes.begin() + std::min(offset + count, bytes.size())};
}

const ByteVector kBilevel = MakeBmp(1, 2, 1, {1, 0}, {kBlack, kWhite});
const ByteVector kGreys = MakeBmp(3, 1, 8, {0, 1, 2}, {{10, 10, 10}, {128, 128, 128}, {250, 250, 250}});
const ByteVector kDirect = MakeBmp(3, 2, 24, {0x010203, 0, 0, 0, 0, 0x040506});

TEST(BmpWriter, RunsAndLiteralStretches) {
    const auto coded = [](auto encode, const ByteVector& row, std::size_t width) {
        ByteVector out;
        encode(row, width, out);
        return out;
    };
    // A run stops at 254 pixels, so 300 become 254 + 46; the final 0, 0 ends the row.
    EXPECT_EQ(coded(BmpEncodeRle8, ByteVector(300, 7), 300), (ByteVector{254, 7, 46, 7, 0, 0}));
    // Three literals need a zero byte to stay 16-bit aligned. The lone 5 becomes a run of one,
    // because after a 0 the counts 0 to 2 are escape codes.
    EXPECT_EQ(coded(BmpEncodeRle8, {1, 2, 3, 4, 4, 4, 5}, 7), (ByteVector{0, 3, 1, 2, 3, 0, 3, 4, 1, 5, 0, 0}));
    // Width 10 ends the row before 0xFF. The literals 4 to 8 start in the middle of a byte, so
    // they are shifted into 0x45, 0x67, 0x80 and then padded to an even length.
    EXPECT_EQ(coded(BmpEncodeRle4, {0x12, 0x33, 0x34, 0x56, 0x78, 0xFF}, 10),
              (ByteVector{2, 0x12, 3, 0x33, 0, 5, 0x45, 0x67, 0x80, 0, 0, 0}));
    EXPECT_EQ(coded(BmpEncodeRle4, {0x9F}, 1), (ByteVector{1, 0x90, 0, 0}));
}

TEST(BmpWriter, LongNoisyRowsSurviveCoding) {
    for (const int bits : {4, 8}) {
        std::vector<std::uint32_t> values(254, 1);
        // Neighbours always differ here, and 509 pixels exceed what one count byte can hold, so
        // the literal stretch has to be split. The largest value, 14, still fits 4 bits.
        for (int x = 0; x < 509; ++x)
            values.push_back(x % 13 + 2);
        const ByteVector source = MakeBmp(763, 1, bits, values, PaletteFromBytes(NoiseBytes(48)));
        EXPECT_EQ(Convert("BMP", source, "BMP", "BMPFLAV=RLE").picture.pixels, DecodeBmp(source).pixels);
    }
}

TEST(BmpWriter, HeadersOfEachFlavour) {
    ByteBuilder windows;
    // The resolution settings act as pitches: 10,000,000 / 2540 = 3937 pixels per metre.
    // Compression stays 0 because RLE has no 1-bit form. The black bottom row is stored first.
    windows.Text("BM").U32(70, 0, 62, 40, 1, 2).U16(1, 1).U32(0, 0, 3937, 7874, 0, 0).U32(0, 0xFFFFFF, 0, 0x80);
    EXPECT_EQ(Convert("BMP", kBilevel, "BMP", "BMPHR=2540 BMPVR=1270 BMPMAT=ON BMPFLAV=RLE").bytes, windows.Data());

    ByteBuilder os2;
    os2.Text("BM").U32(40, 0, 32, 12).U16(1, 2, 1, 1).U8(0, 0, 0, 255, 255, 255).U32(0, 0x80);
    EXPECT_EQ(Convert("BMP", kBilevel, "BMP", "BMPFLAV=OS/2").bytes, os2.Data());

    const ByteVector coded = Convert("BMP", kGreys, "BMP", "BMPFLAV=RLE BMPHR=847 BMPVR=847 BMPMAT=ON").bytes;
    EXPECT_EQ(Slice(coded, 30, 24), ByteBuilder{}.U32(1, 16, 11806, 11806, 256, 0).Data());
    // Pixels start at 14 + 40 + 256 * 4 = 1078. Asking for 99 bytes also proves that nothing
    // follows the end-of-bitmap code 0, 1.
    EXPECT_EQ(Slice(coded, 1078, 99), (ByteVector{0, 3, 0, 1, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Convert("BMP", kGreys, "BMP", "BMPFLAV=rle").bytes[30], 0);
}

TEST(BmpWriter, DepthsAreRoundedUp) {
    for (const auto& [asked, written] : {std::pair{"2", 4}, {"5", 8}, {"16", 24}})
        EXPECT_EQ(Convert("BMP", kDirect, "BMP", Concat("BMPDEP=", asked)).picture.bits, written);
}

TEST(DibWriter, TheMetafileStretchesTheBitmapToTheRequestedSize) {
    ByteBuilder expected;
    // Sizes count 16-bit words: 9 + 5 + 5 + 46 + 3 = 68.
    expected.U16(1, 9, 0x300).U32(68).U16(10).U32(46).U16(0);
    expected.U32(5).U16(0x020C, 4, 6).U32(5).U16(0x020B, 0, 0);
    // Heights precede widths: the 2 by 3 source is stretched to 4 by 6.
    expected.U32(46).U16(0x0F43).U32(0xCC0020).U16(0, 2, 3, 0, 0, 4, 6, 0, 0);
    expected.U32(40, 3, 2).U16(1, 24).U32(0, 24, 11811, 11811, 0, 0);
    // Each 9-byte row is padded to 12, bottom row first, with blue leading each pixel.
    expected.Fill(6).U8(6, 5, 4).Fill(3).U8(3, 2, 1).Fill(9).U32(3).U16(0);
    EXPECT_EQ(Convert("BMP", kDirect, "DIB", "DIBUNITS=MULT DIBW=2").bytes, expected.Data());
}

TEST(DibWriter, RotationTurnsBothSizesAndDitheringScalesThePixels) {
    const auto sizes = [](std::string_view settings) {
        // Offset 50 is where the stretch record holds source height, width and origin, then
        // destination height and width.
        return Slice(Convert("BMP", kDirect, "DIB", Concat("DIBUNITS=MULT DIBW=2 ", settings)).bytes, 50, 12);
    };
    EXPECT_EQ(sizes("DIBROT=90"), ByteBuilder{}.U16(3, 2, 0, 0, 6, 4).Data());
    EXPECT_EQ(sizes("BMPDIBCPROC=DITH"), ByteBuilder{}.U16(4, 6, 0, 0, 4, 6).Data());
    // 40000 does not fit the record's signed 16-bit sizes.
    EXPECT_EQ(Convert("BMP", kDirect, "DIB", "DIBUNITS=PIX DIBW=40000").status, Status::OutOfBounds);
}

TEST(DibWriter, PaletteRecordsBeginWithWhiteAndBlack) {
    ByteBuilder expected;
    expected.U32(11).U16(0x00F7, 0x300, 2).U32(0xFFFFFF, 0, 0).U32(4).U16(0x0234, 0).U32(3).U16(0x0035);
    const ByteVector file = Convert("BMP", kBilevel, "DIB").bytes;
    EXPECT_EQ(Slice(file, 38, expected.Size()), expected.Data());
    // The end record takes 6 bytes and the last stored row, which is the top one, takes 4.
    EXPECT_EQ(file[file.size() - 10] & 0x80, 0) << "The white top pixel has become index 0.";
}

TEST(DibWriter, TheDepthLimitIsRoundedDownAndLeavesOutThePaletteRecords) {
    // The bitmap header is at 66 only when no palette records precede it; its depth field is 14
    // bytes in.
    for (const auto& [limit, depth] : {std::pair{"3", 1}, {"7", 4}, {"23", 8}, {"24", 24}})
        EXPECT_EQ(Convert("BMP", kDirect, "DIB", Concat("DIBMAXDEP=", limit)).bytes.at(66 + 14), depth) << limit;
}

TEST(QdmWriter, EntriesAndHeader) {
    const ByteVector file =
        Convert("BMP", kBilevel, "QDM", "QDMDF1=Serif QDMCOMP=on QDMHR=100 QDMVR=200 QDMMAT=ON").bytes;
    // The third index entry starts at 4 + 2 * 10 = 24, and its length follows the 2-byte tag. The
    // expected offset of the fonts depends on it.
    const std::size_t capsSize = file.at(26);
    ByteBuilder index;
    index.U16(0x8001, 5)
        .U16(1)
        .U32(88, 104)
        .U16(2)
        .U32(6, 192)
        .U16(3)
        .U32(capsSize, 198)
        .U16(4)
        .U32(72, 198 + capsSize)
        .U16(100);
    EXPECT_EQ(Slice(file, 0, index.Size()), index.Data());
    EXPECT_EQ(Slice(file, 106, 12), ByteBuilder{}.U16(0, 0).U32(1, 2).Data());
    EXPECT_EQ(Slice(file, 104 + 66, 22), ByteBuilder{}.U8(1, 0, 8, 0x80).U16(0, 0, 0, 1, 0, 100, 200, 1, 16384).Data());
    ByteBuilder fonts;
    // Each font record is 36 bytes; the one numbered -1 closes the table.
    fonts.U16(0, 0).Text("Serif").PadTo(36).U16(-1, 0).Text("Default").PadTo(72);
    EXPECT_EQ(Slice(file, 198 + capsSize, 72), fonts.Data());
    EXPECT_EQ(Slice(Convert("BMP", kDirect, "QDM", "QDMCOMP=ON").bytes, 0, 4), ByteBuilder{}.U16(0xC001, 4).Data());
}

TEST(QdmWriter, ASourceWithoutOperatorsLeavesTheirEntryEmpty) {
    TestDevice source{"PGL"};
    source.flags = {DeviceFlag::Vector, DeviceFlag::YUp};
    source.width = source.height = 100;
    source.pitchX = source.pitchY = kPitch100Dpi;
    TestDevice dest{"QDM"};
    SizeSpec size;
    dest.sizeSpec = &size;
    ASSERT_OK(SetupDestGeometry(source, dest));
    ASSERT_OK(WriterLookup("QDM", *dest.tags)->open(source, dest));
    ASSERT_OK(DriverNext(dest));
    ASSERT_OK(DriverClose(dest));
    const ByteVector file = ByteBuilder{}.Add(dest.file->Contents()).Data();
    ASSERT_EQ(Slice(file, 0, 4), ByteBuilder{}.U16(0x8001, 4).Data());
    // The entry must still be listed, fourth in the index, with length 0.
    EXPECT_EQ(Slice(file, 4 + 3 * 10, 6), ByteBuilder{}.U16(100).U32(0).Data());
}

TEST(QdmWriter, ADrawingIsStoredAtTheDestinationsSizeInItsOwnColours) {
    const QdmFile drawing =
        QdmFile::Drawing(100, 50).Add(op::LineColor{{1, 2, 3}}).Add(op::MoveTo{}).Add(op::LineTo{{100, 50}});
    // QDMW=1 gives a width of 300, so coordinates grow by 300 / 100 = 3 and the height follows to
    // 150.
    const std::vector<StoredOp> ops = OpsOfQdm(Convert("QDM", drawing.Data(), "QDM", "QDMW=1 QDMCOMP=ON").bytes);
    EXPECT_EQ(OpsOfKind<op::LineColor>(ops).at(0).value, (Rgb{1, 2, 3}));
    EXPECT_EQ(OpsOfKind<op::LineTo>(ops).at(0).to, (Point{300, 150}));
}

TEST(NulWriter, ReadsEverythingAndWritesNothing) {
    const ByteVector drawing =
        QdmFile::Drawing(300, 200).Add(op::LineColor{{1, 2, 3}}).Add(op::MoveTo{}).Add(op::LineTo{{300, 200}}).Data();
    for (const auto& [key, source] : {std::pair{"BMP", kGreys}, {"BMP", kDirect}, {"QDM", drawing}}) {
        const Converted result = Convert(key, source, "nul");
        EXPECT_OK(result.status);
        EXPECT_TRUE(result.bytes.empty());
    }

    // Its palette has two entries, so its depth is one bit whatever it was; it may be driven any number of times.
    TestDevice source{"BMP"};
    TestDevice nul{"NUL"};
    nul.bits = 8;
    ASSERT_OK(WriterLookup("NUL", *nul.tags)->open(source, nul));
    EXPECT_EQ(nul.bits, 1);
    EXPECT_EQ(nul.palette, (Palette{kBlack, kWhite}));
    // The writer is opened once, so the second round runs on an already closed device.
    for (int i = 0; i < 2; ++i) {
        EXPECT_OK(DriverNext(nul));
        EXPECT_OK(DriverClose(nul));
    }
    EXPECT_TRUE(nul.file->Contents().empty());
}

}  // namespace
}  // namespace qv
