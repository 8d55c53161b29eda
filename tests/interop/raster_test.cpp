// Other programs write a generated picture, the real program converts their file, and netpbm reads the result.

#include <numeric>

#include "base/path.h"
#include "platform/text.h"
#include "support/bytes.h"
#include "support/program.h"
#include "support/seeds.h"

namespace qv {
namespace {

// Stretches of noise and of one value, at an odd size, with `levels` values for each sample.
ByteVector Samples(const char* magic, int width, int channels, int levels) {
    constexpr int kHeight = 131;
    ByteBuilder file;
    file.Text(Concat(magic, " ", std::to_string(width), " ", std::to_string(kHeight), " 255\n"));
    const ByteVector noise = NoiseBytes(width * kHeight * channels);
    for (std::size_t i = 0; i < noise.size(); ++i)
        file.U8(noise[i / 450 % 2 == 0 ? i : i / 450] % levels * 255 / (levels - 1));
    return file;
}

// Holds a run of every length in both colours, as far as the width goes.
ByteVector Bitmap(int width, int height) {
    ByteBuilder file;
    file.Text(Concat("P1 ", std::to_string(width), " ", std::to_string(height), "\n"));
    for (int y = 0; y < height; ++y) {
        const int run = (y / 2 * 65) % width + 1;
        for (int x = 0; x < width; ++x)
            file.U8('0' + (x / (y < 128 ? y / 2 + 1 : run) + y) % 2);
    }
    return file;
}

class Workbench : public ScratchDir {
public:
    Workbench() {
        Write("photo", Samples("P6", 301, 3, 256));
        Write("c216", Samples("P6", 301, 3, 6));
        Write("c8", Samples("P6", 301, 3, 2));
        Write("grey", Samples("P5", 301, 1, 256));
        Write("sheet", Bitmap(2701, 215));
    }

    Outcome Convert(const std::string& source) const {
        KeepSourceSeed(PathGetExt(source), Read(source));
        return Program{Path(), source + " out.bmp +BMPMAT=ON '+?\?\?BMPCPROC=SNAP' UNLOAD"}.Wait();
    }

    // Runs the commands with their chatter hidden.
    void Shell(const std::string& commands) const {
        ASSERT_EQ(Run(Concat("(", commands, ") 2>log")), 0) << commands << "\n" << ReadText("log");
    }

