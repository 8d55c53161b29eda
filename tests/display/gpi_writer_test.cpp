// Drawings painted on a view by the GPI writer.

#include "display/gpi/gpi_writer.h"

#include "base/memory_stream.h"
#include "core/conversion.h"
#include "display/blt_writer.h"
#include "display/display.h"
#include "display/gpi/gpi_images.h"
#include "display/gpi/gpi_soft_fonts.h"
#include "fonts/bitmap_typeface.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/window_dc.h"
#include "platform/window/window.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/files.h"
#include "support/qdm_file.h"
#include "support/screen.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Builds small QDM drawings in memory, paints them in a window through the GPI writer and checks
// the pixels that the window then holds. Drawing declares what a file may contain, the helpers add
// operators to it, and Show opens the file, sets up the view and runs the conversion; Shown and
// Repaint need the view that Show leaves behind. Some tests also convert the same file to a bitmap
// and compare the two results. The screen mode outlives a test, so it is set before Show and put
// back by the fixture. The soft font test draws on a bitmap, with no window at all.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// With its y axis down, and every operator that the writer takes.
QdmFile Drawing(int width, int height) {
    using enum Gop;
    QdmFile file = QdmFile::Drawing(width, height);
    file.description.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    file.description.pitchX = file.description.pitchY = kPitch100Dpi;
    // Cell text and pixel bands are not among these, so tests that use them append their own caps
    // before the file is shown.
    for (const Gop code : {Polyline, Text, SelectFont, CharSize, LineWidth, LineStyle, FillStyle, EdgeVisible, Arc, Pie,
                           ArcClosed, PathBegin, PathEnd, ClipRect, FillPattern, BkColor, PageColor})
        file.caps.push_back({code});
    return file;
}

op::Polygon Box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    // The outline returns to its first corner, so four corners give five points. The first four
    // numbers are the bounds that the record carries beside them.
    return {{left, top, right, bottom}, {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
}

// The hidden edges and the solid fill stay in force for whatever is added later. The result is the
// file passed in, changed in place, so calls can be nested.
QdmFile& AddBlock(QdmFile& file, Rgb colour, op::Polygon box) {
    return file.Add(op::EdgeVisible{Edges::Hidden})
        .Add(op::FillStyle{FillStyle::Solid})
        .Add(op::FillColor{colour})
        .Add(box);
}

QdmFile Shapes() {
    QdmFile file = Drawing(2000, 1500);
    file.Add(op::LineColor{kBlack}).Add(op::LineWidth{20}).Add(op::FillStyle{FillStyle::Solid});
    file.Add(op::FillColor{kRed}).Add(Box(100, 100, 700, 500));
    file.Add(op::FillColor{{0, 160, 80}}).Add(op::ArcClosed{.rx = 300, .ry = 200, .centre = {1100, 300}});
    file.Add(op::FillColor{{250, 200, 0}}).Add(op::MoveTo{{1600, 450}});
    file.Add(op::Pie{{.start = 0, .end = 20000, .rx = 300, .ry = 300}, {1600, 450}});
    // Both boxes run round in the same direction, the second inside the first, so an even-odd fill
    // leaves a hole where a nonzero winding fill leaves none. The two pictures compared must agree
    // on this.
    file.Add(op::FillColor{kBlue}).Add(op::PathBegin{}).Add(Box(100, 700, 800, 1400)).Add(Box(300, 900, 600, 1200));
    file.Add(op::PathEnd{}).Add(op::LineColor{{160, 0, 160}}).Add(op::LineWidth{40}).Add(op::MoveTo{{1500, 1000}});
    file.Add(op::Arc{.start = kHalfTurn, .end = kQuarterTurn, .rx = 350, .ry = 250}).Add(op::LineWidth{0});
    file.Add(op::MoveTo{{900, 1400}});
    // A saw of ten teeth: y climbs from 1400 to 1310 in six steps and falls back at each seventh.
    // At 400 pixels for 2000 units a tooth is six steps of 3 pixels and a drop of 18, about 36
    // pixels, or some 360 for the line.
    for (int i = 1; i <= 70; ++i)
        file.Add(op::LineTo{MakePoint(900 + 15 * i, 1400 - i % 7 * 15)});
    return file;
}

// The pixels of `a` whose colour `b` has nowhere within two pixels of their place, since the two may round the edges
// of thick lines and arcs differently.
int Strays(const Picture& a, const Picture& b) {
    constexpr int kReach = 2;
    // Colours must be equal exactly; only the place may differ. The clamps keep the search within
    // `b`, so a corner pixel is compared with 9 places instead of 25.
    const auto isNear = [&](int x, int y) {
        for (int v = std::max(y - kReach, 0); v <= std::min(y + kReach, b.height - 1); ++v) {
            for (int u = std::max(x - kReach, 0); u <= std::min(x + kReach, b.width - 1); ++u) {
                if (b.At(u, v) == a.At(x, y))
                    return true;
            }
        }
        return false;
    };
    // This looks one way only: a shape that `a` lacks and `b` has may go unnoticed. Callers
    // therefore count in both directions.
    int strays = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x)
            strays += !isNear(x, y);
    }
    return strays;
}

