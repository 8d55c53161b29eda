// The Windows metafile reader: its headers, its coordinate space, and the operators that records become.

#include "readers/metafile/wmf/wmf.h"

#include <numeric>

#include "platform/truetype.h"

#include "raster/band_access.h"
#include "readers/metafile/drawing.h"
#include "rendering.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/files.h"
#include "support/metafile.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using F = WmfFunction;

constexpr Rgb kRed{255, 0, 0};

// A font record for Arial, upright and `height` units high.
ByteBuilder UprightArial(int height) {
    // The words are height, width, escapement, orientation and weight, and then come eight bytes
    // of style and matching. The negative height asks for an em of that size rather than a cell,
    // and zero escapement keeps the line level, unlike the fonts here that run up the page. Align
    // pads the name, since records are counted in 16-bit words.
    return ByteBuilder{}.U16(-height, 0, 0, 0, 400).U8(0, 0, 0, 0, 0, 0, 0, 0).Text("Arial").Align(2);
}

// Runs the reader over a metafile in memory and keeps its result for the checks: the device with
// the picture's place and flags, the status, and the operators. Most tests build a file record by
// record, play it here and compare one kind of operator or the path. Nothing is drawn at this
// stage; tests that look at pixels go through Drawing or Convert instead.
struct Played {
    // Takes raw bytes and leaves the status unchecked, so that damaged files can be played and
    // their failure compared. The members are initialised in the order of their declaration, and
    // that order matters: reading the status fills the device, and the operators are taken from it
    // afterwards.
    explicit Played(ByteVector file)
        : device{"WMF", std::move(file)}, status{WmfReadOpen(device)}, ops{AllOps(device.ops)} {
        // The first four operators are dropped, so that the expected lists hold just what the
        // file's own records cause. A file that fails early may have fewer, hence the minimum,
        // without which the erase would run past the end.
        constexpr std::size_t kOpeningAttributes = 4;
        ops.erase(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(std::min(ops.size(), kOpeningAttributes)));
    }

    // For well-formed files: a status other than Ok is a failure of the test that built the file.
    explicit Played(const Metafile& file) : Played{file.Data()} { EXPECT_OK(status); }

    template <class Payload>
    std::vector<Payload> All() const {
        return OpsOfKind<Payload>(ops);
    }

    // Works for operators whose payload has a member called value; the element type is taken from
    // that member, so enums and colours are compared as such.
    template <class Payload>
    auto Values() const {
        std::vector<decltype(Payload::value)> values;
        for (const Payload& payload : All<Payload>())
            values.push_back(payload.value);
        return values;
    }

    // Where the moves and lines go.
    std::vector<Point> Path() const {
        // Moves that belong to other shapes are included. An ellipse, for one, contributes its
        // centre, because the reader moves there before the arc.
        std::vector<Point> points;
        for (const StoredOp& op : ops) {
            if (op.word == Gop::MoveTo || op.word == Gop::LineTo)
                points.push_back(op.word == Gop::MoveTo ? op.As<op::MoveTo>().to : op.As<op::LineTo>().to);
        }
        return points;
    }

    // A band that cannot be read fails the test but stays in the list, so the count is still that
    // of the band operators.
    std::vector<Band> Bands() const {
        std::vector<Band> bands;
        for (const StoredOp& op : ops) {
            if (op.word == Gop::PixmapBand) {
                EXPECT_OK(ReadBand(op, bands.emplace_back()));
            }
        }
        return bands;
    }

    // These three are initialised from top to bottom, each from the one before. Changing their
    // order would read the status or the operators before the device is ready.
    TestDevice device;
    Status status;
    std::vector<StoredOp> ops;
};

// Parameters are written as they stand in the file, with the last one of the Windows call first,
// so y comes before x and a height before a width. In the fourth case the origin is x 200, y 100
// and the extent 400 by -300: y runs from 100 down to -200, which gives the lowest corner (200,
// -200) and a y axis that points up. A zero extent is ignored in favour of the default 5000 by
// 5000.
TEST(Wmf, HeadersAndWindowsGiveThePictureItsExtent) {
    const struct {
        Metafile file;
        std::array<int, 5> placeAndPitch;
        bool yUp;
    } cases[] = {
        {Metafile{}, {0, 0, 5000, 5000, 177}, false},
        {Metafile{{10, 20, 1000, 500}, 2540}, {10, 20, 990, 480, 101}, false},
        {Metafile{{0, 500, 1000, 0}, 0}, {0, 0, 1000, 500, 177}, true},
        {Metafile{}(F::SetWindowOrg, 100, 200)(F::SetWindowExt, -300, 400), {200, -200, 400, 300, 177}, true},
        {Metafile{}(F::SetWindowExt, 0, 0), {0, 0, 5000, 5000, 177}, false},
    };
    for (const auto& [file, expected, yUp] : cases) {
        const Played played{file};
        const Device& device = played.device;
        EXPECT_EQ((std::array<int, 5>{device.x, device.y, device.width, device.height, device.pitchX}), expected);
        EXPECT_EQ(device.flags.Has(DeviceFlag::YUp), yUp);
    }
}

// The common window takes the smallest origin and the largest extents, here (0, 50) and 2000 by
// 300, and each point is mapped from the window in force when it was read. The move to x 103, y 60
// in the window at (100, 50) of 1000 by 100 becomes 3 * 2000 / 1000 = 6 and 50 + 10 * 300 / 100 =
// 80.
TEST(Wmf, SeveralWindowsAreMappedIntoOne) {
    Metafile file;
    file(F::SetWindowOrg, 50, 100)(F::SetWindowExt, 100, 1000)(F::MoveTo, 60, 103);
    file(F::SetWindowOrg, 70, 0)(F::SetWindowExt, 100, 2000)(F::LineTo, 70, 3);
    // Each pair is a denominator and then its numerator, first for y and then for x. The height
    // grows from 100 to 300 and the width shrinks from 2000 to 1000, so the same x of 3 now lands
    // at 6 instead of 3.
    file(F::ScaleWindowExt, 1, 3, 2, 1)(F::LineTo, 70, 3);
    const Played played{file};
    EXPECT_EQ((std::array{played.device.x, played.device.y, played.device.width, played.device.height}),
              (std::array{0, 50, 2000, 300}));
    EXPECT_THAT(played.Path(), ElementsAre(Point{6, 80}, Point{3, 50}, Point{6, 50}));

    // A negative width mirrors x: -30 of an extent of -100 lies 30 units into the picture.
    EXPECT_THAT(Played{Metafile{}(F::SetWindowExt, 100, -100)(F::MoveTo, 1, -30)}.Path(), ElementsAre(Point{30, 1}));
}

TEST(Wmf, AScaledWindowMapsWhatFollowsEvenWithOneExtent) {
    // The picture keeps the larger extent of 1000, while the window in force for the move is 500
    // wide. Hence x 400 becomes 800 and y 250 becomes 500.
    const Played halved{Metafile{}(F::SetWindowExt, 1000, 1000)(F::ScaleWindowExt, 2, 1, 2, 1)(F::MoveTo, 250, 400)};
    EXPECT_EQ((std::array{halved.device.width, halved.device.height}), (std::array{1000, 1000}));
    EXPECT_THAT(halved.Path(), ElementsAre(Point{800, 500}));

    // When scaling enlarges the window, the enlarged one is the picture's, so coordinates that
    // follow it stay as they are.
    const Played doubled{Metafile{}(F::SetWindowExt, 100, 300)(F::ScaleWindowExt, 1, 2, 1, 2)(F::MoveTo, 150, 450)};
    EXPECT_EQ((std::array{doubled.device.width, doubled.device.height}), (std::array{600, 200}));
    EXPECT_THAT(doubled.Path(), ElementsAre(Point{450, 150}));

    // The y factor is 1 / 1 and the x factor has a denominator of 0, which must be passed over
    // rather than divided by.
    const Played once{Metafile{}(F::SetWindowExt, 100, 300)(F::ScaleWindowExt, 1, 1, 0, 2)(F::MoveTo, 50, 50)};
    EXPECT_THAT(once.Path(), ElementsAre(Point{50, 50})) << "A scale that changes nothing maps nothing";
}

