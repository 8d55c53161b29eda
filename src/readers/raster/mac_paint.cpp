// MacPaint pictures: always one page of 576 x 720 in PackBits rows, with or without a MacBinary wrapper.

#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/packbits.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 720;
constexpr std::uint32_t kUsualVersion = 2;
constexpr std::int64_t kHeaderSize = 512;
constexpr std::int64_t kWrapperSize = 128;
constexpr std::size_t kWrapperTypeAt = 65;
constexpr std::string_view kWrapperType = "PNTG";

class MacPaintReader final : public RowReader {
public:
    explicit MacPaintReader(Stream& stream) : stream_{stream} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // UnpackBits stops once the band's row is full, and 576 pixels take 72 bytes. Data that
        // ends sooner becomes UnexpectedEnd.
        return AsUnexpectedEnd(UnpackBits(stream_, band.Row(row)));
    }

    Stream& stream_;
};

}  // namespace

Status MacPaintOpen(Device& source) {
    // 65 + 4 = 69 bytes reach from the first long to the end of the type text, so one read serves
    // both tests.
    std::array<std::uint8_t, kWrapperTypeAt + kWrapperType.size()> start{};
    QV_TRY(ReadBytes(*source.stream, start));
    // A first long of 2 marks a bare file, whatever stands at byte 65.
    const bool wrapped =
        LongAt(start, 0, std::endian::big) != kUsualVersion && HasTextAt(start, kWrapperTypeAt, kWrapperType);
    QV_TRY(DescribeRaster(source, kWidth, kHeight, 1, BandForm::Planar));
    SetPitch(source, kPitch300Dpi, kPitch300Dpi);
    SetPalette(source, {kWhite, kBlack});
    source.driverState = std::make_unique<MacPaintReader>(*source.stream);
    // The read above has moved the Stream, so it is set to the first row: 512 in a bare file, 128
    // + 512 = 640 in a wrapped one.
    return source.stream->Seek(wrapped ? kWrapperSize + kHeaderSize : kHeaderSize);
}

}  // namespace qv
