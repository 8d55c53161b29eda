// Settings files that are there but are none: whatever stands in the place of one, the real program names it, goes
// on without it, and leaves it as it was.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/home.h"
#include "platform/link/link.h"
#include "platform/text.h"
#include "support/bytes.h"
#include "support/program.h"

namespace qv {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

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

enum class Kind { NoPermission, WriteOnly, Pipe, Device, Folder, LongLine };

struct Unreadable {
    const char* name;
    Kind kind;
};

constexpr Unreadable kUnreadables[] = {
    {"mode 000", Kind::NoPermission},    {"write only", Kind::WriteOnly}, {"pipe", Kind::Pipe},
    {"link to /dev/zero", Kind::Device}, {"folder", Kind::Folder},        {"long line", Kind::LongLine},
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream{path} << text;
}

std::string ReadText(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    return bytes ? std::string{AsText(*bytes)} : std::string{};
}

// No permission binds root, so under root the program runs as this user, who then owns the files of the test.
constexpr uid_t kOtherUser = 65534;

bool AsOtherUser() {
    return geteuid() == 0;
}

// Also lets the user through the folder that holds it, which is the test's own.
void GiveToOtherUser(const std::string& root) {
    const std::string holder = std::filesystem::path{root}.parent_path().parent_path();
    struct stat facts {};
    if (stat(holder.c_str(), &facts) == 0)
        chmod(holder.c_str(), (facts.st_mode & 07777) | S_IXOTH);
    lchown(root.c_str(), kOtherUser, kOtherUser);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        lchown(entry.path().c_str(), kOtherUser, kOtherUser);
}

// Whether the home's engine answers the user who runs the program; it lets in no other.
bool EngineListens() {
    if (!AsOtherUser())
        return Eventually(ConnectToEngine);
    const pid_t child = fork();
    if (child == 0) {
        const bool became = setgroups(0, nullptr) == 0 && setgid(kOtherUser) == 0 && setuid(kOtherUser) == 0;
        _exit(became && Eventually(ConnectToEngine) ? 0 : 1);
    }
    int status = 1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Make(const std::string& path, Kind kind) {
    namespace fs = std::filesystem;
    fs::remove(path);
    switch (kind) {
    case Kind::NoPermission:
        WriteText(path, "UNITS=PIX\n");
        chmod(path.c_str(), 0);
        break;
    case Kind::WriteOnly:
        WriteText(path, "UNITS=PIX\n");
        chmod(path.c_str(), 0200);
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

    // The program as the user of the test starts it.
    std::string Launcher(const std::string& program) const {
        if (!AsOtherUser())
            return program;
        const std::string script =
            install.Write("as-other-user",
                          Concat("#!/bin/sh\nexec setpriv --reuid=", std::to_string(kOtherUser),
                                 " --regid=", std::to_string(kOtherUser), " --clear-groups '", program, "' \"$@\"\n"));
        chmod(script.c_str(), 0755);
        return script;
    }

    Program Start(const std::string& directory, const std::string& arguments, const std::string& program) const {
        if (AsOtherUser()) {
            for (const ScratchDir* owned : {&home, &temp, &dir, &install})
                GiveToOtherUser(owned->Path());
        }
        return {directory, arguments, Launcher(program)};
    }

    Outcome RunAsUser(const std::string& line, const std::string& program = {}) const {
        return Start(dir.Path(), line, program.empty() ? InstallDirectory() + "bin/qvimport" : program).Wait();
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
    Outcome RunWith(const SettingsFile& file, const std::string& program, const std::string& line = "a.bmp b.bmp") {
        if (file.place == Place::Named)
            return RunAsUser(Concat("-", file.name, " ", line));
        Program served = Start(home.Path(), "", program);
        EXPECT_TRUE(EngineListens());
        EXPECT_EQ(RunAsUser(line + " UNLOAD").status, 0);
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

int DepthOf(const std::string& bmp) {
    const auto bytes = ReadWholeFile(bmp);
    return bytes && bytes->size() > 28 ? (*bytes)[28] : 0;
}

// What a refused file holds is in force again as soon as it can be read: the engine writes no qvimport.set over it,
// nor one that would hide it, and says so.
TEST_F(SettingsFiles, WhatCouldNotBeReadIsNeverHiddenBySavedSettings) {
    const std::string program = PrivateInstallation();
    const std::string factory = ReadText(InstallDirectory() + "share/qvimport/qvimport.org");
    const std::string saved = home.Path("qvimport.set");
    const SettingsFile holders[] = {
        {"qvimport.set", Place::Home}, {"qvisetup.set", Place::Home}, {"qvimport.org", Place::Program}};
    for (const SettingsFile& file : holders) {
        const std::string path = PathOf(file);
        for (const auto& [kindName, kind] : kUnreadables) {
            SCOPED_TRACE(Concat(file.name, ", ", kindName));
            Make(path, kind);
            const Outcome outcome = RunWith(file, program, "a.bmp b.bmp +BMPW=1");
            EXPECT_THAT(outcome.output, HasSubstr(Concat("Settings not saved: ", saved)));
            EXPECT_EQ(FileExists(saved), path == saved);

            std::filesystem::remove_all(path);
            WriteText(path, (file.place == Place::Program ? factory : "") + "BMPDEP=1\n");
            EXPECT_EQ(RunAsUser("a.bmp c.bmp", program), (Outcome{0, ""}));
            EXPECT_EQ(DepthOf(dir.Path("c.bmp")), 1);
            std::filesystem::remove(dir.Path("c.bmp"));
        }
        if (file.place == Place::Program)
            WriteText(path, factory);
        else
            std::filesystem::remove(path);
    }
}

// A set file replaces every setting, the refused ones too, so that is what the engine saves.
TEST_F(SettingsFiles, ASetFileThatReplacesWhatCouldNotBeReadIsSaved) {
    std::filesystem::create_directory(home.Path("qvisetup.set"));
    dir.Write("mine.set", "BMPDEP=4\n");
    const Outcome outcome =
        RunWith({"qvisetup.set", Place::Home}, InstallDirectory() + "bin/qvimport", "-mine a.bmp b.bmp");
    EXPECT_THAT(outcome.output, Not(HasSubstr("Settings not saved")));
    EXPECT_THAT(home.ReadText("qvimport.set"), testing::StartsWith("BMPDEP=4\r\n"));
}

// Settings files are often links into a folder of their own: the engine writes where they lead, and they stay links.
TEST_F(SettingsFiles, OnesThatAreLinksAreWrittenWhereTheyLead) {
    struct Case {
        const char* name;
        const char* mine;
        const char* added;  // By the engine.
    };
    const Case cases[] = {{"qvimport.set", "BMPDEP=1\r\n", "TEMPPATH="}, {"WIN.INI", "[Mine]\nk=v\n", "QVIMPORT="}};
    std::filesystem::create_directory(install.Path("dots"));
    for (const auto& [name, mine, added] : cases) {
        SCOPED_TRACE(name);
        const std::string target = install.Write(Concat("dots/", name), mine);
        std::filesystem::remove(home.Path(name));
        std::filesystem::create_symlink(target, home.Path(name));
        RunWith({name, Place::Home}, InstallDirectory() + "bin/qvimport");
        EXPECT_TRUE(std::filesystem::is_symlink(home.Path(name)));
        EXPECT_THAT(ReadText(target), AllOf(HasSubstr(mine), HasSubstr(added)));
    }
    EXPECT_THAT(FindFiles(install.Path("dots"), "*"), testing::ElementsAre("WIN.INI", "qvimport.set"));
}

// A PCL job that downloads a font and prints with it.
std::string JobWithSoftFont() {
    ByteBuilder header{std::endian::big};
    header.U16(64, 0, 0, 0, 8, 8).U8(0, 1).U16(277, 120, 200, 0).U8(0, 0, 0, 3).PadTo(48).Text("Mine").PadTo(64);
    ByteBuilder character{std::endian::big};
    character.U8(4, 0, 14, 1, 0, 0).U16(2, 8, 8, 8, 80).Fill(8, 0xFF);
    return Concat("\x1B*c1D\x1B)s64W", AsText(header.Data()), "\x1B*c65E\x1B(s24W", AsText(character.Data()),
                  "\x1B(1XA");
}

// The soft-font catalogue of the home, or the one that came with the program, holds fonts of earlier jobs: a job
// leaves it as it was, and says that it could not use its own fonts.
TEST_F(SettingsFiles, ASoftFontCatalogueThatCannotBeReadIsLeftAsItWas) {
    const std::string program = PrivateInstallation();
    dir.Write("a.pcl", JobWithSoftFont());
    for (const std::string& path : {home.Path("SOFTFNT.HDR"), install.Path("share/qvimport/SOFTFNT.HDR")}) {
        for (const auto& [kindName, kind] : kUnreadables) {
            if (kind == Kind::LongLine)
                continue;  // The catalogue has no lines.
            SCOPED_TRACE(Concat(path, ", ", kindName));
            Make(path, kind);
            const Snapshot before = Take(path);
            const Outcome outcome = RunAsUser("a.pcl b.bmp", program);
            EXPECT_EQ(outcome.status, 0);
            EXPECT_THAT(outcome.output, HasSubstr("a.pcl: Warning 15 PCL:  SOFTFNT.HDR could not be read"));
            EXPECT_TRUE(Take(path) == before);
            EXPECT_EQ(FileExists(home.Path("SOFTFNT.HDR")), path == home.Path("SOFTFNT.HDR"));
            EXPECT_THAT(FindFiles(home.Path(), "*.tpf"), testing::IsEmpty());
            EXPECT_TRUE(FileExists(dir.Path("b.bmp")));
            std::filesystem::remove_all(path);
            std::filesystem::remove(dir.Path("b.bmp"));
        }
    }
    EXPECT_EQ(RunAsUser("a.pcl b.bmp", program), (Outcome{0, ""}));
    EXPECT_THAT(home.Names(), testing::ElementsAre("Mine0.tpf", "SOFTFNT.HDR"));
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