// The extent is the union of the shapes' boxes. The rectangle spans x 40 to 300 and y 20 to 120,
// the ellipse x 10 to 90 and y 150 to 250, so together they start at (10, 20) and measure 290 by
// 230.
TEST(Wmf, WithoutAnyWindowThePictureIsWhatIsDrawn) {
    Metafile file;
    file(F::Rectangle, 120, 300, 20, 40)(F::Ellipse, 250, 90, 150, 10);
    const Played played{file};
    EXPECT_EQ((std::array{played.device.x, played.device.y, played.device.width, played.device.height}),
              (std::array{10, 20, 290, 230}));
    EXPECT_EQ((std::array{Played{Metafile{}}.device.width, Played{Metafile{}(F::SetWindowOrg, 0, 0)}.device.width}),
              (std::array{5000, 5000}))
        << "Nothing drawn, or a window";

    Metafile clipped;
    // The rectangle counts from 50 to 100 only, and the line down x 0 from y 0 to 400 counts as
    // far as 100. Their union is then the whole clip rectangle.
    clipped(F::IntersectClipRect, 100, 100, 0, 0)(F::Rectangle, 300, 300, 50, 50)(F::LineTo, 400, 0);
    const Played visible{clipped};
    EXPECT_EQ((std::array{visible.device.x, visible.device.y, visible.device.width, visible.device.height}),
              (std::array{0, 0, 100, 100}))
        << "What the clip rectangle hides does not count";
}

TEST(Wmf, DamageEndsOrSkipsAsItShould) {
    // The metafile header takes 18 bytes, so 17 end within it. The 60 bytes in the next check are
    // long enough but hold no valid header, which is a different error.
    EXPECT_EQ(Played{ByteVector(17)}.status, Status::UnexpectedEnd);
    EXPECT_EQ(Played{ByteVector(60, 7)}.status, Status::WrongFlavour);
    // The height would become 1000 * 70 = 70,000, more than a 16-bit coordinate holds.
    EXPECT_EQ(Played{Metafile{}(F::SetWindowExt, 1000, 1000)(F::ScaleWindowExt, 1, 70, 1, 1).Data()}.status,
              Status::Corrupt)
        << "An extent beyond the range of coordinates";
    // The origin at x 30,000 and the width of 5000 put the far side at 35,000, beyond 32,767,
    // although each number fits by itself. The two extents differ, so mapping is needed.
    const Metafile farOut = Metafile{}(F::SetWindowOrg, 0, 30000)(F::SetWindowExt, 100, 100)(F::SetWindowExt, 1, 5000);
    EXPECT_EQ(Played{farOut.Data()}.status, Status::Corrupt)
        << "A window whose far side lies beyond them, into which coordinates would be mapped";

    Metafile file;
    // Each of these records is bad in its own way: an unknown function, too few parameters, a
    // count of points or characters beyond the record's end, and object numbers that name no
    // object. None of them may leave an operator behind or make the file fail.
    file(F{0x626}, 1, 2, 3)(F::Rectangle, 1)(F::PolyPolygon, 1, 900, 0, 0)(F::TextOut, 900, 0, 0)(F::SelectObject, 999)(
        F::DeleteObject, -1);
    file(F::MoveTo, 1, 1)(F::Polygon, 9, 0, 0)(F::MoveTo, 2, 2);
    EXPECT_THAT(CodesOf(Played{file}.ops), ElementsAre(Gop::MoveTo));

    // Without the end record and one more byte, the last line lacks part of a parameter. It is
    // left out whole, and the two points before it stay.
    ByteVector cut = Metafile{}(F::MoveTo, 1, 1)(F::LineTo, 2, 2)(F::LineTo, 3, 3).Unended();
    cut.pop_back();
    const Played played{cut};
    EXPECT_OK(played.status);
    EXPECT_THAT(played.Path(), ElementsAre(Point{1, 1}, Point{2, 2}));
}

TEST(Wmf, AFileCutShortKeepsWhatWasDrawnAndSaysSo) {
    const Metafile file =
        Metafile{}(F::SetWindowExt, 100, 100)(F::MoveTo, 10, 10)(F::LineTo, 10, 90)(F::LineTo, 90, 90);
    // Takes the bytes by value, so that each case shortens a copy of its own.
    const auto without = [](ByteVector bytes, std::size_t missing) {
        bytes.resize(bytes.size() - missing);
        return bytes;
    };
    // What decides between a warning and an error is whether anything was drawn before the file
    // ran out. The last case merely sets an attribute, so there is no picture to keep and the end
    // is an error.
    const ExpectedOutcome cases[] = {
        {file.Data(), Status::Ok, {}, "whole"},
        {file.Unended(), Status::Ok, {Warning::CutShort}, "without its end record"},
        {without(file.Unended(), 2), Status::Ok, {Warning::CutShort}, "shorter than its last record says"},
        {without(file.Data(), 2), Status::Ok, {Warning::CutShort}, "in its end record"},
        {Metafile{}(F::SetBkMode, 1).Unended(), Status::UnexpectedEnd, {}, "nothing drawn"},
    };
    ExpectOutcomes("WMF", cases);
    EXPECT_THAT(Played{without(file.Unended(), 2)}.Path(), ElementsAre(Point{10, 10}, Point{90, 10}))
        << "the lines read";
}

// The region has to take slot 1 even though nothing selects it, or the brush would not be found at
// 2. Its record also puts out its bounding box as a polygon, which is why that comes first.
TEST(Wmf, ObjectsTakeTheLowestFreeSlotAndAttributesGoOutOnce) {
    Metafile file;
    file(F::CreatePenIndirect, 1, 0, 0, 255, 0)(F::CreateRegion, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4)(
        F::CreateBrushIndirect, 2, 255, 0, 4);
    // Pen and brush are each selected twice, but the second round changes no attribute and so puts
    // nothing out.
    file(F::SelectObject, 0)(F::SelectObject, 2)(F::SelectObject, 0)(F::SelectObject, 2);
    // The freed slot 0 is the lowest one, so the new pen takes it. It differs from the old pen in
    // width alone, and the width is all that goes out again.
    file(F::DeleteObject, 0)(F::CreatePenIndirect, 1, 7, 0, 255, 0)(F::SelectObject, 0);
    const Played played{file};
    EXPECT_THAT(CodesOf(played.ops), ElementsAre(Gop::Polygon, Gop::LineStyle, Gop::LineWidth, Gop::LineColor,
                                                 Gop::FillStyle, Gop::FillColor, Gop::LineWidth));
    EXPECT_EQ(played.ops[0].As<op::Polygon>().bounds, (Rect{1, 2, 3, 4}));
    // The first pen has a width of 0 in the file and is put out as 1.
    EXPECT_THAT(played.Values<op::LineWidth>(), ElementsAre(1, 7));
    EXPECT_THAT(played.Values<op::LineStyle>(), ElementsAre(2));
    EXPECT_THAT(played.Values<op::FillStyle>(), ElementsAre(FillStyle{8}));
}

