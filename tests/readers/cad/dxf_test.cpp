// DXF drawings. In the files of these tests a blank stands for a line end, and '~' for a blank.

#include "fonts/typeface.h"
#include "picture/ops_3d.h"
#include "readers/cad/dxf/tables.h"
#include "support/convert.h"
#include "support/files.h"
#include "support/seeds.h"
#include "transcript.h"

namespace qv {
namespace {

std::string Lines(std::string groups) {
    std::ranges::replace(groups, ' ', '\n');
    std::ranges::replace(groups, '~', ' ');
    return groups;
}

std::string Section(const std::string& name, const std::string& groups) {
    return Lines("0 SECTION 2 " + name + " " + groups + " 0 ENDSEC ");
}

struct Dxf : ReadDrawing {
    explicit Dxf(const std::string& entities, const std::string& before = {}, std::string_view settings = {})
        : ReadDrawing{"DXF", before + Section("ENTITIES", entities) + "0\nEOF", settings} {}

    std::array<float, 4> Box() const { return {extentOrigin.x, extentOrigin.y, extentSize.x, extentSize.y}; }
};

void ExpectMarks(std::initializer_list<DrawingCase> cases, const std::string& before = {}) {
    for (const auto& [entities, expected] : cases)
        EXPECT_EQ(Dxf(entities, before).Marks(), expected) << entities;
}

// With the margin that keeps lines on its very edge in the picture: half a percent of the longer side all round.
auto IsBox(float x, float y, float width, float height) {
    const float margin = std::max(width, height) / 200;
    return testing::Pointwise(testing::FloatNear(0.001F),
                              std::array{x - margin, y - margin, width + 2 * margin, height + 2 * margin});
}

std::string Vertex(double x, double y, const std::string& more = {}) {
    return Concat(" 0 VERTEX 10 ", FormatReal(x, 6), " 20 ", FormatReal(y, 6), more);
}

const std::string kLine = "0 LINE 11 1 21 2";

TEST(Dxf, ReadsGroupsHoweverTheyAreWritten) {
    const std::string files[] = {
        "\t0\r\nSECTION\r\n  2\r\nENTITIES\r\n0 \r\nLINE \r\n\t11\r\n 1.0\r\n21\r\n2e0\r\n0\r\nENDSEC\r\n",
        "999\r" + std::string(5000, 'c') + "\r0\rSECTION\r2\rENTITIES\r0\rLINE\r11\r1\r21\r2\r0\rEOF",
        Section("ENTITIES", kLine + " 8 BLOCKS 1001 TABLES") + Section("HEADER", "9 $MENU 1 ENTITIES") + "garbage",
    };
    for (const std::string& file : files)
        EXPECT_EQ(ReadDrawing("DXF", file).Marks(), "M0,0 L1,2");
}

TEST(Dxf, DrawsTheEntitiesOfEverySection) {
    const std::string file = Section("ENTITIES", kLine) + Section("BLOCKS", "0 BLOCK 2 B 0 ENDBLK") +
                             Section("ENTITIES", "0 LINE 10 5 20 5 11 6 21 7") + "0\nEOF";
    EXPECT_EQ(ReadDrawing("DXF", file).Marks(), "M0,0 L1,2 M5,5 L6,7");
}

TEST(Dxf, RefusesWhatItCannotRead) {
    std::string manyValues = "9 $X";
    for (int i = 0; i < 30; ++i)
        manyValues += " 5 x";
    const std::pair<std::string, Status> cases[] = {
        {"", Status::WrongFlavour},
        {Lines("0 LINE 0 EOF"), Status::WrongFlavour},
        {Lines("0 SECTION 2 HEADER 9 $X 10 1"), Status::WrongFlavour},
        {Section("ENTITIES", kLine + " x1 2"), Status::WrongFlavour},
        {Section("ENTITIES", "0 LWPOLYLINE 10 1 0 MTEXT 1 x"), Status::WrongFlavour},
        {Section("BLOCKS", "0 BLOCK 2 B 0 SPLINE 0 ENDBLK") + Section("ENTITIES", "0 INSERT 2 B"),
         Status::WrongFlavour},
        {Lines("0 SECTION 2 ENTITIES " + kLine), Status::UnexpectedEnd},
        {Section("HEADER", "9 $X 210 1") + "0\nEOF", Status::BadOperator},
        {Section("HEADER", manyValues) + "0\nEOF", Status::OutOfBounds},
        {Section("HEADER", "9 $X 70 1") + "0\nEOF", Status::Ok},
        // Numbers that no drawing holds; a huge drawing, an empty one's extents and a tiny value are sound.
        {Section("ENTITIES", "0 LINE 11 nan 21 2"), Status::WrongFlavour},
        {Section("ENTITIES", "0 LINE 11 -INF 21 -1.#IND"), Status::WrongFlavour},
        {Section("ENTITIES", "0 LINE 11 1e308"), Status::WrongFlavour},
        {Section("ENTITIES", "0 LINE 11 1.#INF"), Status::WrongFlavour},
        {Section("ENTITIES", "0 LINE 11 1e999"), Status::WrongFlavour},
        {Section("ENTITIES", "0 CIRCLE 40 1 210 0 220 0 230 nan"), Status::WrongFlavour},
        {Section("HEADER", "9 $EXTMIN 10 1e20 20 1e20 9 $EXTMAX 10 -1e20 20 -1e20") +
             Section("ENTITIES", "0 LINE 10 -3e9 11 4e12 21 +1e-999"),
         Status::Ok},
    };
    for (const auto& [file, status] : cases)
        EXPECT_EQ(ReadDrawing("DXF", file).status, status) << file;
}

TEST(Dxf, DrawsSimpleEntities) {
    const std::string corners = " 10 0 20 0 11 4 21 0 12 0 22 3";
    ExpectMarks({
        {kLine + " 0 3DLINE 10 1 20 2 11 3 21 4 31 5 0 CIRCLE 40 1 0 LINE 10 3 20 4 30 5",
         "M0,0 L1,2 L3,4,5 M0,0 Arc(0..0 r1) M3,4,5 L0,0"},
        {"0 LINE 11 10 39 5", "M0,0 L10,0 L10,0,5 L0,0,5 L0,0"},
        {"0 ARC 40 2 50 0 51 270 0 ARC 40 2 50 0 51 360", "M0,0 Arc(0..270 r2) M0,0 Arc(0..0 r2)"},
        {"0 ARC 40 2 50 90 51 90 0 CIRCLE 40 1 39 2", "M0,2 L0,2 Op10"},
        {"0 SOLID" + corners + " 0 SOLID" + corners + " 13 4 23 3", "Gon(0,0 4,0 0,3 0,3) Gon(0,0 4,0 4,3 0,3)"},
        {"0 TRACE" + corners + " 13 4 23 3 38 1", "Line(0,0,1 4,0,1 4,3,1 0,3,1 0,0,1)"},
        {"0 TRACE" + corners + " 38 1 39 1", "Op11"},
        {"0 3DFACE" + corners + " 13 1 23 1 70 5", "M4,0 L0,3 M1,1 L0,0"},
        {"0 POINT 10 1 20 1 0 ATTDEF 1 x 40 1 0 INSERT 10 1", "M1,1 L1,1"},
    });
    ExpectMarks({{"0 POINT", "M0,2 L0,-2 M-2,0 L2,0 M0,0 Arc(0..0 r1) M1,1 L1,-1 L-1,-1 L-1,1 L1,1"}},
                Section("HEADER", "9 $PDMODE 70 98 9 $PDSIZE 40 -2"));
    // A share of the drawing's own width, when the header does not give it.
    ExpectMarks({{"0 POINT 0 LINE 10 -0.2 11 1", "M0,0.12 L0,-0.12 M-0.12,0 L0.12,0 M-0.2,0 L1,0"},
                 {"0 POINT 10 1 20 1", "M1,11 L1,-9 M-9,1 L11,1"}},
                Section("HEADER", "9 $PDMODE 70 2 9 $PDSIZE 40 -10"));
}

TEST(Dxf, DrawsPolylines) {
    const std::string open = "0 POLYLINE 39 0";
    const std::string closed = "0 POLYLINE 70 1";
    const std::string end = " 0 SEQEND";
    ExpectMarks({
        {open + Vertex(0, 0) + Vertex(9, 9, " 70 16") + Vertex(2, 0) + Vertex(2, 2) + end, "Line(0,0 2,0 2,2)"},
        {closed + Vertex(0, 0) + Vertex(2, 0) + Vertex(2, 2) + end, "Gon(0,0 2,0 2,2)"},
        {open + Vertex(0, 0, " 42 1") + Vertex(2, 0) + Vertex(2, 2) + end, "M1,0 Arc(180..0 r1) Line(2,0 2,2)"},
        {closed + Vertex(0, 0, " 42 -1") + Vertex(2, 0) + Vertex(2, 2) + end, "M1,0 Arc(0..180 r1) Line(2,0 2,2 0,0)"},
        {closed + Vertex(0, 0) + Vertex(2, 0) + Vertex(0, 2, " 42 1") + end, "Line(0,0 2,0 0,2) M0,1 Arc(90..270 r1)"},
        {open + Vertex(0, 0, " 41 2") + Vertex(4, 0) + end, "Gon(0,0 4,1 4,-1 0,0)"},
        {closed + " 40 2" + Vertex(0, 0, " 42 1") + Vertex(4, 0, " 42 1") + end,
         "M2,0 Arc(180..0 r3) M2,0 Arc(0..180 r3) M-1,0 L1,0 M2,0 Arc(180..0 r1) M2,0 Arc(0..180 r1) M1,0 L-1,0"},
        {closed + Vertex(0, 0, " 42 1") + Vertex(4, 0, " 42 1") + end, "M2,0 Arc(180..0 r2) M2,0 Arc(0..180 r2)"},
        {closed + Vertex(0, 0, " 42 1 40 4") + Vertex(4, 0, " 42 1") + end,
         "M2,0 Arc(180..0 r4) M2,0 Arc(0..180 r4) M-2,0 L2,0 M2,0 Arc(180..0 r0) M2,0 Arc(0..180 r0) M2,0 L-2,0"},
        {"0 POLYLINE 39 1" + Vertex(0, 0) + Vertex(2, 0) + end, "Op11"},
        {"0 POLYLINE 70 16 71 30000 72 2" + Vertex(0, 0) + Vertex(2, 0) + Vertex(2, 2) + end, "Op12"},
        {"0 POLYLINE 70 64" + Vertex(5, 5) + Vertex(0, 0) + end + " " + kLine, "M0,0 L1,2"},
    });
    const std::string wide = " 40 2 41 2";
    EXPECT_EQ(
        Dxf(open + " 40 9" + Vertex(0, 0, wide) + Vertex(2, 0, wide) + Vertex(2, 2, wide)).Transcript({Gop::LineWidth}),
        "Width0 Width2 Width0");
    EXPECT_THAT(Dxf(closed + Vertex(0, 0) + Vertex(8, 0) + Vertex(0, 8, " 41 2")).Marks(),
                testing::HasSubstr(" 1,0 -1,0 "));
}

// Five degrees a side; a half circle below its chord.
TEST(Dxf, ExtrudesTheArcsOfAThickPolyline) {
    Dxf drawing{"0 POLYLINE 39 1 70 1" + Vertex(0, 0, " 42 1") + Vertex(2, 0) + Vertex(2, 2) + " 0 SEQEND"};
    const auto walls = OpsOfKind<op::ExtrudedPoly>(AllOps(drawing.ops));
    ASSERT_EQ(walls.size(), 1U);
    const std::vector<Point3F>& points = walls[0].line.points;
    ASSERT_EQ(points.size(), 39U);
    EXPECT_EQ(points.front(), points.back());
    EXPECT_NEAR(points[18].x, 1, 1e-5);
    EXPECT_NEAR(points[18].y, -1, 1e-5);
    EXPECT_THAT(drawing.Box(), IsBox(0, -1, 2, 3));
}

TEST(Dxf, SplitsALongPolylineIntoRunsThatShareTheirEnds) {
    std::string contour = "0 POLYLINE 70 1";
    for (int i = 0; i < 6000; ++i)
        contour += Vertex(i, i % 7);
    Dxf drawing{contour};
    const auto runs = OpsOfKind<op::Polyline3F>(AllOps(drawing.ops));
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_EQ(runs[0].points.size() + runs[1].points.size(), 6002U);
    EXPECT_EQ(runs[0].points.back(), runs[1].points.front());
    EXPECT_EQ(runs[1].points.back(), runs[0].points.front());
}

TEST(Dxf, DecodesAndPlacesText) {
    ExpectMarks(
        {
            {"0 TEXT 40 1 1 %%d%%P%%c%%%%%065^~^M5%^", "M0,0 '\xF8\xF1\xE8%A^\r5%^'"},
            {"0 TEXT 40 1 1 Caf\\U+00E9~\\U+03A9\\U+2300\\U+00e9\\U+12", "M0,0 'Caf\x82 \xEA_\x82\\U+12'"},
            {"0 TEXT 40 1 10 3 20 4 72 1 1 a 0 TEXT 40 1 10 3 11 7 21 8 72 2 1 b", "M3,4 'a' M7,8 'b'"},
            {"0 ATTRIB 40 1 10 3 11 7 73 2 1 a 0 ATTRIB 40 1 10 3 11 7 74 2 1 b", "M3,0 'a' M7,0 'b'"},
            {"0 ATTRIB 40 1 70 1 1 a 0 TEXT 1 b", ""},
            // What follows the marker belongs to the object embedded in the record.
            {"0 ATTRIB 40 1 10 3 20 4 1 a 101 Embedded~Object 70 1 71 4 72 2 11 1 21 0 40 9 0 TEXT 40 1 1 b",
             "M3,4 'a' M0,0 'b'"},
            {"0 TEXT 40 10 7 MONO 1 a%%ubc%%u%%od", "M10,-2.06 L30,-2.06 M30,12.06 L40,12.06 M0,0 'abcd'"},
            {"0 TEXT 40 10 1 a%%ubc%%u", "M9.33,-2.06 L27.33,-2.06 M0,0 'abc'"},
        },
        Section("TABLES", "0 STYLE 2 mono 3 MONOTXT"));
    Dxf styled{"0 TEXT 40 7 41 2 50 30 51 15 71 4 1 a 0 TEXT 40 7 71 2 1 b", "", "DXFTW=50 DXFTH=200"};
    EXPECT_EQ(styled.Transcript({Gop::CharAngle, Gop::CharUpAngle, Gop::TextAngle, Gop::CharSize, Gop::Text}),
              "Flip180 Up285 Turn30 Size(7,20) 'a' Flip0 Up270 Turn180 Size(3.5,20) 'b'");
}

// The text height is that of the capitals in the face that draws them: the stroke faces' fill 7 / 10 of their cell,
// Arial's less.
TEST(Dxf, CapitalsHaveTheTextHeightInTheirFace) {
    TpfFont arial;
    ASSERT_OK(FontOpen("Arial", arial));
    const double cell = 7 * arial.Header().height / FontCapitalHeight(arial);
    EXPECT_NEAR(cell, 11.36, 0.05);
    const std::pair<std::string_view, double> cases[] = {{"", 10}, {"DXF_DEFAULT=Arial", cell}};
    for (const auto& [settings, wanted] : cases) {
        Dxf drawing{"0 TEXT 40 7 1 a", "", settings};
        const auto sizes = OpsOfKind<op::CharSizeF>(AllOps(drawing.ops));
        ASSERT_EQ(sizes.size(), 1U) << settings;
        EXPECT_NEAR(sizes.front().height, wanted, 0.01) << settings;
    }
}

// In a monospaced style two characters of height 1 are 2 long.
TEST(Dxf, FitsAlignedAndFitTextBetweenItsPoints) {
    const std::string tables = Section("TABLES", "0 STYLE 2 mono 3 MONOTXT");
    const std::tuple<std::string, std::string, std::array<float, 4>> cases[] = {
        {"72 3 11 10 21 0", "Turn0 Size(5,7.14)", {0, 0, 10, 6}},
        {"72 5 11 10 21 0", "Turn0 Size(5,1.43)", {0, 0, 10, 1.2F}},
        {"72 5 11 0 21 10", "Turn90 Size(5,1.43)", {-1.2F, 0, 1.2F, 10}},
        {"72 5", "Turn0 Size(1,1.43)", {0, 0, 3, 1.2F}},
    };
    for (const auto& [groups, expected, box] : cases) {
        Dxf drawing{"0 TEXT 7 MONO 40 1 1 ab " + groups, tables};
        EXPECT_EQ(drawing.Transcript({Gop::TextAngle, Gop::CharSize}), expected) << groups;
        EXPECT_THAT(drawing.Box(), IsBox(box[0], box[1], box[2], box[3])) << groups;
    }
}

// The box of the pixels of that colour.
Rect InkOfColour(Picture picture, Rgb colour) {
    for (Rgb& pixel : picture.pixels)
        pixel = pixel == colour ? kBlack : kWhite;
    return InkBounds(picture);
}

// The share of the black pixels that lie above the line from the box's bottom left to its top right.
double ShareAboveDiagonal(const Picture& picture, const Rect& box) {
    int above = 0;
    int all = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != kBlack)
                continue;
            ++all;
            // Rows run down, so the line rises as y falls.
            const std::int64_t cross = std::int64_t{box.right - box.left} * (box.bottom - y) +
                                       std::int64_t{box.top - box.bottom} * (x - box.left);
            above += cross > 0;
        }
    }
    return all == 0 ? 0 : static_cast<double>(above) / all;
}

