// Fonts, alignment, and text passed, stroked and painted.

#include <filesystem>

#include "drawing_rig.h"
#include "fonts/typeface.h"
#include "platform/home.h"
#include "vector/geometry/outline.h"

namespace qv {
namespace {

using testing::Contains;
using testing::Field;

// Places the text by its right end and its top, so a destination that cannot align needs the start
// moved in both directions.
constexpr op::TextAlign kRightTop{HorizontalAlign::Right, VerticalAlign::Top};

// Describes a destination that draws text, lines and polygons. Empty angles leave the entry for
// turned text out altogether, which is a different case from naming it with some value; alignments
// of 0 leave that entry out too.
std::vector<Cap> TextCaps(std::optional<std::uint16_t> angles = 3, std::uint16_t alignments = 0) {
    std::vector<Cap> caps{{Gop::MoveTo},    {Gop::LineTo},     {Gop::Polygon},  {Gop::Text},     {Gop::LineColor},
                          {Gop::FillColor}, {Gop::SelectFont}, {Gop::CharSize}, {Gop::FillStyle}};
    if (angles)
        caps.push_back({Gop::TextAngle, *angles});
    if (alignments != 0)
        caps.push_back({Gop::TextAlign, alignments});
    return caps;
}

// In design units of the default typeface.
int DefaultAdvance(std::string_view text) {
    TpfFont typeface;
    EXPECT_OK(FontOpen(kDefaultTypeface, typeface));
    return FontTextAdvance(text, typeface);
}

// A bold or italic font is one of its own, of the same name.
void UseFont(DrawingRig& rig, std::string_view typeface, std::int16_t weight = 0, bool italic = false) {
    FontAdd(rig.source, "Own", 1);
    // The tag's name is SRCSF followed by the font's name, here Own, and its value is the typeface
    // to use.
    TagSet(*rig.source.tags, "SRCSFOwn", typeface);
    const FontEntry& plain = *FontFindById(rig.source, 1);
    // With weight 0 and no italic the plain font itself is selected. Otherwise FontStyled supplies
    // the font, whose id is the one to select.
    rig.Add(op::SelectFont{weight != 0 || italic ? FontStyled(rig.source, plain, weight, italic).id : plain.id});
}

TEST(Text, PassesOnlyAtTheAnglesThatTheDestinationDraws) {
    // A destination that does not name the angles that it draws draws level text only.
    const std::tuple<std::optional<std::uint16_t>, Angle, bool> cases[] = {
        {1, 0, true},       {1, 1, false},      {2, 0x3FF7, true},  {2, 0xC008, true},
        {2, 0x3FF6, false}, {2, 0x4009, false}, {2, 0xFFF8, false}, {2, 8, false},
        {3, 1234, true},    {4, 0, false},      {{}, 0, true},      {{}, 0x4000, false},
    };
    // With 1 declared, angle 1 already fails. With 2, angles close to 0x4000 and 0xC000 pass:
    // 0x3FF7, 9 short of the first, does and 0x3FF6 does not, while 8 past is accepted and 9 past
    // is refused. Nearly level angles, 8 and 0xFFF8, fail under 2 as well.
    for (const auto& [declared, angle, passes] : cases) {
        DrawingRig rig{100, 100};
        ASSERT_OK(rig.Add(op::CharSize{6, 10}, op::TextAngle{angle}, op::Text{"A"}).Translate(TextCaps(declared)));
        // Text that does not pass must still appear, drawn as lines.
        EXPECT_THAT(CodesOf(AllOps(rig.dest.ops)), Contains(passes ? Gop::Text : Gop::LineTo))
            << declared.value_or(0) << " " << angle;
    }
}

TEST(Text, TagsChooseTheDestinationsFontOrStrokes) {
    const std::tuple<const char*, std::optional<int>> cases[] = {
        {"DSTDFCAD=sans", 4}, {"DSTDFCAD=Other", -1}, {"", -1}, {"DSTDFCAD=wekstroke", {}}, {"DSTSTK=ON", {}}};
    // An empty id means that no font is selected and the text goes out as strokes. The name sans
    // finds font 4 although it is spelt Sans there; Other is not among the destination's fonts and
    // gives -1, as does having no setting at all.
    for (const auto& [settings, id] : cases) {
        DrawingRig rig{100, 100, settings};
        rig.dest.fonts = {{4, 0, 0, "Sans"}, {kDefaultFontId, 0, 0, "Default"}};
        UseFont(rig, "CAD");
        ASSERT_OK(rig.Add(op::CharSize{6, 10}, op::Text{"A"}).Translate(TextCaps()));
        const std::vector<StoredOp> ops = AllOps(rig.dest.ops);
        const auto fonts = OpsOfKind<op::SelectFont>(ops);
        EXPECT_EQ(fonts.empty() ? std::nullopt : std::optional<int>{fonts.back().value}, id) << settings;
        EXPECT_EQ(OpsOfKind<op::Text>(ops).size(), id ? 1U : 0U) << settings;
    }
}

TEST(Text, AFontsOwnSizeFactorAppliesAtOnce) {
    DrawingRig rig{100, 100, "SRCDSTTXTW=150 SRCDSTTXTH=200 SRCFSOwnTXTW=50"};
    rig.dest.width = 200;
    // The size is set before the font, so the second size in the output comes from selecting the
    // font, with no new size in the drawing.
    UseFont(rig.Add(op::CharSize{10, 20}), "CAD");
    ASSERT_OK(rig.Translate(TextCaps()));
    const auto sizes = OpsOfKind<op::CharSize>(AllOps(rig.dest.ops));
    ASSERT_EQ(sizes.size(), 2U);
    // The destination is twice as wide as the source, so the first width is 10 * 2 * 150% = 30 and
    // the height 20 * 200% = 40.
    EXPECT_EQ((Point{sizes[0].width, sizes[0].height}), (Point{30, 40}));
    // The font's own factor replaces the general one and does not multiply it: 10 * 2 * 50% = 10,
    // where both together would give 15. It has no factor for the height, which stays at 40.
    EXPECT_EQ((Point{sizes[1].width, sizes[1].height}), (Point{10, 40}));
}

// A size comes to the nearest destination unit, an em height (negative) as much as a cell height.
TEST(Text, SizesRoundToTheNearestUnitOfEitherSign) {
    const std::tuple<int, std::int16_t, std::int16_t> cases[] = {{100, -3, -3},     {100, 3, 3},     {100, -120, -120},
                                                                 {1000, -317, -32}, {1000, 317, 32}, {1000, -314, -31}};
    // From 1000 units to 100, -317 becomes -31.7 and must round to -32. Cutting off the fraction
    // would give -31, and so would adding a half first and then cutting. The case of -314, or
    // -31.4, shows that rounding does not simply go away from zero.
    for (const auto& [sourceSize, requested, wanted] : cases) {
        DrawingRig rig{sourceSize, sourceSize};
        rig.dest.width = rig.dest.height = 100;
        UseFont(rig.Add(op::CharSize{0, requested}), "Arial");
        ASSERT_OK(rig.Translate(TextCaps()));
        const auto sizes = OpsOfKind<op::CharSize>(AllOps(rig.dest.ops));
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back().height, wanted) << sourceSize << " " << requested;
    }
}

TEST(Text, AlignmentThatTheDestinationLacksMovesTheStart) {
    // At its design width each unit of the default typeface is one unit here.
    const std::int16_t left = MakePoint(70 - DefaultAdvance("AB"), 0).x;
    // With the first two values the start moves left by the width of the text and down from 50 to
    // 89, as the destination cannot do the whole alignment itself. With the last one the start
    // stays at (70, 50).
    const std::pair<std::uint16_t, Point> cases[] = {{0, {left, 89}}, {0x0201, {left, 89}}, {0x1207, {70, 50}}};
    for (const auto& [alignments, start] : cases) {
        DrawingRig rig{100, 100};
        rig.Add(op::CharSize{30, 50}, kRightTop, op::MoveTo{{70, 50}}, op::Text{"AB"});
        ASSERT_OK(rig.Translate(TextCaps(3, alignments)));
        EXPECT_EQ(OpsOfKind<op::MoveTo>(AllOps(rig.dest.ops)).back().to, start);
    }
}

TEST(Text, OwnClippingDropsOrStrokesIt) {
    DrawingRig rig{100, 100};
    rig.Add(op::ClipRect{{0, 0}, {50, 50}}, op::CharSize{6, 10});
    rig.Add(op::MoveTo{{5, 20}}, op::Text{"in"}, op::MoveTo{{60, 20}}, op::Text{"out"});
    // Six letters of about 6 units run from 40 to about 76 and so cross the side at 50. This
    // string is neither passed nor dropped but turned into strokes, which are cut at that side.
    ASSERT_OK(rig.Add(op::MoveTo{{40, 20}}, op::Text{"across"}).Translate(TextCaps()));
    const std::vector<StoredOp> ops = AllOps(rig.dest.ops);
    EXPECT_THAT(OpsOfKind<op::Text>(ops), testing::ElementsAre(Field(&op::Text::text, "in")));
    const auto lines = OpsOfKind<op::LineTo>(ops);
    // The check that follows would also hold for an empty list, so there must be some lines. It
    // also covers the string at x = 60, whose strokes would break the limit of 50.
    EXPECT_FALSE(lines.empty());
    EXPECT_THAT(lines, testing::Each(Field(&op::LineTo::to, Field(&Point::x, testing::Le(50)))));

    DrawingRig turned{100, 100, "DSTROT=30"};  // The rectangle turns with the picture.
    turned.Add(op::ClipRect{{10, 10}, {90, 90}}, op::CharSize{4, 6});
    turned.Add(op::MoveTo{{45, 50}}, op::Text{"in"}, op::MoveTo{{-50, 50}}, op::Text{"out"});
    // From 80, six letters of about 4 units reach about 104, past the side at 90. The strings
    // before it lie wholly inside and wholly outside, turned or not.
    ASSERT_OK(turned.Add(op::MoveTo{{80, 50}}, op::Text{"across"}).Translate(TextCaps()));
    const std::vector<StoredOp> turnedOps = AllOps(turned.dest.ops);
    EXPECT_THAT(OpsOfKind<op::Text>(turnedOps), testing::ElementsAre(Field(&op::Text::text, "in")));
    EXPECT_FALSE(OpsOfKind<op::LineTo>(turnedOps).empty());
}

TEST(Text, StaysTextWhileItsGlyphsBoxLiesWithinTheClip) {
    constexpr op::TextAlign kTop{HorizontalAlign::Left, VerticalAlign::Top};
    // The clip is 100 wide and 200 high; each string's box nears its edges.
    const std::tuple<const char*, Point, Angle, op::TextAlign, bool> cases[] = {
        {"descent within the bottom", {5, 196}, 0, {}, true},
        {"descent across the bottom", {5, 200}, 0, {}, false},
        {"ascent within the top", {5, 9}, 0, {}, true},
        {"hanging from the top", {5, 1}, 0, kTop, true},
        {"turned along the middle", {50, 100}, kQuarterTurn, {}, true},
        {"turned across the top", {50, 30}, kQuarterTurn, {}, false},
    };
    // At a height of 10 the letters take up about 8 units above the start and 2 below, so 196
    // stays within 200 and 200 does not. Eleven letters of about 6 units are about 66 long, and
    // turned text runs upwards: from y = 100 it ends near 34, from y = 30 it would pass the top.
    for (const auto& [label, start, angle, align, passes] : cases) {
        DrawingRig rig{100, 200};
        rig.Add(op::ClipRect{{0, 0}, {100, 200}}, op::CharSize{6, 10}, op::TextAngle{angle}, align);
        ASSERT_OK(rig.Add(op::MoveTo{start}, op::Text{"turned text"}).Translate(TextCaps()));
        const std::vector<StoredOp> ops = AllOps(rig.dest.ops);
        EXPECT_EQ(OpsOfKind<op::Text>(ops).size(), passes ? 1U : 0U) << label;
        // The text goes out whole or as strokes, never as both.
        EXPECT_EQ(OpsOfKind<op::LineTo>(ops).empty(), passes) << label;
    }
}
TEST(Text, TrueTypeOutlinesAreSolidInTheLineColourAndKeepTheirHoles) {
    DrawingRig rig{1000, 1000};
    UseFont(rig, "Arial");
    rig.Add(op::FillStyle{FillStyle::Hollow}, op::LineColor{{255, 0, 0}}, op::CharSize{200, 500});
    ASSERT_OK(rig.Add(op::MoveTo{{0, 500}}, op::Text{"o"}).Translate(TextCaps()));
    const std::vector<StoredOp> ops = AllOps(rig.dest.ops);
    const auto polygons = OpsOfKind<op::Polygon>(ops);
    // The outer and the inner contour of the letter must come as one polygon: under separate ones
    // the hole would be filled in.
    ASSERT_EQ(polygons.size(), 1U);
    const Rect box = polygons[0].bounds;
    EXPECT_NEAR(box.bottom, 500, 8);
    // Half-way up, a point 10 units in from the right lies in the letter's stroke, and the middle
    // of the box lies in its hole.
    EXPECT_TRUE(OutlineContains(polygons[0].points, box.right - 10, box.top + box.Height() / 2));
    EXPECT_FALSE(OutlineContains(polygons[0].points, box.left + box.Width() / 2, box.top + box.Height() / 2));
    EXPECT_THAT(OpsOfKind<op::FillColor>(ops), Contains(Field(&op::FillColor::value, Rgb{255, 0, 0})));
    // The glyph is filled in the line colour, red, although the drawing's fill is hollow.
    // Afterwards the drawing's own fill colour and style must be back, or the next figure would be
    // painted with the glyph's.
    EXPECT_EQ(OpsOfKind<op::FillColor>(ops).back().value, kBlack);
    EXPECT_EQ(OpsOfKind<op::FillStyle>(ops).back().value, FillStyle::Hollow);
}

TEST(Text, PaintedTextEndsAtItsPointWhenRightAlignedLevelOrTurned) {
    for (const char* typeface : {"DEFAULT", "Arial", "Times New Roman", "Courier New"}) {
        // Bold is measured in its own face, which at its natural width is wider.
        const std::tuple<Angle, std::int16_t, std::int16_t, const char*> cases[] = {
            {0, 0, 8, "HHHHHHHHHHHHHHHH"}, {kQuarterTurn, 0, 8, "HHHHHHHHHHHHHHHH"}, {0, 700, 0, "Hamburefontsiv"}};
        for (const auto& [angle, weight, width, text] : cases) {
            DrawingRig rig{600, 600};
            UseFont(rig, typeface, weight);
            rig.Add(op::CharSize{width, 20}, op::TextAngle{angle}, op::TextAlign{HorizontalAlign::Right});
            const Rect ink = InkBounds(rig.Add(op::MoveTo{{300, 300}}, op::Text{text}).Rasterise().pages.at(0));
            // Right-aligned text ends at its point: level text at x = 300, and text turned by a
            // quarter, which runs upwards, with its top at y = 300.
            EXPECT_NEAR(angle == 0 ? ink.right : ink.top, 300, 4) << typeface << angle << weight;
            // The line on which the letters stand is the bottom of the ink when level and its
            // right side when turned.
            EXPECT_NEAR(angle == 0 ? ink.bottom : ink.right, 300, 1) << typeface << angle << weight;
        }
    }
}

TEST(Text, AFontWithoutATagGoesBackToTheDefault) {
    const auto paint = [](std::string_view before) {
        DrawingRig rig{40, 20};
        // This font gets no tag, so selecting it has to undo the typeface that the first font
        // brought in. If that one lingered, the run with Arial would differ from the run with the
        // default.
        FontAdd(rig.source, "Untagged", 2);
        UseFont(rig, before);
        return rig.Add(op::SelectFont{2}, op::CharSize{9, 18}, op::MoveTo{{1, 15}}, op::Text{"Wag"}).Rasterise();
    };
    const std::vector<std::string> inDefault = paint("DEFAULT").pages.at(0).Rows();
    EXPECT_EQ(paint("Arial").pages.at(0).Rows(), inDefault);
    // No text needs the typeface that was selected first.
    EXPECT_EQ(paint("NOSUCH").pages.at(0).Rows(), inDefault);
}

// The ink of a string drawn as lines or outlines by the translator, and as pixels by the scan converter.
struct InkOfText {
    // Bounds of the points in the translated output, not of pixels.
    Rect drawn;
    Rect painted;
};

// Draws the same text in two rigs, one to translate and one to rasterise, so that a test can hold
// both ways of drawing to the same measure.
InkOfText InkOf(std::string_view typeface, op::CharSize size, std::string_view text = "Hxg", std::int16_t weight = 0) {
    const auto draw = [&](DrawingRig& rig) {
        UseFont(rig, typeface, weight);
        rig.Add(size, op::MoveTo{{100, 300}}, op::Text{std::string{text}});
    };
    DrawingRig drawing{1000, 400};
    draw(drawing);
    // The destination is not said to draw text, which forces the glyphs out as lines or polygons.
    EXPECT_OK(drawing.Translate({{Gop::MoveTo}, {Gop::LineTo}, {Gop::Polygon}}));
    std::vector<Point> points;
    // The ends of the lines are enough for the bounds here; where a stroke starts, given by
    // MoveTo, is not counted.
    for (const op::LineTo& line : OpsOfKind<op::LineTo>(AllOps(drawing.dest.ops)))
        points.push_back(line.to);
    for (const op::Polygon& polygon : OpsOfKind<op::Polygon>(AllOps(drawing.dest.ops)))
        points.insert(points.end(), polygon.points.begin(), polygon.points.end());
    DrawingRig painting{1000, 400};
    draw(painting);
    return {BoundsOf(points), InkBounds(painting.Rasterise().pages.at(0))};
}

// A double, so that the ratios and halves that the tests take of it are not cut to whole numbers.
double WidthOf(const Rect& ink) {
    return ink.right - ink.left;
}

double HeightOf(const Rect& ink) {
    return ink.bottom - ink.top;
}

// A width of 0 keeps the face's proportions: as wide as its own average width at that height asks.
TEST(Text, AWidthOf0KeepsTheProportionsOfTheFace) {
    for (const char* typeface : {"DEFAULT", "Arial", "Courier New"}) {
        TpfFont face;
        ASSERT_OK(FontOpen(typeface, face));
        // The face's natural width is given for its own cell height, so it is scaled to a height
        // of 200 before it is stated as the width.
        const auto average = static_cast<std::int16_t>(std::lround(200 * face.NaturalWidth() / face.Header().height));
        const InkOfText natural = InkOf(typeface, {0, 200});
        const InkOfText stated = InkOf(typeface, {average, 200});
        for (const auto& [got, wanted] : {std::pair{natural.drawn, stated.drawn}, {natural.painted, stated.painted}}) {
            EXPECT_NEAR(WidthOf(got), WidthOf(wanted), 0.02 * WidthOf(wanted)) << typeface;
            EXPECT_NEAR(HeightOf(got), HeightOf(wanted), 0.02 * HeightOf(wanted)) << typeface;
            // The two pictures could agree and both be squeezed, so the three letters must also be
            // wider than half their height.
            EXPECT_GT(WidthOf(got), HeightOf(got) / 2) << typeface;
        }
    }
}

// A negative height is that of the em square, which in these faces is smaller than the cell.
TEST(Text, ANegativeHeightIsThatOfTheEm) {
    // The cell height for each unit of the em. For Arial it is 2288 / 2048 = 1.117, so an em of
    // 200 should look like a cell of 223; for the default it is 50 / 46, which gives 217.
    const std::pair<const char*, double> cells[] = {{"Arial", (1854.0 + 434) / 2048}, {"DEFAULT", 50.0 / 46}};
    for (const auto& [typeface, cellPerEm] : cells) {
        const InkOfText em = InkOf(typeface, {0, -200});
        const InkOfText cell = InkOf(typeface, {0, static_cast<std::int16_t>(std::lround(200 * cellPerEm))});
        for (const auto& [got, wanted] : {std::pair{em.drawn, cell.drawn}, {em.painted, cell.painted}}) {
            EXPECT_NEAR(WidthOf(got), WidthOf(wanted), 0.02 * WidthOf(wanted)) << typeface;
            EXPECT_NEAR(HeightOf(got), HeightOf(wanted), 0.02 * HeightOf(wanted)) << typeface;
        }
    }
}

// Bold text is as much wider than plain text as the bold face's advances say, painted or drawn as outlines.
TEST(Text, BoldTextIsDrawnAndPaintedInTheBoldFace) {
    constexpr std::string_view kText = "Hamburgefonts";
    for (const char* typeface : {"Arial", "Times New Roman", "Courier New"}) {
        const auto advanceIn = [&](FaceStyles style) {
            // At a height of 1000 the rounding of each letter's advance to a whole number hardly
            // affects the sum. The face must be installed, as the result of the search is used
            // unchecked.
            const auto font = CreateFontIndirect({.file = FindInstalledFace(typeface)->FileFor(style), .height = 1000});
            int advance = 0;
            for (const std::uint8_t code : AsBytes(kText))
                advance += font->CharWidth(code);
            return static_cast<double>(advance);
        };
        // The ratio to expect of the inked widths. Courier New has one advance for plain and bold
        // alike, so there it is 1 and the bold text must not widen.
        const double wider = advanceIn(FaceStyle::Bold) / advanceIn({});
        const InkOfText plain = InkOf(typeface, {0, 100}, kText);
        const InkOfText heavy = InkOf(typeface, {0, 100}, kText, 700);
        EXPECT_NEAR(WidthOf(heavy.painted) / WidthOf(plain.painted), wider, 0.02) << typeface;
        EXPECT_NEAR(WidthOf(heavy.drawn) / WidthOf(plain.drawn), wider, 0.02) << typeface;
        // Width is what bold may change: a face scaled up as a whole would pass the checks above
        // and fail here.
        EXPECT_NEAR(HeightOf(heavy.painted), HeightOf(plain.painted), 0.03 * HeightOf(plain.painted)) << typeface;
    }
}

// A face of the home's fonts has one file, which serves for every style.
TEST(Text, AFaceWithOneFileIsPaintedInItForEveryStyle) {
    const std::string file = HomeDirectory() + "fonts/OneStyle.ttf";
    std::filesystem::create_directories(HomeDirectory() + "fonts");
    // Called without options, copy_file throws if the target already exists, so the removal at the
    // end is what lets the test run again in the same home.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", file);
    TpfFont face;
    ASSERT_OK(FontOpen("DejaVu Serif", face, {FaceStyle::Bold, FaceStyle::Italic}));
    EXPECT_TRUE(face.IsTrueType());
    const auto paint = [](std::int16_t weight, bool italic) {
        DrawingRig rig{200, 60};
        UseFont(rig, "DejaVu Serif", weight, italic);
        const RasterResult result = rig.Add(op::CharSize{0, 40}, op::MoveTo{{10, 45}}, op::Text{"Wag"}).Rasterise();
        EXPECT_OK(result.status) << weight << italic;
        // A failed run may have no page, so it yields an empty list in place of reading one.
        return result.status == Status::Ok ? result.pages.at(0).Rows() : std::vector<std::string>{};
    };
    const std::vector<std::string> plain = paint(0, false);
    // Without ink in the plain picture the next comparison could hold between two blank or empty
    // results.
    EXPECT_THAT(plain, Contains(testing::HasSubstr("#")));
    // Bold and italic must change nothing: the single file is used as it is, neither thickened nor
    // slanted.
    EXPECT_EQ(paint(700, true), plain);
    std::filesystem::remove(file);
}

TEST(Text, AMissingTypefaceGivesWayToTheDefault) {
    const auto paint = [](bool withText) {
        DrawingRig rig{40, 20};
        UseFont(rig, "NOSUCH");
        rig.Add(op::CharSize{9, 18}).Line({1, 1}, {30, 10});
        if (withText)
            rig.Add(op::MoveTo{{1, 15}}, op::Text{"Wag"});
        const RasterResult result = rig.Rasterise();
        EXPECT_OK(result.status) << withText;
        // A failure counts as 0 ink, so if both runs failed the comparison below would fail as
        // well.
        return result.status == Status::Ok ? std::ranges::count(result.pages.at(0).pixels, kBlack) : 0;
    };
    // The line is in both pictures, so extra ink can come from the text alone.
    EXPECT_GT(paint(true), paint(false));
}

TEST(Text, AHugeGlyphIsPaintedWhereItMeetsThePage) {
    DrawingRig rig{2, 2};
    UseFont(rig, "Arial");
    // The cell is 12000 by 30000, or 360 million pixels, and the page shows four of them. The
    // start is chosen so that the letter's stem passes over the page and inks all four.
    rig.Add(op::CharSize{12000, 30000}, op::MoveTo{{-3500, 5000}}, op::Text{"I"});
    EXPECT_THAT(rig.Rows(), testing::ElementsAre("##", "##"));
}

// The ink of text drawn in a 3-D drawing from (1000, 1000), in a stroke typeface at its design size.
Rect InkOf3DText(std::string_view settings, op::TextAlign align, std::string_view text) {
    DrawingRig rig{10000, 10000, settings};
    rig.UseRealCoordinates();
    rig.source.flags.Set(DeviceFlag::View3D);
    rig.Add(op::CharSizeF{30, 50}, align, op::MoveTo3F{{1000, 1000, 0}}, op::Text{std::string{text}});
    // The destination is said to draw lines and nothing else, so the alignment has to be worked
    // out before the strokes go out.
    EXPECT_OK(rig.Translate({{Gop::MoveTo}, {Gop::LineTo}}));
    std::vector<Point> ends;
    for (const op::LineTo& line : OpsOfKind<op::LineTo>(AllOps(rig.dest.ops)))
        ends.push_back(line.to);
    return BoundsOf(ends);
}

TEST(Text, TextInA3DDrawingIsAligned) {
    // The shifts are measured from this text without alignment, which cancels the space between
    // the start of a letter and its ink.
    const Rect level = InkOf3DText("", {}, "HH");
    const std::pair<op::TextAlign, Point> shifts[] = {
        {{HorizontalAlign::Centre}, MakePoint(-DefaultAdvance("HH") / 2, 0)},
        {{HorizontalAlign::Right}, MakePoint(-DefaultAdvance("HH"), 0)},
        {{HorizontalAlign::Left, VerticalAlign::Bottom}, {0, 11}},
        {{HorizontalAlign::Left, VerticalAlign::Top}, {0, -50}},
    };
    for (const auto& [align, shift] : shifts) {
        const Rect ink = InkOf3DText("", align, "HH");
        EXPECT_EQ(MakePoint(ink.left - level.left, ink.top - level.top), shift)
            << +static_cast<int>(align.horizontal) << ' ' << +static_cast<int>(align.vertical);
    }
}

TEST(Text, TextInA3DDrawingIsRecodedFirst) {
    // The degree sign of the OEM code page is another letter in the typeface's own.
    EXPECT_EQ(InkOf3DText("SRCDSTCSCVT=TOANSI", {}, "\xF8"), InkOf3DText("", {}, "\xB0"));
    // Without the setting the two codes must look different; otherwise the check above would hold
    // even if nothing were recoded.
    EXPECT_NE(InkOf3DText("", {}, "\xF8"), InkOf3DText("", {}, "\xB0"));
}

// The cells come in pairs of a character and its attribute, so their number must be even. At 20
// pixels a byte, each pair is 40 wide and 80 high: six bytes make a page of 120 by 80 with three
// columns.
Picture PaintCells(std::int16_t mode, ByteVector cells, std::string_view settings = {}) {
    DrawingRig rig{static_cast<int>(cells.size()) * 20, 80, settings};
    rig.Add(op::CellText{1, static_cast<std::uint16_t>(cells.size() / 2), mode, cells});
    return rig.Rasterise().pages.at(0);
}

TEST(CellText, EachCellHasItsBackgroundAndForeground) {
    // The high four bits of the attribute choose the background and the low four the foreground.
    // The space shows background 2, red; the full block 0xDB shows foreground 3, green; character
    // 0 shows background 4, blue.
    const Picture picture = PaintCells(0, {' ', 0x23, 0xDB, 0x23, 0, 0x43});
    const std::string row = picture.Rows()[40];
    // Row 40 and columns 20, 60 and 100 are the middles of the three cells.
    EXPECT_EQ((std::string{row[20], row[60], row[100]}), "RGB");
}

TEST(CellText, MonochromeAttributesUnderlineReverseAndEmbolden) {
    const auto ink = [](char character, std::uint8_t attribute) {
        return std::ranges::count(
            PaintCells(op::CellText::kMonochrome, {Saturate<std::uint8_t>(+character), attribute}).pixels, kBlack);
    };
    EXPECT_EQ(ink(' ', 0x07), 0);
    // A space has no ink of its own, as the line above shows, so what appears here is the
    // underline.
    EXPECT_GT(ink(' ', 0x01), 0);
    EXPECT_GT(ink('E', 0x0F), ink('E', 0x07));
    // Reversed, the ground is black and the letter white, so more than half of the cell's 3200
    // pixels must be ink.
    EXPECT_GT(ink('E', 0x70), 40 * 80 / 2);
}

TEST(CellText, BlackAndWhiteTurnsADarkScreenIntoPaper) {
    const std::string row = PaintCells(0, {' ', 0x43, 0xDB, 0x43, ' ', 0x34}, "SRCDSTCOG=B").Rows()[40];
    // Colour 4 comes out as paper and colour 3 as ink, whichever part it plays: 3 is the
    // foreground of the second cell and the background of the third.
    EXPECT_EQ((std::string{row[20], row[60], row[100]}), ".##");
}

TEST(CellText, ATurnedScreenStillFillsTheDestination) {
    DrawingRig rig{40, 80, "DSTROT=90"};
    // The middle of a screen 80 wide and 40 high, which a quarter turn fits onto the page of 40 by
    // 80.
    rig.source.centreX = 40;
    rig.source.centreY = 20;
    const std::vector<std::string> rows = rig.Add(op::CellText{1, 2, 0, {' ', 0x20, ' ', 0x40}}).Rows();
    // The turn takes the right-hand cell, with background 4, to the top and the left-hand one,
    // with background 2, to the bottom. Full rows near both ends show that no margin is left at
    // the sides.
    EXPECT_EQ(rows.at(1), std::string(40, 'B'));
    EXPECT_EQ(rows.at(79), std::string(40, 'R'));
}

}  // namespace
}  // namespace qv
