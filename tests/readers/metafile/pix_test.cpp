// The PIX reader.

#include <map>

#include "rendering.h"

namespace qv {
namespace {

using Entries = std::map<int, ByteVector>;

// The colours are black, red, green and blue.
Entries CommonEntries(const ByteVector& header) {
    return {{0, header},
            {1, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3}},
            {2, ByteBuilder{}.U16(2, 8, 2, 2)},
            {17, {0}}};
}

// Each offset is taken before its payload is added, so it points at that payload's first byte.
// With eight entries the first payload lies at 4 + 8 * 8 = 68, and after a 27-byte header the next
// one lies at 95. The map keeps payloads in id order.
ByteVector IndexedFile(const Entries& entries) {
    ByteBuilder index;
    ByteBuilder data;
    index.U16(3, entries.size());
    for (const auto& [id, bytes] : entries) {
        index.U16(id, bytes.size()).U32(4 + 8 * entries.size() + data.Size());
        data.Add(bytes);
    }
    return index.Add(data);
}

TEST(Pix, PutsTilesTogether) {
    // The picture is 12 by 3, but two by two tiles of 8 columns and 2 rows make 16 by 4, so the
    // right and bottom tiles must be cut.
    Entries entries = CommonEntries(ByteBuilder{}.U8(0, 1).PadTo(18).U16(12, 3).U8(2, 0, 0, 0, 4));
    entries[0x8000] = {0xF0, 0x00, 0x3C, 0x80, 0x00};
    entries[0x8001] = {0xFF, 0x80, 0x00, 0x00, 0x00};
    entries[0x8002] = {0x00, 0x00, 0xFF, 0x00};
    entries[0x8003] = {0xF0, 0x00, 0x00, 0x00};
    const RasterResult result = ReadRaster("PIX", IndexedFile(entries), "BUFFERSIZE=4");
    ASSERT_OK(result.status);
    EXPECT_THAT(result.pages.at(0).Rows(), testing::ElementsAre("RRBBGG##RRRR", "RRRR########", "GGGGGGGGRRRR"));

    entries.erase(17);
    EXPECT_EQ(OpenStatus("PIX", IndexedFile(entries)), Status::UnreadableItem);
}

TEST(Pix, AMissingTileEndsThePicture) {
    Entries entries = CommonEntries(ByteBuilder{}.U8(0, 1).PadTo(18).U16(12, 4).U8(2, 0, 0, 0, 4));
    entries[0x8000] = {0xF0, 0x00, 0x3C, 0x80, 0x00};
    entries[0x8001] = {0xFF, 0x80, 0x00, 0x00, 0x00};
    entries[0x8002] = {0x00, 0x00, 0xFF, 0x00};
    // Tile 0x8003 is absent, so neither row of the lower pair comes out, though 0x8002 is there,
    // and the status stays good.
    for (const char* settings : {"BUFFERSIZE=4", ""}) {
        const RasterResult result = ReadRaster("PIX", IndexedFile(entries), settings);
        ASSERT_OK(result.status);
        EXPECT_THAT(result.pages.at(0).Rows(), testing::ElementsAre("RRBBGG##RRRR", "RRRR########")) << settings;
    }
    // With no first tile there is no row to keep, so the missing tile becomes an error.
    entries.erase(0x8000);
    EXPECT_EQ(ReadRaster("PIX", IndexedFile(entries)).status, Status::UnexpectedEnd);
}

TEST(Pix, ABilevelPictureFindsBlackAndWhiteInItsPalette) {
    // Entries whose first byte is set are white.
    for (const auto& [palette, rows] : {std::pair{ByteVector{0, 0, 0, 0, 1, 0, 0, 0}, "....####"},
                                        {ByteVector{1, 0, 0, 0, 0, 0, 0, 0}, "####...."}}) {
        Entries entries = CommonEntries(ByteBuilder{}.U8(0, 1).PadTo(18).U16(8, 2).U8(1, 0, 0, 1, 0));
        entries[1] = palette;
        entries[2] = ByteBuilder{}.U16(2, 8, 1, 1);
        // The first four pixels pick palette entry 1 and the others entry 0, so swapping the white
        // entry swaps the halves.
        entries[0x8000] = {0xF0, 0x00};
        const Converted converted = Convert("PIX", IndexedFile(entries));
        ASSERT_OK(converted.status);
        EXPECT_THAT(converted.picture.Rows(), testing::ElementsAre(rows, rows));
    }
}

TEST(Pix, DrawsATextScreen) {
    Entries entries = CommonEntries(ByteBuilder{}.U8(3, 0, 4, 0, 0, 3, 2).PadTo(26).U8(4));
    entries[0x8000] = ByteBuilder{}.Text("AB CD ").U8(0xFC, 0x12, 0x12, 0x12, 0x31, 0x31, 0x31);
    const Drawing drawing{"PIX", IndexedFile(entries)};
    EXPECT_EQ(drawing.Area(), (Rect{0, 0, 480, 640}));
    // Characters and attributes are stored in separate runs but come out in pairs. The literal is
    // split because a hex escape would take a following B or C as another digit.
    EXPECT_EQ(AsText(drawing.Ops<op::CellText>().at(0).cells),
              "A\x12"
              "B\x12 \x12"
              "C1D1 1");
    // A cell is 160 by 320, so both probes hit the middle of the third column, where a space
    // leaves the background bare.
    drawing.Expect({{400, 160, 'R', "first row's background"}, {400, 480, 'B', "second row's"}});
}

}  // namespace
}  // namespace qv