// Its flags mirror the glyphs of aligned and fit text, not the line between its points: it spans that line, drawn in
// red, and stands below it when it is upside down.
TEST(Dxf, FitsMirroredTextBetweenItsPoints) {
    const std::string header = Section("HEADER", "9 $EXTMIN 10 0 20 0 9 $EXTMAX 10 100 20 60");
    for (const std::string horizontal : {"3", "5"}) {
        for (const std::string flags : {"0", "2", "4", "6"}) {
            const std::string file =
                header +
                Section("ENTITIES",
                        "0 LINE 8 0 62 1 10 10 20 20 11 90 21 40 0 TEXT 8 0 40 5 10 10 20 20 11 90 21 40 "
                        "72 " +
                            horizontal + " 71 " + flags + " 1 HHHH") +
                "0\nEOF";
            const Converted converted =
                Convert("DXF", ByteVector(file.begin(), file.end()), "BMP", "BMPUNITS=PIX BMPW=500 BMPH=300");
            ASSERT_EQ(converted.status, Status::Ok);
            const Rect line = InkOfColour(converted.picture, Rgb{255, 0, 0});
            const Rect text = InkOfColour(converted.picture, kBlack);
            const int tolerance = (line.right - line.left) / 20;
            SCOPED_TRACE("72 " + horizontal + " 71 " + flags);
            EXPECT_NEAR(text.left, line.left, tolerance);
            EXPECT_NEAR(text.right, line.right, tolerance);
            const bool upsideDown = flags == "4" || flags == "6";
            EXPECT_NEAR(ShareAboveDiagonal(converted.picture, line), upsideDown ? 0 : 1, 0.1);
        }
    }
}

