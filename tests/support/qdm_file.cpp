// Building QDM files.

#include "support/qdm_file.h"

#include "picture/qdm_format.h"
#include "support/device.h"

namespace qv {

// Builds a QDM file in memory from fields that a test may alter until Data encodes them, and reads
// such a file back into operators. Raster and Drawing give a starting description, and AddRows
// appends bands to the operators, which Data writes after the other entries. A failing step is
// reported as a failed expectation and does not stop the work.
QdmFile QdmFile::Raster(int width, int height) {
    QdmFile file = Drawing(width, height);
    file.description.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown};
    file.description.bits = 8;
    file.description.paletteInfo = {8, PaletteFlag::Indexed, 1, 0};
    // The order matches the letters in AddRows, position by position.
    file.description.palette = {kWhite, kBlack, {255, 0, 0}, {0, 0, 255}};
    file.caps = {{Gop::PixmapBand}, {Gop::Page}, {Gop::Palette}};
    return file;
}

QdmFile QdmFile::Drawing(int width, int height) {
    QdmFile file;
    file.description.flags = {DeviceFlag::Vector, DeviceFlag::YUp};
    file.description.width = width;
    file.description.height = height;
    file.description.bits = 1;
    file.caps = {{Gop::MoveTo}, {Gop::LineTo}, {Gop::Polygon}, {Gop::LineColor}, {Gop::FillColor}, {Gop::Page}};
    return file;
}

QdmFile& QdmFile::AddRows(const std::vector<std::string>& rows, int firstRow, int x) {
    GraphOp op;
    MutableBand band;
    // The first row sets the width, so there must be one, and the others must be as long.
    const int width = static_cast<int>(rows[0].size());
    EXPECT_OK(BandAlloc({BandForm::Packed, 8, width, static_cast<int>(rows.size()), firstRow, x}, op, band));
    // The position is the palette index: 'R' gives 2. An unknown letter gives 255, which is npos
    // cut to a byte.
    const auto indexOf = [](char letter) { return static_cast<std::uint8_t>(std::string_view{".#RB"}.find(letter)); };
    for (int row = 0; row < band.rows; ++row)
        std::ranges::transform(rows[row], band.Row(row).begin(), indexOf);
    ops.push_back({op.word, {op.Data().begin(), op.Data().end()}});
    return *this;
}

ByteVector QdmFile::Data() const {
    MemoryStream stream;
    std::unique_ptr<IFile> file;
    ByteVector header;
    EXPECT_OK(IFileOpen(file, stream, kQdmFileType));
    EXPECT_OK(EncodeQdmHeader({description, nullptr}, header));
    const std::pair<std::uint16_t, ByteVector> entries[] = {{kQdmHeader, header},
                                                            {kQdmPalette, PaletteToBytes(description.palette)},
                                                            {kQdmCapList, CapsToBytes(caps)},
                                                            {kQdmTextWindow, textWindow}};
    // A part without data gets no entry, such as a text window that was not set.
    for (const auto& [id, data] : entries)
        EXPECT_OK(data.empty() ? Status::Ok : IFileAppendEntry(*file, data, id));

    std::unique_ptr<OpStream> stored;
    EXPECT_OK(IFileBeginEntry(*file, kQdmOperators, stored));
    for (const StoredOp& op : ops)
        EXPECT_OK(stored->Write(op));
    // Ending the entry takes over the operator stream. It comes before the close, and the close
    // before the contents are read.
    EXPECT_OK(IFileEndEntry(*file, std::move(stored)));
    EXPECT_OK(IFileClose(*file));
    const Bytes contents = stream.Contents();
    return {contents.begin(), contents.end()};
}

std::vector<StoredOp> OpsOfQdm(ByteVector file) {
    // The operators come by way of the reader, not straight from the stored entry.
    TestDevice source{"QDM", std::move(file)};
    EXPECT_OK(OpenReader(source));
    return AllOps(source.ops);
}

}  // namespace qv
