// The window and dialog models of this process on a display, and a capture of them by the real program.

#include <future>

#include "desktop/fixture.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/form.h"
#include "platform/text.h"
#include "support/convert.h"

namespace qv {
namespace {

using testing::Contains;
using testing::ElementsAre;

constexpr gdi::Colour kRed{255, 0, 0};
constexpr gdi::Colour kBlue{0, 0, 255};

class Widgets : public DesktopTest {
protected:
    Widgets() { ShowOnDisplay({}); }

    // Reads the screen back from the server, so a match means that the drawing has arrived there,
    // not only in the window's own model.
    static bool ScreenShows(gdi::Point at, gdi::Colour colour) {
        return CurrentRealScreen()->Grab().Row(at.y)[at.x] == ToPixel(colour);
    }

    static void Fill(WindowHandle window, gdi::Rect area, gdi::Colour colour) {
        gdi::GetDC(window)->FillRect(area, gdi::SolidBrush(gdi::ColorRef{colour}));
    }
};

// A window of 6 x 4 pixels at (100, 50), its left third red and the rest blue.
class Capture : public Widgets {
protected:
    Capture() {
        dir.Write("screen.cap", "");
        flag_.Create({.title = "Flag", .bounds = {0, 0, 6, 4}, .show = ShowState::Normal, .procedure = DefWindowProc});
        // Blue covers the whole window first, then red goes over columns 0 and 1. The other order
        // would leave no red.
        Fill(flag_.Handle(), {0, 0, 6, 4}, kBlue);
        Fill(flag_.Handle(), {0, 0, 2, 4}, kRed);
        Do(Concat("windowmove ", Shown("Flag"), " 100 50"));
    }

    // The rows of the picture, or the program's complaint.
    std::vector<std::string> Take(const std::string& method, const std::string& gesture) {
        // The red corner shows that the flag is drawn and in place. The window of an earlier
        // capture must also be gone, or it could get into the next picture.
        EXPECT_TRUE(Await([] { return ScreenShows({100, 50}, kRed) && !IsShown("Screen Capture"); }));
        Program program{dir.Path(), "screen.cap shot.bmp +CAPMETHOD=" + method};
        // A capture of the whole screen passes no gesture, so there is no window to wait for.
        if (!gesture.empty()) {
            Shown("Screen Capture");
            Do(gesture);
        }
        const Outcome outcome = program.Wait();
        // A complaint becomes the only row, so a failed comparison prints what the program said.
        return outcome == Outcome{} ? DecodeBmp(dir.Read("shot.bmp")).Rows() : std::vector{outcome.output};
    }

private:
    OwnedWindow flag_;
};

TEST_F(Capture, TakesTheScreenAWindowOrAnAreaAtEitherScale) {
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        // The program started by Take inherits this. It stays set after the test, until the next
        // VirtualDisplay unsets it.
        setenv("QT_SCALE_FACTOR", scale, 1);
        const std::vector<std::string> screen = Take("SCREEN", "");
        ASSERT_EQ(screen.size(), std::size_t{VirtualDisplay::kHeight}) << screen.front();
        // Column 99 is the background just left of the flag, columns 100 to 105 are the flag, and
        // 106 is background again.
        EXPECT_EQ(screen[50].substr(99, 8), "#RRBBBB#");
        EXPECT_THAT(Take("WINDOW", "mousemove 103 52 click 1"), ElementsAre("RRBBBB", "RRBBBB", "RRBBBB", "RRBBBB"));
        // The click at (7, 7) has no drag, and must not end the capture. The drag then runs up and
        // to the left, from (103, 51) to (99, 49), and both corners count: 5 columns by 3 rows,
        // with the row above the flag and the column beside it black.
        EXPECT_THAT(Take("AREA", "mousemove 7 7 click 1 mousemove 103 51 mousedown 1 mousemove 99 49 mouseup 1"),
                    ElementsAre("#####", "#RRBB", "#RRBB"));
    }
}

TEST_F(Capture, TheRightButtonCancels) {
    // The result is of no interest here; what counts is that no shot.bmp has been written.
    Take("AREA", "click 3");
    EXPECT_THAT(dir.Names(), ElementsAre("screen.cap"));
}

TEST_F(Widgets, AMessageBoxAnswersAsThePersonDoes) {
    const std::pair<const char*, Answer> cases[] = {
        {"alt+y", Answer::Yes}, {"alt+n", Answer::No}, {"Escape", Answer::Cancel}};
    for (const auto& [keys, answer] : cases) {
        // MessageBox holds this thread until it is answered, so a shell loop on another thread
        // plays the person. It waits for a focused window with the box's caption, and each caption
        // is the key itself, so that a loop cannot answer the wrong box.
        const std::string person = Concat("until [ \"$(xdotool getwindowfocus -f getwindowname)\" = ", keys,
                                          " ]; do sleep 0.01; done 2>/dev/null; xdotool key ", keys);
        const auto pressed = std::async(std::launch::async, Output, person);
        EXPECT_EQ(MessageBox({.text = "Save?", .caption = keys, .buttons = BoxButtons::YesNoCancel}), answer);
    }
}

enum : ControlId { kName = 10, kOff, kTick, kLeft, kRight, kList, kDrop, kSlider };

// Notes the clicks and closes nothing, so the dialog stays open even after OK and Cancel.
struct Recorder final : DialogProcedure {
    void OnInit(Dialog& opened) override {
        dialog = &opened;
        opened.SetText(kName, "old");
        opened.Check(kLeft);
        for (const ControlId list : {kList, kDrop}) {
            opened.SetItems(list, {"a", "b", "c"});
            opened.Select(list, 0);
        }
    }