// Under and over H, the rules stand as far from the letters as they stand from the baseline and from the capitals.
void ExpectRulesMeetTheLetters(const std::string& header, const std::string& alignment) {
    SCOPED_TRACE(header + " " + alignment);
    const std::string file = Section("HEADER", header) +
                             Section("ENTITIES", "0 TEXT 40 10 10 5 20 5 11 5 21 5 " + alignment + " 1 %%u%%oHH") +
                             "0\nEOF";
    const Converted converted =
        Convert("DXF", ByteVector(file.begin(), file.end()), "BMP", "BMPUNITS=PIX BMPW=300 BMPH=360");
    ASSERT_EQ(converted.status, Status::Ok);
    const Picture& picture = converted.picture;
    // Lines across the text, from the side of its top.
    const bool turned = alignment.starts_with("50");
    const int lines = turned ? picture.width : picture.height;
    const int steps = turned ? picture.height : picture.width;
    std::vector<int> longestRun(lines);
    for (int line = 0; line < lines; ++line) {
        int run = 0;
        for (int step = 0; step < steps; ++step) {
            run = picture.At(turned ? line : step, turned ? step : line) != kWhite ? run + 1 : 0;
            longestRun[line] = std::max(longestRun[line], run);
        }
    }
    // The rules span both letters; the bars of the letters span one.
    const int ruleLength = std::ranges::max(longestRun);
    std::vector<int> rules;
    std::vector<int> letters;
    for (int line = 0; line < lines; ++line) {
        if (longestRun[line] > 0)
            (longestRun[line] > ruleLength * 3 / 4 ? rules : letters).push_back(line);
    }
    ASSERT_EQ(rules.size(), 2U);
    ASSERT_FALSE(letters.empty());
    const auto gap = static_cast<int>(std::lround(0.206 * (letters.back() - letters.front())));
    EXPECT_NEAR(letters.front() - rules.front(), gap, 2);
    EXPECT_NEAR(rules.back() - letters.back(), gap, 2);
}

