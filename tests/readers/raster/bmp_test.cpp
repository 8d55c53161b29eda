// The BMP reader, and through it the raster reader frame.

#include "readers/raster/bmp.h"

#include "support/bytes.h"
#include "support/device.h"

namespace qv {
namespace {

using Rows = std::vector<std::string>;

struct BmpFile {
    int bits;
    ByteVector pixels;
    int compression = 0;
    int width = 3;
    int height = 2;
    int headerSize = 40;
    int pixelsPerMetre = 0;
    int coloursUsed = 0;
    int tableEntries = 0;  // Those written, where fewer than the header implies.
    int pixelOffset = 0;   // Stated in place of the true one, where not 0.

    // The colours are black, white, red and blue, as far as the depth goes, or as far as the colours used say.
    ByteBuilder Build() const {
        const bool os2 = headerSize == 12;
        ByteBuilder file;
        file.Text("BM").U32(0, 0, 0, headerSize);
        if (os2)
            file.U16(width, height, 1, bits);
        else
            file.U32(width, height)
                .U16(1, bits)
                .U32(compression, 0, pixelsPerMetre, 0, coloursUsed)
                .PadTo(14 + headerSize);
        constexpr int kColours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};
        const int entries = bits > 8            ? 0
                            : tableEntries != 0 ? tableEntries
                            : coloursUsed != 0  ? coloursUsed
                                                : 1 << bits;
        for (int i = 0; i < entries; ++i)
            file.U16(kColours[i % 4]).U8(kColours[i % 4] >> 16).Fill(os2 ? 0 : 1);
        return file.Patch(10, 4, pixelOffset != 0 ? pixelOffset : std::ssize(file.Data())).Add(pixels);
    }
};

TEST(Bmp, ReadsEveryDepthAndFlavourFromTheTopDown) {
    const ByteVector kDeltas{8, 1, 0, 0, 0, 2, 2, 1, 6, 3, 0, 0, 8, 1, 0, 1};
    const std::pair<BmpFile, Rows> cases[] = {
        {{1, {0x40, 0, 0, 0, 0xA0, 0, 0, 0}}, {".#.", "#.#"}},
        {{2, {0x18, 0, 0, 0, 0xE4, 0, 0, 0}}, {"BR.", "#.R"}},
        {{.bits = 4, .pixels = {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0}, .headerSize = 12}, {"BR.", "#.R"}},
        {{.bits = 8, .pixels = {0, 1, 2, 0, 3, 2, 1, 0}, .headerSize = 124}, {"BR.", "#.R"}},
        {{.bits = 24, .pixels = {0, 0, 255, 0, 255, 0, 0, 0}, .width = 1}, {"B", "R"}},
        {{.bits = 32, .pixels = {0, 0, 255, 9, 0, 255, 0, 9}, .width = 1}, {"G", "R"}},
        // A row that stops early is index 0 from there on, and one that codes its padding is clipped.
        {{8, {1, 2, 0, 0, 0, 3, 3, 2, 1, 0, 9, 2, 0, 1}, 1}, {"BR.", "R##"}},
        {{4, {3, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1}, 2}, {"BR.", ".R."}},
        {{8, {3, 1, 0, 1}, 1}, {"###", "..."}},
        {{8, {3, 1, 0, 0, 3, 2}, 1}, {"RRR", "..."}},
        // A delta moves right, or up the stored rows, over pixels of index 0; one past the picture ends it.
        {{8, {1, 2, 0, 2, 1, 0, 1, 3, 0, 1}, 1}, {"###", "R#B"}},
        {{8, {1, 2, 0, 2, 1, 5, 9, 1}, 1}, {"###", "R##"}},
        {{.bits = 8, .pixels = kDeltas, .compression = 1, .width = 8, .height = 4},
         {"........", "##BBBBBB", "########", "........"}},
        {{.bits = 4, .pixels = kDeltas, .compression = 2, .width = 8, .height = 4},
         {"#.#.#.#.", "###B#B#B", "########", "#.#.#.#."}},
        // The colours that a short table leaves out are black.
        {{.bits = 1, .pixels = {0x40, 0, 0, 0, 0xA0, 0, 0, 0}, .coloursUsed = 1}, {"###", "###"}},
        {{.bits = 4, .pixels = {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0}, .coloursUsed = 3}, {"#R.", "#.R"}},
        // So are those of a table that stops where the pixels start.
        {{.bits = 8, .pixels = {0, 1, 2, 0, 3, 2, 1, 0}, .headerSize = 12, .tableEntries = 16}, {"BR.", "#.R"}},
        {{.bits = 8, .pixels = {0, 1, 2, 0, 3, 2, 1, 0}, .tableEntries = 3}, {"#R.", "#.R"}},
        // Pixels said to start where the table does follow the whole table.
        {{.bits = 8, .pixels = {0, 1, 2, 0, 3, 2, 1, 0}, .coloursUsed = 252, .pixelOffset = 54}, {"BR.", "#.R"}},
        {{.bits = 8, .pixels = {0, 1, 2, 0, 3, 2, 1, 0}, .pixelOffset = 54}, {"BR.", "#.R"}},
        {{.bits = 4, .pixels = {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0}, .headerSize = 12, .pixelOffset = 26},
         {"BR.", "#.R"}},
    };
    for (const auto& [file, rows] : cases) {
        for (const char* settings : {"", "BUFFERSIZE=1"}) {
            const RasterResult result = ReadRaster("BMP", file.Build(), settings);
            ASSERT_OK(result.status) << rows[0];
            EXPECT_EQ(result.pages.at(0).Rows(), rows) << file.bits;
        }
    }
}

TEST(Bmp, RefusesWhatItWouldMisread) {
    const ByteVector rows(24);
    const std::pair<ByteVector, Status> cases[] = {
        {BmpFile{8, rows}.Build().Patch(0, 1, 'X'), Status::WrongFlavour},
        {BmpFile{8, rows}.Build().Patch(26, 2, 2), Status::Corrupt},
        {BmpFile{32, rows, 3}.Build(), Status::Corrupt},
        {BmpFile{4, rows, 1}.Build(), Status::Corrupt},
        {BmpFile{.bits = 8, .pixels = rows, .height = -2}.Build(), Status::Corrupt},
        {BmpFile{8, rows}.Build().Patch(10, 4, 50), Status::Corrupt},
        {BmpFile{8, rows}.Build().Patch(10, 4, 55), Status::Corrupt},
        {BmpFile{.bits = 4, .pixels = rows, .headerSize = 12}.Build().Patch(10, 4, 20), Status::Corrupt},
        {BmpFile{8, {3, 1, 0, 0, 2, 1}, 1}.Build(), Status::UnexpectedEnd},
        {BmpFile{.bits = 24, .pixels = rows, .height = 60'000}.Build(), Status::UnexpectedEnd},
        {BmpFile{.bits = 24, .pixels = rows, .width = 20'000}.Build(), Status::OutOfBounds},
    };
    for (const auto& [file, status] : cases)
        EXPECT_EQ(ReadRaster("BMP", file).status, status);
}

TEST(Bmp, TakesItsResolutionUnlessThatIsAbsurd) {
    for (const auto& [perMetre, pitch] : {std::pair{3937, 2540}, {0, 847}, {39, 847}}) {
        TestDevice source{"BMP", BmpFile{.bits = 8, .pixels = ByteVector(8), .pixelsPerMetre = perMetre}.Build()};
        ASSERT_OK(BmpOpen(source));
        EXPECT_EQ(source.pitchY, pitch);
        EXPECT_EQ(source.flags.Has(DeviceFlag::PitchFromFile), pitch != 847);
    }
}

TEST(Bmp, OpensWithoutAFileHeaderAndCanBeCancelled) {
    const ByteVector file = BmpFile{8, {0, 1, 2, 0, 3, 2, 1, 0}}.Build();
    TestDevice source{"BMP", ByteVector{file.begin() + 14, file.end()}};
    ASSERT_OK(DibOpen(source));
    EXPECT_EQ(ReadPages(source).pages.at(0).Rows(), (Rows{"BR.", "#.R"}));

    TestDevice cancelled{"BMP", file};
    cancelled.cancel = [](JobStatus&) { return true; };
    ASSERT_OK(BmpOpen(cancelled));
    EXPECT_EQ(ReadPages(cancelled).status, Status::UserAbort);
}

}  // namespace
}  // namespace qv
