// An engine within this process.

#pragma once

#include "app/dde_server.h"
#include "app/frame.h"
#include "app/settings.h"
#include "platform/window/queue.h"
#include "support/program.h"

namespace qv {

// Runs an engine inside the test process: construction loads the settings and then makes the
// frame, and the helpers drive it by a DDE request, a system command or a scripted open dialog.
class EngineTest : public ProgramTest {
protected:
    EngineTest() {
        LoadSettings(app);
        CreateFrame(app);
    }
    // Messages still in the queue are taken out, so that none waits for the next test.
    ~EngineTest() override {
        DestroyWindow(app.frame);
        while (PeekMessage()) {
        }
    }

    std::string Request(const std::string& item) {
        return DdeCallback(app, {DdeTransactionType::Request, app.frame, "Request", item}).text;
    }
    void Choose(WParam command) { SendMessage({app.frame, Msg::SysCommand, command}); }

    void UserOpens(const std::string& path) {
        app.connections.showOpenDialog = [this, path] {
            app.job.source.path = path;
            return FileDialogResult::Chosen;
        };
    }

    Engine app{StartKind::Resident};
};

}  // namespace qv
