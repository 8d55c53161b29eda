// Giving a band the colours, the depth and the row form of its destination.

#include "raster/recolour.h"

#include "raster/diffuse.h"
#include "raster/dither.h"
#include "raster/pieces.h"

namespace qv {
namespace {

// Converts one band to the depth, row form and colours of its destination, or passes on the band
// itself when it fits. Recolour makes a Recolouring for the one call, and its Run picks a
// conversion from the destination's kind, the depths and the plan's method. The conversions work
// on one row of values at a time, while EmitRows or EmitBands allocates the pieces and delivers
// them. Maps and diffusion errors are kept in the plan, so the bands of a picture have to share
// one plan and arrive in order.
constexpr int kWordBits = 16;
constexpr int kByteBits = 8;

// The most rows that cut a band into equal pieces, at least as many as its bytes grow by.
int BalancedRows(int rows, int growth) {
    // Ten rows that grow threefold start at 4 pieces, which do not divide 10, and settle on 5
    // pieces of 2 rows. With fewer rows than the growth the result can be 0, which EmitBands
    // raises to 1.
    int pieces = growth + (rows % growth != 0);
    while (pieces < rows && rows % pieces != 0)
        ++pieces;
    return rows / pieces;
}

class Recolouring {
public:
    Recolouring(const MutableBand& band, const PixelMeaning& meaning, const Device& destination, RasterPlan& plan,
                const BandSink& deliver)
        : band_(band),
          meaning_(meaning),
          destination_(destination),
          plan_(plan),
          deliver_(deliver),
          shape_{destination.Form(), destination.bits, band.width, band.rows, band.firstRow, band.x} {}

    Status Run(GraphOp& op) {
        if (!destination_.IsIndexed())
            return FitsDirect() ? deliver_(op) : RowConvertDirect();
        // Comes before the test for a fitting band, because one-bit rows may need their bits
        // flipped even when layout and palettes agree.
        if (IsMono() && band_.bits == 1)
            return RowConvertMono(op);
        if (FitsIndexed())
            return deliver_(op);
        // The index table serves just for pixels that are indices; direct colours under Snap go on
        // to the map below.
        if (plan_.method == ColourMethod::Snap && meaning_.indexed)
            return RowConvertRemap();
        if (plan_.method != ColourMethod::Snap && IsMono())
            return RowConvertBlackWhite();
        // The conversions that remain look colours up in the plan's map, which PlanCreate does not
        // build in every case.
        QV_TRY(PlanEnsureMap(destination_, plan_));
        if (plan_.method == ColourMethod::Snap)
            return RowConvertSnap();
        return plan_.method == ColourMethod::Diffuse ? RowConvertDiff() : RowConvertDither();
    }

private:
    bool IsMono() const { return shape_.bits == 1; }
    bool IsPackedToPacked() const { return band_.form == BandForm::Packed && shape_.form == BandForm::Packed; }

    bool HasSameLayout() const {
        // Packed rows are compared by cell size, so different depths that share a cell count as
        // the same layout.
        return band_.form == shape_.form &&
               (band_.form == BandForm::Packed ? CellBits(band_.bits) == CellBits(shape_.bits)
                                               : band_.bits == shape_.bits);
    }

    bool FitsDirect() const {
        return HasSameLayout() && !meaning_.indexed && meaning_.channelBits == ChannelBits(shape_.bits) &&
               !plan_.correction.active;
    }

    bool FitsIndexed() const { return HasSameLayout() && plan_.palettesEqual; }

    int DirectPieceRows() const {
        // From 16-bit cells to direct colour the rows are halved, rounding up: 5 rows give pieces
        // of 3 and 2.
        if (IsPackedToPacked() && band_.bits > kByteBits && shape_.bits >= kDirectColourDepth)
            return band_.bits < kDirectColourDepth ? DivideRoundingUp(band_.rows, 2) : band_.rows;
        // Packed depths are rounded up to whole words, so 24 bits count as 32. From 8 bits that is
        // a growth of 4, and 40 rows make pieces of 10.
        const int bits = shape_.form == BandForm::Packed ? RoundUpTo(shape_.bits, kWordBits) : shape_.bits;
        return BalancedRows(band_.rows, DivideRoundingUp(bits, band_.bits));
    }

    int IndexedPieceRows() const {
        const int bits = shape_.form == BandForm::Packed ? CellBits(shape_.bits) : shape_.bits;
        // Rounding up keeps the divisor at one or more when the depth shrinks, and the band then
        // stays in one piece unless EmitBands limits it. A single row that grows gives 0, which
        // EmitBands raises to 1.
        return band_.rows / DivideRoundingUp(bits, IsPackedToPacked() ? CellBits(band_.bits) : band_.bits);
    }

