// Both ends of a command line's way to the resident engine and back.

#include "app/handover.h"

#include <cstdlib>

#include "app/command_line.h"
#include "app/messages.h"
#include "app/texts.h"
#include "platform/engine_protocol.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/link/link.h"
#include "platform/signals.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Everything is posted, so that a caller who has been suspended holds nobody up.
class CallersConsole final : public Console {
public:
    CallersConsole(const HandedLine& line, std::string_view directory) : Console{std::string{directory}}, line_{line} {}

    void Say(std::string_view text) override {
        PostMessage({.window = line_.caller, .id = kUmLineText, .text = std::string{text}});
    }
    void ShowPercent(int percent) override { PostMessage({line_.caller, kUmProgress, static_cast<WParam>(percent)}); }
    bool Interrupted() const override { return line_.cancelled || !IsWindow(line_.caller); }

private:
    const HandedLine& line_;
};

class SecondStart {
public:
    explicit SecondStart(WindowHandle frame) : frame_{frame} {
        window_.Create({.className = "QVSecondStart",
                        .reach = WindowReach::Shared,
                        .procedure = [this](const Message& message) { return Handle(message); }});
    }

    std::optional<int> Run(std::string line) {
        CatchInterrupts();
        OnInterrupt([this] { Cancel(); });
        PostMessage({.window = frame_, .id = kUmCommandLine, .sender = window_.Handle(), .text = std::move(line)});
        DispatchUntil([this] { return engineLost_ || (exitStatus_ && !engineClosing_); });
        OnInterrupt({});
        if (exitStatus_ || !started_)
            return exitStatus_;
        console_.Say(Text(TextId::EngineLost));
        return EXIT_FAILURE;
    }

private:
    // The first interrupt waits for the engine to clean up. A second does not, since the engine may be suspended.
    void Cancel() {
        if (!std::exchange(cancelled_, true)) {
            PostMessage({.window = frame_, .id = kUmCancelLine, .sender = window_.Handle()});
        } else {
            exitStatus_ = EXIT_FAILURE;
            engineClosing_ = false;
        }
    }

    LResult Handle(const Message& message) {
        if (message.id == kUmLineStarted)
            started_ = true;
        else if (message.id == kUmLineWaits)
            console_.Say(Text(TextId::LineWaits));
        else if (message.id == kUmLineText)
            console_.Say(message.text);
        else if (message.id == kUmProgress)
            console_.ShowPercent(static_cast<int>(message.wParam));
        else if (message.id == kUmLineDone)
            exitStatus_ = static_cast<int>(message.wParam);
        else if (message.id == kUmEngineClosing)
            engineClosing_ = true;
        else if (message.id == Msg::LinkLost)
            engineLost_ = true;
        return 0;
    }

    WindowHandle frame_;
    StandardErrorConsole console_;
    bool started_ = false;
    bool cancelled_ = false;
    bool engineClosing_ = false;  // Then this start outlasts it, so that the next one finds the settings saved.
    bool engineLost_ = false;
    std::optional<int> exitStatus_;
    OwnedWindow window_;
};

}  // namespace

std::optional<int> HandOverCommandLine(std::span<const std::string> arguments) {
    if (!ConnectToEngine())
        return std::nullopt;
    std::optional<int> exitStatus;
    const auto directory = CurrentDirectory();
    if (const WindowHandle frame = FindWindow(kFrameClass, kFrameTitle); directory && frame != kNoWindow) {
        std::string line = WithTrailingSlash(*directory);
        for (const std::string& argument : arguments)
            line += '\0' + argument;
        exitStatus = SecondStart{frame}.Run(std::move(line));
    }
    CloseLinks();
    return exitStatus;
}

// Exclusive work (a conversion, a copy, a DDE client's job or another line) owns the JobRecord that the line
// would use, so the line waits for it to end.
void AcceptCommandLine(Engine& engine, const Message& message) {
    if (engine.exclusiveOccupations > 0 && !engine.closeWanted)
        PostMessage({message.sender, kUmLineWaits});
    engine.waitingLines.push_back({message.sender, message.text});
    OweOutcome(message.sender);
    PostMessage({engine.frame, kUmRunArgs});
}

void CancelCommandLine(Engine& engine, WindowHandle caller) {
    for (HandedLine& line : engine.waitingLines) {
        const bool running = engine.console && &line == &engine.waitingLines.front();
        if (line.caller == caller && !std::exchange(line.cancelled, true) && !running)
            PostMessage({caller, kUmLineDone, EXIT_FAILURE});
    }
}

void RunWaitingLine(Engine& engine) {
    if (engine.exclusiveOccupations > 0 || engine.closeWanted || engine.waitingLines.empty())
        return;
    const Occupation occupation{engine, Occupation::Kind::Exclusive};
    const HandedLine& line = engine.waitingLines.front();
    const std::vector<std::string_view> pieces = Split(line.text, '\0');
    CallersConsole console{line, pieces.front()};
    if (!console.Interrupted()) {
        PostMessage({line.caller, kUmLineStarted});
        const bool succeeded =
            ProcessCommandLine(engine, std::vector<std::string>{pieces.begin() + 1, pieces.end()}, console);
        if (engine.exitAfterCommandLine)
            PostMessage({line.caller, kUmEngineClosing});
        PostMessage({line.caller, kUmLineDone, succeeded ? WParam{EXIT_SUCCESS} : WParam{EXIT_FAILURE}});
    }
    SettleOutcome(line.caller);
    engine.waitingLines.pop_front();
}

}  // namespace qv