// Owns the stream, the host and the display for one shown drawing. Tests reach the view, its
// window and its device through view_, which Show fills in.
class Gpi : public testing::Test, protected TestDocuments {
protected:
    // The window's handle is read through view_, so the window goes before the display is reset.
    // view_ is null when a test never called Show or has destroyed the window itself.
    ~Gpi() override {
        if (view_)
            DestroyWindow(view_->window);
        display_.reset();
        gdi::SetScreenMode({});
    }

    // All of the drawing, in a window of that size.
    Status Show(const QdmFile& file, int width, int height, std::string_view settings = {}) {
        SetTags(tags, settings);
        // The document gets a pointer to this stream, so it is a member and lasts beyond this
        // call.
        input_.emplace(file.Data());
        display_.emplace(list, host_);
        QV_TRY(ViewCreateDevice(*display_, view_, ViewKind::Window));
        QV_TRY(DocOpen(list, view_->document, {"", &*input_}, "QDM"));
        // The job status hands the view to GpiBegin. Without a view there is nothing to draw on
        // and opening the writer gives Status::Internal.
        display_->current = view_->document->jobStatus.view = view_;
        // The default procedure draws none of the picture, so what a test finds in the window was
        // put there by the conversion or by the test.
        view_->window = CreateWindow({.bounds = {0, 0, width, height}, .procedure = DefWindowProc});
        // The view works on clones, so the display key and the cap list set below go to its own
        // device and not to the document's destination.
        view_->source = DeviceClone(view_->document->opened);
        view_->device = DeviceClone(view_->document->destination);
        view_->device.key = kDisplayKey;
        view_->picture = AreaOf(view_->source);
        // The whole picture is mapped to the whole window: 2000 by 1500 units in 400 by 300 pixels
        // are shown at 5 units for each pixel.
        view_->world = {0, 0, 1.0 * view_->picture.width, 1.0 * view_->picture.height};
        view_->extent = {0, 0, width, height};
        // Isotropic mapping uses one scale for both axes. The drawings here have the proportions
        // of their windows, so none leaves a strip uncovered.
        view_->mapMode = gdi::MapMode::Isotropic;

        PageLayout& layout = view_->layout;
        layout.source = &view_->source;
        layout.destination = &view_->device;
        // The source feeds the view's destination, which is opened with GpiBegin. Both items use
        // the devices set just above, so the layout is run after they are complete.
        layout.items = {{ItemType::Source}, {ItemType::ViewDestination, view_->picture, GpiBegin}};
        view_->device.capList = view_->source.capList;  // Keeps the size.
        return ConvRun(layout);
    }

    // Plays the recorded operators again without reopening the document, so changed tags, a scroll
    // or a cancel hook act on the same drawing.
    Status Repaint() {
        // The last painting may have ended or been cancelled anywhere in the stream, so it is
        // wound back before the operators are read again.
        QV_TRY(view_->device.opStream->Rewind());
        return DriverNext(view_->device);
    }

    // Reads the window anew at each call; a Picture kept from an earlier call does not follow
    // later painting.
    Picture Shown() const { return PictureOf(*gdi::WindowPixels(view_->window)); }

    std::optional<MemoryStream> input_;
    DisplayHost host_;
    std::optional<Display> display_;
    // Null until Show succeeds in creating the view. A test that destroys the window early must
    // also clear this, or the fixture would destroy it again.
    DocView* view_ = nullptr;
};

