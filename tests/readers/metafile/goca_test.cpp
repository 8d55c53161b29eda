// The GOCA reader.

#include "readers/metafile/goca/painter.h"
#include "rendering.h"

namespace qv {
namespace {

using enum GocaCode;

ByteBuilder Big() {
    return ByteBuilder{std::endian::big};
}

constexpr int AtCurrent(GocaCode code) {
    // Clearing bit 0x40 turns an order into its form that starts at the current position, and
    // which therefore leaves out the first point.
    return static_cast<int>(code) & ~0x40;
}

class Goca {
public:
    Goca& Add(auto code, Bytes data) {
        // The length is one byte, so the data of an order must stay within 255 bytes.
        orders_.U8(code, data.size()).Add(data);
        return *this;
    }

    Goca& Words(auto code, auto... words) { return Add(code, Big().U16(words...)); }

    Goca& Set(GocaCode code, int value) {
        // These orders are two bytes long, code and value, with no length between them. Sending
        // them through Add() would shift what follows.
        orders_.U8(code, value);
        return *this;
    }

    ByteVector With(Bytes window) const {
        // The length counts the field from its own first byte: 2 for itself, 3 for the identifier
        // and 16 of filler make 21 before the window. For the orders below it is 2 + 3 + 3 = 8.
        ByteBuilder file = Big().U16(21 + window.size()).U8(0xD3, 0xA6, 0xBB).Fill(16).Add(window);
        return file.U16(8 + orders_.Size()).U8(0xD3, 0xEE, 0xBB).Fill(3).Add(orders_);
    }

