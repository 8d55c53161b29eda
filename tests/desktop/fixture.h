// A display of its own for each test, and a person at it, played by xdotool.

#pragma once

#include "platform/display_connection.h"
#include "support/program.h"

namespace qv {

// An X server without a window manager, which DISPLAY names while this lives.
class VirtualDisplay {
public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 1000;

    VirtualDisplay();
    ~VirtualDisplay();

private:
    int server_ = 0;
};

class DesktopTest : public ProgramTest {
protected:
    ~DesktopTest() override;

    // Serves this process's own windows meanwhile. False after a minute.
    static bool Await(const std::function<bool()>& condition);

    // What the shell command prints.
    static std::string Output(const std::string& command);

    static void Do(const std::string& xdotoolCommands);

    // Waits until the window shows, and gives its number for xdotool.
    static std::string Shown(const std::string& title);
    static bool IsShown(const std::string& title);

    // Waits until the window has the keyboard.
    static void PressIn(const std::string& title, const std::string& keys);

    // Opens the resident engine's menu, and presses the keys in it.
    static void PressInMenu(const std::string& keys);

    // Has the engine end, and expects that it does so without complaint.
    void EndEngine();

    std::optional<VirtualDisplay> display{std::in_place};
    DisplayScope connection;
};

}  // namespace qv