TEST_F(Gpi, ADrawingMatchesTheScanConvertersPicture) {
    constexpr int kTolerance = 60;  // The thinnest shape, the line of 70 points, has some 350 pixels.
    ASSERT_OK(Show(Shapes(), 400, 300));
    const Picture scanned = Convert("QDM", Shapes().Data(), "BMP", "BMPUNITS=PIX BMPW=400 BMPH=300 BMPDEP=24").picture;
    // Strays compares pixels by their place, which means something only when both pictures have
    // the same size.
    ASSERT_EQ(std::pair(scanned.width, scanned.height), std::pair(400, 300));
    // A thin line missing from one picture would leave some 350 strays in one of the two counts,
    // far above the tolerance.
    EXPECT_LT(Strays(Shown(), scanned), kTolerance);
    EXPECT_LT(Strays(scanned, Shown()), kTolerance);
    // Pixel (80, 60) is unit (400, 300), well inside the red box from (100, 100) to (700, 500).
    EXPECT_EQ(Shown().At(80, 60), kRed);
}

// At any zoom: the far edges lie past the last pixels, of which one logical unit may span several.
TEST_F(Gpi, LinesOnTheFarEdgesOfTheBoxAreShownAsInFiles) {
    QdmFile file = Drawing(200, 100);
    // y = 100 and x = 200 are the outer edges of the box, one past its last units 99 and 199, so a
    // plain scaling would put both lines outside the window.
    file.Add(op::LineColor{kBlack}).Add(op::MoveTo{{0, 100}}).Add(op::LineTo{{200, 100}});
    file.Add(op::Polyline{{200, 0, 200, 100}, {{200, 0}, {200, 100}}});
    // These widths give 1, 3, 2.5 and 0.5 pixels for a unit: equal, whole, broken and shrinking
    // scales.
    for (const int width : {200, 600, 500, 100}) {
        SCOPED_TRACE(width);
        const int height = width / 2;
        ASSERT_OK(Show(file, width, height));
        const Picture scanned =
            Convert("QDM", file.Data(), "BMP",
                    Concat("BMPUNITS=PIX BMPW=", std::to_string(width), " BMPH=", std::to_string(height), " BMPDEP=24"))
                .picture;
        for (const Picture& picture : {scanned, Shown()}) {
            EXPECT_EQ(picture.At(width / 2, height - 1), kBlack);
            // The neighbour of the last row must stay white: the line is moved inside and is still
            // one pixel thick, even at three pixels for a unit.
            EXPECT_EQ(picture.At(width / 2, height - 2), kWhite);
            EXPECT_EQ(picture.At(width - 1, height / 2), kBlack);
            EXPECT_EQ(picture.At(width - 2, height / 2), kWhite);
            EXPECT_EQ(picture.At(width - 1, height - 1), kBlack);
        }
        // The next Show replaces the display, so this window has to go first. Clearing view_ in
        // the same step keeps the fixture from destroying it twice.
        DestroyWindow(std::exchange(view_, nullptr)->window);
    }
}

TEST_F(Gpi, AFileConversionHasNoViewToDrawOn) {
    for (const auto& [key, open] : {std::pair{"GPI", &GpiBegin}, {"BLT", &BltBegin}}) {
        TestDevice source{"QDM"};
        TestDevice destination{key};
        // No view has been set for these devices, so both writers must refuse to open.
        EXPECT_EQ(open(source, destination), Status::Internal) << key;
    }
}

