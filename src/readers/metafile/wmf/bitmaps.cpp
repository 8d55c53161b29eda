// The metafile records that draw device-independent bitmaps.

#include <cmath>

#include "raster/pieces.h"
#include "readers/metafile/drawing.h"
#include "readers/metafile/wmf/player.h"
#include "readers/raster/raster_reader.h"

namespace qv {
namespace {

// As the record states them; a negative size mirrors. The corner in a bitmap counts its rows from the bottom, where a
// device-independent bitmap stores its first.
struct Blit {
    Point sourceSize;
    Point sourceCorner;
    Point destSize;
    Point destCorner;
};

Blit ReadBlit(WmfFunction function, FieldReader& in) {
    Blit blit;
    if (function == WmfFunction::BitBlt) {
        in.Skip(10);  // The raster operation, the corner in the source, and a spare word.
        blit.sourceSize = blit.destSize = WmfReadYX(in);
        blit.sourceSize.y = Saturate<std::int16_t>(-blit.sourceSize.y);  // Its rows are stored from the top down.
    } else if (function == WmfFunction::DibBitBlt) {
        in.Skip(4);  // The raster operation.
        blit.sourceCorner = WmfReadYX(in);
        blit.sourceSize = blit.destSize = WmfReadYX(in);  // One pixel to a unit.
    } else {
        in.Skip(function == WmfFunction::StretchDib ? 6 : 4);  // The raster operation, and how colours are meant.
        blit.sourceSize = WmfReadYX(in);
        blit.sourceCorner = WmfReadYX(in);
        blit.destSize = WmfReadYX(in);
    }
    blit.destCorner = WmfReadYX(in);
    return blit;
}

struct Dib {
    WmfDibHeader header;
    Palette palette;
    Bytes pixels;

