// Turns Hershey glyphs into a proportional typeface: each character advances by the room its glyph asks for.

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
constexpr int kLastCode = 0xFF;
constexpr int kUnderscoreY = -4;

std::int16_t Advance(const StrokeCharacter& character) {
    return static_cast<std::int16_t>(std::lround((character.right - character.left) * kScaleX));
}

// From the left edge of the character's room, so that its glyph starts where the previous one's room ends.
Status WriteStrokes(OpStream& ops, const StrokeCharacter& character) {
    for (const Stroke& stroke : character.strokes) {
        for (const StrokePoint& point : stroke) {
            const Point to = MakePoint(std::round((point.x - character.left) * kScaleX), std::round(point.y * kScaleY));
            QV_TRY(&point == stroke.data() ? WriteOp(ops, op::MoveTo{to}) : WriteOp(ops, op::LineTo{to}));
        }
    }
    return Status::Ok;
}

// As wide as its room, so that a run of them is one line.
Status WriteUnderscore(OpStream& ops, std::int16_t advance) {
    QV_TRY(WriteOp(ops, op::MoveTo{MakePoint(0, kUnderscoreY)}));
    return WriteOp(ops, op::LineTo{MakePoint(advance, kUnderscoreY)});
}

}  // namespace

Status WriteStrokeTypeface(IFile& file, const std::string& hersheyPath) {
    StrokeFont font = ReadHersheyFont(hersheyPath);
    if (!font.contains('~'))
        return Status::FontNotFound;
    AddAnsiCharacters(font);

    std::vector<TpfWidthEntry> widths;
    for (int code = ' '; code <= kLastCode; ++code) {
        // A code without a glyph keeps a blank's room, as it did in a fixed-pitch typeface.
        const StrokeCharacter& character = font.contains(code) ? font.at(code) : font.at(' ');
        const std::int16_t advance = Advance(character);
        widths.push_back({static_cast<std::uint16_t>(code), advance});
        if (character.strokes.empty())
            continue;
        QV_TRY(TpfWriteGlyph(file, static_cast<std::uint8_t>(code), [&](OpStream& ops) {
            return code == '_' ? WriteUnderscore(ops, advance) : WriteStrokes(ops, character);
        }));
    }
    return TpfFinish(file, kHeader, widths);
}

}  // namespace qv
