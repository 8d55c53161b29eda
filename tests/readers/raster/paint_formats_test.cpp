// The paint programs' formats: the variants and faults that no outside writer produces.

#include "cases.h"
#include "readers/raster/packbits.h"
#include "support/convert.h"
#include "support/files.h"

namespace qv {
namespace {

// Black, white, red, blue.
const ByteVector kTriples{0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};

// UnpackBits keeps no rest of a packet for the next call: what overshoots the row is read and
// dropped, so the stream stands at the next code byte.
TEST(PackBits, CutsPacketsAtTheRowEndAndStaysInStep) {
    MemoryStream stream{{0x80, 0xFF, 7, 3, 1, 2, 3, 4, 0xFE, 5, 6, 1, 9}};
    ByteVector row(4);
    // 0x80 does nothing, 0xFF repeats the 7 twice (257 - 255), and 3 announces four literals. Only
    // 1 and 2 fit the row; 3 and 4 are consumed all the same, or the next call would take 3 for a
    // code.
    EXPECT_OK(UnpackBits(stream, row));
    EXPECT_EQ(row, (ByteVector{7, 7, 1, 2}));
    // With a unit of 2 the code 0xFE repeats the pair 5, 6 three times. Two pairs fill the row and
    // the third is dropped.
    EXPECT_OK(UnpackBits(stream, row, 2));
    EXPECT_EQ(row, (ByteVector{5, 6, 5, 6}));
    // The code 1 promises two literals and only the 9 is left, so the end comes inside a packet.
    EXPECT_EQ(UnpackBits(stream, row), Status::EndOfFile);
}

// The defaults describe an 8-bit picture of 3 x 2 pixels. Positional initialisers such as Pcx{1,
// 2, 4, 1, 1} follow the order of the fields, so moving a field silently changes the tests that
// use them.
struct Pcx {
    int bits = 8;
    int planes = 1;
    int width = 3;
    int height = 2;
    int lineBytes = 3;
    int version = 5;
    bool encoded = true;