// Style 5 is the null pen, which hides edges. Going back two states at once must bring back both
// the visible edges and the position: the first line is not drawn but has moved to (5, 5), yet the
// next one starts at (0, 0). The last restore finds no saved state and changes nothing.
TEST(Wmf, RestoringBringsEdgesBackAndMayGoBackSeveralStates) {
    Metafile file;
    file(F::CreatePenIndirect, 5, 0, 0, 0, 0)(F::SaveDc)(F::SelectObject, 0)(F::SaveDc)(F::LineTo, 5, 5)(
        F::RestoreDc, -2)(F::LineTo, 9, 9)(F::RestoreDc, -1);
    const Played played{file};
    EXPECT_THAT(played.Values<op::EdgeVisible>(), ElementsAre(Edges::Hidden, Edges::Visible));
    EXPECT_THAT(played.Path(), ElementsAre(Point{0, 0}, Point{9, 9}));
}

// The line, the polyline and the arc have nothing to fill and vanish. The polygon and the
// rectangle become polygons, the ellipse an arc within a path, and the pie a pie, all under the
// one hidden edge set by the pen.
TEST(Wmf, TheNullPenDrawsNoLinesButShapesStillFill) {
    Metafile file;
    file(F::CreatePenIndirect, 5, 0, 0, 0, 0)(F::SelectObject, 0)(F::LineTo, 5, 5)(F::Polyline, 2, 0, 0, 9, 9);
    file(F::Arc, 0, 0, 9, 9, 9, 9, 0, 0)(F::Polygon, 3, 0, 0, 9, 0, 9, 9)(F::Rectangle, 9, 9, 0, 0);
    file(F::Ellipse, 9, 9, 0, 0)(F::Pie, 0, 0, 9, 9, 9, 9, 0, 0);
    const Played played{file};
    EXPECT_THAT(CodesOf(played.ops),
                ElementsAre(Gop::EdgeVisible, Gop::LineWidth, Gop::LineColor, Gop::Polygon, Gop::Polygon,
                            Gop::PathBegin, Gop::MoveTo, Gop::Arc, Gop::PathEnd, Gop::MoveTo, Gop::Pie));
    EXPECT_THAT(played.Values<op::EdgeVisible>(), ElementsAre(Edges::Hidden));

    // The record is added to the same file, which is then read again from the start. The two path
    // ends are therefore the ellipse's and the rounded rectangle's.
    const Played rounded{file(F::RoundRect, 20, 40, 100, 200, 0, 0)};
    EXPECT_EQ(rounded.All<op::PathEnd>().size(), 2U);
    EXPECT_THAT(rounded.Values<op::EdgeVisible>(), ElementsAre(Edges::Hidden)) << "No edge for a rounded rectangle";
}

// Mode 7 comes before any known mode and so gives the initial value of -100, while mode 0 follows
// mode 1 and gives Transparent once more. The repeated value is put out again rather than dropped.
TEST(Wmf, AnUnknownBackgroundModeRepeatsTheOneInForce) {
    const Played played{Metafile{}(F::SetBkMode, 7)(F::SetBkMode, 1)(F::SetBkMode, 0)(F::SetBkMode, 2)};
    EXPECT_THAT(played.Values<op::BkMode>(),
                ElementsAre(Opacity{-100}, Opacity::Transparent, Opacity::Transparent, Opacity::Opaque));
}

// The twenty-first save, made with the pen of width 2, must be ignored. Had it been kept, the
// first restore would bring back width 2 and the list would go on after 1, 2, 1. The twenty
// further restores outnumber the states that are left and must do no harm.
TEST(Wmf, TwentyStatesAreSavedAndNoMore) {
    Metafile file;
    file(F::CreatePenIndirect, 0, 1, 0, 0, 0)(F::CreatePenIndirect, 0, 2, 0, 0, 0)(F::SelectObject, 0);
    for (int saved = 0; saved < 20; ++saved)
        file(F::SaveDc);
    file(F::SelectObject, 1)(F::SaveDc)(F::SelectObject, 0)(F::RestoreDc, -1)(F::RestoreDc, -1);
    for (int extra = 0; extra < 20; ++extra)
        file(F::RestoreDc, -1);
    EXPECT_THAT(Played{file}.Values<op::LineWidth>(), ElementsAre(1, 2, 1));
}

// The ellipse moves to its centre (100, 50). The reader therefore has to move back to (1, 1)
// before the line, or the line would start at the centre.
TEST(Wmf, LinesStartAtThePositionWhateverWasDrawnBetween) {
    const Played played{Metafile{}(F::MoveTo, 1, 1)(F::Ellipse, 100, 200, 0, 0)(F::LineTo, 2, 2)};
    EXPECT_THAT(played.Path(), ElementsAre(Point{1, 1}, Point{100, 50}, Point{1, 1}, Point{2, 2}));
}

TEST(Wmf, PolygonsTooLongForOneOperatorAreTracedAsFigures) {
    const int count = kMaxPolyPoints + 10;
    ByteBuilder ring;
    // The points run in rows of a hundred, so that no two neighbours are equal and none could be
    // merged with the next.
    for (int i = 0; i < count; ++i)
        ring.U16(i % 100, i / 100);
    Metafile file;
    file.Raw(F::Polygon, ByteBuilder{}.U16(count).Add(ring));
    const Played played{file.Raw(F::PolyPolygon, ByteBuilder{}.U16(2, count, 3).Add(ring).U16(0, 0, 5, 0, 5, 5))};
    EXPECT_EQ(played.All<op::PathEnd>().size(), 2U);
    EXPECT_EQ(played.All<op::Polygon>().size(), 1U);  // The short ring.
    // A traced ring takes one line per point: one to each point after the first, and one back to
    // close it. There are two such rings, one from each record.
    EXPECT_EQ(played.All<op::LineTo>().size(), 2U * count);
}

// Clips at x and y 150 and sends each kind of drawing across that border or beyond it: rectangle,
// line, text and image. It looks at pixels because the cut shows there, whichever stage makes it.
TEST(Wmf, ClipRectangleCutsEverythingItCovers) {
    Metafile file;
    file(F::SetWindowExt, 300, 300)(F::CreateBrushIndirect, 0, 255, 0, 0)(F::SelectObject, 0);
    file(F::CreatePenIndirect, 0, 3, 0, 0, 0)(F::SelectObject, 1)(F::SetBkMode, 1)
        .Raw(F::CreateFontIndirect, UprightArial(30));
    file(F::SelectObject, 2)(F::IntersectClipRect, 150, 150, 0, 0);
    file(F::Rectangle, 50, 250, 20, 100)(F::MoveTo, 60, 100)(F::LineTo, 60, 250);
    file.Raw(F::TextOut, ByteBuilder{}.U16(8).Text("WWWWWWWW").U16(70, 100));
    file.Raw(F::TextOut, ByteBuilder{}.U16(4).Text("WWWW").U16(200, 20));
    // The image spans x 100 to 250 and y 110 to 140. Both of its pixels have index 1, which is
    // red, so white at x 200 can only come from the cut.
    file.Bitmap({0, 0, 2, 1}, {100, 110, 150, 30}, 2, 1, {1, 1, 0, 0});
    const Drawing drawing{"WMF", file.Data()};
    drawing.Expect({
        {120, 35, 'R', "rectangle within"},
        {200, 35, '.', "rectangle beyond"},
        {100, 35, '#', "the rectangle's own edge"},
        {120, 60, '#', "line within"},
        {200, 60, '.', "line beyond"},
        {120, 125, 'R', "image within"},
        {200, 125, '.', "image beyond"},
    });
    // The pen is 3 units wide, so an edge along the cut would blacken pixels within this range
    // around x 150.
    for (int offset = -3; offset <= 3; ++offset)
        EXPECT_NE(drawing.At(150 + offset, 35), kBlack) << "The clip rectangle draws no edge of its own";
    EXPECT_GT(drawing.InkShare({100, 70, 148, 100}), 0.05) << "The text is drawn within";
    // The box begins 3 units past the cut, to leave out pixels at the border itself.
    EXPECT_EQ(drawing.InkShare({153, 65, 300, 105}), 0.0) << "and cut at the clip rectangle";
    EXPECT_EQ(drawing.InkShare({0, 190, 300, 240}), 0.0) << "Text wholly outside is not drawn";
}