    const std::uint8_t* Row(int fromTop) const {
        return &pixels[static_cast<std::size_t>(header.height - 1 - fromTop) * header.RowBytes()];
    }
};

bool IsPlayable(const WmfDibHeader& header) {
    return header.planes == 1 && (header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 24);
}

Status ReadPixels(FieldReader& in, Dib& dib) {
    const WmfDibHeader& header = dib.header;
    if (header.size < WmfDibHeader::kSize || header.compressed || header.width < 0 || header.height < 0)
        return Status::Corrupt;
    in.Skip(header.size - WmfDibHeader::kSize);
    const std::size_t entries = header.bits <= kMaxPaletteDepth ? std::size_t{1} << header.bits : 0;
    dib.palette = ReadPalette(in, header.coloursUsed != 0 ? header.coloursUsed : entries, ColourLayout::BgrPadded);
    dib.palette.resize(entries);
    dib.pixels = in.Take(header.RowBytes() * static_cast<std::size_t>(header.height));
    return in.Ok() ? Status::Ok : Status::MetafileEndedEarly;
}

// `backward` says that the destination runs from `corner` toward smaller coordinates.
ImageSpan MakeSpan(int firstPixel, int sourceSize, int bitmapSize, int corner, int length, bool backward) {
    const int endPixel = std::clamp(firstPixel + std::abs(sourceSize), 0, bitmapSize);
    firstPixel = std::clamp(firstPixel, 0, bitmapSize);
    return {firstPixel, std::max(endPixel - firstPixel, 0), backward ? corner - length : corner, length,
            backward != (sourceSize < 0)};
}

Status EmitPixels(Device& source, const Dib& dib, const ImageAxis& across, const ImageAxis& down) {
    const BandShape shape{BandForm::Packed,
                          dib.header.bits,
                          static_cast<int>(across.sources.size()),
                          static_cast<int>(down.sources.size()),
                          down.first,
                          across.first};
    std::vector<Pixel> stored(static_cast<std::size_t>(std::ranges::max(across.sources)) + 1);
    const BandSink write = [&](GraphOp& band) { return source.opStream->Write(band); };
    return EmitRows(shape, shape.RowsPerBand(source.bandBudget), write, [&](int y, std::span<Pixel> row) {
        UnpackRow(dib.Row(down.sources[static_cast<std::size_t>(y - shape.firstRow)]), dib.header.bits, stored);
        std::ranges::transform(across.sources, row.begin(),
                               [&](int column) { return stored[static_cast<std::size_t>(column)]; });
    });
}

}  // namespace

// A record without a bitmap, or with one of a kind that has no band form, is skipped.
void WmfPlayer::Bitmap(FieldReader& in) {
    const Blit blit = ReadBlit(record_.function, in);
    Dib dib{WmfReadDibHeader(in)};
    if (record_.cut)
        return out_.Keep(Status::MetafileEndedEarly);
    if (!in.Ok() || !IsPlayable(dib.header) ||
        (record_.function == WmfFunction::BitBlt && dib.header.size != WmfDibHeader::kSize))
        return;
    out_.Keep(ReadPixels(in, dib));

    // Band rows count from the top, whichever way the y axis runs.
    const WmfSpace& space = dc_.space;
    const Point corner = space.Map(blit.destCorner);
    const int top = space.YUp() ? source_.y + space.fixed.origin.y - corner.y : corner.y;
    const ImageSpan x = MakeSpan(blit.sourceCorner.x, blit.sourceSize.x, std::max(dib.header.width, 0), corner.x,
                                 space.MapWidth(blit.destSize.x), (blit.destSize.x < 0) != (space.current.width < 0));
    const int height = std::max(dib.header.height, 0);
    const ImageSpan y =
        MakeSpan(height - blit.sourceCorner.y - std::abs(blit.sourceSize.y), blit.sourceSize.y, height, top,
                 space.MapHeight(blit.destSize.y), (blit.destSize.y < 0) != (space.current.height < 0));
    if (!out_.Ok() || std::min({x.pixels, x.length, y.pixels, y.length}) == 0)
        return;

    ImageFit fit;
    std::optional<op::ImageArea> area;
    if (const Status status = FitOwnPixels(source_, x, y, fit, area); status != Status::Ok)
        return out_.Keep(status);
    const auto& [across, down] = fit;
    source_.flags.Set(DeviceFlag::HasImages);
    Touch(MakePoint(x.start, y.start));
    Touch(MakePoint(std::int64_t{x.start} + x.length, std::int64_t{y.start} + y.length));
    out_.Emit(op::PixelSize{across.pixelSize, down.pixelSize, area});
    if (!dib.palette.empty())
        EmitBitmapPalette(dib.palette);
    else
        EndTransparency();
    out_.Keep(EmitPixels(source_, dib, across, down));
}

void WmfPlayer::EmitPalette(const Palette& palette) {
    out_.Emit(op::Palette{palette});
    palette_ = palette;
}

void WmfPlayer::Mark(std::ptrdiff_t index, Opacity opacity) {
    if (index >= 0 && index < std::ssize(palette_))
        out_.Emit(op::ColorMap{static_cast<std::int16_t>(index), opacity});
}

// The colour that the last bitmap left transparent is opaque again, in the palette now in force.
void WmfPlayer::EndTransparency() {
    if (const std::optional<Rgb> earlier = std::exchange(transparentColour_, std::nullopt))
        Mark(std::ranges::find(palette_, *earlier) - palette_.begin(), Opacity::Opaque);
}

// The background colour follows the background mode.
void WmfPlayer::EmitBitmapPalette(const Palette& palette) {
    EmitPalette(palette);
    EndTransparency();
    if (dc_.backMode)
        Mark(palette.rend() - std::find(palette.rbegin(), palette.rend(), dc_.backColour) - 1, *dc_.backMode);
    if (dc_.backMode == Opacity::Transparent)
        transparentColour_ = dc_.backColour;
}

}  // namespace qv