    // Gives the 128-byte header followed by the pixels as passed, already coded or plain. A
    // trailing palette is left to the caller.
    ByteBuilder With(const ByteVector& pixels) const {
        ByteBuilder file;
        // The window's corners are inclusive and start at 5, not 0: a width of 3 is stored as 5 to
        // 7, so a reader that took the right edge for the width would show itself. The four
        // colours land at offset 16.
        file.U8(10, version, encoded, bits).U16(5, 5, width + 4, height + 4, 0, 0).Add(kTriples).PadTo(65);
        return file.U8(planes).U16(lineBytes).PadTo(128).Add(pixels);
    }
};

// Four colours and 252 black ones: the 768 bytes that follow the marker byte 12 at the end of a
// 256-colour file.
const ByteVector kPcxColours = ByteBuilder{}.Add(kTriples).PadTo(768);

// In the expected rows '#' is black, '.' white, and the letters are the initials of the colours.
// Cases with Ending::Cut still deliver a picture, with black where a row could not be completed.
TEST(Pcx, ReadsEachLayoutAndFindsItsPalette) {
    // 2 stands for itself and 0xC4 repeats the 3 four times, which gives 2, 3, 3 and 3, 3, 1. The
    // run crosses the row end, as a row here is exactly three bytes.
    const ByteVector runs{2, 0xC4, 3, 1};
    ExpectPictures(
        "PCX",
        {
            {"a run goes on into the next row", Pcx{}.With(runs).U8(12).Add(kPcxColours), {"RBB", "BB."}},
            {"other data follows the palette", Pcx{}.With(runs).U8(12).Add(kPcxColours).Fill(9), {"RBB", "BB."}},
            {"a wrong palette marker", Pcx{}.With(runs).U8(10).Add(kPcxColours), {"RBB", "BB."}},
            {"plain rows of odd size",
             Pcx{.encoded = false}.With({0, 1, 2, 3, 2, 1}).U8(12).Add(kPcxColours),
             {"#.R", "BR."}},
            {"1 bit", Pcx{.bits = 1, .lineBytes = 4}.With({0x40, 0xC3, 9, 0xA0, 9, 9, 9}), {"#.#", ".#."}},
            {"two planes", Pcx{1, 2, 4, 1, 1}.With({0x50, 0x30}), {"#.RB"}},
            {"fixed colours", Pcx{2, 1, 4, 1, 1, 3}.With({0x1B}), {".MC#"}},
            {"cut off in the second row", Pcx{8, 3, 1, 2, 1}.With({0xC2, 255, 0, 0xC1, 255}), {"Y", "#"}, Ending::Cut},
        });
    // One byte short, the palette no longer has its marker 769 bytes before the end, yet the
    // colours that the picture uses must still be found.
    ExpectPictures(
        "PCX",
        {{"cut in the palette", CutShort(Pcx{}.With(runs).U8(12).Add(kPcxColours), 1), {"RBB", "BB."}, Ending::Cut}});
    // A 256-colour file without trailing colours still gets a full palette, and the keys PCC and
    // FCX both end up described as PCX.
    EXPECT_EQ(Described("PCC", Pcx{}.With(runs)).palette.size(), 256U);
    for (const char* key : {"PCC", "FCX"})
        EXPECT_EQ(Described(key, Pcx{}.With(runs)).key, "PCX") << key;
}

// The colours of a 256-colour picture come last, so a file that lost them converts, but says so.
TEST(Pcx, APaletteThatTheFileLostIsReported) {
    const ByteVector runs{2, 0xC4, 3, 1};
    // The last pixel is 12, the value of the palette marker. With 128 header bytes, 6 pixels, a
    // marker and 767 colour bytes the file has 902 bytes, and 902 - 769 = 133 is exactly that
    // pixel. Looking only at this position would take it for the marker and shift every colour by
    // one byte.
    const ByteVector plain{0, 1, 2, 3, 2, 12};
    const struct {
        const char* what;
        ByteVector bytes;
        Ending ending;
    } files[] = {
        {"whole", Pcx{}.With(runs).U8(12).Add(kPcxColours), Ending::Whole},
        {"no marker but the colours", Pcx{}.With(runs).Add(kPcxColours), Ending::Whole},
        {"other data after the rows", Pcx{.version = 3}.With(runs).Fill(9), Ending::Whole},
        {"cut after the rows", Pcx{}.With(runs), Ending::Cut},
        {"cut after the marker", Pcx{}.With(runs).U8(12), Ending::Cut},
        {"cut in the rows", Pcx{}.With({2, 0xC4, 3}), Ending::Cut},
        {"a pixel like the marker where the colours would start",
         CutShort(Pcx{.encoded = false}.With(plain).U8(12).Add(kPcxColours), 1), Ending::Cut},
    };
    for (const auto& file : files) {
        const RasterResult result = ReadRaster("PCX", file.bytes);
        // A cut is no error here: the status stays Ok in all cases, and only the report of the cut
        // tells the files apart.
        EXPECT_OK(result.status) << file.what;
        EXPECT_EQ(SaysCutShort(result), file.ending == Ending::Cut) << file.what;
    }
    // Colours that the file still holds are kept; where it holds none, the usual ones stand in.
    const Palette usual = Described("PCX", Pcx{}.With(runs)).palette;
    EXPECT_EQ(Described("PCX", Pcx{}.With(runs).U8(12)).palette, usual);
    // Nine colour bytes remain, so entries 0 to 2 come from the file. Entry 3 would have been blue
    // and is now black: a partly held palette is filled up with black, not with the usual colours.
    const Palette cut = Described("PCX", CutShort(Pcx{}.With(runs).U8(12).Add(kPcxColours), 768 - 9)).palette;
    ASSERT_EQ(cut.size(), 256U);
    EXPECT_EQ(cut[2], (Rgb{255, 0, 0}));
    EXPECT_EQ(cut[3], kBlack);
}

TEST(Pcx, AHeaderPaletteOfZerosIsAGreyRamp) {
    for (const int bits : {2, 4}) {
        // The patch overwrites the 12 colour bytes at offset 16. Left as black, such a palette
        // would make every pixel look alike.
        const Palette palette = Described("PCX", Pcx{bits, 1, 4, 1, 1}.With({0}).Patch(16, 12, 0)).palette;
        ASSERT_EQ(palette.size(), std::size_t{1} << bits);
        // The steps are 16 at either depth: 2 bits give 0, 16, 32, 48 and 4 bits go up to 240,
        // never to 255.
        for (std::size_t i = 0; i < palette.size(); ++i)
            EXPECT_EQ(palette[i], (Rgb{std::uint8_t(16 * i), std::uint8_t(16 * i), std::uint8_t(16 * i)})) << bits;
    }
}

TEST(Pcx, RefusesWhatItWouldMisread) {
    // The huge claim asks for 2000 x 3 x 30000 = 180,000,000 bytes, while its 200 bytes are 100
    // runs of 63, or 6300 bytes decoded. It has to end as a file that is too short. The files
    // without pixels show that the header is judged before any row is needed.
    ExpectErrors("PCX",
                 {
                     {"manufacturer", Patched(Pcx{}.With({}), 0, 11), Status::WrongFlavour},
                     {"planes of 2 bits", Pcx{2, 2}.With({}), Status::WrongFlavour},
                     {"alpha", Pcx{8, 4}.With({}), Status::WrongFlavour},
                     {"version", Pcx{.bits = 4, .version = 1}.With({}), Status::WrongFlavour},
                     {"rows of no bytes", Pcx{.lineBytes = 0}.With({}), Status::Corrupt},
                     {"no row at all", Pcx{}.With({}), Status::UnexpectedEnd},
                     {"cut planes", Pcx{1, 2, 4, 2, 1}.With({0x50, 0x30}), Status::UnexpectedEnd},
                     {"a huge claim", Pcx{8, 3, 2000, 30000, 2000}.With(ByteVector(200, 0xFF)), Status::UnexpectedEnd},
                 });
}

// Converts to BMP files and gives the pages in their order.
std::vector<Rows> ConvertedPages(std::string_view name, const ByteVector& bytes) {
    // The input lies in the same directory as the output, so the loop below leaves it out by name.
    // The pages come in the order in which Names() lists their files.
    const ScratchDir dir;
    EXPECT_OK(ConvertFileTo(dir.Write(name, bytes), dir.Path("page.bmp"), "BMPMAT=ON ???BMPCPROC=SNAP"));
    std::vector<Rows> pages;
    for (const std::string& file : dir.Names()) {
        if (file != name)
            pages.push_back(DecodeBmp(dir.Read(file)).Rows());
    }
    return pages;
}

TEST(Dcx, EveryPageHasItsOwnSizeDepthAndPalette) {
    // The three pages differ in every respect that could leak from one to the next: 256 colours at
    // 3 x 2, direct colour at 1 x 1, and 256 other colours at 3 x 1.
    const ByteVector first = Pcx{}.With({0, 1, 2, 3, 2, 1}).U8(12).Add(kPcxColours);
    // A level of 255 is above 0xC0 and would read as a run code, so it has to be written as a run
    // of one, 0xC1 and 255. The pixel is red 0, green 255, blue 0.
    const ByteVector second = Pcx{8, 3, 1, 1, 1}.With({0, 0xC1, 255, 0});
    // Entries 0 and 1 are cyan and magenta, and 6 + 762 bytes make up the full 768. Read with the
    // first page's palette the row would be black and white.
    const ByteVector third = Pcx{.height = 1}.With({0, 1, 0}).U8(12, 0, 255, 255, 255, 0, 255).Fill(762);
    ByteBuilder file;
    // The magic number, three offsets and the closing 0 take five words, hence the first page at
    // 20. Each further offset adds the sizes of the pages before it.
    file.U32(0x3ADE68B1, 20, 20 + first.size(), 20 + first.size() + second.size(), 0).Add(first).Add(second).Add(third);
    EXPECT_EQ(ConvertedPages("in.dcx", file), (std::vector<Rows>{{"#.R", "BR."}, {"G"}, {"CMC"}}));
}

TEST(Dcx, ALastPageCutShortKeepsItsRowsAndSaysSo) {
    const ByteVector first = Pcx{8, 3, 1, 1, 1}.With({0, 0xC1, 255, 0});
    // The second row has its red byte only; green and blue are missing. The row therefore comes
    // out black, while the yellow row above it stays.
    const ByteVector second = Pcx{8, 3, 1, 2, 1}.With({0xC2, 255, 0, 0xC1, 255});
    ByteBuilder file;
    file.U32(0x3ADE68B1, 16, 16 + first.size(), 0).Add(first).Add(second);
    const RasterResult read = ReadRaster("DCX", file);
    EXPECT_EQ(PagesOf(read), (std::vector<Rows>{{"G"}, {"Y", "#"}}));
    EXPECT_TRUE(SaysCutShort(read));
    // The two zeros supply the missing green and blue. U8 changes the builder itself, so this
    // check has to come after the read of the cut file.
    EXPECT_FALSE(SaysCutShort(ReadRaster("DCX", file.U8(0, 0))));
}

// The page before it stands.
TEST(Dcx, APageBeyondTheEndOfTheFileWasCutOff) {
    const ByteVector page = Pcx{8, 3, 1, 1, 1}.With({0, 0xC1, 255, 0});
    ByteBuilder file;
    // The file is 16 + page.size() bytes long, and the second offset points one byte further. That
    // page cannot even be opened, unlike one that is cut within its rows.
    file.U32(0x3ADE68B1, 16, 16 + page.size() + 1, 0).Add(page);
    TestDevice source{"DCX", file};
    ASSERT_OK(OpenReader(source));
    const RasterResult read = ReadPages(source);
    EXPECT_OK(read.status);
    EXPECT_EQ(read.pages.size(), 1);
    // Pages are counted from 1 in lostPages, and the status of the whole read stays Ok.
    EXPECT_THAT(source.jobStatus->lostPages, testing::ElementsAre(testing::FieldsAre(2, Status::UnexpectedEnd)));
}

// With a code size of 7 every code is a byte, for as long as the table is small.
ByteVector GifImage(int width, int height, int flags, const ByteVector& table, const ByteVector& indices) {
    // Flags of 0x80 announce a colour table of the image's own, and 0x40 interlaced rows. The
    // table is passed as bytes and must have the size that the flags state.
    ByteBuilder image;
    image.U8(',').U16(0, 0, width, height).U8(flags).Add(table);
    // The clear code 128 travels in a block of its own and the indices share a second one with the
    // end code 129, so decoding has to go on across blocks. Each code adds a table entry, and at
    // 256 entries the codes would grow to 9 bits. Keep the list of indices well below that, as it
    // is also bound to one block.
    return image.U8(7, 1, 128, indices.size() + 1).Add(indices).U8(129, 0);
}

// With a code size of 11 every code has the widest width, 12 bits, from the first on.
ByteVector GifImageOfWidestCodes(int width, int height, const std::vector<unsigned>& indices) {
    // With a code size of 11 the clear code is 1 << 11, the end code follows it, and codes are one
    // bit wider than the code size.
    constexpr unsigned kClear = 2048, kEnd = 2049, kWidth = 12;
    std::vector<unsigned> codes{kClear};
    codes.insert(codes.end(), indices.begin(), indices.end());
    codes.push_back(kEnd);
    ByteVector data;
    std::uint32_t bits = 0;
    unsigned count = 0;
    for (const unsigned code : codes) {
        // Codes are packed from the low bit up. Clear, 0x800, gives the byte 0x00 and leaves 0x8;
        // a following 0 is put above these four bits, which gives 0x08 and 0x00.
        bits |= code << count;
        for (count += kWidth; count >= 8; count -= 8, bits >>= 8)
            data.push_back(static_cast<std::uint8_t>(bits));
    }
    // An odd number of codes leaves four bits over, which still need a byte. Six indices with
    // clear and end are 96 bits and leave none.
    if (count > 0)
        data.push_back(static_cast<std::uint8_t>(bits));
    ByteBuilder image;
    image.U8(',').U16(0, 0, width, height).U8(0);
    // All codes go into one block, whose length is a single byte: 255 bytes hold 170 codes, so at
    // most 168 indices.
    return image.U8(11, data.size()).Add(data).U8(0);
}

// 0x81 announces a global table of four colours. The screen is 9 x 9, larger than the images in
// these tests, so a reader that took its size for the picture's would fail.
ByteBuilder GifScreen(std::string_view signature = "GIF87a") {
    return ByteBuilder{}.Text(signature).U16(9, 9).U8(0x81, 0, 0).Add(kTriples);
}

TEST(Gif, PacksAtTheTablesDepthWhateverTheCodeSize) {
    // The screen takes 25 bytes, and the image's separator, four 16-bit numbers and flags another
    // 10. Byte 35 is therefore the code size, which one of the faults below overwrites.
    const std::size_t kCodeSizeAt = ByteVector{GifScreen()}.size() + 10;
    // The interlaced image stores its rows in the order 0, 4, 2, 1, 3, so the indices 0, 1, 2, 3,
    // 3 come out as 0, 3, 2, 3, 1 from the top. Where the codes end early with a proper end code,
    // the missing pixel is index 0 and the file counts as good.
    ExpectPictures(
        "GIF", {
                   {"wide codes", GifScreen().Add(GifImage(3, 2, 0, {}, {0, 1, 2, 3, 2, 1})).U8(';'), {"#.R", "BR."}},
                   {"interlaced",
                    GifScreen().Add(GifImage(1, 5, 0x40, {}, {0, 1, 2, 3, 3})).U8(';'),
                    {"#", "B", "R", "B", "."}},
                   {"codes that end early", GifScreen().Add(GifImage(2, 2, 0, {}, {1, 2, 3})).U8(';'), {".R", "B#"}},
                   {"the widest codes",
                    GifScreen().Add(GifImageOfWidestCodes(3, 2, {0, 1, 2, 3, 2, 1})).U8(';'),
                    {"#.R", "BR."}},
               });
    ExpectErrors(
        "GIF",
        {
            {"signature", GifScreen("GIF87b"), Status::WrongFlavour},
            {"no image", GifScreen().U8(';'), Status::UnexpectedEnd},
            {"unknown block", GifScreen().U8('?'), Status::WrongFlavour},
            {"cut", CutShort(GifScreen().Add(GifImage(3, 1, 0, {}, {0, 1, 2})), 4), Status::UnexpectedEnd},
            {"a huge claim", GifScreen().Add(GifImage(65535, 65535, 0x40, {}, {0})).U8(';'), Status::UnexpectedEnd},
            {"codes that would start wider than 12 bits",
             Patched(GifScreen().Add(GifImageOfWidestCodes(3, 2, {0, 1, 2, 3, 2, 1})), kCodeSizeAt, 12),
             Status::Corrupt},
        });
}

TEST(Gif, EightColoursAreThreeBitPixelsInFourBitCells) {
    ByteBuilder file;
    // 0x82 announces eight colours: the usual four and, from 12 bytes of 255, four more whites.
    // Index 7 is white and needs the third bit.
    file.Text("GIF87a").U16(9, 9).U8(0x82, 0, 0).Add(kTriples).Fill(12, 255);
    file.Add(GifImage(5, 1, 0, {}, {0, 1, 2, 3, 7})).U8(';');
    EXPECT_EQ(Described("GIF", file).bits, 3);
    ExpectPictures("GIF", {{"eight colours", file, {"#.RB."}}});
}

TEST(Gif, EachImageIsAPageAndTwoColoursAreNoNegative) {
    // The first and third images bring two-colour tables of their own, the second uses the
    // screen's. Were a table to stay in force after its image, the second page would not be red
    // and blue.
    ByteBuilder file = GifScreen("GIF89a");
    file.Add(GifImage(2, 1, 0x80, {0, 0, 0, 255, 255, 255}, {0, 1})).U8('!', 0xFE, 2, 'h', 'i', 0);
    file.Add(GifImage(1, 2, 0, {}, {2, 3})).Add(GifImage(2, 1, 0x80, {0, 255, 0, 255, 255, 0}, {1, 0})).U8(';');
    EXPECT_EQ(PagesOf(ReadRaster("GIF", file)), (std::vector<Rows>{{"#."}, {"R", "B"}, {"YG"}}));
    EXPECT_THAT(ConvertedPages("in.gif", file), testing::ElementsAre(Rows{"#."}, Rows{"R", "B"}, Rows{"YG"}));
    // The comment block between the first two images is skipped as picture data, but leaves one
    // warning.
    EXPECT_EQ(Convert("GIF", file).warnings, std::vector{Warning::GifText});
}

// The images after it are read all the same.
TEST(Gif, AnImageWhoseCodesCannotBeDecodedIsLeftOut) {
    const ByteVector images[] = {GifImage(2, 1, 0, {}, {0, 1}), GifImage(1, 2, 0, {}, {2, 3}),
                                 GifImage(2, 1, 0, {}, {1, 0})};
    const Rows pages[] = {{"#."}, {"R", "B"}, {".#"}};
    // The lost page is once in the middle and once last, so both going on to another image and
    // coming to the end after a loss are covered.
    for (const int damaged : {2, 3}) {
        ByteBuilder file = GifScreen();
        std::vector<Rows> kept;
        for (int image = 1; image <= 3; ++image) {
            // After clear and one code the table reaches no further than 130, so code 200 has no
            // meaning yet. The blocks around it are intact, which is what lets the reader find the
            // next image.
            file.Add(image == damaged ? GifImage(2, 1, 0, {}, {0, 200, 1}) : images[image - 1]);
            if (image != damaged)
                kept.push_back(pages[image - 1]);
        }
        TestDevice source{"GIF", file.U8(';')};
        ASSERT_OK(OpenReader(source));
        EXPECT_EQ(PagesOf(ReadPages(source)), kept) << damaged;
        EXPECT_THAT(source.jobStatus->lostPages, testing::ElementsAre(testing::FieldsAre(damaged, Status::Corrupt)));
    }
}

// Every operator that the reader writes, taken as the pipeline takes them: what a call wrote counts even when the user
// cancelled in it, and the reader is then asked on.
std::vector<std::pair<Gop, ByteVector>> OpsReadOn(Device& source) {
    // Runs the reader to its end and gives the operators in order. Any status but Ok and UserAbort
    // ends the loop and fails the test.
    std::vector<std::pair<Gop, ByteVector>> ops;
    for (Status status = Status::Ok; !source.end && (status == Status::Ok || status == Status::UserAbort);) {
        EXPECT_OK(source.opStream->Rewind());
        status = DriverNext(source);
        EXPECT_TRUE(status == Status::Ok || status == Status::UserAbort) << static_cast<int>(status);
        // The operators are taken before the status is looked at, and before Restart. Dropping
        // those of a cancelled call would lose rows, and the comparison in the next test would
        // miss them.
        for (const StoredOp& op : AllOps(*source.opStream))
            ops.emplace_back(op.word.Code(), op.data);
        EXPECT_OK(source.opStream->Restart());
    }
    return ops;
}

// A later page is read whole before it is delivered, and a cancel while it is read leaves it to be read on.
TEST(Gif, AfterACancelTheReaderGoesOnWhereItWas) {
    ByteBuilder file = GifScreen();
    file.Add(GifImage(2, 3, 0, {}, {0, 1, 2, 3, 1, 0})).Add(GifImage(1, 4, 0, {}, {2, 3, 2, 3}));
    file.Add(GifImage(2, 2, 0, {}, {1, 0, 0, 1})).U8(';');
    // Both readers get the same BUFFERSIZE, as the operators are compared one by one and their
    // division into bands must agree.
    TestDevice plain{"GIF", file, "BUFFERSIZE=1"};
    ASSERT_OK(OpenReader(plain));
    const auto expected = OpsReadOn(plain);
    // The different intervals move the cancel to different points of the work. An interval of 1
    // would answer yes to each question and is not among them.
    for (const int every : {2, 3, 4, 5}) {
        TestDevice source{"GIF", file, "BUFFERSIZE=1"};
        ASSERT_OK(OpenReader(source));
        int asked = 0;
        // Set only after the open has succeeded, so that the cancels fall into the reading of
        // pages alone.
        source.cancel = [&asked, every](JobStatus&) { return ++asked % every == 0; };
        EXPECT_EQ(OpsReadOn(source), expected) << every;
    }
}

// An 18-byte header for a picture of 3 x 2 and one byte of ID text, '?', which has to be skipped.
// Pixels or the colour map thus begin at byte 19. A map, where there is one, starts at index 4.
ByteBuilder Targa(int type, int depth, int descriptor, int mapLength = 0, int entryBits = 0) {
    return ByteBuilder{}
        .U8(1, 0, type)
        .U16(mapLength ? 4 : 0, mapLength)
        .U8(entryBits)
        .U16(0, 0, 3, 2)
        .U8(depth, descriptor, '?');
}

TEST(Targa, ReadsEveryOrderAndCarriesPacketsOverRows) {
    const ByteVector map{255, 0, 0, 0, 0, 255};
    // Builds the 26 bytes that end a newer Targa file: the offset of the extension area, another
    // of 0, the signature and a zero byte.
    const auto footer = [](int extension) { return ByteBuilder{}.U32(extension, 0).Text("TRUEVISION-XFILE.").U8(0); };
    // Rows run from the bottom up unless the descriptor has 0x20, and from right to left with
    // 0x10; colours are blue, green, red. Index 0 lies below the map and gives black. In the last
    // case the pixels are at 19 to 24, the line table at 25 and the extension area at 33, whose
    // byte 490 points back to 25. The table names 22 first, so the second stored row is delivered
    // on top.
    ExpectPictures(
        "TGA",
        {
            {"a short map from index 4", Targa(1, 8, 0, 2, 24).Add(map).U8(4, 5, 5, 5, 4, 0), {"RB#", "BRR"}},
            {"a run over the rows", Targa(10, 24, 0).U8(0, 0, 255, 0, 0x83, 0, 0, 255, 0, 255, 0, 0), {"RRB", "GRR"}},
            {"literals over the rows, mirrored",
             Targa(11, 8, 0x30).U8(4, 0, 255, 255, 0, 0, 0xFF, 255),
             {"..#", ".##"}},
            {"no extension area",
             Targa(3, 8, 0x20).U8(0, 255, 0, 255, 0, 0).Fill(500, 1).Add(footer(0)),
             {"#.#", ".##"}},
            {"a scan line table",
             Targa(3, 8, 0x20).U8(0, 255, 0, 255, 0, 0).U32(22, 19).Fill(490).U32(25).Add(footer(33)),
             {".##", "#.#"}},
        });
    // Five-bit channels repeat their top bits below themselves, in pixels and in colour maps alike.
    for (const ByteVector& file :
         {Targa(2, 16, 0x10).U16(0, 0, 0, 0, 0, 0xFC01).Data(), Targa(10, 15, 0x10).U8(0x85).U16(0xFC01).Data(),
          Targa(1, 8, 0, 1, 16).U16(0xFC01).U8(4, 4, 4, 4, 4, 4).Data()})
        EXPECT_EQ(ReadRaster("TGA", file).pages.at(0).At(0, 0), (Rgb{255, 0, 8}));
    // The map's 200 entries take 600 bytes and start at index 4. The palette nevertheless has all
    // 256 entries that 8 bits can address, so each pixel value has a colour.
    const DeviceFields mapped = Described("TGA", Targa(1, 8, 0, 200, 24).Fill(600).U8(4, 5, 6, 7, 8, 9));
    EXPECT_EQ(mapped.bits, 8);
    EXPECT_EQ(mapped.palette.size(), 256U);
    EXPECT_EQ(mapped.paletteInfo.lowestIndex, 4);
    EXPECT_EQ(mapped.paletteInfo.highestIndex, 204);
    // The cut packet promises six literals and holds two. Short rows are an error here, not a cut
    // picture as with PCX.
    ExpectErrors("TGA", {
                            {"no image", Targa(0, 8, 0), Status::Corrupt},
                            {"grey with alpha", Targa(3, 16, 0), Status::Corrupt},
                            {"8-bit map entries", Targa(1, 8, 0, 2, 8), Status::Corrupt},
                            {"cut rows", Targa(3, 8, 0).Fill(5), Status::UnexpectedEnd},
                            {"cut packets", Targa(11, 8, 0).U8(5, 1, 2), Status::UnexpectedEnd},
                        });
}

// Its read-ahead leaves the Stream's position no measure of how far it has got.
TEST(Targa, ReportsItsProgressItself) {
    TestDevice source{"TGA", Targa(3, 8, 0).U8(0, 255, 0, 255, 0, 0), "BUFFERSIZE=4"};
    ASSERT_OK(OpenReader(source));
    // The file has two rows and the buffer takes four bytes, so one call delivers the first row
    // and progress stands at one half.
    ASSERT_OK(DriverNext(source));
    ASSERT_EQ(source.job.progress.size(), 1U);
    const ProgressSource& progress = source.job.progress.front();
    EXPECT_EQ(progress.weight, 20);
    EXPECT_EQ(progress.percent(), 50);
    EXPECT_OK(ReadPages(source).status);
    EXPECT_EQ(progress.percent(), 100);
    // Going on to the end must update the one entry, not register another.
    EXPECT_EQ(source.job.progress.size(), 1U);
}

// Builds a form of 4 x 2 pixels up to its colour map. The form's own length stays 0, so a reader
// cannot rely on it. NOTE is an unknown chunk of odd length with its pad byte: skipping only the
// stated length would miss CMAP by one.
ByteBuilder Iff(const char* type, int planes, int masking = 0, int compression = 0) {
    ByteBuilder file = BigEndian();
    file.Text("FORM").U32(0).Text(type).Text("BMHD").U32(20).U16(4, 2, 0, 0).U8(planes, masking, compression, 0);
    return file.U16(0).U8(10, 20).U16(0, 0).Text("NOTE").U32(1).U8('x', 0).Text("CMAP").U32(12).Add(kTriples);
}

// The builder comes by value, so a caller can reuse its header. The stated length is that of the
// bytes given, so a cut shows only against the rows that the header promises.
ByteVector Body(ByteBuilder file, const ByteVector& bytes) {
    return file.Text("BODY").U32(bytes.size()).Add(bytes);
}

TEST(Ilbm, ReadsPlanesMasksAndChunkyRows) {
    // Each plane of a row is padded to 16 bits. The planes 0x50 and 0x30 give the pixels 0, 1, 2,
    // 3; the pair 9, 9 is the mask, which must be read past but not shown.
    const ByteVector masked{0x50, 0, 0x30, 0, 9, 9, 0xF0, 0, 0xF0, 0, 9, 9};
    // In the chunky case 0xFF repeats the 2 twice, 0x80 does nothing, 1 brings the literals 3 and
    // 1, and 0xFD repeats the 1 four times. A row that is cut inside keeps the bytes it has: 0xF0
    // already covers all four pixels, and only its padding is missing.
    ExpectPictures("IFF",
                   {
                       {"a mask plane", Body(Iff("ILBM", 2, 1), masked), {"#.RB", "BBBB"}},
                       {"chunky", Body(Iff("PBM ", 8, 0, 1), {0xFF, 2, 0x80, 1, 3, 1, 0xFD, 1}), {"RRB.", "...."}},
                       {"cut off", Body(Iff("ILBM", 1), {0x50, 0}), {"#.#.", "####"}, Ending::Cut},
                       {"cut inside a row", Body(Iff("ILBM", 1), {0x50, 0, 0xF0}), {"#.#.", "...."}, Ending::Cut},
                   });
    ExpectErrors("IFF", {
                            {"form type", Body(Iff("8SVX", 2), masked), Status::Corrupt},
                            {"compression", Body(Iff("ILBM", 2, 0, 2), masked), Status::Corrupt},
                            {"48 planes", Body(Iff("ILBM", 48), masked), Status::Corrupt},
                            {"HAM8", Body(Iff("ILBM", 8).Text("CAMG").U32(4, 0x800), masked), Status::Corrupt},
                            {"no body", Iff("ILBM", 2), Status::UnexpectedEnd},
                        });
    // Three planes can address eight entries and the map holds four. Entries 4 to 7 are the first
    // four at half level, so entry 6 is the red of entry 2 with 255 / 2 = 127. The aspect of 10 to
    // 20 doubles the vertical pitch.
    const DeviceFields halfBright = Described("LBM", Body(Iff("ILBM", 3), {}));
    EXPECT_EQ(halfBright.palette[6], (Rgb{127, 0, 0}));
    EXPECT_EQ(halfBright.pitchY, 2 * 846);
    EXPECT_EQ(Described("IFF", Body(Iff("ILBM", 1), {})).paletteInfo.whiteIndex, 1);
}

// Without a colour map the planes are red, green and blue channels, each lowest bit first.
TEST(Ilbm, NarrowDirectColourReachesFullIntensity) {
    const auto direct = [](int planes, std::vector<std::uint8_t> firstRow) {
        // The last 20 bytes are the CMAP chunk, 8 of head and 12 of colours. What CutShort gives
        // is put into a fresh big-endian builder, because Body still has to write a length in that
        // byte order.
        ByteBuilder file = BigEndian().Add(CutShort(Iff("ILBM", planes), 20));
        ByteBuilder rows = BigEndian();
        for (const std::uint8_t plane : firstRow)
            rows.U8(plane, 0);
        // The second row is all zeros and therefore black.
        return Body(file, rows.Fill(2 * planes));
    };
    // In the first case red is 0xE0, green 0xC0 and blue 0x80: all three are set in the first
    // pixel, red and green in the second, red alone in the third. With 4 or 5 planes to a channel
    // the highest value, 15 or 31, has to become 255, or the letters would not match.
    ExpectPictures("IFF", {
                              {"1 bit", direct(3, {0xE0, 0xC0, 0x80}), {".YR#", "####"}},
                              {"4 bits",
                               direct(12, {0x80, 0x80, 0x80, 0x80, 0xC0, 0xC0, 0xC0, 0xC0, 0x40, 0x40, 0x40, 0x40}),
                               {"YC##", "####"}},
                              {"5 bits", direct(15, std::vector<std::uint8_t>(15, 0xF0)), {"....", "####"}},
                          });
}

TEST(Ilbm, HeldColoursStartAfreshInEachRowFromThatRowsTable) {
    // Both rows: red becomes 15, blue becomes 1, entry 1, green becomes 0.
    const ByteVector row{0xE0, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x50, 0, 0x90, 0};
    // The chunk's 66 bytes are a version word and two tables of 16 colours, 32 bytes each. 0x800
    // in CAMG turns hold and modify on.
    ByteBuilder file = Iff("ILBM", 6).Text("CAMG").U32(4, 0x800).Text("SHAM").U32(66).U16(0);
    file.U16(0x020, 0x345).Fill(28).U16(0x070, 0x89A).Fill(28);
    // Row 0 starts from its entry 0, 0x020: red 15 gives FF 22 00, and blue 1 gives FF 22 11. Row
    // 1 starts from 0x070. Had the colour been held over from the end of row 0, 33 00 55, its
    // first pixel would be FF 00 55.
    const std::vector<Rgb> expected{{0xFF, 0x22, 0}, {0xFF, 0x22, 0x11}, {0x33, 0x44, 0x55}, {0x33, 0, 0x55},
                                    {0xFF, 0x77, 0}, {0xFF, 0x77, 0x11}, {0x88, 0x99, 0xAA}, {0x88, 0, 0xAA}};
    EXPECT_EQ(ReadRaster("IFF", Body(file, ByteBuilder{}.Add(row).Add(row))).pages.at(0).pixels, expected);
}

TEST(Ilbm, ColourTablesServeOneRowOrTwo) {
    constexpr Rgb kRed{0xFF, 0, 0}, kBlue{0, 0, 0xFF};
    // Entry 1 is red in the first table and blue in the second, and the rest is black, so the
    // first pixel of a row tells which table served it.
    const auto tables = [](ByteBuilder& file, int count = 2) {
        file.U16(0, 0xF00).Fill(28);
        if (count > 1)
            file.U16(0, 0x00F).Fill(28);
    };
    // Only the lowest plane has a bit, for the first pixel. The second pixel is entry 0 and checks
    // that black stays black.
    const ByteVector row{0x80, 0, 0, 0, 0, 0, 0, 0};
    ByteBuilder perRow = Iff("ILBM", 4).Text("CTBL").U32(64);
    tables(perRow);
    // A SHAM chunk has its version word first, and as many tables as the rows or half as many, rounded up.
    const auto sham = [&](int height, int count) {
        // Offset 22 is the height in BMHD. Two tables for four rows serve two rows each; for three
        // rows the second table serves the last row alone.
        ByteBuilder file = Iff("ILBM", 4).Patch(22, 2, height).Text("SHAM").U32(2 + 32 * count).U16(0);
        tables(file, count);
        ByteBuilder rows;
        for (int y = 0; y < height; ++y)
            rows.Add(row);
        return Body(file, rows);
    };
    const struct {
        ByteVector file;
        std::vector<Rgb> firstColumn;
    } cases[] = {
        {Body(perRow, ByteBuilder{}.Add(row).Add(row)), {kRed, kBlue}},
        {sham(4, 2), {kRed, kRed, kBlue, kBlue}},
        {sham(3, 2), {kRed, kRed, kBlue}},
        {sham(2, 2), {kRed, kBlue}},
        {sham(1, 1), {kRed}},
    };
    for (const auto& [file, firstColumn] : cases) {
        // The small buffer divides the rows differently, and the choice of table must depend on
        // the row in the picture, not in the band.
        for (const char* settings : {"", "BUFFERSIZE=1"}) {
            const Picture page = ReadRaster("IFF", file, settings).pages.at(0);
            for (int y = 0; y < page.height; ++y) {
                EXPECT_EQ(page.At(0, y), firstColumn.at(y)) << y << " " << settings;
                EXPECT_EQ(page.At(1, y), kBlack) << y << " " << settings;
            }
        }
    }
}

// The header states its length as 9 words, one more than the usual 8. The extra word 0xEEEE would
// be taken for codes if the length were ignored. Patterns are one byte long, and a pixel measures
// 85 by 85.
ByteBuilder GemImage(int planes, int width, int height) {
    return BigEndian().U16(1, 9, planes, 1, 85, 85, width, height, 0xEEEE);
}

TEST(GemImage, ReadsEveryKindOfItem) {
    // 0, 0, 0xFF, 2 lets the next row stand twice; 0, 2, 0xA0 repeats the pattern twice; 0x81 is
    // one byte of set pixels and 0x01 one of clear ones. Literals begin with 0x80 and a count.
    // With two planes the values 0 to 3 are white, red, green and yellow.
    ExpectPictures("IMG", {
                              {"replication, pattern, solid runs",
                               GemImage(1, 12, 3).U8(0, 0, 0xFF, 2, 0, 2, 0xA0, 0x81, 0x01),
                               {"#.#.....#.#.", "#.#.....#.#.", "########...."}},
                              {"two planes", GemImage(2, 4, 1).U8(0x80, 1, 0x50, 0x80, 1, 0x30), {".RGY"}},
                          });
    // A run of two bytes in a row of one is refused, not cut off as in PackBits rows.
    ExpectErrors("IMG", {
                            {"five planes", GemImage(5, 8, 1), Status::WrongFlavour},
                            {"a run past the row", GemImage(1, 8, 1).U8(0x82), Status::WrongFlavour},
                            {"cut", GemImage(1, 8, 2).U8(0x81), Status::UnexpectedEnd},
                        });
    EXPECT_EQ(Described("IMG", GemImage(1, 8, 1)).pitchX, 850);
}

TEST(GemImage, HasAFixedTableAndTheDefaultPitchWhereThePixelSizeDoesNotFit) {
    const DeviceFields four = Described("IMG", GemImage(4, 8, 1));
    ASSERT_EQ(four.palette.size(), 16U);
    EXPECT_EQ(four.palette[7], (Rgb{170, 170, 170}));
    EXPECT_EQ(four.palette[15], kBlack);
    EXPECT_EQ(four.paletteInfo.blackIndex, 15);
    EXPECT_EQ(four.paletteInfo.whiteIndex, 0);
    // Offsets 8 and 10 hold the pixel's width and height. An 85 becomes a pitch of 850, so 7000
    // would become 70000, more than 16 bits hold, and a width of 0 gives no pitch at all. Both
    // fall back to 847.
    const DeviceFields odd = Described("IMG", GemImage(1, 8, 1).Patch(8, 2, 0).Patch(10, 2, 7000));
    EXPECT_EQ(odd.pitchX, 847);
    EXPECT_EQ(odd.pitchY, 847);
}

TEST(MacPaint, SkipsAWrapperAndNoticesACut) {
    ByteBuilder file;
    // The type PNTG at 65 marks a 128-byte wrapper in front of the 512-byte header, so rows start
    // at 640. The first row is one literal 0x80 and, from 0xBA, 257 - 186 = 71 zeros: 72 bytes in
    // all.
    file.PadTo(65).Text("PNTG").PadTo(640).U8(0, 0x80, 0xBA, 0);
    // 0xB9 stands for 257 - 185 = 72 zeros, one whole row. All 720 rows have to be there.
    for (int row = 1; row < 720; ++row)
        file.U8(0xB9, 0);
    EXPECT_THAT(ReadRaster("MAC", file).pages.at(0).Rows()[0], testing::StartsWith("#..."));
    EXPECT_EQ(ReadRaster("MAC", CutShort(file, 1)).status, Status::UnexpectedEnd);
}

TEST(MacPaint, OnlyAWrapperOfItsOwnTypeMovesTheRows) {
    const auto withRows = [](ByteBuilder file) {
        file.U8(0, 0x80, 0xBA, 0);
        for (int row = 1; row < 720; ++row)
            file.U8(0xB9, 0);
        return file;
    };
    // In all three files the rows start at 512: there is no wrapper, or the file begins with the
    // number 2 although PNTG stands at 65, or the type is another. Skipping 128 bytes more would
    // lose the first row and its one black pixel.
    for (ByteBuilder start : {ByteBuilder{}.PadTo(512), BigEndian().U32(2).PadTo(65).Text("PNTG").PadTo(512),
                              ByteBuilder{}.PadTo(65).Text("PICT").PadTo(512)}) {
        const RasterResult result = ReadRaster("MAC", withRows(start));
        EXPECT_OK(result.status);
        EXPECT_THAT(result.pages.at(0).Rows()[0], testing::StartsWith("#..."));
    }
}

ByteBuilder Msp(int key1, int key2, int width) {
    // The word at 24 is the exclusive or of the header's other words. The height 2 and the
    // following 2 cancel out, which leaves the 1. Whoever changes one of these numbers has to
    // change this sum too.
    return ByteBuilder{}.U16(key1, key2, width, 2, 2, 1).PadTo(24).U16(key1 ^ key2 ^ width ^ 1).PadTo(32);
}

TEST(Msp, RowsHoldOnlyTheBytesTheyNeed) {
    const ByteBuilder plain = Msp(0x6144, 0x4D6E, 4).U8(0x50, 0xC0);
    const auto encoded = [] { return Msp(0x694C, 0x536E, 12); };
    // Version 2 lists the length of each coded row first. A length of 0 is a white row. In the
    // other, 1 brings the literal 0x0F, and 0, 9, 0x30 is a run of nine of which only one byte
    // still fits.
    ExpectPictures("MSP",
                   {
                       {"version 1", plain, {"#.#.", "..##"}},
                       {"version 2", encoded().U16(0, 5).U8(1, 0x0F, 0, 9, 0x30), {"............", "####....##.."}},
                   });
    // The short row's two bytes decode to one byte where 12 pixels need two.
    ExpectErrors("MSP", {
                            {"checksum", Patched(plain, 12, 1), Status::WrongFlavour},
                            {"a short row", encoded().U16(2, 0).U8(1, 0x0F), Status::UnexpectedEnd},
                        });
    EXPECT_EQ(Described("MSP", plain).pitchY, 423);
}

TEST(Icon, ReadsTheColoursOfTheFirstImageAtItsStatedDepth) {
    ByteBuilder file;
    // The bitmap starts at 22 and states a height of 32 for 16 rows, as it counts the mask too.
    // The colours at 62 are red and blue, with blue in the lowest byte.
    file.U16(0, 1, 1).U8(16, 16).U16(2).U32(0, 0, 22).U32(40, 16, 32).U16(1, 1).PadTo(62).U32(0xFF0000, 0x0000FF);
    // Rows are stored from the bottom up in four bytes each, so these last four are the top row.
    // 0x80, 0x01 sets its first and last pixel; 0xFF, 0xFF is padding and must not show.
    file.Fill(60).U8(0x80, 0x01, 0xFF, 0xFF);
    Rows rows(16, std::string(16, 'R'));
    rows[0] = "BRRRRRRRRRRRRRRB";
    ExpectPictures("ICO", {{"two colours", file, rows}});
    // Offset 8 is the number of colours in the directory and offset 36 the depth in the bitmap;
    // the two have to agree. Even a missing padding byte of the last row counts as a cut.
    ExpectErrors("ICO", {
                            {"another depth in the bitmap", Patched(file, 36, 4), Status::WrongFlavour},
                            {"no colour count", Patched(file, 8, 0), Status::WrongFlavour},
                            {"48 pixels", Patched(file, 6, 48), Status::WrongFlavour},
                            {"cut", CutShort(file, 1), Status::UnexpectedEnd},
                        });
}

// The mask rows that would follow the colours are left out: they are never read.
TEST(Icon, EightAndSixteenColoursAreFourBitPixels) {
    for (const int colours : {8, 16}) {
        ByteBuilder file;
        file.U16(0, 1, 1).U8(32, 32).U16(colours).U32(0, 0, 22).U32(40, 32, 64).U16(1, 4).PadTo(62);
        // Both files have room for 16 colours, 12 + 52 bytes, whatever the directory says. The
        // first stored row holds index 1, black, and is the bottom row; the other 31 hold index 2,
        // red.
        file.U32(0xFFFFFF, 0, 0xFF0000).Fill(52).Fill(16, 0x11).Fill(31 * 16, 0x22);
        Rows rows(32, std::string(32, 'R'));
        rows[31] = std::string(32, '#');
        SCOPED_TRACE(colours);
        EXPECT_EQ(Described("ICO", file).bits, 4);
        ExpectPictures("ICO", {{"four bits", file, rows}});
    }
}

// The height is always 2 and the field for the data's length is 0, so the reader has to work out
// the length itself.
ByteBuilder Sun(int width, int depth, int type, int mapBytes = 0) {
    return BigEndian().U32(0x59A66A95, width, 2, depth, 0, type, 1, mapBytes);
}

TEST(Sun, SkipsPaddingAndHonoursTheColourOrder) {
    // Rows are padded to 16 bits, and the 9s are padding. The map of the last case stores its
    // reds, greens and blues apart: red, then green. Its codes give 0, five times 1, 0x80 and 0.
    // Each row takes four of these with its pad, and 0x80, written as 0x80, 0, lies beyond the map
    // and gives black.
    ExpectPictures("SUN",
                   {
                       {"blue first, no last pad", Sun(1, 24, 1).U8(255, 0, 0, 9, 0, 0, 255), {"B", "R"}},
                       {"red first", Sun(1, 24, 3).U8(255, 0, 0, 9, 0, 0, 255, 9), {"R", "B"}},
                       {"1 bit", Sun(2, 1, 1).U8(0x80, 9, 0x40, 9), {"#.", ".#"}},
                       {"cut in the last band", Sun(2, 1, 1).U8(0x80, 9), {"#.", ".."}, Ending::Cut},
                       {"runs", Sun(3, 8, 2, 6).U8(255, 0, 0, 255, 0, 0).U8(0, 0x80, 4, 1, 0x80, 0, 0), {"RGG", "GG#"}},
                   });
    ExpectErrors("SUN", {
                            {"32 bits", Sun(1, 32, 1), Status::WrongFlavour},
                            {"1-bit runs", Sun(1, 1, 2), Status::Corrupt},
                            {"cut", Sun(1, 24, 1).Fill(6), Status::UnexpectedEnd},
                        });
}

TEST(Sun, WithoutAMapEightBitsAreGreyAndALongMapIsCut) {
    const DeviceFields grey = Described("SUN", Sun(2, 8, 1).Fill(4));
    ASSERT_EQ(grey.palette.size(), 256U);
    EXPECT_EQ(grey.palette[100], (Rgb{100, 100, 100}));
    // The map has three entries where one bit can address two. The third, grey 9, is dropped.
    const DeviceFields cut = Described("SUN", Sun(2, 1, 1, 9).U8(0, 255, 9, 0, 255, 9, 0, 255, 9).Fill(4));
    EXPECT_EQ(cut.palette, (Palette{kBlack, kWhite}));
}

// Bitmap bands where the file stores planes, and a y axis that runs down, except in Targa files.
TEST(PaintFormats, DeliverTheBandsTheirFilesSuggest) {
    // An icon that is complete but for its mask: 8 bytes of colours and 64 of rows, all zero.
    ByteBuilder icon;
    icon.U16(0, 1, 1).U8(16, 16).U16(2).U32(0, 0, 22).U32(40, 16, 32).U16(1, 1).PadTo(62).Fill(8 + 64);
    const struct {
        const char* what;
        const char* key;
        ByteVector file;
        BandForm form;
        bool yDown = true;
    } cases[] = {
        {"one plane of 1 bit", "PCX", Pcx{.bits = 1, .lineBytes = 4}.With({0}), BandForm::Packed},
        {"four planes of 1 bit", "PCX", Pcx{1, 4, 4, 1, 1}.With({0}), BandForm::Planar},
        {"three planes of 8 bits", "PCX", Pcx{8, 3, 1, 1, 1}.With({0}), BandForm::Packed},
        {"MSP", "MSP", Msp(0x6144, 0x4D6E, 4).U8(0x50, 0xC0), BandForm::Planar},
        {"MacPaint", "MAC", ByteBuilder{}.PadTo(512), BandForm::Planar},
        {"GEM image", "IMG", GemImage(2, 4, 1), BandForm::Planar},
        {"ILBM", "IFF", Body(Iff("ILBM", 2), {}), BandForm::Planar},
        {"PBM", "IFF", Body(Iff("PBM ", 8), {}), BandForm::Packed},
        {"hold and modify", "IFF", Body(Iff("ILBM", 6).Text("CAMG").U32(4, 0x800), {}), BandForm::Packed},
        {"GIF", "GIF", GifScreen().Add(GifImage(3, 2, 0, {}, {0, 1, 2, 3, 2, 1})).U8(';'), BandForm::Packed},
        {"Sun", "SUN", Sun(1, 8, 1), BandForm::Packed},
        {"icon", "ICO", icon, BandForm::Packed},
        {"CUT", "CUT", ByteBuilder{}.U16(3, 2, 0), BandForm::Packed},
        {"Targa", "TGA", Targa(3, 8, 0), BandForm::Packed, false},
    };
    // Several of these files hold few pixels or none, such as Sun(1, 8, 1): only the description
    // is compared, and no page is read.
    for (const auto& [what, key, file, form, yDown] : cases) {
        const DeviceFields described = Described(key, file);
        EXPECT_EQ(described.Form(), form) << what;
        EXPECT_EQ(described.flags.Has(DeviceFlag::YDown), yDown) << what;
    }
}

// Work done in open asks too: the search for a PCX palette, finding Targa's run-length rows, an interlaced GIF image.
TEST(PaintFormats, LongWorkCanBeCancelledInOpenAndBetweenBands) {
    // The files come in pairs that differ in what open has to do: a PCX marker of 10 forces a
    // search where 12 is found at once, and interlaced GIF rows have to be put in order first.
    const struct {
        const char* key;
        ByteVector file;
        bool inOpen;
    } cases[] = {
        {"PCX", Pcx{}.With({2, 0xC4, 3, 1}).U8(10).Add(kPcxColours), true},
        {"TGA", Targa(10, 24, 0).U8(0, 0, 255, 0, 0x83, 0, 0, 255, 0, 255, 0, 0), true},
        {"GIF", GifScreen().Add(GifImage(1, 5, 0x40, {}, {0, 1, 2, 3, 3})).U8(';'), true},
        {"PCX", Pcx{}.With({2, 0xC4, 3, 1}).U8(12).Add(kPcxColours), false},
        {"GIF", GifScreen().Add(GifImage(3, 2, 0, {}, {0, 1, 2, 3, 2, 1})).U8(';'), false},
    };
    for (const auto& [key, file, inOpen] : cases) {
        TestDevice source{key, file};
        // The first question is already answered with yes. An open that succeeds therefore did not
        // ask, and the reading afterwards must stop.
        source.cancel = [](JobStatus&) { return true; };
        const Status opened = OpenReader(source);
        EXPECT_EQ(opened, inOpen ? Status::UserAbort : Status::Ok) << key;
        if (!inOpen) {
            EXPECT_EQ(ReadPages(source).status, Status::UserAbort) << key;
        }
    }
}

// A picture to look at, of an odd width: a red square, a green diagonal, a black and yellow chequer and a blue bar
// on white, as indices into kLookColours.
constexpr int kLookWidth = 44;
constexpr int kLookHeight = 32;
// The levels are 0 or 255 only, and the six indices fit into the planes and the one-byte pixels of
// the formats below alike.
constexpr Rgb kLookColours[] = {kWhite, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, kBlack};

// The first shape that matches wins. At x 32 and y 10 the difference is 22, so the green diagonal
// covers the chequer there.
std::uint8_t LookIndex(int x, int y) {
    if (y >= 26)
        return 3;
    if (x >= 4 && x < 20 && y >= 4 && y < 20)
        return 1;
    if (x - y >= 20 && x - y < 24)
        return 2;
    if (x >= 32 && y < 12)
        return (x / 3 + y / 3) % 2 == 0 ? 4 : 5;
    return 0;
}

ByteVector LookRow(int y) {
    ByteVector row;
    for (int x = 0; x < kLookWidth; ++x)
        row.push_back(LookIndex(x, y));
    return row;
}

// The picture's colours, each level as `scale` x (level / scale) to model a palette of fewer bits.
std::vector<Rgb> LookPixels(int scale = 1) {
    // The integer division drops the low bits: with a scale of 4, 255 becomes 63 x 4 = 252.
    const auto level = [&](std::uint8_t value) { return static_cast<std::uint8_t>(value / scale * scale); };
    std::vector<Rgb> pixels;
    for (int y = 0; y < kLookHeight; ++y) {
        for (const std::uint8_t index : LookRow(y)) {
            const Rgb colour = kLookColours[index];
            pixels.push_back({level(colour.red), level(colour.green), level(colour.blue)});
        }
    }
    return pixels;
}

// Runs of three or more as 0x80 + count and a byte, other bytes as count and literals.
ByteVector PackRuns(Bytes bytes) {
    // Both counts must stay below 0x7F, and 0x80 | 120 is 0xF8, below the codes 0xFD to 0xFF that
    // have meanings of their own in one Storyboard coding.
    constexpr std::size_t kLongest = 120;
    ByteBuilder packed;
    std::size_t literals = 0;
    // Writes the literals that end just before `end`. With none waiting it writes nothing, as a
    // count of 0 would end a row in CUT files.
    const auto flush = [&](std::size_t end) {
        if (literals > 0)
            packed.U8(literals).Add(bytes.subspan(end - literals, literals));
        literals = 0;
    };
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t run = 1;
        while (at + run < bytes.size() && run < kLongest && bytes[at + run] == bytes[at])
            ++run;
        // Two equal bytes cost no less as a run. 5, 5, 7, 7, 7, 9 becomes 2, 5, 5, then 0x83, 7,
        // then 1, 9.
        if (run >= 3) {
            // The waiting literals come before the run in the data, so they go out first.
            flush(at);
            packed.U8(0x80 | run, bytes[at]);
            at += run;
        } else {
            ++at;
            if (++literals == kLongest)
                flush(at);
        }
    }
    flush(bytes.size());
    return packed;
}

TEST(Cut, TakesItsColoursFromACompanionFileInAnyCase) {
    // The first row decodes to 1, 1, 78: a run of two, a skipped 0x80, one literal and the closing
    // 0. The second has a run of five 78s for three pixels. The length before each row counts its
    // coded bytes.
    const ByteVector picture = ByteBuilder{}.U16(3, 2, 0, 6).U8(0x82, 1, 0x80, 1, 78, 0).U16(3).U8(0x85, 78, 0);
    // Colours start at 40 with six bytes each, and none is split over a block of 512 bytes. Entry
    // 1 is at 46. The first block has room for 78 entries, so entry 78 opens the next one at 512.
    const auto palette = [](int type, int blue) {
        ByteBuilder file;
        return file.PadTo(6)
            .U8(type)
            .PadTo(12)
            .U16(100)
            .PadTo(46)
            .U16(255, 0, blue)
            .PadTo(512)
            .U16(0, 255, 0)
            .PadTo(1024);
    };
    const ScratchDir dir;
    const auto firstRow = [&](const std::string& settings) {
        TestDevice source{"CUT", picture, settings};
        source.path = dir.Path("picture.cut");
        EXPECT_OK(OpenReader(source));
        const Picture page = ReadPages(source).pages.at(0);
        EXPECT_EQ(page.At(2, 1), page.At(2, 0));
        return std::vector{page.At(0, 0), page.At(2, 0)};
    };
    const std::vector<Rgb> greys{{254, 254, 254}, {78, 78, 78}};
    // This has to run before picture.pal is written below, since the directory is searched for the
    // companion at each open.
    EXPECT_EQ(firstRow(""), greys);
    dir.Write("picture.pal", palette(0x0A, 0));
    EXPECT_EQ(firstRow(""), (std::vector<Rgb>{{255, 0, 0}, {0, 255, 0}}));
    // A file named in CUTIPAL goes before the companion: its entry 1 is magenta, where picture.pal
    // has red.
    EXPECT_EQ(firstRow("CUTIPAL=" + dir.Write("other", palette(0x0A, 255)))[0], (Rgb{255, 0, 255}));
    // A file of the wrong type gives the greys, although the good companion is still there.
    EXPECT_EQ(firstRow("CUTIPAL=" + dir.Write("wrong", palette(0x0B, 0))), greys);
    EXPECT_EQ(ReadRaster("CUT", CutShort(picture, 2)).status, Status::UnexpectedEnd);
}

TEST(Cut, APictureAndItsPaletteFileConvertWhole) {
    ByteBuilder picture;
    picture.U16(kLookWidth, kLookHeight, 0);
    for (int y = 0; y < kLookHeight; ++y) {
        // A skipped code byte begins every other row.
        const ByteVector row = ByteBuilder{}.Fill(y % 2, 0x80).Add(PackRuns(LookRow(y)));
        // These rows have no closing 0, so only the length in front tells where a row ends.
        picture.U16(row.size()).Add(row);
    }
    ByteBuilder palette;
    palette.PadTo(6).U8(0x0A).PadTo(12).U16(std::size(kLookColours) - 1).PadTo(40);
    for (const Rgb colour : kLookColours)
        palette.U16(colour.red, colour.green, colour.blue);
    const ScratchDir dir;
    // The extension is in capitals while the picture's is not, and it has to be found all the
    // same. The palette must be in place before the first conversion.
    dir.Write("look.PAL", palette.PadTo(1024));
    for (const char* settings : {"", "BUFFERSIZE=1"}) {
        const Converted converted = ConvertFile("CUT", dir.Write("look.cut", picture), "BMP", settings);
        EXPECT_OK(converted.status);
        EXPECT_EQ(converted.picture.pixels, LookPixels()) << settings;
    }
}

ByteBuilder Storyboard(int signature, int mode, int first, int second) {
    return ByteBuilder{}.U8(0).U16(signature, mode, 3, 2, first, second);
}

ByteBuilder Storyboard256(int signature, int mode, int first, int second, int pixelStart) {
    // Each component has 256 bytes of its own, the reds from 128 on. Byte 129 makes entry 1 full
    // red, 63 of 63.
    return Storyboard(signature, mode, first, second).PadTo(129).U8(63).PadTo(pixelStart);
}

TEST(Storyboard, ReadsColumnsRowsAndCopiesOfTheRowAbove) {
    // Registers 1 and 11 fill entries 15 and 1. Each plane is two columns of two bytes.
    ByteBuilder planar = Storyboard(0xC184, 7, 4, 2).U8(0, 0x3F).PadTo(24).U8(0x24).PadTo(2048);
    // With the last run added below, the codes give 16 bytes, four to a plane. Plane 0 has 0xC0 in
    // the top row and 0x20 in the lower one, the others just 0x20. The top row is thus 1, 1, 0 and
    // the lower one 0, 0, 15.
    planar.U8(2, 0xC0, 0x20, 0x83, 0, 1, 0x20, 0x83, 0, 1, 0x20, 0x83, 0, 1, 0x20);
    // The two bytes cut off lie wholly to the right of the three pixels. The picture is complete,
    // and the cut is reported even so.
    ExpectPictures("SBP", {{"columns", ByteBuilder{}.Add(planar).U8(0x82, 0), {"RR#", "##."}},
                           {"the last column cut off", planar, {"RR#", "##."}, Ending::Cut}});

    const Rgb red{252, 0, 0};
    // The first file's run of three goes from row to row. In the second, 0x7F and 0xFF begin
    // literals and a run with a 16-bit count, and 0xFE and 0xFD copy from the row above with a
    // count of 8 and 16 bits. Cutting one byte there halves the last count.
    const std::pair<ByteVector, std::vector<Rgb>> cases[] = {
        {Storyboard256(0xC185, 10, 2, 1, 1856).U8(1, 0, 0x83, 1, 2, 0, 1), {kBlack, red, red, red, kBlack, red}},
        {Storyboard256(0xC186, 11, 4, 2, 2816).U8(0x7F, 2, 0, 0, 1, 0xFF, 2, 0, 0, 0xFE, 1, 0xFD, 1, 0),
         {kBlack, red, kBlack, kBlack, red, kBlack}},
    };
    for (const auto& [file, pixels] : cases) {
        EXPECT_EQ(ReadRaster("SBP", file, "BUFFERSIZE=1").pages.at(0).pixels, pixels);
        EXPECT_EQ(ReadRaster("SBP", CutShort(file, 1)).status, Status::UnexpectedEnd);
    }
    // The signature of the planar coding does not go with the mode of a 256-colour file.
    EXPECT_EQ(ReadRaster("SBP", Storyboard256(0xC184, 10, 2, 1, 1856)).status, Status::WrongFlavour);
}

// Each level of 6 bits.
ByteVector SixBits(Rgb colour) {
    // A level of 255 becomes 63, the highest that 6 bits hold.
    return {static_cast<std::uint8_t>(colour.red / 4), static_cast<std::uint8_t>(colour.green / 4),
            static_cast<std::uint8_t>(colour.blue / 4)};
}

ByteBuilder StoryboardHeader(int signature, int mode, int first, int second) {
    return ByteBuilder{}.U8(0).U16(signature, mode, kLookWidth, kLookHeight, first, second);
}

ByteVector StoryboardPlanes() {
    // The file lists registers, not entries: the number at place i is the palette entry that
    // register i fills. Register 4, for instance, carries entry 3, blue.
    constexpr int kRegisterEntries[] = {0, 15, 6, 9, 3, 12, 2, 13, 8, 7, 14, 1, 11, 4, 10, 5};
    // Here byte 55 is 1 and the registers follow from 56 as three levels each, unlike the small
    // planar file above, which has 0 there and one byte to a register.
    ByteBuilder file = StoryboardHeader(0xC184, 7, 4, 2).PadTo(55).U8(1);
    for (const int entry : kRegisterEntries)
        file.Add(SixBits(entry < static_cast<int>(std::size(kLookColours)) ? kLookColours[entry] : kBlack));
    file.PadTo(2048);
    // Each plane goes column by column, each column of bytes from the top row down.
    constexpr int kColumns = (kLookWidth + 15) / 16 * 2;
    ByteVector planes;
    for (int plane = 0; plane < 4; ++plane) {
        for (int column = 0; column < kColumns; ++column) {
            for (int y = 0; y < kLookHeight; ++y) {
                std::uint8_t byte = 0;
                // The columns cover 48 pixels, as rows are padded to 16, and the picture ends at
                // 44. The leftmost pixel is the highest bit: x = 9 is bit 6 of column 1.
                for (int x = 8 * column; x < 8 * column + 8 && x < kLookWidth; ++x)
                    byte |= (LookIndex(x, y) >> plane & 1) << (7 - x % 8);
                planes.push_back(byte);
            }
        }
    }
    // The runs are made over all 4 x 6 x 32 = 768 bytes at once, so they cross columns and planes.
    return file.Add(PackRuns(planes));
}

ByteBuilder StoryboardColours(int signature, int mode, int first, int second) {
    ByteBuilder file = StoryboardHeader(signature, mode, first, second).PadTo(128);
    // All reds come first, then all greens, then all blues, each padded to 256 bytes.
    for (int component = 0; component < 3; ++component) {
        for (const Rgb colour : kLookColours)
            file.U8(SixBits(colour)[component]);
        file.Fill(256 - std::size(kLookColours));
    }
    return file;
}

// Codes run on from row to row.
ByteVector StoryboardRows() {
    // The rows are joined before they are packed, so that a run can cover the end of one row and
    // the start of the next.
    ByteVector rows;
    for (int y = 0; y < kLookHeight; ++y) {
        const ByteVector row = LookRow(y);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return StoryboardColours(0xC185, 10, 2, 1).PadTo(1856).Add(PackRuns(rows));
}

// A row like the one above is copied, a row of one byte is one long run, others are runs and literals.
ByteVector StoryboardCopies() {
    ByteBuilder file = StoryboardColours(0xC186, 11, 4, 2).PadTo(2816);
    for (int y = 0; y < kLookHeight; ++y) {
        const ByteVector row = LookRow(y);
        // Tested before the single colour, as the rows of the blue bar meet both conditions. Row
        // 26 becomes a long run and rows 27 to 31 become copies; row 0 has none above it to copy.
        if (y > 0 && row == LookRow(y - 1))
            file.U8(0xFE, kLookWidth);
        else if (std::ranges::count(row, row[0]) == kLookWidth)
            file.U8(0xFF).U16(kLookWidth).U8(row[0]);
        else
            file.Add(PackRuns(row));
    }
    return file;
}

TEST(Storyboard, APictureOfEveryKindOfCodingConvertsWhole) {
    for (const ByteVector& file : {StoryboardPlanes(), StoryboardRows(), StoryboardCopies()}) {
        for (const char* settings : {"", "BUFFERSIZE=1"}) {
            const Converted converted = Convert("SBP", file, "BMP", settings);
            EXPECT_OK(converted.status);
            // The palettes hold 6 bits to a level, so the comparison is with the picture in steps
            // of 4, where full intensity is 252.
            EXPECT_EQ(converted.picture.pixels, LookPixels(4)) << settings;
        }
    }
}

}  // namespace
}  // namespace qv
