// The reader of QuickDraw pictures. Coordinates in these files have y first.

#include "platform/truetype.h"
#include "readers/metafile/pict/state.h"
#include "rendering.h"

namespace qv {
namespace {

using enum PictOpcode;
using testing::ElementsAre;
using testing::Field;

// The high digit names the shape and the low one the verb: 0 frames, 1 paints, 2 erases, 3 inverts
// and 4 fills. Adding 8 repeats the last shape, so kFrameSameRect carries no rectangle and
// kFrameSameArc just its two angles.
enum ShapeOpcode {
    kFrameRect = 0x30,
    kPaintRect,
    kEraseRect,
    kInvertRect,
    kFrameSameRect = 0x38,
    kFillRect = 0x34,
    kPaintRoundRect = 0x41,
    kFrameOval = 0x50,
    kPaintOval,
    kInvertOval = 0x53,
    kPaintArc = 0x61,
    kInvertArc = 0x63,
    kFrameSameArc = 0x68,
    kFramePoly = 0x70,
    kPaintPoly = 0x71,
    kInvertPoly = 0x73,
    kFillPoly = 0x74,
    kFrameSamePoly = 0x78,
    kPaintRegion = 0x81,
    kInvertRegion = 0x83
};

ByteBuilder Big() {
    return ByteBuilder{std::endian::big};
}

ByteBuilder Box(Rect box) {
    // Turns the usual left, top, right, bottom into the file's order of top, left, bottom, right.
    return Big().U16(box.top, box.left, box.bottom, box.right);
}

class Pict {
public:
    // After 514 bytes and the frame come the words 0x0011 and 0x02FF, which mark a version 2
    // picture. Its opcodes are words, as Add() writes them.
    explicit Pict(Rect frame = {0, 0, 400, 300}) { bytes_.Fill(514).Add(Box(frame)).U16(0x0011, 0x02FF); }

    Pict& Add(auto opcode, Bytes data) {
        // Opcodes begin at even offsets in version 2, so odd data such as a text of one letter
        // needs a pad byte, added when the next opcode is written.
        bytes_.Align(2).U16(opcode).Add(data);
        return *this;
    }

    Pict& Words(auto opcode, auto... words) { return Add(opcode, Big().U16(words...)); }
    // The whole file, with its end opcode.
    operator ByteVector() const { return Pict{*this}.Words(EndPicture).bytes_; }
    // Without its end opcode, and without the last `missing` bytes.
    ByteVector Cut(std::size_t missing = 0) const {
        // Takes the builder's own bytes, which have no end opcode yet. `missing` must not exceed
        // their number.
        const ByteVector bytes = bytes_;
        return {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(missing)};
    }

private:
    ByteBuilder bytes_{std::endian::big};
};

struct Pixels {
    int rowBytes;
    int bits;
    Rect bounds;
    // Unless given, the source is the whole map and the destination equals the source, so pixels
    // are drawn one to one in place. The defaults rely on this order of members.
    Rect source = bounds;
    Rect dest = source;
    int packType = 0;

