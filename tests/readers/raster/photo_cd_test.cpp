// Photo CD image packs, on a flat picture whose corrections are known.

#include "cases.h"

namespace qv {
namespace {

// Builds a flat image pack in memory, reads it back and checks size, upright turn and the
// corrections of the larger pictures. ImagePack ends at sector 384; the second test adds
// correction tables and rows behind it. Grey 100 comes out as 136 and 150 as 204, a factor of
// 1.36.
constexpr int kSector = 2048;

// The code 0 adds nothing, the code 1 adds `delta`.
void AddTable(ByteBuilder& file, int delta) {
    file.U8(1).U8(0, 0x00, 0, 0).U8(0, 0x80, 0, delta);
}

// Corrects the row's first sample alone.
void AddRow(ByteBuilder& file, int channel, int row, int width) {
    // The channel takes the top two bits, the row starts at bit 1. The single 1 bit picks `delta`,
    // the zeros after it pick code 0.
    file.U8(0xFF, 0xFF, 0xFE).U16(channel << 14 | row << 1).U8(0x80).Fill(width / 8);
}

// Grey, but for a lighter first pixel in the stored picture of 768 x 512.
ByteBuilder ImagePack(int quarterTurns) {
    ByteBuilder file = BigEndian();
    file.PadTo(kSector).Text("PCD_IPI").PadTo(kSector + 1538).U8(quarterTurns).PadTo(96 * kSector);
    for (int pair = 0; pair < 256; ++pair)
        file.Fill(2 * 768, 100).Fill(384, 156).Fill(384, 137);
    return file.Patch(96 * kSector, 1, 150);
}

TEST(PhotoCd, TheTagChoosesTheResolutionAndPortraitsStandUpright) {
    EXPECT_EQ(Described("PCD", ImagePack(0), "PCDRES=128x192").width, 192);
    EXPECT_EQ(Described("PCD", ImagePack(0), "PCDRES=256x384").width, 384);
    EXPECT_EQ(Described("PCD", ImagePack(0), "PCDRES=256X384").width, 384);
    EXPECT_EQ(Described("PCD", ImagePack(0), "PCDRES=large").width, 768);
    const Point corners[] = {{0, 0}, {0, 767}, {767, 511}, {511, 0}};
    for (int turns = 0; turns < 4; ++turns) {
        const Picture picture = ReadRaster("PCD", ImagePack(turns)).pages.at(0);
        EXPECT_EQ(picture.At(corners[turns].x, corners[turns].y), (Rgb{204, 204, 204})) << turns;
        EXPECT_EQ(picture.At(9, 9), (Rgb{136, 136, 136}));
    }
}

TEST(PhotoCd, LargeResolutionsAddTheirCorrections) {
    ByteBuilder file = ImagePack(0);
    EXPECT_EQ(ReadRaster("PCD", file, "PCDRES=1024x1536").status, Status::PhotoCdFailed);
    EXPECT_EQ(ReadRaster("PCD", CutShort(file, 1)).status, Status::PhotoCdFailed);

    AddTable(file.PadTo(388 * kSector), -50);
    AddRow(file.PadTo(389 * kSector), 0, 8, 1536);
    // A row number equal to the height, 1024, closes the corrections. Row 8 now starts with 100 -
    // 50 = 50, and 50 * 1.36 = 68.
    AddRow(file, 0, 1024, 1536);
    EXPECT_EQ(ReadRaster("PCD", file, "PCDRES=1024x1536").pages.at(0).At(0, 8), (Rgb{68, 68, 68}));
    EXPECT_EQ(ReadRaster("PCD", file, "PCDRES=2048x3072").status, Status::PhotoCdFailed);

    file.PadTo(402 * kSector);
    for (const int delta : {0, 0, 20})
        AddTable(file, delta);
    // Channel 3 uses the third table. Its rows are numbered as in the full picture, though they
    // have half the samples.
    AddRow(file.PadTo(404 * kSector), 3, 16, 1536);
    AddRow(file, 0, 2048, 3072);
    EXPECT_EQ(ReadRaster("PCD", file, "PCDRES=2048x3072").pages.at(0).At(0, 16), (Rgb{104, 49, 68}));
}

}  // namespace
}  // namespace qv
