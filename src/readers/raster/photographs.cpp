// JPEG files and Photo CD image packs, which the platform's imaging layers decode.

#include "readers/raster/photographs.h"

#include "platform/imaging/photo_cd.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// The value is one of those listed, in either letter case, since the command line and DDE upper-case it; any other is
// the base resolution.
PhotoCdResolution ChosenResolution(const TagList& tags) {
    constexpr std::pair<std::string_view, PhotoCdResolution> kChoices[] = {
        {"128x192", PhotoCdResolution::Sixteenth},
        {"256x384", PhotoCdResolution::Quarter},
        {"1024x1536", PhotoCdResolution::FourBase},
        {"2048x3072", PhotoCdResolution::SixteenBase},
    };
    const std::string chosen = TagGet(tags, "PCDRES").value_or("");
    for (const auto& [name, resolution] : kChoices) {
        if (EqualsIgnoringCase(chosen, name))
            return resolution;
    }
    return PhotoCdResolution::Base;
}

class PcdReader final : public RowReader {
public:
    explicit PcdReader(PhotoCdImage image) : image_{std::move(image)} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // The image is asked by row of the page, not of the band. Its ReadRow hands back no
        // status, so RowReader's handling of a cut file never comes into play here.
        image_.ReadRow(PageRow(row), band.Row(row));
        return Status::Ok;
    }

    PhotoCdImage image_;
};

}  // namespace

// Each call seeks first, so a decoder's reads do not depend on where the stream was left. A failed
// seek counts as 0 bytes read. The function holds a reference, so the stream must outlive whatever
// keeps the function.
ReadAt ReadAtOf(Stream& stream) {
    return [&stream](std::int64_t offset, MutableBytes bytes) {
        return stream.Seek(offset) == Status::Ok ? stream.Read(bytes) : 0;
    };
}

Status DescribePhotograph(Device& source, int width, int height) {
    QV_TRY(DescribeRaster(source, width, height, kDirectColourDepth));
    // DescribeRaster has just set YDown, so this must come after it.
    source.flags.Clear(DeviceFlag::YDown);
    return Status::Ok;
}

// No row number is passed: the decoder goes on from where the last call stopped, so bands must be
// asked for in order. `band.rows` is left alone, so a failure is an error and not a short page.
Status JpegReader::ReadBand(Device&, MutableBand& band) {
    return decoder_->ReadRows(band.pixels) ? Status::Ok : Status::JpegFailed;
}

Status JpegOpen(Device& source) {
    std::unique_ptr<JpegDecoder> decoder = JpegDecoder::Open(ReadAtOf(*source.stream), 0);
    if (!decoder)
        return Status::JpegFailed;
    // The size is taken before the decoder is moved into its reader.
    QV_TRY(DescribePhotograph(source, decoder->Width(), decoder->Height()));
    source.driverState = std::make_unique<JpegReader>(std::move(decoder));
    return Status::Ok;
}

Status PcdOpen(Device& source) {
    static constexpr Cap kPcdCaps[] = {{Gop::PixmapBand}, {Gop::Palette}};
    std::optional<PhotoCdImage> image = PhotoCdImage::Open(ReadAtOf(*source.stream), ChosenResolution(*source.tags));
    if (!image)
        return Status::PhotoCdFailed;
    QV_TRY(DescribePhotograph(source, image->Width(), image->Height()));
    // Replaces the list that DescribeRaster set. Without Gop::Page in it, RasterReader ends the
    // picture after the last band and does not look for another page.
    source.capList = kPcdCaps;
    source.driverState = std::make_unique<PcdReader>(std::move(*image));
    return Status::Ok;
}

}  // namespace qv