    // `convert(y, row)` turns the corrected colours of a row into pixel values.
    template <class Convert>
    Status EmitFromColours(int pieceRows, Convert convert) {
        return EmitRows(shape_, pieceRows, deliver_, [&](int y, std::span<Pixel> row) {
            ReadColours(band_, meaning_, y, row);
            // Correction must precede `convert`, which replaces the colours by pixel values.
            // Indexed bands are not corrected here.
            if (plan_.correction.active && !meaning_.indexed)
                CorrectColours(plan_.correction, row);
            convert(y, row);
        });
    }

    Status RowConvertDirect() {
        return EmitFromColours(DirectPieceRows(), [&](int, std::span<Pixel> row) {
            ColoursToValues(ChannelBits(shape_.bits), shape_.form, row);
        });
    }

    // Rows of one bit are the same in both forms.
    Status RowConvertMono(GraphOp& op) {
        // Differing palettes and a requested inversion each call for a flip, and together they
        // cancel out. Palettes that differ without inversion compare false with false, so the bits
        // are flipped, in the band's own memory.
        if (plan_.palettesEqual == (plan_.correction.invert || plan_.correction.reverseBlackWhite))
            BandInvertBits(band_);
        if (band_.form == shape_.form)
            return deliver_(op);
        return EmitBands(shape_, shape_.rows, deliver_, [&](const MutableBand& piece, int y) {
            std::copy_n(RowAt(band_, y), band_.rowBytes, RowAt(piece, y));
        });
    }

    Status RowConvertRemap() {
        return EmitRows(shape_, IndexedPieceRows(), deliver_, [&](int y, std::span<Pixel> row) {
            PixReadRow(band_, y, row);
            for (Pixel& index : row)
                index = plan_.Remap(index);
        });
    }

    Status RowConvertSnap() {
        return EmitFromColours(IndexedPieceRows(), [&](int, std::span<Pixel> row) {
            // At most one of the two maps exists, and the pixels must be reduced to the kind of
            // index that this one takes: a grey level or 15 bits of colour.
            const bool grey = !plan_.greyMap.empty();
            if (grey)
                ColoursToGrey(row);
            else
                ColoursTo15Bits(row);
            const std::uint8_t* map = (grey ? plan_.greyMap : plan_.colourMap).data();
            for (Pixel& value : row)
                value = map[value];
        });
    }

    Status RowConvertBlackWhite() {
        // The two entries are looked up once for the band, and the rows then need no map.
        const auto black = static_cast<Pixel>(PaletteNearest(kBlack, destination_));
        const auto white = static_cast<Pixel>(PaletteNearest(kWhite, destination_));
        return EmitFromColours(IndexedPieceRows(), [&](int y, std::span<Pixel> row) {
            ColoursToGrey(row);
            if (plan_.method == ColourMethod::Diffuse)
                DiffuseGreyRow(plan_, black, white, row);
            else
                HalftoneRow(plan_.thresholds, black, white, band_.x, y, row);
        });
    }

    // Uncorrected colour between deep packed rows, whose bands then say 8 bits.
    bool DiffFastApplies() const {
        return IsPackedToPacked() && CellBits(band_.bits) >= kByteBits && CellBits(shape_.bits) == kByteBits &&
               !plan_.correction.active && !plan_.correction.invert && plan_.correction.greyMode == GreyMode::Colour;
    }

    Status RowConvertDiff() {
        const bool fast = DiffFastApplies();
        // The depth has to change before the call below, which takes both the piece size and the
        // form of the new bands from `shape_`.
        if (fast)
            shape_.bits = kByteBits;
        return EmitFromColours(IndexedPieceRows(),
                               [&](int, std::span<Pixel> row) { DiffuseColourRow(plan_, destination_.palette, row); });
    }

    Status RowConvertDither() {
        return EmitFromColours(IndexedPieceRows(),
                               [&](int y, std::span<Pixel> row) { DitherRow(plan_, shape_.bits, band_.x, y, row); });
    }

    // The references are borrowed from the caller of Recolour and are valid as long as that call
    // lasts.
    const MutableBand& band_;
    const PixelMeaning& meaning_;
    const Device& destination_;
    RasterPlan& plan_;
    const BandSink& deliver_;
    BandShape shape_;  // Of the result.
};

}  // namespace

Status Recolour(GraphOp& op, const MutableBand& band, const PixelMeaning& meaning, const Device& destination,
                RasterPlan& plan, const BandSink& deliver) {
    return Recolouring{band, meaning, destination, plan, deliver}.Run(op);
}

}  // namespace qv
