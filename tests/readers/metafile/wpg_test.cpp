// The reader of WordPerfect graphics.

#include "rendering.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Builds WordPerfect graphics byte by byte and checks what the reader makes of them: points of a
// rendered drawing, pixel rows of a lone bitmap, or statuses and warnings. A Wpg writes the file
// header, then appends one record per call, and its conversion to ByteVector yields the file to
// read. Order matters, since colour maps, brushes and line styles act on the shapes that follow
// them. Expected points are in picture units with y growing upwards, so the top row of a bitmap
// lies at the larger y.
ByteBuilder Data() {
    return ByteBuilder{};
}

constexpr int kEnd2 = 16;

class Wpg {
public:
    // The records start after a gap.
    explicit Wpg(int version) : version_{version} {
        // The header takes 4 + 4 + 4 bytes and the gap 8, which gives the 20 stated as the start
        // of the records. The gap is filled with 16, the type of the end record in both versions,
        // so reading records from the gap instead of that offset would not find the picture.
        bytes_.U8(0xFF).Text("WPC").U32(20).U8(1, 22, version, 0).Fill(8, 16);
    }

    Wpg& Add(int type, Bytes data = {}) {
        version_ == 1 ? bytes_.U8(type) : bytes_.U8(4, type, 0);
        // Every length is written in its longest form: 0xFF, then a high word whose top bit marks
        // the form, then the low word. The high word is fixed, so the data must stay below 65,536
        // bytes.
        bytes_.U8(0xFF).U16(0x8000, data.size()).Add(data);
        return *this;
    }

    Wpg& Words(int type, auto... words) { return Add(type, Data().U16(words...)); }
    // Version 2 files get their end record here, version 1 files where a test adds it.
    operator ByteVector() const { return version_ == 2 ? Wpg{*this}.Add(kEnd2).bytes_ : bytes_; }
    // Without the end record that the conversion adds, and without the last `missing` bytes.
    ByteVector Cut(std::size_t missing = 0) const {
        // The iterators need a ByteVector, and `missing` must not exceed its size. Copying bytes_
        // directly, not through the conversion above, is what leaves out the end record of version
        // 2.
        const ByteVector bytes = bytes_;
        return {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(missing)};
    }

private:
    int version_;
    ByteBuilder bytes_;
};

// Names without a number count on from the one before, so kEllipse is 9, kStart 15 and kEnd 16. A
// name inserted in between would shift the types after it.
enum Wpg1Record {
    kFill = 1,
    kLine,
    kMarker,
    kPolymarker,
    kSegment,
    kPolyline,
    kRectangle,
    kPolygon,
    kEllipse,
    kBitmap = 11,
    kText,
    kTextStyle,
    kColourMap,
    kStart,
    kEnd,
    kPlacedBitmap = 20
};
enum Wpg2Record {
    kStart2 = 1,
    kPalette2 = 12,
    kBitmapData = 14,
    kTextData = 15,
    kPolyline2 = 21,
    kPolycurve = 23,
    kRectangle2 = 24,
    kArc = 25,
    kBitmap2 = 27,
    kTextLine = 28,
    kBrush = 49
};

// Red, green and blue take the place of colours 1 to 3.
Wpg Version1() {
    // The picture is 400 by 300 units. The map starts at colour 1 and holds 3 entries of red,
    // green and blue. No end record is added, so a test that wants a whole file adds kEnd last.
    return Wpg{1}.Words(kStart, 1, 400, 300).Add(kColourMap, Data().U16(1, 3).U8(255, 0, 0, 0, 255, 0, 0, 0, 255));
}

// Red above blue, followed by bytes that are no record.
ByteVector PlacedBitmap(int x, int y, int rotation = 0) {
    // At 4 bits a row of four pixels is 2 bytes. 0x82 repeats 0x11 twice for the red row, and 2
    // copies the two bytes 0x33 for the blue one. The trailing kEnd and 0 look like an end record,
    // so a reader that went on after the last row, not after the record's stated length, would
    // stop there.
    return Data().U16(rotation, x, y, x + 40, y + 40, 4, 2, 4, 75, 75).U8(0x82, 0x11, 2, 0x33, 0x33).U8(kEnd, 0);
}

