// Lays a grid of cells over the view's picture and colours them by their attributes.

#include "display/gpi/gpi_cell_text.h"

#include "display/view_geometry.h"
#include "platform/scoped_value.h"
#include "platform/truetype.h"

namespace qv {
namespace {

// Draws a page of character cells as text over the picture, each cell in the colours of its
// attribute byte. GpiDrawCellText may first shrink a new window to whole cells, then LayGrid
// places the grid, in pixels for an upright whole picture and in world units otherwise. The cells
// are then walked row by row: ColoursOf decodes the attribute and CornerOf gives the place. The
// fitting has to precede the grid, which is measured from the view's extent.
constexpr int kUsualColumns = 80;
constexpr int kUsualRows = 25;
constexpr int kColourBits = 0x07;
constexpr int kBrightBit = 0x08;
constexpr Rgb kLightGrey = GreyOf(0xAA);

struct CellColours {
    Rgb text;
    Rgb background;
};

// Attribute 0x07 gives light grey on black, 0x0F white on black and 0x70 black on light grey. Text
// with only the bright bit set stays black.
CellColours MonochromeColours(int text, int background) {
    const Rgb lit = (text & kBrightBit) != 0 ? kWhite : kLightGrey;
    return {(text & kColourBits) == 0 ? kBlack : lit, background != 0 ? kLightGrey : kBlack};
}

// The lighter of the two becomes white.
CellColours GpiCellMonoColours(CellColours colours) {
    // Equal greys make both colours white, so text that could not be told from its background
    // stays hidden.
    const int contrast = GreyLevel(colours.text) - GreyLevel(colours.background);
    return {contrast < 0 ? kBlack : kWhite, contrast > 0 ? kBlack : kWhite};
}

CellColours ColoursOf(int attribute, const op::CellText& page, const Palette& palette, const GpiState& state) {
    // The low four bits are the text colour, the high four the background. With the flag set the
    // top bit is left out of the background: 0x9F is text 15 on background 1, without the flag on
    // background 9.
    const bool blinks = state.source.paletteInfo.flags.Has(PaletteFlag::EightBackgrounds);
    const int text = attribute & (kColourBits | kBrightBit);
    const int background = attribute >> 4 & (blinks ? kColourBits : kColourBits | kBrightBit);
    if (page.mode == op::CellText::kMonochrome)
        return MonochromeColours(text, background);
    const CellColours colours{ElementOr(palette, text, kBlack), ElementOr(palette, background, kBlack)};
    return state.colours.AreBlackAndWhite() ? GpiCellMonoColours(colours) : colours;
}

bool ShowsAllUpright(const DocView& view) {
    return view.rotation == 0 && !view.crop && view.world == WorldOf(view.picture);
}

// A new window is made for the usual grid. It shrinks until it holds whole cells of this one.
void FitWindowToCells(DocView& view, const op::CellText& page) {
    // Dividing before multiplying rounds down to whole cells: 645 pixels for 40 columns give 16 *
    // 40 = 640. An extent with fewer pixels than cells gives 0 and is left as it is.
    const int width = view.extent.Width() / page.columns * page.columns;
    const int height = view.extent.Height() / page.rows * page.rows;
    if ((page.columns == kUsualColumns && page.rows == kUsualRows) || width == 0 || height == 0)
        return;
    ViewArrangeWhole(view, {width / view.world.width, height / view.world.height});
    // The remembered first zoom takes the new geometry too, or a return to it would bring back the
    // old size.
    view.history.first.geometry = view;
    if (std::optional<ZoomState>& first = view.history.slots.front())
        first->geometry = view;
}

// In the context's logical units.
struct Grid {
    RealPoint centre;
    RealExtents cell;
    double radians = 0;
};

// All of an upright screen is drawn in cells of whole pixels, so that they look alike.
Grid MapToPixels(gdi::Dc& dc, const DocView& view, const op::CellText& page) {
    dc.SetMapping(gdi::MapMode::Text, view.extent, view.extent);
    // 645 pixels for 80 columns give cells of 8, and the spare 5 pixels stay at the right. The
    // centre is that of the cells, so column 0 starts exactly at the extent's left edge.
    const RealExtents cell{std::floor(1.0 * view.extent.Width() / page.columns),
                           std::floor(1.0 * view.extent.Height() / page.rows)};
    return {{view.extent.left + cell.width * page.columns / 2, view.extent.top + cell.height * page.rows / 2}, cell};
}

Grid LayGrid(const GpiState& state, const op::CellText& page) {
    const DocView& view = state.view;
    // Below one pixel per cell the rounded cell size would be 0, so a very small view takes the
    // path in world units.
    if (ShowsAllUpright(view) && view.extent.Width() >= page.columns && view.extent.Height() >= page.rows)
        return MapToPixels(state.dc, view, page);
    const WorldWindow picture = WorldOf(view.picture);
    const double radians = RotationRadians(view.rotation);
    const double ratio = 1.0 * view.firstPicture.height / std::max(view.firstPicture.width, 1);
    const RealExtents size =
        ExtentsUnrotate(std::sin(radians), std::cos(radians), {picture.width, picture.height}, ratio);
    return {picture.Centre(), {size.width / page.columns, size.height / page.rows}, radians};
}

// Cells are measured from the centre, about which the grid turns. Rounding comes last, so errors
// do not add up along a row.
gdi::Point CornerOf(const Grid& grid, const op::CellText& page, int column, int row) {
    const RealPoint upright{(column - page.columns / 2.0) * grid.cell.width,
                            (row - page.rows / 2.0) * grid.cell.height};
    const RealPoint turned = RotatePoint(std::sin(grid.radians), std::cos(grid.radians), upright);
    return {RoundReal(grid.centre.x + turned.x), RoundReal(grid.centre.y + turned.y)};
}

// A little larger than a cell, so that neighbours leave no gaps.
gdi::Font CellFont(const Grid& grid, double degrees) {
    // GDI takes font angles in tenths of a degree: 90 degrees become 900.
    const int tenths = RoundReal(degrees * 10);
    return {.height = RoundReal(grid.cell.height + 1),
            .width = RoundReal(grid.cell.width + 1),
            .escapement = tenths,
            .orientation = tenths,
            .face = std::string{kDosFaceName}};
}

}  // namespace

Status GpiDrawCellText(const GpiState& state, const op::CellText& page, const Palette& colours) {
    if (page.cells.empty())
        return Status::Ok;
    if (state.isFirst && state.view.viewer && !state.view.flags.Has(ViewFlag::Rendered) && ShowsAllUpright(state.view))
        FitWindowToCells(state.view, page);
    gdi::Dc& dc = state.dc;
    const Grid grid = LayGrid(state, page);
    // The palette and clip are carried over by name, since the new state would otherwise start
    // without them.
    const ScopedValue tools{
        dc.state, {.font = CellFont(grid, state.view.rotation), .palette = dc.state.palette, .clip = dc.state.clip}};
    // A cell is two bytes, the character and then its attribute, so the page must hold 2 * columns
    // * rows bytes.
    Bytes cell = page.cells;
    for (int row = 0; row < page.rows; ++row) {
        QV_TRY(CheckCancel(state.destination));
        for (int column = 0; column < page.columns; ++column, cell = cell.subspan(2)) {
            const CellColours cellColours = ColoursOf(cell[1], page, colours, state);
            dc.state.textColour = {cellColours.text, state.colours.ArePaletteRelative()};
            dc.state.bkColour = {cellColours.background, state.colours.ArePaletteRelative()};
            // Character 0 is drawn as a space, which keeps the cell's place.
            dc.TextOut(CornerOf(grid, page, column, row), cell[0] == 0 ? " " : AsText(cell.first(1)));
        }
    }
    return Status::Ok;
}

}  // namespace qv
