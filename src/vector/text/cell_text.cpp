// Text screens: a grid of cells, each a background and a character, scaled to fill the destination.

#include <cmath>

#include "picture/geometry.h"
#include "raster/colour.h"
#include "raster/plan.h"
#include "vector/text/text_state.h"
#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Draws a page of character cells, stored as pairs of character and attribute bytes, as filled
// rectangles and glyphs, or passes the page on whole behind a palette cut to its colours. When it
// draws, the pairs are first decoded into Cells. A colour page bound for a black-and-white result
// then has its cells reduced to two palette indexes. Last, a ScreenPainter walks the rows and lays
// each run of equal background before the characters that stand on it. The painter remembers the
// colour index it set last and sends an index again only when it changes.
constexpr std::size_t kCellColours = 16;

// From light to heavy. Bold text takes the one after that of normal text.
constexpr std::string_view kCellTypefaces[] = {"IBMPCCRS", "IBMPCMED", "IBMPC", "IBMPCBLD"};
constexpr std::size_t kCoarse = 0;
constexpr std::size_t kMedium = 1;
// The heaviest weight for normal text. Bold adds one, so this must stay below the last index of
// the table.
constexpr std::size_t kFine = 2;
// Both limits are in destination units per column: a cell 11 wide takes the coarse face, 12 to 27
// the medium one, and 28 or more the fine one.
constexpr int kNarrowestMediumCell = 12;
constexpr int kNarrowestFineCell = 28;

// The bits of a colour in an attribute.
constexpr int kColourBits = 0x07;
constexpr int kBrightBit = 0x08;
constexpr int kUnderline = 1;  // As the foreground on a monochrome screen.
constexpr int kLit = 7;

struct Cell {
    char character = ' ';
    int foreground = 0;
    int background = 0;
    bool bold = false;
    bool underlined = false;
};

// Turns colour numbers into lit or dark plus two styles. Attribute 0x01 becomes underlined 7 on 0,
// 0x0F becomes bold 7 on 0, and 0x70 becomes 0 on 7.
void ApplyMonochrome(Cell& cell) {
    const int foreground = cell.foreground & kColourBits;
    cell.bold = foreground != 0 && (cell.foreground & kBrightBit) != 0;
    // Tested before the background is changed below, and on its whole value, so a background of 8
    // gives no underline.
    cell.underlined = foreground == kUnderline && cell.background == 0;
    if ((cell.background & kColourBits) != 0)
        cell.background = kLit;
    const bool reversed = foreground > kUnderline && cell.background == kLit;
    cell.foreground = foreground == 0 || reversed ? 0 : kLit;
}

bool ReducesToBlackAndWhite(const XlatState& state) {
    return state.plan->correction.greyMode == GreyMode::BlackAndWhite ||
           (state.dest.bits == 1 && !state.DestHas(Gop::FillColor) && !state.DestHas(Gop::LineColor));
}

Status SendPalette(XlatState& state, op::Palette palette) {
    const bool passes = BothDeclareAlike(state, Gop::Palette);
    return passes ? StgSetPalette(state, std::move(palette)) : StgPaletteMap(state, std::move(palette));
}

// As on paper: light text on a dark screen becomes black on white.
Status ReduceToBlackAndWhite(XlatState& state, std::span<Cell> cells) {
    const Device& source = state.source;
    int black = source.paletteInfo.blackIndex;
    int white = source.paletteInfo.whiteIndex;
    // Equal indexes cannot tell text from paper, so the nearest palette entries are looked up
    // instead.
    if (black == white) {
        black = PaletteNearest(kBlack, source);
        white = PaletteNearest(kWhite, source);
    }
    if (TagIsExactlyOn(*state.dest.tags, source.key + state.dest.key + "INV"))
        std::swap(black, white);
    for (Cell& cell : cells) {
        // For text of grey 255 on 0 the contrast is 255, which gives black on white. Dark text on
        // a light ground gives white on black. Equal greys give the same index twice, so such a
        // character stays invisible.
        const int contrast =
            GreyLevel(XlatSourceColour(state, cell.foreground)) - GreyLevel(XlatSourceColour(state, cell.background));
        cell.foreground = contrast > 0 ? black : white;
        cell.background = contrast < 0 ? black : white;
    }
    // The whole table is corrected in a copy. The cells hold indexes into it, and the source's own
    // palette stays as it was.
    op::Palette corrected{source.palette};
    for (Rgb& colour : corrected.colours)
        colour = ClrMapRGB(state.plan->correction, colour);
    return SendPalette(state, std::move(corrected));
}