constexpr int kFilled = 0x2000;
constexpr int kClosed = 0x4000;
constexpr int kOutlined = 0x8000;

TEST(Wpg, Version1DrawsEachKindOfPrimitive) {
    Wpg file = Version1();
    file.Add(kLine, Data().U8(1, 3).U16(3)).Add(kFill, Data().U8(1, 1));
    file.Words(kSegment, 10, 10, 50, 50)
        .Words(kPolyline, 3, 70, 10, 110, 10, 110, 50)
        .Words(kRectangle, 130, 10, 40, 40);
    // An ellipse is given by its centre, its radii, a rotation, a start and an end angle, and a
    // kind: 1 is expected as a pie, 2 as a chord and 0 as an open arc.
    file.Words(kPolygon, 3, 190, 10, 250, 10, 220, 60).Words(kEllipse, 310, 35, 40, 20, 0, 0, 360, 0);
    // The chord's centre is 90, 100 and its radius 40. The point 115, 125 is 25 + 25 = 50 along
    // both axes, beyond the chord at 40 but within the circle, so it is red. The point 100, 110
    // adds up to only 20 and stays empty.
    file.Words(kEllipse, 20, 100, 40, 40, 0, 0, 90, 1).Words(kEllipse, 90, 100, 40, 40, 0, 0, 90, 2);
    file.Words(kEllipse, 160, 100, 40, 40, 0, 0, 90, 0)
        .Add(kMarker, Data().U8(2, 2).U16(30))
        .Words(kPolymarker, 1, 250, 120);
    file.Add(kLine, Data().U8(0, 3).U16(3)).Words(kSegment, 300, 100, 380, 100).Add(kFill, Data().U8(1, 40));
    // Nothing between records 47 and 48 is to be drawn, so the second rectangle must leave no ink.
    // Record 48 has to come before the bitmaps and the text, which are expected again.
    file.Words(kRectangle, 300, 120, 40, 30).Add(47).Words(kRectangle, 350, 120, 40, 30).Add(48);
    file.Add(kPlacedBitmap, PlacedBitmap(20, 200)).Add(kPlacedBitmap, PlacedBitmap(100, 240));
    file.Add(kTextStyle, Data().U16(20, 30).Fill(18)).Add(kText, Data().U16(4, 200, 220).Text("Text")).Add(kEnd);
    const Drawing drawing{"WPG", file};
    drawing.Expect({
        {30, 30, 'B', "line"},
        {110, 30, 'B', "polyline"},
        {150, 30, 'R', "rectangle"},
        {220, 30, 'R', "polygon"},
        {340, 35, 'R', "ellipse"},
        {30, 110, 'R', "pie"},
        {115, 125, 'R', "chord"},
        {100, 110, '.', "between chord and centre"},
        {188, 128, 'B', "arc"},
        {180, 120, '.', "inside the arc"},
        {262, 120, 'G', "marker"},
        {340, 100, '.', "line of style 0"},
        {320, 135, 'R', "a colour outside the colour map"},
        {370, 135, '.', "skipped record"},
        {40, 230, 'R', "top row of a bitmap"},
        {40, 210, 'B', "its bottom row"},
        {120, 270, 'R', "second bitmap"},
    });
    // Where each stroke falls depends on the font, so the text is checked by its share of ink and
    // not by points.
    EXPECT_GT(drawing.InkShare({200, 220, 280, 250}), 0.02);
}

TEST(Wpg, PolygonsTooLongForOneOperatorAreStillFilled) {
    const std::vector<Point> outline = LongRectangle();
    // The count and the points have the same layout in both versions, so one builder serves both
    // files; version 2 only puts its flags before them.
    ByteBuilder points = Data().U16(outline.size());
    for (const Point point : outline)
        points.U16(point.x, point.y);
    Wpg first = Version1();
    first.Add(kFill, Data().U8(1, 1)).Add(kPolygon, points).Add(kEnd);
    Drawing{"WPG", first}.Expect({{200, 150, 'R', "version 1"}});

    Wpg second{2};
    second.Add(kStart2, Data().U16(1200, 1200).U8(0).U16(0, 0, 0, 0, 0, 0, 400, 300))
        .Add(kBrush, Data().U8(0, 255, 0, 0, 0))
        .Add(kPolyline2, Data().U16(kFilled | kClosed).Add(points));
    Drawing{"WPG", second}.Expect({{200, 150, 'R', "version 2"}});
}

