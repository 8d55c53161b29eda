// Runs a folder's tests away from the user's settings, temporary files and display.

#include <gmock/gmock.h>

#include <cstdlib>

#include "support/files.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const qv::ScratchDir home;
    const qv::ScratchDir temporary;
    setenv("QVIMPORT_HOME", home.Path().c_str(), 1);
    setenv("TEMP", temporary.Path().c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return RUN_ALL_TESTS();
}
