// PCL raster rows and filled rectangles.

#include "readers/cad/pcl/printer.h"
#include "readers/raster/fax/runs.h"

namespace qv::pcl {
namespace {

// Raster rows are gathered as they arrive and drawn together by DrawRasterRows, enlarged to the
// resolution of the sheet and split into bands that fit the budget. Rectangles are drawn at once,
// from a size and a fill id that earlier parameters have left in the printer. The commands report
// whether they were followed. Drawing moves the cursor down for rows but not for rectangles, and
// both mark the page as having graphics.
constexpr int kResolutions[] = {75, 100, 150, 300};
constexpr int kCompressionModes[] = {0, 1, 2, 3, 5};
constexpr int kHarmlessFontControls[] = {0, 1, 2, 4, 5};
// Keeps a band's width within 16 bits. It is a multiple of 8, so a row ends on a whole byte.
constexpr int kMaxBandWidth = 32760;  // In dots; what lies further right is far off the page.
constexpr int kDecipointsPerInch = 720;

enum class Fill { Black = 0, Shaded = 2, Hatched = 3 };

// The pattern of each is an entry of CVT.RES.
constexpr int kShadingPercents[] = {1, 10, 15, 30, 45, 70, 90, 100};
constexpr int kFirstShadingId = 4;
constexpr std::int16_t kShadingSide = 16;

constexpr FillStyle kHatches[] = {hatch::kHorizontal, hatch::kVertical,      hatch::kFalling,
                                  hatch::kRising,     hatch::kDiagonalCross, hatch::kCross};

using Rows = std::span<const std::string_view>;

// Enlarges rows to 300 dpi.
class RowPainter {
public:
    // The limit applies after enlarging: at zoom 4 a row is cut to 32760 / 8 / 4 = 1023 bytes,
    // which makes 32736 dots. rowBytes_ has to be declared before shape_, which is computed from
    // it.
    RowPainter(int zoom, std::size_t longest)
        : zoom_{zoom},
          rowBytes_{std::min<std::size_t>(longest, kMaxBandWidth / 8 / zoom)},
          shape_{BandForm::Planar, 1, static_cast<int>(rowBytes_) * 8 * zoom} {}

    int Width() const { return shape_.width; }
    // At least one row, however small the budget, or the loop in DrawRows would never advance.
    std::size_t RowsPerBand(std::size_t budget) const { return std::max(1, shape_.RowsPerBand(budget) / zoom_); }

    Status Paint(Rows rows, Point at, GraphOp& op) {
        shape_.x = at.x;
        shape_.firstRow = at.y;
        shape_.rows = static_cast<int>(rows.size()) * zoom_;
        MutableBand band;
        QV_TRY(BandAlloc(shape_, op, band));
        for (int row = 0; row < shape_.rows; row += zoom_) {
            // Each row is enlarged across once and then copied downwards, so that a dot becomes a
            // square of zoom by zoom.
            Enlarge(AsBytes(rows[row / zoom_].substr(0, rowBytes_)), band.Row(row));
            for (int repeat = 1; repeat < zoom_; ++repeat)
                std::ranges::copy(band.Row(row), band.Row(row + repeat).begin());
        }
        return Status::Ok;
    }

private:
    void Enlarge(Bytes row, MutableBytes enlarged) {
        // An empty row leaves its part of the band as it was allocated.
        if (zoom_ == 1 || row.empty()) {
            std::ranges::copy(row, enlarged.begin());
            return;
        }
        // Enlarging works on runs instead of single dots: at zoom 4 a run of 3 becomes 12.
        G3BitsToRuns(row, runs_, static_cast<int>(row.size()) * 8);
        for (int& run : runs_)
            run *= zoom_;
        G3RunsToBits(enlarged, runs_);
    }

