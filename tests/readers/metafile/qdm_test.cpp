// Reading QDM files that the writer would not make.

#include "support/bytes.h"
#include "support/device.h"
#include "support/qdm_file.h"

namespace qv {
namespace {

Status OpenStatus(const ByteVector& file) {
    TestDevice source{"QDM", file};
    return OpenReader(source);
}

// Four columns and two rows of the letters a to h.
QdmFile TextScreen(const ByteVector& window) {
    // Four columns and two rows on 80 by 50 make each cell 20 wide and 25 high, which the cropped
    // size depends on.
    QdmFile file = QdmFile::Drawing(80, 50);
    file.caps = {{Gop::CellText}, {Gop::PixmapBand}};
    file.textWindow = window;
    return file.Add(op::CellText{2, 4, 1, ByteBuilder{}.U16('a', 'b', 'c', 'd', 'e', 'f', 'g', 'h')});
}

TEST(Qdm, ABandBelowThePictureIsCut) {
    // The second band starts at row 1 and has two rows, so its last one falls on row 2, outside a
    // picture of height 2.
    const RasterResult read = ReadRaster("QDM", QdmFile::Raster(2, 2).AddRows({"R#"}).AddRows({"B.", "##"}, 1).Data());
    ASSERT_OK(read.status);
    EXPECT_EQ(read.pages.at(0).Rows(), (std::vector<std::string>{"R#", "B."}));
}

TEST(Qdm, ATextWindowCropsTheScreenAndIsCutToIt) {
    // The window gives first column, first row, last column and last row, counted from 0 with the
    // ends included. Row 9 is cut to row 1, which leaves columns 1 and 2 of "efgh".
    TestDevice source{"QDM", TextScreen(ByteBuilder{}.U16(1, 1, 2, 9)).Data()};
    ASSERT_OK(OpenReader(source));
    const auto screen = AllOps(source.ops).at(0).As<op::CellText>();
    EXPECT_EQ(screen.cells, ByteBuilder{}.U16('f', 'g').Data());
    EXPECT_EQ(std::tuple(screen.rows, screen.columns, source.width, source.height), std::tuple(1, 2, 40, 25));
    EXPECT_EQ(source.pitchX, kDefaultPitch);
    EXPECT_FALSE(CapHasOp(source, Gop::PixmapBand));
    // Column 4 is already past the last column, so cutting the window would leave nothing and the
    // file is refused.
    EXPECT_EQ(OpenStatus(TextScreen(ByteBuilder{}.U16(4, 0, 5, 1)).Data()), Status::Corrupt);
}

TEST(Qdm, DamageIsRefused) {
    // Every call patches a freshly built file, so each case carries just one fault.
    const auto patched = [](std::size_t offset, std::size_t size, std::int64_t value) {
        return ByteBuilder{}.Add(QdmFile::Drawing(9, 9).Data()).Patch(offset, size, value).Data();
    };
    EXPECT_EQ(OpenStatus(patched(0, 2, 0x0123)), Status::WrongIFileType);
    EXPECT_EQ(OpenStatus(patched(6, 4, 87)), Status::WrongFlavour) << "A short header.";
    EXPECT_EQ(OpenStatus(patched(14, 2, 9)), Status::WrongFlavour) << "No CapList.";
    // The value is the bit pattern of a 32-bit floating-point NaN.
    EXPECT_EQ(OpenStatus(patched(104 + 40, 4, 0x7FC00000)), Status::Corrupt) << "A width that is no number.";

    QdmFile neither = QdmFile::Drawing(20000, 20000);
    neither.description.flags = {DeviceFlag::YDown};
    EXPECT_EQ(OpenStatus(neither.Data()), Status::Corrupt) << "Neither a picture nor a drawing.";

    QdmFile drawing = QdmFile::Drawing(9, 9);
    drawing.ops.push_back({Gop::Polygon, ByteBuilder{}.U16(3, 0, 0, 9, 9, 1, 1)});
    EXPECT_EQ(OpenStatus(drawing.Data()), Status::Corrupt);

    QdmFile raster = QdmFile::Raster(2, 2).AddRows({"R#", "B."});
    // One byte short in the only band must fail the read, not yield a shortened picture.
    raster.ops[0].data.pop_back();
    EXPECT_EQ(ReadRaster("QDM", raster.Data()).status, Status::Corrupt);
}

}  // namespace
}  // namespace qv