TEST(Wpg, APlacedBitmapCoversItsBox) {
    // Four by two pixels over 37 by 29 units; bands count their rows from the top of the picture.
    const ByteVector bitmap = Data().U16(0, 23, 31, 60, 60, 4, 2, 4, 75, 75).U8(0x82, 0x11, 2, 0x33, 0x33);
    // The segment keeps the bitmap from being alone on its page. Alone and upright, it would
    // become the whole picture in its own pixels, with no box to measure.
    const Drawing drawing{"WPG", Version1()
                                     .Add(kLine, Data().U8(1, 3).U16(3))
                                     .Add(kPlacedBitmap, bitmap)
                                     .Words(kSegment, 0, 0, 10, 10)
                                     .Add(kEnd)};
    const std::array<double, 4> covered = ImagesCover(drawing.source, drawing.ops);
    // Left, top, right and bottom, with rows counted downwards: in a picture 300 units high, 60
    // becomes 300 - 60 = 240 and 31 becomes 269.
    const std::array<double, 4> wanted{23, 240, 60, 269};
    for (std::size_t side = 0; side < covered.size(); ++side)
        EXPECT_NEAR(covered[side], wanted[side], 0.5) << side;
}

TEST(Wpg, BitmapRowsRepeatAcrossBands) {
    // The first ten bytes are the header of a bitmap without a box. 0x80, 2 gives two bytes of
    // 0xFF, a white row. The copy of three bytes fills the second row, and its surplus 0xAA must
    // not reach a later one. 0, 2 repeats that row twice, and the nine bytes of 0x55 are cut off
    // at the end of the last row.
    const ByteVector rows = Data().U16(16, 5, 1, 300, 300).U8(0x80, 2).U8(3, 0xF0, 0x0F, 0xAA).U8(0, 2).U8(0x89, 0x55);
    const RasterResult result = ReadRaster("WPG", Version1().Add(kBitmap, rows), "BUFFERSIZE=4");
    ASSERT_OK(result.status);
    EXPECT_THAT(result.pages.at(0).Rows(), ElementsAre("................", "....########....", "....########....",
                                                       "....########....", "#.#.#.#.#.#.#.#."));
    // Fourteen bytes are the header, the whole first row and the beginning of the second, so one
    // row can be kept. Ten bytes are the header alone, which leaves nothing to show.
    const RasterResult cut = ReadRaster("WPG", Version1().Add(kBitmap, Bytes{rows}.first(14)));
    ASSERT_OK(cut.status);
    EXPECT_EQ(cut.pages.at(0).Rows().at(0), "................") << "the row that the file holds";
    EXPECT_THAT(Convert("WPG", Version1().Add(kBitmap, Bytes{rows}.first(14))).warnings,
                ElementsAre(Warning::CutShort));
    EXPECT_EQ(ReadRaster("WPG", Version1().Add(kBitmap, Bytes{rows}.first(10))).status, Status::UnexpectedEnd)
        << "no row";
}

TEST(Wpg, ALoneUprightBitmapIsTheWholePicture) {
    EXPECT_THAT(Convert("WPG", Version1().Add(kPlacedBitmap, PlacedBitmap(20, 20)).Add(kEnd)).picture.Rows(),
                ElementsAre("RRRR", "BBBB"));
    // A rotated bitmap is drawn on the page instead, so the picture is wider than the bitmap's
    // four pixels and a warning tells of it.
    const Converted rotated = Convert("WPG", Version1().Add(kPlacedBitmap, PlacedBitmap(20, 20, 90)).Add(kEnd));
    EXPECT_GT(rotated.picture.width, 4);
    EXPECT_THAT(rotated.warnings, ElementsAre(Warning::WpgRotatedRaster));
}

