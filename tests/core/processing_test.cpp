// The processing steps in whole conversions, against pictures worked out by hand.

#include "base/numeric.h"
#include "support/bytes.h"
#include "support/convert.h"
#include "support/qdm_file.h"

namespace qv {
namespace {

using Rows = std::vector<std::string>;

// Each test builds a small source in memory, runs it through a whole conversion with settings
// given as text, and compares the resulting picture with one worked out beforehand. Small pictures
// are written as rows of characters, one for each pixel; larger ones are judged by their size,
// single pixels or a count. Processed reports a failed conversion but still returns its picture,
// so the comparison after it runs as well. Refusals are tested through Convert itself, whose
// status is compared.
Picture Processed(const ByteVector& source, std::string_view settings, std::string_view key = "BMP") {
    const Converted result = Convert(key, source, "BMP", settings);
    EXPECT_OK(result.status) << settings;
    return result.picture;
}

// Takes the width from the first row, so there must be at least one row and the others should be
// as long. The characters become pixels by way of a QDM raster, which is then converted.
ByteVector BmpOf(const Rows& rows) {
    const auto width = static_cast<int>(rows[0].size());
    return Convert("QDM", QdmFile::Raster(width, static_cast<int>(rows.size())).AddRows(rows).Data()).bytes;
}

ByteVector Flat(std::uint32_t colour, int side) {
    return MakeBmp(side, side, 24, std::vector<std::uint32_t>(side * side, colour));
}

// Red alone is enough for grey pictures, where the three channels are equal.
std::vector<int> Reds(const Picture& picture) {
    std::vector<int> reds;
    for (const Rgb pixel : picture.pixels)
        reds.push_back(pixel.red);
    return reds;
}

TEST(Processing, ScalingAndRotation) {
    const ByteVector source = BmpOf({"R#B", ".R."});
    // Scaling repeats source pixels: column i of 5 shows source column i * 3 / 5, that is 0, 0, 1,
    // 1, 2. Positive angles turn counter-clockwise, so the right column B, . becomes the top row.
    // In the last case the size applies before the turn: a picture 3 wide and 4 high comes out 4
    // wide and 3 high.
    const std::pair<const char*, Rows> cases[] = {
        {"BMPUNITS=PIX BMPW=5 BMPH=5", {"RR##B", "RR##B", "RR##B", "..RR.", "..RR."}},
        {"BMPROT=90", {"B.", "#R", "R."}},
        {"BMPROT=-90", {".R", "R#", ".B"}},
        {"BMPROT=180", {".R.", "B#R"}},
        {"BMPROT=360", {"R#B", ".R."}},
        {"BMPROT=90 BMPUNITS=PIX BMPW=3 BMPH=4", {"BB..", "##RR", "RR.."}},
    };
    for (const auto& [settings, rows] : cases)
        EXPECT_EQ(Processed(source, settings).Rows(), rows) << settings;
}

TEST(Processing, AFreeAngleFillsTheCornersWithTheBackground) {
    const Picture turned = Processed(Flat(0xFF0000, 100), "BMPROT=45 BKGD=0000FF");
    // The diagonal of the square is 100 * 1.414, cut to 141. The turned square is a diamond around
    // (70, 70): (10, 10) lies in a corner outside it, while (70, 5) is just inside its upper tip.
    ASSERT_EQ(std::pair(turned.width, turned.height), std::pair(141, 141));
    EXPECT_EQ(turned.At(10, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(turned.At(70, 5), (Rgb{255, 0, 0}));
}

TEST(Processing, ShrinkingKeepsThinBlackLinesAtAnyDepth) {
    // The line is one column of nine, and only three columns remain. The default scaling keeps it
    // as a black pixel at the source's depth and at 24 bits, while DUMB loses it.
    const ByteVector source = BmpOf({"...#.....", "...#.....", "...#....."});
    EXPECT_EQ(Processed(source, "BMPUNITS=PIX BMPW=3 BMPH=1").Rows(), Rows{"#.."});
    EXPECT_EQ(Processed(source, "BMPUNITS=PIX BMPW=3 BMPH=1 BMPDEP=24").Rows(), Rows{"#.."});
    EXPECT_EQ(Processed(source, "BMPUNITS=PIX BMPW=3 BMPH=1 BMPBMPSCALE=DUMB").Rows(), Rows{"..."});
}

TEST(Processing, MidGreyInBlackAndWhiteByEachMethod) {
    // Level 128 is just above the middle of 0 to 255, so SNAP makes every pixel white. The other
    // two methods keep the mean instead: 8 of the 16 pixels are black, singly with DITH and in
    // blocks of 2 x 2 with HALF.
    const std::pair<const char*, Rows> cases[] = {
        {"BMPBMPCPROC=SNAP", {"....", "....", "....", "...."}},
        {"BMPBMPCPROC=DITH", {".#.#", "#.#.", ".#.#", "#.#."}},
        {"BMPBMPCPROC=HALF BMPHR=100 BMPVR=100 BMPSFREQ=400 BMPUNITS=MULT BMPW=1 BMPH=1",
         {"..##", "..##", "##..", "##.."}},
    };
    for (const auto& [settings, rows] : cases)
        EXPECT_EQ(Processed(Flat(0x808080, 4), Concat("BMPDEP=1 ", settings)).Rows(), rows) << settings;
}

TEST(Processing, BlackAndWhiteKeepsOnlyWhiteWhite) {
    // The same six colours, once as direct pixels and once as palette entries, since each kind of
    // source has to be reduced. The near white 254 must turn black too, which rules out a
    // threshold in the middle.
    const ByteVector sources[] = {
        MakeBmp(6, 1, 24, {0xFF0000, 0xFFFFFF, 0xFEFEFE, 0x0000FF, 0xC8C8C8, 0x808080}),
        MakeBmp(6, 1, 4, {0, 1, 2, 3, 4, 5},
                {{255, 0, 0}, kWhite, {254, 254, 254}, {0, 0, 255}, {200, 200, 200}, {128, 128, 128}})};
    for (const ByteVector& source : sources) {
        for (const char* depth : {"", "BMPDEP=24", "BMPDEP=8", "BMPDEP=4", "BMPDEP=1"})
            EXPECT_EQ(Processed(source, Concat("BMPBMPCOG=B ", depth)).Rows(), Rows{"#.####"}) << depth;
    }
}

// A picture of four colours, black, white and two mid-greys, all of the third.
ByteVector FourGreys(int side) {
    ByteBuilder file;
    file.U8(10, 5, 0, 2).U16(0, 0, side - 1, side - 1, 0, 0).U8(0, 0, 0, 255, 255, 255, 128, 128, 128, 128, 128, 128);
    // At two bits a pixel, four pixels share a byte, so a row takes side / 4 bytes and side should
    // be a multiple of 4. The fill 0xAA is binary 10 10 10 10, four times index 2.
    file.PadTo(65).U8(1).U16(side / 4).PadTo(128);
    return file.Fill(side * side / 4, 0xAA);
}

TEST(Processing, TheHalftoneCellGoesByTheDepthOfTheSource) {
    const Rows plain = Processed(FourGreys(8), "BMPDEP=1 PCXBMPCPROC=HALF", "PCX").Rows();
    ASSERT_EQ(plain[0], ".#.#.#.#") << "A cell of 2 x 2.";
    // All pixels of the source are alike, so turning it changes nothing by itself. A difference
    // from the plain result would mean that the turned picture got another halftone cell.
    for (const char* road : {"BMPROT=180", "BMPROT=-90"})
        EXPECT_EQ(Processed(FourGreys(8), Concat("BMPDEP=1 PCXBMPCPROC=HALF ", road), "PCX").Rows(), plain) << road;
}

TEST(Processing, DiffusionKeepsTheMeanLevel) {
    const Picture diffused = Processed(Flat(0x404040, 64), "BMPDEP=1 BMPBMPCPROC=DIFF");
    // Level 64 of 255 should leave about 0.251 of the pixels white, some 1028 of 4096. The
    // tolerance of 0.02 allows about 82 pixels either way.
    EXPECT_NEAR(static_cast<double>(std::ranges::count(diffused.pixels, kWhite)) / (64 * 64), 64.0 / 255, 0.02);
}

TEST(Processing, EqualisationSpreadsTheLevels) {
    const ByteVector source = MakeBmp(4, 1, 24, {0x646464, 0x656565, 0x666666, 0x676767});
    // Each of the four neighbouring levels 100 to 103 holds a quarter of the pixels. A level
    // becomes its cumulative share of 255, cut to a whole number: 63.75 gives 63, 127.5 gives 127,
    // 191.25 gives 191, and the last gives 255.
    EXPECT_EQ(Reds(Processed(source, "BMPBMPHIST=ON")), (std::vector{63, 127, 191, 255}));
}

TEST(Processing, AnOptimisedPaletteHoldsThePicturesOwnColours) {
    const ByteVector source = MakeBmp(3, 1, 24, {0x842100, 0x21FF84, 0x4200A5});
    const Picture reduced = Processed(source, "BMPDEP=4 BMPBMPOPAL=ON");
    EXPECT_EQ(reduced.bits, 4);
    EXPECT_EQ(reduced.pixels, DecodeBmp(source).pixels);
    // Without a smaller depth asked for, the option alone does not turn a 24-bit picture into a
    // palette picture.
    EXPECT_EQ(Processed(source, "BMPBMPOPAL=ON").bits, 24);
}

TEST(Processing, ColoursAreCorrectedExactlyOnceOnEveryRoad) {
    const ByteVector sources[] = {Flat(0x212121, 4),
                                  MakeBmp(4, 4, 4, std::vector<std::uint32_t>(16), {{33, 33, 33}, {1, 2, 3}}),
                                  MakeBmp(4, 4, 8, std::vector<std::uint32_t>(16), {{33, 33, 33}})};
    for (const ByteVector& source : sources) {
        // The roads combine turning, scaling, smoothing and a new palette, because each could skip
        // the correction or repeat it. A quarter of 255 is 63.75, which lifts 33 to 96.75, hence
        // 96 or 97 by rounding. A skipped correction would leave 33, and a second one would go
        // well beyond 97.
        for (const char* road :
             {"", "BMPROT=90", "BMPROT=90 BMPUNITS=MULT BMPW=2 BMPDEP=24", "BMPDEP=8 BMPBMPOPAL=ON",
              "BMPUNITS=MULT BMPW=2 BMPBMPSMOOTH=ON", "BMPROT=90 BMPUNITS=MULT BMPW=2 BMPBMPSMOOTH=ON"})
            EXPECT_THAT(Reds(Processed(source, Concat("BMPBMPBRIGHT=25 ", road))),
                        testing::Each(testing::AnyOf(96, 97)))
                << road;
    }
}

TEST(Processing, SmoothScalingOfABilevelPictureGivesGreys) {
    const Picture smoothed =
        Processed(MakeBmp(4, 1, 1, {1, 0, 0, 1}, {kBlack, kWhite}), "BMPUNITS=PIX BMPW=2 BMPH=1 BMPBMPSMOOTH=ON");
    EXPECT_EQ(smoothed.bits, 8);
    // The source is white, black, black, white, so these are not the means of the two pairs, which
    // would both be about 127.
    EXPECT_EQ(Reds(smoothed), (std::vector{255, 0}));
    EXPECT_EQ(Processed(MakeBmp(1, 1, 1, {1}), "BMPBMPSMOOTH=ON").bits, 1)
        << "At its own size there is nothing to smooth.";
}

TEST(Processing, SmoothScalingKeepsTheColoursOfAPalettePicture) {
    Palette blues;
    for (int level = 0; level < 256; ++level)
        blues.push_back({0, 0, static_cast<std::uint8_t>(level)});
    std::vector<std::uint32_t> sky;
    // The 64 pixels use every fourth level, 0 to 252. Doubling the width must keep at least 32
    // different blues although the result has a palette again.
    for (std::uint32_t x = 0; x < 64; ++x)
        sky.push_back(4 * x);
    const Picture smoothed =
        Processed(MakeBmp(64, 1, 8, sky, blues), "BMPDEP=8 BMPUNITS=PIX BMPW=128 BMPH=1 BMPBMPSMOOTH=ON");
    std::vector<std::uint8_t> levels;
    for (const Rgb pixel : smoothed.pixels)
        levels.push_back(pixel.blue);
    // Equal levels have to be neighbours, because unique removes only adjacent duplicates. It
    // returns the leftover range, whose beginning ends the distinct levels.
    std::ranges::sort(levels);
    EXPECT_GE(std::ranges::distance(levels.begin(), std::ranges::unique(levels).begin()), 32) << "Not in bands.";
}

TEST(Processing, APictureWithAnOriginLosesNoRows) {
    // The band starts at row 7 and column 5, the same origin as the description's. Taken as
    // offsets from zero, these positions would put both rows outside a picture of 2 x 2.
    QdmFile file = QdmFile::Raster(2, 2).AddRows({"R#", ".B"}, 7, 5);
    file.description.x = 5;
    file.description.y = 7;
    EXPECT_EQ(Convert("QDM", Convert("QDM", file.Data(), "QDM").bytes).picture.Rows(), (Rows{"R#", ".B"}));
    EXPECT_EQ(Convert("QDM", file.Data(), "BMP", "BMPUNITS=PIX BMPW=3 BMPH=3").picture.Rows(),
              (Rows{"RR#", "RR#", "..B"}));
    EXPECT_EQ(Convert("QDM", file.Data(), "BMP", "BMPROT=180").picture.Rows(), (Rows{"B.", "#R"}));
}

TEST(Processing, SourcesThatContradictThemselvesAreRefused) {
    EXPECT_EQ(Convert("QDM", QdmFile::Raster(2, 2).Data()).status, Status::UnexpectedEnd);
    QdmFile mixed = QdmFile::Raster(2, 2).AddRows({"R#"}).AddRows({"R#"}, 1);
    mixed.ops[1].data[8] = 4;  // The second band's depth.
    EXPECT_EQ(Convert("QDM", mixed.Data()).status, Status::Corrupt);
    // The two bands fill the picture completely, so the missing six bytes are the only reason for
    // the failure.
    ByteVector cut = QdmFile::Raster(2, 2).AddRows({"R#"}).AddRows({".B"}, 1).Data();
    cut.resize(cut.size() - 6);
    EXPECT_EQ(Convert("QDM", cut).status, Status::ReadFailed) << "Cut inside its last band.";
    EXPECT_EQ(Convert("BMP", Flat(0, 2), "BMP", "BMPUNITS=PIX BMPW=70000").status, Status::OutOfBounds);
}

// A file of a few bytes may claim a picture of billions of pixels; unless a tag asks for that size, it is refused
// before a row is written. A file cut short gives UnexpectedEnd once its rows are read.
TEST(Processing, OnlyATagMakesAPictureOfTheFileAloneHuge) {
    // A PCX header and the first runs of the first row.
    const auto raster = [](int side, int bits = 8) {
        // The window's corners are inclusive, hence side - 1. Each pair 0xFF, 0x11 is a run of 63
        // bytes, so the data ends after 126 bytes, short of one row in every case below.
        return ByteBuilder{}
            .U8(10, 5, 1, bits)
            .U16(0, 0, side - 1, side - 1, 300, 300)
            .PadTo(65)
            .U8(1)
            .U16(DivideRoundingUp(side * bits, 8), 1)
            .PadTo(128)
            .U8(0xFF, 0x11, 0xFF, 0x11)
            .Data();
    };
    QdmFile sheet = QdmFile::Drawing(16000, 20000);
    sheet.description.flags.Set(DeviceFlag::PitchFromFile);
    const ByteVector drawing = sheet.Data();
    // UnexpectedEnd here means that the size was accepted and reading began. Storage decides, not
    // the number of pixels: 20000 x 20000 is refused at 8 bits but accepted at 1 bit, where even
    // 32767 x 32767 passes. For a drawing, one side or a resolution is enough of a request.
    const struct {
        const char* key;
        ByteVector file;
        const char* settings;
        Status status;
        const char* what;
    } cases[] = {
        {"PCX", raster(20000), "", Status::OutOfBounds, "4e8 pixels of 8 bits"},
        {"PCX", raster(20000), "BMPMAT=ON", Status::UnexpectedEnd, "the source's size asked for"},
        {"PCX", raster(16384), "", Status::UnexpectedEnd, "2^28 pixels of 8 bits"},
        {"PCX", raster(20000), "BMPDEP=1", Status::UnexpectedEnd, "4e8 pixels of 1 bit"},
        {"PCX", raster(32767, 1), "", Status::UnexpectedEnd, "1e9 pixels of 1 bit"},
        {"QDM", drawing, "", Status::OutOfBounds, "a drawing whose frame is its size"},
        {"QDM", drawing, "BMPUNITS=PIX BMPW=300", Status::Ok, "a width asked for"},
        {"QDM", drawing, "BMPUNITS=PIX BMPH=300", Status::Ok, "a height asked for"},
        {"QDM", drawing, "BMPHR=8470 BMPVR=8470", Status::Ok, "a resolution that makes it small"},
    };
    for (const auto& [key, file, settings, status, what] : cases)
        EXPECT_EQ(Convert(key, file, "BMP", settings).status, status) << what;
}

}  // namespace
}  // namespace qv