TEST(Dxf, RulesFollowTextAsItIsAligned) {
    ExpectMarks(
        {
            {"0 TEXT 40 10 7 MONO 72 1 1 %%uab", "M-10,-2.06 L10,-2.06 M0,0 'ab'"},
            {"0 TEXT 40 10 7 MONO 72 2 10 5 1 %%oab", "M-15,12.06 L5,12.06 M5,0 'ab'"},
            {"0 TEXT 40 10 7 MONO 72 5 11 40 1 a%%ub", "M20,-2.06 L40,-2.06 M0,0 'ab'"},
            {"0 TEXT 40 10 7 MONO 73 1 11 0 1 %%uab", "M0,1.08 L20,1.08 M0,0 'ab'"},
            {"0 TEXT 40 10 7 MONO 73 2 11 0 1 %%uab", "M0,-6.06 L20,-6.06 M0,0 'ab'"},
            {"0 TEXT 40 10 7 MONO 73 3 11 0 1 %%oab", "M0,0.92 L20,0.92 M0,0 'ab'"},
            {"0 TEXT 40 10 7 MONO 72 4 11 0 1 %%oab", "M-10,8.06 L10,8.06 M0,0 'ab'"},
        },
        Section("TABLES", "0 STYLE 2 mono 3 MONOTXT"));
}

