// Screen capture, through whole conversions.

#include "platform/exchange/real_screen.h"
#include "platform/gdi/screen.h"
#include "platform/window/pointer.h"
#include "support/convert.h"

#include "base/memory_stream.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Converts screen captures to BMP and compares their pixel rows, covering borders, the cursor, the
// user's selection and the moment of capture. The screen is either the one in memory, sized by
// SetScreenMode and painted by the test, or the fixture itself, which stands in for the real
// screen once passed to SetRealScreen. Both are shared state, so the mode and the pixels must be
// set before a capture.
constexpr gdi::Pixel kRedPixel = gdi::ToPixel({255, 0, 0});
constexpr gdi::Pixel kBluePixel = gdi::ToPixel({0, 0, 255});

class Capture : public testing::Test, public RealScreen {
protected:
    // A test may have registered this fixture as the real screen, and that pointer must not
    // outlive it. The screen mode is reset too, so that no test inherits another's.
    ~Capture() override {
        SetRealScreen(nullptr);
        gdi::SetScreenMode({});
    }

    static Converted Shoot(std::string_view settings = {}) { return ConvertFile("CAP", "", "BMP", settings); }

    // Black, with red in the first pixel and blue in the last.
    static void Paint(gdi::Bitmap& screen) {
        screen.Pixels().front() = kRedPixel;
        screen.Pixels().back() = kBluePixel;
    }

    gdi::Bitmap Grab() override {
        gdi::Bitmap screen{4, 3, 24};
        Paint(screen);
        return screen;
    }
    gdi::Point CursorPosition() override { return {}; }
    // Notes the mode, so that a test can tell whether and how the user was asked. An empty
    // selection stands for a user who cancels.
    std::optional<gdi::Rect> Select(const gdi::Bitmap&, SelectionMode mode) override {
        askedFor = mode;
        return selection;
    }

    std::optional<SelectionMode> askedFor;
    std::optional<gdi::Rect> selection;
};

TEST_F(Capture, KeepsTheDisplaysDepthAndDrawsAContrastingBorder) {
    for (const auto& [screenBits, pictureBits] : {std::pair{4, 4}, {8, 8}, {16, 24}, {24, 24}, {32, 24}}) {
        SCOPED_TRACE(screenBits);
        gdi::SetScreenMode({3, 2, screenBits});
        Paint(gdi::ScreenPixels());
        // The value counts only in capitals: "on" leaves the picture at 3 by 2, while "ON" below
        // makes it 5 by 4. Each border pixel contrasts with its nearest screen pixel, black beside
        // red or blue and white beside black.
        const Picture plain = Shoot("CAPBORDER=on").picture;
        EXPECT_EQ(plain.bits, pictureBits);
        EXPECT_THAT(plain.Rows(), ElementsAre("R##", "##B"));
        EXPECT_THAT(Shoot("CAPBORDER=ON BUFFERSIZE=1").picture.Rows(), ElementsAre("##...", "#R##.", ".##B#", "...##"));
    }
    gdi::SetScreenMode({2, 1, 1});
    gdi::ScreenPixels().Pixels().back() = gdi::ToPixel(gdi::kWhite);
    EXPECT_THAT(Shoot("CAPBORDER=ON").picture.Rows(), ElementsAre("..##", ".#.#", "..##"));
}

TEST_F(Capture, DrawsTheCursorOnlyWhenAskedAndWhollyWithinTheWidth) {
    gdi::SetScreenMode({34, 5, 24});
    std::ranges::fill(gdi::ScreenPixels().Pixels(), kRedPixel);
    // Row 4 is the cursor's fourth row, as the cursor starts at y = 1. With a border everything
    // moves down by one, so the same row shows the cursor's third.
    const auto lastRow = [](std::string_view settings, int x) {
        SetCursorPos(x, 1);
        return Shoot(settings).picture.Rows().at(4).substr(0, 8);
    };
    // The cursor is 32 pixels wide and the screen 34: at x = 2 it just fits, while at 3 or -1 it
    // would cross an edge and is left out whole. Reaching below the screen does not matter.
    EXPECT_EQ(lastRow("SHOWCURSOR=ON", 2), "RR#..#RR");
    EXPECT_EQ(lastRow("SHOWCURSOR=ON CAPBORDER=ON", 2), "#RR#.#RR");
    EXPECT_EQ(lastRow("SHOWCURSOR=ON", 3), "RRRRRRRR");
    EXPECT_EQ(lastRow("SHOWCURSOR=ON", -1), "RRRRRRRR");
    EXPECT_EQ(lastRow("SHOWCURSOR=off", 2), "RRRRRRRR");
    EXPECT_EQ(lastRow("", 2), "RRRRRRRR");
}

TEST_F(Capture, TakesWhatTheUserSelectsOnTheRealScreen) {
    EXPECT_EQ(Shoot("CAPMETHOD=AREA").status, Status::UserAbort);
    SetRealScreen(this);
    EXPECT_THAT(Shoot("CAPMETHOD=SCREEN").picture.Rows(), ElementsAre("R###", "####", "###B"));
    EXPECT_FALSE(askedFor);
    EXPECT_EQ(Shoot("CAPMETHOD=AREA").status, Status::UserAbort);
    EXPECT_EQ(askedFor, SelectionMode::Area);

    // Clipped to the 4 by 3 screen, this leaves columns 2 and 3 of rows 1 and 2, with the blue
    // last pixel in the corner.
    selection = {2, 1, 50, 50};  // A window that juts out of the screen.
    EXPECT_THAT(Shoot("CAPMETHOD=WINDOW").picture.Rows(), ElementsAre("##", "#B"));
    EXPECT_EQ(askedFor, SelectionMode::Window);
}

TEST_F(Capture, ShowsTheScreenAsItWasAtOpenInEveryConversion) {
    gdi::SetScreenMode({3, 2, 24});
    Paint(gdi::ScreenPixels());
    TestDocuments documents;
    DocumentPtr document;
    ASSERT_OK(DocOpen(documents.list, document, {"no such file"}, "cap", {}, DocumentUse::Once));
    // The screen changes after the document is opened, so a conversion that captured anew would
    // not show the painted pixels. The second run checks that the first did not use the capture
    // up.
    gdi::SetScreenMode({});
    for (int run = 0; run < 2; ++run) {
        MemoryStream file;
        ASSERT_OK(DocConvert(documents.list, document, documents.tags, {"", &file}, "BMP"));
        EXPECT_THAT(DecodeBmp(file.Contents()).Rows(), ElementsAre("R##", "##B"));
    }
}

}  // namespace
}  // namespace qv
