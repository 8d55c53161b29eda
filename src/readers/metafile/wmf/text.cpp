// The metafile records that draw text.

#include <cmath>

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
    out_.Emit(AlignmentOf(bits));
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
    if (in.Ok())
        PlaceText(start, text);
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

// Index 1 of the picture's palette is the ink, which must not be transparent while text is drawn.
void WmfPlayer::WriteText(Point start, std::string_view text) {
    out_.Set(op::LineColor{dc_.textColour});
    PutPenAt(start);
    out_.Emit(op::ColorMap{1, Opacity::Opaque});
    out_.Text(text);
    out_.Emit(op::ColorMap{dc_.backColour != kWhite, dc_.backMode.value_or(Opacity::Opaque)});
    out_.Set(op::LineColor{LineColour()});
    penAt_.reset();
}

// Without a typeface to measure in, every character is as wide as the font says.
int WmfPlayer::TextWidth(std::string_view text) {
    if (!dc_.font)
        return 0;
    const std::string name = FontBaseName(dc_.font->face.empty() ? kUnnamedFace : dc_.font->face);
    if (std::exchange(typefaceName_, name) != name && FontOpen(name, typeface_) != Status::Ok)
        typeface_ = {};

    const op::CharSize size = dc_.font->size;
    const int advance = typeface_.IsOpen() ? FontTextAdvance(text, typeface_) : 0;
    if (advance != 0 && typeface_.Header().width != 0) {
        const CellSize cell = FontCellSize(typeface_, size.width, size.height);
        return Saturate<int>(std::round(cell.width / typeface_.Header().width * advance));
    }
    return Saturate<int>(std::ssize(text) * EstimatedCharWidth(size));
}

}  // namespace qv