// The translator draws the letters, so the rules must meet them as it aligns them: under and over H, as far from it as
// the rules stand from the baseline and from the capitals.
TEST(Dxf, RulesMeetTheLettersAsTheyAreDrawn) {
    // Deep extents make a 3-D view, whose text the block and transform engine places.
    for (const std::string view : {"9 $EXTMIN 10 -10 20 -25 9 $EXTMAX 10 40 20 35",
                                   "9 $EXTMIN 10 -10 20 -25 30 -100 9 $EXTMAX 10 40 20 35 30 100"}) {
        for (const std::string alignment : {"72 0", "73 1", "73 2", "73 3", "72 4", "50 90 73 3"})
            ExpectRulesMeetTheLetters(view, alignment);
    }
}

// Where the ink of an L lies about its anchor at the centre of the picture, and where it is heaviest: the stem is on
// the left of an upright L and its bar at the bottom.
struct LetterL {
    bool right;
    bool above;
    bool stemLeft;
    bool barLow;

    friend bool operator==(const LetterL&, const LetterL&) = default;
    friend std::ostream& operator<<(std::ostream& out, const LetterL& l) {
        return out << (l.right ? "right " : "left ") << (l.above ? "above " : "below ") << (l.stemLeft ? "|_" : "_|")
                   << (l.barLow ? " low" : " high");
    }
};

LetterL DrawnL(const Picture& picture) {
    const Rect ink = InkBounds(picture);
    const int midX = (ink.left + ink.right) / 2;
    const int midY = (ink.top + ink.bottom) / 2;
    int left = 0;
    int top = 0;
    int all = 0;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            const bool inked = picture.At(x, y) != kWhite;
            all += inked;
            left += inked && x < midX;
            top += inked && y < midY;
        }
    }
    const bool right = midX > picture.width / 2;
    const bool above = midY < picture.height / 2;
    return {right, above, (2 * left > all), (2 * top < all)};
}

// The header frames the picture in 2-D, or, deep, in 3-D; or the data frame it.
void ExpectLettersOnEveryFraming(std::span<const std::pair<std::string, LetterL>> cases,
                                 const std::string& blocks = {}) {
    const std::string frames[] = {"9 $EXTMIN 10 -20 20 -20 9 $EXTMAX 10 20 20 20",
                                  "9 $EXTMIN 10 -20 20 -20 30 -100 9 $EXTMAX 10 20 20 20 30 100"};
    for (const std::string& frame : frames) {
        for (const std::string settings :
             {"BMPUNITS=PIX BMPW=200 BMPH=200", "BMPUNITS=PIX BMPW=200 BMPH=200 DXFMINMAX=ON"}) {
            for (const auto& [entities, expected] : cases) {
                const std::string file = Section("HEADER", frame) + blocks +
                                         Section("ENTITIES", "0 LINE 8 0 10 -20 20 -20 11 20 21 20 62 3 " + entities) +
                                         "0\nEOF";
                Converted converted = Convert("DXF", ByteVector(file.begin(), file.end()), "BMP", settings);
                ASSERT_EQ(converted.status, Status::Ok);
                // The green diagonal only frames the picture when the extents come from the data.
                for (Rgb& pixel : converted.picture.pixels)
                    pixel = pixel == kBlack ? kBlack : kWhite;
                EXPECT_EQ(DrawnL(converted.picture), expected) << frame << " " << settings << " " << entities;
            }
        }
    }
}

constexpr LetterL kUpright{true, true, true, true};
constexpr LetterL kBackward{false, true, false, true};
constexpr LetterL kUpsideDown{true, false, true, false};
constexpr LetterL kTurned{false, false, false, false};

// Backward text runs the other way in a mirror along its baseline; upside-down text is seen in that mirror alone. A
// plane seen from behind mirrors its text along with its places, whether the header frames the picture or not.
TEST(Dxf, MirrorsTextAsItsFlagsAndPlaneSay) {
    const std::string text = "0 TEXT 8 0 40 10 1 L";
    const std::string behind = " 210 0 220 0 230 -1";
    const std::pair<std::string, LetterL> cases[] = {
        {text, kUpright},
        {text + " 71 2", kBackward},
        {text + " 71 4", kUpsideDown},
        {text + " 71 6", kTurned},
        {text + behind, kBackward},
        {text + behind + " 71 2", kUpright},
        {text + behind + " 71 4", kTurned},
    };
    ExpectLettersOnEveryFraming(cases);
}

