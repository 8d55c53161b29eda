// The metafile records that draw text.

#include <cmath>
#include <numeric>

#include "readers/metafile/drawing.h"
#include "readers/metafile/wmf/player.h"

namespace qv {
namespace {

constexpr std::string_view kUnnamedFace = "Arial";

op::TextAlign AlignmentOf(std::uint16_t bits) {
    op::TextAlign align{HorizontalAlign::Left, VerticalAlign::Top};
    if (const unsigned across = bits & kWmfAlignCentre; across == kWmfAlignCentre || across == kWmfAlignRight)
        align.horizontal = across == kWmfAlignCentre ? HorizontalAlign::Centre : HorizontalAlign::Right;
    if (const unsigned down = bits & kWmfAlignBaseline; down == kWmfAlignBaseline || down == kWmfAlignBottom)
        align.vertical = down == kWmfAlignBaseline ? VerticalAlign::Baseline : VerticalAlign::Bottom;
    return align;
}

}  // namespace

void WmfPlayer::SetTextAlign(FieldReader& in) {
    const std::uint16_t bits = in.U16();
    textMovesPosition_ = (bits & kWmfAlignUpdatePoint) != 0;
    textAlign_ = AlignmentOf(bits);
    out_.Emit(textAlign_);
}

void WmfPlayer::SetTextColor(FieldReader& in) {
    dc_.textColour = WmfReadColour(in);
}

void WmfPlayer::TextOut(FieldReader& in) {
    const std::size_t count = in.U16();
    const std::string_view padded = AsText(in.Take(RoundUpTo(count, 2)));
    const Point start = ReadPoint(in);
    if (in.Ok())
        PlaceText(start, padded.substr(0, count));
}

void WmfPlayer::ExtTextOut(FieldReader& in) {
    const Point start = ReadPoint(in);
    const std::size_t count = in.U16();
    if (const std::uint16_t options = in.U16(); options != 0)
        in.Skip(sizeof(Rect));
    const std::string_view text = AsText(in.Take(count));
    // The spacing array, when there is one, follows the text padded to a whole word.
    std::vector<int> spacing;
    if (in.Remaining() >= count % 2 + count * sizeof(std::int16_t)) {
        in.Skip(count % 2);
        for (std::size_t i = 0; i < count; ++i)
            spacing.push_back(in.I16());
    }
    if (!in.Ok())
        return;
    if (spacing.empty())
        PlaceText(start, text);
    else
        PlaceSpacedText(start, text, spacing);
}

void WmfPlayer::DrawText(FieldReader& in) {
    in.Skip(2);  // The format.
    const std::size_t count = in.U16();
    in.Skip(sizeof(Rect));
    const std::string_view text = AsText(in.Take(count));
    if (in.Ok())
        WriteText(dc_.position, text);
}

void WmfPlayer::PlaceText(Point start, std::string_view text) {
    WriteText(textMovesPosition_ ? dc_.position : start, text);
    if (textMovesPosition_) {
        dc_.position = MakePoint(std::int64_t{dc_.position.x} + TextWidth(text), dc_.position.y);
        PutPenAt(dc_.position);
    }
}

// Each character where the spacing array puts it. Alignment across the line is of the whole string, so the
// characters themselves are aligned on their left.
void WmfPlayer::PlaceSpacedText(Point start, std::string_view text, std::span<const int> spacing) {
    const std::int64_t total = std::accumulate(spacing.begin(), spacing.end(), std::int64_t{0});
    const std::int64_t shift = textAlign_.horizontal == HorizontalAlign::Right    ? -total
                               : textAlign_.horizontal == HorizontalAlign::Centre ? -total / 2
                                                                                  : 0;
    const Point first = AlongBaseline(textMovesPosition_ ? dc_.position : start, shift);
    if (shift != 0)
        out_.Emit(op::TextAlign{HorizontalAlign::Left, textAlign_.vertical});
    std::int64_t distance = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        WriteText(AlongBaseline(first, distance), text.substr(i, 1));
        distance += spacing[i];
    }
    if (shift != 0)
        out_.Emit(textAlign_);
    if (textMovesPosition_) {
        dc_.position = AlongBaseline(first, distance);
        PutPenAt(dc_.position);
    }
}

// A distance in logical units from the start, in the direction of the font's escapement.
Point WmfPlayer::AlongBaseline(Point start, std::int64_t distance) const {
    const double radians = AngleToRadians(dc_.font ? dc_.font->textAngle : Angle{0});
    const double length = (distance < 0 ? -1.0 : 1.0) * dc_.space.MapWidth(Saturate<int>(distance));
    const double up = length * std::sin(radians);
    return MakePoint(std::round(start.x + length * std::cos(radians)),
                     std::round(start.y + (dc_.space.YUp() ? up : -up)));
}

