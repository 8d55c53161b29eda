// The resident engine's icon on the display, and the starts that show nothing.

#include "desktop/fixture.h"
#include "platform/engine_protocol.h"
#include "platform/file.h"
#include "platform/link/link.h"
#include "platform/text.h"

namespace qv {
namespace {

class Frame : public DesktopTest {
protected:
    Frame() {
        ShowOnDisplay({});
        dir.Write("a.bmp", FlatBmp(64, 48));
        for (const char* tag : kSlowTags)
            slowLine += Concat(" +", tag);
    }

    bool JobIsUnderWay(const Program& worker) const {
        return Eventually([&] { return WritesInto(worker, dir.Path()); });
    }

    // The icon's pixels, as the screen shows them.
    static std::vector<gdi::Pixel> IconPixels() {
        const std::string window = Shown(std::string{kFrameTitle});
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        const std::string place = Output(Concat("xdotool getwindowgeometry --shell ", window, " | xargs"));
        EXPECT_EQ(std::sscanf(place.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &left, &top, &width, &height),
                  4)
            << place;
        const gdi::Bitmap screen = CurrentRealScreen()->Grab();
        std::vector<gdi::Pixel> pixels;
        for (int y = top; y < std::min(top + height, screen.Height()); ++y) {
            const auto row = screen.Row(y);
            pixels.insert(pixels.end(), row.begin() + left, row.begin() + std::min(left + width, screen.Width()));
        }
        return pixels;
    }

    std::string slowLine = "a.bmp slow.bmp";
};

TEST_F(Frame, AStartThatRunsItsOwnLineShowsNothing) {
    Program alone{dir.Path(), slowLine};
    ASSERT_TRUE(JobIsUnderWay(alone));
    EXPECT_EQ(Output("xdotool search --onlyvisible --name . | wc -l"), "0");
    EXPECT_EQ(alone.Wait(), Outcome{});
}

TEST_F(Frame, TheEnginesIconFillsAsAJobGoesOnAndEmptiesAfterwards) {
    StartEngine();
    const std::vector<gdi::Pixel> idle = IconPixels();
    Program handedOver{dir.Path(), slowLine};
    ASSERT_TRUE(JobIsUnderWay(*engine));
    EXPECT_TRUE(Await([&] { return IconPixels() != idle; }));
    EXPECT_EQ(handedOver.Wait(), Outcome{});
    EXPECT_TRUE(Await([&] { return IconPixels() == idle; }));
    EndEngine();
}

// Move and Switch To are the window manager's business, so they do nothing here, but they keep their places.
TEST_F(Frame, TheMenuBeginsWithMoveCloseAndSwitchTo) {
    StartEngine();
    PressInMenu("Down Return");            // Move
    PressInMenu("Down Down Down Return");  // Switch To
    EXPECT_TRUE(ConnectToEngine());
    CloseLinks();
    PressInMenu("Up Return");  // The last item, About
    PressIn("About Vimbra Import", "Escape");
    EXPECT_TRUE(Await([] { return !IsShown("About Vimbra Import"); }));
    PressInMenu("Down Down Return");  // Close
    EXPECT_EQ(engine->Wait(), Outcome{});
}

// A Return held down in the About box closes it, and the presses that repeat after it never reach the menu.
TEST_F(Frame, AReturnHeldInTheAboutBoxClosesTheBoxAndNotTheEngine) {
    StartEngine();
    PressInMenu("a");
    PressIn("About Vimbra Import", "--delay 0 Shift");
    Do("keydown Return sleep 2 keyup Return");
    EXPECT_TRUE(Await([] { return !IsShown("About Vimbra Import"); }));
    EXPECT_FALSE(IsShown("System Menu"));
    EXPECT_EQ(Run("a.bmp b.bmp"), Outcome{});
    EXPECT_TRUE(ConnectToEngine());
    CloseLinks();
    EndEngine();
}

TEST_F(Frame, ALineHandedOverWhileTheAboutBoxIsOpenConverts) {
    StartEngine();
    PressInMenu("a");
    Shown("About Vimbra Import");
    EXPECT_EQ(Run("a.bmp b.bmp"), Outcome{});
    EXPECT_TRUE(FileExists(dir.Path("b.bmp")));
    EXPECT_TRUE(IsShown("About Vimbra Import"));
    PressIn("About Vimbra Import", "Escape");
    EndEngine();
}

}  // namespace
}  // namespace qv
