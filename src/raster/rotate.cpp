// Turning a whole picture by any angle, without interpolation.

#include "raster/rotate.h"

#include <cmath>

#include "picture/step.h"
#include "raster/correction.h"
#include "raster/palette.h"
#include "raster/pieces.h"
#include "raster/scaler_state.h"
#include "raster/stored_rows.h"

namespace qv {
namespace {

constexpr double kFullCircle = 360;
constexpr double kRadiansInCircle = 6.2831853;  // Its error shows in the pixels.

// A quarter turn reads this many source columns at a time: whole bytes at any depth, and few enough for the cache.
constexpr int kStripColumns = 120;

// The four exact turns move whole rows or columns. Only Free goes through sines and cosines for
// its pixels.
enum class Turn { None, Clockwise, Half, CounterClockwise, Free };

struct Rotation {
    Turn turn;
    double cosine;
    double sine;
};

// Brings the angle into one circle, so -90 becomes 270 and 450 becomes 90. The exact turns get
// exact factors, which gives them the whole-number sizes that CopyRows and TurnQuarter insist on.
Rotation RotationBy(double degrees) {
    // An infinite angle or a NaN counts as no turn.
    degrees = std::isfinite(degrees) ? std::fmod(degrees, kFullCircle) : 0;
    if (degrees < 0)
        degrees += kFullCircle;
    // A tiny negative remainder can round up to exactly 360 when the circle is added, so both ends
    // count as no turn.
    if (degrees == 0 || degrees == kFullCircle)
        return {Turn::None, 1, 0};
    if (degrees == 90)
        return {Turn::Clockwise, 0, 1};
    if (degrees == 180)
        return {Turn::Half, -1, 0};
    if (degrees == 270)
        return {Turn::CounterClockwise, 0, -1};
    const double radians = kRadiansInCircle * degrees * (1 / kFullCircle);
    return {Turn::Free, std::cos(radians), std::sin(radians)};
}

// A sine or cosine with 17 significant bits.
class Factor {
public:
    explicit Factor(double value) {
        constexpr double kSmallestMantissa = 1 << 16;
        constexpr int kLongestShift = 62;
        // Doubling stops at 65536: 0.5 becomes mantissa 65536 with shift 17. The limit on the
        // shift ends the loop for zero, which would never grow.
        for (; std::abs(value) < kSmallestMantissa && shift_ < kLongestShift; ++shift_)
            value *= 2;
        mantissa_ = static_cast<std::int64_t>(value);
    }

    // The product is taken in 64 bits and the shift rounds down, also below zero: with 0.5, a
    // distance of 3 gives 1 and -3 gives -2.
    int Times(int distance) const { return static_cast<int>(distance * mantissa_ >> shift_); }

private:
    std::int64_t mantissa_;
    int shift_ = 0;
};

class Rotator {
public:
    Rotator(const Device& image, StoredRows& source, const Device& rotated, Step& next)
        : image_{image}, source_{source}, rotated_{rotated}, next_{next} {}

    Status Run(const Rotation& rotation) {
        // The size is checked at the source's depth before a strip or a whole picture is
        // allocated.
        QV_TRY(CheckRasterSize(rotated_.width, rotated_.height, source_.Bits(), BandForm::Packed));
        switch (rotation.turn) {
        case Turn::Free: return TurnFreely(Factor{rotation.cosine}, Factor{rotation.sine});
        case Turn::None:
        case Turn::Half: return CopyRows(rotation.turn);
        default: return TurnQuarter(rotation.turn);
        }
    }

private:
    // `fill(y, row)`, which may fail, gives row y of the turned picture.
    template <class Fill>
    Status Emit(Fill fill) {
        const BandShape shape{BandForm::Packed, source_.Bits(), rotated_.width,
                              rotated_.height,  rotated_.y,     rotated_.x};
        Status filled = Status::Ok;
        // Counts rows across bands, so `fill` gets the row within the whole turned picture.
        int rowsDone = 0;
        const BandSink deliver = [&](GraphOp& band) {
            // The row callback cannot return a status, so a failed read waits in `filled` and is
            // returned here, before the incomplete band is passed on.
            QV_TRY(filled);
            // Progress is told in source rows: with 200 turned rows from 100 source rows, 50
            // finished rows report row 24.
            QV_TRY(source_.Report(ScaleRatio{rotated_.height, source_.Height()}.Map(rowsDone - 1), image_));
            return next_.Put(band);
        };
        return EmitRows(shape, shape.RowsPerBand(rotated_.bandBudget), deliver,
                        [&](int, std::span<Pixel> row) { filled = FirstError(filled, fill(rowsDone++, row)); });
    }

    // A half turn reads the rows from the bottom up and reverses each one. The sizes must match
    // exactly, because the row buffer is as wide as the turned picture.
    Status CopyRows(Turn turn) {
        if (rotated_.width != source_.Width() || rotated_.height != source_.Height())
            return Status::Internal;
        return Emit([&](int y, std::span<Pixel> row) {
            QV_TRY(source_.Read(turn == Turn::Half ? source_.Height() - 1 - y : y, row));
            if (turn == Turn::Half)
                std::ranges::reverse(row);
            return Status::Ok;
        });
    }

