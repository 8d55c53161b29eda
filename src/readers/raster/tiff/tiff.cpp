// The sequence of pages of a TIFF source: the directories of one file, or a numbered series of files.

#include "readers/raster/tiff/tiff.h"

#include <set>

#include "base/path.h"
#include "readers/raster/row_reader.h"
#include "readers/raster/tiff/image.h"
#include "readers/raster/tiff/old_jpeg.h"

namespace qv {
namespace {

constexpr Cap kOnePageCaps[] = {{Gop::BitmapBand}, {Gop::PixmapBand}};
constexpr Cap kPagesCaps[] = {{Gop::BitmapBand}, {Gop::PixmapBand}, {Gop::Page}, {Gop::Palette}};

// A PostScript renderer writes each page to a file of its own: GSTIF001.TIF, GSTIF002.TIF...
bool ContinuesInNextFile(const Device& source, const TiffDirectory& directory) {
    return directory.fromGoScript && PathGetName(source.path).starts_with("GSTIF") &&
           FileExists(NextSeqFileName(source.path));
}

class TiffReader final : public RowReader {
public:
    Status OpenFile(Device& source, Stream& stream) {
        stream_ = &stream;
        TiffHeader header;
        QV_TRY(TiffReadHeader(stream, header));
        visited_.clear();
        return OpenImage(source, header.order, header.firstDirectory);
    }

private:
    // Changes the Device only when it succeeds.
    Status OpenImage(Device& source, std::endian order, std::uint32_t offset) {
        TiffDirectory directory;
        QV_TRY(visited_.insert(offset).second ? TiffReadDirectory(*stream_, order, offset, directory)
                                              : Status::Corrupt);
        const bool pages = image_ || directory.next != 0 || ContinuesInNextFile(source, directory);
        auto image = std::make_unique<TiffImage>(std::move(directory));
        Device described = DeviceClone(source);
        QV_TRY(image->Open(described, *stream_));
        static_cast<DeviceFields&>(source) = described;
        source.capList = pages ? CapList{kPagesCaps} : CapList{kOnePageCaps};
        SetCutFile(image->HasPlanes() ? CutFile::Fails : CutFile::Kept);
        const TiffDirectory& stored = image->Directory();
        SetStoredOrientation(
            {source.Form(), source.bits, static_cast<int>(stored.width), static_cast<int>(stored.height)},
            stored.orientation);
        image_ = std::move(image);
        return Status::Ok;
    }

    Status ReadRow(const MutableBand& band, int row) override {
        const std::int64_t damagedBefore = image_->DamagedRows();
        const Status status = image_->TiffReadRow(band, row);
        if (image_->DamagedRows() != damagedBefore)
            WarnWithBand(Warning::DamagedFaxCoding);
        return status;
    }

    // A loop of directories ends the file after the last image that it had not read yet.
    Status NextPage(Device& source) override {
        const TiffDirectory& directory = image_->Directory();
        if (directory.next != 0 && !visited_.contains(directory.next)) {
            QV_TRY(OpenImage(source, directory.order, directory.next));
            BeginPage();
            return Status::Ok;
        }
        if (!ContinuesInNextFile(source, directory))
            return Status::Ok;
        source.path = NextSeqFileName(source.path);
        QV_TRY(StreamOpen(laterFile_, source.path));
        BeginPage();
        return OpenFile(source, *laterFile_);
    }

    Stream* stream_ = nullptr;
    std::unique_ptr<Stream> laterFile_;
    std::set<std::uint32_t> visited_;  // Directories can form a loop.
    std::unique_ptr<TiffImage> image_;
};

}  // namespace

Status TiffOpen(Device& source) {
    TiffDirectory directory;
    QV_TRY(TiffReadFirstDirectory(*source.stream, directory));
    return directory.compression == TiffCompression::Jpeg ? OldJpegOpen(source, directory) : TiffOpenEmbedded(source);
}

Status TiffOpenEmbedded(Device& source) {
    auto reader = std::make_unique<TiffReader>();
    QV_TRY(reader->OpenFile(source, *source.stream));
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
