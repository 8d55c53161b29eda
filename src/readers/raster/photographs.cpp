// JPEG files and Photo CD image packs, which the platform's imaging layers decode.

#include <algorithm>

#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/photo_cd.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"
#include "readers/raster/tiff/directory.h"
#include "readers/raster/tiff/upright.h"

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

// The JPEG data of a TIFF file whose strips each hold one interval of it, in the way of old document-imaging
// programs: its tables, then each strip, with the restart marker between one strip and the next that its writer left
// out, and the end marker.
class JoinedStrips {
public:
    JoinedStrips(Stream& stream, const TiffDirectory& directory) : stream_{stream} {
        const std::span<const std::uint32_t> offsets = directory.stripOffsets;
        std::int64_t tablesEnd = offsets.front();
        if (directory.jpegBytes != 0)
            tablesEnd = std::min<std::int64_t>(tablesEnd, std::int64_t{directory.jpegOffset} + directory.jpegBytes);
        Add(directory.jpegOffset, tablesEnd - directory.jpegOffset);
        for (std::size_t strip = 0; strip < offsets.size(); ++strip) {
            Add(offsets[strip], StripSize(directory, strip));
            const bool last = strip + 1 == offsets.size();
            Add(last ? kEndOfImage : static_cast<std::uint8_t>(kFirstRestart + strip % kRestartMarkers));
        }
    }

    // Several strips, whose data follows the tables.
    static bool Applies(const TiffDirectory& directory) {
        return directory.stripOffsets.size() > 1 && directory.stripOffsets.front() > directory.jpegOffset &&
               directory.rowsPerStrip < directory.height;
    }

    std::size_t Read(std::int64_t offset, MutableBytes bytes) const {
        auto piece = std::ranges::upper_bound(pieces_, offset, {}, &Piece::start);
        if (piece == pieces_.begin())
            return 0;
        std::size_t done = 0;
        for (--piece; piece != pieces_.end() && done < bytes.size(); ++piece) {
            const std::int64_t skip = offset + static_cast<std::int64_t>(done) - piece->start;
            if (skip >= piece->size)
                break;
            const MutableBytes room =
                bytes.subspan(done).first(std::min<std::size_t>(bytes.size() - done, piece->size - skip));
            const std::size_t count = piece->source < 0 ? CopyMarker(*piece, skip, room) : ReadFile(*piece, skip, room);
            done += count;
            if (count < room.size())
                break;
        }
        return done;
    }

private:
    static constexpr std::uint8_t kFirstRestart = 0xD0, kEndOfImage = 0xD9;
    static constexpr std::size_t kRestartMarkers = 8;

    struct Piece {
        std::int64_t start;   // In the joined data.
        std::int64_t source;  // In the file, or -1 for a marker.
        std::int64_t size;
        std::uint8_t marker = 0;
    };

    // The file says how long a strip is, or the next strip's start does, or the file's end.
    std::int64_t StripSize(const TiffDirectory& directory, std::size_t strip) const {
        const std::span<const std::uint32_t> offsets = directory.stripOffsets;
        const std::int64_t fileEnd = stream_.Size();
        std::int64_t end =
            strip + 1 < offsets.size() && offsets[strip + 1] > offsets[strip] ? offsets[strip + 1] : fileEnd;
        if (strip < directory.stripBytes.size() && directory.stripBytes[strip] != 0)
            end = std::int64_t{offsets[strip]} + directory.stripBytes[strip];
        return std::clamp<std::int64_t>(std::min(end, fileEnd) - offsets[strip], 0, fileEnd);
    }

    void Add(std::int64_t source, std::int64_t size) {
        if (size > 0)
            pieces_.push_back({End(), source, size});
    }
    void Add(std::uint8_t marker) { pieces_.push_back({End(), -1, 2, marker}); }
    std::int64_t End() const { return pieces_.empty() ? 0 : pieces_.back().start + pieces_.back().size; }