    // A turned row is a source column. Reading the store anew for each one would be slow, so a
    // strip of columns is kept, already laid out as turned rows.
    Status TurnQuarter(Turn turn) {
        if (rotated_.width != source_.Height() || rotated_.height != source_.Width())
            return Status::Internal;
        std::vector<Pixel> strip(static_cast<std::size_t>(std::min(kStripColumns, source_.Width())) * source_.Height());
        int loaded = -1;
        return Emit([&](int y, std::span<Pixel> row) {
            const int column = turn == Turn::Clockwise ? y : source_.Width() - 1 - y;
            // The columns run steadily up or down, so each strip is loaded once. In a source 300
            // wide, a counterclockwise turn starts at column 299, in the strip that begins at 240
            // and holds 60 columns.
            if (const int first = column - column % kStripColumns; std::exchange(loaded, first) != first)
                QV_TRY(LoadStrip(first, turn, strip));
            std::copy_n(&strip[column % kStripColumns * row.size()], row.size(), row.begin());
            return Status::Ok;
        });
    }

    // Lays some source columns one after the other, each in the order in which it becomes a row.
    Status LoadStrip(int firstColumn, Turn turn, std::span<Pixel> strip) {
        const auto height = static_cast<std::size_t>(source_.Height());
        RowBuffer values{std::min(kStripColumns, source_.Width() - firstColumn)};
        for (std::size_t y = 0; y < height; ++y) {
            QV_TRY(source_.Read(static_cast<int>(y), values, firstColumn));
            // Clockwise, the bottom source row supplies the first pixel of each turned row. With
            // height 4, row 3 and column 2 go to index 2 * 4 + 0 = 8.
            Pixel* cell = &strip[turn == Turn::Clockwise ? height - 1 - y : y];
            for (std::size_t column = 0; column < values.size(); ++column)
                cell[column * height] = values[column];
        }
        return Status::Ok;
    }

    // Goes backwards from each turned pixel to the source pixel under it, so no holes appear. One
    // turned row crosses many source rows, hence the whole picture is loaded first.
    Status TurnFreely(Factor cosine, Factor sine) {
        StoredPicture picture;
        QV_TRY(source_.Load(picture));
        const Pixel background = RasBkgdColor(image_);
        return Emit([&](int y, std::span<Pixel> row) {
            // Distances count from the centres of both pictures, which therefore coincide.
            const int down = y - rotated_.height / 2;
            const int centreX = sine.Times(down) + picture.width / 2;
            const int centreY = cosine.Times(down) + picture.height / 2;
            int across = -(rotated_.width / 2);
            for (Pixel& value : row) {
                const int sourceX = centreX + cosine.Times(across);
                // The increment must stay in this second use, since both coordinates belong to the
                // same `across`. For a 100 by 100 picture at 45 degrees, turned size 141 by 141,
                // row 70 and column 0 lead to source (0, 100), just below the picture, so the
                // background shows.
                const int sourceY = centreY - sine.Times(across++);
                value = picture.Holds(sourceX, sourceY) ? picture.At(sourceX, sourceY) : background;
            }
            return Status::Ok;
        });
    }

    const Device& image_;
    StoredRows& source_;
    const Device& rotated_;
    Step& next_;
};

}  // namespace

void RasRotateSetup(const Device& image, double degrees, Device& rotated) {
    const Rotation rotation = RotationBy(degrees);
    const auto extent = [&](int along, int across) {
        // A 200 by 100 picture turned by 30 degrees becomes 223 by 187.
        return Saturate<int>(std::round(std::abs(rotation.cosine) * along + std::abs(rotation.sine) * across));
    };
    // The width waits here until the height is known, so the result is right even if `rotated` and
    // `image` are the same Device.
    const int width = extent(image.width, image.height);
    rotated.height = extent(image.height, image.width);
    rotated.width = width;
}

// `rotated` must have been sized by RasRotateSetup for the same angle; the exact turns answer
// other sizes with Internal.
Status RasRotate(const Device& image, double degrees, const Device& rotated, Step& next) {
    return WithStoredRows(image, [&](StoredRows& rows) {
        return Rotator{image, rows, rotated, next}.Run(RotationBy(degrees));
    });
}

std::uint32_t RasBkgdColor(const Device& device) {
    const auto text = TagGet(*device.tags, "BKGD");
    const Rgb colour = text ? ParseRgbHex(*text) : kWhite;
    // At palette depths the pixel value is an index, so the nearest palette entry is taken;
    // otherwise the colour itself is packed.
    return device.bits <= kMaxPaletteDepth && HasPalette(device) ? PaletteNearest(colour, device) : PixelOf(colour);
}

}  // namespace qv