TEST(Wpg, Version2DrawsEachKindOfPrimitive) {
    constexpr int kMoved = 0x02;
    constexpr int kScaled = 0x08;
    constexpr int kWithId = 0x20;
    constexpr int kSolid = kFilled | kClosed | kOutlined;
    Wpg file{2};
    file.Add(kStart2, Data().U16(1200, 1200).U8(0).U16(0, 0, 0, 0, 0, 0, 400, 300))
        .Add(kBrush, Data().U8(0, 255, 0, 0, 0));
    // The id takes two words here, 0x8000 and 7. A reader that skipped only one would take 7 for
    // the number of points.
    file.Words(kPolyline2, kSolid | kWithId, 0x8000, 7, 3, 10, 10, 70, 10, 40, 60);
    // The scale factors have 16 bits of fraction, so they are 2 and 1, and the shift is 100 to the
    // right. Scaling comes first: x of 0, 30 and 15 becomes 100, 160 and 130, which puts 130, 30
    // inside the triangle.
    file.Add(kPolyline2, Data()
                             .U16(kSolid | kMoved | kScaled)
                             .U32(2 << 16, 1 << 16)
                             .U16(0)
                             .U32(100)
                             .U16(0)
                             .U32(0)
                             .U16(3, 0, 10, 30, 10, 15, 60));
    file.Words(kArc, kSolid, 250, 40, 40, 20, 0, 0, 0, 0, 0).Words(kArc, kOutlined, 350, 40, 30, 30, 1, 0, 0, 1, 0);
    // Both colours of this two-colour brush are blue, so the shapes after it are blue however the
    // two are combined.
    file.Add(kBrush, Data().U8(1).U16(2).U8(0, 0, 255, 0, 0, 0, 255, 0));
    file.Words(kPolyline2, kFilled | kOutlined, 3, 10, 100, 40, 160, 70, 100);
    // Each node is a control point, the node itself and another control point. Halfway, the curve
    // reaches y = (100 + 3 * 180 + 3 * 180 + 100) / 8 = 160 at x = 130, where the outline is
    // expected.
    file.Words(kPolycurve, kOutlined, 2, 0, 0, 100, 100, 100, 180, 160, 180, 160, 100, 0, 0);
    file.Words(kPolycurve, kSolid, 2, 200, 100, 200, 140, 200, 180, 260, 180, 260, 140, 260, 100);
    const Drawing drawing{"WPG", file};
    // The pitch is in tenths of a micrometre: 254,000 / 1200 = 211.7, rounded up.
    EXPECT_EQ(drawing.source.pitchX, 212);
    drawing.Expect({
        {40, 30, 'R', "polygon after an id"},
        {130, 30, 'R', "transformed polygon"},
        {280, 40, 'R', "ellipse, without the transformation before it"},
        {380, 40, '.', "open arc"},
        {40, 120, 'B', "filled open polyline"},
        {25, 130, '#', "its outline"},
        {130, 160, '#', "open curve"},
        {130, 100, '.', "which is not closed"},
        {230, 120, 'B', "closing half of a closed curve"},
    });
    // The open triangle's missing edge would run along y = 100 from 70 back to 10, so a black
    // point here would mean that the outline had been closed.
    EXPECT_NE(drawing.At(40, 100), kBlack);
}

// 400 by 300 units of 1/1200 inch; colours 1 to 3 are red, blue and green.
Wpg Version2() {
    Wpg file{2};
    file.Add(kStart2, Data().U16(1200, 1200).U8(0).U16(0, 0, 0, 0, 0, 0, 400, 300));
    return file.Add(kPalette2, Data().U16(0, 4).U8(0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0));
}

// A bitmap over the box, of 300 pixels to the inch, then its pixels: width, height, depth code, coding and rows.
Wpg& AddBitmap(Wpg& file, Rect box, Bytes pixels) {
    // The box must come before the pixels, since pixels without a place are not drawn. The file is
    // changed in place and returned by reference, so callers need a named Wpg.
    return file.Add(kBitmap2, Data().U16(0, box.left, box.top, box.right, box.bottom, 300, 300))
        .Add(kBitmapData, pixels);
}

