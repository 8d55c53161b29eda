// Fits Hershey glyphs into a fixed-pitch cell.

#include <algorithm>
#include <cmath>

#include "fonts/typeface_writer.h"
#include "hershey.h"
#include "typefaces.h"

namespace qv {
namespace {

// The PCL reader takes these as dots at 300 dpi: ten characters and six lines to the inch.
constexpr TpfHeader kHeader{.width = 30, .height = 50, .ascent = 39, .capHeight = 35};

constexpr double kScaleX = 1.45;
constexpr double kScaleY = kHeader.capHeight / kHersheyCapHeight;
constexpr double kWidestInk = 24;  // Wider characters are squeezed, so that neighbours never touch.
constexpr int kLastCode = 0xFF;

// As wide as the cell, so that a run of them is one line.
const StrokeGlyph kUnderscore{{{-15, -4}, {15, -4}}};

struct Fit {
    double middle = 0;
    double scaleX = 1;
};

Fit FitToCell(const StrokeGlyph& glyph) {
    std::vector<double> xs;
    for (const Stroke& stroke : glyph) {
        for (const StrokePoint& point : stroke)
            xs.push_back(point.x);
    }
    const auto [left, right] = std::minmax_element(xs.begin(), xs.end());
    return {(*left + *right) / 2, std::min(kScaleX, kWidestInk / std::max(*right - *left, 1.0))};
}

Status WriteStrokes(OpStream& ops, const StrokeGlyph& glyph, Fit fit) {
    for (const Stroke& stroke : glyph) {
        for (const StrokePoint& point : stroke) {
            const Point to = MakePoint(std::round((point.x - fit.middle) * fit.scaleX + kHeader.width / 2.0),
                                       std::round(point.y * kScaleY));
            QV_TRY(&point == stroke.data() ? WriteOp(ops, op::MoveTo{to}) : WriteOp(ops, op::LineTo{to}));
        }
    }
    return Status::Ok;
}

}  // namespace

Status WriteStrokeTypeface(IFile& file, const std::string& hersheyPath) {
    StrokeFont font = ReadHersheyFont(hersheyPath);
    if (!font.contains('~'))
        return Status::FontNotFound;
    AddAnsiCharacters(font);

    std::vector<TpfWidthEntry> widths;
    for (int code = ' '; code <= kLastCode; ++code) {
        widths.push_back({static_cast<std::uint16_t>(code), kHeader.width});
        const StrokeGlyph& glyph = font[code];
        if (glyph.empty())
            continue;
        QV_TRY(TpfWriteGlyph(file, static_cast<std::uint8_t>(code), [&](OpStream& ops) {
            return code == '_' ? WriteStrokes(ops, kUnderscore, {}) : WriteStrokes(ops, glyph, FitToCell(glyph));
        }));
    }
    return TpfFinish(file, kHeader, widths);
}

}  // namespace qv
