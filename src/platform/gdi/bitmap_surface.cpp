// Fills and blits in plain memory.

#include "platform/desktop_module.h"
#include "platform/gdi/surface.h"

namespace qv::gdi {
namespace {

// Draws on a Bitmap in memory by writing its pixels directly, and leaves other drawing to a
// Painter from the desktop module. A blit works from the destination back to the source: Axis
// finds the source columns and rows behind each destination pixel, Gather merges them into one
// pixel, and Combine applies the raster operation. A clear pixel, from a tile or a source, leaves
// the destination as it was.
constexpr int kTrueColourBits = 24;

// The source pixels that one destination pixel stands for.
struct Reach {
    int first;
    int end;
};

// One direction of a blit.
struct Axis {
    int toStart;
    int toEnd;
    int fromStart;
    int fromEnd;

    Reach Of(int to, int sourceSize, StretchMode mode) const {
        // A mirrored axis counts from its far end: from 10 to 0, position 9 is step 0.
        const std::int64_t step = toStart < toEnd ? to - toStart : toStart - 1 - to;
        const std::int64_t toSize = std::abs(toEnd - toStart);
        const std::int64_t fromSize = fromEnd - fromStart;
        const bool merges = mode == StretchMode::BlackOnWhite && fromSize > toSize;
        // When merging 10 pixels into 4, step 1 covers 10 / 4 = 2 up to 20 / 4 = 5, and the next
        // step starts at 5, so none is skipped or used twice. Otherwise the pixel under the step's
        // centre is taken: stretching 2 to 4, step 2 gives 5 * 2 / 8 = 1.
        const std::int64_t first = merges ? step * fromSize / toSize : (2 * step + 1) * fromSize / (2 * toSize);
        const std::int64_t end = merges ? (step + 1) * fromSize / toSize : first + 1;
        // Clamping to the source can leave the reach empty, which Gather reports as clear.
        return {std::max(fromStart + static_cast<int>(first), 0),
                std::min(fromStart + static_cast<int>(end), sourceSize)};
    }
};

// Clear when the reach holds no pixel.
Pixel Gather(const Bitmap& source, Reach columns, Reach rows) {
    if (columns.first >= columns.end || rows.first >= rows.end)
        return kClearPixel;
    // White changes nothing under AND, so dark bits win: pure red and pure green merge to black.
    // One clear pixel in the reach makes the whole result clear.
    Pixel merged = ToPixel(kWhite);
    for (int y = rows.first; y < rows.end; ++y) {
        for (int x = columns.first; x < columns.end; ++x)
            merged &= source.Row(y)[x];
    }
    return merged;
}

Pixel Combine(Pixel source, Pixel destination, RasterOp op) {
    if (op == RasterOp::SrcCopy)
        return source;
    return op == RasterOp::SrcAnd ? source & destination : source | destination;
}

Pixel InkAt(const Ink& ink, int x, int y, Pixel present) {
    // Inverting flips alpha too, so it is set again: 0xFF102030 becomes 0xFFEFDFCF.
    if (ink.inverts)
        return ~present | kOpaque;
    if (ink.tile == nullptr)
        return ink.colour;
    // The tile is anchored at the bitmap's origin, not the clip's, so neighbouring fills line up.
    const Pixel pixel = ink.tile->Row(y % ink.tile->Height())[x % ink.tile->Width()];
    return pixel == kClearPixel ? present : pixel;
}

class BitmapSurface final : public Surface {
public:
    explicit BitmapSurface(Bitmap& bitmap) : bitmap_{bitmap} {}

    DeviceCaps Caps() const override {
        const DeviceCaps screen = ScreenCaps();
        return {bitmap_.Width(), bitmap_.Height(), bitmap_.Bits(), screen.dotsPerInch,
                screen.hasPalette && bitmap_.Bits() == screen.bits};
    }

    const Bitmap* Pixels() const override { return &bitmap_; }

    Painter* BeginDrawing() override {
        // The painter is made on the first request that finds the module, then reused; until then
        // the result is null.
        if (DesktopModule* module = LoadDesktopModule(); module != nullptr && !painter_)
            painter_ = module->PaintBitmap(bitmap_);
        return painter_.get();
    }

    void Flood(const Ink& ink) override {
        for (int y = ink.clip.top; y < ink.clip.bottom; ++y) {
            const std::span<Pixel> row = bitmap_.Row(y);
            for (int x = ink.clip.left; x < ink.clip.right; ++x)
                row[x] = InkAt(ink, x, y, row[x]);
        }
    }

    void Blit(const BlitJob& job, const DcState& state) override {
        const Rect area = IntersectRect(job.to.Ordered(), job.clip);
        const Axis across{job.to.left, job.to.right, job.from.left, job.from.right};
        const Axis down{job.to.top, job.to.bottom, job.from.top, job.from.bottom};
        std::vector<Reach> columns;
        // The columns are the same for every row, so they are worked out once.
        for (int x = area.left; x < area.right; ++x)
            columns.push_back(across.Of(x, job.source.Width(), state.stretchMode));

        // Equal depths are taken to share their colours, and 24 bits or more can hold any, so
        // neither needs matching.
        const bool snaps = job.source.Bits() != bitmap_.Bits() && bitmap_.Bits() < kTrueColourBits;
        for (int y = area.top; y < area.bottom; ++y) {
            const Reach rows = down.Of(y, job.source.Height(), state.stretchMode);
            const std::span<Pixel> row = bitmap_.Row(y).subspan(area.left);
            for (std::size_t x = 0; x < columns.size(); ++x) {
                if (const Pixel pixel = Gather(job.source, columns[x], rows); pixel != kClearPixel)
                    row[x] = Combine(snaps ? Snap(pixel) : pixel, row[x], job.op);
            }
        }
    }

private:
    Pixel Snap(Pixel pixel) const { return ToPixel(NearestColour(bitmap_.Bits(), ToColour(pixel))); }

    // Borrowed, so the bitmap must outlive the surface.
    Bitmap& bitmap_;
    std::unique_ptr<Painter> painter_;
};

}  // namespace

std::unique_ptr<Surface> MakeBitmapSurface(Bitmap& bitmap) {
    return std::make_unique<BitmapSurface>(bitmap);
}

}  // namespace qv::gdi
