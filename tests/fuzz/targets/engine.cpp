// An engine within this process, and the two ways of talking to it.

#include "fuzz/targets/engine.h"

#include <unistd.h>

#include <algorithm>

#include "app/dde_server.h"
#include "app/frame.h"
#include "app/settings.h"
#include "platform/dde/dde_message.h"
#include "platform/engine_protocol.h"
#include "platform/file.h"
#include "platform/link/marshal.h"
#include "platform/window/queue.h"
#include "support/metafile.h"
#include "support/program.h"

namespace qv {
namespace {

constexpr WindowHandle kPeer{0x0003FFFF};

// Without a separator, no path leads to a file that matters.
std::string WithoutSeparators(std::string_view text) {
    std::string confined{text};
    std::ranges::replace(confined, '/', '_');
    return confined;
}

void EnterDirectory(const std::string& path) {
    if (chdir(path.c_str()) != 0)
        std::abort();
}

class ScratchEngine {
public:
    ScratchEngine() {
        directory_.Write("in/a.bmp", FlatBmp(5, 3));
        directory_.Write("in/a.wmf", Metafile{{0, 0, 40, 30}, 300}(WmfFunction::Rectangle, 20, 30, 5, 5).Data());
        EnterDirectory(directory_.Path("in"));
        LoadDefaultSettings(engine);
        TagSet(engine.tags, "INTREG", "OFF");  // Faults are the sanitizer's to report.
        DdeInit(engine);
        CreateFrame(engine);
    }

    ~ScratchEngine() {
        DestroyWindow(engine.frame);
        while (PeekMessage()) {
        }
        EnterDirectory(formerDirectory_);
    }

    Engine engine{StartKind::Resident};

private:
    std::string formerDirectory_ = CurrentDirectory().value();
    ScratchDir directory_;
    FileSizeLimit limit_{std::size_t{1} << 20};  // A client is free to ask for a picture of any size.
};

// Handles differ from run to run, so a packet names one of the windows that there are.
void Deliver(Message message) {
    const std::vector<WindowHandle> windows = SharedWindows();
    if (windows.empty())
        return DiscardDdeCargo(message);
    message.window = windows[static_cast<std::size_t>(message.window) % windows.size()];
    SendMessage(message);
    if (message.id == Msg::DdeInitiate) {
        GlobalDeleteAtom(LowWord<Atom>(message.lParam));
        GlobalDeleteAtom(HighWord<Atom>(message.lParam));
    }
    PumpMessages();
}

}  // namespace

void FuzzDdeItems(Bytes input) {
    ScratchEngine scratch;
    const std::string items = WithoutSeparators(AsText(input));
    for (const std::string_view item : Split(items, '\n')) {
        if (scratch.engine.frame == kNoWindow)
            return;
        DdeCallback(scratch.engine,
                    {DdeTransactionType::Request, kPeer, std::string{kRequestTopic}, std::string{item}});
        PumpMessages();
    }
}

void FuzzSocket(Bytes input) {
    const ScratchEngine scratch;
    const std::string received = WithoutSeparators(AsText(input));
    std::string_view rest = received;
    for (LinkPacket packet; TakePacket(rest, packet, PacketSource::Client) == PacketState::Complete;) {
        if (std::optional<Message> message = UnpackMessage(packet, kPeer))
            Deliver(*std::move(message));
    }
}

}  // namespace qv
