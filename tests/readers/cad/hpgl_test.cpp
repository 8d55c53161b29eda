// HP-GL plotter files.

#include "fonts/typeface.h"
#include "transcript.h"

namespace qv {
namespace {

void ExpectMarks(std::initializer_list<DrawingCase> cases) {
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(ReadDrawing("PGL", file).Marks(), expected) << file;
}

TEST(Hpgl, SplitsCommandsAndNumbersLeniently) {
    ExpectMarks({
        {"in;sp1pu0 0pd100,0,100,100;", "M0,0 L100,0 L100,100"},
        {"XY12,34;P PD1,2;", "M0,0 L1,2"},
        {"\x1B.(\x1B.I81;;17:PD40000,-40000;", "M0,0 L32766,-32767"},
        {"PD1,1,5PU;", "M0,0 L1,1"},
        {"PD1,1;\x1APD2,2;", "M0,0 L1,1"},
        {"CO\"PD9,9;\";BP1,\"IN; CI5\"PD1,1;PE;", "M0,0 L1,1"},
        {"PU5,5;IN;PD;", "M0,0 L0,0"},
        {"PU32000,0;PR;PD1000,1;", "M32000,0 L32767,1"},
    });
}

TEST(Hpgl, ScalesUserUnitsBetweenAnyCorners) {
    ExpectMarks({
        {"SC0,100,0,100;PU0,0;PD100,50;PR-0.5,1.23456;", "M250,596 L10250,4196 L10200,4284"},
        {"IP0,8396,11881,0;SC0,10,0,10;PU0,0;PD10,10;", "M0,8396 L11881,0"},
        {"IP0,0,1000,1000;SC-0.5,1.5,0,0.5;PU0,0;PD1.5,0.25;", "M250,0 L1000,500"},
        {"IP100,100;SC0,1,0,1;PU0,0;PD1,1;SC;PD1,1;", "M100,100 L10100,7300 L1,1"},
        {"IP5,5,5,9;SC1,1,2,2;PU1,2;PD11,2;", "M5,5 L15,5"},
        {"RO90;PU10,20;PD30,40;", "M10345,10 L10325,30"},
        {"RO90;PU9000,0;PD9000,100;", "M10365,9000 L10265,9000"},
    });
}

TEST(Hpgl, DrawsArcsWedgesAndRectangles) {
    ExpectMarks({
        {"PU200,100;PD;AA100,100,90;PR0,1;", "M200,100 L200,100 M100,100 Arc(0..90 r100) M100,200 L100,201"},
        {"PD200,100;AR-100,0,-90;", "M0,0 L200,100 M100,100 Arc(270..0 r100)"},
        {"PU200,100;AA100,100,90;PD0,0;", "M100,200 L0,0"},
        {"PD9,7;AA0,0,0;AA9,7,90;AA0,0,-360;", "M0,0 L9,7 M0,0 Arc(38..38 r11)"},
        {"IP0,100,100,0;SC0,100,0,100;PD60,50;AA50,50,90;", "M0,0 L60,50 M50,50 Arc(270..0 r10)"},
        {"PU5,5;CI-50;", "M5,5 Arc(0..0 r50)"},
        {"EW100,0,90;", "M0,0 Arc(0..90 r100) M0,100 L0,0 L100,0"},
        {"WG-100,0,90;WG9,0,0;RO90;WG100,90,90;", "M0,0 Pie(180..270 r100) M10365,0 Pie(180..270 r100)"},
        {"PU1,2;RR3,4;EA0,0;", "Gon(1,2 4,2 4,6 1,6 1,2) M1,2 L0,2 L0,0 L1,0 L1,2"},
        {"TL1,2;XT;YT;", "M0,72 L0,-144 M100,0 L-200,0"},
    });
}

// A user unit of 10 plotter units across and 5 up draws circles as ellipses, as a plotter does.
TEST(Hpgl, UnequalUserUnitsStretchCirclesIntoEllipses) {
    const std::string scaled = "IP0,0,1000,1000;SC0,100,0,200;";
    ExpectMarks({
        {scaled + "PU50,100;CI10;", "M500,500 Arc(0..0 r100,50)"},
        {scaled + "PU60,100;PD;AA50,100,90;PD;", "M600,500 L600,500 M500,500 Arc(0..90 r100,50) M500,550 L500,550"},
        {scaled + "PU50,110;PD;AR0,-10,-90;PD;", "M500,550 L500,550 M500,500 Arc(0..90 r100,50) M600,500 L600,500"},
        {scaled + "PU50,100;WG10,0,90;EW10,180,90;",
         "M500,500 Pie(0..90 r100,50) M500,500 Arc(180..270 r100,50) M500,450 L500,500 L400,500"},
        {"RO90;IP0,0,1000,1000;SC0,100,0,200;PU50,100;CI10;", "M9865,500 Arc(90..90 r50,100)"},
    });
}

// Isotropic scaling takes the smaller scale for both axes and places the user window within P1 and P2 by the given
// percentages of the room left over, half of it on each side unless stated.
TEST(Hpgl, IsotropicScalingKeepsCirclesRound) {
    ExpectMarks({
        {"IP0,0,10000,5000;SC-100,100,-100,100,1;PU0,0;CI50;", "M5000,2500 Arc(0..0 r1250)"},
        {"IP0,0,10000,5000;SC-100,100,-100,100,1,0,100;PU0,0;CI50;", "M2500,2500 Arc(0..0 r1250)"},
        {"IP0,0,5000,10000;SC-100,100,-100,100,1,0,100;PU0,0;PD;", "M2500,7500 L2500,7500"},
        {"IP0,0,5000,10000;SC-100,100,-100,100,1,25;PU-100,-100;PD;", "M0,2500 L0,2500"},
        {"SC-100,100,-100,100,1;IP0,0,10000,5000;PU0,0;CI50;", "M5000,2500 Arc(0..0 r1250)"},
        {"IP0,0,10000,5000;SC-100,100,-100,100;PU0,0;CI50;", "M5000,2500 Arc(0..0 r2500,1250)"},
        {"IP0,0,10000,5000;SC-100,100,-100,100,1;SC-100,100,-100,100;PU0,0;CI50;", "M5000,2500 Arc(0..0 r2500,1250)"},
    });
}

TEST(Hpgl, PlacesLabels) {
    ExpectMarks({
        {"DT*LBabc*PD;", "M0,0 'abc'+112,112,112 M336,0 L336,0"},
        {"DT*;DT;LBa*b\x03PD;", "M0,0 'a*b'+112,112,112 M336,0 L336,0"},
        {"PU10,900;LBab\n\rc\r\nd\ve", "M10,900 'ab'+112,112 M10,684 'c'+112 M10,468 'd'+112 M122,684 'e'+112"},
        {"PU0,1000;LBab\r\ncd\x03"
         "CP;LBe\x03",
         "M0,1000 'ab'+112,112 M0,784 'cd'+112,112 M0,568 'e'+112"},
        {"DI0,1;SI1,1;LBa\x03LBb\x03"
         "CP;LBc\x03",
         "M0,0 'a'+600 M0,600 'b'+600 M800,0 'c'+600"},
        {"CP2,1;LBa\x03", "M225,216 'a'+112"},
        {"SI1,2;UC99,4,0,0,8,-99,1,1;PD;", "M0,0 L400,0 L400,800 M600,0 L600,0"},
    });
}

// A label is one text, which places each character on the plotter's pitch whatever the typeface's widths.
TEST(Hpgl, LabelsKeepEveryByteOnThePlottersPitch) {
    const auto piece = [](int x, int length) {
        std::string advances;
        for (int i = 0; i < length; ++i)
            advances += (i == 0 ? "+" : ",") + std::string{"60"};
        return "M" + std::to_string(x) + ",0 '" + std::string(length, 'x') + "'" + advances;
    };
    const std::string expected = piece(0, 254) + " " + piece(254 * 60, 46);
    EXPECT_EQ(ReadDrawing("PGL", "SI0.1,0.1;LB" + std::string(300, 'x')).Marks(), expected);
}

// The typeface's cell is a pitch wide, and its capitals are the plotter's character height, in the face that draws
// them: the stroke face's capitals fill 7 / 10 of its cell, Arial's less.
TEST(Hpgl, SizesTheCellSoThatCapitalsHaveTheCharacterHeight) {
    ReadDrawing plot{"PGL", "SI0.2,0.35;DF;"};
    EXPECT_EQ(plot.Transcript({Gop::CharSize}), "Size(112,154) Size(120,200) Size(112,154)");
    TpfFont arial;
    ASSERT_OK(FontOpen("Arial", arial));
    const auto cellOf = [&](int capitals) {
        return std::to_string(static_cast<int>(capitals * arial.Header().height / FontCapitalHeight(arial)));
    };
    EXPECT_EQ(cellOf(140), "227");
    ReadDrawing inArial{"PGL", "SI0.2,0.35;", "PGLSFSTANDARD=Arial"};
    EXPECT_EQ(inArial.Transcript({Gop::CharSize}), Concat("Size(112,", cellOf(108), ") Size(120,", cellOf(140), ")"));
}

TEST(Hpgl, MapsPensLineTypesAndFills) {
    ReadDrawing plot{"PGL", "SP17;SP-3;SP0;LT2;LT7;FT3,10,45;FT4;FT3,10,30;FT1;DR1,-1;RO90;", "PGLW2=3 PGLP1=FF0000"};
    EXPECT_EQ(plot.Transcript({Gop::LineColorIndex, Gop::LineWidth, Gop::LineStyle, Gop::FillStyle, Gop::TextAngle}),
              "Turn0 Fill0 Colour2 Width48 Colour3 Width1 Width1 Style2 Style0 Fill0 Turn324 Turn54");
    EXPECT_EQ(plot.palette[0], kWhite);
    EXPECT_EQ(plot.palette[1], (Rgb{255, 0, 0}));
}

// Hatches are lines at the angle of FT, from +x toward +y, a spacing apart across the shape (a hundredth of the
// distance from P1 to P2 by default); a cross-hatch adds lines a quarter turn further. The shape itself has no edge.
TEST(Hpgl, HatchesAtTheAngleAndSpacingOfTheFillType) {
    ExpectMarks({
        {"FT3,100,0;PU0,0;RA300,250;", "M0,0 L300,0 M0,100 L300,100 M0,200 L300,200"},
        {"FT3,100,90;PU0,0;RR250,300;", "M200,0 L200,300 M100,0 L100,300 M0,0 L0,300"},
        {"FT3,150,45;PU0,0;RA300,300;", "M212,0 L300,88 M0,0 L300,300 M0,212 L88,300"},
        {"FT3,250,135;PU0,0;RA300,300;", "M300,54 L54,300"},
        {"FT4,200,30;PU0,0;RA300,300;", "M0,0 L300,173 M0,231 L120,300 M300,280 L289,300 M231,0 L58,300"},
        {"IP0,0,6000,8000;FT3,0,0;PU0,0;RA500,250;", "M0,0 L500,0 M0,100 L500,100 M0,200 L500,200"},
        {"FT3,100,0;PU0,0;WG150,0,90;", "M0,0 L150,0 M0,100 L111,100"},
        {"FT4,100,0;FT3;PU0,0;RA300,150;", "M0,0 L300,0 M0,100 L300,100"},
        {"FT3,1,0;PU0,0;RA30000,20000;", "Gon(0,0 30000,0 30000,20000 0,20000 0,0)"},
    });
}

// A cropped sheet leaves half a percent of the drawing's longer side all round.
TEST(Hpgl, SheetGrowsOrIsCroppedToAllThatIsDrawn) {
    const std::tuple<const char*, const char*, std::array<int, 4>> cases[] = {
        {"PU1000,1000;PD2000,1500;", "", {0, 0, 10365, 7962}},
        {"PU-100,0;PD12000,0;", "", {-100, 0, 12100, 7962}},
        {"PU-500,0;PD100,-300;", "PGLMINMAX=on", {-500, -300, 10865, 8262}},
        {"PU12000,9000;PD13000,9500;", "PGLMINMAX=on", {0, 0, 13000, 9500}},
        {"RO90;PU-500,0;PD0,-300;", "PGLMINMAX=on", {0, -500, 10665, 8462}},
        {"RO90;PD1,1;", "", {0, 0, 10365, 7962}},
        {"PU0,0;LBab\n\rc\x03", "", {0, -270, 10365, 8232}},
        {"PU0,0;CI100;", "", {-100, -100, 10465, 8062}},
        {"PU0,0;PU1000,1000;PD2000,1500;PU0,0;", "PGLMINMAX=ON", {995, 995, 1010, 510}},
        {"PU1000,1000;PD2000,1500;", "PGLMINMAX=ON", {995, 995, 1010, 510}},
        {"PU1000,1000;CI100;WG300,45,90;", "PGLMINMAX=ON", {785, 897, 430, 406}},
        {"RO90;PU1000,1000;LBabc\x03", "PGLMINMAX=ON", {9255, 998, 166, 340}},
        {"IN;", "PGLMINMAX=ON", {0, 0, 10365, 7962}},
    };
    for (const auto& [file, tags, sheet] : cases) {
        const ReadDrawing plot{"PGL", file, tags};
        EXPECT_EQ((std::array{plot.x, plot.y, plot.width, plot.height}), sheet) << file;
    }
}

TEST(Hpgl, RefusesWhatItCannotDraw) {
    // Encoded polylines belong to HP-GL/2, and a plot that holds them would lose those lines.
    for (const char* file : {"", "just some words", "PE<=yG;", "PD1,1;PE<=yG;PD2,2;CI5;"})
        EXPECT_EQ(ReadDrawing("PGL", file).status, Status::WrongFlavour) << file;
}

}  // namespace
}  // namespace qv
