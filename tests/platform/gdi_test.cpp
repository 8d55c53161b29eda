// Device contexts: bitmaps of every depth, palettes, mapping, blits, windows, record playback and the printer.

#include "platform/gdi/metafile_player.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/window_dc.h"
#include "platform/truetype.h"
#include "platform/window/window.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/screen.h"

namespace qv::gdi {
namespace {

using testing::ElementsAre;

constexpr Colour kRed{255, 0, 0};
constexpr Colour kBlue{0, 0, 255};

// Draws on a bitmap in memory and compares its pixels as rows of characters: # is black, . is
// white, and R, G and B are the pure colours. The device context keeps its state for the whole
// test.
class Gdi : public testing::Test {
protected:
    // The screen mode is shared by the whole process, so a test that changes it must not leave it
    // to the next one.
    ~Gdi() override { SetScreenMode({}); }

    // Replaces the bitmap under the same device context and clears it to white. Font, colours and
    // alignment in the context's state survive, so a test may set them before the call.
    void Resize(int width, int height, int bits = 24) {
        bitmap_ = {width, height, bits};
        dc_.FillRect(bitmap_.Bounds(), {});
    }

    std::vector<std::string> Rows() const { return PictureOf(bitmap_).Rows(); }

    // The smallest rectangle round all that is not white.
    Rect Inked() const {
        Rect box;
        for (int y = 0; y < bitmap_.Height(); ++y) {
            for (int x = 0; x < bitmap_.Width(); ++x)
                box = bitmap_.Row(y)[x] == ToPixel(kWhite) ? box : UnionRect(box, {x, y, x + 1, y + 1});
        }
        return box;
    }

