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
bool ContinuesInNextFile(const std::string& path, bool fromGoScript) {
    return fromGoScript && PathGetName(path).starts_with("GSTIF") && FileExists(NextSeqFileName(path));
}

class TiffReader final : public RowReader {
public:
    Status OpenFile(Device& source, Stream& stream) {
        stream_ = &stream;
        path_ = source.path;
        TiffHeader header;
        QV_TRY(TiffReadHeader(stream, header));
        order_ = header.order;
        visited_.clear();
        return OpenImage(source, header.firstDirectory);
    }

private:
    // Changes the Device only when it succeeds. The directory after it is known once its own has been read.
    Status OpenImage(Device& source, std::uint32_t offset) {
        TiffDirectory directory;
        nextDirectory_ = 0;
        QV_TRY(visited_.insert(offset).second ? TiffReadDirectory(*stream_, order_, offset, directory)
                                              : Status::Corrupt);
        nextDirectory_ = directory.next;
        fromGoScript_ = directory.fromGoScript;
        const bool pages = image_ || directory.next != 0 || ContinuesInNextFile(path_, fromGoScript_);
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
        if (nextDirectory_ != 0 && !visited_.contains(nextDirectory_)) {
            BeginPage();
            return OpenImage(source, nextDirectory_);
        }
        if (!ContinuesInNextFile(path_, fromGoScript_))
            return Status::Ok;
        source.path = NextSeqFileName(path_);
        path_ = source.path;
        nextDirectory_ = 0;
        QV_TRY(StreamOpen(laterFile_, source.path));
        BeginPage();
        return OpenFile(source, *laterFile_);
    }

    Stream* stream_ = nullptr;
    std::unique_ptr<Stream> laterFile_;
    std::string path_;  // Of the file of the present page.
    std::endian order_ = std::endian::little;
    std::uint32_t nextDirectory_ = 0;
    bool fromGoScript_ = false;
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