// The clip rectangle is part of the saved state. The first restore returns to a state saved after
// the clip was set, so the line at y 60 is still cut at x 100; the second returns to the state
// before it, and the line at y 90 runs on to x 250.
TEST(Wmf, AClipRectangleLastsAsLongAsTheStateThatSetIt) {
    Metafile file;
    file(F::SetWindowExt, 300, 300)(F::SaveDc)(F::IntersectClipRect, 100, 100, 0, 0)(F::SaveDc);
    file(F::MoveTo, 30, 50)(F::LineTo, 30, 250)(F::RestoreDc, -1)(F::MoveTo, 60, 50)(F::LineTo, 60, 250);
    file(F::RestoreDc, -1)(F::MoveTo, 90, 50)(F::LineTo, 90, 250);
    Drawing{"WMF", file.Data()}.Expect({
        {80, 30, '#', "cut within"},
        {200, 30, '.', "cut beyond"},
        {200, 60, '.', "still cut in the state saved with it"},
        {200, 90, '#', "whole once that state is left"},
    });
}

TEST(Wmf, ClipRectangleCutsCurvedShapesToo) {
    Metafile file;
    file(F::SetWindowExt, 300, 300)(F::CreateBrushIndirect, 0, 255, 0, 0)(F::SelectObject, 0);
    file(F::IntersectClipRect, 150, 150, 0, 0)(F::Ellipse, 60, 200, 20, 100);
    // The radials point right and left of the centre (150, 100), and the arc runs
    // counter-clockwise from the left one, so the pie is the lower half of its ellipse. This is
    // why it is probed at y 115.
    file(F::Pie, 100, 240, 100, 60, 130, 240, 70, 60);
    // Both radials of the arc end at the same point, (80, 150), which makes it a full circle. Its
    // top at y 120 is kept and its bottom at y 180 is cut.
    file(F::Arc, 150, 80, 150, 80, 180, 80, 120, 20)(F::RoundRect, 20, 20, 190, 190, 110, 110);
    file(F::Ellipse, 145, 145, 125, 125);
    const Drawing drawing{"WMF", file.Data()};
    drawing.Expect({
        {120, 40, 'R', "ellipse within"},
        {180, 40, '.', "ellipse beyond"},
        {100, 115, 'R', "pie within"},
        {200, 115, '.', "pie beyond"},
        {50, 121, '#', "arc within"},
        {50, 179, '.', "arc beyond"},
        {125, 125, 'R', "rounded rectangle within"},
        {175, 175, '.', "rounded rectangle beyond"},
    });
    for (int offset = -2; offset <= 2; ++offset) {  // The rectangle's sides draw no edge of their own.
        EXPECT_NE(drawing.At(150 + offset, 40), kBlack) << "the cut ellipse";
        EXPECT_NE(drawing.At(150 + offset, 115), kBlack) << "the cut pie";
        EXPECT_NE(drawing.At(130, 150 + offset), kBlack) << "the cut rounded rectangle";
    }
    // One arc for each of the two ellipses, one for the arc record and four for the corners of the
    // rounded rectangle make seven. The pie has an operator of its own and does not count.
    EXPECT_EQ(drawing.Ops<op::Arc>().size(), 7U) << "The reader leaves the cutting to the translator";
}

// The last radial of the record is the start. It points from the centre (100, 50) to (100, 0),
// straight up the page, which is a quarter turn; the other points left to (0, 50), a half turn.
// With y pointing down, angles taken from the raw coordinates would run the wrong way.
TEST(Wmf, ArcsRunCounterClockwiseOnThePage) {
    const op::Pie pie = Played{Metafile{}(F::Pie, 50, 0, 0, 100, 100, 200, 0, 0)}.All<op::Pie>().at(0);
    EXPECT_NEAR(pie.arc.start, kQuarterTurn, 1);
    EXPECT_NEAR(pie.arc.end, kHalfTurn, 1);
    EXPECT_EQ((Point{pie.arc.rx, pie.arc.ry}), (Point{100, 50}));
    EXPECT_EQ(pie.apex, (Point{100, 50}));

    // Here y points up, so the start radial that goes up the page ends at (100, 100). The angle
    // must come out the same as before.
    const Played yUp{Metafile{}(F::SetWindowExt, -500, 500)(F::Arc, 50, 0, 100, 100, 0, 200, 100, 0)};
    EXPECT_NEAR(yUp.All<op::Arc>().at(0).start, kQuarterTurn, 1);

    // The first corner is the upper left one, whichever way the y axis runs.
    EXPECT_EQ(Played{Metafile{}(F::RoundRect, 20, 40, 100, 200, 0, 0)}.Path().at(2), (Point{20, 10}));
    // A corner ellipse 40 wide and 20 high has radii of 20 and 10. With the top at y 100, the
    // centre of the upper left corner lies at 100 - 10 = 90.
    EXPECT_EQ(Played{Metafile{}(F::SetWindowExt, -500, 500)(F::RoundRect, 20, 40, 0, 200, 100, 0)}.Path().at(2),
              (Point{20, 90}));
}

// Bits of 0 take the text colour, and each row of the pattern starts with a run of them. The rows
// 0x00 and 0xFF thus give 8 and then 0, 8, while 0x0F gives 4, 4. The third brush claims 30,000
// rows but holds none, and has to yield no pattern.
TEST(Wmf, PatternBrushesBecomeRunsInTheTextColour) {
    Metafile file;
    file.Raw(F::CreatePatternBrush, ByteBuilder{}.U16(0, 8, 2, 2).U8(1, 1).PadTo(32).U8(0x00, 0, 0xFF, 0));
    file.Raw(F::DibCreatePatternBrush, ByteBuilder{}.U16(3, 0).U32(40, 8, 1).U16(1, 1).PadTo(52).U8(0x0F, 0, 0, 0));
    file.Raw(F::DibCreatePatternBrush, ByteBuilder{}.U16(5, 0).U32(40, 8, 30000).U16(1, 1).PadTo(56));
    const Played played{file(F::SetTextColor, 255, 0)(F::SelectObject, 0)(F::SelectObject, 1)(F::SelectObject, 2)};
    const auto patterns = played.All<op::FillPattern>();
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_THAT(patterns[0].runs, ElementsAre(8, 0, 8));
    EXPECT_THAT(patterns[1].runs, ElementsAre(4, 4));
    EXPECT_EQ(played.Values<op::FillColor>().at(0), kRed);
}

