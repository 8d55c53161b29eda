// TIFF images of compression 6. Old document-imaging programs put the tables of the JPEG data where the directory
// says, and its scan in the strips, each strip an interval of its own, with the restart marker between one and the
// next mostly left out. The data is read joined again: the tables, each strip, a restart marker after each but the last
// where the file has none, and the end marker.

#include "readers/raster/tiff/old_jpeg.h"

#include <algorithm>

#include "readers/raster/photographs.h"
#include "readers/raster/upright.h"

namespace qv {
namespace {

class JoinedStrips {
public:
    JoinedStrips(ReadAt file, std::int64_t fileSize, const TiffDirectory& directory)
        : file_{std::move(file)}, fileSize_{fileSize} {
        const std::span<const std::uint32_t> offsets = directory.stripOffsets;
        std::int64_t tablesEnd = offsets.front();
        if (directory.jpegBytes != 0)
            tablesEnd = std::min<std::int64_t>(tablesEnd, std::int64_t{directory.jpegOffset} + directory.jpegBytes);
        Add(directory.jpegOffset, tablesEnd - directory.jpegOffset);
        for (std::size_t strip = 0; strip < offsets.size(); ++strip) {
            const std::int64_t size = StripSize(directory, strip);
            Add(offsets[strip], size);
            if (strip + 1 == offsets.size())
                Add(kEndOfImage);
            else if (!HasRestartAt(offsets[strip] + size - 2) && !HasRestartAt(offsets[strip + 1]))
                Add(static_cast<std::uint8_t>(kFirstRestart + strip % kRestartMarkers));
        }
    }

    // Strips after the tables: one, or several of fewer rows than the picture.
    static bool Applies(const TiffDirectory& directory) {
        const std::span<const std::uint32_t> offsets = directory.stripOffsets;
        return !offsets.empty() && offsets.front() > directory.jpegOffset &&
               (offsets.size() == 1 || directory.rowsPerStrip < directory.height);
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
        std::int64_t end =
            strip + 1 < offsets.size() && offsets[strip + 1] > offsets[strip] ? offsets[strip + 1] : fileSize_;
        if (strip < directory.stripBytes.size() && directory.stripBytes[strip] != 0)
            end = std::int64_t{offsets[strip]} + directory.stripBytes[strip];
        return std::clamp<std::int64_t>(std::min(end, fileSize_) - offsets[strip], 0, fileSize_);
    }

    // Some writers leave the restart marker between two strips at the end of the first or the start of the second.
    bool HasRestartAt(std::int64_t offset) const {
        constexpr std::uint8_t kRestartMask = 0xF8;
        std::array<std::uint8_t, 2> bytes{};
        return file_(offset, bytes) == bytes.size() && bytes[0] == 0xFF && (bytes[1] & kRestartMask) == kFirstRestart;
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
        return file_(piece.source + skip, room);
    }

    ReadAt file_;
    std::int64_t fileSize_;
    std::vector<Piece> pieces_;
};

// A picture that the directory says is stored turned is delivered upright.
class OldJpegReader final : public JpegReader {
public:
    OldJpegReader(std::unique_ptr<JpegDecoder> decoder, Orientation orientation) : JpegReader{std::move(decoder)} {
        SetStoredOrientation({BandForm::Packed, kDirectColourDepth, Decoder().Width(), Decoder().Height()},
                             orientation);
    }
};

// Strips that are pieces of the data are read as such; failing that, the data is read as it follows the tables.
std::unique_ptr<JpegDecoder> OpenDecoder(const ReadAt& file, std::int64_t fileSize, const TiffDirectory& directory) {
    if (directory.jpegOffset == 0)
        return nullptr;
    if (JoinedStrips::Applies(directory)) {
        auto strips = std::make_shared<const JoinedStrips>(file, fileSize, directory);
        auto read = [strips](std::int64_t offset, MutableBytes bytes) { return strips->Read(offset, bytes); };
        const bool several = directory.stripOffsets.size() > 1;
        if (auto decoder = JpegDecoder::OpenPieces(read, several ? static_cast<int>(directory.rowsPerStrip) : 0))
            return decoder;
    }
    return JpegDecoder::Open(file, directory.jpegOffset);
}

}  // namespace

Status OldJpegOpen(Device& source, const TiffDirectory& directory) {
    std::unique_ptr<JpegDecoder> decoder = OpenDecoder(ReadAtOf(*source.stream), source.stream->Size(), directory);
    if (!decoder)
        return Status::JpegFailed;
    const bool swapped = SwapsSides(directory.orientation);
    QV_TRY(DescribePhotograph(source, swapped ? decoder->Height() : decoder->Width(),
                              swapped ? decoder->Width() : decoder->Height()));
    source.driverState = std::make_unique<OldJpegReader>(std::move(decoder), directory.orientation);
    return Status::Ok;
}

Status OldJpegFileOpen(Device& source) {
    TiffDirectory directory;
    if (TiffReadFirstDirectory(*source.stream, directory) != Status::Ok)
        return Status::WrongFlavour;
    return directory.compression == TiffCompression::Jpeg ? OldJpegOpen(source, directory) : Status::JpegFailed;
}

}  // namespace qv