// Index 1 of the picture's palette is the ink, which must not be transparent while text is drawn.
void WmfPlayer::WriteText(Point start, std::string_view text) {
    const bool isOpaque = dc_.backMode.value_or(Opacity::Opaque) == Opacity::Opaque;
    if (isOpaque || !dc_.space.framed) {
        const std::array<Point, 4> cells = TextCells(start, text);
        if (isOpaque)
            PaintTextBackground(cells);
        for (const Point corner : cells)
            Touch(corner);
    }
    out_.Set(op::LineColor{dc_.textColour});
    PutPenAt(start);
    out_.Emit(op::ColorMap{1, Opacity::Opaque});
    out_.Text(text);
    out_.Emit(op::ColorMap{dc_.backColour != kWhite, dc_.backMode.value_or(Opacity::Opaque)});
    out_.Set(op::LineColor{LineColour()});
    penAt_.reset();
}

// The corners of the characters' cells, as the text is aligned about its start and turned there.
std::array<Point, 4> WmfPlayer::TextCells(Point start, std::string_view text) {
    constexpr double kUsualAscent = 0.8;  // Of the cell, without a typeface to say.
    const int width = TextWidth(text);
    const op::CharSize size = dc_.font ? dc_.font->size : op::CharSize{};
    const TpfHeader* design = typeface_.IsOpen() && typeface_.Header().height > 0 ? &typeface_.Header() : nullptr;
    const int height = design ? Saturate<int>(std::round(FontCellSize(typeface_, size.width, size.height).height))
                              : std::abs(size.height);
    const int ascent = design ? height * design->ascent / design->height : static_cast<int>(height * kUsualAscent);
    const int above = textAlign_.vertical == VerticalAlign::Bottom     ? height
                      : textAlign_.vertical == VerticalAlign::Baseline ? ascent
                                                                       : 0;
    const int left = textAlign_.horizontal == HorizontalAlign::Right    ? -width
                     : textAlign_.horizontal == HorizontalAlign::Centre ? -width / 2
                                                                        : 0;
    const double turn = AngleToRadians(dc_.font ? dc_.font->textAngle : Angle{0});
    const double upward = dc_.space.YUp() ? 1 : -1;
    const auto at = [&](int along, int down) {
        return MakePoint(std::round(start.x + along * std::cos(turn) + down * std::sin(turn)),
                         std::round(start.y + upward * (along * std::sin(turn) - down * std::cos(turn))));
    };
    return {at(left, -above), at(left + width, -above), at(left + width, height - above), at(left, height - above)};
}

// In the opaque background mode, the cells are painted in the background colour before the text.
void WmfPlayer::PaintTextBackground(std::span<const Point> cells) {
    const Rect box = BoundsOf(cells);
    if (box.left == box.right || box.top == box.bottom)
        return;
    out_.Set(op::FillStyle{FillStyle::Solid});
    out_.Set(op::FillColor{dc_.backColour});
    out_.Set(op::EdgeVisible{Edges::Hidden});
    DrawPolygon(cells);
    out_.Set(op::EdgeVisible{PenEdges()});
    dc_.fillStyle ? EmitBrush() : out_.Set(op::FillStyle{FillStyle::Hollow});
}

// A face that we lack is measured in the typeface that draws its text. Without any typeface to measure in, every
// character is as wide as the font says.
int WmfPlayer::TextWidth(std::string_view text) {
    if (!dc_.font)
        return 0;
    const MeasuredFace face{FontBaseName(dc_.font->face.empty() ? kUnnamedFace : dc_.font->face), dc_.font->style};
    if (std::exchange(measuredFace_, face) != face && FontOpen(face.first, typeface_, face.second) != Status::Ok)
        typeface_ = MeasuringTypeface(source_, StyledFontId(*dc_.font));

    const op::CharSize size = dc_.font->size;
    const int advance = typeface_.IsOpen() ? FontTextAdvance(text, typeface_) : 0;
    if (advance != 0 && typeface_.Header().width != 0) {
        const CellSize cell = FontCellSize(typeface_, size.width, size.height);
        return Saturate<int>(std::round(cell.width / typeface_.Header().width * advance));
    }
    return Saturate<int>(std::ssize(text) * EstimatedCharWidth(size));
}

}  // namespace qv