// In the pitch and family byte, 0x10 stands for roman, 0x20 for swiss and 0x30 for modern.
// Garamond appears twice to show the precedence: with no family its name makes it a Times, but a
// stated swiss family wins and makes it a Helvetica. Monotype Corsiva guards against taking any
// name with "Mono" in it for a fixed-pitch face.
TEST(Wmf, FontsAreMatchedByNameThenByKind) {
    const struct {
        std::string_view face;
        int charSet, pitchAndFamily, weight;
        std::string_view name;
    } cases[] = {
        {"Courier New", 0, 0, 400, "Courier New"},
        {"Other", 0, 0x04, 400, "Arial"},
        {"Terminal", 255, 0x30, 400, "Modern (Raster)"},
        {"System", 0, 0x20, 400, "Swiss (Raster)"},
        {"Other", 255, 0x10, 700, "Roman Bold (Stroke)"},
        {"Other", 9, 0x10, 400, "Don't Care (Raster)"},
        // A face that the list lacks, of no stated family, is of the family that its name says.
        {"Garamond", 0, 0, 400, "Times Roman (Raster)"},
        {"Bookman Old Style", 1, 0, 400, "Times Roman (Raster)"},
        {"MS Serif", 0, 0, 400, "Times Roman (Raster)"},
        {"Times", 0, 0, 700, "Times Roman (Raster)"},
        {"Courier", 0, 0, 400, "Courier (Raster)"},
        {"Lucida Console", 238, 0, 400, "Courier (Raster)"},
        {"MS Sans Serif", 0, 0, 400, "Don't Care (Raster)"},
        {"Garamond", 0, 0x20, 400, "Helvetica (Raster)"},
        {"Andale Mono", 0, 0, 400, "Courier (Raster)"},
        {"NimbusMono", 0, 0, 400, "Courier (Raster)"},
        {"DejaVuSansMono", 0, 0, 400, "Courier (Raster)"},
        {"Monotype Corsiva", 0, 0, 400, "Don't Care (Raster)"},
        {"Century Gothic", 0, 0, 400, "Don't Care (Raster)"},
    };
    for (const auto& test : cases) {
        const Played played{
            Metafile{}.Font(test.face, test.charSet, test.pitchAndFamily, test.weight)(F::SelectObject, 0)};
        const FontEntry* font = FontFindById(played.device, played.Values<op::SelectFont>().at(0));
        ASSERT_TRUE(font);
        EXPECT_EQ(font->name, test.name);
    }

    const ScratchDir dir;
    std::vector<std::string> names;
    EXPECT_OK(WmfListFonts(dir.Write("a.wmf", Metafile{}.Font("Arial").Font("Arial", 0, 0, 700).Font("Arial").Data()),
                           names));
    // The third font repeats the first and is listed once, while the bold one is an entry of its
    // own.
    EXPECT_THAT(names, ElementsAre("Arial", "Arial BOLD"));
}

// A font matched by its kind is as bold or italic as one matched by its name.
TEST(Wmf, EveryMatchedFontKeepsItsWeightAndSlant) {
    // The same record as for an upright Arial, with the italic flag, the character set and the
    // family byte open to choice. These are the first, fourth and eighth of the eight bytes.
    const auto font = [](std::string_view face, int charSet, int pitchAndFamily, int weight, bool italic) {
        return ByteBuilder{}
            .U16(-100, 0, 0, 0, weight)
            .U8(italic, 0, 0, charSet, 0, 0, 0, pitchAndFamily)
            .Text(face)
            .Align(2);
    };
    const struct {
        std::string_view face;
        int charSet, pitchAndFamily;
        std::string_view name;
    } cases[] = {
        {"Times", 0, 0x12, "Times Roman (Raster)"}, {"Helv", 0, 0x22, "Helvetica (Raster)"}, {"Arial", 0, 0, "Arial"}};
    for (const auto& test : cases) {
        // Weight and slant are varied separately and together, so that neither can stand in for
        // the other. Weights above 600 count as bold.
        for (const auto& [weight, italic] : {std::pair{700, false}, {400, true}, {800, true}}) {
            Metafile file;
            file.Raw(F::CreateFontIndirect, font(test.face, test.charSet, test.pitchAndFamily, weight, italic));
            const Played played{file(F::SelectObject, 0)};
            const FontEntry* entry = FontFindById(played.device, played.Values<op::SelectFont>().at(0));
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->name, test.name);
            EXPECT_EQ(FontStyleOf(*entry).Has(FaceStyle::Bold), weight > 600) << test.face << weight;
            EXPECT_EQ(entry->italic, italic) << test.face << weight;
        }
    }
    const auto painted = [&](int weight, bool italic) {
        Metafile file;
        file(F::SetWindowExt, 200, 400).Raw(F::CreateFontIndirect, font("Times", 0, 0x12, weight, italic));
        // The background is made transparent so that the ink on the picture is that of the
        // letters; a box behind them would swamp the difference between plain and bold. The zero
        // byte fills the odd text up to a whole word.
        file(F::SelectObject, 0)(F::SetBkMode, 1).Raw(F::TextOut, ByteBuilder{}.U16(3).Text("HHH").U8(0).U16(150, 20));
        return PaintText("WMF", file.Data());
    };
    const Picture plain = painted(400, false);
    ExpectTextStyle(plain, painted(700, false), {.bold = true}, "bold");
    ExpectTextStyle(plain, painted(400, true), {.italic = true}, "italic");
}

TEST(Wmf, TextHasItsOwnColourAndMayMoveThePosition) {
    Metafile file;
    file.Font("Unknown")(F::SelectObject, 0)(F::SetTextColor, 255, 0);
    // The fourth character pads the text to an even length and must not be drawn, as the count is
    // 3.
    file.Raw(F::TextOut, ByteBuilder{}.U16(3).Text("abc ").U16(20, 10));
    // Alignment 1 makes text start at the current position and move it on, so the record's own
    // zero coordinates are ignored in favour of x 100, y 7.
    file(F::SetTextAlign, 1)(F::MoveTo, 7, 100)
        .Raw(F::ExtTextOut, ByteBuilder{}.U16(0, 0, 2, 4, 0, 0, 0, 0).Text("de"));
    const Played played{file};
    // The font has an em height and no width.
    EXPECT_EQ(played.All<op::CharSize>().at(0).width, 0);
    EXPECT_EQ(played.All<op::CharSize>().at(0).height, -100);
    EXPECT_THAT(played.Values<op::TextAngle>(), ElementsAre(kQuarterTurn));
    EXPECT_EQ(played.All<op::Text>().at(0).text, "abc");
    EXPECT_EQ(played.All<op::Text>().at(1).text, "de");
    // Text is drawn in the line colour. The reader sets it to the text colour for each string and
    // then back to the pen's black, so that lines that follow are not red.
    EXPECT_THAT(played.Values<op::LineColor>(), ElementsAre(kRed, kBlack, kRed, kBlack));
    // A face that we lack is measured in the typeface that draws it, which without settings is the default one.
    TpfFont drawing;
    ASSERT_OK(FontOpen(kDefaultTypeface, drawing));
    // The advance of a text comes in design units. This factor, the width of a cell at this size
    // over its width in the font's header, turns it into the picture's units, and rounding happens
    // once at the end.
    const double perDesignUnit = FontCellSize(drawing, 0, -100).width / drawing.Header().width;
    const auto after = static_cast<std::int16_t>(100 + std::lround(FontTextAdvance("de", drawing) * perDesignUnit));
    // The box of opaque text comes between the move and the text, which moves there again.
    EXPECT_THAT(played.Path(), ElementsAre(Point{10, 20}, Point{100, 7}, Point{100, 7}, Point{after, 7}));
}