// A printer draws cells only when asked to, and turns text only when it can; a drawing has its format's pitch.
TEST_F(Gpi, TheViewAndItsTagsDecideThePitchTheOperatorsAndWhoReducesImages) {
    const ScratchDir dir;
    display_.emplace(list, host_);
    // These views have no window made for them, so they are kept out of view_, whose window the
    // fixture destroys.
    DocView* window = nullptr;
    DocView* printer = nullptr;
    ASSERT_OK(ViewCreateDevice(*display_, window, ViewKind::Window));
    ASSERT_OK(ViewCreateDevice(*display_, printer, ViewKind::Printer, gdi::CreatePrinterDC({dir.Path("out.pdf")})));
    // Neither TextAngle nor CharAngle is offered by the source, so a destination that has them got
    // them from GpiBegin.
    static constexpr Cap kCells[] = {{Gop::CellText}, {Gop::Text}};
    struct Case {
        DocView* view;
        const char* key;
        const char* settings;
        bool upright;
        int pitch;
        bool drawsCells;
        bool turnsText;
    };
    // The pitch follows the format, 847 for PCL and 419 for TXT, on both kinds of view. Upright
    // text stops the turning on the printer, in the last row, but not on the window, in the
    // second.
    for (const auto& [view, key, settings, upright, pitch, drawsCells, turnsText] :
         {Case{window, "PCL", "", false, 847, true, true},
          {window, "TXT", "", true, 419, true, true},
          {printer, "TXT", "", false, 419, false, true},
          {printer, "TXT", "TMPRINT=OFF", false, 419, false, true},
          {printer, "TXT", "TMPRINT=ON", false, 419, true, true},
          {printer, "PCL", "", true, 847, false, false}}) {
        SCOPED_TRACE(Concat(view == printer ? "printer " : "window ", key, " ", settings));
        TestDevice source{key};
        source.capList = kCells;
        TestDevice destination{"GPI", settings};
        SizeSpec size;
        destination.sizeSpec = &size;
        destination.jobStatus->view = view;
        // The rows share two views, so the flag is assigned in both senses; merely setting it
        // would let it linger into later rows.
        view->flags.Assign(ViewFlag::UprightText, upright);
        ASSERT_OK(GpiBegin(source, destination));
        EXPECT_EQ(std::pair(+destination.pitchX, +destination.pitchY), std::pair(pitch, pitch));
        EXPECT_EQ(CapHasOp(destination, Gop::CellText), drawsCells);
        EXPECT_EQ(CapHasOp(destination, Gop::TextAngle), turnsText);
        EXPECT_EQ(CapHasOp(destination, Gop::CharAngle), turnsText);
        // Closed within the pass, while the SizeSpec that the device points to still exists.
        ASSERT_OK(DriverClose(destination));
    }

    // A printer reduces the colours of images itself, unless FPRINT says exactly otherwise.
    for (const auto& [view, settings, itself] : {std::tuple{window, "", false},
                                                 {printer, "", true},
                                                 {printer, "FPRINT=ON", true},
                                                 {printer, "FPRINT=on", false},
                                                 {printer, "FPRINT=OFF", false}}) {
        // The value is compared with its case: ON keeps the printer's own reduction, while on
        // turns it off just as OFF does. With no tag at all the printer still reduces, and the
        // window does not.
        const TestDevice destination{"GPI", settings};
        EXPECT_EQ(GdiFprintOn(*view, destination), itself) << settings;
    }
}

// Each shape creates its pens and brushes, and the table that holds them while they are played never runs out.
TEST_F(Gpi, ManyColoursOfPensAndBrushesAreEachDrawn) {
    constexpr int kBlocks = 40;
    QdmFile file = Drawing(10 * kBlocks, 20);
    file.Add(op::LineWidth{0});
    Palette colours;
    for (int block = 0; block < kBlocks; ++block) {
        // The factor 6 keeps 40 blocks within a byte: the last has 6 * 39 = 234 in red and 255 -
        // 234 = 21 in green. No two blocks share a colour, so a stale brush or pen shows up.
        const Rgb colour{static_cast<std::uint8_t>(6 * block), static_cast<std::uint8_t>(255 - 6 * block), 128};
        const auto left = static_cast<std::int16_t>(10 * block);
        file.Add(op::FillStyle{FillStyle::Solid}).Add(op::FillColor{colour}).Add(op::LineColor{colour});
        file.Add(Box(left, 0, static_cast<std::int16_t>(left + 10), 10));
        file.Add(op::MoveTo{MakePoint(left, 15)}).Add(op::LineTo{MakePoint(left + 10, 15)});
        colours.push_back(colour);
    }
    ASSERT_OK(Show(file, 10 * kBlocks, 20));
    Palette filled;
    Palette stroked;
    for (int block = 0; block < kBlocks; ++block) {
        // The window has one pixel for a unit, so x = 10 * block + 5 is the middle of a block, at
        // y = 5 in its box and at y = 15 on its line.
        filled.push_back(Shown().At(10 * block + 5, 5));
        stroked.push_back(Shown().At(10 * block + 5, 15));
    }
    EXPECT_EQ(filled, colours);
    EXPECT_EQ(stroked, colours);
}