// Each insert in the chain that scales by a negative factor mirrors the text of its block, however it is framed.
TEST(Dxf, MirrorsTextAlongTheWholeChainOfInserts) {
    const std::string blocks = Section("BLOCKS",
                                       "0 BLOCK 8 0 2 L 0 TEXT 8 0 40 10 1 L 0 ENDBLK "
                                       "0 BLOCK 8 0 2 Back 0 TEXT 8 0 40 10 71 2 1 L 0 ENDBLK "
                                       "0 BLOCK 8 0 2 Outer 0 INSERT 8 0 2 L 41 -1 0 ENDBLK");
    const std::pair<std::string, LetterL> cases[] = {
        {"0 INSERT 8 0 2 L", kUpright},
        {"0 INSERT 8 0 2 L 41 -1", kBackward},
        {"0 INSERT 8 0 2 L 42 -1", kUpsideDown},
        {"0 INSERT 8 0 2 L 41 -1 42 -1", kTurned},
        {"0 INSERT 8 0 2 Back 41 -1", kUpright},
        {"0 INSERT 8 0 2 Outer", kBackward},
        {"0 INSERT 8 0 2 Outer 41 -1", kUpright},
        {"0 INSERT 8 0 2 Outer 42 -1", kTurned},
        {"0 INSERT 8 0 2 Outer 50 180", kUpsideDown},
    };
    ExpectLettersOnEveryFraming(cases, blocks);
}

// A destination that cannot mirror text gets the mirrored letters as shapes.
TEST(Dxf, DrawsMirroredTextAsShapesWhereItCannotBeText) {
    const auto holdsText = [](const std::string& flags) {
        const std::string file = Section("ENTITIES", "0 LINE 11 20 21 20 0 TEXT 40 10 1 QUUX" + flags) + "0\nEOF";
        const Converted converted = Convert("DXF", ByteVector(file.begin(), file.end()), "WMF");
        EXPECT_EQ(converted.status, Status::Ok);
        return std::ranges::search(converted.bytes, std::string_view{"QUUX"}).size() == 4;
    };
    EXPECT_TRUE(holdsText(""));
    EXPECT_FALSE(holdsText(" 71 2"));
    EXPECT_FALSE(holdsText(" 71 4"));
    EXPECT_FALSE(holdsText(" 210 0 220 0 230 -1"));
}

// Code page 437 unless the header names another that is known. Text of release 2007 and later is UTF-8, and a byte
// that is not is read in the code page.
TEST(Dxf, DecodesTextInTheDrawingsCodePage) {
    const std::string utf8 = "\xC3\x84\xC3\x96\xC3\x9C~\xC3\xA9";
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"9 $FILLMODE 70 0", "\xE9\x80", "M0,0 '\xE9\xF1'"},
        {"9 $DWGCODEPAGE 3 ANSI_1252", "\xE9\x80", "M0,0 '\x82_'"},
        {"9 $DWGCODEPAGE 3 ansi_1252", "\xE9\x80", "M0,0 '\x82_'"},
        {"9 $DWGCODEPAGE 3 ANSI_1251", "\xE9\x80", "M0,0 '\xE9\xF1'"},
        {"9 $ACADVER 1 AC1009 9 $DWGCODEPAGE 3 ANSI_1252", "\xC4\xD6\xDC~\xE9", "M0,0 '\x8E\x99\x9A \x82'"},
        {"9 $ACADVER 1 AC1027 9 $DWGCODEPAGE 3 ANSI_1252", utf8, "M0,0 '\x8E\x99\x9A \x82'"},
        {"9 $ACADVER 1 AC1021", utf8 + "%%d\xC2\xB1", "M0,0 '\x8E\x99\x9A \x82\xF8\xF1'"},
        // A lone lead, a lone continuation, an overlong form and a surrogate.
        {"9 $DWGCODEPAGE 3 ANSI_1252 9 $ACADVER 1 AC1032", "\xE9~\xA9~\xC0\xA9~\xED\xA0\x80",
         "M0,0 '\x82 _ A_ \xA1\xFF_'"},
        {"9 $ACADVER 1 AC1018", "\xC3\xA9", "M0,0 '\xC3\xA9'"},
    };
    for (const auto& [header, text, expected] : cases)
        EXPECT_EQ(Dxf("0 TEXT 40 1 1 " + text, Section("HEADER", header)).Marks(), expected) << header;
}

TEST(Dxf, TakesAttributesFromLayersAndTables) {
    const std::string tables = Section(
        "TABLES",
        "0 TABLE 2 LTYPE 5 1A 100 AcDbSymbolTable 70 2 0 LTYPE 2 DASHDOT2 0 LTYPE 2 Own 73 2 49 0.5 49 -0.125 0 ENDTAB "
        "0 TABLE 2 LAYER 0 LAYER 2 Red 62 1 6 own 0 LAYER 2 Deep 62 40 0 LAYER 2 Off 62 -1 0 LAYER 2 Cold 70 1 "
        "0 LAYER 2 Defpoints 0 ENDTAB 0 TABLE 2 STYLE 0 STYLE 2 A 3 italic 0 STYLE 2 B 3 fancy 0 ENDTAB");
    const DrawingCase cases[] = {
        {"0 LINE 8 RED 0 LINE 8 red 62 256 6 ByLayer", " Colour1 Style1"},
        // Outside any block there is nothing to inherit from.
        {"0 LINE 8 Red 0 LINE 8 Red 62 0 6 ByBlock", " Colour1 Style1 Colour7 Style0"},
        {"0 LINE 8 Red 62 3 6 DASHDOT2 0 LINE 8 Red 6 Missing 0 LINE 8 Nowhere",
         " Colour3 Style5 Colour1 Style0 Colour7"},
        {"0 LINE 8 Off 62 2 0 LINE 8 Cold 62 3 0 LINE 8 DEFPOINTS 62 4", ""},
        {"0 TEXT 8 Red 40 1 7 a 0 TEXT 8 Red 40 1 7 B 0 TEXT 8 Red 40 1 7 C", " Colour1 Style1 Font6 Font17 Font0"},
        {"0 INSERT 8 Red 2 X 0 LINE 8 Red", " Colour1 Style1 Colour1 Style1"},
    };
    for (const auto& [entities, expected] : cases) {
        Dxf drawing{entities, tables};
        EXPECT_EQ(drawing.Transcript({Gop::LineColorIndex, Gop::LineStyle, Gop::SelectFont}),
                  "Font0 Colour7 Style0" + expected);
        EXPECT_EQ(drawing.bits, 4);
    }
    const Dxf deep{"0 LINE 8 Deep", tables};
    ASSERT_EQ(deep.palette.size(), 256U);
    EXPECT_EQ(deep.palette[40], (Rgb{255, 191, 0}));
    EXPECT_EQ(deep.palette[7], kBlack);

    Dxf block{kLine, tables + Section("BLOCKS", "0 BLOCK 2 B 0 LINE 8 0 0 LINE 62 2 8 0 0 LINE 8 Red 62 0 0 ENDBLK")};
    EXPECT_EQ(block.Transcript({Gop::LineColorIndex, Gop::LineStyle}),
              "Colour-31 Style-31 Colour2 Colour-31 Style1 Colour7 Style0");
}