    // Indexed maps have the colours red, green and blue.
    ByteVector With(Bytes rows) const {
        const bool isDirect = bits > 8;
        // Direct colour has a 4-byte address field ahead of the row bytes. The bit 0x8000 in the
        // row bytes marks a pixel map as opposed to a bitmap of one bit.
        ByteBuilder map =
            Big().Fill(isDirect ? 4 : 0).U16(0x8000 | rowBytes).Add(Box(bounds)).U16(0, packType).Fill(14);
        // Direct pixels have 3 components, of 5 bits in 16-bit pixels and 8 in 32-bit ones;
        // indexed pixels have one component of their full depth.
        map.U16(bits, isDirect ? 3 : 1, bits == 16 ? 5 : std::min(bits, 8)).Fill(12);
        if (!isDirect)
            map.Fill(6).U16(2, 0, -1, 0, 0, 1, 0, -1, 0, 2, 0, 0, -1);
        return map.Add(Box(source)).Add(Box(dest)).U16(0).Add(rows);
    }
};

std::vector<std::string> RowsOf(const Pict& file) {
    return Convert("PCT", file).picture.Rows();
}

TEST(Pict, DrawsEachKindOfPrimitive) {
    Pict file;
    // A size of 10 makes the clip region a plain rectangle, size word included. Opcode 0xA1 is a
    // comment with 2 bytes of data, which must be skipped by that length.
    file.Words(Clip, 10, 0, 0, 300, 400).Words(0xA1, 100, 2, 0).Words(PnSize, 3, 3).Words(RgbFgColor, 0, 0, -1);
    // The short line gives signed byte steps, x first, from where the last line ended: (50, 10) to
    // (50, 50). The 3-unit pen hangs to the right of and below its path, hence probes at (30, 11)
    // and (51, 30).
    file.Words(Line, 10, 10, 10, 50).Add(ShortLineFrom, Big().U8(0, 40)).Words(kFrameRect, 10, 70, 50, 110);
    // The old colour numbers: 205 is red and, further on, 33 black.
    file.Words(kFrameOval, 10, 130, 50, 190).Words(FgColor, 0, 205).Words(kPaintRoundRect, 10, 210, 50, 270);
    file.Words(kEraseRect, 20, 230, 40, 250)
        .Words(kPaintOval, 10, 290, 50, 370)
        .Words(kPaintArc, 80, 0, 160, 80, 0, 90);
    // The arc is drawn again in its last box, from 180 degrees back by 90, which fills the lower
    // right quarter. The pixel pattern of type 2 ends with its colour, full green.
    file.Words(kFrameSameArc, 180, -90).Words(FillPixPat, 2, -1, -1, -1, -1, 0, -1, 0);
    // 26 bytes are the size, the box and four points. Framing the same polygon afterwards puts a
    // red line over the edge of the green fill.
    file.Words(kFillPoly, 26, 80, 100, 140, 160, 140, 100, 140, 160, 80, 130, 140, 100).Words(kFrameSamePoly);
    // Each scan line gives y and then the x values where inside and outside swap, ended by 0x7FFF.
    // The line at y = 100 cuts out 200 to 220 and the one at 120 swaps it back, so the hole
    // reaches from 100 to 120.
    file.Words(kPaintRegion, 44, 80, 180, 140, 240, 80, 180, 240, 0x7FFF, 100, 200, 220, 0x7FFF, 120, 200, 220, 0x7FFF,
               140, 180, 240, 0x7FFF, 0x7FFF);
    // With fewer than 8 bytes a row the pixels are stored unpacked even under this opcode, so the
    // data is just the indices 1 and 2: green and blue.
    file.Add(PackBitsRect, Pixels{2, 8, {0, 0, 2, 1}, {0, 0, 2, 1}, {260, 80, 340, 120}}.With(Big().U8(1, 2)));
    file.Words(kPaintRect, 180, 10, 220, 90).Words(FgColor, 0, 33);
    // Transfer mode 1 draws the set bit in black and lets the red rectangle show through the clear
    // one.
    file.Add(BitsRect, Big().U16(2, 0, 0, 1, 2, 0, 0, 1, 2, 180, 10, 220, 90, 1).U8(0x80, 0));
    file.Words(TxSize, 30)
        .Add(LongText, Big().U16(210, 120).U8(3).Text("A\rb"))
        .Words(PnPat, 0xFF00, 0xFF00, 0xFF00, 0xFF00);
    // Origins add up and hold x first: -100 twice and -20 once move what follows by 200 to the
    // right and 20 down. The rectangle from (100, 160) to (160, 200) lands at (300, 180) to (360,
    // 220), half inked by the striped pen.
    file.Words(Origin, -100, -20).Words(Origin, -100, 0).Words(kPaintRect, 160, 100, 200, 160).Words(EndPicture);
    const Drawing drawing{"PCT", file};
    drawing.Expect({
        {30, 11, 'B', "line"},
        {51, 30, 'B', "short line"},
        {70, 30, 'B', "frame"},
        {90, 30, '.', "its inside"},
        {130, 30, 'B', "oval's frame"},
        {220, 30, 'R', "rounded rectangle"},
        {240, 30, '.', "erased"},
        {360, 30, 'R', "oval"},
        {55, 105, 'R', "wedge"},
        {25, 105, '.', "beside it"},
        {68, 148, 'R', "the same arc again"},
        {130, 120, 'G', "polygon in a pixel pattern"},
        {130, 140, 'R', "the same polygon again"},
        {190, 110, 'R', "region"},
        {210, 110, '.', "its hole"},
        {210, 130, 'R', "below the hole"},
        {280, 100, 'G', "stretched pixel map"},
        {320, 100, 'B', "its second pixel"},
        {30, 200, '#', "bitmap's ink"},
        {70, 200, 'R', "through its paper"},
    });
    EXPECT_GT(drawing.InkShare({120, 180, 180, 210}), 0.02);
    EXPECT_NEAR(drawing.InkShare({310, 184, 350, 216}), 0.5, 0.05);
    // The carriage return in the text is replaced by a space.
    EXPECT_EQ(drawing.Ops<op::Text>().at(0).text, "A b");
}

// As in QuickDraw, a shape covers the rows and columns from its top and left up to, not including, its bottom and
// right, whether it is painted, framed, or drawn as a region or a bitmap.
TEST(Pict, ShapesCoverTheirRowsAsTheirColumns) {
    const Rect box{20, 20, 80, 80};
    const ByteVector corners = Box(box);
    const struct {
        int opcode;
        ByteVector data;
        Rect ink;
        std::string_view what;
    } cases[] = {
        {kPaintRect, Box({0, 0, 100, 100}), {0, 0, 100, 100}, "the whole frame"},
        {kPaintRect, corners, box, "painted rectangle"},
        {kFillRect, corners, box, "filled rectangle"},
        {kFrameRect, corners, box, "framed rectangle"},
        {kPaintRoundRect, corners, box, "rounded rectangle"},
        {kPaintArc, Big().Add(corners).U16(90, 180), {20, 50, 80, 80}, "lower half of an oval"},
        {kPaintPoly, Big().U16(30).Add(corners).U16(20, 20, 20, 80, 80, 80, 80, 20, 20, 20), box, "polygon"},
        {kPaintRegion, Big().U16(10).Add(corners), box, "rectangular region"},
        {kPaintRegion, Big().U16(28).Add(corners).U16(20, 20, 80, 0x7FFF, 80, 20, 80, 0x7FFF, 0x7FFF), box, "region"},
        {static_cast<int>(BitsRect),
         Big().U16(8).Add(Box({0, 0, 60, 60})).Add(Box({0, 0, 60, 60})).Add(corners).U16(0).Add(ByteVector(480, 0xFF)),
         box, "bitmap"},
    };
    // The frame is 100 units square, so that a pixel of the result is a unit and the bounds can be
    // compared exactly.
    for (const auto& [opcode, data, ink, what] : cases)
        EXPECT_EQ(InkBounds(Convert("PCT", Pict{{0, 0, 100, 100}}.Add(opcode, data)).picture), ink) << what;
}

TEST(Pict, StripsThatCoverTheFrameAreARasterPicture) {
    // The first pixel follows from the row's parity: row -1 gives index 1, green, and row 0 gives
    // index 0, red. Swapped strips would therefore show.
    const auto strip = [](std::int16_t top, int bits = 8) {
        return Pixels{2, bits, {5, top, 7, static_cast<std::int16_t>(top + 1)}}.With(Big().U8(top & 1, 2));
    };
    const auto isRaster = [](const Pict& file) { return Drawing{"PCT", file}.source.IsRaster(); };
    const Pict first = Pict{{5, -1, 7, 1}}.Add(PackBitsRect, strip(-1));
    EXPECT_THAT(RowsOf(Pict{first}.Add(PackBitsRect, strip(0))), ElementsAre("GB", "RB"));
    EXPECT_TRUE(isRaster(Pict{first}.Add(PackBitsRect, strip(0))));
    // Three ways to miss being a raster: a strip that leaves half of the frame uncovered, a second
    // strip of another depth, and a line drawn after the strips.
    EXPECT_FALSE(isRaster(first));
    EXPECT_FALSE(isRaster(Pict{first}.Add(PackBitsRect, strip(0, 4))));
    EXPECT_FALSE(isRaster(Pict{first}.Add(PackBitsRect, strip(0)).Words(Line, 0, 5, 0, 6)));
}

TEST(Pict, CropsToTheSourceRectangle) {
    // Rows are two bytes of four pixels. The source keeps columns 1 and 2 of row 1, where 0x0120
    // holds 1 and 2; the 0xD in the last row has no colour and lies outside the crop.
    const Pixels pixels{2, 4, {0, 0, 4, 3}, {1, 1, 3, 2}, {0, 0, 2, 1}};
    EXPECT_THAT(RowsOf(Pict{{0, 0, 2, 1}}.Add(BitsRect, pixels.With(Big().U16(0, 0x0120, 0x1D00))).Words(EndPicture)),
                ElementsAre("GB"));
}

TEST(Pict, ABitmapCoversItsDestinationWhateverTheScale) {
    const struct {
        Rect bounds;
        Rect dest;
    } cases[] = {{{0, 0, 3, 2}, {37, 23, 331, 211}}, {{0, 0, 30, 20}, {5, 7, 17, 15}}};
    // The first map is enlarged from 3 by 2 to 294 by 188 and the second reduced from 30 by 20 to
    // 12 by 8, so rounding is tried in both directions.
    for (const auto& [bounds, dest] : cases) {
        const ByteVector rows(static_cast<std::size_t>(bounds.Width() * bounds.Height()), 1);
        const Drawing drawing{"PCT", Pict{}.Add(BitsRect, Pixels{bounds.Width(), 8, bounds, bounds, dest}.With(rows))};
        const std::array<double, 4> covered = ImagesCover(drawing.source, drawing.ops);
        const std::array<int, 4> wanted{dest.left, dest.top, dest.right, dest.bottom};
        for (std::size_t side = 0; side < covered.size(); ++side)
            EXPECT_NEAR(covered[side], wanted[side], 0.5) << side << " of " << dest.Width();
    }
}

TEST(Pict, TheRowBytesTellTheSizeOfAPackedLength) {
    const Rect frame{0, 0, 3, 1};
    const struct {
        // Short rows have a length of one byte and long ones a length of two. At 240 bytes a row
        // either form has to be understood.
        int rowBytes;
        ByteVector length;
    } cases[] = {{200, {2}}, {240, {2}}, {240, {0, 2}}, {268, {0, 2}}, {5000, {0, 2}}};
    for (const auto& [rowBytes, length] : cases) {
        // The packed data is two bytes: -2 repeats the next byte 1 + 2 = 3 times, which gives
        // three pixels of index 1, green.
        const ByteVector row = Big().Add(length).U8(-2, 1);
        EXPECT_THAT(RowsOf(Pict{frame}.Add(PackBitsRect, Pixels{rowBytes, 8, frame}.With(row))), ElementsAre("GGG"))
            << rowBytes;
    }
}

TEST(Pict, ReadsDirectColour) {
    const auto read = [](int rowBytes, int bits, std::int16_t width, Bytes rows) {
        const Rect frame{0, 0, width, 1};
        return Convert("PCT", Pict{frame}.Add(DirectBitsRect, Pixels{rowBytes, bits, frame}.With(rows))).picture.pixels;
    };
    // Packed 32-bit rows hold the colours apart: after length 7, the count byte 5 announces six
    // literal bytes, two reds, two greens and two blues.
    EXPECT_THAT(read(8, 32, 2, Big().U8(7, 5, 1, 2, 3, 4, 5, 6)), ElementsAre(Rgb{1, 3, 5}, Rgb{2, 4, 6}));
    // Four bytes a row are too few to be packed, so the pixel is a pad byte followed by red, green
    // and blue.
    EXPECT_THAT(read(4, 32, 1, Big().U8(9, 1, 2, 3)), ElementsAre(Rgb{1, 2, 3}));
    // Runs in 16-bit rows repeat words and not bytes: -3 gives four copies of 0x7C00, whose five
    // red bits are full.
    EXPECT_THAT(read(8, 16, 4, Big().U8(3, -3).U16(0x7C00)), testing::Each(testing::FieldsAre(testing::Ge(248), 0, 0)));
}

TEST(Pict, ArcsRunClockwiseFromTwelveOClock) {
    const struct {
        std::int16_t sweep;
        Angle start;
        Angle end;
    } cases[] = {{90, 0, kQuarterTurn}, {-90, kQuarterTurn, 2 * kQuarterTurn}};
    for (const auto& [sweep, start, end] : cases) {
        const auto pies = Drawing{"PCT", Pict{}.Words(kPaintArc, 80, 0, 160, 80, 0, sweep)}.Ops<op::Pie>();
        ASSERT_EQ(pies.size(), 1U) << sweep;
        EXPECT_EQ(pies[0].arc.start, start) << sweep;
        EXPECT_EQ(pies[0].arc.end, end) << sweep;
    }
}

TEST(Pict, AnEmptyPenFramesOnlyRectanglesAndModeTwentyThreeDrawsNoLines) {
    const auto draw = [](std::int16_t penSize) {
        Pict file;
        // No rectangle has been drawn yet, so framing the same one again must leave nothing;
        // otherwise the count of polygons below would be 2.
        file.Words(kFrameSameRect).Words(PnSize, penSize, penSize).Words(Line, 10, 10, 20, 20);
        file.Words(kFrameOval, 10, 10, 50, 50).Words(kFrameRect, 60, 60, 90, 90);
        // In pen mode 23 the second line is dropped, which leaves one line with the thin pen.
        return Drawing{"PCT", file.Words(PnMode, 23).Words(Line, 10, 10, 20, 30)};
    };
    const Drawing empty = draw(0);
    EXPECT_TRUE(empty.Ops<op::LineTo>().empty());
    EXPECT_TRUE(empty.Ops<op::Arc>().empty());
    EXPECT_EQ(empty.Ops<op::Polygon>().size(), 1U);
    const Drawing thin = draw(1);
    EXPECT_EQ(thin.Ops<op::LineTo>().size(), 1U);
    EXPECT_EQ(thin.Ops<op::Arc>().size(), 1U);
    EXPECT_EQ(thin.Ops<op::Polygon>().size(), 1U);
}

// What QuickDraw inverts on the white paper turns black, whatever the pen.
TEST(Pict, InvertingBlackensTheShape) {
    Pict file;
    // An empty pen is set first to show that inverting does not depend on it.
    file.Words(PnSize, 0, 0).Words(kInvertRect, 10, 10, 50, 50).Words(kInvertOval, 10, 60, 50, 100);
    file.Words(kInvertArc, 10, 110, 50, 150, 90, 180).Words(kInvertPoly, 22, 60, 10, 100, 50, 60, 10, 100, 10, 100, 50);
    file.Words(kInvertRegion, 28, 60, 60, 100, 100, 60, 60, 100, 0x7FFF, 100, 60, 100, 0x7FFF, 0x7FFF);
    Drawing{"PCT", file}.Expect({
        {30, 30, '#', "rectangle"},
        {80, 30, '#', "oval"},
        {130, 40, '#', "lower half of the arc"},
        {130, 20, '.', "its upper half"},
        {20, 90, '#', "polygon"},
        {80, 80, '#', "region"},
    });
}

// An 8-pixel frame lies inside its rectangle or oval and stays out of the gap between two of them, and fills a
// rectangle too small for it; it hangs below a polygon's line. A pixel pattern gives the pen its own colour.
TEST(Pict, FramesLieInsideTheirShapesInThePensColour) {
    const Rgb lavender{221, 221, 255};
    Pict file;
    // Type 2 is followed by an 8-byte pattern and the colour: 0xDDDD, 0xDDDD, 0xFFFF is 221, 221,
    // 255 in bytes.
    file.Words(PnSize, 8, 8).Words(PnPixPat, 2, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xDDDD, 0xDDDD, 0xFFFF);
    file.Words(kFrameRect, 20, 20, 60, 60).Words(kFrameRect, 20, 64, 60, 104).Words(kFrameOval, 20, 120, 60, 160);
    // The first rectangle is 10 units wide, less than two frame sides of 8, so it is filled. The
    // polygon has just two points, a line along y = 80, and its ink must lie below: lavender at 86
    // and nothing at 77.
    file.Words(kFrameRect, 80, 20, 90, 30).Words(kFramePoly, 18, 80, 60, 80, 100, 80, 60, 80, 100);
    const Drawing drawing{"PCT", file};
    drawing.Expect({
        {17, 40, '.', "left of the first frame"},
        {62, 40, '.', "between the frames"},
        {40, 17, '.', "above the first frame"},
        {40, 40, '.', "inside it"},
        {117, 40, '.', "left of the oval"},
        {162, 40, '.', "right of the oval"},
        {140, 17, '.', "above the oval"},
        {80, 77, '.', "above the polygon's line"},
    });
    // The first frame's sides cover 20 to 28 and 52 to 60, so the probes sit some 3 units inside
    // its outer edges.
    for (const auto& [x, y] :
         {std::pair{23, 40}, {57, 40}, {40, 57}, {67, 40}, {123, 40}, {157, 40}, {25, 85}, {80, 86}})
        EXPECT_EQ(drawing.At(x, y), lavender) << x << ", " << y;
}

TEST(Pict, PenModeNineLeavesTheBackgroundOfItsShape) {
    const Drawing drawing{"PCT", Pict{}.Words(PnMode, 9).Words(kPaintOval, 10, 10, 50, 50)};
    // The second operator puts the background back to opaque, so the mode does not leak into later
    // shapes.
    EXPECT_THAT(drawing.Ops<op::BkMode>(), ElementsAre(Field(&op::BkMode::value, Opacity::Transparent),
                                                       Field(&op::BkMode::value, Opacity::Opaque)));
}

TEST(Pict, TextTakesItsFontFromNumberAndFace) {
    const auto text = [](Pict& file, std::int16_t x) { file.Add(LongText, Big().U16(50, x).U8(1).Text("a")); };
    Pict file;
    // The face is one byte, so 0x0300 is the style 3, bold and italic, followed by a pad byte.
    // Font number and face combine to 20 + 3 * 256 = 788.
    file.Words(TxSize, 20).Words(TxFont, 20).Words(TxFace, 0x0300);
    text(file, 10);
    // Number 200 is not a known font and falls back to font 0. The spacing is given twice because
    // the two amounts add up.
    file.Words(TxFont, 200).Words(TxFace, 0).Words(ChExtra, 2).Words(ChExtra, 2);
    text(file, 60);
    file.Words(TxMode, 23);
    text(file, 110);
    const Drawing drawing{"PCT", file};
    EXPECT_THAT(drawing.Ops<op::SelectFont>(),
                ElementsAre(Field(&op::SelectFont::value, 788), Field(&op::SelectFont::value, 0)));
    EXPECT_EQ(FontFindById(drawing.source, 788)->name, "times bi");
    EXPECT_EQ(FontFindById(drawing.source, 0)->name, "systemFont ");
    const auto sizes = drawing.Ops<op::CharSize>();
    ASSERT_EQ(sizes.size(), 2U);
    // A size in points is an em; the width is left to the face until characters are spaced out.
    EXPECT_EQ(sizes[0].width, 0);
    EXPECT_LT(sizes[0].height, 0);
    TpfFont typeface;
    ASSERT_OK(FontOpen(kDefaultTypeface, typeface));
    EXPECT_NEAR(sizes[1].width, FontCellSize(typeface, 0, sizes[0].height).width + 4, 0.5) << "the face's own, + 2 + 2";
    EXPECT_EQ(drawing.Ops<op::Text>().size(), 2U);  // Text mode 23 hides the third.
}

// The bold and italic bits of the face draw the text in those faces; the others leave it plain.
TEST(Pict, BoldAndItalicTextIsDrawnInItsOwnFace) {
    const auto painted = [](int face) {
        Pict file;
        // The style is the high byte of the word; the low one is the pad that keeps the next
        // opcode even.
        file.Words(TxSize, 48).Words(TxFont, 21).Words(TxFace, face << 8);
        return PaintText("PCT", file.Add(LongText, Big().U16(100, 20).U8(3).Text("HHH")));
    };
    const struct {
        int face;
        DrawnStyle style;
        std::string_view what;
    } cases[] = {
        {0x01, {.bold = true}, "bold"},
        {0x02, {.italic = true}, "italic"},
        {0x03, {.bold = true, .italic = true}, "bold italic"},
        {0x21, {.bold = true}, "bold and condensed"},
        {0x1C, {}, "underlined, outlined and shadowed"},
    };
    const Picture plain = painted(0);
    for (const auto& [face, style, what] : cases)
        ExpectTextStyle(plain, painted(face), style, what);
}

// Capitals H side by side, by their ink: as wide for their height as the face draws them.
double WidthForHeightOfH(std::string_view face) {
    // A negative height asks for an em of 1000 units, large enough for rounding not to matter in
    // the ratio.
    const std::unique_ptr<TrueTypeFont> font =
        CreateFontIndirect({.file = FindInstalledFace(face)->file, .height = -1000});
    double top = 0;
    double left = 1000;
    double right = 0;
    const auto outline = font->Outline('H');
    // Ends of segments are enough because an H has straight sides. Its foot stands on the
    // baseline, so the highest y is its height.
    for (const GlyphContour& contour : outline.value()) {
        for (const GlyphSegment& segment : contour.segments) {
            top = std::max(top, segment.end.y);
            left = std::min(left, segment.end.x);
            right = std::max(right, segment.end.x);
        }
    }
    // Four letters are as wide as three advances and the ink of the last one, which is what the
    // text HHHH shows.
    return (3 * font->CharWidth('H') + right - left) / top;
}

// Text is Macintosh text, except in the symbol font.
TEST(Pict, TextIsRecodedFromMacintoshLetters) {
    // Font 21 is recoded: 0x9F becomes 0xFC and the bullet 0xA5 becomes 0x95. Font 23, the symbol
    // font, keeps its codes. The literals are split because b and a are hexadecimal digits and
    // would be read into the escape before them.
    const std::pair<std::int16_t, std::string> cases[] = {{21,
                                                           "L\xFC"
                                                           "bars \x95"},
                                                          {23,
                                                           "L\x9F"
                                                           "bars \xA5"}};
    for (const auto& [font, text] : cases) {
        Pict file;
        file.Words(TxFont, font)
            .Add(LongText, Big().U16(50, 10).U8(8).Text("L\x9F"
                                                        "bars \xA5"));
        const Drawing drawing{"PCT", file};
        ASSERT_EQ(drawing.Ops<op::Text>().size(), 1U);
        EXPECT_EQ(drawing.Ops<op::Text>().front().text, text) << font;
    }
}

// Signs and Greek letters that the ANSI page lacks are drawn in the symbol font, each run where the one before ends.
TEST(Pict, MacintoshSignsAreDrawnInTheSymbolFont) {
    Pict file;
    file.Words(TxSize, 24).Words(TxFont, 21).Words(TxFace, 0x0100);
    file.Add(LongText, Big().U16(50, 10).U8(9).Text("2\xB9r \xAD \xB0\xDE\xC6"));
    const Drawing drawing{"PCT", file, "PCT_DEFAULT=Arial"};
    // The nine letters make eight runs that alternate between the text font and the symbol font.
    // The ligature 0xDE has no sign of its own and is spelt as f and i in the text font.
    EXPECT_THAT(drawing.Ops<op::Text>(),
                ElementsAre(Field(&op::Text::text, "2"), Field(&op::Text::text, "p"), Field(&op::Text::text, "r "),
                            Field(&op::Text::text, "\xB9"), Field(&op::Text::text, " "), Field(&op::Text::text, "\xA5"),
                            Field(&op::Text::text, "fi"), Field(&op::Text::text, "D")));
    const auto fonts = drawing.Ops<op::SelectFont>();
    ASSERT_EQ(fonts.size(), 8U);
    // Odd runs use the symbol font, which takes over the bold face of the text; the even ones
    // return to the font they started with.
    EXPECT_EQ(FontFindById(drawing.source, fonts[1].value)->name, "symbol b");
    EXPECT_EQ(fonts[2].value, fonts[0].value);
    const auto places = drawing.Ops<op::MoveTo>();
    for (std::size_t run = 1; run < fonts.size(); ++run)
        EXPECT_GT(places.at(run).to.x, places.at(run - 1).to.x) << run;
}

TEST(Pict, TextIsAsWideAsItsFaceDrawsIt) {
    Pict file;
    file.Words(TxSize, 72).Words(TxFont, 21).Add(LongText, Big().U16(200, 20).U8(4).Text("HHHH"));
    const Rect ink = InkBounds(Convert("PCT", file, "BMP", "PCT_DEFAULT=Arial").picture);
    // A ratio of width to height does not depend on the resolution of the converted picture.
    const double ratio = static_cast<double>(ink.right - ink.left) / (ink.bottom - ink.top);
    EXPECT_NEAR(ratio, WidthForHeightOfH("Arial"), 0.03 * ratio);
}

// A line from the pen after text starts where the face's letters end, in plain and in stretched text.
TEST(Pict, ThePenMovesOnByTheFacesAdvance) {
    const std::unique_ptr<TrueTypeFont> arial =
        CreateFontIndirect({.file = FindInstalledFace("Arial")->file, .height = -73});  // 72 points at 73 dpi.
    const struct {
        int across;
        double advance;
    } cases[] = {{1, 4.0 * arial->CharWidth('H')}, {2, 8.0 * arial->CharWidth('H')}};
    for (const auto& [across, advance] : cases) {
        Pict file;
        file.Words(TxSize, 72).Words(TxFont, 21).Words(TxRatio, 1, across, 1, 1);
        // The short line goes straight down from the pen, so its x is where the text ended: 20
        // plus four advances, or eight with the ratio 2.
        file.Add(LongText, Big().U16(200, 20).U8(4).Text("HHHH")).Add(ShortLineFrom, Big().U8(0, 50));
        const auto lines = Drawing{"PCT", file, "PCT_DEFAULT=Arial"}.Ops<op::LineTo>();
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_NEAR(lines[0].to.x, 20 + advance, 0.02 * advance) << across;
    }
}

// TxRatio stretches the face's own proportions: twice as wide across, twice as wide on the page.
TEST(Pict, StretchedTextIsTheFaceStretched) {
    const auto inkWidth = [](int across, int over) {
        Pict file;
        // The ratio holds y before x, first the numerators and then the denominators, so `across`
        // and `over` are the horizontal pair.
        file.Words(TxSize, 72).Words(TxFont, 21).Words(TxRatio, 1, across, 1, over);
        file.Add(LongText, Big().U16(200, 20).U8(2).Text("HH"));
        const Rect ink = InkBounds(Convert("PCT", file, "BMP", "PCT_DEFAULT=Arial").picture);
        return static_cast<double>(ink.right - ink.left);
    };
    const double plain = inkWidth(1, 1);
    EXPECT_NEAR(inkWidth(2, 1), 2 * plain, 0.04 * plain);
    EXPECT_NEAR(inkWidth(2, 3), 2 * plain / 3, 0.04 * plain);
}

TEST(Pict, GrowsToWhatIsDrawnWithinItsClip) {
    // Version 1 has opcodes of one byte and no alignment, so the file is built without Pict. The
    // line runs to x = 90 and widens the frame of 50.
    const ByteVector version1 = Big().Fill(514).U16(0, 0, 50, 50).U8(0x11, 1, Line).U16(0, 0, 20, 90).U8(EndPicture);
    EXPECT_EQ(Drawing("PCT", version1).Area(), (Rect{0, 0, 90, 50}));
    // Here the line starts at (-20, -10), so the area must grow to the left and upwards while it
    // keeps the frame's far corner.
    const ByteVector beforeFrame = Big().Fill(514).U16(0, 0, 50, 50).U8(0x11, 1, Line).U16(-10, -20, 30, 20).U8(0xFF);
    const Drawing widened{"PCT", beforeFrame};
    EXPECT_EQ(widened.Area(), (Rect{-20, -10, 50, 50}));
    widened.Expect({{-15, -5, '#', "the line, left of the frame"}, {45, 45, '.', "the frame's far corner"}});
    // The clip region as stored: its size, then top, left, bottom and right.
    const struct {
        std::vector<std::int16_t> region;
        Rect area;
        std::string_view what;
    } cases[] = {
        {{10, 2, 1, 50, 60}, {1, 2, 60, 50}, "the frame"},
        {{10, -32767, -32767, 32767, 32767}, {0, 0, 90, 50}, "wide open"},
        {{10, -5, -5, 40, 75}, {0, 0, 75, 50}, "wider than the frame, narrower than the line"},
        {{12, -32767, -32767, 32767, 32767, 0}, {0, 0, 90, 50}, "wide open, with scan lines"},
        {{10, 0, 0, 0, 0}, {0, 0, 90, 50}, "empty"},
    };
    for (const auto& [region, area, what] : cases) {
        Pict clipped;
        // The header holds a frame of its own, from (1, 2) to (60, 50), which replaces the 400 by
        // 300 of Pict. The area expected is this frame joined with what the clip leaves of the
        // line from (0, 0) to (90, 20). An empty clip counts as none.
        clipped.Words(Header, -2, 0, 0, 0, 0, 0, 2, 1, 50, 60, 0, 0);
        ByteBuilder clip = Big();
        for (const std::int16_t word : region)
            clip.U16(word);
        clipped.Add(Clip, clip).Words(Line, 0, 0, 20, 90);
        EXPECT_EQ(Drawing("PCT", clipped).Area(), area) << what;
    }
}

TEST(Pict, RefusesWhatItCannotDraw) {
    const Pixels unpacked{.rowBytes = 8, .bits = 32, .bounds = {0, 0, 2, 1}, .packType = 1};
    // The frame has no width, so the file is not taken for a picture. The other refusals come
    // after the format has been accepted.
    EXPECT_EQ(OpenStatus("PCT", Pict{{0, 0, 0, 5}}), Status::WrongFlavour);
    EXPECT_EQ(OpenStatus("PCT", Pict{}.Words(0x1D, 0, 0, 0)), Status::Corrupt);
    EXPECT_EQ(OpenStatus("PCT", Pict{}.Words(PnPixPat, 1)), Status::Corrupt);
    EXPECT_EQ(OpenStatus("PCT", Pict{}.Add(DirectBitsRect, unpacked.With(ByteVector(8)))), Status::Corrupt);
    const Pixels packed{.rowBytes = 10, .bits = 8, .bounds = {0, 0, 10, 3}};
    // The packed length says 40 bytes where two follow. Three rows are announced, but the first
    // already runs past the end.
    EXPECT_EQ(OpenStatus("PCT", Pict{}.Add(PackBitsRect, packed.With(Big().U8(40, 9, 1)))), Status::Corrupt)
        << "A row longer than the rest of the file";
    EXPECT_EQ(OpenStatus("PCT", Pict{}.Words(kPaintRegion, 12, 0, 0, 32000, 32000, 0x7FFF)), Status::OutOfBounds);
    // A mask has one bit per unit, so 4000 by 4000 takes 2,000,000 bytes. The three regions are
    // refused for their sum, which shows that the limit runs over the file and not over a single
    // region.
    Pict regions;
    for (int region = 0; region < 3; ++region)
        regions.Words(kPaintRegion, 12, 0, 0, 4000, 4000, 0x7FFF);
    EXPECT_EQ(OpenStatus("PCT", regions), Status::OutOfBounds) << "Masks of 6 MB from a file of 70 bytes";
}

TEST(Pict, AFileCutShortKeepsWhatWasDrawnAndSaysSo) {
    Pict file;
    file.Words(kPaintRect, 10, 10, 50, 50).Words(kPaintRect, 100, 100, 150, 150);
    const Pixels pixels{4, 8, {0, 0, 4, 2}};
    // Rows have 4 bytes, so cutting 4 removes the second row. The first was read, and the picture
    // is kept with a warning.
    const Pict bitmap = Pict{{0, 0, 4, 2}}.Add(BitsRect, pixels.With(Big().U8(1, 1, 2, 2, 3, 3, 1, 1)));
    const ExpectedOutcome cases[] = {
        {file, Status::Ok, {}, "whole"},
        {file.Cut(), Status::Ok, {Warning::CutShort}, "without its end opcode"},
        {file.Cut(3), Status::Ok, {Warning::CutShort}, "in its last rectangle"},
        {bitmap.Cut(4), Status::Ok, {Warning::CutShort}, "in the rows of its pixel map"},
        {Pict{}.Words(PnSize, 3, 3).Cut(), Status::UnexpectedEnd, {}, "nothing drawn"},
    };
    ExpectOutcomes("PCT", cases);
    const Drawing cut{"PCT", file.Cut(3)};
    cut.Expect({{30, 30, '#', "the rectangle read"}, {125, 125, '.', "the one cut"}});
}

}  // namespace
}  // namespace qv