// Each, alone on its page, is the whole picture, as ImageMagick and libwpg read it too.
TEST(Wpg, Version2BitmapsInEachDepthAndCoding) {
    // Run counts are one less than their length, unlike in version 1: 0x82, 1 is three red pixels,
    // 0x00, 3 copies one green pixel and 0x83, 2 is four blue ones.
    const struct {
        ByteVector pixels;
        std::vector<std::string> rows;
        std::string_view what;
    } cases[] = {
        {Data().U16(4, 2).U8(4, 0, 1, 1, 1, 3, 2, 2, 2, 2), {"RRRG", "BBBB"}, "8 bits as they are"},
        {Data().U16(4, 2).U8(4, 1, 0x82, 1, 0x00, 3, 0x83, 2), {"RRRG", "BBBB"}, "8 bits in runs"},
        {Data().U16(4, 2).U8(3, 0, 0x12, 0x30, 0x33, 0x21), {"RBG#", "GGBR"}, "4 bits"},
        {Data().U16(8, 2).U8(1, 0, 0xF0, 0x0F), {"RRRR####", "####RRRR"}, "1 bit"},
        {Data().U16(4, 3).U8(8, 1, 0x7D, 3, 0x83, 255, 0, 0, 0xFE, 0, 0x7F, 1, 0xFF, 0, 0xFD, 0),
         {"RRRR", "RRRR", "##.R"},
         "true colour in runs of samples, a repeated row, black, white and the last sample again"},
        {Data().U16(4, 3).U8(4, 1, 0x83, 1), {"RRRR", "####", "####"}, "runs that end before the last row"},
    };
    for (const auto& [pixels, rows, what] : cases) {
        Wpg file = Version2();
        EXPECT_THAT(Convert("WPG", AddBitmap(file, {0, 0, 400, 300}, pixels)).picture.Rows(),
                    testing::ElementsAreArray(rows))
            << what;
    }
    Wpg unpainted{2};
    unpainted.Add(kStart2, Data().U16(1200, 1200).U8(0).U16(0, 0, 0, 0, 0, 0, 400, 300));
    EXPECT_THAT(Convert("WPG", AddBitmap(unpainted, {0, 0, 400, 300}, Data().U16(8, 1).U8(1, 0, 0xF0))).picture.Rows(),
                ElementsAre("....####"))
        << "1 bit without a palette";
}

TEST(Wpg, Version2DrawsBitmapsAndTextAmongItsShapes) {
    Wpg file = Version2();
    file.Add(kBrush, Data().U8(0, 255, 0, 0, 0)).Words(kPolyline2, kFilled | kClosed, 3, 10, 10, 100, 10, 10, 60);
    AddBitmap(file, {200, 0, 400, 100}, Data().U16(4, 2).U8(4, 0, 1, 1, 1, 3, 2, 2, 2, 2));
    AddBitmap(file, {250, 200, 390, 290}, Data().U16(4, 2).U8(4, 1, 0x7E, 0));  // Coded in a way not known.
    AddBitmap(file, {110, 0, 190, 100}, Data().U16(4, 2).U8(4, 1, 0x83, 1, 0x80, 2, 0xFE, 0));  // Repeats half a row.
    file.Add(kTextLine, Data().U16(0, 0, 20, 150).U8(0, 0).U16(0)).Add(kTextData, Data().Text("Hi").U8(0));
    const Drawing drawing{"WPG", file, "WPG_DEFAULT=Arial"};
    drawing.Expect({
        {30, 20, 'R', "polygon"},
        {250, 75, 'R', "the bitmap's top row"},
        {390, 75, 'G', "its last pixel"},
        {250, 25, 'B', "its bottom row"},
        {320, 250, '.', "a bitmap that cannot be decoded"},
        {150, 75, '.', "a bitmap whose runs break after its first row"},
    });
    // 12-point text, whose capitals reach about two thirds of its 200 units above the baseline.
    EXPECT_GT(drawing.InkShare({20, 155, 200, 270}), 0.1);
    // Text sits on the baseline at 150, so nothing may show below it. This area also overlaps the
    // box of the bitmap with broken runs, which must leave no ink either.
    EXPECT_EQ(drawing.InkShare({20, 80, 200, 145}), 0);
    EXPECT_EQ(drawing.Ops<op::Text>().at(0).text, "Hi");
}

