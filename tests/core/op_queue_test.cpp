// What becomes of requests that arrive while an operation runs.

#include "core/op_queue.h"

#include "support/picture.h"

namespace qv {
namespace {

using enum OpCommand;

// Plays both the queue's host and its client: each test starts one operation, posts further
// requests while that operation is still running, and compares what runs after it. RunAfter does
// the work, and CommandsAfter wraps it for requests that carry nothing but a command. The abort
// counter, raised through the host callback, tells whether the queue asked the running operation
// to stop.
class Queue : public testing::Test, public OpQueueHost {
protected:
    void OpAbort() override { ++aborts_; }

    // Runs `first` on a view, posts the others for the same view inside it, and gives what ran after it.
    std::vector<OpParams> RunAfter(OpParams first, const std::vector<OpParams>& others) {
        std::vector<OpParams> ran;
        const auto note = [&](const OpParams& params) {
            ran.push_back(params);
            return Status::Ok;
        };
        // Returns Corrupt on purpose: the nested posts give Ok, so Corrupt from the outer post
        // shows that it passes on the first operation's own status.
        const auto postOthers = [&](const OpParams&) {
            for (const OpParams& params : others)
                EXPECT_OK(queue_.Post({params, note, nullptr, view_}));
            EXPECT_TRUE(ran.empty());
            return Status::Corrupt;
        };
        aborts_ = 0;
        EXPECT_EQ(queue_.Post({first, postOthers, nullptr, view_}), Status::Corrupt);
        return ran;
    }

    std::vector<OpCommand> CommandsAfter(OpCommand first, std::initializer_list<OpCommand> others) {
        std::vector<OpParams> posted;
        for (const OpCommand command : others)
            posted.push_back({command});
        std::vector<OpCommand> ran;
        for (const OpParams& params : RunAfter({first}, posted))
            ran.push_back(params.command);
        return ran;
    }

    OpQueue queue_{*this};
    int aborts_ = 0;
    DocView* view_ = reinterpret_cast<DocView*>(&aborts_);  // The queue only compares it.
};

TEST_F(Queue, ARepaintInsideTheRunningOneIsDroppedAndALargerOneRedoesIt) {
    const OpParams running{Reload, {0, 0, 10, 10}};
    EXPECT_TRUE(RunAfter(running, {{Reload, {2, 2, 5, 5}}}).empty());
    EXPECT_EQ(aborts_, 0);

    // This rectangle reaches past the running one, so the running repaint is aborted and the union
    // is done instead: {0, 0, 10, 10} with {5, 5, 20, 8} gives {0, 0, 20, 10}.
    const std::vector<OpParams> ran = RunAfter(running, {{Reload, {5, 5, 20, 8}}});
    ASSERT_EQ(ran.size(), 1U);
    EXPECT_EQ(ran[0].rect, (Rect{0, 0, 20, 10}));
    EXPECT_EQ(aborts_, 1);
}

TEST_F(Queue, WaitingRenderingsOfOneViewAreMerged) {
    const std::vector<OpParams> ran = RunAfter(
        {Render}, {{Reload}, {Scroll, {}, 1, 2}, {Scroll, {}, 10, 20}, {StepZoom}, {StepZoom}, {Repaint}, {Repaint}});
    // Seven requests become three: the Reload vanishes, the scrolls add up to 1 + 10 and 2 + 20,
    // the zooms become one request of 2 steps, and the repaints become one.
    ASSERT_EQ(ran.size(), 3U);
    EXPECT_EQ(std::tuple(ran[0].command, ran[0].x, ran[0].y), std::tuple(Scroll, 11, 22));
    EXPECT_EQ(ran[1].steps, 2);
    EXPECT_EQ(ran[2].command, Repaint);
}

TEST_F(Queue, WindowMessagesOvertakeWhatTheyMakePointless) {
    EXPECT_EQ(CommandsAfter(Scroll, {Refresh, ViewMoved}), (std::vector{ViewMoved, Refresh}));
    // Behind a running Render the posted order stays, so the running command decides whether
    // ViewMoved overtakes.
    EXPECT_EQ(CommandsAfter(Render, {Refresh, ViewMoved}), (std::vector{Refresh, ViewMoved}));
    EXPECT_EQ(CommandsAfter(Render, {Refresh, ViewClosing, Repaint}), std::vector{ViewClosing});
}

TEST_F(Queue, WithoutMergingEverythingRunsInOrder) {
    queue_.SetMerging(false);
    EXPECT_EQ(CommandsAfter(Reload, {Reload, Scroll, Scroll, ViewMoved}),
              (std::vector{Reload, Scroll, Scroll, ViewMoved}));
    EXPECT_EQ(aborts_, 0);
}

TEST_F(Queue, ClosingTheFrameAbortsDropsAndThenCloses) {
    EXPECT_EQ(CommandsAfter(Convert, {Open, CloseFrame}), std::vector{CloseFrame});
    EXPECT_EQ(aborts_, 1);
    EXPECT_TRUE(queue_.Stopping());

    queue_.SetImmediate(false);
    // StopAll leaves nothing to run, not even itself, whereas CloseFrame above still ran.
    EXPECT_TRUE(CommandsAfter(Convert, {Open, StopAll}).empty());
}

}  // namespace
}  // namespace qv