    static std::size_t CopyMarker(const Piece& piece, std::int64_t skip, MutableBytes room) {
        const std::array<std::uint8_t, 2> marker{0xFF, piece.marker};
        return std::ranges::copy(std::span{marker}.subspan(skip).first(room.size()), room.begin()).out - room.begin();
    }

    std::size_t ReadFile(const Piece& piece, std::int64_t skip, MutableBytes room) const {
        return stream_.Seek(piece.source + skip) == Status::Ok ? stream_.Read(room) : 0;
    }

    Stream& stream_;
    std::vector<Piece> pieces_;
};

struct JpegData {
    std::int64_t start = 0;
    Orientation orientation = Orientation::TopLeft;
    std::shared_ptr<const JoinedStrips> strips;
    int rowsPerStrip = 0;
};

// A TIFF file says where its JPEG data is, and how its picture is turned; nothing when it does not say where.
std::optional<JpegData> FindJpegData(Stream& stream) {
    TiffDirectory directory;
    if (TiffReadFirstDirectory(stream, directory) != Status::Ok)
        return JpegData{};
    if (directory.jpegOffset == 0)
        return std::nullopt;
    JpegData data{directory.jpegOffset, directory.orientation};
    if (JoinedStrips::Applies(directory)) {
        data.strips = std::make_shared<JoinedStrips>(stream, directory);
        data.rowsPerStrip = static_cast<int>(directory.rowsPerStrip);
    }
    return data;
}

// Strips that are each an interval are read as such; failing that, the data is read as it follows the tables.
std::unique_ptr<JpegDecoder> OpenJpegData(Stream& stream, const JpegData& data) {
    if (data.strips) {
        auto read = [strips = data.strips](std::int64_t offset, MutableBytes bytes) {
            return strips->Read(offset, bytes);
        };
        if (auto decoder = JpegDecoder::Open(read, 0, data.rowsPerStrip))
            return decoder;
    }
    return JpegDecoder::Open(ReaderOf(stream), data.start);
}

class JpegReader final : public RasterReader {
public:
    JpegReader(std::unique_ptr<JpegDecoder> decoder, Orientation orientation) : decoder_{std::move(decoder)} {
        if (NeedsTurning(orientation)) {
            const BandShape stored{BandForm::Packed, kDirectColourDepth, decoder_->Width(), decoder_->Height()};
            upright_ = std::make_unique<UprightPicture>(stored, orientation);
        }
    }

private:
    Status ReadBand(Device& source, MutableBand& band) override {
        if (!upright_)
            return decoder_->ReadRows(band.pixels) ? Status::Ok : Status::JpegFailed;
        if (RowsDelivered() == 0)
            QV_TRY(KeepStoredRows(source));
        return upright_->ReadBand(band, RowsDelivered());
    }

    Status KeepStoredRows(const Device& source) {
        for (int row = 0; row < decoder_->Height(); ++row) {
            QV_TRY(CheckCancel(source));
            if (!decoder_->ReadRows(upright_->StoredRow().pixels))
                return Status::JpegFailed;
            if (upright_->KeepStoredRow() != Status::Ok)
                return Status::NoTempSpace;
        }
        return Status::Ok;
    }

    std::unique_ptr<JpegDecoder> decoder_;
    std::unique_ptr<UprightPicture> upright_;  // Of a picture stored mirrored or turned.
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

Status JpegOpen(Device& source) {
    const std::optional<JpegData> data = FindJpegData(*source.stream);
    auto decoder = data ? OpenJpegData(*source.stream, *data) : nullptr;
    if (!decoder)
        return Status::JpegFailed;
    const bool swapped = SwapsSides(data->orientation);
    QV_TRY(DescribePhotograph(source, swapped ? decoder->Height() : decoder->Width(),
                              swapped ? decoder->Width() : decoder->Height()));
    source.driverState = std::make_unique<JpegReader>(std::move(decoder), data->orientation);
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