// Text that moves the position moves it by its width in its own face: bold letters are wider.
TEST(Wmf, TextMovesThePositionByItsWidthInItsStyle) {
    for (const auto& [weight, style] : {std::pair{400, FaceStyles{}}, {700, FaceStyles{FaceStyle::Bold}}}) {
        Metafile file;
        file.Raw(F::CreateFontIndirect,
                 ByteBuilder{}.U16(-400, 0, 0, 0, weight).U8(0, 0, 0, 0, 0, 0, 0, 0).Text("Arial").Align(2));
        file(F::SelectObject, 0)(F::SetTextAlign, 1)(F::SetBkMode, 1)(F::MoveTo, 500, 100);
        file.Raw(F::TextOut, ByteBuilder{}.U16(8).Text("bbbbbbbb").U16(0, 0));
        // The expected width is measured in the very file that holds the style, apart from the
        // reader. If the reader took the plain face for bold text, the second case would fall
        // short.
        const auto face = CreateFontIndirect({.file = FindInstalledFace("Arial")->FileFor(style), .height = -400});
        const std::int64_t width = 8 * face->CharWidth('b');
        const std::vector<Point> path = Played{file}.Path();
        ASSERT_FALSE(path.empty());
        // The text starts at x 100, where the move put it, and the last point of the path is the
        // position after it. The tolerance of two percent allows for rounding in the widths.
        EXPECT_NEAR(path.back().x, 100 + width, 0.02 * width) << weight;
    }
}

// Equation editors place each character with the spacing array, which stays with the text as its advances; a string
// aligned on its right or centre is aligned as a whole, so that every character keeps its place. The font's escapement
// turns the line up the page.
TEST(Wmf, TheSpacingArrayPlacesEachCharacter) {
    // Writes one ExtTextOut at x 10, y 20 that claims three characters; what follows the options,
    // such as a clip box, text or spacing, is left to the caller.
    const auto spaced = [](int align, std::uint16_t options, ByteBuilder rest) {
        Metafile file;
        file.Font("Arial")(F::SelectObject, 0)(F::SetTextAlign, align);
        file.Raw(F::ExtTextOut, ByteBuilder{}.U16(20, 10, 3, options).Add(rest));
        return Played{file};
    };
    const ByteBuilder abc = ByteBuilder{}.Text("abc").U8(0).U16(30, 50, 40);
    const std::vector<std::int16_t> advances{30, 50, 40};
    // The spacing adds up to 30 + 50 + 40 = 120 and the line runs up the page, so y falls along
    // it. To end at y 20 the right-aligned string starts at 20 + 120 = 140, and the centred one at
    // 20 + 60 = 80.
    const std::pair<int, Point> cases[] = {{0, {10, 20}}, {kWmfAlignRight, {10, 140}}, {kWmfAlignCentre, {10, 80}}};
    for (const auto& [align, start] : cases) {
        const Played played = spaced(align, 0, abc);
        EXPECT_THAT(played.Path(), ElementsAre(start)) << align;
        ASSERT_EQ(played.All<op::Text>().size(), 1U) << align;
        EXPECT_EQ(played.All<op::Text>().back().text, "abc") << align;
        EXPECT_EQ(played.All<op::Text>().back().advances, advances) << align;
        // The alignment that the file set holds for what follows.
        const op::TextAlign last = played.All<op::TextAlign>().back();
        // With no characters behind the count of 3 the record draws nothing, so the last alignment
        // here is the one that the file set. The string placed by its start must leave that same
        // alignment behind.
        const op::TextAlign set = spaced(align, 0, ByteBuilder{}).All<op::TextAlign>().back();
        EXPECT_EQ(std::pair(last.horizontal, last.vertical), std::pair(set.horizontal, set.vertical)) << align;
    }
    // With a clip box before the text, and without an array.
    const Played clipped = spaced(0, 4, ByteBuilder{}.U16(0, 0, 100, 100).Text("abc").U8(0).U16(30, 50, 40));
    EXPECT_THAT(clipped.Path(), ElementsAre(Point{10, 20}));
    EXPECT_EQ(clipped.All<op::Text>().at(0).advances, advances);
    // The record ends after the text and its padding, so there are no advances to keep, and the
    // text must still be drawn.
    const Played plain = spaced(0, 0, ByteBuilder{}.Text("abc").U8(0));
    EXPECT_THAT(plain.Path(), ElementsAre(Point{10, 20}));
    EXPECT_EQ(plain.All<op::Text>().at(0).text, "abc");
    EXPECT_THAT(plain.All<op::Text>().at(0).advances, IsEmpty());
}

// More characters and advances than one operator holds go on in the next, from where the array puts them.
TEST(Wmf, ALongSpacedStringIsKeptWhole) {
    constexpr int kCount = 30000;
    ByteBuilder record;
    record.U16(20, 10, kCount, 0).Text(std::string(kCount, 'x'));
    for (int i = 0; i < kCount; ++i)
        record.U16(1);
    Metafile file;
    file.Font("Arial")(F::SelectObject, 0).Raw(F::ExtTextOut, record);
    const Played played{file};
    std::size_t characters = 0;
    std::int64_t advances = 0;
    for (const op::Text& text : played.All<op::Text>()) {
        characters += text.text.size();
        advances += std::accumulate(text.advances.begin(), text.advances.end(), std::int64_t{0});
    }
    EXPECT_EQ(characters, std::size_t{kCount});
    EXPECT_EQ(advances, kCount);
    EXPECT_GT(played.All<op::Text>().size(), 1U);
}

TEST(Wmf, OpaqueTextHasABoxInTheBackgroundColour) {
    Metafile file;
    // The first word of a colour holds red and green, the second blue. So the background is blue,
    // and the text, with -1 setting both red and green to 255, is white.
    file(F::SetWindowExt, 200, 400)(F::SetBkColor, 0, 255)(F::SetTextColor, -1, 255);
    file.Raw(F::CreateFontIndirect, UprightArial(40));
    file(F::SelectObject, 0).Raw(F::TextOut, ByteBuilder{}.U16(3).Text("Box ").U16(50, 20));
    file(F::SetBkMode, 1)(F::SetTextColor, 0, 0).Raw(F::TextOut, ByteBuilder{}.U16(3).Text("Box ").U16(130, 20));
    const Drawing drawing{"WMF", file.Data()};
    drawing.Expect({{24, 86, 'B', "below the letters, in the box"}, {24, 166, '.', "the same, transparent"}});
    EXPECT_GT(drawing.InkShare({20, 130, 80, 170}), 0.03) << "The letters are drawn";

    Metafile turned;  // A quarter turn: the text runs up the page, and its cells lie to the right of the start.
    turned(F::SetWindowExt, 400, 400)(F::SetBkColor, 0, 255)(F::SetTextColor, -1, 255).Font("Arial");
    turned(F::SelectObject, 0).Raw(F::TextOut, ByteBuilder{}.U16(3).Text("Box ").U16(380, 150));
    Drawing{"WMF", turned.Data()}.Expect({{240, 370, 'B', "beside the letters, in the box"}});

    Metafile spaced;  // Characters set far apart by the spacing array stand on one box, with no gaps between.
    spaced(F::SetWindowExt, 200, 400)(F::SetBkColor, 0, 255)(F::SetTextColor, -1, 255);
    spaced.Raw(F::CreateFontIndirect, UprightArial(40));
    spaced(F::SelectObject, 0).Raw(F::ExtTextOut, ByteBuilder{}.U16(50, 20, 3, 0).Text("ii.").U8(0).U16(60, 60, 60));
    // The letters start at x 20, 80 and 140, so both probes fall midway between two of them, where
    // a box drawn for each letter by itself would leave white.
    Drawing{"WMF", spaced.Data()}.Expect(
        {{50, 86, 'B', "between the first two letters"}, {110, 86, 'B', "between the last two"}});
}

