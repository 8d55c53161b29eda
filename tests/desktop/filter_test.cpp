// A host that loads the import filter asks for options: the engine that the filter starts shows them, if it can.

#include <dlfcn.h>

#include <cstring>
#include <future>

#include "desktop/fixture.h"
#include "filters/qvimport_filters.h"
#include "platform/home.h"
#include "platform/text.h"

// An export of the library under test, with the type that its header declares.
#define EXPORTED(name) reinterpret_cast<decltype(&name)>(dlsym(library_, #name))

namespace qv {
namespace {

using namespace std::chrono_literals;

class FilterOptions : public DesktopTest {
protected:
    FilterOptions() : library_{dlopen((InstallDirectory() + "lib/libqvv2filt.so").c_str(), RTLD_NOW)} {
        dir.Write("Logo.bmp", FlatBmp(64, 48));
    }

    ~FilterOptions() override {
        Run("UNLOAD");
        dlclose(library_);
    }

    // The host chooses the picture and asks for the options; the answer comes when the person has given it.
    std::future<std::int16_t> AskForOptions() {
        QvHostFile file{};
        std::memcpy(file.type, "BMP", sizeof file.type);
        std::strcpy(file.name, dir.Path("Logo.bmp").c_str());
        EXPECT_EQ(EXPORTED(V2_ISTHISMYFILE)(&file), QV_OK);
        return std::async(std::launch::async,
                          [this] { return EXPORTED(V2_GETFILTERPREF)(0, 0, nullptr, nullptr, nullptr, nullptr); });
    }

    // The size of the picture that the host gets.
    std::pair<int, int> Import() {
        QvPicture picture{};
        EXPECT_EQ(EXPORTED(V2_OUTPUTGR)(0, 0, nullptr, nullptr, &picture, nullptr, 0, 0), QV_OK);
        EXPECT_EQ(EXPORTED(DELETEMETAFILE)(picture.metafile), 1);
        return {picture.right + 1, picture.bottom + 1};
    }

private:
    void* library_;
};

TEST_F(FilterOptions, AWidthChosenInTheDialogSizesTheImportedPicture) {
    auto answer = AskForOptions();
    PressIn("Raster Processing Options", "alt+u P alt+w 3 2 Return");
    ASSERT_EQ(answer.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(answer.get(), QV_OK);
    EXPECT_EQ(Import(), std::pair(32, 24));
}

// The width is good, but the height is not.
TEST_F(FilterOptions, AValueOutOfRangeKeepsTheDialogOpenAndCancelChangesNothing) {
    auto answer = AskForOptions();
    PressIn("Raster Processing Options", "alt+u P alt+w 3 2 alt+h 9 9 9 9 9 9 9 Return");
    PressIn("Error", "Return");
    PressIn("Raster Processing Options", "Escape");
    ASSERT_EQ(answer.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(answer.get(), QV_OPTIONS_FAILED);
    EXPECT_EQ(Import(), std::pair(64, 48));
}

TEST_F(FilterOptions, WithNoDisplayTheStoredOptionsAreTakenAtOnce) {
    home.Write("qvimport.set", "DIBUNITS=PIX\nDIBW=16\n");
    display.reset();
    const auto start = std::chrono::steady_clock::now();
    auto answer = AskForOptions();
    ASSERT_EQ(answer.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(answer.get(), QV_OK);
    EXPECT_EQ(Import(), std::pair(16, 12));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace qv
