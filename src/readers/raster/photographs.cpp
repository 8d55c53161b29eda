// JPEG files and Photo CD image packs, which the platform's imaging layers decode.

#include <algorithm>

#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/photo_cd.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"
#include "readers/raster/tiff/old_jpeg.h"
#include "readers/raster/upright.h"

namespace qv {
namespace {

ReadAt ReaderOf(Stream& stream) {
    return [&stream](std::int64_t offset, MutableBytes bytes) {
        return stream.Seek(offset) == Status::Ok ? stream.Read(bytes) : 0;
    };
}

Status DescribePhotograph(Device& source, int width, int height) {
    QV_TRY(DescribeRaster(source, width, height, kDirectColourDepth));
    source.flags.Clear(DeviceFlag::YDown);
    return Status::Ok;
}

class JpegReader final : public RasterReader {
public:
    JpegReader(std::unique_ptr<JpegDecoder> decoder, Orientation orientation) : decoder_{std::move(decoder)} {
        SetStoredOrientation({BandForm::Packed, kDirectColourDepth, decoder_->Width(), decoder_->Height()},
                             orientation);
    }

private:
    Status ReadBand(Device&, MutableBand& band) override {
        return decoder_->ReadRows(band.pixels) ? Status::Ok : Status::JpegFailed;
    }

    std::unique_ptr<JpegDecoder> decoder_;
};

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
        image_.ReadRow(PageRow(row), band.Row(row));
        return Status::Ok;
    }

    PhotoCdImage image_;
};

}  // namespace

// A TIFF file says where its JPEG data is, and how its picture is turned.
Status JpegOpen(Device& source) {
    Stream& stream = *source.stream;
    TiffDirectory directory;
    const bool inTiff = TiffReadFirstDirectory(stream, directory) == Status::Ok;
    auto decoder =
        inTiff ? TiffOpenJpeg(ReaderOf(stream), stream.Size(), directory) : JpegDecoder::Open(ReaderOf(stream), 0);
    if (!decoder)
        return Status::JpegFailed;
    const Orientation orientation = inTiff ? directory.orientation : Orientation::TopLeft;
    const bool swapped = SwapsSides(orientation);
    QV_TRY(DescribePhotograph(source, swapped ? decoder->Height() : decoder->Width(),
                              swapped ? decoder->Width() : decoder->Height()));
    source.driverState = std::make_unique<JpegReader>(std::move(decoder), orientation);
    return Status::Ok;
}

Status PcdOpen(Device& source) {
    static constexpr Cap kPcdCaps[] = {{Gop::PixmapBand}, {Gop::Palette}};
    std::optional<PhotoCdImage> image = PhotoCdImage::Open(ReaderOf(*source.stream), ChosenResolution(*source.tags));
    if (!image)
        return Status::PhotoCdFailed;
    QV_TRY(DescribePhotograph(source, image->Width(), image->Height()));
    source.capList = kPcdCaps;
    source.driverState = std::make_unique<PcdReader>(std::move(*image));
    return Status::Ok;
}

}  // namespace qv
