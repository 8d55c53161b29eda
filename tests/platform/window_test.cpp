// The window model and its queue, within one process.

#include "platform/window/window.h"

#include <gmock/gmock.h>

#include "platform/dde/dde_message.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Creates windows with small recording procedures, sends or posts messages to them, and checks
// what the procedures saw and in which order. The queue and the window classes are shared by the
// whole process, so a test has to leave both as it found them.
constexpr Msg kFirst{1100};
constexpr Msg kSecond{1101};

TEST(Window, DestructionTakesChildrenQueuedMessagesAndTheirCargo) {
    std::vector<int> destroyed;
    const auto procedure = [&](const Message& message) {
        if (message.id == Msg::Destroy) {
            destroyed.push_back(GetWindow(message.window)->id);
            // Destroying a window again from its own Destroy message must not deliver a second
            // one; the list below holds each id once.
            DestroyWindow(message.window);
        }
        return DefWindowProc(message);
    };
    ASSERT_TRUE(RegisterClass({"Family", procedure}));
    const WindowHandle parent = CreateWindow({.className = "Family", .kind = WindowKind::Framed, .id = 1});
    const WindowHandle child = CreateWindow({.className = "Family", .parent = parent, .id = 2});
    PostMessage(DdeMessage(child, Msg::DdeData, parent, MakeDdeBlock({}), GlobalAddAtom("item")));

    // The close command must be recognised even with its low bits set.
    SendMessage({parent, Msg::SysCommand, kScClose | 3});

    EXPECT_THAT(destroyed, ElementsAre(1, 2));
    EXPECT_FALSE(PeekMessage());
    EXPECT_FALSE(PostMessage({child, kFirst}));
    // The posted block and atom belonged to a message that nobody received, so they must have gone
    // with the child.
    EXPECT_EQ(GlobalAtomCount() + GlobalBlockCount(), 0U);
    UnregisterClass("Family");
    EXPECT_EQ(CreateWindow({.className = "Family"}), kNoWindow);
    EXPECT_EQ(CreateWindow({.procedure = [](const Message&) { return kRefuseCreation; }}), kNoWindow);
}

TEST(Window, NestedLoopKeepsOrderAndLeavesQuitForTheOuterLoop) {
    std::vector<WParam> seen;
    OwnedWindow window;
    window.Create({.procedure = [&](const Message& message) {
        // The loop inside message 1 handles 2 and 3 and then stops, as two numbers are seen. Only
        // then is 1 recorded, and 4 is left for the outer loop.
        if (message.id == kFirst)
            DispatchUntil([&] { return seen.size() == 2; });
        if (message.id >= kFirst)
            seen.push_back(message.wParam);
        return 0;
    }});
    // Posted first but delivered last: Quit must wait until the queue is empty, and the nested
    // loop must not swallow it.
    PostQuitMessage(7);
    PostMessage({window.Handle(), kFirst, 1});
    for (const WParam number : {2, 3, 4})
        PostMessage({window.Handle(), kSecond, number});

    Message message;
    while ((message = GetMessage()).id != Msg::Quit)
        DispatchMessage(message);

    EXPECT_THAT(seen, ElementsAre(2, 3, 1, 4));
    EXPECT_EQ(message.wParam, 7U);
}

TEST(MessageBox, WithoutADesktopPrintsAndTakesTheSafeAnswer) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox({.text = "Go on?", .caption = "Q", .buttons = BoxButtons::YesNo}), Answer::No);
    EXPECT_EQ(MessageBox({.text = "Save?", .caption = "Q", .buttons = BoxButtons::YesNoCancel}), Answer::Cancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Q: Go on?\nQ: Save?\n");
}

}  // namespace
}  // namespace qv
