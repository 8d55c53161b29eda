// The resident engine's icon on the display, and the starts that show nothing.

#include "desktop/fixture.h"
#include "platform/engine_protocol.h"
#include "platform/file.h"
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

    bool JobIsUnderWay() const {
        return Eventually([this] { return !FindFiles(dir.Path(), "*.tmp").empty(); });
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
    ASSERT_TRUE(JobIsUnderWay());
    EXPECT_EQ(Output("xdotool search --onlyvisible --name . | wc -l"), "0");
    EXPECT_EQ(alone.Wait(), Outcome{});
}

TEST_F(Frame, TheEnginesIconFillsAsAJobGoesOnAndEmptiesAfterwards) {
    StartEngine();
    const std::vector<gdi::Pixel> idle = IconPixels();
    Program handedOver{dir.Path(), slowLine};
    ASSERT_TRUE(JobIsUnderWay());
    EXPECT_TRUE(Await([&] { return IconPixels() != idle; }));
    EXPECT_EQ(handedOver.Wait(), Outcome{});
    EXPECT_TRUE(Await([&] { return IconPixels() == idle; }));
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
