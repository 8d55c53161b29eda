// Plot 10 streams, Lotus graphs and plain text, and what all the readers of this family have in common.

#include "support/bytes.h"
#include "support/convert.h"
#include "transcript.h"

namespace qv {
namespace {

using namespace std::string_literals;

// Short byte streams, built from literals and a few named control strings, go through the Plot 10,
// Lotus and plain text readers, and their marks, sheet sizes, warnings and refusals are compared
// with the expected ones. The last tests take in other readers too. Thin lines and blank pages are
// converted to BMP and the lines that cross the picture counted; then a stream that fails at its
// end and a job that is cancelled must each stop the reader with its own status.
const std::string kVectors = "\x1D";
const std::string kAlpha = "\x1F";
const std::string kEscape = "\x1B";
// High y, low y, high x and low x, all zero. The five low bits of each byte hold the value, and
// the bits above tell its kind.
const std::string kOrigin = " ` @";

TEST(Plot10, DecodesAddressesAndText) {
    // A byte left out keeps its last value. After 8k?_, which is y 24 * 32 + 11 = 779 and x 31 *
    // 32 + 31 = 1023, a lone A sets low x to 1 and gives 993. In the next case the e before the
    // low y byte adds two low bits to each axis: x is 2 * 4 + 1 = 9 and y is 1 * 4 + 1 = 5.
    const DrawingCase cases[] = {
        {kVectors + kOrigin + "8k?_" + "A" + "aB", "M0,0 L1023,779 L993,779 L994,769"},
        {kVectors + " ea B" + "`bC" + "cD", "M9,5 L12,8 L16,12"},
        {kVectors + kOrigin + kEscape + "b" + "A\0\0B"s + kEscape + "aC", "M0,0 L1,0 L2,0 L3,0"},
        {kVectors + kEscape + "`" + kOrigin + "A" + kVectors + kAlpha + "hi", "M0,0 L1,0 M1,0 'hi'"},
        {kEscape + "LF" + kOrigin + "A" + kEscape + "LGBC" + "8k", "M1,0 L2,0 L3,0"},
        {kVectors + "#d B" + kAlpha + "ab\rc\nd\bgone", "M2,100 'ab' M24,100 'c' M2,67 'd'"},
        {kEscape + "MC5" + kEscape +
             "LT3A\x19"
             "Bskipped",
         "M0,0 'A' M0,0 'B'"},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(ReadDrawing("P10", file).Marks(), expected) << file;
    EXPECT_EQ(ReadDrawing("P10", kAlpha + "ab", "P10BREAKCHAR=on").Marks(), "M0,0 'a' M11,0 'b'");
}

TEST(Plot10, SetsAttributesAndTheScreenSize) {
    // The three angles are all 90, each written as a whole number and a power of two: E: is 5 * 16
    // + 10 = 90 with exponent 0, B= is 45 doubled, and K4 is 180 halved, as ! stands for -1.
    ReadDrawing coarse{"P10", kVectors + kOrigin + kEscape + "MRE:0" + kEscape + "MRB=1" + kEscape + "MRK4!" + kEscape +
                                  "MCA4" + kEscape + "c" + kEscape + "\f" + kEscape + "SOA1"};
    EXPECT_EQ(coarse.Transcript({Gop::TextAngle, Gop::CharSize, Gop::LineStyle}),
              "Size(11,16) Turn90 Turn90 Turn90 Size(20,59) Style2");
    EXPECT_FALSE(coarse.Warned(Warning::Plot10UnknownEscape));
    EXPECT_EQ(coarse.width, 1024);
    EXPECT_EQ(coarse.palette, (Palette{kWhite, kBlack}));

    // An address with the extra byte makes the screen four times as fine, 4 * 780 = 3120 high.
    const ReadDrawing fine{"P10", kVectors + " `` @" + kEscape + "d"};
    EXPECT_TRUE(fine.Warned(Warning::Plot10UnknownEscape));
    EXPECT_EQ(fine.height, 3120);
    EXPECT_EQ(ReadDrawing("P10", "no control characters").status, Status::WrongFlavour);
}

ByteBuilder LotusGraph() {
    return ByteBuilder{std::endian::big}.U8(1, 0, 0, 0, 1, 0, 8, 0, 0x44, 0, 0, 0, 0, 0x0C, 0x7F, 9, 6);
}

TEST(LotusPic, ReadsEveryRecord) {
    ByteBuilder file = LotusGraph();
    // The byte after 0x30 is one less than the number of corners, so 2 announces three.
    file.U8(0xB0, 0xB3, 0xA0).U16(1, 2).U8(0xA2).U16(4000, 100).U8(0x30, 2).U16(1, 1, 5, 1, 3, 4).U8(0xD0, 0).U16(7, 8);
    // 0x6F ends the picture: the draw to 9,9 after it leaves no mark.
    file.U8(0xAC).U16(9, 64).U8(0x11, 0xA7, 1, 0xA8, 0x17).Text("Sales").U8(0, 0x6F, 0xA2).U16(9, 9);
    ReadDrawing graph{"PIC", AsText(file.Data()), "PICW3=7"};
    EXPECT_EQ(graph.Marks(), "M1,2 L4000,100 Gon(1,1 5,1 3,4) Line(7,8) M4000,100 'Sales'");
    EXPECT_EQ(graph.Transcript({Gop::LineColorIndex, Gop::LineWidth, Gop::CharSize, Gop::SelectFont, Gop::TextAlign}),
              "Colour1 Colour15 Width1 Colour3 Width7 Size(28,64) Font1 Align513");
    EXPECT_EQ(OpsOfKind<op::TextAngle>(AllOps(graph.ops)).at(0).value, 16383);
    EXPECT_EQ(std::pair(graph.width, graph.height), std::pair(4000, 2311));
    EXPECT_EQ(std::pair(graph.palette[1], graph.palette[15]), std::pair(Rgb{0, 0, 170}, kBlack));
}

TEST(LotusPic, PictureGrowsToHoldPointsOnEverySide) {
    const auto sheetOf = [](std::int16_t x, std::int16_t y) {
        const ReadDrawing graph{"PIC", AsText(LotusGraph().U8(0xA0).U16(0, 0).U8(0xA2).U16(x, y).Data())};
        return std::array{graph.x, graph.y, graph.width, graph.height};
    };
    // The sheet of 3200 by 2311 grows by what lies beyond it: x of -100 makes 3300 and y of -50
    // makes 2361.
    EXPECT_EQ(sheetOf(-100, -50), (std::array{-100, -50, 3300, 2361}));
    EXPECT_EQ(sheetOf(4000, 3000), (std::array{0, 0, 4000, 3000}));
}

TEST(LotusPic, KeepsTheWholeRecordsOfACutFile) {
    // The second record lacks its y and is dropped, while the point before it stays. With no whole
    // record the file is refused.
    EXPECT_EQ(ReadDrawing("PIC", AsText(LotusGraph().U8(0xA2).U16(1, 2).U8(0xA2).U16(3).Data())).Marks(), "L1,2");
    EXPECT_EQ(ReadDrawing("PIC", AsText(LotusGraph().U8(0xA2).Data())).status, Status::WrongFlavour);
    EXPECT_EQ(ReadDrawing("PIC", AsText(LotusGraph().Patch(8, 1, 0).U8(0x60).Data())).status, Status::WrongFlavour);
}

TEST(Txt, MovesThePenLikeATeletype) {
    // In a file without carriage returns a line feed also takes the pen back to the left. With
    // one, even at the very end, it only moves down, so C stays at 56, where AB ended. Lines are
    // 50 apart, and the 62nd, at 3100, is the last on its page.
    const DrawingCase cases[] = {
        {"AB\r\nC", "M0,50 'AB' M0,100 'C'"},
        {"AB\nC", "M0,50 'AB' M0,100 'C'"},
        {"AB\nC\r", "M0,50 'AB' M56,100 'C'"},
        {"A\tB\bC\x1Agone", "M0,50 'A        B' M217,50 'C'"},
        {"AB\bC\fD", "M0,50 'AB' M0,50 'C' Page M0,50 'D'"},
        {std::string(61, '\n') + "A\nB", "M0,3100 'A' Page M0,50 'B'"},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(ReadDrawing("TXT", file).Marks(), expected) << file;
    EXPECT_EQ(ReadDrawing("TXT", "A\x01\fB", "TXTCTRLCHARS=OFF TXTNOMARGIN=ON").Marks(), "M25,50 'A' M51,50 'B'");
}

TEST(Txt, ASinglePageShrinksToItsText) {
    // A second page keeps the sheet at its full 3300, and a line of 2000 letters does not widen it
    // beyond 2550.
    const ReadDrawing single{"TXT", "ABCD\nC"};
    EXPECT_EQ(std::pair(single.width, single.height), std::pair(119, 200));
    EXPECT_EQ(ReadDrawing("TXT", "A\fB").height, 3300);
    const ReadDrawing wide{"TXT", std::string(2000, 'x')};
    EXPECT_EQ(wide.status, Status::Ok);
    EXPECT_EQ(std::pair(wide.width, wide.height), std::pair(2550, 3300));
    EXPECT_EQ(ReadDrawing("TXT", "A", "TXTSFDEFAULT=NOSUCH").status, Status::FontNotFound);

    const Picture page = Convert("TXT", ByteBuilder{}.Text("HHHH"), "BMP", "BMPDEP=24").picture;
    EXPECT_GT(std::ranges::count(page.pixels, kBlack), 0);
    EXPECT_GT(std::ranges::count(page.pixels, kWhite), std::ssize(page.pixels) / 2);
}

// The rows and the columns that ink crosses for at least three quarters of the way.
std::pair<int, int> CrossingLines(const Picture& picture) {
    std::vector<int> inRow(picture.height);
    std::vector<int> inColumn(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool ink = picture.At(x, y) == kBlack;
            inRow[y] += ink;
            inColumn[x] += ink;
        }
    }
    const auto crossing = [](const std::vector<int>& inked, int length) {
        // Whole numbers keep the comparison exact: of 1500 pixels, 1125 are enough. Lines need not
        // reach the edges, as a cropped drawing has a margin.
        return static_cast<int>(std::ranges::count_if(inked, [&](int count) { return count * 4 >= length * 3; }));
    };
    return {crossing(inRow, picture.width), crossing(inColumn, picture.height)};
}

// A drawing cropped to its extents keeps the lines on its edges; a blank page is still a whole page.
TEST(CadReaders, AThinLineOrABlankPageIsStillAPicture) {
    const auto entities = [](const std::string& lines) {
        return "0\nSECTION\n2\nENTITIES\n" + lines + "0\nENDSEC\n0\nEOF\n";
    };
    const auto line = [](int x1, int y1, int x2, int y2) {
        std::string record = "0\nLINE\n";
        for (const auto& [code, value] : {std::pair{10, x1}, {20, y1}, {11, x2}, {21, y2}})
            record += std::to_string(code) + "\n" + std::to_string(value) + "\n";
        return record;
    };
    const std::string kUprightLine = entities(line(1, 1, 1, 5));
    const std::string kFlatFrame =
        entities(line(0, 0, 100, 0) + line(100, 0, 100, 4) + line(100, 4, 0, 4) + line(0, 4, 0, 0));
    // The longer side gets 1500 pixels. A cropped drawing gains half a percent of its longer side
    // all round, without which a single line would have a sheet of no width: the frame of 100 by 4
    // becomes 101 by 5, and 1500 * 5 / 101 gives 74. A blank page keeps the proportions of 2550 by
    // 3300, hence 1941.
    const struct {
        const char* key;
        std::string file;
        const char* settings;
        int width;
        int height;
        std::pair<int, int> lines;  // Rows and columns.
    } cases[] = {
        {"PGL", "IN;SP1;PU100,100;PD100,2000;", "PGLMINMAX=ON", 15, 1500, {0, 1}},
        {"PGL", "IN;SP1;PU100,100;PD2000,100;", "PGLMINMAX=ON", 1500, 15, {1, 0}},
        {"PGL", "IN;SP1;PU1000,1000;PD3000,1000,3000,2000,1000,2000,1000,1000;", "PGLMINMAX=ON", 1500, 757, {2, 2}},
        {"DXF", kUprightLine, "", 14, 1500, {0, 1}},
        {"DXF", kFlatFrame, "", 1500, 74, {2, 2}},
        {"TXT", "", "", 1500, 1941, {0, 0}},
        {"TXT", "\n", "", 1500, 1941, {0, 0}},
        {"TXT", "\r\n", "TXTNOMARGIN=ON", 1500, 1941, {0, 0}},
        {"TXT", "\x1A", "", 1500, 1941, {0, 0}},
    };
    for (const auto& test : cases) {
        const Converted converted = Convert(test.key, ByteBuilder{}.Text(test.file), "BMP", test.settings);
        EXPECT_OK(converted.status) << test.file;
        const Picture& picture = converted.picture;
        EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(test.width, test.height)) << test.file;
        EXPECT_EQ(CrossingLines(picture), test.lines) << test.file;
        EXPECT_EQ(std::ranges::count(picture.pixels, kBlack) > 0, test.lines != std::pair(0, 0)) << test.file;
    }
}

// Fails where its contents end.
class FailingStream final : public Stream {
public:
    explicit FailingStream(std::string contents) : Stream{kStreamRead}, contents_{std::move(contents)} {}

private:
    Status ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) override {
        // An offset equal to the length copies nothing, which counts as a failed read; a larger
        // one would make copy throw.
        count = contents_.copy(reinterpret_cast<char*>(bytes.data()), bytes.size(), offset);
        return count > 0 ? Status::Ok : Status::ReadFailed;
    }
    // One more than the contents, so that a reader going by the size asks for the byte that fails
    // and does not take the end for a normal one.
    std::int64_t StoreSize() const override { return std::ssize(contents_) + 1; }