TEST_F(Gpi, AClipRectangleIsInThePicturesUnits) {
    QdmFile file = Drawing(400, 200).Add(op::ClipRect{{100, 0}, {300, 100}});
    // A pixel is 100 units, so a clip from (100, 0) to (300, 100) leaves columns 1 and 2 of the
    // upper row, although the block covers everything.
    ASSERT_OK(Show(AddBlock(file, kRed, Box(0, 0, 400, 200)), 4, 2));
    EXPECT_THAT(Shown().Rows(), ElementsAre(".RR.", "...."));
}

TEST_F(Gpi, ColoursAreCorrectedOnceAtEachPainting) {
    QdmFile file = Drawing(200, 100);
    ASSERT_OK(Show(AddBlock(file, kRed, Box(0, 0, 100, 100)), 2, 1, "QDM~~~INV=ON BKGD=0000FF"));
    // Red is inverted to cyan, while the right half, where nothing is drawn, shows the blue of
    // BKGD as given.
    EXPECT_THAT(Shown().Rows(), ElementsAre("CB"));
    EXPECT_EQ(PaletteMapRgb(Shown().At(0, 0), view_->device), kRed);
    // The recorded operators must still hold the plain red. Had the inverted colour been stored,
    // this repaint would show cyan again.
    SetTags(tags, "QDM~~~INV=OFF");
    ASSERT_OK(Repaint());
    EXPECT_THAT(Shown().Rows(), ElementsAre("RB"));
}

TEST_F(Gpi, ColoursThatWouldVanishOnTheBackgroundAreReplaced) {
    QdmFile file = Drawing(200, 100);
    // The two colours differ only in red. With 240 the block is almost white and turns black; with
    // 200 it is distinct enough to stay as it is.
    AddBlock(AddBlock(file, {240, 250, 245}, Box(0, 0, 100, 100)), {200, 250, 245}, Box(100, 0, 200, 100));
    ASSERT_OK(Show(file, 2, 1, "QDM~~~BVIS=ON"));
    EXPECT_THAT(Shown().pixels, ElementsAre(kBlack, Rgb{200, 250, 245}));
}

TEST_F(Gpi, APreviewHasThePaperOfItsFormat) {
    ASSERT_OK(Show(Drawing(100, 100), 1, 1, "PREVIEWBKGD=000080 PREVIEWFRGD=FFFF00"));
    // The drawing is empty, so its one pixel is bare paper: 000080 read as red, green and blue.
    EXPECT_THAT(Shown().pixels, ElementsAre(Rgb{0, 0, 128}));
}

TEST_F(Gpi, AScreenWithAPaletteGetsTheDrawingsColours) {
    constexpr Rgb kRust{200, 40, 20};
    // Set before Show, so that the window and the view's device are made for a palette screen.
    gdi::SetScreenMode({.bits = 8});
    QdmFile file = Drawing(100, 100);
    ASSERT_OK(Show(AddBlock(file, kRust, Box(0, 0, 100, 100)), 4, 4));
    const Rgb shown = Shown().At(0, 0);
    // One solid colour in all 16 pixels means that the fill was matched to a palette entry and not
    // dithered.
    EXPECT_THAT(Shown().pixels, testing::Each(shown));
    EXPECT_TRUE(RgbNear(shown, kRust, 30));
    EXPECT_EQ(PaletteMapRgb(shown, view_->device), kRust);
    EXPECT_FALSE(GdiStateCheck(view_->device, 17));
}

TEST_F(Gpi, AnArcWithinOnePixelIsNoWholeEllipse) {
    // At 100 units for a pixel the radius is 3 pixels and both ends of this short arc fall in the
    // same one. GDI takes equal end points as a request for the full ellipse, which would blacken
    // many pixels.
    QdmFile file = Drawing(1000, 1000).Add(op::MoveTo{{500, 500}}).Add(op::Arc{.end = 100, .rx = 300, .ry = 300});
    ASSERT_OK(Show(file, 10, 10));
    EXPECT_LE(std::ranges::count(Shown().pixels, kBlack), 1);
}

TEST_F(Gpi, APatternIsDrawnInTheFillAndBackgroundColours) {
    QdmFile file =
        Drawing(400, 100).Add(op::EdgeVisible{Edges::Hidden}).Add(op::FillColor{kRed}).Add(op::BkColor{kBlue});
    ASSERT_OK(Show(file.Add(op::FillPattern{1, 3, {1, 2}}).Add(Box(0, 0, 400, 100)), 4, 1));
    // Red comes from FillColor and blue from BkColor. No pixel stays white, so the gaps of the
    // pattern are painted too.
    EXPECT_THAT(Shown().Rows(), ElementsAre("RBBR"));
}