TEST(Wpg, Version2RefusesAPageWithNothingItCanDraw) {
    const ByteVector unknownDepth = Data().U16(4, 2).U8(5, 0).Fill(16);
    const ByteVector unknownCoding = Data().U16(4, 2).U8(4, 2).Fill(8);
    Wpg rectangle = Version2();
    Wpg depth = Version2();
    Wpg coding = Version2();
    Wpg unplaced = Version2();
    Wpg text = Version2();
    const std::pair<ByteVector, std::string_view> cases[] = {
        {rectangle.Words(kRectangle2, kFilled, 10, 10, 100, 100, 0, 0), "a rectangle"},
        {AddBitmap(depth, {0, 0, 400, 300}, unknownDepth), "a bitmap of an unknown depth"},
        {AddBitmap(coding, {0, 0, 400, 300}, unknownCoding), "a bitmap of an unknown coding"},
        {unplaced.Add(kBitmapData, Data().U16(4, 2).U8(4, 0).Fill(8)), "a bitmap without a place"},
        {text.Add(kTextData, Data().Text("Hi")), "text without a line"},
    };
    for (const auto& [file, what] : cases)
        EXPECT_EQ(OpenStatus("WPG", file), Status::Corrupt) << what;
    Wpg drawn = Version2();
    // The same bitmap that is refused alone is passed over when the page has a line to show.
    AddBitmap(drawn, {0, 0, 400, 300}, unknownCoding).Words(kPolyline2, 0x8000, 2, 10, 10, 100, 100);
    EXPECT_OK(OpenStatus("WPG", drawn)) << "beside a line";
}

TEST(Wpg, Version2TakesTheWholePartOfPreciseCoordinates) {
    // The flag 1 makes coordinates 32 bits wide, with the fraction in the low word. Fill passes
    // over four of them, and 9, 10 then reads as 10 and a small fraction.
    const ByteVector start = Data().U16(0, 600).U8(1).Fill(16).U16(9, 10, 9, 20, 9, 110, 9, 70);
    const Drawing drawing{"WPG", Wpg{2}.Add(kStart2, start)};
    EXPECT_EQ(drawing.Area(), (Rect{10, 20, 110, 70}));
    EXPECT_EQ(drawing.source.pitchX, 424);
}

TEST(Wpg, NeedsItsStartAndEnd) {
    EXPECT_EQ(OpenStatus("WPG", Version1()), Status::WrongFlavour);
    EXPECT_EQ(OpenStatus("WPG", Wpg{1}.Add(kEnd)), Status::Corrupt);
    EXPECT_EQ(OpenStatus("WPG", Wpg{2}.Add(kBrush)), Status::Corrupt);
}

TEST(Wpg, AFileCutShortKeepsWhatWasDrawnAndSaysSo) {
    const Wpg lines =
        Version1().Add(kLine, Data().U8(1, 1).U16(3)).Words(kSegment, 10, 10, 390, 10).Words(kSegment, 10, 50, 390, 50);
    // The last four bytes are the blue row's two and the two that follow the pixels. Cutting them
    // leaves the red row whole, enough to keep the bitmap.
    const Wpg bitmap = Version1().Add(kLine, Data().U8(1, 1).U16(3)).Add(kPlacedBitmap, PlacedBitmap(20, 20));
    Wpg version2 = Version2();
    version2.Words(kPolyline2, 0x8000, 2, 10, 10, 100, 100).Words(kPolyline2, 0x8000, 2, 10, 50, 100, 50);
    // With something drawn, a cut file opens with a warning. With nothing drawn it fails, and the
    // status differs: WrongFlavour for version 1, UnexpectedEnd for version 2.
    const ExpectedOutcome cases[] = {
        {Wpg{lines}.Add(kEnd), Status::Ok, {}, "version 1, whole"},
        {lines.Cut(), Status::Ok, {Warning::CutShort}, "version 1, without its end record"},
        {lines.Cut(2), Status::Ok, {Warning::CutShort}, "version 1, in its last record"},
        {bitmap.Cut(4), Status::Ok, {Warning::CutShort}, "version 1, in the rows of a bitmap"},
        {Version1().Cut(), Status::WrongFlavour, {}, "version 1, nothing drawn"},
        {version2, Status::Ok, {}, "version 2, whole"},
        {version2.Cut(), Status::Ok, {Warning::CutShort}, "version 2, without its end record"},
        {version2.Cut(2), Status::Ok, {Warning::CutShort}, "version 2, in its last record"},
        {Version2().Cut(), Status::UnexpectedEnd, {}, "version 2, nothing drawn"},
    };
    ExpectOutcomes("WPG", cases);
}

}  // namespace
}  // namespace qv
