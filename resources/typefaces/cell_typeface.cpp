// Turns the outlines of the monospaced TrueType face into the polygons of a text screen's characters.

#include <algorithm>
#include <cmath>

#include "fonts/contour_merger.h"
#include "fonts/typeface_writer.h"
#include "platform/truetype.h"
#include "typefaces.h"

namespace qv {
namespace {

// Writes the characters of the installed face, code by code, as polygons in a cell of 128 by 256,
// and then the header and the widths. WriteGlyph takes each outline through the steps: Flatten
// replaces curves with points, Thinned moves the sides inwards, and box characters are fitted to
// the cell. The points are then rounded and the contours merged before they are written. Within
// the cell, x runs from the left and y upwards from the baseline, so the top is at the ascent and
// the bottom 256 below it.
constexpr int kCellWidth = 128;
constexpr int kCellHeight = 256;
constexpr int kFirstCode = 1;
constexpr int kLastCode = 254;
constexpr int kStepsPerCurve = 3;

// Boxes, blocks and shades, which must meet their neighbours.
constexpr int kFirstBoxCode = 176;
constexpr int kLastBoxCode = 223;

// The face's shades and blocks end above the bottom of the cell, and are stretched down to it.
constexpr int kLastShadeCode = 178;
constexpr int kFirstBlockCode = 219;
constexpr double kBlockStretch = 256.0 / 236;

using Outline = std::vector<GlyphPoint>;

// The start point itself isn't stored; the last segment is expected to lead back to it.
Outline Flatten(const GlyphContour& contour) {
    Outline points;
    GlyphPoint from = contour.start;
    for (const auto& [control, to] : contour.segments) {
        // Segments without a control point are straight and skip this loop. A curve from 0 through
        // control 0 to 9 gives 1 and 4 here, and its end, 9, is added below.
        for (int step = 1; control && step < kStepsPerCurve; ++step) {
            const double t = static_cast<double>(step) / kStepsPerCurve;
            points.push_back({std::lerp(std::lerp(from.x, control->x, t), std::lerp(control->x, to.x, t), t),
                              std::lerp(std::lerp(from.y, control->y, t), std::lerp(control->y, to.y, t), t)});
        }
        // Leaves out straight segments of no length, whose doubled point would have no normal.
        if (control || to.x != from.x || to.y != from.y)
            points.push_back(to);
        from = to;
    }
    return points;
}

// The ink of a TrueType contour lies to its right.
GlyphPoint InwardNormal(GlyphPoint from, GlyphPoint to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    return length > 0 ? GlyphPoint{(to.y - from.y) / length, (from.x - to.x) / length} : GlyphPoint{};
}

// Moves each side inwards; the limit keeps sharp corners from shooting out.
Outline Thinned(const Outline& outline, double amount) {
    constexpr double kMitreLimit = 0.5;
    Outline thinned;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const GlyphPoint before = InwardNormal(outline[(i + outline.size() - 1) % outline.size()], outline[i]);
        const GlyphPoint after = InwardNormal(outline[i], outline[(i + 1) % outline.size()]);
        // On a straight side the normals agree, so reach is half the amount and their sum moves
        // the point by the full amount. At a right angle reach is the amount itself, which shifts
        // both sides by it. The limit caps reach at twice the amount.
        const double reach = amount / std::max(1 + before.x * after.x + before.y * after.y, kMitreLimit);
        thinned.push_back({outline[i].x + (before.x + after.x) * reach, outline[i].y + (before.y + after.y) * reach});
    }
    return thinned;
}

// What comes near an edge of the cell is put on it.
double SnapToCell(double value, double low, double high) {
    constexpr double kReach = 3;
    return value < low + kReach ? low : value > high - kReach ? high : value;
}

Status WriteGlyph(OpStream& ops, const GlyphOutline& outline, int code, double thinning, int ascent) {
    const bool joinsNeighbours = code == '_' || (code >= kFirstBoxCode && code <= kLastBoxCode);
    // Codes 179 to 218 are the line pieces, which are snapped to the cell but not stretched.
    const bool isBlock = joinsNeighbours && code != '_' && (code <= kLastShadeCode || code >= kFirstBlockCode);
    std::vector<Contour> contours;
    for (const GlyphContour& source : outline) {
        Contour& contour = contours.emplace_back();
        // Characters that join aren't thinned, or gaps would open between neighbours.
        for (GlyphPoint point : Thinned(Flatten(source), joinsNeighbours ? 0 : thinning)) {
            // Measures from the top, which stays put: a point 236 below the ascent moves to 256
            // below. This has to come before the snapping, which expects edges within 3 units of
            // the cell's.
            if (isBlock)
                point.y = ascent - (ascent - point.y) * kBlockStretch;
            if (joinsNeighbours)
                point = {SnapToCell(point.x, 0, kCellWidth), SnapToCell(point.y, ascent - kCellHeight, ascent)};
            contour.push_back(MakePoint(std::round(point.x), std::round(point.y)));
        }
    }
    for (const Contour& polygon : TtMergeContours(contours))
        QV_TRY(WritePoly(ops, Gop::Polygon, polygon));
    return Status::Ok;
}

}  // namespace

Status WriteCellTypeface(IFile& file, CellWeight weight) {
    const std::optional<InstalledFace> face = FindInstalledFace(kDosFaceName);
    if (!face)
        return Status::FontNotFound;
    // The OEM code page makes the codes above mean boxes and blocks.
    const auto font =
        CreateFontIndirect({weight.bold ? face->boldFile : face->file, kCellHeight, kCellWidth, CodePage::Oem});
    if (!font)
        return Status::BadFontFile;
    const TextMetrics metrics = font->Metrics();

    std::vector<TpfWidthEntry> widths;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        widths.push_back({static_cast<std::uint16_t>(code), kCellWidth});
        const std::optional<GlyphOutline> outline = font->Outline(static_cast<std::uint8_t>(code));
        if (!outline)
            return Status::BadFontFile;
        QV_TRY(TpfWriteGlyph(file, static_cast<std::uint8_t>(code), [&](OpStream& ops) {
            return WriteGlyph(ops, *outline, code, weight.thinning, metrics.ascent);
        }));
    }
    const TpfHeader header{.width = kCellWidth,
                           .height = kCellHeight,
                           .ascent = static_cast<std::int16_t>(metrics.ascent),
                           .capHeight = static_cast<std::int16_t>(metrics.ascent - metrics.internalLeading)};
    return TpfFinish(file, header, widths);
}

}  // namespace qv