    void OnCommand(Dialog&, ControlId id, ControlAction action) override {
        if (action == ControlAction::Clicked)
            clicks.push_back(id);
    }

    Dialog* dialog = nullptr;
    std::vector<ControlId> clicks;
};

TEST_F(Widgets, ADialogIsWorkedFromTheKeyboard) {
    using namespace form;
    const DialogTemplate layout =
        Layout("Form", {Group("More", {Disabled(Edit(kOff)), Slider(kSlider)}),
                        Grid({Row({Label("&Name:"), Edit(kName)}), Row({Label("Kind:"), DropList(kDrop)})}),
                        Row({Radio(kLeft, "Left"), Radio(kRight, "Right")}), List(kList, 10, 3),
                        CheckBox(kTick, "Tick"), OkCancelHelp()});
    auto owned = std::make_unique<Recorder>();
    // The dialog takes over the Recorder, so this reference is read only before DestroyWindow.
    const Recorder& seen = *owned;
    const WindowHandle window = CreateDialog(kNoWindow, layout, std::move(owned));

    // The disabled edit is skipped, so End reaches the slider. Alt+n goes to the name, where
    // typing replaces the old text. Tab and Down choose b in the drop list, Tab and Right the
    // right radio button, Tab and two Downs c in the list, Tab and space the check box. Return and
    // Escape then press OK and Cancel from there.
    PressIn("Form", "End alt+n x y Tab Down Tab Right Tab Down Down Tab space Return Escape");
    EXPECT_TRUE(Await([&] { return seen.clicks.size() == 4; }));

    EXPECT_THAT(seen.clicks, ElementsAre(kRight, kTick, kIdOk, kIdCancel));
    EXPECT_EQ(seen.dialog->Position(kSlider), 100);
    EXPECT_EQ(seen.dialog->Text(kName), "xy");
    // The drop list moved one item down from a, the list two.
    EXPECT_EQ(seen.dialog->SelectedText(kDrop) + seen.dialog->SelectedText(kList), "bc");
    EXPECT_TRUE(seen.dialog->IsChecked(kTick) && !seen.dialog->IsChecked(kLeft));
    EXPECT_TRUE(IsShown("Form"));
    DestroyWindow(window);
    EXPECT_TRUE(Await([] { return !IsShown("Form"); }));
}

TEST_F(Widgets, AViewerShowsItsPixelsAndHearsMouseKeysAndScrollBars) {
    using Heard = std::tuple<Msg, WParam, LParam>;
    // The child's procedure refers to this vector, so the windows are destroyed before the test
    // returns.
    std::vector<Heard> heard;
    const WindowHandle client = CreateMdiClient(kNoWindow, {0, 0, 400, 300});
    SetWindowText(client, "Viewer");
    const WindowHandle child = CreateMdiChild({
        .parent = client,
        .bounds = {0, 0, 200, 150},
        .verticalBar = {.shown = true, .maximum = 100},
        .procedure =
            [&](const Message& message) {
                heard.emplace_back(message.id, message.wParam, message.lParam);
                return DefMdiChildProc(message);
            },
    });
    // Await serves the windows while it waits; without that the procedure would not hear what
    // xdotool sends.
    const auto hears = [&](Heard wanted) { return Await([&] { return testing::Matches(Contains(wanted))(heard); }); };
    Fill(child, {10, 10, 11, 11}, kRed);
    // There is no window manager to give the viewer the keyboard, so the focus is set by hand.
    Do(Concat("windowmove ", Shown("Viewer"), " 0 0 windowfocus ", Shown("Viewer")));
    // The child's pixel (10, 10) lies at (14, 33) on the screen, so its frame and title take 4
    // columns and 23 rows.
    EXPECT_TRUE(Await([] { return ScreenShows({14, 33}, kRed); }));

    // The first click falls on the red pixel, the second on the arrow at the lower end of the
    // scroll bar.
    Do("mousemove 14 33 click 1 key Prior mousemove 188 140 click 1");
    EXPECT_TRUE(hears({Msg::LButtonDown, 0, MakeLParam(10, 10)}));
    EXPECT_TRUE(hears({Msg::KeyDown, static_cast<WParam>(Key::PageUp), 0}));
    EXPECT_TRUE(hears({Msg::VScroll, static_cast<WParam>(ScrollRequest::LineDown), 1}));

    // Dragging the lower right corner by (20, 10) makes 200 x 150 into 220 x 160.
    Do("mousemove 198 148 mousedown 1 mousemove 218 158 mouseup 1");
    EXPECT_TRUE(Await([&] { return GetWindow(child)->bounds == WindowBounds{0, 0, 220, 160}; }));
    // Dragging the title by (30, 40) takes the red pixel from (14, 33) to (44, 73).
    Do("mousemove 70 12 mousedown 1 mousemove 100 52 mouseup 1");
    EXPECT_TRUE(Await([] { return ScreenShows({44, 73}, kRed); }));
    DestroyWindow(client);
}

}  // namespace
}  // namespace qv
