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
        dir.Write("a.bmp", FlatBmp(64, 48));
        for (const char* tag : kSlowTags)
            slowLine += Concat(" +", tag);
    }

    bool JobIsUnderWay() const {
        return Eventually([this] { return !FindFiles(dir.Path(), "*.tmp").empty(); });
    }

    // A digest of the icon's pixels.
    static std::string IconPixels() {
        return Output(Concat("import -window ", Shown(std::string{kFrameTitle}), " rgb:- | md5sum"));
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
    const std::string idle = IconPixels();
    Program handedOver{dir.Path(), slowLine};
    ASSERT_TRUE(JobIsUnderWay());
    EXPECT_TRUE(Await([&] { return IconPixels() != idle; }));
    EXPECT_EQ(handedOver.Wait(), Outcome{});
    EXPECT_TRUE(Await([&] { return IconPixels() == idle; }));
    EndEngine();
}

}  // namespace
}  // namespace qv