    // Both x limits come first and then both y limits: 0 to 400 and 0 to 300.
    operator ByteVector() const { return With(Big().U16(0, 0, 0, 0, 0, 400, 0, 300)); }

private:
    ByteBuilder orders_{std::endian::big};
};

TEST(Goca, DrawsEachKindOfPrimitive) {
    Goca file;
    file.Set(Colour, 1).Set(LineWidth, 3).Words(Line, 10, 10, 50, 10, 50, 50).Words(AtCurrent(Line), 10, 50);
    // A relative line has one absolute point and then signed byte steps: from (70, 50) to (70, 10)
    // and on to (110, 10).
    file.Add(RelativeLine, Big().U16(70, 50).U8(0, -40, 40, 0)).Words(Box, 0x0400, 130, 10, 170, 50);
    // The multiplier has 8 fraction bits, so 0x200 is 2 and the half axes 20 and 10 become 40 and
    // 20. The probes at (280, 35) and (240, 55) are their ends.
    file.Words(ArcParameters, 20, 10, 0, 0)
        .Words(FullArc, 240, 35, 0x200)
        .Words(ThreePointArc, 310, 20, 340, 50, 370, 20);
    // Starts at (10, 100), draws a line to where the arc begins, then turns 90 degrees about (40,
    // 100) with radius 30. The angles have 16 fraction bits. The arc passes (61, 121), since y
    // grows upwards.
    file.Words(ArcParameters, 1, 1, 0, 0).Add(PartialArc, Big().U16(10, 100, 40, 100, 30 << 8).U32(0, 90 << 16));
    file.Words(Bezier, 100, 100, 100, 180, 160, 180, 160, 100)
        .Words(MarkerCell, 30, 30)
        .Set(MarkerSymbol, 2)
        .Words(Marker, 200, 120);
    file.Words(ExtendedColour, 2).Set(Pattern, 16).Words(Box, 0x0200, 240, 100, 280, 140).Words(Position, 300, 100);
    // The area has no starting point of its own; its first corner is the position (300, 100) set
    // just before.
    file.Set(BeginArea, 0).Words(AtCurrent(Line), 360, 100).Words(AtCurrent(Line), 330, 160).Words(EndArea);
    file.Words(BeginPath).Words(Line, 10, 200, 70, 200, 40, 260).Set(EndPath, 0).Words(FillPath);
    file.Words(CharCell, 20, 30)
        .Add(Text, Big().U16(100, 220).U8(0xC1, 0x82, 0xF3, 0x7F, 0xE9))
        .Words(BeginImage, 300, 280, 0, 24, 40);
    for (int row = 0; row < 40; ++row)
        file.Add(ImageData, Big().U8(255, row < 20 ? 255 : 0, row < 20 ? 255 : 0));
    const Drawing drawing{"GCA", file.Set(Colour, 4).Words(Line, 350, 200, 350, 280)};
    drawing.Expect({
        {50, 30, 'B', "polyline"},
        {30, 50, 'B', "line from the current position"},
        {90, 10, 'B', "relative line"},
        {130, 30, 'B', "box"},
        {150, 30, '.', "its inside"},
        {280, 35, 'B', "full arc"},
        {240, 55, 'B', "its short axis"},
        {340, 50, 'B', "arc whose ends are level"},
        {61, 121, 'B', "partial arc"},
        {25, 100, 'B', "the line to its start"},
        {130, 160, 'B', "curve"},
        {212, 120, 'B', "marker"},
        {260, 120, 'R', "filled box"},
        {315, 110, 'R', "area that starts at the current position"},
        {40, 220, 'R', "filled path"},
        {318, 270, 'R', "top of the image"},
        {303, 245, 'R', "its bottom"},
        {318, 250, '.', "its 0 bits"},
        {350, 240, 'G', "a colour after the image"},
    });
    EXPECT_EQ(drawing.Ops<op::Text>().at(0).text, "Ab3\"Z");
}

TEST(Goca, CalledSegmentsEndAtTheNextOne) {
    Goca file;
    // Segment 7 is drawn where it stands and once more when segment 8 calls it, which makes two
    // lines; if it ran on past the start of 8, the call would repeat itself.
    file.Words(BeginSegment, 0, 7, 1).Words(Line, 1, 1, 2, 2).Words(BeginSegment, 0, 8, 1).Words(CallSegment, 0, 0, 7);
    EXPECT_EQ(Drawing("GCA", file.Words(CallSegment, 0, 0, 9)).Ops<op::LineTo>().size(), 2U);
    // The call to 9, which does not exist, was passed over. A call to 8 from inside 8 would
    // recurse without end and is refused.
    EXPECT_EQ(OpenStatus("GCA", file.Words(CallSegment, 0, 0, 8)), Status::Corrupt);
}

TEST(Goca, TheDescriptorGivesTheFormOfCoordinates) {
    // The descriptor starts with 5 for coordinates of 32 bits. In the second file its first word
    // is in little-endian order, and window and orders follow suit, although the field lengths
    // stay big-endian.
    const Drawing wide{"GCA",
                       Goca{}.Add(Line, Big().U32(1, 2, 3, 4)).With(Big().U8(5, 0).U32(0, 0, 0, -10, 90, 5, 55))};
    const Drawing swapped{
        "GCA", Goca{}.Add(Line, ByteBuilder{}.U16(1, 2, 3, 4)).With(ByteBuilder{}.U16(4, 0, 0, 0, -10, 90, 5, 55))};
    for (const Drawing* drawing : {&wide, &swapped}) {
        EXPECT_EQ(drawing->Area(), (Rect{-10, 5, 90, 55}));
        EXPECT_EQ(drawing->Ops<op::LineTo>().at(0).to, (Point{3, 4}));
    }
}

TEST(Goca, ATagLimitsTheThreePointArcs) {
    const ByteVector file =
        Goca{}.Words(ThreePointArc, 0, 0, 50, 0, 60, 60).Words(ThreePointArc, 0, 0, 100, 100, 200, 0);
    // The first arc is the same in both runs. With the setting GCA=1 just one polyline is left of
    // the two.
    EXPECT_EQ(Drawing("GCA", file).Ops<op::Polyline>().at(1).points.size(), 81U);
    EXPECT_EQ(Drawing("GCA", file, "GCA=1").Ops<op::Polyline>().size(), 1U);
    EXPECT_EQ(OpenStatus("GCA", {file.begin(), file.end() - 1}), Status::UnexpectedEnd);
}

}  // namespace
}  // namespace qv
