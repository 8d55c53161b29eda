// Reaching any row or pixel of a picture that lies in an OpStream as bands.

#include "raster/band_index.h"

#include "raster/colour_rows.h"
#include "raster/rotate.h"

namespace qv {

// Finds single pixels in a stream of bands without holding the whole picture. One pass files each
// band's shape under the stream position noted before it was read, and a lookup then loads the one
// band that holds the row. RasGetPixel builds an empty index itself, while RasPixelFetch expects
// one made from the same stream and keeps the loaded operator in it.
Status BandIdxBuild(const Device& device, BandIndex& index) {
    index = {};
    if (!device.opStream)
        return Status::Ok;
    QV_TRY(device.opStream->Rewind());
    OpPosition start = device.opStream->Position();
    return ForEachOp(*device.opStream, [&](GraphOp& op) {
        return BandIdxAdd(index, op, std::exchange(start, device.opStream->Position()));
    });
}

Status BandIdxAdd(BandIndex& index, OpView op, OpPosition position) {
    if (!IsBand(op.Code()))
        return Status::Ok;
    Band band;
    QV_TRY(ReadBand(op, band));
    index.entries.push_back({band, position});
    return Status::Ok;
}

const BandIdxEntry* BandIdxFind(const BandIndex& index, int row) {
    const auto found = std::ranges::find_if(
        index.entries, [&](const BandIdxEntry& entry) { return entry.shape.Holds(entry.shape.x, row); });
    return found == index.entries.end() ? nullptr : &*found;
}

Status RasPixelFetch(int x, int y, OpStream& stream, BandIndex& index, Pixel& value) {
    const BandIdxEntry* entry = BandIdxFind(index, y);
    if (!entry || !entry->shape.Holds(x, y))
        return Status::Ok;
    if (index.loadedPosition != entry->position) {
        // Forgotten before the read, so that a failed seek or read cannot leave the old position
        // paired with other contents of `loaded`.
        index.loadedPosition.reset();
        QV_TRY(stream.Seek(entry->position));
        if (!stream.Read(index.loaded))
            return FirstError(stream.Error(), Status::BadPosition);
        index.loadedPosition = entry->position;
    }
    Band band;
    QV_TRY(ReadBand(index.loaded, band));
    value = PixGet(band, x, y);
    return Status::Ok;
}

Status RasGetPixel(int x, int y, const Device& device, BandIndex& index, Rgb& colour) {
    if (index.entries.empty())
        QV_TRY(BandIdxBuild(device, index));
    // Starts from the background. A pixel found in a band replaces the value, its meaning and its
    // form together, because ValuesToColours interprets the value by the other two.
    Pixel value = RasBkgdColor(device);
    PixelMeaning meaning{device.bits <= kMaxPaletteDepth, device.palette};
    BandForm form = BandForm::Packed;
    if (const BandIdxEntry* entry = BandIdxFind(index, y); entry && entry->shape.Holds(x, y)) {
        QV_TRY(RasPixelFetch(x, y, *device.opStream, index, value));
        meaning = MeaningOf(entry->shape, device);
        form = entry->shape.form;
    }
    ValuesToColours(meaning, form, {&value, 1});
    colour = RgbOf(value);
    return Status::Ok;
}

}  // namespace qv
