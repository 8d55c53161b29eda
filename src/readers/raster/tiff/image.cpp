// From stored TIFF rows to band rows. Separate planes are decoded side by side, each through its own view of the file.

#include "readers/raster/tiff/image.h"

#include <algorithm>

#include "base/memory_stream.h"
#include "readers/raster/cells.h"
#include "readers/raster/describe.h"
#include "readers/raster/tiff/colours.h"
#include "readers/raster/upright.h"

namespace qv {
namespace {

constexpr int kByteBits = 8;
constexpr int kDeepGreyBits = 16;
constexpr int kColourSamples = 3;
constexpr int kInkSamples = 4;

bool IsBitPlanes(const TiffDirectory& directory) {
    return directory.separatePlanes && directory.sampleBits == 1;
}

// Three samples are colours even where the file forgets to say so.
bool IsDirectColour(const TiffDirectory& directory) {
    if (directory.sampleBits != kByteBits)
        return false;
    if (directory.samples == kColourSamples)
        return directory.photometric <= Photometric::Rgb;
    return directory.samples == kInkSamples && !directory.separatePlanes &&
           (directory.photometric == Photometric::Cmyk ||
            (directory.photometric == Photometric::Rgb && !directory.differenced));
}

// The depth of the bands; 0 for pixels that have no band form.
int BandDepth(const TiffDirectory& directory) {
    const std::int64_t bits = directory.Bits();
    if (directory.floatingPoint || (directory.differenced && directory.sampleBits != kByteBits))
        return 0;
    if (IsBitPlanes(directory)) {
        const bool thirds = directory.photometric == Photometric::Rgb && bits % kColourSamples == 0;
        return bits <= (thirds ? kDirectColourDepth : kMaxPaletteDepth) ? static_cast<int>(bits) : 0;
    }
    if (directory.IsCcitt() && bits != 1)
        return 0;
    if (IsDirectColour(directory))
        return kDirectColourDepth;
    if (directory.separatePlanes || (directory.samples > 1 && directory.photometric != Photometric::Rgb))
        return 0;
    if (bits == kDeepGreyBits && directory.IsGrey())
        return kMaxPaletteDepth;
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 ? static_cast<int>(bits) : 0;
}

// The running sums stay in registers, which a sum with the byte just stored would not.
template <std::size_t samples>
void UndoDifferences(MutableBytes row) {
    std::array<std::uint8_t, samples> sums{};
    for (std::uint8_t *pixel = row.data(), *end = pixel + row.size(); pixel < end; pixel += samples) {
        for (std::size_t i = 0; i < samples; ++i)
            pixel[i] = sums[i] += pixel[i];
    }
}

void CellsFromInks(Bytes pixels, MutableBytes cells) {
    for (std::size_t at = 0; at < pixels.size(); at += kInkSamples) {
        const int black = pixels[at + 3];
        const auto level = [&](std::size_t ink) { return std::uint8_t(std::max(255 - pixels[at + ink] - black, 0)); };
        StoreCell(&cells[at], level(0), level(1), level(2));
    }
}

// Each strip begins where the one before it ends, as the byte counts say.
bool LaidEndToEnd(const TiffDirectory& directory) {
    const std::vector<std::uint32_t>& offsets = directory.stripOffsets;
    const std::vector<std::uint32_t>& bytes = directory.stripBytes;
    if (bytes.size() != offsets.size())
        return false;
    for (std::size_t strip = 1; strip < offsets.size(); ++strip) {
        if (offsets[strip] != std::int64_t{offsets[strip - 1]} + bytes[strip - 1])
            return false;
    }
    return true;
}

// Some writers of previews leave strip offsets that point far outside, though the rows follow one another. Strips
// laid end to end were cut off with the file instead, and each is still decoded on its own: a coding that starts
// afresh in each strip cannot run on from one into the next.
void CheckStrips(TiffDirectory& directory, const Device& source, std::int64_t fileSize) {
    if (std::ranges::max(directory.stripOffsets) <= fileSize || LaidEndToEnd(directory))
        return;
    directory.stripOffsets.resize(1);
    directory.rowsPerStrip = directory.height;
    DeviceWarn(source, Warning::EpsPreviewOnly);
}

}  // namespace

Status TiffImage::Open(Device& source, Stream& stream) {
    const int bits = BandDepth(directory_);
    if (bits == 0 || directory_.stripOffsets.empty())
        return Status::Corrupt;
    // A picture stored on its side is described upright.
    const bool swapped = SwapsSides(directory_.orientation);
    QV_TRY(DescribeRaster(source, swapped ? directory_.height : directory_.width,
                          swapped ? directory_.width : directory_.height, bits,
                          IsBitPlanes(directory_) ? BandForm::Planar : BandForm::Packed));
    if (swapped)
        SetPitch(source, PitchFromDpi(directory_.dpiY), PitchFromDpi(directory_.dpiX));
    else
        SetPitch(source, PitchFromDpi(directory_.dpiX), PitchFromDpi(directory_.dpiY));
    if (bits <= kMaxPaletteDepth)
        QV_TRY(TiffSetPalette(directory_, source));
    CheckStrips(directory_, source, stream.Size());
    return OpenPlanes(source, stream);
}

Status TiffImage::OpenPlanes(const Device& source, Stream& stream) {
    const std::size_t planes = directory_.separatePlanes ? directory_.samples : 1;
    rowBytes_ = DivideRoundingUp<std::size_t>(directory_.width * directory_.Bits() / planes, kByteBits);
    stored_.resize(rowBytes_ * planes);
    std::span<const std::uint32_t> offsets = directory_.stripOffsets;
    const std::size_t stripsPerPlane = DivideRoundingUp(offsets.size(), planes);
    for (std::size_t plane = 0; plane < planes; ++plane) {
        if (plane > 0)
            planeStreams_.push_back(std::make_unique<WindowStream>(stream, 0, stream.Size()));
        const std::size_t strips = std::min(stripsPerPlane, offsets.size());
        QV_TRY(planes_.emplace_back(plane > 0 ? *planeStreams_.back() : stream, directory_, offsets.first(strips))
                   .Open(source));
        offsets = offsets.subspan(strips);
    }
    return Status::Ok;
}

std::int64_t TiffImage::DamagedRows() const {
    std::int64_t rows = 0;
    for (const TiffStrips& plane : planes_)
        rows += plane.DamagedRows();
    return rows;
}

Status TiffImage::ReadSamples(TiffStrips& plane, MutableBytes row) const {
    QV_TRY(plane.ReadRow(row));
    if (!directory_.differenced)
        return Status::Ok;
    switch (directory_.separatePlanes ? 1 : directory_.samples) {
    case kColourSamples: UndoDifferences<kColourSamples>(row); break;
    case kInkSamples: UndoDifferences<kInkSamples>(row); break;
    default: UndoDifferences<1>(row); break;
    }
    return Status::Ok;
}

Status TiffImage::ReadChunkyRow(MutableBytes row) {
    if (directory_.Bits() <= kMaxPaletteDepth)
        return ReadSamples(planes_.front(), row.first(rowBytes_));
    QV_TRY(ReadSamples(planes_.front(), stored_));
    if (directory_.Bits() == kDeepGreyBits) {
        const std::size_t highByte = directory_.order == std::endian::little ? 1 : 0;
        for (std::size_t x = 0; x < rowBytes_ / 2; ++x)
            row[x] = stored_[2 * x + highByte];
    } else if (directory_.photometric == Photometric::Cmyk) {
        CellsFromInks(stored_, row);
    } else {
        CellsFromRgb(stored_, directory_.samples, row);
    }
    return Status::Ok;
}

Status TiffImage::TiffReadRow(const MutableBand& band, int row) {
    if (!HasPlanes())
        return ReadChunkyRow(band.Row(row));
    const bool bitPlanes = band.form == BandForm::Planar;
    for (int plane = 0; plane < std::ssize(planes_); ++plane) {
        const MutableBytes room = bitPlanes ? band.Row(row, plane) : MutableBytes{stored_}.subspan(plane * rowBytes_);
        QV_TRY(ReadSamples(planes_[plane], room.first(rowBytes_)));
    }
    if (!bitPlanes)
        CellsFromPlanes(stored_, band.Row(row));
    return Status::Ok;
}

}  // namespace qv
