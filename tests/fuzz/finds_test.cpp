// Small files that once crashed the program or cost it dearly. Some tell only under the sanitizers.

#include "fuzz/targets/conversion.h"
#include "support/bytes.h"
#include "support/qdm_file.h"
#include "support/seeds.h"

namespace qv {
namespace {

struct Find {
    const char* what;
    const char* sourceKey;
    ByteVector file;
    Status status;
    const char* destinationKey = "BMP";
    const char* settings = "";
};

ByteVector QdmOfEmptyPages() {
    QdmFile file = QdmFile::Raster(1, 1).AddRows({"#"});
    for (int page = 0; page < 3; ++page)
        file.Add(op::Page{PageGeometry{500, 60000}});
    return file.Data();
}

// Neither a picture nor a drawing, which the tracer would have taken for a picture of its whole size.
ByteVector QdmOfNoKind() {
    QdmFile file = QdmFile::Drawing(22528, 26624);
    file.description.flags = {DeviceFlag::YDown};
    return file.Data();
}

// One strip of uncompressed rows, that says it holds all of them.
ByteVector OneRowOfALargeSheet() {
    constexpr int kWidth = 24000, kHeight = 16000, kEntries = 8, kData = 8 + 2 + kEntries * 12 + 4;
    constexpr int kShort = 3, kLong = 4;
    ByteBuilder tiff;
    tiff.Text("II").U16(42).U32(8).U16(kEntries);
    const auto entry = [&](int tag, int type, std::int64_t value) { tiff.U16(tag, type).U32(1).U32(value); };
    entry(256, kLong, kWidth);
    entry(257, kLong, kHeight);
    entry(258, kShort, 1);
    entry(259, kShort, 1);
    entry(262, kShort, 1);
    entry(273, kLong, kData);
    entry(278, kLong, kHeight);
    entry(279, kLong, std::int64_t{kWidth} / 8 * kHeight);
    return tiff.U32(0).Fill(kWidth / 8, 0x55);
}

// A drawing of one bitmap, 44,975 pixels square at 300 dpi, that holds no rows: the picture alone, of 2 GB.
ByteVector HugeEmptyBitmap() {
    ByteBuilder wpg;
    wpg.U8(0xFF).Text("WPC").U32(16).U8(1, 22, 2, 0).Fill(4);
    const auto add = [&wpg](int type, const ByteBuilder& data) { wpg.U8(0x0F, type, 0, data.Size()).Add(data); };
    add(1, ByteBuilder{}.U16(300, 300).U8(0).Fill(8).U16(0, 0, 30000, 30000));
    add(27, ByteBuilder{}.U16(0, 0, 0, 30000, 30000, 300, 300));
    add(14, ByteBuilder{}.U16(44975, 44975).U8(4, 1));
    add(16, ByteBuilder{});
    return wpg.Data();
}

std::vector<Find> Finds() {
    return {
        {"a header and no pixels", "PCX",
         ByteBuilder{}.U8(10, 5, 1, 1).U16(0, 0, 7, 7).PadTo(65).U8(1).U16(2).PadTo(128), Status::UnexpectedEnd},
        {"one row of a drawing of 24,000 by 16,000 pixels of a bit", "TIF", OneRowOfALargeSheet(),
         Status::UnexpectedEnd},
        {"one row of 60,000", "QDM", QdmFile::Raster(60000, 60000).AddRows({"#"}).Data(), Status::UnexpectedEnd},
        {"pages that are huge only together", "QDM", QdmOfEmptyPages(), Status::UnexpectedEnd, "QDM"},
        {"a file of no kind, traced", "QDM", QdmOfNoKind(), Status::Corrupt, "CGM"},
        {"a bitmap that is huge and empty", "WPG", HugeEmptyBitmap(), Status::OutOfBounds},
        {"an array of nine million copies", "DXF",
         ByteBuilder{}
             .Text("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n11\n1\n21\n1\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n"
                   "2\nENTITIES\n0\nINSERT\n2\nB\n70\n30000\n71\n300p0\n0\nENDSEC\n0\nEOF")
             .Data(),
         Status::UserAbort},
    };
}

TEST(Finds, EachGivesItsResult) {
    for (const Find& find : Finds()) {
        KeepSourceSeed(find.sourceKey, find.file);
        EXPECT_EQ(RunConversion({find.sourceKey, find.destinationKey, find.settings, find.file}), find.status)
            << find.sourceKey << ": " << find.what;
    }
}

}  // namespace
}  // namespace qv