    // The context is built on the bitmap, so the bitmap has to be declared first.
    Bitmap bitmap_;
    Dc dc_{bitmap_};
};

// Red and blue over black and white.
Dib FourColours() {
    return {2, 2, 4, {kBlack, kWhite, kRed, kBlue}, {0x01, 0, 0, 0, 0x23, 0, 0, 0}};
}

TEST_F(Gdi, DeviceRowsHaveTheLayoutOfTheirDepth) {
    // At 1 bit a set bit is white: 0x40 starts with 0, 1, 0 and gives black, white, black. Rows
    // are filled up to an even number of bytes, so three pixels of 24 bits take 10. Pixels of 16
    // bits have red on top, 0xF800, stored with the low byte first.
    const std::tuple<int, ByteVector, std::string> cases[] = {
        {1, {0x40, 0}, "#.#"},
        {4, {0x9C, 0xF0}, "RB."},
        {8, {249, 252, 255, 0}, "RB."},
        {16, {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07}, "RBG"},
        {24, {0, 0, 255, 255, 0, 0, 0, 255, 0, 0}, "RBG"},
        {32, {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0}, "RBG"},
    };
    for (const auto& [bits, row, colours] : cases) {
        const Bitmap bitmap = CreateBitmap(3, 1, bits, row).value();
        EXPECT_THAT(PictureOf(bitmap).Rows(), ElementsAre(colours)) << bits;
        EXPECT_EQ(GetBitmapBits(bitmap), row) << bits;
        // Bytes for one row are not enough for two, so no bitmap is made.
        EXPECT_FALSE(CreateBitmap(3, 2, bits, row)) << bits;
    }
}

TEST_F(Gdi, ADibRunsFromTheBottomAndStartsWithBlue) {
    const Bitmap bitmap = CreateDIBitmap(FourColours(), 24).value();
    // The first four bytes are the bottom row: 0x01 is black then white. The top row, 0x23, is red
    // then blue. In the 24-bit rows below, red is therefore 0, 0, 255, and two bytes fill each row
    // of 6 up to 8.
    EXPECT_THAT(PictureOf(bitmap).Rows(), ElementsAre("RB", "#."));
    EXPECT_EQ(GetDIBits(bitmap).rows, (ByteVector{0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0}));

    Dib cut = FourColours();
    // The byte taken away only fills up the last row, yet the bitmap is refused without it.
    cut.rows.pop_back();
    EXPECT_FALSE(dc_.StretchDIBits({0, 0, 2, 2}, cut));
}

TEST_F(Gdi, ARealisedPaletteAnswersOnlyForPaletteRelativeColours) {
    constexpr Colour kRust{200, 40, 20};
    SetScreenMode({.bits = 8});
    Resize(2, 1, 8);
    dc_.state.palette = CreatePalette({kRed, kRust});
    RealizePalette(dc_.state.palette);
    // The first ten entries belong to static colours, so the palette's first new colour lands in
    // entry 10.
    EXPECT_EQ(GetSystemPaletteEntries().at(10), kRust);  // Red is a static colour already.
    // A palette-relative colour finds the nearest entry of the realised palette, rust. A plain
    // colour is matched with the static colours only, so even rust itself comes out as red.
    dc_.SetPixel({0, 0}, PaletteRgb({210, 50, 20}));
    dc_.SetPixel({1, 0}, {kRust});
    EXPECT_EQ(dc_.GetPixel({0, 0}), kRust);
    EXPECT_EQ(dc_.GetPixel({1, 0}), kRed);

    SetSystemPaletteUse(SystemPaletteUse::NoStatic);
    RealizePalette(dc_.state.palette);
    // With the static colours given up, red needs an entry of its own, which puts rust in entry 2.
    // Going back to static use restores the old colours without realising the palette again.
    EXPECT_EQ(GetSystemPaletteEntries().at(2), kRust);
    SetSystemPaletteUse(SystemPaletteUse::Static);
    EXPECT_EQ(GetSystemPaletteEntries().at(2), StaticColours()[2]);
    DeletePalette(dc_.state.palette);
}

TEST_F(Gdi, ABrushMixesTheColoursThatTheDeviceLacks) {
    Resize(4, 2, 1);
    dc_.FillRect(bitmap_.Bounds(), SolidBrush({{128, 128, 128}}));
    // Half grey on a device of one bit becomes a chequerboard, with half of its pixels white.
    EXPECT_THAT(Rows(), ElementsAre(".#.#", "#.#."));
}

TEST_F(Gdi, MappingModesScaleAsTheySay) {
    const std::pair<MapMode, Point> cases[] = {
        {MapMode::Text, {105, -93}}, {MapMode::Anisotropic, {25, 57}}, {MapMode::Isotropic, {25, 27}}};
    for (const auto& [mode, device] : cases) {
        // The window's y axis runs upwards, from 110 to 10, over an extent of 100 each way.
        // Anisotropic scales x by 20/100 and y by 50/100, so the far corner lands on (25, 57).
        // Isotropic uses the smaller scale for both, which gives 7 + 20 = 27. Text only moves the
        // origin: 110 - 10 + 5 = 105.
        dc_.SetMapping(mode, {10, 110, 110, 10}, {5, 7, 25, 57});
        EXPECT_EQ(dc_.LPtoDP({110, 10}), device);
        EXPECT_EQ(dc_.DPtoLP(device), (Point{110, 10}));
    }
}

TEST_F(Gdi, BlitsStretchMirrorAndKeepToTheClip) {
    Resize(6, 4);
    dc_.state.clip = Rect{0, 0, 5, 3};
    // The left edge, 6, lies beyond the right edge, 2, so the picture is mirrored. It covers rows
    // -1 to 4, three for each source row; the clip leaves two of the upper row and one of the
    // lower, and cuts off column 5.
    dc_.StretchDIBits({6, -1, 2, 5}, FourColours());
    EXPECT_THAT(Rows(), ElementsAre("..BBR.", "..BBR.", "....#.", "......"));
}

TEST_F(Gdi, ShrinkingKeepsBlackOnlyWhenAskedTo) {
    // 0x70 is one black pixel followed by three white ones.
    const Bitmap dots = CreateBitmap(4, 1, 1, ByteVector{0x70}).value();
    Resize(2, 2);
    // The default mode lets black win when two pixels become one. ColorOnColor keeps one pixel of
    // the pair and drops the other, and here the black one is lost.
    dc_.StretchBlt({0, 0, 2, 1}, dots, dots.Bounds());
    dc_.state.stretchMode = StretchMode::ColorOnColor;
    dc_.StretchBlt({0, 1, 2, 2}, dots, dots.Bounds());
    EXPECT_THAT(Rows(), ElementsAre("#.", ".."));
}

TEST_F(Gdi, AnOutlineLiesOnItsCornersAndInvertingTwiceRemovesIt) {
    const std::vector<Point> frame{{1, 1}, {4, 1}, {4, 3}, {1, 3}, {1, 1}};
    Resize(6, 5);
    dc_.state.brush = SolidBrush({kRed});
    dc_.Polygon(frame);
    EXPECT_THAT(Rows(), ElementsAre("......", ".####.", ".#RR#.", ".####.", "......"));
    dc_.state.rop2 = Rop2::Not;
    dc_.Polyline(frame);
    // Each outline pixel is inverted exactly once, although the polyline ends where it began. Were
    // the last point drawn as well, the corner (1, 1) would be inverted twice and stay black.
    EXPECT_THAT(Rows(), ElementsAre("......", "......", "..RR..", "......", "......"));
    dc_.Polyline(frame);
    EXPECT_EQ(Rows().at(1), ".####.");
}

TEST_F(Gdi, TextFillsItsExtentFromThePointThatItIsAlignedTo) {
    dc_.state.font = {.height = 40, .face = "No such face"};
    // The text's background is red, so the whole cell is inked and its bounds can be compared
    // exactly, which would not work with the glyphs alone.
    dc_.state.bkColour = {kRed};
    const auto [width, ascent, descent] = dc_.GetTextExtent("Hg");
    EXPECT_EQ(ascent + descent, 40);
    const std::tuple<std::uint16_t, int, Rect> cases[] = {
        {0, 0, {60, 60, 60 + width, 100}},
        {kWmfAlignRight | kWmfAlignBottom, 0, {60 - width, 20, 60, 60}},
        {kWmfAlignBaseline, 900, {60 - ascent, 60 - width, 60 + descent, 60}},
    };
    for (const auto& [align, escapement, cell] : cases) {
        Resize(120, 120);
        dc_.state.textAlign = align;
        dc_.state.font.escapement = escapement;
        dc_.TextOut({60, 60}, "Hg");
        EXPECT_EQ(Inked(), cell) << align;
        // The red cell alone would satisfy the bounds; a run of black shows that the glyphs were
        // drawn too.
        EXPECT_THAT(Rows(), testing::Contains(testing::HasSubstr("###")));
    }
}

// As the readers know a face that is not installed: by the pitch and family of its font, else by its name.
TEST_F(Gdi, AFaceThatIsNotInstalledIsDrawnInTheOneThatItsFontTells) {
    // Draws the same text with the given face and returns the pixels, so two faces count as the
    // same only if their pictures are equal.
    const auto drawn = [&](std::string face, std::uint8_t pitchAndFamily) {
        Resize(120, 60);
        dc_.state.font = {.height = 40, .pitchAndFamily = pitchAndFamily, .face = std::move(face)};
        dc_.TextOut({4, 4}, "Hgi");
        return Rows();
    };
    // The low bits of the byte are the pitch and the high ones the family. Times with family 0x20
    // comes out in Arial, so the family wins over the name. Courier with 0x02 has a variable pitch
    // but no family, and there the name still decides.
    const struct {
        std::string_view face;
        std::uint8_t pitchAndFamily;
        std::string_view drawnIn;
    } cases[] = {
        {"Times", 0x00, "Times New Roman"},
        {"Monaco Mono", 0x00, "Courier New"},
        {"Courier", 0x02, "Courier New"},
        {"Helvetica", 0x00, "Arial"},
        {"No such face", 0x01, "Courier New"},
        {"No such face", 0x30, "Courier New"},
        {"Times", 0x20, "Arial"},
        {"No such face", 0x12, "Times New Roman"},
    };
    for (const auto& [face, pitchAndFamily, drawnIn] : cases)
        EXPECT_EQ(drawn(std::string{face}, pitchAndFamily), drawn(std::string{drawnIn}, 0))
            << face << ", " << int{pitchAndFamily};
}

TEST_F(Gdi, TheDosFaceReadsCodePage437) {
    Resize(4, 4);
    dc_.state.font = {.height = 8, .width = 8, .face = "IBMPCDOS"};
    // The 8 by 8 cell starts two pixels outside the bitmap on both sides, so all 16 pixels lie
    // within the block and none on its edge.
    dc_.TextOut({-2, -2}, "\xDB");  // The full block.
    EXPECT_THAT(Rows(), testing::Each("####"));
}

constexpr int kEm = 40;  // In pixels.

// Records that select Arial of that weight and slant and write the text at the left, below the top.
ByteVector StyledText(std::string_view text, int weight, bool italic) {
    // Record sizes count 16-bit words: 3 for the size and the function, 9 for five numbers and
    // eight single bytes, then the face name.
    constexpr int kFontWords = 3 + 9 + kWmfFaceNameSize / 2;
    constexpr std::string_view kFace = "Arial";
    ByteBuilder records;
    // The height is negative because it then gives the em and not the height of the whole cell.
    records.U32(kFontWords).U16(WmfFunction::CreateFontIndirect, -kEm, 0, 0, 0, weight).U8(italic, 0, 0, 0, 0, 0, 0, 0);
    records.Text(kFace).Fill(kWmfFaceNameSize - kFace.size());
    records.U32(4).U16(WmfFunction::SelectObject, 0);
    // Six words come before the text: size, function, length and, after the text, y and x. Text of
    // odd length is filled up to a whole word, which the size has to include.
    records.U32(6 + (text.size() + 1) / 2).U16(WmfFunction::TextOut, text.size()).Text(text).Align(2).U16(4, 4);
    return records;
}

// Weights above 600 are bold; the width of bold text is that of the bold face.
TEST_F(Gdi, BoldAndItalicFontsAreDrawnAndMeasuredInTheirOwnFaces) {
    const auto shapeOf = [&](int weight, bool italic) {
        Resize(200, 60);
        // A fresh table for each playback puts the new font in slot 0, which is the handle that
        // the records select.
        std::array<MetafileObject, 1> handles;
        PlayMetaFileRecords(dc_, handles, StyledText("HHH", weight, italic));
        return InkShapeOf(PictureOf(bitmap_), 0, bitmap_.Height());
    };
    const InkShape plain = shapeOf(400, false);
    const InkShape bold = shapeOf(700, false);
    const InkShape italic = shapeOf(400, true);
    EXPECT_GT(bold.ink, 1.3 * plain.ink);
    EXPECT_NEAR(plain.lean, 0, 0.5);
    EXPECT_NEAR(bold.lean, 0, 0.5);
    EXPECT_GT(italic.lean, 2);  // The capitals are some 30 pixels high, and lean by a fifth of that.
    // A weight of 0 leaves the choice to the system and 600 is the last that is not bold, so both
    // must give exactly the ink of the plain face.
    for (const int notBold : {0, 600})
        EXPECT_EQ(shapeOf(notBold, false).ink, plain.ink) << notBold;

    constexpr std::string_view kText = "rfrf";  // Wider in the bold face.
    const InstalledFace arial = *FindInstalledFace("Arial");
    for (const FaceStyles style : {FaceStyles{}, FaceStyles{FaceStyle::Bold}}) {
        // The expected width is added up from the font file itself. Measuring through the context
        // alone could not show that bold text was laid out with the widths of the plain face.
        const auto face = CreateFontIndirect({.file = arial.FileFor(style), .height = -kEm});
        int advance = 0;
        for (const char code : kText)
            advance += face->CharWidth(static_cast<std::uint8_t>(code));
        std::array<MetafileObject, 1> handles;
        PlayMetaFileRecords(dc_, handles, StyledText(kText, style.Has(FaceStyle::Bold) ? 700 : 400, false));
        // Playback leaves the font selected in the context, so the measurement has to come after
        // it.
        EXPECT_NEAR(dc_.GetTextExtent(kText).width, advance, 2) << style.ToBits();
    }
}

// Each character of spaced text stands where the spacing array puts it.
TEST_F(Gdi, SpacedTextPlacesEachCharacterByItsArray) {
    Resize(200, 60);
    // Empty text is used only to select the font. The record added below has 10 words: 7 up to its
    // options, 1 for the two characters and 2 for the spacing.
    ByteVector records = StyledText("", 400, false);
    const ByteVector spaced = ByteBuilder{}.U32(10).U16(WmfFunction::ExtTextOut, 4, 4, 2, 0).Text("HH").U16(100, 100);
    records.insert(records.end(), spaced.begin(), spaced.end());
    std::array<MetafileObject, 1> handles;
    PlayMetaFileRecords(dc_, handles, records);
    const Picture picture = PictureOf(bitmap_);
    const auto inked = [&](int left, int right) {
        int count = 0;
        for (int x = left; x < right; ++x) {
            for (int y = 0; y < picture.height; ++y)
                count += picture.At(x, y) != kWhite;
        }
        return count;
    };
    // The first H starts at 4 and its spacing of 100 puts the second at 104. The natural width
    // would have put ink between 45 and 100.
    EXPECT_GT(inked(4, 40), 0);
    EXPECT_EQ(inked(45, 100), 0);
    EXPECT_GT(inked(104, 140), 0);
}

TEST_F(Gdi, RecordsUseTheFirstFreeHandleAndSurviveBeingCut) {
    // clang-format off
    const std::vector<std::int16_t> words{
        7, 0, 0x02FC, 0, 0x00FF, 0, 0,  // A red brush in slot 0,
        8, 0, 0x02FA, 5, 0, 0, 0, 0,    // a null pen in slot 1,
        4, 0, 0x01F0, 0,                // and in place of the first
        7, 0, 0x02FC, 0, 0, 0x00FF, 0,  // a blue brush.
        4, 0, 0x012D, 0, 4, 0, 0x012D, 1, 4, 0, 0x012D, 99,
        12, 0, 0x0324, 4, 0, 0, 2, 0, 2, 1, 0, 1,
    };
    // clang-format on
    const Bytes records{reinterpret_cast<const std::uint8_t*>(words.data()), 2 * words.size()};
    // Three handles make 99 an index beyond the table; selecting it must change nothing. The
    // polygon is then filled with the blue brush from the reused slot 0 and gets no outline from
    // the null pen.
    std::array<MetafileObject, 3> handles;
    Resize(3, 2);
    PlayMetaFileRecords(dc_, handles, records);
    EXPECT_THAT(Rows(), ElementsAre("BB.", "..."));

    for (const int function : {0x0142, 0x02FB, 0x0324, 0x0521, 0x0538, 0x0817}) {
        // The record is five words long, and its first fields are all 0xFFFF, so any count among
        // them promises far more data than follows.
        const ByteVector cut{5, 0, 0, 0, std::uint8_t(function), std::uint8_t(function >> 8), 0xFF, 0xFF, 0xFF, 0xFF};
        PlayMetaFileRecord(dc_, handles, cut);
    }
    EXPECT_EQ(Rows().at(1), "...");
}

TEST_F(Gdi, AWindowIsPaintedOnlyWhereScrollingUncoveredIt) {
    const WindowHandle window = CreateWindow({.bounds = {0, 0, 4, 2}, .procedure = DefWindowProc});
    GetDC(window)->StretchDIBits({0, 0, 4, 2}, FourColours());
    SetWindowBackground(window, {{0, 255, 0}});
    // The four columns read RRBB over ##.. before the scroll. Moving them left by one uncovers
    // column 3, the only part that needs painting.
    ScrollWindow(window, -1, 0);
    {
        const Paint paint = BeginPaint(window);
        EXPECT_EQ(paint.area, (Rect{3, 0, 4, 2}));
        // The fill asks for the whole lower row but reaches only column 3. Above it, the same
        // column keeps the green with which BeginPaint erased it.
        paint.dc->FillRect({0, 1, 4, 2}, SolidBrush({kRed}));
    }
    EXPECT_THAT(PictureOf(*WindowPixels(window)).Rows(), ElementsAre("RBBG", "#..R"));
    // The update area is empty once the paint object has gone out of scope, hence the block around
    // it.
    EXPECT_TRUE(GetUpdateRect(window).IsEmpty());

    const std::shared_ptr<Dc> held = GetDC(window);
    DestroyWindow(window);
    EXPECT_EQ(GetDC(window), nullptr);
    // A context that is still held keeps its pixels after the window is destroyed, while asking
    // for a new one gives null.
    EXPECT_EQ(held->GetPixel({0, 0}), kRed);
}

TEST_F(Gdi, ThePrinterWritesAPageForEachThatWasDrawnOn) {
    const ScratchDir directory;
    std::shared_ptr<Dc> printer = CreatePrinterDC({directory.Path("pages.pdf")});
    for (int document = 0; document < 2; ++document) {
        ASSERT_TRUE(printer->StartDoc("Job"));
        printer->StretchDIBits({0, 0, 900, 900}, FourColours());
        printer->Ellipse({0, 1000, 900, 1900});
        // The second NewFrame ends a page on which nothing was drawn. It succeeds but adds no
        // page, so the two documents make two pages in all.
        EXPECT_TRUE(printer->NewFrame() && printer->NewFrame() && printer->EndDoc());
    }
    printer.reset();
    const std::string file = directory.ReadText("pages.pdf");
    EXPECT_THAT(file, testing::HasSubstr("/Count 2\n"));
    // The page size is in points, 72 to the inch, so this is 8 by 10 inches.
    EXPECT_THAT(file, testing::HasSubstr("/MediaBox [0 0 576.000000 720.000000]"));
    // A path that cannot be opened still gives a context; the failure shows only when a document
    // is started.
    EXPECT_FALSE(CreatePrinterDC({directory.Path("missing/pages.pdf")})->StartDoc("Job"));
}

}  // namespace
}  // namespace qv::gdi