    void ExpectSamePixels(const std::string& bitmap, const std::string& reference) const {
        Shell(Concat("bmptopnm ", bitmap, " | ppmtoppm | pamdepth 255 >ours; ppmtoppm <", reference,
                     " | pamdepth 255 >theirs"));
        EXPECT_TRUE(Read("ours") == Read("theirs"));
    }
};

struct RasterCase {
    const char* file;
    const char* picture;      // A command that gives it.
    const char* writer;       // From "in" to its output.
    const char* reader = "";  // Of a lossy format: the program whose reading is the reference.
};

// Rewrites a plain TIFF file with those options.
#define TIFFCP(options) "pamtotiff -truecolor in >plain && tiffcp " options " plain copy && cat copy"

constexpr RasterCase kCases[] = {
    {"24.pcx", "cat photo", "ppmtopcx -24bit in"},
    {"8.pcx", "cat c216", "ppmtopcx -8bit in"},
    {"planes.pcx", "cat c8", "ppmtopcx in"},
    {"packed.pcx", "cat c8", "ppmtopcx -packed in"},
    {"8.gif", "cat c216", "pamtogif in"},
    {"interlaced.gif", "cat c8", "pamtogif -interlace in"},
    {"1.gif", "cat sheet", "pamtogif in"},
    {"plain.tga", "cat photo", "pamtotga -rgb -norle in"},
    {"runs.tga", "cat photo", "pamtotga -rgb in"},
    {"mapped.tga", "cat c216", "pamtotga -cmap in"},
    {"8.iff", "cat c216", "ppmtoilbm -maxplanes 8 in"},
    {"24.iff", "cat photo", "ppmtoilbm -24force in"},
    {"1.iff", "cat sheet", "ppmtoilbm -nocompress in"},
    {"gem.img", "pamcut -width 1001 sheet", "pbmtogem in"},
    {"paint.mac", "pnmtile 576 720 sheet", "pbmtomacp in"},
    {"icon.ico", "pamcut 0 0 32 32 c8", "ppmtowinicon in"},
    {"1.sun", "pamcut -width 1000 sheet", "pnmtorast -standard in"},
    {"runs.sun", "cat c216", "pnmtorast -rle in"},
    {"24.sun", "cat photo", "pnmtorast -standard in"},
    {"colour.jpg", "cat photo", "pnmtojpeg in", "jpegtopnm"},
    {"grey.jpg", "cat grey", "pnmtojpeg -progressive in", "jpegtopnm"},
    {"palette.tif", "cat c216", "pamtotiff -lzw in"},
    {"deep.tif", "cat grey", "pamdepth 65535 in | pamtotiff"},
    {"packbits.tif", "cat grey", TIFFCP("-c packbits -r 7")},
    {"predictor.tif", "cat photo", TIFFCP("-B -c lzw:2 -r 16")},
    {"planes.tif", "cat photo", TIFFCP("-p separate -c lzw:2 -r 50")},
    {"g3.tif", "cat sheet", TIFFCP("-c g3:1d -r 100")},
    {"g3_2d.tif", "cat sheet", TIFFCP("-c g3:2d:fill -f lsb2msb -r 64")},
    {"g4.tif", "cat sheet", TIFFCP("-c g4 -r 64")},
    {"g4_noise.tif", "pgmtopbm grey", "pamtotiff -g4 -minisblack in"},
    {"high.cg3", "pamcut -width 1728 sheet", "pbmtog3 in"},
    {"low.cg3", "pamcut -width 1728 sheet", "pbmtog3 -reversebits -align8 in"},
};

class RasterInterop : public testing::TestWithParam<RasterCase> {};

TEST_P(RasterInterop, GivesTheWritersPixels) {
    const auto [file, picture, writer, reader] = GetParam();
    const Workbench bench;
    bench.Shell(Concat(picture, " >in && (", writer, ") >", file));
    if (*reader != '\0')
        bench.Shell(Concat(reader, " ", file, " >in"));
    const Outcome outcome = bench.Convert(file);
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    bench.ExpectSamePixels("out.bmp", "in");
}

INSTANTIATE_TEST_SUITE_P(, RasterInterop, testing::ValuesIn(kCases), [](const auto& test) {
    std::string name = test.param.file;
    name[name.find('.')] = '_';
    return name;
});

// Every level of each five-bit channel, in a 16-bit BMP file without bit fields, which ImageMagick does not write.
ByteVector HighColourBmp() {
    constexpr int kWidth = 32;
    ByteBuilder file;
    file.Text("BM").U32(54 + 2 * kWidth, 0, 54, 40, kWidth, 1).U16(1, 16).U32(0, 2 * kWidth, 0, 0, 0, 0);
    for (int level = 0; level < kWidth; ++level)
        file.U16(level << 10 | (31 - level) << 5 | level * 7 % 32);
    return file;
}

// Five-bit channels reach 255, as other readers show them: ImageMagick repeats the top bits below themselves, as we
// do; netpbm rounds level × 255 / 31 instead, which is never more than a level away.
TEST(RasterFiles, FiveBitColoursAreWidenedAsOtherReadersWidenThem) {
    const Workbench bench;
    bench.Write("16.bmp", HighColourBmp());
    bench.Shell("convert 16.bmp -depth 8 ppm:magick; convert photo -depth 5 16.tga; tgatoppm 16.tga >netpbm");
    ASSERT_EQ(bench.Convert("16.bmp"), Outcome{});
    bench.ExpectSamePixels("out.bmp", "magick");

    ASSERT_EQ(bench.Convert("16.tga"), Outcome{});
    bench.Shell("bmptopnm out.bmp >ours; pamarith -difference ours netpbm | pamsumm -max -brief >most");
    EXPECT_EQ(bench.ReadText("most"), "1\n");
}

// The second page is a noisy picture on a narrower sheet.
constexpr const char* kFaxTiffs[] = {
    "tiffcp -c g3:1d a b fax.tif",
    "tiffcp -c g3:2d:fill -f lsb2msb a b fax.tif",
    "tiffcp -c g4 a b fax.tif",
    "convert sheet second -compress Group4 fax.tif",
    "convert sheet second -compress Fax fax.tif",
};

TEST(RasterFiles, AFaxTiffGivesAFileForEachPage) {
    for (const char* writer : kFaxTiffs) {
        SCOPED_TRACE(writer);
        const Workbench bench;
        bench.Shell(
            Concat("pgmtopbm grey | pamcut -width 250 >second; pamtotiff sheet >a; pamtotiff second >b; ", writer));
        ASSERT_EQ(bench.Convert("fax.tif"), Outcome{});
        bench.ExpectSamePixels("out.bmp", "sheet");
        bench.ExpectSamePixels("out2.bmp", "second");
        EXPECT_TRUE(bench.Read("out3.bmp").empty());
    }
}

// Pages of 24, 8 and 1 bits, each PCX page with its own palette, and GIF images of other sizes than the screen.
TEST(RasterFiles, EachPageOfADcxOrAGifIsAFileOfItsOwn) {
    const Workbench bench;
    bench.Shell(
        "ppmtopcx -24bit photo >1; ppmtopcx -8bit c216 >2; pamcut -width 700 sheet | ppmtopcx >3; "
        "pamcut -width 700 sheet >bilevel");
    ByteBuilder dcx;
    dcx.U32(0x3ADE68B1);
    std::size_t offset = 4 * 5;
    for (const char* page : {"1", "2", "3"}) {
        dcx.U32(offset);
        offset += bench.Read(page).size();
    }
    dcx.U32(0);
    for (const char* page : {"1", "2", "3"})
        dcx.Add(bench.Read(page));
    bench.Write("netpbm.dcx", dcx);
    bench.Shell(
        "convert photo '(' c216 -type Palette ')' magick.dcx; pamcut -width 90 -height 100 c216 >narrow; "
        "convert c8 narrow bilevel magick.gif");
    const struct {
        const char* file;
        std::vector<const char*> pages;
    } files[] = {
        {"netpbm.dcx", {"photo", "c216", "bilevel"}},
        {"magick.dcx", {"photo", "c216"}},
        {"magick.gif", {"c8", "narrow", "bilevel"}},
    };
    for (const auto& [file, pages] : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(bench.Convert(file).status, 0);
        for (std::size_t page = 0; page < pages.size(); ++page)
            bench.ExpectSamePixels(page == 0 ? "out.bmp" : Concat("out", std::to_string(page + 1), ".bmp"),
                                   pages[page]);
        EXPECT_TRUE(bench.Read(Concat("out", std::to_string(pages.size() + 1), ".bmp")).empty());
        EXPECT_EQ(bench.Run("rm out*.bmp"), 0);
    }
}

// Where the entropy-coded data of a JPEG file starts: after the segment that begins its scan.
std::size_t ScanStart(const ByteVector& jpeg) {
    std::size_t at = 2;
    for (bool scan = false; !scan; at += 2 + (jpeg.at(at + 2) << 8 | jpeg.at(at + 3)))
        scan = jpeg.at(at + 1) == 0xDA;
    return at;
}

// Where the first segment of the JPEG file with that marker starts.
std::size_t SegmentAt(const ByteVector& jpeg, std::uint8_t marker) {
    std::size_t at = 2;
    while (jpeg.at(at + 1) != marker)
        at += 2 + (jpeg.at(at + 2) << 8 | jpeg.at(at + 3));
    return at;
}

ByteVector Inserted(ByteVector bytes, std::size_t at, const ByteVector& inserted) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    return bytes;
}

// Where the first marker of the entropy-coded data with that code starts.
std::size_t ScanMarkerAt(const ByteVector& jpeg, std::uint8_t marker) {
    std::size_t at = ScanStart(jpeg);
    while (jpeg.at(at) != 0xFF || jpeg.at(at + 1) != marker)
        ++at;
    return at;
}

// Editors and cameras leave a few bytes between two segments of the header, and some writers leave bytes between the
// last scan and the end marker, which other readers pass over: once every row is decoded, they cannot change a pixel.
// Bytes left over inside the scan, here before its second restart marker, mean that it was misread.
TEST(RasterFiles, JpegJunkOutsideTheScanIsHarmlessAndJunkInsideItIsAnError) {
    const Workbench bench;
    bench.Shell(
        "pamcut -width 64 -height 48 photo >part; pnmtojpeg part >clean.jpg; jpegtopnm clean.jpg >in; "
        "pnmtojpeg -progressive part >steps.jpg; jpegtopnm steps.jpg >steps; cjpeg -restart 1 part >restarts.jpg");
    const ByteVector clean = bench.Read("clean.jpg");
    const ByteVector steps = bench.Read("steps.jpg");
    const ByteVector restarts = bench.Read("restarts.jpg");
    ByteVector tail(255);
    std::iota(tail.begin(), tail.end(), 0);
    const ByteVector junk{0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78};
    const struct {
        const char* name;
        ByteVector file;
        const char* picture;  // Nothing for a file that must be refused.
    } cases[] = {
        {"between header segments", Inserted(clean, SegmentAt(clean, 0xDB), {0, 0, 0, 0}), "in"},
        {"after the last row", Inserted(clean, clean.size() - 2, tail), "in"},
        {"after the last scan of a progressive file", Inserted(steps, steps.size() - 2, tail), "steps"},
        {"before a restart marker in the scan", Inserted(restarts, ScanMarkerAt(restarts, 0xD1), junk), nullptr},
    };
    for (const auto& [name, file, picture] : cases) {
        SCOPED_TRACE(name);
        bench.Write("junk.jpg", file);
        if (picture == nullptr) {
            EXPECT_THAT(bench.Convert("junk.jpg"), testing::FieldsAre(1, testing::HasSubstr("-1030")));
            continue;
        }
        const Outcome outcome = bench.Convert("junk.jpg");
        EXPECT_EQ(outcome, Outcome{});
        if (outcome == Outcome{})
            bench.ExpectSamePixels("out.bmp", picture);
    }
}

TEST(RasterFiles, JpegDataIsFoundInsideTiffAndACutOrCmykFileIsAnError) {
    const Workbench bench;
    bench.Shell(
        "pnmtojpeg photo >whole.jpg; jpegtopnm whole.jpg >in; head -c 9000 whole.jpg >cut.jpg; "
        "convert photo -colorspace CMYK cmyk.jpg");
    const auto wrap = [&](const ByteVector& jpeg, const char* name, int orientation = 1) {
        ByteBuilder tiff;
        tiff.Text("II").U16(42).U32(8).U16(3).U16(259, 3).U32(1, 6).U16(274, 3).U32(1, orientation);
        tiff.U16(513, 4).U32(1, 50).U32(0).Add(jpeg);
        bench.Write(name, tiff);
    };
    wrap(bench.Read("whole.jpg"), "old.tif");
    ASSERT_EQ(bench.Convert("old.tif"), Outcome{});
    bench.ExpectSamePixels("out.bmp", "in");
    // Its first row is the right-hand side of the picture.
    wrap(bench.Read("whole.jpg"), "turned.tif", 6);
    bench.Shell("pnmflip -cw in >upright");
    ASSERT_EQ(bench.Convert("turned.tif"), Outcome{});
    bench.ExpectSamePixels("out.bmp", "upright");

    // Bits that are all 1 make no Huffman code.
    ByteVector garbled = bench.Read("whole.jpg");
    for (std::size_t at = garbled.size() / 2; at < garbled.size() / 2 + 32; at += 2) {
        garbled[at] = 0xFF;
        garbled[at + 1] = 0;
    }
    bench.Write("garbled.jpg", garbled);
    wrap(garbled, "garbled.tif");
    // A JPEG-compressed TIFF file read as a JPEG file is the same picture.
    wrap(bench.Read("whole.jpg"), "tiff.jpg");
    ASSERT_EQ(bench.Convert("tiff.jpg"), Outcome{});
    bench.ExpectSamePixels("out.bmp", "in");

    for (const char* rejected : {"cut.jpg", "cmyk.jpg", "garbled.jpg", "garbled.tif"})
        EXPECT_THAT(bench.Convert(rejected), testing::FieldsAre(1, testing::HasSubstr("-1030"))) << rejected;
}

// A TIFF file of old JPEG data: the tables of the picture, a gap of `gap` bytes, then the strips, each padded by
// `padding` bytes that its byte count takes in.
ByteVector OldJpegTiff(const ByteVector& tables, const std::vector<ByteVector>& strips, int rowsPerStrip,
                       std::size_t padding, std::size_t gap = 0) {
    constexpr std::uint32_t kData = 8 + 2 + 10 * 12 + 4;
    const auto count = static_cast<std::uint32_t>(strips.size());
    const std::uint32_t arrays = count > 1 ? 8 * count : 0;
    const auto array = [&](std::uint32_t at, std::uint32_t single) { return count > 1 ? at : single; };
    std::uint32_t offset = kData + arrays + tables.size() + gap;
    std::vector<std::uint32_t> offsets;
    for (const ByteVector& strip : strips) {
        offsets.push_back(offset);
        offset += strip.size() + padding;
    }
    ByteBuilder tiff;
    tiff.Text("II").U16(42).U32(8).U16(10);
    tiff.U16(256, 3).U32(1, 301).U16(257, 3).U32(1, 131).U16(259, 3).U32(1, 6).U16(262, 3).U32(1, 6);
    tiff.U16(273, 4).U32(count, array(kData, offsets.front())).U16(277, 3).U32(1, 3).U16(278, 3).U32(1, rowsPerStrip);
    tiff.U16(279, 4).U32(count, array(kData + 4 * count, strips.front().size() + padding));
    tiff.U16(513, 4).U32(1, kData + arrays).U16(514, 4).U32(1, tables.size()).U32(0);
    if (count > 1) {
        for (const std::uint32_t at : offsets)
            tiff.U32(at);
        for (const ByteVector& strip : strips)
            tiff.U32(strip.size() + padding);
    }
    tiff.Add(tables).Add(ByteVector(gap));
    for (const ByteVector& strip : strips)
        tiff.Add(strip).Add(ByteVector(padding));
    return tiff;
}

// The entropy-coded data of a JPEG file cut at its restart markers, which stay at the end of their intervals when
// `keepMarkers` says so.
std::vector<ByteVector> Intervals(const ByteVector& jpeg, bool keepMarkers) {
    std::vector<ByteVector> intervals{{}};
    for (std::size_t at = ScanStart(jpeg); at + 2 < jpeg.size(); ++at) {
        const bool restart = jpeg[at] == 0xFF && (jpeg[at + 1] & 0xF8) == 0xD0;
        if (!restart || keepMarkers)
            intervals.back().push_back(jpeg[at]);
        if (restart) {
            if (keepMarkers)
                intervals.back().push_back(jpeg[at + 1]);
            intervals.emplace_back();
            ++at;
        }
    }
    return intervals;
}

// Old document-imaging programs stored each interval of the JPEG data as a strip, without restart markers between
// them. Such a file is made of the tables of the whole picture, and the data of each strip's rows coded alone; with
// colours halved only across, a strip's pixels do not depend on its neighbours. Writers pad a strip to a whole word,
// and may leave a byte between the tables and the data. Where the tables set a restart interval of a strip, the strips
// are the picture's intervals, with or without their markers.
TEST(RasterFiles, OldJpegTiffStripsAreEachAnInterval) {
    const Workbench bench;
    bench.Shell(
        "pnmtojpeg -sample=2x1 photo >whole.jpg; jpegtopnm whole.jpg >one; for top in 0 24 48 72 96 120; do "
        "pamcut -top $top -height $((top < 120 ? 24 : 11)) photo | pnmtojpeg -sample=2x1 >$top.jpg; "
        "jpegtopnm $top.jpg >$top.ppm; done; pnmcat -tb 0.ppm 24.ppm 48.ppm 72.ppm 96.ppm 120.ppm >strips; "
        "cjpeg -sample 2x1 -restart 3 photo >restarts.jpg; jpegtopnm restarts.jpg >restarts");
    const ByteVector whole = bench.Read("whole.jpg");
    const ByteVector tables(whole.begin(), whole.begin() + ScanStart(whole));
    const std::vector<ByteVector> alone{{whole.begin() + ScanStart(whole), whole.end() - 2}};
    std::vector<ByteVector> strips;
    for (const char* top : {"0", "24", "48", "72", "96", "120"}) {
        const ByteVector jpeg = bench.Read(Concat(top, ".jpg"));
        strips.emplace_back(jpeg.begin() + ScanStart(jpeg), jpeg.end() - 2);
    }
    ASSERT_EQ(strips.size(), 6U);
    const ByteVector restarts = bench.Read("restarts.jpg");
    const ByteVector restartTables(restarts.begin(), restarts.begin() + ScanStart(restarts));
    const std::vector<ByteVector> intervals = Intervals(restarts, false);
    const std::vector<ByteVector> marked = Intervals(restarts, true);
    ASSERT_EQ(intervals.size(), 6U);

    const struct {
        const char* name;
        ByteVector file;
        const char* picture;
    } cases[] = {
        {"strips", OldJpegTiff(tables, strips, 24, 0), "strips"},
        {"strips padded by one", OldJpegTiff(tables, strips, 24, 1), "strips"},
        {"strips padded by two", OldJpegTiff(tables, strips, 24, 2), "strips"},
        {"strips padded by three", OldJpegTiff(tables, strips, 24, 3), "strips"},
        {"one strip after a gap", OldJpegTiff(tables, alone, 131, 0, 1), "one"},
        {"one strip padded by three", OldJpegTiff(tables, alone, 131, 3), "one"},
        {"intervals", OldJpegTiff(restartTables, intervals, 24, 0), "restarts"},
        {"intervals padded by two", OldJpegTiff(restartTables, intervals, 24, 2), "restarts"},
        {"intervals with their markers", OldJpegTiff(restartTables, marked, 24, 0), "restarts"},
    };
    for (const auto& [name, file, picture] : cases) {
        SCOPED_TRACE(name);
        bench.Write("old.tif", file);
        const Outcome outcome = bench.Convert("old.tif");
        EXPECT_EQ(outcome, Outcome{});
        if (outcome == Outcome{})
            bench.ExpectSamePixels("out.bmp", picture);
    }
    // More than a word's padding is data that the scan has not used up.
    bench.Write("old.tif", OldJpegTiff(tables, strips, 24, 4));
    EXPECT_THAT(bench.Convert("old.tif"), testing::FieldsAre(1, testing::HasSubstr("-1030")));
}

}  // namespace
}  // namespace qv