    int zoom_;
    std::size_t rowBytes_;  // Of the longest row that is read.
    BandShape shape_;
    Runs runs_;
};

std::size_t LongestOf(Rows rows) {
    // Needs at least one row, as the maximum of an empty range is undefined; both callers see to
    // that.
    return std::ranges::max(rows, {}, &std::string_view::size).size();
}

// Rows go down the sheet in either orientation.
void MoveDown(PclState& printer, std::size_t rows, int zoom) {
    printer.cursor.y += kUnitsPerDot * zoom * static_cast<Units>(rows);
}

void SkipBlankRows(PclState& printer, std::size_t rows, int zoom) {
    // With an eject pending and no position set yet, the blank rows count from the top of the text
    // area. The flag is then set, so this happens only once.
    if (printer.page.ejectPending && !std::exchange(printer.page.positioned, true))
        printer.Line() = printer.TopOfText();
    MoveDown(printer, rows, zoom);
}

void DrawRows(PclState& printer, Rows rows, int zoom) {
    BeginMark(printer);
    printer.page.hasGraphics = true;
    printer.Track(printer.cursor);
    RowPainter painter{zoom, LongestOf(rows)};
    GraphOp op;
    while (!rows.empty() && printer.out.Checkpoint() == Status::Ok) {
        const Rows part = rows.first(std::min(rows.size(), painter.RowsPerBand(printer.source.bandBudget)));
        // Rows too far down for a 16-bit coordinate are not painted, but the cursor still moves
        // past them, as it does for blank and clipped ones.
        const bool inRange = ToDots(printer.cursor.y) < std::numeric_limits<std::int16_t>::max();
        if (LongestOf(part) > 0 && inRange && !printer.IsClipped()) {
            printer.out.Keep(painter.Paint(part, printer.cursor.InDots(), op));
            printer.out.Emit(op);
        }
        MoveDown(printer, part.size(), zoom);
        rows = rows.subspan(part.size());
    }
    // The corner opposite to the one tracked above, so the whole block is taken into account.
    printer.Track({printer.cursor.x + kUnitsPerDot * painter.Width(), printer.cursor.y});
}

void AddRow(PclState& printer, std::string_view row) {
    // Rows that are compressed, or whose resolution is not known, are not kept: an empty one only
    // warns, one with data counts as dropped.
    if (printer.compression == 0 && printer.rasterDpi)
        printer.rasterRows.push_back(row);
    else
        row.empty() ? printer.Warn() : printer.Drop();
}

// In landscape the width runs up the sheet.
void EmitRectangle(PclState& printer) {
    const Point from = printer.cursor.InDots();
    const int width = printer.rectangleWidth;
    const int height = printer.rectangleHeight;
    // From (500, 800) with width 100 and height 20, the far corner is (600, 820) in portrait and
    // (520, 700) in landscape.
    const Point to =
        printer.landscape ? MakePoint(from.x + height, from.y - width) : MakePoint(from.x + width, from.y + height);
    printer.out.Polygon(std::array{from, Point{to.x, from.y}, to, Point{from.x, to.y}, from});
    printer.extents.Add(from.x, from.y);
    printer.extents.Add(to.x, to.y);
    printer.page.hasGraphics = true;
}

Status LoadShading(const Device& source, int percent, op::FillPattern& pattern) {
    // Takes the highest level that is not above the percentage: 20 gives 15, at index 2, and so id
    // 6. Anything over 100 gives the last level. FillShaded rules out values below 1, which would
    // give index -1.
    const auto level = std::ranges::upper_bound(kShadingPercents, percent) - std::begin(kShadingPercents) - 1;
    return LoadFillPattern(source, kFirstShadingId + static_cast<int>(level), kShadingSide, pattern);
}

void FillShaded(PclState& printer) {
    if (printer.fillId < kShadingPercents[0])
        return;
    op::FillPattern pattern;
    printer.out.Keep(LoadShading(printer.source, printer.fillId, pattern));
    BeginMark(printer);
    printer.out.Emit(pattern);
    EmitRectangle(printer);
}

// The outline keeps a thin rule from vanishing when the page is reduced.
void FillSolid(PclState& printer) {
    BeginMark(printer);
    printer.out.Emit(op::EdgeVisible{Edges::Visible});
    printer.out.Emit(op::FillStyle{FillStyle::Solid});
    EmitRectangle(printer);
    // Hidden again, so that later shaded and hatched rectangles get no outline.
    printer.out.Emit(op::EdgeVisible{Edges::Hidden});
}

bool FillHatched(PclState& printer) {
    // An unknown hatch is still drawn, as solid black, but is reported as not followed.
    if (printer.fillId < 1 || printer.fillId > std::ssize(kHatches)) {
        FillSolid(printer);
        return false;
    }
    BeginMark(printer);
    printer.out.Emit(op::FillStyle{kHatches[printer.fillId - 1]});
    EmitRectangle(printer);
    return true;
}

bool FillWith(PclState& printer, Fill fill) {
    switch (fill) {
    case Fill::Black:
        // Solid black clears the fill id, so a later pattern needs a new one.
        printer.fillId = 0;
        FillSolid(printer);
        return true;
    // Zero percent draws nothing and still counts as followed; a negative value does not.
    case Fill::Shaded: FillShaded(printer); return printer.fillId >= 0;
    case Fill::Hatched: return FillHatched(printer);
    }
    return false;
}

int DecipointsToDots(int decipoints) {
    // Rounds up, so that the thinnest rule keeps a dot: 1 decipoint gives 1 dot and 100 give 42.
    return (kDotsPerInch * decipoints + kDecipointsPerInch - 1) / kDecipointsPerInch;
}

}  // namespace

bool SetRasterResolution(PclState& printer, const Parameter& parameter) {
    if (parameter.letter != 'R')
        return false;
    const bool known = std::ranges::count(kResolutions, parameter.Int()) > 0;
    // An unknown resolution clears the old one, and AddRow then refuses rows until a known one is
    // set.
    printer.rasterDpi = known ? std::optional{parameter.Int()} : std::nullopt;
    return known;
}

// Rows simply go where the cursor is, so none of these commands is really followed.
bool StartRaster(PclState& printer, const Parameter& parameter) {
    if (parameter.letter == 'A' && parameter.Int() == 0)
        printer.limits.left = printer.setup.limits.left;
    return false;
}

bool TransferRaster(PclState& printer, const Parameter& parameter) {
    // Every listed mode is remembered, although AddRow keeps rows only in mode 0.
    if (parameter.letter == 'M' && std::ranges::count(kCompressionModes, parameter.Int()) > 0) {
        printer.compression = parameter.Int();
    } else if (parameter.letter == 'W' && parameter.final) {
        AddRow(printer, printer.in.TakeData(parameter));
    } else if (parameter.letter == 'V' && parameter.final) {
        // The data must be taken although it is not used, or it would be read as commands and
        // text.
        printer.in.TakeData(parameter);  // One plane of a coloured row.
        printer.Drop();
    } else {
        return false;
    }
    return true;
}

void DrawRasterRows(PclState& printer) {
    if (printer.rasterRows.empty())
        return;
    // Taken out of the printer before drawing, so the same rows cannot be drawn twice.
    const std::vector<std::string_view> rows = std::exchange(printer.rasterRows, {});
    // Exact for each of the known resolutions: 75, 100, 150 and 300 give 4, 3, 2 and 1.
    const int zoom = kDotsPerInch / *printer.rasterDpi;
    if (LongestOf(rows) == 0)
        SkipBlankRows(printer, rows.size(), zoom);
    else
        DrawRows(printer, rows, zoom);
}

bool FillRectangle(PclState& printer, const Parameter& parameter) {
    const int value = parameter.Int();
    switch (parameter.letter) {
    case 'A': printer.rectangleWidth = value; break;
    case 'B': printer.rectangleHeight = value; break;
    // 'H' and 'V' give the size in decipoints, 'A' and 'B' in dots; whichever comes last holds.
    case 'H': printer.rectangleWidth = DecipointsToDots(value); break;
    case 'V': printer.rectangleHeight = DecipointsToDots(value); break;
    case 'G': printer.fillId = value; break;
    // Uses the size and fill id as they stand, so they have to come before it. A value outside the
    // enumeration draws nothing and is reported as not followed.
    case 'P': return FillWith(printer, Fill{value});
    // The id and the code only take effect with the next font header or character.
    case 'D': printer.downloadId = value; break;
    case 'E': printer.downloadCode = value; break;
    case 'F': return std::ranges::count(kHarmlessFontControls, value) > 0;
    default: return false;
    }
    return true;
}

}  // namespace qv::pcl