// Attribute 0x9F gives foreground 15 and background 9, or background 1 when the source has eight
// backgrounds. The number of bytes must be even, since each pass reads two.
std::vector<Cell> CellsOf(const op::CellText& page, const Device& source) {
    const bool eightBackgrounds = source.paletteInfo.flags.Has(PaletteFlag::EightBackgrounds);
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < page.cells.size(); i += 2) {
        const int attribute = page.cells[i + 1];
        const int background = attribute >> 4;
        cells.push_back({static_cast<char>(page.cells[i]), attribute & (kColourBits | kBrightBit),
                         eightBackgrounds ? background & kColourBits : background});
        if (page.mode == op::CellText::kMonochrome)
            ApplyMonochrome(cells.back());
    }
    return cells;
}

// A tag of the source overrides the choice by cell width, and a name that is neither the coarse
// nor the medium face asks for the heaviest. Without the tag, 1280 units over 80 columns give
// cells of 16, hence the medium face. `columns` must not be 0.
std::size_t NormalWeight(const XlatState& state, int columns) {
    const std::size_t heaviest = state.dest.flags.Has(DeviceFlag::MediumCellFace) ? kMedium : kFine;
    if (const std::optional<std::string> name = TagGet(*state.source.tags, state.source.key + "SFDEFAULT")) {
        if (EqualsIgnoringCase(*name, kCellTypefaces[kCoarse]))
            return kCoarse;
        return EqualsIgnoringCase(*name, kCellTypefaces[kMedium]) ? kMedium : heaviest;
    }
    const int cellWidth = state.dest.width / columns;
    return cellWidth < kNarrowestMediumCell ? kCoarse : cellWidth < kNarrowestFineCell ? kMedium : heaviest;
}

// Paints one page and is then discarded. Columns and rows are divisors here, so both must be above
// 0.
class ScreenPainter {
public:
    ScreenPainter(XlatState& state, const op::CellText& page)
        : state_{state},
          columns_{page.columns},
          rows_{page.rows},
          weight_{NormalWeight(state, page.columns)},
          radians_{RotationRadians(TagGetDouble(*state.dest.tags, state.dest.key + "ROT"))},
          // A turned source has the size of its turned outline, and only its centre tells the screen's.
          width_{radians_ != 0 ? 2 * state.source.centreX : state.source.width},
          height_{radians_ != 0 ? 2 * state.source.centreY : state.source.height} {}

    // Needs at least rows times columns cells, in row order, because subspan does not check its
    // range. Cancelling is noticed between rows.
    Status Paint(std::span<const Cell> cells) {
        QV_TRY(SetTextStyle());
        for (int row = 0; row < rows_; ++row) {
            QV_TRY(CheckCancel(state_.source));
            QV_TRY(PaintRow(cells.subspan(static_cast<std::size_t>(row) * columns_, columns_), row));
        }
        return Status::Ok;
    }

private:
    // Characters are a little larger than their cells, so that boxes and blocks leave no gaps.
    Status SetTextStyle() {
        const Device& dest = state_.dest;
        // Sizes are in source units and become destination units in XlatSetCharSize. With 640
        // units and 80 columns, the width is 8 for a wider destination and 9 for one that is not
        // wider.
        const int width = width_ / columns_ + (dest.width > state_.source.width ? 0 : 1);
        const int height = height_ / rows_ + (dest.height > state_.source.height ? 0 : 1);
        // Set before the size, because the engine's path in XlatSetCharSize transforms the size by
        // this angle.
        state_.textAngle = state_.xform.angle;
        QV_TRY(XlatSetCharSize(state_, {static_cast<float>(width), static_cast<float>(height), 0}));
        if (dest.key != kDisplayKey || weight_ != kCoarse)
            return Status::Ok;
        return state_.Write(op::LineWidth{Saturate<std::int16_t>(std::max(state_.text->size.height / 16, 1))});
    }

    // Measures from the middle of the screen, scales to the destination, turns, and adds the
    // destination's middle. Unturned, column 20 of 80 on a destination 800 wide at x 0 is (0.25 -
    // 0.5) * 800 + 400 = 200. Fractions are allowed, which PaintCharacter uses for the baseline.
    Point Place(double column, double row) const {
        const Device& dest = state_.dest;
        const double x = (column / columns_ - 0.5) * width_ * dest.width / std::max(state_.source.width, 1);
        const double y = (row / rows_ - 0.5) * height_ * dest.height / std::max(state_.source.height, 1);
        const double right = x * std::cos(radians_) + y * std::sin(radians_);
        const double down = y * std::cos(radians_) - x * std::sin(radians_);
        return MakePoint(std::round(dest.x + dest.width / 2.0 + right),
                         std::round(dest.y + dest.height / 2.0 + (dest.flags.Has(DeviceFlag::YUp) ? -down : down)));
    }