QdmFile WithImages(int width, int height) {
    QdmFile file = Drawing(width, height);
    file.description.flags.Set(DeviceFlag::HasImages);
    file.caps.insert(file.caps.end(), {{Gop::PixmapBand}, {Gop::PixelSize}, {Gop::Palette}, {Gop::ColorMap}});
    // Rows refer to this palette by index: 0 white, 1 black, 2 red, 3 blue. A tenth of the
    // drawing's pitch makes one image pixel 10 units wide and high.
    return file.Add(op::Palette{{kWhite, kBlack, kRed, kBlue}})
        .Add(op::PixelSize{kPitch100Dpi / 10, kPitch100Dpi / 10});
}

TEST_F(Gpi, BandsAreScaledAndShowWhatLiesUnderTheirTransparentIndex) {
    QdmFile file = WithImages(30, 20);
    // Index 2 is red, so the R of this band lets the green block through and the row reads GB. in
    // the window.
    AddBlock(file, {0, 255, 0}, Box(0, 0, 30, 20)).Add(op::ColorMap{2, Opacity::Transparent}).AddRows({"RB."});
    // Index 2 is opaque again before the second band, which starts one pixel right and one down.
    // Its red is therefore drawn, and the green at its left is the block.
    ASSERT_OK(Show(file.Add(op::ColorMap{2, Opacity::Opaque}).AddRows({"R#"}, 1, 1), 3, 2));
    EXPECT_THAT(Shown().Rows(), ElementsAre("GB.", "GR#"));
}

TEST_F(Gpi, BandsAreReducedForAScreenOfFewColours) {
    gdi::SetScreenMode({.bits = 1});
    // Index 2 is now mid grey, so the letter R in the rows below stands for grey 128.
    QdmFile file = WithImages(160, 170).Add(op::Palette{{kWhite, kBlack, GreyOf(128), kBlue}});
    ASSERT_OK(Show(file.AddRows({16, std::string(16, 'R')}, 1), 16, 17));
    EXPECT_EQ(Shown().Rows().front(), std::string(16, '.'));
    // Half of the 16 * 16 grey pixels should be black, 128 of them; the margin allows for the
    // pattern of the reduction. The row above the band stays white.
    EXPECT_NEAR(std::ranges::count(Shown().pixels, kBlack), 128, 40);
}

TEST_F(Gpi, TextIsDrawnWithinTheBoxThatIsRecordedForIt) {
    QdmFile file = Drawing(300, 100).Add(op::CharSize{20, 40}).Add(op::MoveTo{{30, 60}}).Add(op::Text{"HiH"});
    ASSERT_OK(Show(file, 300, 100));
    ASSERT_EQ(view_->device.textExtents.size(), 1U);
    const gdi::Rect box = view_->device.textExtents[0].box;
    const Picture shown = Shown();
    // Starts empty, and a union with an empty rectangle gives the other one, so the first black
    // pixel sets the bounds.
    gdi::Rect inked;
    for (int i = 0; i < std::ssize(shown.pixels); ++i) {
        if (const gdi::Point at{i % shown.width, i / shown.width}; shown.pixels[i] == kBlack)
            inked = gdi::UnionRect(inked, {at.x, at.y, at.x + 1, at.y + 1});
    }
    EXPECT_NEAR(inked.left, box.left, 6);
    EXPECT_NEAR(inked.right, box.right, 6);
    EXPECT_NEAR(inked.top, box.top, 9);
    // No letter of HiH goes below the baseline, so the ink must end at y = 60, where MoveTo put
    // the pen.
    EXPECT_NEAR(inked.bottom, 60, 1);
}

TEST_F(Gpi, CellsHaveTheColoursOfTheirAttributes) {
    QdmFile file = Drawing(200, 200);
    file.caps.push_back({Gop::CellText});
    file.description.bits = 4;
    // With eight backgrounds the top bit of an attribute is no part of the colour: 0x9C has
    // background 1, as 0x1C has, and not 9.
    file.description.paletteInfo = {8, {PaletteFlag::Indexed, PaletteFlag::EightBackgrounds}};
    file.description.palette.resize(16);
    file.description.palette[1] = kBlue;
    file.description.palette[12] = kRed;
    // Each pair is a character and its attribute, background in the high half: 0x1C is red 12 on
    // blue 1. A cell is 20 pixels square, and 0xDC fills its lower half, hence blue at y = 24 and
    // red at y = 36.
    ASSERT_OK(Show(file.Add(op::CellText{2, 2, 0, {0xDB, 0x0C, ' ', 0x1C, 0, 0x9C, 0xDC, 0x1C}}), 40, 40));
    const Picture shown = Shown();
    EXPECT_THAT((Palette{shown.At(10, 10), shown.At(30, 10), shown.At(10, 30), shown.At(30, 24), shown.At(30, 36)}),
                ElementsAre(kRed, kBlue, kBlue, kBlue, kRed));
}

