// The metafile records that draw text.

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
    if (!dc_.space.framed)
        Touch(TextBox(start, text));
    PutPenAt(start);
    out_.Emit(op::ColorMap{1, Opacity::Opaque});
    out_.Text(text);
    out_.Emit(op::ColorMap{dc_.backColour != kWhite, dc_.backMode.value_or(Opacity::Opaque)});
    out_.Set(op::LineColor{LineColour()});
    penAt_.reset();
}

// Where the text lies about its start, as it is aligned there, leaving its angle aside.
Rect WmfPlayer::TextBox(Point start, std::string_view text) {
    const int width = TextWidth(text);
    const int height = dc_.font ? dc_.font->size.height : 0;
    const int left = textAlign_.horizontal == HorizontalAlign::Right    ? start.x - width
                     : textAlign_.horizontal == HorizontalAlign::Centre ? start.x - width / 2
                                                                        : start.x;
    const int down = dc_.space.YUp() ? -1 : 1;
    const int top = textAlign_.vertical == VerticalAlign::Top ? start.y : start.y - down * height;
    const Point first = MakePoint(left, top);
    const Point second = MakePoint(std::int64_t{left} + width, std::int64_t{top} + down * height);
    return {first.x, first.y, second.x, second.y};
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
    if (advance != 0 && size.width != 0 && typeface_.Header().width != 0)
        return Saturate<int>(double(size.width) / typeface_.Header().width * advance + 0.5);
    return Saturate<int>(std::ssize(text) * (size.width != 0 ? size.width : size.height));
}

}  // namespace qv
