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
        WriteText(dc_.position, op::Text{std::string{text}});
}

void WmfPlayer::PlaceText(Point start, std::string_view text) {
    WriteText(textMovesPosition_ ? dc_.position : start, op::Text{std::string{text}});
    if (textMovesPosition_) {
        dc_.position = MakePoint(std::int64_t{dc_.position.x} + TextWidth(text), dc_.position.y);
        PutPenAt(dc_.position);
    }
}

// One text whose characters advance as the spacing array says. Alignment across the line is of the whole string, so
// the text is aligned on its left from where the array's total puts its start.
void WmfPlayer::PlaceSpacedText(Point start, std::string_view text, std::span<const int> spacing) {
    const std::int64_t total = std::accumulate(spacing.begin(), spacing.end(), std::int64_t{0});
    const std::int64_t shift = textAlign_.horizontal == HorizontalAlign::Right    ? -total
                               : textAlign_.horizontal == HorizontalAlign::Centre ? -total / 2
                                                                                  : 0;
    const Point first = AlongBaseline(textMovesPosition_ ? dc_.position : start, shift);
    const op::TextAlign align = textAlign_;
    textAlign_.horizontal = HorizontalAlign::Left;
    if (align.horizontal != HorizontalAlign::Left)
        out_.Emit(textAlign_);
    // A string longer than a text operator holds goes on in the next.
    std::int64_t distance = 0;
    for (std::size_t from = 0; from < text.size(); from += kMaxSpacedText) {
        op::Text spaced{.text = std::string{text.substr(from, kMaxSpacedText)}};
        const std::int64_t pieceStart = distance;
        for (const int advance : spacing.subspan(from, spaced.text.size())) {
            const double before = MappedDistance(distance);
            distance += advance;
            spaced.advances.push_back(
                Saturate<std::int16_t>(std::round(MappedDistance(distance)) - std::round(before)));
        }
        const double width = MappedDistance(distance) - MappedDistance(pieceStart);
        WriteText(AlongBaseline(first, pieceStart), spaced, Saturate<int>(std::round(width)));
    }
    textAlign_ = align;
    if (align.horizontal != HorizontalAlign::Left)
        out_.Emit(textAlign_);
    if (textMovesPosition_) {
        dc_.position = AlongBaseline(first, distance);
        PutPenAt(dc_.position);
    }
}

// A distance in logical units along the baseline, in the picture's units.
double WmfPlayer::MappedDistance(std::int64_t distance) const {
    return (distance < 0 ? -1.0 : 1.0) * dc_.space.MapWidth(Saturate<int>(distance));
}

// A distance in logical units from the start, in the direction of the font's escapement.
Point WmfPlayer::AlongBaseline(Point start, std::int64_t distance) const {
    const double radians = AngleToRadians(dc_.font ? dc_.font->textAngle : Angle{0});
    const double length = MappedDistance(distance);
    const double up = length * std::sin(radians);
    return MakePoint(std::round(start.x + length * std::cos(radians)),
                     std::round(start.y + (dc_.space.YUp() ? up : -up)));
}

// Index 1 of the picture's palette is the ink, which must not be transparent while text is drawn. Spaced text is as
// wide as its advances, and one box lies behind it.
void WmfPlayer::WriteText(Point start, const op::Text& text, std::optional<int> width) {
    const bool isOpaque = dc_.backMode.value_or(Opacity::Opaque) == Opacity::Opaque;
    if (isOpaque || !dc_.space.framed) {
        const std::array<Point, 4> cells = TextCells(start, width.value_or(TextWidth(text.text)));
        if (isOpaque)
            PaintTextBackground(cells);
        for (const Point corner : cells)
            Touch(corner);
    }
    out_.Set(op::LineColor{dc_.textColour});
    PutPenAt(start);
    out_.Emit(op::ColorMap{1, Opacity::Opaque});
    out_.Emit(text);
    out_.Emit(op::ColorMap{dc_.backColour != kWhite, dc_.backMode.value_or(Opacity::Opaque)});
    out_.Set(op::LineColor{LineColour()});
    penAt_.reset();
}

// The corners of the characters' cells, as the text is aligned about its start and turned there.
std::array<Point, 4> WmfPlayer::TextCells(Point start, int width) {
    constexpr double kUsualAscent = 0.8;  // Of the cell, without a typeface to say.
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

    return FontTextWidth(text, typeface_, dc_.font->size);
}

}  // namespace qv