// Where a band of the first image lies, in the picture's units.
Rect UnitsOf(const Played& played, const Band& band) {
    return AreaOfBand(played.All<op::PixelSize>().at(0).area.value(), band);
}

// The crop starts at row 10 and a pixel's value is its row, so row n of the image must hold n +
// 10. A crop applied again to a later band, or a band that begins at the wrong row, would show as
// another value. More than one band is required, or the test would prove nothing.
TEST(Wmf, BitmapIsCroppedOnceAndItsBandsFollowEachOther) {
    ByteVector rows;  // Stored from the bottom up; a pixel's value is its row.
    for (int row = 199; row >= 0; --row)
        rows.insert(rows.end(), 200, static_cast<std::uint8_t>(row));
    const Played played{Metafile{}.Bitmap({0, 10, 200, 180}, {100, 20, 354, 177}, 200, 200, rows)};
    EXPECT_TRUE(played.device.flags.Has(DeviceFlag::HasImages));
    const op::PixelSize size = played.All<op::PixelSize>().at(0);
    EXPECT_EQ(size.x, 100);  // The image keeps its own pixels, each 1.77 units wide, over the area
    EXPECT_EQ(size.area.value().box, (Rect{100, 20, 454, 197}));
    EXPECT_EQ(played.All<op::Palette>().at(0).colours.at(1), kRed);

    int next = 0;
    EXPECT_GT(played.Bands().size(), 1u);
    for (const Band& band : played.Bands()) {
        EXPECT_EQ(band.firstRow, next);
        // The row given to PixGet counts from the top of the image and not of the band.
        EXPECT_EQ(PixGet(band, band.x, next), static_cast<Pixel>(next + 10));
        next += band.rows;
    }
    EXPECT_EQ(next, 180);
}

TEST(Wmf, BitmapCoversTheRectangleItIsStretchedOver) {
    const struct {
        Metafile file;
        Rect source;
        Rect dest;  // x, y, width and height
        int width;
        int height;
    } cases[] = {
        {Metafile{}, {0, 0, 1, 1}, {0, 0, 2500, 2500}, 1, 1},
        {Metafile{{0, 0, 9000, 9000}, 2540}, {0, 0, 120, 1}, {0, 0, 4232, 505}, 120, 1},
        {Metafile{}, {0, 0, 3, 3}, {10, 20, 100, 70}, 3, 3},
        {Metafile{}, {0, 0, 200, 100}, {1001, 333, 97, 51}, 200, 100},
        {Metafile{}, {0, 0, 20, 10}, {30000, 333, 4000, 51}, 20, 10},  // Past 16 bits, so resampled as it is read
    };
    for (const auto& [file, from, to, width, height] : cases) {
        // Bitmap adds its record to the metafile, and the cases are constant, so each works on a
        // copy.
        Metafile metafile = file;
        // Rows of a bitmap are padded to four bytes: a width of 3 takes 4 bytes, and three such
        // rows take 12.
        const ByteVector rows(static_cast<std::size_t>((width + 3) / 4 * 4 * height), 1);
        const Played played{metafile.Bitmap(from, to, width, height, rows)};
        const std::array<double, 4> covered = ImagesCover(played.device, played.ops);
        const std::array<int, 4> wanted{to.left, to.top, to.left + to.right, to.top + to.bottom};
        for (std::size_t side = 0; side < covered.size(); ++side)
            EXPECT_NEAR(covered[side], wanted[side], 1) << side << " of " << to.right << " by " << to.bottom;
    }
}

