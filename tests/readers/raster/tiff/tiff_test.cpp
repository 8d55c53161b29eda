// TIFF files as old writers made them, and damaged ones. Files from today's writers are in the interoperability tests.

#include "readers/raster/tiff/tiff.h"

#include <map>

#include "../fax/codes.h"
#include "support/convert.h"
#include "support/files.h"

namespace qv {
namespace {

// Writes small big-endian TIFF files from maps of tags to values, reads them back and compares
// rows, statuses, warnings and pitches. Tiff puts a header and the pixels in front of a directory
// from AddDirectory, which fills in the tags a test leaves out. Tests with several pages append
// directories and patch the last link to reach them. Enumerators without a number count on from
// the one above, so kDpiX is 282.
enum Tag {
    kWidth = 256,
    kHeight,
    kBits,
    kCompression,
    kPhotometric = 262,
    kFillOrder = 266,
    kStrips = 273,
    kOrientation = 274,
    kSamples = 277,
    kRowsPerStrip,
    kStripBytes,
    kMaxSample = 281,
    kDpiX,
    kDpiY,
    kPlanar,
    kResponseUnit = 290,
    kResponse,
    kT4Options,
    kUnit = 296,
    kSoftware = 305,
    kPredictor = 317,
    kColourMap = 320,
    kSampleFormat = 339
};

using Entries = std::map<int, std::vector<int>>;

// The pixels lie at 8. Unless the entries say otherwise they are 2 x 2 greys in one strip; no values drop an entry.
void AddDirectory(ByteBuilder& file, Entries entries) {
    // insert leaves tags alone that are already there, so one given without values keeps the
    // default out and is written with count 0. The map also sorts the tags, as TIFF demands.
    entries.insert({{kWidth, {2}}, {kHeight, {2}}, {kBits, {8}}, {kPhotometric, {1}}, {kStrips, {8}}});
    ByteBuilder stored{std::endian::big};
    // Long values go right behind the directory's count, 12 bytes per entry and link. This must be
    // worked out after the defaults are in: five entries in a directory at 12 give 12 + 2 + 60 + 4
    // = 78.
    const std::size_t storedAt = file.Size() + 2 + 12 * entries.size() + 4;
    file.U16(entries.size());
    for (const auto& [tag, values] : entries) {
        const bool fraction = tag == kDpiX || tag == kDpiY;
        ByteBuilder field{std::endian::big};
        for (const int value : values)
            fraction ? field.U32(value) : tag == kSoftware ? field.U8(value) : field.U16(value);
        file.U16(tag, fraction ? 5 : tag == kSoftware ? 2 : 3).U32(fraction ? 1 : values.size());
        // The padding goes behind the value, so a single 16-bit number fills the first two bytes,
        // where a big-endian reader expects it. Two numbers still fit; three are stored outside.
        if (field.Size() <= 4) {
            file.Add(field.PadTo(4));
        } else {
            file.U32(storedAt + stored.Size());
            stored.Add(field);
        }
    }
    file.U32(0).Add(stored);
}

// The header takes 8 bytes and the directory follows the pixels, so with the four default ones, a
// checkerboard, it starts at 12.
ByteBuilder Tiff(const Entries& entries, const ByteVector& pixels = {0, 255, 255, 0}) {
    ByteBuilder file = BigEndian();
    AddDirectory(file.Text("MM").U16(42).U32(8 + pixels.size()).Add(pixels), entries);
    return file;
}

// The last entry of the directory, which must have the highest tag, given `tag` again.
ByteVector Doubled(ByteVector file, int tag) {
    const auto word = [&](std::size_t at) { return std::size_t{file.at(at)} << 8 | file.at(at + 1); };
    const std::size_t directory = word(4) << 16 | word(6);
    // With six entries and the directory at 12 the last entry is at 12 + 2 + 60 = 74. Its value
    // stays, so the doubled width says 590 and must lose to the first one, 2.
    const std::size_t last = directory + 2 + 12 * (word(directory) - 1);
    return Patched(Patched(file, last, tag >> 8), last + 1, tag & 0xFF);
}

// Two strips for two rows hold one row each, one row in each of two strips makes a height of 2,
// and a largest sample of 255 means 8 bits. Rows on words skip the 9, which fills up the first
// row. In the differenced inks the second cyan is 255 + 1, which wraps to 0.
TEST(Tiff, DerivesWhatOldWritersLeaveOut) {
    const Rows checks{"#.", ".#"};
    ByteBuilder cut = Tiff({{kStrips, {200}}}, {}).PadTo(200).U8(255, 255, 255);
    // Densities override the photometric tag: in unit 2 the value 1 has density 300 / 100 = 3 and
    // is black. Screen colours are sets of bits, 9 = 8 + 1 for bright blue and 12 = 8 + 4 for
    // bright red.
    ExpectPictures(
        "TIF",
        {
            {"no rows per strip", Tiff({{kStrips, {10, 8}}}), {".#", "#."}},
            {"no height", Tiff({{kHeight, {}}, {kRowsPerStrip, {1}}, {kStrips, {8, 10}}}), checks},
            {"no depth", Tiff({{kBits, {}}, {kMaxSample, {255}}}), checks},
            {"a strip outside the file", Tiff({{kStrips, {8, 60000}}}), checks},
            {"rows on words", Tiff({{kCompression, {32771}}, {kWidth, {1}}}, {0, 9, 255}), {"#", "."}},
            {"a narrow colour map",
             Tiff({{kBits, {1}}, {kPhotometric, {3}}, {kColourMap, {255, 0, 0, 0, 0, 255}}}, {0x40, 0x80}),
             {"RB", "BR"}},
            {"densities",
             Tiff({{kBits, {1}}, {kResponse, {0, 300}}, {kResponseUnit, {2}}}, {0x40, 0x80}),
             {".#", "#."}},
            {"screen colours", Tiff({{kBits, {4}}, {kPhotometric, {2}}}, {0x9A, 0xCF}), {"BG", "R."}},
            {"planes of one bit",
             Tiff({{kBits, {1, 1, 1}}, {kSamples, {3}}, {kPlanar, {2}}, {kPhotometric, {2}}, {kStrips, {8, 10, 12}}},
                  {0x80, 0, 0x40, 0x40, 0, 0xC0}),
             {"BG", "RY"}},
            {"differenced inks",
             Tiff({{kSamples, {4}}, {kPhotometric, {5}}, {kPredictor, {2}}, {kHeight, {1}}},
                  {255, 0, 0, 0, 1, 255, 0, 0}),
             {"CM"}},
            {"Huffman rows",
             Tiff({{kBits, {1}}, {kWidth, {8}}, {kCompression, {2}}, {kPhotometric, {0}}},
                  Coded(kRuns233 + "000000 10011")),
             {"..###...", "........"}},
            {"group 3 rows with end-of-line codes, with fill bits and without",
             Tiff({{kBits, {1}}, {kWidth, {8}}, {kHeight, {3}}, {kCompression, {3}}, {kPhotometric, {0}}},
                  Coded(kEol + kRuns233 + kRuns233 + "0000" + kEol + kRuns233)),
             {"..###...", "..###...", "..###..."}},
            {"cut off", cut, {"..", ".#"}, Ending::Cut},
            {"strips coded apart and cut off, the last one with the file",
             Tiff({{kBits, {1}},
                   {kWidth, {8}},
                   {kHeight, {3}},
                   {kCompression, {4}},
                   {kPhotometric, {0}},
                   {kRowsPerStrip, {1}},
                   {kStrips, {8, 10, 60010}},
                   {kStripBytes, {2, 60000, 2}}},
                  Coded(kRowAfterWhite + "000000" + kRowAfterWhite)),
             {"..###...", "..###...", "........"},
             Ending::Cut},
            {"a doubled tag", Doubled(Tiff({{65000, {590}}}), kWidth), checks},
        });
    // 118 dots per centimetre are 299.72 per inch, cut to 299, and 254000 / 299 = 849.5 tenths of
    // a micrometre are given as 850. One dot per centimetre is not accepted: 847 is the pitch of
    // 300 per inch, which files without a resolution get.
    const DeviceFields metric = Described("TIF", Tiff({{kDpiX, {118, 1}}, {kDpiY, {1, 1}}, {kUnit, {3}}}));
    EXPECT_EQ(Point(metric.pitchX, metric.pitchY), Point(850, 847));
    EXPECT_EQ(Convert("TIF", Tiff({{kPhotometric, {3}}})).warnings, std::vector{Warning::TiffGreyAssumed});
    EXPECT_EQ(Convert("TIF", Tiff({{kStrips, {8, 60000}}})).warnings, std::vector{Warning::EpsPreviewOnly});
}

// A size asked for in inches or centimetres is as many pixels as the file's resolution gives.
TEST(Tiff, KeepsItsResolutionExact) {
    const auto dpi = [](int x, int y) { return Entries{{kDpiX, {x, 1}}, {kDpiY, {y, 1}}}; };
    const struct {
        Entries entries;
        const char* settings;
        Point size;
    } cases[] = {
        {{}, "BMPW=1", {300, 300}},
        {dpi(300, 300), "BMPUNITS=CM BMPW=2.54", {300, 300}},
        {dpi(150, 600), "BMPW=2 BMPH=1", {300, 600}},
        {dpi(96, 72), "BMPW=1 BMPH=1", {96, 72}},
        {{{kDpiX, {118, 1}}, {kDpiY, {118, 1}}, {kUnit, {3}}}, "BMPH=1", {299, 299}},
    };
    for (const auto& [entries, settings, size] : cases) {
        const Converted converted = Convert("TIF", Tiff(entries), "BMP", settings);
        ASSERT_OK(converted.status);
        EXPECT_EQ(Point(converted.picture.width, converted.picture.height), size)
            << testing::PrintToString(entries) << " " << settings;
    }
}

// The stored rows are "RGB" and "CMY", or in one bit "#........" and ".#.......".
TEST(Tiff, PicturesStoredMirroredOrTurnedComeOutUpright) {
    const ByteVector colours{255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0};
    const auto rgb = [&](int orientation) {
        return Tiff({{kWidth, {3}}, {kSamples, {3}}, {kPhotometric, {2}}, {kOrientation, {orientation}}}, colours);
    };
    const auto bits = [](int orientation) {
        return Tiff({{kWidth, {9}}, {kBits, {1}}, {kPhotometric, {0}}, {kOrientation, {orientation}}},
                    {0x80, 0, 0x40, 0});
    };
    // Orientations 5 to 8 swap width and height: the first stored row becomes the left column in 5
    // and 8, the right one in 6 and 7. The unknown number 9 counts as upright. Where the picture
    // is cut off and upside down, the missing last pixel comes first.
    ExpectPictures("TIF",
                   {
                       {"as stored", rgb(1), {"RGB", "CMY"}},
                       {"mirrored", rgb(2), {"BGR", "YMC"}},
                       {"upside down", rgb(3), {"YMC", "BGR"}},
                       {"flipped", rgb(4), {"CMY", "RGB"}},
                       {"on its side", rgb(5), {"RC", "GM", "BY"}},
                       {"turned right", rgb(6), {"CR", "MG", "YB"}},
                       {"on its other side", rgb(7), {"YB", "MG", "CR"}},
                       {"turned left", rgb(8), {"BY", "GM", "RC"}},
                       {"no orientation", rgb(9), {"RGB", "CMY"}},
                       {"cut off and upside down",
                        Tiff({{kStrips, {200}}, {kOrientation, {3}}}, {}).PadTo(200).U8(255, 255, 255),
                        {"#.", ".."},
                        Ending::Cut},
                       {"bits on their side", bits(5), {"#.", ".#", "..", "..", "..", "..", "..", "..", ".."}},
                       {"bits on the other side", bits(7), {"..", "..", "..", "..", "..", "..", "..", "#.", ".#"}},
                   });
    // The turn swaps the pitches as well: the 200 dots per inch down the stored picture now run
    // across, and 254000 / 200 = 1270.
    const DeviceFields turned = Described("TIF", Tiff({{kDpiX, {100, 1}}, {kDpiY, {200, 1}}, {kOrientation, {6}}}));
    EXPECT_EQ(Point(turned.pitchX, turned.pitchY), Point(1270, 2540));
}

TEST(Tiff, OnlyFaxProductsHaveTheirBlackIsZeroIgnored) {
    // The photometric tag stays at its default of 1, which makes the coded black run of three
    // white. Under the four keys below it is black all the same.
    const ByteVector file =
        Tiff({{kBits, {1}}, {kWidth, {8}}, {kHeight, {1}}, {kCompression, {4}}}, Coded(kRowAfterWhite));
    ExpectPictures("TIF", {{"", file, {"##...###"}}});
    for (const char* key : {"EFX", "EF3", "FTF", "GAM"})
        ExpectPictures(key, {{"", file, {"..###..."}}});
}

// Rows with end-of-line codes lose only the rest of a damaged row; others, the rest of its strip.
TEST(Tiff, ABadCodeSpoilsItsRowOrTheRestOfItsStrip) {
    // After a white run of 2 the damaged row has eight zeros and a 1, which is no run, and the
    // whole row comes out white. The shifted row is sound, with runs of 3, 3 and 2.
    const std::string damaged = "0111 000000001 1010", shifted = "1000 10 0111";
    // Each string is coded on its own and so starts at a new byte, as compression 2 expects of its
    // rows. Rows that follow each other bit by bit are passed as one string.
    const auto coded = [](std::initializer_list<std::string> rows) -> ByteVector {
        ByteVector bytes;
        for (const std::string& row : rows) {
            const ByteVector rowBytes = Coded(row);
            bytes.insert(bytes.end(), rowBytes.begin(), rowBytes.end());
        }
        return bytes;
    };
    // With T4 option 1 a bit after the end-of-line code tells how the next row is coded: 1 by its
    // runs, 0 against the row above. The row after the damaged one uses 1, so it does not depend
    // on lost pixels.
    const std::string oneDimensional = kEol + "1", twoDimensional = kEol + "0";
    const struct {
        Entries coding;
        ByteVector damagedStrip, strip;
        Rows rows;
    } cases[] = {
        {{{kCompression, {2}}},
         coded({damaged, shifted}),
         coded({kRuns233, shifted}),
         {"........", "........", "..###...", "...###.."}},
        {{{kCompression, {3}}},
         coded({kEol + damaged + kEol + shifted}),
         coded({kEol + kRuns233 + kEol + shifted}),
         {"........", "...###..", "..###...", "...###.."}},
        {{{kCompression, {3}}, {kT4Options, {1}}},
         coded({oneDimensional + damaged + oneDimensional + shifted}),
         coded({oneDimensional + kRuns233 + twoDimensional + kShiftedRight}),
         {"........", "...###..", "..###...", "...###.."}},
        {{{kCompression, {4}}},
         coded({"001" + damaged + kRowAfterWhite}),
         coded({kRowAfterWhite + kShiftedRight}),
         {"........", "........", "..###...", "...###.."}},
    };
    for (const auto& [coding, damagedStrip, strip, rows] : cases) {
        Entries entries{{kBits, {1}},         {kWidth, {8}},
                        {kHeight, {4}},       {kPhotometric, {0}},
                        {kRowsPerStrip, {2}}, {kStrips, {8, 8 + static_cast<int>(damagedStrip.size())}}};
        entries.insert(coding.begin(), coding.end());
        ByteVector pixels = damagedStrip;
        pixels.insert(pixels.end(), strip.begin(), strip.end());
        const ByteVector file = Tiff(entries, pixels);
        EXPECT_EQ(PagesOf(ReadRaster("TIF", file)), std::vector<Rows>{rows}) << testing::PrintToString(coding);
        EXPECT_EQ(Convert("TIF", file).warnings, std::vector{Warning::DamagedFaxCoding});
    }
}

// It is cut to the width or completed in white, and the next row is read as usual.
TEST(Tiff, ARowThatMissesTheWidthIsDamage) {
    // In the first and third case the runs 2, 3 and 7 make 12 pixels and are cut to 8. In the
    // others an end-of-line code comes after 5 pixels, and three white ones complete the row.
    const struct {
        int compression;
        std::string rows;
        Rows picture;
    } cases[] = {
        {4, "001 0111 10 001 1111 0000110111" + kShiftedRight, {"..###...", "...###.."}},
        {4, "001 0111 10" + kEol + kShiftedRight, {"..###...", "...###.."}},
        {3, kEol + "0111 10 1111" + kEol + kRuns233, {"..###...", "..###..."}},
        {3, kEol + "0111 10" + kEol + kRuns233, {"..###...", "..###..."}},
    };
    for (const auto& [compression, rows, picture] : cases) {
        const ByteVector file =
            Tiff({{kBits, {1}}, {kWidth, {8}}, {kHeight, {2}}, {kCompression, {compression}}, {kPhotometric, {0}}},
                 Coded(rows));
        EXPECT_EQ(PagesOf(ReadRaster("TIF", file)), std::vector<Rows>{picture}) << rows;
        EXPECT_EQ(Convert("TIF", file).warnings, std::vector{Warning::DamagedFaxCoding}) << rows;
    }
}

TEST(Tiff, RefusesWhatItWouldMisread) {
    // Without rows per strip a missing height cannot be derived, and fax coding does not go with 8
    // bits. A colour map for 8 bits has 3 * 256 = 768 values, not 3, and 5 rows at 2 per strip
    // need three strips, not two.
    const Entries unread[] = {
        {{kCompression, {8}}},
        {{kStrips, {}}},
        {{kHeight, {}}},
        {{kFillOrder, {2}}},
        {{kBits, {3}}},
        {{kSamples, {2}}},
        {{kSamples, {3}}, {kPhotometric, {6}}},
        {{kSamples, {3}}, {kPhotometric, {2}}, {kBits, {16}}},
        {{kSamples, {4}}, {kPhotometric, {2}}, {kPredictor, {2}}},
        {{kSamples, {4}}, {kPhotometric, {2}}, {kPlanar, {2}}},
        {{kBits, {16}}, {kPredictor, {2}}},
        {{kBits, {16}}, {kSampleFormat, {3}}},
        {{kCompression, {4}}},
        {{kPhotometric, {3}}, {kColourMap, {1, 2, 3}}},
        {{kHeight, {5}}, {kRowsPerStrip, {2}}, {kStrips, {8, 8}}},
    };
    for (const Entries& entries : unread)
        EXPECT_EQ(ReadRaster("TIF", Tiff(entries)).status, Status::Corrupt) << testing::PrintToString(entries);
    // These have statuses of their own. The large picture would take 30000 * 30000 = 900 million
    // bytes and has one row of them; it is refused, not completed like the small ones that are cut
    // off.
    ExpectErrors("TIF", {
                            {"lower case", Patched(Patched(Tiff({}), 0, 'm'), 1, 'm'), Status::WrongFlavour},
                            {"BigTIFF", Patched(Tiff({}), 3, 43), Status::WrongFlavour},
                            {"a cut directory", CutShort(Tiff({}), 5), Status::UnexpectedEnd},
                            {"JPEG without its offset", Tiff({{kCompression, {6}}}), Status::JpegFailed},
                            {"no row at all", Tiff({{kStrips, {65535}}}), Status::UnexpectedEnd},
                            {"a large turned picture with one row",
                             Tiff({{kWidth, {30000}}, {kHeight, {30000}}, {kOrientation, {6}}}, ByteVector(30000)),
                             Status::UnexpectedEnd},
                        });
    // Opened as a preview inside EPS, the same JPEG entry gives Corrupt and not JpegFailed.
    TestDevice preview{"EPS", Tiff({{kCompression, {6}}})};
    EXPECT_EQ(TiffOpenEmbedded(preview), Status::Corrupt);
}

// An unreadable directory ends the pages too, but the job is told of it.
TEST(Tiff, PagesEndQuietlyAtALoopOrAfterTellingOfAnUnreadableDirectory) {
    ByteBuilder file = Tiff({});
    // The link is the file's last four bytes only while the last directory has no values stored
    // behind it, as here. It must be patched before the next directory is appended, while the
    // file's size is still the place where that one will start.
    const auto link = [&](std::size_t to) { file.Patch(file.Size() - 4, 4, to); };
    link(file.Size());
    AddDirectory(file, {{kWidth, {1}}, {kHeight, {1}}, {kSamples, {3}}, {kPhotometric, {2}}});
    // The second page has no strip of its own. Its one pixel is 0, 255, 255 from the first page's
    // bytes, thus cyan.
    const std::vector<Rows> pages{{"#.", ".#"}, {"C"}};
    // The first directory is at 12, so the pages run in a circle and must end after two.
    link(12);
    EXPECT_EQ(PagesOf(ReadRaster("TIF", file)), pages);
    link(file.Size());
    AddDirectory(file, {{kCompression, {7}}});
    for (const bool tiled : {false, true}) {
        if (tiled)
            AddDirectory(file, {{kStrips, {}}});
        TestDevice source{"TIF", file};
        ASSERT_OK(OpenReader(source));
        EXPECT_EQ(PagesOf(ReadPages(source)), pages);
        EXPECT_THAT(source.jobStatus->lostPages, testing::ElementsAre(testing::FieldsAre(3, Status::Corrupt)));
    }

    const auto declaresPages = [](const ByteVector& bytes) {
        TestDevice source{"TIF", bytes};
        return OpenReader(source) == Status::Ok && CapHasOp(source, Gop::Page) && CapHasOp(source, Gop::Palette);
    };
    EXPECT_TRUE(declaresPages(file));
    EXPECT_FALSE(declaresPages(Tiff({})));
}

// The pages after it are read all the same.
TEST(Tiff, APageThatCannotBeReadIsLeftOut) {
    const struct {
        const char* what;
        Entries entries;
        ByteVector strip;
    } cases[] = {
        {"Deflate", {{kCompression, {8}}}, {}},
        {"LZW codes that no table holds", {{kCompression, {5}}}, {255, 255, 255, 255}},
    };
    for (const auto& [what, entries, strip] : cases) {
        ByteBuilder file = Tiff({});
        std::size_t next = file.Size() - 4;
        const auto addPage = [&](Entries page, const ByteVector& pixels) {
            if (!pixels.empty())
                page[kStrips] = {static_cast<int>(file.Size())};
            // C++17 runs Add before it evaluates the arguments of Patch, so the link points behind
            // the new pixels, where the directory starts. A page without pixels keeps the default
            // strip at 8.
            file.Add(pixels).Patch(next, 4, file.Size());
            AddDirectory(file, std::move(page));
            next = file.Size() - 4;
        };
        addPage(entries, strip);
        addPage({{kWidth, {1}}, {kHeight, {1}}, {kSamples, {3}}, {kPhotometric, {2}}}, {});
        TestDevice source{"TIF", file};
        ASSERT_OK(OpenReader(source));
        EXPECT_EQ(PagesOf(ReadPages(source)), (std::vector<Rows>{{"#.", ".#"}, {"C"}})) << what;
        EXPECT_THAT(source.jobStatus->lostPages, testing::ElementsAre(testing::FieldsAre(2, Status::Corrupt))) << what;
    }
}

TEST(Tiff, ARenderersNumberedFilesAreItsPages) {
    const char software[] = "GoScript 3.00";
    const Entries entries{{kSoftware, {std::begin(software), std::end(software)}}, {kHeight, {1}}};
    const ScratchDir dir;
    dir.Write("GSTIF002.TIF", Tiff(entries, {255, 255}));
    // The second file becomes page two when the first one names this software; without that entry
    // the first stands alone. The first is in memory only, and its path supplies the number to
    // count on from.
    for (const auto& [first, pages] :
         {std::pair{entries, std::vector<Rows>{{"#."}, {".."}}}, {{{kHeight, {1}}}, {{"#."}}}}) {
        TestDevice source{"TIF", Tiff(first)};
        source.path = dir.Path("GSTIF001.TIF");
        ASSERT_OK(OpenReader(source));
        EXPECT_EQ(PagesOf(ReadPages(source)), pages);
    }
}

}  // namespace
}  // namespace qv
