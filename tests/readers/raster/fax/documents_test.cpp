// Group 4 containers and the other document images.

#include "codes.h"
#include "support/convert.h"

namespace qv {
namespace {

// Each row is coded against the one above it, and the first against an all-white row: a horizontal
// code with white 2 and black 3, then 1 for the end at pixel 8; both edges moved right by one; a
// pass over the black run. These 22 bits pack into three bytes, so two zero bits of padding follow
// the last row.
const std::string kGroup4 = kRowAfterWhite + kShiftedRight + kPassed;
const Rows kPicture{"..###...", "...###..", "........"};
const Rows kNegative{"##...###", "###...##", "########"};

// The size stands as digits at 1033 and the resolution at 1161. The header stops at 1408, so a
// caller chooses whether the data follow there or after filling up to 2048.
ByteBuilder Cals(std::string_view size) {
    return ByteBuilder{}.Text("srcdocid").PadTo(1033).Text(size).PadTo(1161).Text("0400").PadTo(1408);
}

// The codes are packed to match the order flag: 1 means high bit first. Sense 0 exchanges black
// and white. The word at 88 holds the offset of the data, 130.
ByteVector Kofax(int order, int sense) {
    ByteBuilder file;
    file.PadTo(12).U16(1, 3, 3).U8(order, sense).PadTo(88).U32(130).PadTo(130);
    return file.Add(Coded(kGroup4, order != 0 ? BitOrder::HighFirst : BitOrder::LowFirst));
}

TEST(Group4, EveryContainerGivesTheSamePage) {
    const ByteVector cals = Cals("000008,000003").PadTo(2048).Add(Coded(kGroup4));
    // Three coded rows under a height of four still give a picture, with the fourth row white and
    // a warning. Under a height of five the same data are an error, as the list further down
    // shows.
    ExpectPictures("CAL", {{"a filled header", cals, kPicture},
                           {"a short header", Cals("000008,000003").Add(Coded(kGroup4)).PadTo(2048), kPicture},
                           {"no last row",
                            Cals("000008,000004").PadTo(2048).Add(Coded(kGroup4)),
                            {kPicture[0], kPicture[1], kPicture[2], kPicture[2]},
                            Ending::Cut}});
    // The little-endian words put the height 3 at offset 4 and the width 8 at offset 10.
    for (const char* key : {"ATT", "CG4"})
        ExpectPictures(key, {{"", ByteBuilder{}.U16(0, 0, 3, 0, 0, 8).PadTo(26).Add(Coded(kGroup4, BitOrder::LowFirst)),
                              kPicture}});
    ExpectPictures("KFX", {{"", Kofax(0, 1), kPicture}, {"inverted", Kofax(1, 0), kNegative}});
    ExpectPictures("ED5", {{"", BigEndian().PadTo(24).U32(8, 3).PadTo(512).Add(Coded(kGroup4)), kPicture}});
    // Pitches are tenths of a micrometre, so the header's 400 dots per inch give 254000 / 400 =
    // 635.
    EXPECT_EQ(Described("CAL", cals).pitchY, 635);
    EXPECT_EQ(Described("KFX", Kofax(1, 0)).paletteInfo.blackIndex, 0);

    ExpectErrors("CAL",
                 {{"two rows missing", Cals("000008,000005").PadTo(2048).Add(Coded(kGroup4)), Status::UnexpectedEnd},
                  {"no width", Cals("000000,000003").PadTo(2048), Status::Corrupt},
                  {"too wide", Cals("999999,000003").PadTo(2048), Status::OutOfBounds},
                  {"no id", Patched(cals, 0, 'x'), Status::WrongFlavour}});
    ExpectErrors("KFX", {{"another coding", Patched(Kofax(0, 1), 16, 2), Status::Corrupt}});
}

// Group 4 rows cannot be found again after a code that no table knows.
TEST(Group4, BelowABadCodeThePageIsWhite) {
    // The second row keeps its runs 2 and 3 from before the bad code and is completed in white, so
    // it looks like the first. The codes of the shifted row are still in the data, but must not be
    // decoded into the third row.
    const ByteVector file =
        Cals("000008,000003").PadTo(2048).Add(Coded(kRowAfterWhite + "001 0111 10 000000001 1010" + kShiftedRight));
    ExpectPictures("CAL", {{"", file, {kPicture[0], kPicture[0], "........"}}});
    EXPECT_EQ(Convert("CAL", file).warnings, std::vector{Warning::DamagedFaxCoding});
}

// Such a row is cut to the width, or completed in white, and decoding goes on.
TEST(Group4, ARowThatMissesTheWidthIsDamage) {
    // The first row adds up to 2 + 3 + 7 + 0 = 12 pixels and loses four. The second stops at 5 and
    // gets three white ones. Both then equal the first row of kPicture, so the two rows that are
    // coded against it come out right only if decoding resumes at the correct bit.
    const std::string rows[] = {
        "001 0111 10 001 1111 0000110111",  // Two horizontal runs too many.
        "001 0111 10" + kEol,
    };
    for (const std::string& row : rows) {
        const ByteVector file = Cals("000008,000003").PadTo(2048).Add(Coded(row + kShiftedRight + kPassed));
        ExpectPictures("CAL", {{"", file, kPicture}});
        EXPECT_EQ(Convert("CAL", file).warnings, std::vector{Warning::DamagedFaxCoding}) << row;
    }
}

// Eight pixels by two in white, black, red and blue.
ByteBuilder DataBeam(int planes) {
    // The palette at 163 has four entries of three 16-bit words, red, green and blue, with the
    // value in the high byte. The width and height are the words at 99, and the number of planes
    // is the byte at 92.
    ByteBuilder file = BigEndian();
    file.Text("ab.").PadTo(29).U32(85, 0, 187).PadTo(92).U8(planes).PadTo(99).U16(8, 2).PadTo(114).U16(4).PadTo(149);
    return file.U8(8, 2).U32(78).PadTo(163).U16(0xFF00, 0xFF00, 0xFF00, 0, 0, 0, 0xFF00, 0, 0, 0, 0, 0xFF00);
}

// The length counts the type, the row and the plane as well as the data, but not itself: two bytes
// of rows give 6.
ByteVector DbxRecord(int type, int row, int plane, const ByteVector& rows) {
    return BigEndian().U16(rows.size() + 4).U8(type).U16(row).U8(plane).Add(rows);
}

TEST(DataBeam, PutsRecordsOfEveryCodingInTheirPlaces) {
    const auto low = [](const std::string& bits) { return Coded(bits, BitOrder::LowFirst); };
    // Plane 0 is the low bit of a pixel's index: 0x50 in plane 0 and 0x30 in plane 1 give the
    // indexes 0, 1, 2, 3, hence ".#RB". Coded rows come out mirrored, unlike raw ones: runs of 2,
    // 3 and 3 are expected as "...###..".
    ExpectPictures("DBX",
                   {
                       {"planes in descending order",
                        DataBeam(2).Add(DbxRecord(1, 0, 1, {0x30, 0})).Add(DbxRecord(1, 0, 0, {0x50, 1})),
                        {".#RB....", ".......#"}},
                       {"rows out of order",
                        DataBeam(1)
                            .Add(DbxRecord(2, 1, 0, low(kRuns233 + kEol)))
                            .Add(DbxRecord(2, 0, 0, low(kEol + "10011" + kEol))),
                        {"........", "...###.."}},
                       {"two-dimensional",
                        DataBeam(1).Add(DbxRecord(5, 0, 0, low(kRuns233 + kEol + "0" + kShiftedRight + kEol + "1"))),
                        {"...###..", "..###..."}},
                   });
    ExpectErrors("DBX", {
                            {"record type", DataBeam(1).Add(DbxRecord(3, 0, 0, {0})), Status::Corrupt},
                            {"no end of line",
                             DataBeam(1).Add(DbxRecord(5, 0, 0, low(kRuns233 + kEol + "0" + kShiftedRight + "1000"))),
                             Status::WrongFlavour},
                            {"no rows", DataBeam(1), Status::UnexpectedEnd},
                        });
}

// Each field is a code, a length and that many bytes. The size field has 9, a unit byte and four
// words, and the coding field has 3, of which the last gives the bit order: 0 for high bit first,
// 1 for low.
ByteBuilder IocaFields(int coding, int width, int height, int order = 0) {
    ByteBuilder file = BigEndian();
    return file.U8(0x70, 0, 0x91, 1, 0xFF, 0x94, 9, 0).U16(2000, 1000, width, height).U8(0x95, 3, coding, 1, order);
}

// Image data have a two-byte code and a two-byte length, unlike the fields above with one byte for
// each.
ByteVector ImageData(const ByteVector& data) {
    return BigEndian().U16(0xFE92, data.size()).Add(data);
}

TEST(Ioca, JoinsItsDataFieldsAndFindsAMissingSize) {
    const ByteVector data = Coded(kGroup4 + kEol + kEol);
    // The first byte ends inside the code 10 of the black run, 001 0111 1|0, so the fields must be
    // joined before decoding. Rows cannot be decoded field by field.
    const ByteVector head{data[0]};
    const ByteVector tail(data.begin() + 1, data.end());
    // The 30 in here matches neither the 26 bytes that follow the introducer the first time nor
    // the 9 that follow it the second time, so the picture must not depend on it.
    const ByteVector introducer{0, 30, 0xD3, 0xEE, 0xFB, 0, 0, 0};
    ByteBuilder wrapped;
    wrapped.U8(0, 2, 0xD3, 0xA6, 0xFB, 0, 0, 0, 9, 9).Add(introducer).Add(IocaFields(130, 8, 3)).Add(ImageData(head));
    // The first row is one-dimensional, so its runs 2 + 3 + 3 give the width 8 when the size field
    // has none. The height is then the number of rows before the last end-of-line code.
    const std::string mmr = kEol + "1" + kRuns233 + kEol + "0" + kShiftedRight + kPassed + kEol + "1";
    ExpectPictures(
        "ICA",
        {
            {"bare", IocaFields(130, 8, 3).Add(ImageData(head)).Add(ImageData({})).Add(ImageData(tail)), kPicture},
            {"in structured fields", wrapped.Add(introducer).Add(ImageData(tail)), kPicture},
            {"no height, low bit first",
             IocaFields(130, 8, 0, 1).Add(ImageData(Coded(kGroup4 + kEol + kEol, BitOrder::LowFirst))), kPicture},
            {"no size", IocaFields(1, 0, 0).Add(ImageData(Coded(mmr))), kPicture},
            {"plain", IocaFields(3, 8, 3).Add(ImageData({0x38, 0x1C, 0})).U8(0x93, 0), kPicture},
            {"line ends",
             IocaFields(130, 8, 3).Add(ImageData(head)).Text("\r\n").Add(ImageData(tail)).PadTo(3600).Text("\r\n"),
             kNegative},
        });
    // A row past the width, 8 + 3 = 11 here, refuses the file, where CALS only warns. A missing
    // width is refused with coding 130, though coding 1 can find it above.
    ExpectErrors("ICA",
                 {
                     {"four bits", IocaFields(3, 8, 3).U8(0x96, 1, 4).Add(ImageData(data)), Status::WrongFlavour},
                     {"no width", IocaFields(130, 0, 3).Add(ImageData(data)), Status::WrongFlavour},
                     {"an irregular row", IocaFields(130, 8, 1).Add(ImageData(Coded("0000011"))), Status::WrongFlavour},
                     {"a foreign field", IocaFields(3, 8, 3).U8(0, 8, 0xD3, 0xA8, 0xA8, 0, 0, 0), Status::WrongFlavour},
                 });
    // The unit byte 0 means ten inches, so 1000 dots are 100 to the inch: 254000 / 100 = 2540.
    EXPECT_EQ(Described("ICA", IocaFields(3, 8, 3).Add(ImageData(data))).pitchY, 2540);
}

// Both put the whole picture together in open: DataBeam's records, and the rows of an IOCA image without a height.
TEST(DocumentImages, PutTogetherInOpenCanBeCancelledThere) {
    const std::pair<const char*, ByteVector> cases[] = {
        {"DBX", DataBeam(1).Add(DbxRecord(1, 0, 0, {0x30, 0}))},
        {"ICA", IocaFields(130, 8, 0).Add(ImageData(Coded(kGroup4 + kEol + kEol)))},
    };
    for (const auto& [key, bytes] : cases) {
        TestDevice source{key, bytes};
        // Aborts at the first question, so the test fails if open never asks.
        source.cancel = [](JobStatus&) { return true; };
        EXPECT_EQ(OpenReader(source), Status::UserAbort) << key;
    }
}

TEST(KnowledgeAccess, RunsAreNibblesThatMayContinue) {
    ByteBuilder file;
    // Entries have ten bytes, not the twelve of TIFF, because the count is a 16-bit word. The rows
    // therefore start at 8 + 2 + 5 * 10 = 60, the value of tag 273.
    file.Text("II").U16(42).U32(8).U16(5);
    for (const auto& [tag, value] : {std::pair{256, 14}, {257, 2}, {259, 32800}, {273, 60}, {294, 200}})
        file.U16(tag, 3, 1).U32(value);
    // A byte count comes before each row. Nibbles are taken from the high end of each word, and
    // one with its top bit set adds eight times its low bits to the run before: 3, 9, 2, 1 is
    // white 3 + 8 = 11, black 2, white 1. The second row adds up to 13 of 14 pixels and ends in
    // white.
    file.U16(2, 0x3921).U16(4, 0x0111, 0x2900);
    // The marks may say either order, but the file is little-endian all the same.
    const ByteVector marked = Patched(Patched(file, 0, 'M'), 1, 'M');
    const Rows rows{"...........##.", "#.#..........."};
    ExpectPictures("CPR", {{"", file, rows}, {"Motorola marks", marked, rows}});
    EXPECT_EQ(Described("CPR", file).pitchY, 1270);
    // The compression entry starts at 30 with its value at 36, so the first patch changes the
    // coding and the second turns the tag into another one.
    ExpectErrors("CPR", {{"compression", Patched(file, 36, 1), Status::WrongFlavour},
                         {"no compression", Patched(file, 30, 44), Status::WrongFlavour},
                         {"a version in Motorola order", Patched(Patched(marked, 2, 0), 3, 42), Status::WrongFlavour}});
}

ByteBuilder Wicat(std::endian order, int type) {
    return ByteBuilder{order}.PadTo(512).U16(type, 64).PadTo(576);
}

TEST(Wicat, ReadsBothByteOrdersAndColoursOnEitherSideOfTheImage) {
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        // The second byte counts the words after the first six bytes. Colour 1 gets its red from
        // the high byte of 0xFF12; the low byte is dropped.
        const ByteVector red = ByteBuilder{order}.U8(0x64, 6).Fill(4).U16(0, 0, 1, 0xFF12, 0, 0);
        // The corners 13, 22 and 10, 20 are inclusive, so the image has four by three pixels. A
        // packet's top two bits give its kind and the rest a count of bytes, each row being one
        // byte: 0x50 literally, then no change, then every bit changed, against the row above.
        const ByteVector differences =
            ByteBuilder{order}.U8('Z', 0).U16(13, 22, 10, 20).U32(4).U8(0x01, 0x50, 0x41, 0x81);
        // 0xC2 repeats 0x1B twice. At two bits a pixel that is 0, 1, 2, 3 in both rows.
        const ByteVector plain = ByteBuilder{order}.U8('[', 0).U16(0, 0, 3, 1, 2).U8(0xC2, 0x1B);
        ExpectPictures("GED", {
                                  {"differences",
                                   Wicat(order, 1).U8(0xCB, 1).Fill(14).Add(differences).Add(red),
                                   {"#R#R", "#R#R", "R#R#"}},
                                  {"a packet over two rows", Wicat(order, 0).Add(red).Add(plain), {".RM#", ".RM#"}},
                              });
        // Colour 5 does not fit the image's one bit, so the depth must grow to four bits, the
        // other palette entries keeping their defaults.
        const DeviceFields deepened =
            Described("GED", Wicat(order, 0).U8(0x68, 7).Fill(4).U16(0, 0, 5, 1, 2, 3, 0).Add(differences));
        EXPECT_EQ(deepened.bits, 4);
        EXPECT_EQ(deepened.palette.at(1), (Rgb{0, 255, 255}));
        EXPECT_EQ(deepened.palette.at(4), kBlack);
        EXPECT_EQ(deepened.palette.at(5), (Rgb{16, 32, 48}));
        EXPECT_EQ(Point(deepened.x, deepened.y), Point(10, 20));
        ExpectErrors("GED", {{"type", Wicat(order, 9), Status::WrongFlavour},
                             {"colour record", Wicat(order, 1).U8(0x64, 5).Fill(14), Status::Corrupt}});
    }
}

}  // namespace
}  // namespace qv