// Reads the written metafile record by record, since the sizes stored there are what is to be
// proved: the source pixels must add up to the original 100 x 100, and the rectangles must cover
// the original 1000 x 1000 units.
TEST(Wmf, ABitmapWrittenToAMetafileKeepsItsOwnPixelsOverItsRectangle) {
    // 100 x 100 pixels over 1000 x 1000 units; a BMP gets one pixel to a unit.
    const ByteVector rows(100 * 100, 1);
    const ByteVector file =
        Metafile{}(F::SetWindowExt, 1200, 1200).Bitmap({0, 0, 100, 100}, {100, 50, 1000, 1000}, 100, 100, rows).Data();
    const Converted metafile = Convert("WMF", file, "WMF");
    ASSERT_OK(metafile.status);
    std::int64_t pixels = 0;
    // Starting from the wrong ends makes the later comparison fail if no bitmap record is found.
    int top = INT16_MAX;
    int bottom = INT16_MIN;
    constexpr std::size_t kMetafileHeaderSize = 18;
    FieldReader in{Bytes{metafile.bytes}.subspan(kWmfPlaceableHeaderSize + kMetafileHeaderSize)};
    while (!in.AtEnd() && in.Ok()) {
        const std::uint32_t words = in.U32();
        const auto function = WmfFunction{in.U16()};
        // A record's size is in words and includes its own 3 words of size and function. The
        // maximum keeps a smaller size from wrapping the subtraction round to a huge number.
        Bytes parameters = in.Take(2 * std::max<std::size_t>(words, 3) - 6);
        if (function != F::StretchDib)
            continue;
        FieldReader stretch{parameters};
        // Passes over the raster operation and the colour usage. The later skip passes over the
        // corner of the source.
        stretch.Skip(6);
        const int sourceRows = stretch.I16();
        const int sourceColumns = stretch.I16();
        stretch.Skip(4);
        const int height = stretch.I16();
        const int width = stretch.I16();
        const int y = stretch.I16();
        const int x = stretch.I16();
        pixels += std::int64_t{sourceRows} * sourceColumns;
        EXPECT_EQ((std::array{x, width}), (std::array{100, 1000}));
        top = std::min(top, y);
        bottom = std::max(bottom, y + height);
    }
    EXPECT_EQ(pixels, 100 * 100);
    // Bands overlap where they meet, but the image ends where its rectangle does.
    EXPECT_EQ((std::array{top, bottom}), (std::array{50, 1050}));
    EXPECT_LT(metafile.bytes.size(), 40'000U);  // 30,000 bytes of pixels at 24 bits

    const Converted bitmap = Convert("WMF", file, "BMP", "BMPUNITS=PIX BMPW=1200 BMPH=1200");
    ASSERT_OK(bitmap.status);
    // At one pixel to the unit, the 1000 x 1000 units of the image are as many red pixels, which
    // shows that it fills its rectangle without gaps.
    EXPECT_EQ(std::ranges::count(bitmap.picture.pixels, kRed), 1000 * 1000)
        << bitmap.picture.width << " " << bitmap.picture.height;
}

// The mark names an entry of the colour table, not a pixel: the one pixel here has index 0, yet
// red is marked at index 1. Blue is not in the table and leaves no mark.
TEST(Wmf, OnlyTheBackgroundColourOfABitmapTurnsTransparent) {
    const auto marks = [](int red, int blue) {
        return Played{Metafile{}(F::SetBkMode, 1)(F::SetBkColor, red, blue)
                          .Bitmap({0, 0, 1, 1}, {0, 0, 9, 9}, 1, 1, ByteVector(4))}
            .All<op::ColorMap>();
    };
    EXPECT_EQ(marks(255, 0).at(0).index, 1);
    EXPECT_THAT(marks(0, 255), IsEmpty());
}

// The background colour is seen through a bitmap with a colour table, and through no later one without it.
TEST(Wmf, ABitmapWithoutColourTableIsNeverSeenThrough) {
    Metafile file;
    file(F::SetBkMode, 1)(F::SetBkColor, 255, 0).Bitmap({0, 0, 1, 1}, {0, 0, 40, 40}, 1, 1, ByteVector{1, 0, 0, 0});
    const ByteBuilder redPixel = ByteBuilder{}.U32(40, 1, 1).U16(1, 24).Fill(24).U8(0, 0, 255, 0);
    file.Raw(F::StretchDib, ByteBuilder{}.U32(0xCC0020).U16(0, 1, 1, 0, 0, 20, 20, 10, 10).Add(redPixel));
    const Drawing drawing{"WMF", file.Data()};
    EXPECT_EQ(drawing.At(5, 5), kWhite) << "the red of the first bitmap is the background";
    EXPECT_EQ(drawing.At(20, 20), (Rgb{255, 0, 0})) << "the second bitmap's red is its own";
}

// A compression that does not fit and a negative height with it are errors of content, whereas
// enormous sizes ask for more bytes than the record has. The largest sizes also try the
// arithmetic, since their product does not fit 32 bits.
TEST(Wmf, BadBitmapsAreErrors) {
    const auto status = [](int width, int height, int compression) {
        return Played{Metafile{}.Bitmap({0, 0, 4, 1}, {0, 0, 9, 9}, width, height, ByteVector(4), compression).Data()}
            .status;
    };
    EXPECT_EQ(status(4, 1, 1), Status::Corrupt);
    EXPECT_EQ(status(4, -1, 0), Status::Corrupt);
    EXPECT_EQ(status(INT32_MAX, INT32_MAX, 0), Status::MetafileEndedEarly);

    // Where other records that the file cuts short just end the picture.
    const ByteVector whole = Metafile{}.Bitmap({0, 0, 4, 1}, {0, 0, 9, 9}, 4, 1, ByteVector(4)).Unended();
    // Two bytes are half of the one row of four, so the smallest shortage in the pixels is already
    // an error.
    for (const std::size_t cut : {2, 30})  // In the rows, and in the header.
        EXPECT_EQ(Played{ByteVector(whole.begin(), whole.end() - cut)}.status, Status::MetafileEndedEarly) << cut;
}

TEST(Wmf, EachBitmapRecordHasItsOwnParameters) {
    // A longer header of a later kind puts the rows further on.
    const auto band = [](F function, ByteBuilder record, int headerSize = 40) {
        // The fields up to the bit count take 16 bytes, so the fill completes a header of the
        // stated size and the rows start right after it.
        record.U32(headerSize, 1, 2).U16(1, 24).Fill(headerSize - 16).U32(0xFF0000, 0x0000FF);
        const Played played{Metafile{}.Raw(function, record)};
        const Band only = played.Bands().at(0);
        const Rect place = UnitsOf(played, only);
        return std::array<int, 4>{place.left, place.top, place.Height(),
                                  static_cast<int>(PixGet(only, only.x, only.firstRow))};
    };
    EXPECT_THAT(band(F::DibStretchBlt, ByteBuilder{}.U32(0).U16(2, 1, 0, 0, 2, 1, 20, 30)),
                ElementsAre(30, 20, 2, 0x0000FF));
    EXPECT_THAT(band(F::DibBitBlt, ByteBuilder{}.U32(0).U16(0, 0, 2, 1, 20, 30)), ElementsAre(30, 20, 2, 0x0000FF));
    EXPECT_THAT(band(F::BitBlt, ByteBuilder{}.U32(0).U16(9, 9, 0, 2, 1, 20, 30)), ElementsAre(30, 20, 2, 0xFF0000));
    EXPECT_THAT(band(F::StretchDib, ByteBuilder{}.U32(0).U16(0, 2, 1, 0, 0, 2, 1, 20, 30), 108),
                ElementsAre(30, 20, 2, 0x0000FF));
}

TEST(Wmf, SourceCornerCountsRowsFromTheBottomOfTheBitmap) {
    // A 2 x 2 bitmap whose pixels are 1 and 2 in the bottom row, 3 and 4 in the top one.
    const ByteBuilder dib =
        ByteBuilder{}.U32(40, 2, 2).U16(1, 24).Fill(24).U8(1, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 4, 0, 0, 0, 0);
    const auto pixel = [&](F function, ByteBuilder record) {
        const Played played{Metafile{}.Raw(function, record.Add(dib))};
        const Band only = played.Bands().at(0);
        return std::array<int, 4>{only.width, only.rows, UnitsOf(played, only).left,
                                  static_cast<int>(PixGet(only, only.x, only.firstRow))};
    };
    // Source column 1 and row 1 counted from the bottom give the right pixel of the top row, 4.
    // With row 0 in the next check it is the bottom row's, 2.
    EXPECT_THAT(pixel(F::DibStretchBlt, ByteBuilder{}.U32(0).U16(1, 1, 1, 1, 1, 1, 20, 30)), ElementsAre(1, 1, 30, 4));
    EXPECT_THAT(pixel(F::DibStretchBlt, ByteBuilder{}.U32(0).U16(1, 1, 0, 1, 1, 1, 20, 30)), ElementsAre(1, 1, 30, 2));
    EXPECT_THAT(pixel(F::StretchDib, ByteBuilder{}.U32(0).U16(0, 1, 1, 1, 1, 1, 1, 20, 30)), ElementsAre(1, 1, 30, 4));
    EXPECT_THAT(pixel(F::StretchDib, ByteBuilder{}.U32(0).U16(0, 1, 2, 0, 0, 1, 2, 20, 30)), ElementsAre(2, 1, 30, 1));
    EXPECT_THAT(pixel(F::DibBitBlt, ByteBuilder{}.U32(0).U16(1, 0, 1, 2, 20, 30)), ElementsAre(2, 1, 30, 3));
}

// The rectangle is 20 wide and 10 high at (2, 1), so it ends at (22, 11). Its edge is hidden just
// for this shape and made visible again after it. The text goes to x 8, y 7, where the move left
// the position, and not into the box from 50 to 90 in its record.
TEST(Wmf, PatBltHasNoEdgeAndDrawTextStartsAtThePosition) {
    Metafile file;
    file(F::MoveTo, 7, 8)(F::PatBlt, 0, 0, 10, 20, 1, 2);
    const Played played{file.Raw(F::DrawText, ByteBuilder{}.U16(0, 2, 50, 50, 90, 90).Text("ab"))};
    EXPECT_EQ(played.All<op::Polygon>().at(0).bounds, (Rect{2, 1, 22, 11}));
    EXPECT_THAT(played.Values<op::EdgeVisible>(), ElementsAre(Edges::Hidden, Edges::Visible));
    EXPECT_EQ(played.All<op::Text>().at(0).text, "ab");
    EXPECT_EQ(played.Path().back(), (Point{8, 7}));
}

}  // namespace
}  // namespace qv
