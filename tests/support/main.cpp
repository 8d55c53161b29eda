// Runs a folder's tests away from the user's settings, temporary files and display.

#include <gmock/gmock.h>

#include "support/files.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const qv::PrivateEnvironment environment;
    return RUN_ALL_TESTS();
}