TEST(Dxf, FindsTheSizeInTheHeaderOrInTheData) {
    const std::string header = Section("HEADER", "9 $EXTMIN 10 0 20 0 9 $EXTMAX 10 10 20 5");
    const Dxf stated{kLine, header};
    EXPECT_THAT(stated.Box(), IsBox(0, 0, 10, 5));
    EXPECT_EQ(std::pair(stated.width, stated.height), std::pair(10, 5));
    EXPECT_THAT(Dxf(kLine, header, "DXFMINMAX=ON").Box(), IsBox(0, 0, 1, 2));
    // Extents that most of the drawing lies outside were not meant for it.
    const std::string wide = Section("HEADER", "9 $EXTMIN 10 0 20 0 9 $EXTMAX 10 1000 20 1000");
    EXPECT_THAT(Dxf("0 LINE 10 -0.5 20 -0.5 11 0.5 21 0.5", wide).Box(), IsBox(-0.5F, -0.5F, 1, 1));
    EXPECT_THAT(Dxf("0 LINE 10 -10 20 -10 11 600 21 600", wide).Box(), IsBox(0, 0, 1000, 1000));
    EXPECT_THAT(Dxf("0 LINE 10 -1 20 1 11 -1 21 3", header).Box(), IsBox(-1, 1, 0, 2));
    // What lies in paper space is judged where it is drawn: fitted to the model.
    const std::string paper =
        Section("HEADER", "9 $EXTMIN 10 0 20 0 9 $EXTMAX 10 10 20 5 9 $PEXTMIN 10 0 20 0 9 $PEXTMAX 10 100 20 50") +
        Section("BLOCKS", "0 BLOCK 2 Frame 0 LINE 11 -100 21 -50 0 ENDBLK");
    for (const std::string sheet : {"0 LINE 67 1 11 100 21 50", "0 INSERT 67 1 2 Frame 10 100 20 50"})
        EXPECT_THAT(Dxf("0 LINE 11 10 21 5 " + sheet, paper).Box(), IsBox(0, 0, 10, 5)) << sheet;
    EXPECT_THAT(Dxf("0 VIEWPORT 10 500 20 500").Box(), testing::ElementsAre(0, 0, 100, 100));
    EXPECT_THAT(Dxf("0 LINE 11 100").Box(), IsBox(0, 0, 100, 0));
    EXPECT_THAT(Dxf("0 POLYLINE 10 0 20 0" + Vertex(10, 10, " 42 1") + Vertex(14, 10)).Box(), IsBox(10, 8, 4, 2));
    // A wide line reaches half its width beyond its vertices and to either side of its arcs.
    EXPECT_THAT(Dxf("0 POLYLINE 40 2 41 2" + Vertex(0, 0) + Vertex(10, 0) + " 0 SEQEND").Box(), IsBox(-1, -1, 12, 2));
    EXPECT_THAT(Dxf("0 POLYLINE 40 2 41 2" + Vertex(10, 10, " 42 1") + Vertex(14, 10) + " 0 SEQEND").Box(),
                IsBox(9, 7, 6, 4));
    EXPECT_THAT(Dxf("0 POLYLINE" + Vertex(0, 0, " 40 4 41 0") + Vertex(10, 0) + " 0 SEQEND").Box(),
                IsBox(-2, -2, 12, 4));
    EXPECT_THAT(Dxf("0 CIRCLE 10 5 20 5 40 1 210 0 220 0 230 -1").Box(), IsBox(-6, 4, 2, 2));
    EXPECT_THAT(Dxf("0 TEXT 40 1 10 10 1 ab").Box(), IsBox(10, 0, 3, 1.2F));
    EXPECT_THAT(Dxf("0 TEXT 40 1 10 10 11 10 72 2 1 ab").Box(), IsBox(7, 0, 3, 1.2F));
    EXPECT_THAT(Dxf("0 TEXT 40 1 10 1 11 1 72 4 1 ab").Box(), IsBox(-0.5F, -0.6F, 3, 1.2F));
    EXPECT_THAT(Dxf("0 TEXT 40 1 50 90 1 ab").Box(), IsBox(-1.2F, 0, 1.2F, 3));
    // Below its baseline text reaches as far as its underline and its descenders.
    EXPECT_THAT(Dxf("0 TEXT 40 1 10 10 1 %%uab").Box(), IsBox(10, -0.206F, 3, 1.406F));
    EXPECT_LT(Dxf("0 TEXT 40 1 10 10 1 gy").Box()[1], -0.3F);
    const std::array<float, 4> upsideDown = Dxf("0 TEXT 40 1 10 10 71 4 1 gy").Box();
    EXPECT_GT(upsideDown[1] + upsideDown[3], 0.3F);

    const std::string blocks = Section("BLOCKS",
                                       "0 BLOCK 2 Outer 0 INSERT 2 Inner 10 10 0 ENDBLK "
                                       "0 BLOCK 2 Inner 10 1 20 1 0 LINE 10 1 20 1 11 3 21 2 0 ENDBLK "
                                       "0 BLOCK 2 Self 0 LINE 11 1 21 1 0 INSERT 2 Self 0 ENDBLK");
    EXPECT_THAT(Dxf("0 INSERT 2 Outer 10 100 20 100 41 2 42 3 50 90", blocks).Box(), IsBox(97, 120, 3, 4));
    EXPECT_THAT(Dxf("0 INSERT 2 Self", blocks).Box(), IsBox(0, 0, 1, 1));
}