// A monochrome screen knows only black, light grey and white.
TEST_F(Gpi, CellsOfAMonochromeScreenAreGreyWhiteOrBlack) {
    QdmFile file = Drawing(200, 200);
    file.caps.push_back({Gop::CellText});
    const std::uint8_t block = 0xDB;
    ASSERT_OK(Show(
        file.Add(op::CellText{2, 2, op::CellText::kMonochrome, {block, 0x0F, block, 0x07, ' ', 0x70, block, 0x00}}), 40,
        40));
    const Picture shown = Shown();
    EXPECT_THAT((Palette{shown.At(10, 10), shown.At(30, 10), shown.At(10, 30), shown.At(30, 30)}),
                ElementsAre(kWhite, GreyOf(0xAA), GreyOf(0xAA), kBlack));
}
TEST_F(Gpi, AScrollPaintsOnlyWhatItUncoversUnlessThePaintingWasCancelled) {
    QdmFile file = Drawing(400, 100);
    ASSERT_OK(Show(AddBlock(file, kRed, Box(0, 0, 400, 100)), 4, 1));
    // Marks the whole window, so that any red found afterwards comes from the repaint.
    gdi::GetDC(view_->window)->FillRect({0, 0, 400, 100}, gdi::SolidBrush({kBlue}));
    view_->scrollDelta = {1, 0};
    ASSERT_OK(Repaint());
    // One column is uncovered at the right and painted red; the other three keep the marking.
    EXPECT_THAT(Shown().Rows(), ElementsAre("BBBR"));

    view_->device.cancel = [](JobStatus&) { return true; };
    EXPECT_EQ(Repaint(), Status::UserAbort);
    view_->device.cancel = {};
    ASSERT_OK(Repaint());
    // A cancelled painting leaves the window in doubt, so the next one covers all of it and no
    // blue remains.
    EXPECT_THAT(Shown().Rows(), ElementsAre("RRRR"));
}

TEST(GpiSoftFont, GlyphsDarkenThePageAlongTheBaseline) {
    GraphOp glyph;
    MutableBand band;
    ASSERT_OK(BandAlloc({BandForm::Planar, 1, 2, 2, 2, 1}, glyph, band));
    // The glyph is a small L: 0x80 sets the left pixel of the upper row, 0xC0 both pixels of the
    // lower one.
    band.Row(0)[0] = 0x80;
    band.Row(1)[0] = 0xC0;
    const ByteVector stored{glyph.Data().begin(), glyph.Data().end()};
    ASSERT_OK(BitmapTypefaceStore({{TpfFlag::Bitmap, 3, 3, 2}, {{'L', 3}}, {{'L', {stored}}}}, "ELL"));
    TestDevice source{"PCL", "PCLSFELL=ELL"};
    source.fonts = {{7, 0, 0, "ELL"}};

    gdi::Bitmap page{7, 3, 24};
    gdi::Dc dc{page};
    dc.FillRect(page.Bounds(), gdi::SolidBrush({kRed}));
    GpiSoftFont font;
    Point pen{0, 2};
    ASSERT_OK(font.GdiOpenSoftFont(source, 7));
    // The source has no font 8. Opening it still succeeds, and the glyphs of font 7 are drawn
    // below.
    ASSERT_OK(font.GdiOpenSoftFont(source, 8));
    ASSERT_OK(font.GdiDrawGlyphText(dc, pen, "L?L"));
    EXPECT_THAT(PictureOf(page).Rows(), ElementsAre("R#RR#RR", "R##R##R", "RRRRRRR"));
    // Each L moves the pen by its width of 3, and the question mark, which has no glyph, by
    // nothing: 3 + 0 + 3 = 6.
    EXPECT_EQ(pen, (Point{6, 2}));
}

}  // namespace
}  // namespace qv