    std::string contents_;
};

TEST(CadReaders, ReportReadFailuresAndCancelling) {
    const auto repeated = [](std::string start, const std::string& piece) {
        for (int i = 0; i < 300; ++i)
            start += piece;
        return start;
    };
    const std::pair<const char*, std::string> files[] = {
        {"TXT", repeated("", "A\r\n")},
        {"PGL", repeated("", "PD1,1;")},
        {"P10", repeated("", kVectors + kOrigin)},
        {"PIC", repeated(std::string{AsText(LotusGraph().Data())}, "\xA2wxyz")},
        {"DXF", repeated("0\nSECTION\n2\nENTITIES\n", "0\nLINE\n")},
        {"PCL", repeated("", "A\r\n")},
    };
    // The failing stream replaces the device's own empty input. The cancelled run gets the same
    // bytes from a device that can read them all, so its status comes from cancelling alone.
    for (const auto& [key, file] : files) {
        TestDevice failing{key, ByteVector{}};
        FailingStream stream{file};
        failing.stream = &stream;
        EXPECT_EQ(OpenReader(failing), Status::ReadFailed) << key;

        TestDevice cancelled{key, ByteVector(file.begin(), file.end())};
        cancelled.cancel = [](JobStatus&) { return true; };
        EXPECT_EQ(OpenReader(cancelled), Status::UserAbort) << key;
    }
}

}  // namespace
}  // namespace qv