// Columns run along the insert's x and rows along its y, both turned with it.
TEST(Dxf, DrawsEveryCopyOfAnArrayInsert) {
    const std::string blocks = Section("BLOCKS", "0 BLOCK 2 B 0 LINE 11 1 21 1 0 ENDBLK");
    const std::string grid = "0 INSERT 2 B 70 3 71 2 44 10 45 20";
    Dxf straight{grid, blocks};
    EXPECT_EQ(OpsOfKind<op::BlockInsert>(AllOps(straight.ops)).size(), 6U);
    EXPECT_THAT(straight.Box(), IsBox(0, 0, 21, 21));
    EXPECT_THAT(Dxf(grid + " 50 90", blocks).Box(), IsBox(-21, 0, 21, 21));
    EXPECT_THAT(Dxf("0 INSERT 2 B 70 0 71 -4 44 10 45 20", blocks).Box(), IsBox(0, 0, 1, 1));
    EXPECT_EQ(Dxf("0 INSERT 2 B 70 30000 71 30000", blocks).status, Status::TooManyInserts);
}

// A small file must not make a huge drawing. The copies count against the one budget of inserts, in the operators that
// they read, nested ones as often as they are drawn; a block past it stops only a drawing that inserts it.
TEST(Dxf, RefusesArraysBeyondWhatADrawingMayHold) {
    const std::string blocks = Section("BLOCKS",
                                       "0 BLOCK 2 B 0 LINE 0 LINE 0 LINE 0 LINE 0 LINE 0 ENDBLK "
                                       "0 BLOCK 2 One 0 LINE 0 ENDBLK "
                                       "0 BLOCK 2 Grid 0 INSERT 2 B 70 100 71 100 0 ENDBLK "
                                       "0 BLOCK 2 Huge 0 INSERT 2 B 70 3000 71 3000 0 ENDBLK");
    const std::pair<std::string, Status> cases[] = {
        {"0 LINE", Status::Ok},
        {"0 INSERT 2 B 70 3000 71 3000", Status::TooManyInserts},
        {"0 INSERT 2 Grid 70 2", Status::Ok},
        {"0 INSERT 2 Grid 70 1000", Status::TooManyInserts},
        {"0 INSERT 2 Huge", Status::TooManyInserts},
    };
    for (const auto& [entities, status] : cases)
        EXPECT_EQ(Dxf(entities, blocks).status, status) << entities;
    // Over a million copies, none nested. The fuzzer starts from a hundredth of them, which its build draws in time.
    EXPECT_OK(Dxf("0 INSERT 2 One 70 110 71 100", blocks).status);
    const SeedsSetAside setAside;
    EXPECT_OK(Dxf("0 INSERT 2 One 70 1100 71 1000", blocks).status);
}

TEST(Dxf, BracketsViewsPlanesAndPaperSpaceWithTransforms) {
    const auto transforms = [](Dxf&& drawing) { return drawing.Transcript({Gop::Transform, Gop::LineTo}); };
    EXPECT_EQ(transforms(Dxf{kLine, Section("HEADER", "9 $VIEWDIR 10 0 20 0 30 1")}), "L1,2");
    EXPECT_EQ(transforms(Dxf{kLine + " 230 -1 0 CIRCLE 230 -1 0 INSERT 2 B 210 1 230 0"}),
              "L1,2 Transform10 Transform-10 Transform11 Transform-11");
    const std::string paper = Section("HEADER", "9 $EXTMAX 10 9 20 9 9 $PEXTMIN 10 1 20 1 9 $PEXTMAX 10 4 20 4");
    EXPECT_EQ(transforms(Dxf{kLine + " 67 1 " + kLine, paper}), "Transform10 L1,2 Transform10 L1,2");
    // A polyline's vertices and its end stay in paper space; what follows it is back in model space.
    Dxf polyline{"0 POLYLINE 67 1" + Vertex(1, 1) + Vertex(2, 2) + " 0 SEQEND " + kLine, paper};
    EXPECT_EQ(polyline.Transcript({Gop::Transform, Gop::Polyline, Gop::LineTo}),
              "Transform10 Line(1,1 2,2) Transform10 L1,2");

    Dxf front{"0 LINE 11 4 21 9 31 3",
              Section("HEADER", "9 $TILEMODE 70 1") + Section("TABLES", "0 VPORT 2 *Active 16 0 26 -1 36 0")};
    EXPECT_EQ(front.Transcript({Gop::Transform}), "Transform0");
    EXPECT_TRUE(front.flags.Has(DeviceFlag::View3D));
    EXPECT_THAT(front.Box(), IsBox(0, 0, 4, 3));
}

}  // namespace
}  // namespace qv
