// One page of three rows in every fax container.

#include "codes.h"
#include "support/convert.h"

namespace qv {
namespace {

constexpr auto kHigh = BitOrder::HighFirst;
constexpr auto kLow = BitOrder::LowFirst;

// The last row ends in a code so short that it shares its byte with the one before.
const std::string kRowCodes[] = {"0111 10 011000 01001010", "00110101 11 011000 00110011", "011000 00110010 10"};
// A make-up code for 1728 needs a terminating code after it, here white 0.
const std::string kWhiteRow = "010011011 00110101";
// Every row adds up to 1728, with the long white runs made of 1664 and a rest: the first is 2 + 3
// + 1664 + 59, the second 0 + 2 + 1664 + 62, the third 1664 + 61 + 3.
const Rows kPage{"..###" + std::string(1723, '.'), "##" + std::string(1726, '.'), std::string(1725, '.') + "###"};

// The last row of kPage, with a code that no table knows where its black run should be.
const std::string kDamagedRowCodes[] = {kRowCodes[0], kRowCodes[1], "011000 00110010 000000001 1010"};

// Extra white rows come first, for containers whose first row or rows the reader leaves out. The
// expected picture is kPage in either case, so a wrong count shows as a white row too many or a
// row of the page missing.
ByteVector Page(BitOrder order, int extraRows = 1, std::span<const std::string> rows = kRowCodes) {
    std::string bits = kEol;
    for (int row = 0; row < extraRows; ++row)
        bits += kWhiteRow + kEol;
    for (const std::string& row : rows)
        bits += row + kEol;
    // With the code after the last row, these five make the six end-of-line codes in a row that
    // end a page.
    return Coded(bits + kEol + kEol + kEol + kEol + kEol, order);
}

// A length word before each row, and `prefix` bytes before that.
ByteVector Records(BitOrder order, int prefix, std::span<const std::string> rows = kRowCodes) {
    ByteBuilder records;
    // Each row is packed by itself and so starts on a byte, without end-of-line codes. The length
    // counts the row's bytes only: the first row has 20 bits and takes 3.
    for (const std::string& row : rows)
        records.Fill(prefix, 9).U16(Coded(row).size()).Add(Coded(row, order));
    return records;
}

// Each row stands between the escape sequences ESC + and ESC x, and is padded to a whole byte
// before the second.
ByteVector MarkedRows(std::span<const std::string> codes = kRowCodes) {
    ByteBuilder rows;
    for (const std::string& row : codes)
        rows.U8(27, '+').Add(Coded(row + kEol)).U8(27, 'x');
    return rows;
}

// The page starts at 8.
ByteVector WithDirectory(const ByteVector& page, std::initializer_list<std::pair<int, int>> entries) {
    // The second word points at the directory, 108, right after the fraction 400 / 2 at 100, which
    // an entry can name as a resolution of 200. A page must end before 100, or these offsets no
    // longer hold.
    ByteBuilder file;
    file.U32(0, 108).Add(page).PadTo(100).U32(400, 2).U16(entries.size());
    for (const auto& [tag, value] : entries)
        file.U16(tag, 4).U32(1, value);
    return file;
}

// A TIFF file of one strip that says black is zero, as these fax products' files do.
ByteVector FaxTiff(const ByteVector& page) {
    ByteBuilder file;
    // The page lies at 8 and the directory follows it, so its offset depends on the size of the
    // page. Tag 262 is 1, yet the tests expect black runs to stay black.
    file.Text("II").U16(42).U32(8 + page.size()).Add(page).U16(7);
    const int size = static_cast<int>(page.size());
    for (const auto& [tag, value] :
         {std::pair{256, 1728}, {257, 3}, {258, 1}, {259, 3}, {262, 1}, {273, 8}, {279, size}})
        file.U16(tag, 4).U32(1, value);
    return file.U32(0);
}

// The record has 14 bytes before its page. Without `fine`, every decoded row is given twice.
ByteVector CanRecord(int fine, int rows, const ByteVector& page) {
    return ByteBuilder{}.U8(0, 0, fine).U16(0, rows).U32(page.size()).Fill(3).Add(page);
}

ByteBuilder Header() {
    return ByteBuilder{};
}

TEST(FaxFiles, EveryContainerGivesTheSamePage) {
    // Containers that are read alike share an entry, their keys separated by blanks. CG3 appears
    // with both bit orders and nothing in the file that names the order, so the reader must find
    // it from the codes; bits before the first end-of-line code are skipped. The second set of
    // records for TGS must be left alone, because the header gives a height of 3. In CPF, a byte
    // up to 64 is a run of one less, 64 + n is n * 64 pixels, and 105 ends a row: 90, 62, 4 is
    // white 1664 + 61, black 3.
    const struct {
        const char* keys;
        ByteVector bytes;
        int pitchX;
        int pitchY;
    } cases[] = {
        {"CG3 FAX", Page(kHigh, 0), 1270, 1270},
        {"CG3", Page(kLow, 0), 1270, 1270},
        {"CG3", Header().Add(Coded("1000 11", kLow)).Add(Page(kLow, 0)), 1270, 1270},
        {"SMF", Header().Text("FAX1D").U16(216).PadTo(16).Add(Page(kLow)), 1270, 2540},
        {"ADT F01 F02", Page(kLow, 2), 1246, 2592},
        {"EZF", Page(kHigh), 1246, 2592},
        {"WPF", Header().PadTo(14).U16(1).PadTo(54).Add(Page(kHigh)), 1270, 1270},
        {"RIC 001", Header().PadTo(129).U8(1).U16(204, 0, 216, 8).PadTo(256).Add(Page(kLow)), 1246, 1270},
        {"SCI", Header().Text("DT=").Add(Page(kLow)), 1270, 1270},
        {"JTF", Header().U8(0, 1).PadTo(8).Add(Page(kLow)), 1270, 1270},
        {"F96", Header().PadTo(1024).Add(Page(kLow)), 1270, 2540},
        {"BRK 301", Header().PadTo(4).U16(204, 98).PadTo(128).Add(Page(kHigh)), 1246, 2592},
        {"TEF", Header().U8(7).PadTo(16).Add(Page(kLow)), 1270, 2540},
        {"PRD", Header().PadTo(128).Add(Page(kLow)), 1270, 2540},
        {"OAZ XFX", Header().U8(15, 15, 15, 15, 1, 0, 0, 0, 1, 255).PadTo(1024).Add(Page(kLow)), 1270, 1270},
        {"MIF", WithDirectory(Page(kHigh, 0), {{273, 8}, {283, 100}}), 1270, 1270},
        {"MIF", WithDirectory(Header().Add(Coded("1000", kLow)).Add(Page(kLow, 0)), {{266, 2}}), 1270, 2540},
        {"CFP", WithDirectory(Page(kHigh), {{256, 1728}}), 1270, 2540},
        {"GAM", WithDirectory(Page(kLow, 0), {{273, 8}}), 1270, 2540},
        {"DXN", MarkedRows(), 1246, 2592},
        {"DXN", Header().U8(27, 27).Add(MarkedRows()), 1246, 1296},
        {"TBF", Header().U8(0, 0, 0, 1).PadTo(256).Add(Records(kHigh, 1)), 1270, 1270},
        {"TGS TRI", Header().PadTo(256).Add(Records(kHigh, 1)), 1270, 2540},
        {"TGS", Header().PadTo(5).U16(3).PadTo(256).Add(Records(kHigh, 1)).Add(Records(kHigh, 1)), 1270, 2540},
        {"JET FFF", Header().Text("xSSF..").Add(Records(kLow, 0)), 1270, 1270},
        {"CPF", Header().PadTo(100).U8(105, 105, 0xE3, 105, 1, 3, 105, 90, 62, 4, 105), 1270, 2540},
        {"EFX EF3 FTF", FaxTiff(Page(kHigh, 0)), 847, 847},
        {"CAN", Header().Text("FX01").PadTo(18).Add(CanRecord(1, 3, Page(kLow, 0))), 1270, 1270},
    };
    for (const auto& [keys, bytes, pitchX, pitchY] : cases) {
        for (const std::string_view key : Split(keys, ' ')) {
            ExpectPictures(key, {{"", bytes, kPage}});
            // Resolutions are turned into pitches rounded up: BRK's 204 by 98 dots per inch are
            // 1245.1 and 2591.8, so 1246 and 2592.
            const DeviceFields source = Described(key, bytes);
            EXPECT_EQ(Point(source.pitchX, source.pitchY), Point(pitchX, pitchY)) << key;
        }
    }
}

TEST(FaxFiles, RefuseWrongHeadersAndDataWithoutAPage) {
    // A file without its container's marks is of the wrong flavour, while one that is recognised
    // but gives no page ends unexpectedly. WPF stops at 53, one byte before the place of its page.
    // The first CG3 file does contain a page, but only after 10100 bytes without an end-of-line
    // code, which is too far in.
    const std::tuple<const char*, ByteVector, Status> cases[] = {
        {"CG3", Header().Fill(10100, 0xFF).Add(Page(kLow)), Status::WrongFlavour},
        {"CG3", {}, Status::WrongFlavour},
        {"SMF", Page(kLow), Status::WrongFlavour},
        {"SCI", Page(kLow), Status::WrongFlavour},
        {"CAN", Page(kLow), Status::WrongFlavour},
        {"OAZ", Header().U8(15, 15, 15, 15, 1, 0, 0, 0, 1, 7), Status::WrongFlavour},
        {"TEF", Header().U8(5).PadTo(16), Status::UnsupportedSource},
        {"WPF", Header().PadTo(53), Status::UnexpectedEnd},
        {"PRD", Header().PadTo(200), Status::UnexpectedEnd},
        {"JTF", Header().PadTo(8).Add(Coded("1000" + kEol + "1011" + kEol, kLow)), Status::UnexpectedEnd},
        {"TBF", Header().PadTo(300), Status::UnexpectedEnd},
        {"GAM", WithDirectory(Page(kLow), {{256, 1000}}), Status::UnexpectedEnd},
        {"JET", Header().Text("no marker"), Status::UnexpectedEnd},
        {"CPF", Header().PadTo(101), Status::Corrupt},
        {"CPF", Header().PadTo(100).Fill(70000, 127), Status::OutOfBounds},
    };
    for (const auto& [key, bytes, status] : cases)
        EXPECT_EQ(ReadRaster(key, bytes).status, status) << key;
}

// Fax pages are decoded whole in open, so open asks whether to go on; CAN decodes a page at a time, after open.
TEST(FaxFiles, DecodingAPageCanBeCancelled) {
    const std::tuple<const char*, ByteVector, bool> cases[] = {
        {"CG3", Page(kLow, 0), true},
        {"JET", Header().Text("FF..").Add(Records(kLow, 0)), true},
        {"CAN", Header().Text("FX01").PadTo(18).Add(CanRecord(1, 3, Page(kLow, 0))), false},
    };
    for (const auto& [key, bytes, inOpen] : cases) {
        TestDevice source{key, bytes};
        source.cancel = [](JobStatus&) { return true; };
        EXPECT_EQ(OpenReader(source), inOpen ? Status::UserAbort : Status::Ok) << key;
        // Open succeeds here although the hook always says yes, so the abort has to come from
        // reading the pages.
        if (!inOpen) {
            EXPECT_EQ(ReadPages(source).status, Status::UserAbort) << key;
        }
    }
}

TEST(FaxFiles, OazAndCanHoldSeveralPages) {
    ByteBuilder oaz;
    // The byte at 8 is the number of pages, and the word at 61 the size of the first, which puts
    // the second at 1024 + 100 = 1124. The second page has no extra white row, so the row that OAZ
    // leaves out is the first of kPage.
    oaz.U8(15, 15, 15, 15, 1, 0, 0, 0, 2, 0)
        .PadTo(61)
        .U32(100)
        .PadTo(1024)
        .Add(Page(kLow))
        .PadTo(1124)
        .Add(Page(kLow, 0));
    EXPECT_EQ(PagesOf(ReadRaster("OAZ", oaz)), (std::vector{kPage, {kPage[1], kPage[2]}}));

    ByteBuilder can;
    // The first record counts two rows more than its page holds, and they come out white. The
    // second counts two, so the third row of its page is not used, and each of the two is doubled.
    can.Text("FC01").PadTo(18).Add(CanRecord(1, 5, Page(kLow, 0))).Add(CanRecord(0, 2, Page(kLow, 0)));
    const std::string white(1728, '.');
    EXPECT_EQ(
        PagesOf(ReadRaster("CAN", can, "BUFFERSIZE=1")),
        (std::vector<Rows>{{kPage[0], kPage[1], kPage[2], white, white}, {kPage[0], kPage[0], kPage[1], kPage[1]}}));
}

// The pages after it are read all the same.
TEST(FaxFiles, AMiddlePageThatCannotBeReadIsLeftOut) {
    ByteBuilder oaz;
    // The sizes of the first two pages stand six bytes apart, at 61 and 67, so the pages start at
    // 1024, 1124 and 1224.
    oaz.U8(15, 15, 15, 15, 1, 0, 0, 0, 3, 0).PadTo(61).U32(100).U16(0).U32(100).PadTo(1024).Add(Page(kLow));
    std::string noRows;  // Two ends of page: one for the row that is skipped, and one for the first row.
    for (int code = 0; code < 10; ++code)
        noRows += kEol;
    oaz.PadTo(1124).Add(Coded(noRows, kLow)).PadTo(1224).Add(Page(kLow, 0));
    ByteBuilder can;
    // A record that counts no rows is the page that cannot be read. Its size must still be used,
    // to find the record after it.
    can.Text("FC01").PadTo(18).Add(CanRecord(1, 3, Page(kLow, 0))).Add(CanRecord(1, 0, Page(kLow, 0)));
    can.Add(CanRecord(1, 2, Page(kLow, 0)));
    const struct {
        const char* key;
        ByteVector bytes;
        std::vector<Rows> pages;
        Status reason;
    } cases[] = {
        {"OAZ", oaz, {kPage, {kPage[1], kPage[2]}}, Status::UnexpectedEnd},
        {"CAN", can, {kPage, {kPage[0], kPage[1]}}, Status::Corrupt},
    };
    for (const auto& [key, bytes, pages, reason] : cases) {
        TestDevice source{key, bytes};
        ASSERT_OK(OpenReader(source));
        EXPECT_EQ(PagesOf(ReadPages(source)), pages) << key;
        // Lost pages are numbered from 1 by their place in the file, not among the pages that were
        // given.
        EXPECT_THAT(source.jobStatus->lostPages, testing::ElementsAre(testing::FieldsAre(2, reason))) << key;
    }
}

// Only a page whose height the file gives can be seen to be cut short.
TEST(FaxFiles, RowsThatTheFileLacksAreWhiteAndWarnedOf) {
    const std::string white(1728, '.');
    const ByteVector can = Header().Text("FX01").PadTo(18).Add(CanRecord(1, 5, Page(kLow, 0)));
    const ByteVector tgs = Header().PadTo(5).U16(5).PadTo(256).Add(Records(kHigh, 1));
    // In the first file the codes end with a proper end of page, so nothing is said to be cut. In
    // the second, 8 of the page's 21 bytes are left: 64 bits, where the second row ends at bit 68.
    // Its last white code is incomplete, but completing the row in white gives the same pixels.
    ExpectPictures("CAN", {{"fewer rows than the record counts", can, {kPage[0], kPage[1], kPage[2], white, white}},
                           {"cut off", CutShort(can, 13), {kPage[0], kPage[1], white, white, white}, Ending::Cut}});
    // The header asks for five rows and the file has three records. Without a height, the records
    // alone decide, and there is nothing to miss.
    ExpectPictures("TGS", {{"cut off", tgs, {kPage[0], kPage[1], kPage[2], white, white}, Ending::Cut},
                           {"no height", Header().PadTo(256).Add(Records(kHigh, 1)), kPage}});
}

TEST(FaxFiles, ADamagedRowIsCompletedInWhiteAndWarnedOf) {
    const std::pair<const char*, ByteVector> cases[] = {
        {"WPF", Header().PadTo(14).U16(1).PadTo(54).Add(Page(kHigh, 1, kDamagedRowCodes))},
        {"SMF", Header().Text("FAX1D").U16(216).PadTo(16).Add(Page(kLow, 1, kDamagedRowCodes))},
        {"DXN", MarkedRows(kDamagedRowCodes)},
        {"JET", Header().Text("xSSF..").Add(Records(kLow, 0, kDamagedRowCodes))},
        {"EFX", FaxTiff(Page(kHigh, 0, kDamagedRowCodes))},
        {"CAN", Header().Text("FX01").PadTo(18).Add(CanRecord(1, 3, Page(kLow, 0, kDamagedRowCodes)))},
    };
    for (const auto& [key, bytes] : cases) {
        // The third row keeps its white run of 1725 before the bad code, and the other three
        // pixels are filled in white, so the whole row is white. Black there would mean that codes
        // after the bad one were used.
        EXPECT_EQ(PagesOf(ReadRaster(key, bytes)), (std::vector<Rows>{{kPage[0], kPage[1], std::string(1728, '.')}}))
            << key;
        EXPECT_EQ(Convert(key, bytes).warnings, std::vector{Warning::DamagedFaxCoding}) << key;
    }
}

TEST(FaxFiles, AHalftoneCpfRowHasMoreRunsThanPixels) {
    // Each 0xD5 gives the seven pixels ".#.#.#.", and 247 of them make 1729, one more than the
    // width. The last byte is cut to six, which the expected ending shows.
    const ByteVector file = Header().PadTo(100).Fill(247, 0xD5).U8(105);
    EXPECT_THAT(PagesOf(ReadRaster("CPF", file)).at(0).at(0), testing::EndsWith(".#.#.#..#.#.#"));
}

TEST(FaxFiles, AnInvertedRicFileComesOutInverted) {
    // The word at 140 is 1 here and 0 in the RIC file of the table above, whose page is not
    // inverted. The byte at 129 is 0, to go with codes that start in the high bit.
    const ByteVector file = Header().PadTo(134).U16(216, 8, 0, 1).PadTo(256).Add(Page(kHigh));
    EXPECT_THAT(Convert("RIC", file, "BMP", "BMPMAT=ON").picture.Rows().at(0), testing::StartsWith("##...##"));
}

}  // namespace
}  // namespace qv
