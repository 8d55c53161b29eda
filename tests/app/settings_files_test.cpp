// Settings files that are there but are none: whatever stands in the place of one, the real program names it, goes
// on without it, and leaves it as it was.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/home.h"
#include "platform/link/link.h"
#include "platform/text.h"
#include "support/program.h"

namespace qv {
namespace {

using testing::HasSubstr;

enum class Place { Home, Program, Named };

struct SettingsFile {
    const char* name;
    Place place;
};

// qvisetup.set is read only when there is no qvimport.set; a set file is named on the command line.
constexpr SettingsFile kSettingsFiles[] = {
    {"qvimport.set", Place::Home}, {"qvisetup.set", Place::Home},    {"WIN.INI", Place::Home},
    {"REG.INI", Place::Home},      {"qvimport.org", Place::Program}, {"bad.set", Place::Named},
};

enum class Kind { NoPermission, Pipe, Device, Folder, LongLine };

struct Unreadable {
    const char* name;
    Kind kind;
};

constexpr Unreadable kUnreadables[] = {
    {"mode 000", Kind::NoPermission}, {"pipe", Kind::Pipe},          {"link to /dev/zero", Kind::Device},
    {"folder", Kind::Folder},         {"long line", Kind::LongLine},
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream{path} << text;
}

void Make(const std::string& path, Kind kind) {
    namespace fs = std::filesystem;
    fs::remove(path);
    switch (kind) {
    case Kind::NoPermission:
        WriteText(path, "UNITS=PIX\n");
        chmod(path.c_str(), 0);
        break;
    case Kind::Pipe: mkfifo(path.c_str(), 0600); break;
    case Kind::Device: fs::create_symlink("/dev/zero", path); break;
    case Kind::Folder: fs::create_directory(path); break;
    case Kind::LongLine: WriteText(path, "UNITS=PIX\nNOTE=" + std::string(70'000, 'x') + "\n"); break;
    }
}

// What a rename or a write would change.
struct Snapshot {
    ino_t inode;
    mode_t mode;
    off_t size;
    std::int64_t modified;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const std::string& path) {
    struct stat facts {};
    lstat(path.c_str(), &facts);
    return {facts.st_ino, facts.st_mode, facts.st_size, facts.st_mtim.tv_sec * 1'000'000'000 + facts.st_mtim.tv_nsec};
}

class SettingsFiles : public ProgramTest {
protected:
    SettingsFiles() { dir.Write("a.bmp", FlatBmp(8, 4)); }

    // A copy of the program beside a factory folder of its own, whose files can be made unreadable.
    std::string PrivateInstallation() {
        namespace fs = std::filesystem;
        const std::string root = install.Path();
        fs::create_directories(root + "bin");
        fs::copy_file(InstallDirectory() + "bin/qvimport", root + "bin/qvimport");
        fs::create_directories(root + "share/qvimport");
        for (const auto& entry : fs::directory_iterator(InstallDirectory() + "share/qvimport"))
            fs::create_symlink(entry.path(), root + "share/qvimport/" + entry.path().filename().string());
        return root + "bin/qvimport";
    }

    std::string PathOf(const SettingsFile& file) const {
        switch (file.place) {
        case Place::Home: return home.Path(file.name);
        case Place::Program: return install.Path(Concat("share/qvimport/", file.name));
        case Place::Named: break;
        }
        return dir.Path(file.name);
    }

    // The engine, started with the file in place, converts a command line and ends; a set file goes to a line alone.
    Outcome RunWith(const SettingsFile& file, const std::string& program) {
        if (file.place == Place::Named)
            return Run(Concat("-", file.name, " a.bmp b.bmp"));
        Program served{home.Path(), "", program};
        EXPECT_TRUE(Eventually(ConnectToEngine));
        EXPECT_EQ(Run("a.bmp b.bmp UNLOAD").status, 0);
        const Outcome outcome = served.Wait();
        CloseLinks();  // Or the next engine would seem to be there before it is.
        return outcome;
    }

    ScratchDir install;
};

TEST_F(SettingsFiles, OneThatCannotBeReadIsNamedAndLeftAsItWas) {
    const std::string program = PrivateInstallation();
    for (const SettingsFile& file : kSettingsFiles) {
        for (const auto& [kindName, kind] : kUnreadables) {
            if (kind == Kind::NoPermission && geteuid() == 0)
                continue;  // The owner's permissions do not bind root.
            SCOPED_TRACE(Concat(file.name, ", ", kindName));
            const std::string path = PathOf(file);
            Make(path, kind);
            const Snapshot before = Take(path);
            const Outcome outcome = RunWith(file, program);
            EXPECT_THAT(outcome.output, HasSubstr(Concat(file.name, ": Error -")));
            EXPECT_TRUE(Take(path) == before);
            EXPECT_EQ(FileExists(dir.Path("b.bmp")), file.place != Place::Named);
            std::filesystem::remove_all(path);
            std::filesystem::remove(home.Path("qvimport.set"));
            std::filesystem::remove(dir.Path("b.bmp"));
        }
    }
}

// Faces mapped to themselves and PCL fonts are cleared at start-up; neither takes longer with more keys than a read.
TEST_F(SettingsFiles, AHundredThousandKeysInAnyOfThemLoadAtOnce) {
    std::string many = "CLEARPCL=ON\n";
    for (int key = 0; key < 50'000; ++key)
        many += Concat("????FFACE", std::to_string(key), "=FACE", std::to_string(key), "\nPCLLF", std::to_string(key),
                       "=x\n");
    const std::pair<std::string, std::string> cases[] = {
        {home.Path("qvimport.set"), "a.bmp b.bmp"},
        {home.Path("qvisetup.set"), "a.bmp b.bmp"},
        {dir.Path("many.set"), "-many a.bmp b.bmp"},
    };
    for (const auto& [path, line] : cases) {
        SCOPED_TRACE(path);
        WriteText(path, many);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Run(line), (Outcome{0, ""}));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{3});
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace qv