    Status PaintRow(std::span<const Cell> cells, int row) {
        for (int column = 0, runEnd = 0; column < columns_; ++column) {
            // The start of a run. With backgrounds 1, 1, 4 the first run covers columns 0 to 2 and
            // the next begins at 2. Painting the run here puts it beneath its own characters.
            if (column == runEnd) {
                while (runEnd < columns_ && cells[runEnd].background == cells[column].background)
                    ++runEnd;
                QV_TRY(PaintBackground(cells[column].background, column, runEnd, row));
            }
            QV_TRY(PaintCharacter(cells[column], column, row));
        }
        return Status::Ok;
    }

    // `right` is the column after the run. Neighbouring rectangles get their shared corners from
    // the same Place call values, so rounding opens no gap between them.
    Status PaintBackground(int colour, int left, int right, int row) {
        // Hidden for the polygon, then made visible again for what is drawn next.
        QV_TRY(XlatUseEdges(state_, Edges::Hidden));
        QV_TRY(UseColour(colour));
        QV_TRY(
            XlatPolygonOut(state_, {Place(left, row), Place(right, row), Place(right, row + 1), Place(left, row + 1)}));
        return XlatUseEdges(state_, Edges::Visible);
    }

    Status PaintCharacter(const Cell& cell, int column, int row) {
        const bool blank = cell.character == ' ' || cell.character == '\0' || cell.character == '\xFF';
        // An underlined blank still needs its line, so it goes on.
        if (blank && !cell.underlined)
            return Status::Ok;
        TextState& text = *state_.text;
        // Opened for each character, since bold may differ from one cell to the next.
        QV_TRY(text.typefaces.Open(kCellTypefaces[weight_ + (cell.bold ? 1 : 0)], text.typeface));
        QV_TRY(UseColour(cell.foreground));
        const TpfHeader& header = text.typeface.Header();
        // The baseline lies at the ascent's share of the cell: ascent 12 of height 16 puts it at
        // row + 0.75.
        const Point origin = Place(column, row + header.ascent / std::max<double>(header.height, 1));
        if (!blank)
            QV_TRY(XlatDrawGlyphs(state_, {&cell.character, 1}, origin));
        return cell.underlined ? XlatDrawGlyphs(state_, "_", origin) : Status::Ok;
    }

    // Sets line and fill together, so strokes and filled areas match. The empty optional differs
    // from any index, so the first call always sends. The index is one of the source's and
    // therefore goes through the handlers.
    Status UseColour(int index) {
        if (std::exchange(colour_, index) == index)
            return Status::Ok;
        const ByteVector data = EncodeOp(op::LineColorIndex{static_cast<std::int16_t>(index)});
        QV_TRY(state_.handlers[Gop::LineColorIndex](state_, {Gop::LineColorIndex, data}));
        return state_.handlers[Gop::FillColorIndex](state_, {Gop::FillColorIndex, data});
    }

    XlatState& state_;
    int columns_;
    int rows_;
    std::size_t weight_;
    // Must stay declared before width_ and height_, whose initialisers read it.
    double radians_;
    int width_;  // Of the screen, in source units.
    int height_;
    std::optional<int> colour_;
};

}  // namespace

Status XlatPassCellText(XlatState& state, OpView op) {
    op::Palette palette{state.source.palette};
    // Cuts a longer table and fills up a shorter one with default colours.
    palette.colours.resize(kCellColours);
    // The cells keep their indexes, so the table must begin with their colours.
    if (state.colourTable && state.DestHas(Gop::Palette))
        state.colourTable.emplace();
    QV_TRY(SendPalette(state, std::move(palette)));
    return state.Pass(op);
}

// An empty page writes nothing, not even the fill style. The cells must be reduced before
// painting, because the painter takes their indexes as they are.
Status XlatCellTextToText(XlatState& state, op::CellText page) {
    if (page.cells.empty())
        return Status::Ok;
    state.fillStyle = FillStyle::Solid;
    QV_TRY(state.Write(op::FillStyle{FillStyle::Solid}));
    std::vector<Cell> cells = CellsOf(page, state.source);
    // A page in monochrome mode already has its lit and dark indexes and is left alone.
    if (page.mode != op::CellText::kMonochrome && ReducesToBlackAndWhite(state))
        QV_TRY(ReduceToBlackAndWhite(state, cells));
    return ScreenPainter{state, page}.Paint(cells);
}

}  // namespace qv
