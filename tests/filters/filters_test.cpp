// The import filters, loaded into this process as into a host, against a real engine.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>

#include "filters/qvimport_filters.h"
#include "platform/descriptor.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/program.h"

// An export of the library under test, with the type that its header declares.
#define EXPORTED(name) reinterpret_cast<decltype(&name)>(dlsym(library, #name))

namespace qv {
namespace {

using testing::IsEmpty;

// Loads the two filter libraries into the test process with dlopen, calls their exports as a host
// would, and compares what they deliver with what command-line runs write. The Filter fixture
// records the state of the process, fills a scratch directory and opens the library. Its
// destructor closes the library and checks that output, descriptors, threads and signal handlers
// are as they were. Corel answers the library through a callback, while Aldus names a file in one
// call and converts it in a later one.
constexpr std::string_view kPlot = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;";

// Iterating over /proc/self/fd opens a descriptor that is itself listed. Each count includes it,
// so two counts can still be compared.
auto EntriesOf(const std::string& directory) {
    return std::distance(std::filesystem::directory_iterator{directory}, {});
}

std::vector<std::uintptr_t> SignalHandlers() {
    std::vector<std::uintptr_t> handlers;
    for (int signal = 1; signal < SIGRTMAX; ++signal) {
        // Zeroed so that a signal whose query fails gives the same entry in both snapshots. The
        // null new action makes sigaction read without changing anything.
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        handlers.push_back(reinterpret_cast<std::uintptr_t>(action.sa_handler));
    }
    return handlers;
}

// What a library must leave as it found it in its host. Standard output and error go to memory meanwhile.
class HostWatch {
public:
    HostWatch() {
        // Text still buffered from before must reach the real output, or it would be blamed on the
        // library.
        std::fflush(nullptr);
        for (const int standard : {STDOUT_FILENO, STDERR_FILENO}) {
            // Saved in the order 1, 2, because GiveBackTheOutput restores them by counting up from
            // STDOUT_FILENO.
            saved_.emplace_back(dup(standard));
            dup2(log_.Get(), standard);
        }
    }

    void GiveBackTheOutput() {
        // Pushes what the library left in the stdio buffers into the log while the log still
        // stands in for the output.
        std::fflush(nullptr);
        for (int standard = STDOUT_FILENO; const Descriptor& saved : saved_)
            dup2(saved.Get(), standard++);
        saved_.clear();
        // The end of the log is its size. Both redirected descriptors share its file offset, so
        // their text is appended in one sequence, and pread reads it from the start.
        output_.resize(lseek(log_.Get(), 0, SEEK_END));
        EXPECT_EQ(pread(log_.Get(), output_.data(), output_.size(), 0), std::ssize(output_));
        // The log must be closed here, since the descriptor count that follows in ~Filter is
        // compared with one taken before the log existed.
        log_ = Descriptor{};
    }

    // Meant to run after dlclose, so that threads or handlers that outlast the library are
    // noticed. Needs GiveBackTheOutput first, which fills output_.
    void ExpectNothingChanged() const {
        EXPECT_EQ(output_, "");
        EXPECT_EQ(SignalHandlers(), handlers_);
        EXPECT_EQ(EntriesOf("/proc/self/task"), threads_);
    }

private:
    std::vector<std::uintptr_t> handlers_ = SignalHandlers();
    std::ptrdiff_t threads_ = EntriesOf("/proc/self/task");
    Descriptor log_{memfd_create("host output", 0)};
    std::vector<Descriptor> saved_;
    std::string output_;
};

class Filter : public ProgramTest {
protected:
    explicit Filter(const std::string& name) : path_{InstallDirectory() + "lib/lib" + name + ".so"} {
        // The tests and the library use bare file names, which resolve against the current
        // directory of the process.
        std::filesystem::current_path(dir.Path());
        dir.Write("Logo.bmp", FlatBmp(64, 48));
        dir.Write("plan.pgl", kPlot);
        dir.Write("cut.bmp", Bytes{FlatBmp(64, 48)}.first(100));
        library = dlopen(path_.c_str(), RTLD_NOW);
    }

    ~Filter() override {
        host_.GiveBackTheOutput();
        // Counted while the library is still loaded, so it must have closed its descriptors by the
        // end of its last call and not merely on unloading.
        EXPECT_EQ(EntriesOf("/proc/self/fd"), descriptors_);
        dlclose(library);
        // RTLD_NOLOAD loads nothing and returns a handle only if the library is still resident, so
        // null proves that dlclose really removed it.
        EXPECT_EQ(dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
        host_.ExpectNothingChanged();
        Run("UNLOAD");
        engine.reset();
        EXPECT_EQ(EntriesOf(temp.Path()), 0);
        std::filesystem::current_path("/");
    }

    // Keeps the engine at work until the result goes.
    std::unique_ptr<Program> OccupyEngine() {
        StartEngine();
        std::string line = "Logo.bmp slow.bmp";
        for (const char* tag : kSlowTags)
            line += Concat(" +", tag);
        auto job = std::make_unique<Program>(dir.Path(), line);
        // Returns only once the engine has begun to write, so that the caller's next request
        // surely meets a job under way.
        EXPECT_TRUE(Eventually([this] { return WritesInto(*engine, dir.Path()); }));
        return job;
    }

    void* library = nullptr;

private:
    std::string path_;
    // Must stay declared before host_: members are initialised in this order, and the count has to
    // exclude the log and the saved outputs that HostWatch opens.
    std::ptrdiff_t descriptors_ = EntriesOf("/proc/self/fd");
    HostWatch host_;
};

class Corel : public Filter {
protected:
    Corel() : Filter{"impqv"} {
        // The member is static and outlives a test, so this replaces a closure of the previous
        // test that may refer to locals now gone.
        onProgress = [](int) { return true; };
        EXPORTED(FILTERINITIALIZE)(Host);
    }

    // Stores the name for Host to hand out when the library asks for it, then passes the open
    // output as a descriptor. O_TRUNC empties the file at each call, so an empty file afterwards
    // means that this call delivered nothing.
    bool Import(const std::string& name, const char* output = "host.out") {
        source = name;
        const Descriptor file{open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        return EXPORTED(FILTERPROCESS)(static_cast<std::int16_t>(file.Get()), 0) == 1;
    }

    // A plain function pointer carries no object, hence the static members. Every code is answered
    // with 1 except progress, where onProgress decides whether the import goes on.
    static std::int16_t Host(std::int16_t code, void* data) {
        if (code == QV_HOST_SOURCE_NAME)
            std::strcpy(static_cast<char*>(data), source.c_str());
        return code != QV_HOST_PROGRESS || onProgress(*static_cast<std::int16_t*>(data));
    }

    static inline std::string source;
    static inline std::function<bool(int)> onProgress;
};

TEST_F(Corel, DescribesItself) {
    char text[128] = "";
    std::int16_t number = 0;
    EXPECT_EQ(EXPORTED(FILTERINFORMATION)(QV_INFO_NAME, text), 1);
    // The refused code must leave the buffer alone: the name checked below is the one written by
    // the call before.
    EXPECT_EQ(EXPORTED(FILTERINFORMATION)(6, text), 0);
    EXPECT_STREQ(text, "Vimbra Import Filter");
    EXPORTED(FILTERINFORMATION)(QV_INFO_VERSION_NUMBER, &number);
    EXPECT_EQ(number, 100);
}

TEST_F(Corel, StartsTheEngineAndDeliversWhatTheCommandLineWouldWrite) {
    dir.Write("Logo.bmp", FlatBmp(300, 200));
    // Import passes no tags, so the filter's output has to equal that of a command line which
    // spells this one out.
    ASSERT_EQ(Run("Logo.bmp plan.pgl '*.cmf' +???CMFTXTW=70"), Outcome{});
    std::vector<int> percents;
    onProgress = [&](int percent) { return percents.push_back(percent), true; };

    EXPECT_TRUE(Import("Logo.bmp"));
    EXPECT_EQ(dir.Read("host.out"), dir.Read("Logo.cmf"));
    EXPECT_TRUE(Import("plan.pgl"));
    EXPECT_EQ(dir.Read("host.out"), dir.Read("plan.cmf"));
    EXPECT_THAT(percents, testing::Not(IsEmpty()));
    EXPECT_THAT(GetProfileString("QVImport", "QVIMPORT").value(), testing::EndsWith("/bin/qvimport"));
}

TEST_F(Corel, FailsWithoutDeliveringAnything) {
    // Both copies are sound images, so only their names can make them fail: one has its extension
    // in the folder part, the other contains a comma.
    dir.Run("mkdir v1.bmp; cp Logo.bmp v1.bmp/plain; cp Logo.bmp Logo.bmp,2.bmp");
    for (const char* name : {"v1.bmp/plain", "Logo.bmp,2.bmp", "cut.bmp", "missing.bmp", "pictures.fld"}) {
        EXPECT_FALSE(Import(name)) << name;
        EXPECT_THAT(dir.Read("host.out"), IsEmpty());
    }
    // Every write to /dev/full fails for lack of space, so a good picture must still be reported
    // as failed when it cannot be delivered.
    EXPECT_FALSE(Import("Logo.bmp", "/dev/full"));

    onProgress = [](int) { return false; };
    EXPECT_FALSE(Import("plan.pgl"));
    EXPECT_THAT(dir.Read("host.out"), IsEmpty());
}

TEST_F(Corel, FailsWhenTheEngineIsKilledInMidJob) {
    StartEngine();
    // Ending the engine from the progress callback guarantees that a job is running. Returning
    // true rules out cancellation as the cause of the failure.
    onProgress = [this](int) { return engine.reset(), true; };
    EXPECT_FALSE(Import("plan.pgl"));
    EXPECT_FALSE(engine);
}

TEST_F(Corel, FailsWhileTheEngineIsBusy) {
    const auto job = OccupyEngine();
    EXPECT_FALSE(Import("Logo.bmp"));
}

// The calls share state inside the library: Recognise names the source file, and AskForOptions and
// Import, which take no source, work on the file named last.
class Aldus : public Filter {
protected:
    Aldus() : Filter{"qvv2filt"} {}

    int Recognise(const char* name, const char* type = "???") {
        QvHostFile file{};
        std::memcpy(file.type, type, sizeof file.type);
        std::strcpy(file.name, name);
        return EXPORTED(V2_ISTHISMYFILE)(&file);
    }
    int AskForOptions() { return EXPORTED(V2_GETFILTERPREF)(0, 0, nullptr, nullptr, nullptr, nullptr); }
    int Import(const char* outputName = nullptr) {
        return EXPORTED(V2_OUTPUTGR)(0, 0, nullptr, outputName, &picture, nullptr, 0, 0);
    }

    // Copies the bits before deleting the metafile, as the pointer is not to be used afterwards.
    // The handle must then be unknown, so a picture can be taken only once.
    ByteVector TakeMetafile() {
        std::size_t size = 0;
        const auto* bits = static_cast<const std::uint8_t*>(EXPORTED(GETMETAFILEBITS)(picture.metafile, &size));
        const ByteVector copy{bits, bits + size};
        EXPECT_EQ(EXPORTED(DELETEMETAFILE)(picture.metafile), 1);
        EXPECT_EQ(EXPORTED(GETMETAFILEBITS)(picture.metafile, &size), nullptr);
        return copy;
    }

    QvPicture picture{.flags = 0x13};
};

TEST_F(Aldus, ListsAndRecognisesItsFormats) {
    std::uint16_t block = 0;
    std::int16_t count = 0;
    std::size_t size = 0;
    ASSERT_EQ(EXPORTED(V2_GETFILTERINFO)(&block, &count, ""), QV_OK);
    EXPECT_STREQ(static_cast<const QvFilterType*>(EXPORTED(GLOBALLOCK)(block, &size))[51].name, "Vimbra Folder");
    EXPECT_EQ(count, 52);
    // 52 entries of 40 bytes make 2080, and index 51 above is the last of them.
    EXPECT_EQ(size, 2080U);
    EXPECT_EQ(EXPORTED(GLOBALFREE)(block), 1);
    ASSERT_EQ(EXPORTED(V2_GETFILTERINFO)(&block, &count, "wmf"), QV_OK);
    EXPECT_STREQ(static_cast<const QvFilterType*>(EXPORTED(GLOBALLOCK)(block, nullptr))->code, "FMW.");
    EXPECT_EQ(EXPORTED(V2_GETFILTERINFO)(&block, &count, "XYZ"), QV_UNKNOWN_EXTENSION);

    EXPECT_EQ(Recognise("art/logo.pcx"), QV_OK);
    EXPECT_EQ(Recognise("art.pcx/logo"), QV_NOT_MY_FILE);
    EXPECT_EQ(Recognise("logo", "DXF"), QV_OK);
    EXPECT_EQ(Recognise("scan.tif"), QV_NOT_MY_FILE);

    const auto full = std::make_unique<QvHostFile>();
    // Fills the name to its last byte without a terminator, so the filter must find the extension
    // within the array's bounds.
    std::memset(full->name, '/', sizeof full->name);
    std::memcpy(std::end(full->name) - 4, ".PCX", 4);
    EXPECT_EQ(EXPORTED(V2_ISTHISMYFILE)(full.get()), QV_OK);
}

TEST_F(Aldus, HandsOverAMetafileThatOutlivesTheEngine) {
    ASSERT_EQ(Run("plan.pgl plan.wmf +WMFFLAV=VENTURA"), Outcome{});
    ASSERT_EQ(Recognise("Logo.bmp"), QV_OK);
    ASSERT_EQ(AskForOptions(), QV_OK);
    ASSERT_EQ(Import(), QV_OK);
    // The corners are inclusive: a picture of 64 by 48 ends at 63 and 47.
    EXPECT_THAT(picture, testing::FieldsAre(testing::Ne(0), 0, 0, 63, 47, 96, 0x15));
    const ByteVector raster = TakeMetafile();
    EXPECT_GT(raster.size(), 64U * 48);
    EXPECT_EQ(raster.at(2), 9);  // The size of a metafile's header, in words.

    ASSERT_EQ(Recognise("plan.pgl"), QV_OK);
    ASSERT_EQ(Import(), QV_OK);
    // The engine goes before the bits are fetched, which shows that the library holds the metafile
    // itself.
    Run("UNLOAD");
    EXPECT_EQ(picture.right + 1, 635);  // A drawing is five inches wide by default; the unit is 0.2 mm.
    EXPECT_EQ(TakeMetafile(), dir.Read("plan.wmf"));
}

TEST_F(Aldus, WritesTheHostsFileAndNoOther) {
    ASSERT_EQ(Run("plan.pgl expected.wmf"), Outcome{});
    dir.Write("pic.WMF", "precious");
    Recognise("plan.pgl");
    EXPECT_EQ(Import("pic.xyz"), QV_OK);
    Recognise("cut.bmp");
    EXPECT_EQ(Import("pic.xyz"), QV_IMPORT_FAILED);
    EXPECT_EQ(Import(), QV_IMPORT_FAILED);

    EXPECT_EQ(dir.Read("pic.xyz"), dir.Read("expected.wmf"));
    EXPECT_EQ(dir.ReadText("pic.WMF"), "precious");
    // The three files of the fixture, expected.wmf, pic.WMF and pic.xyz make six, so no
    // intermediate file remains.
    EXPECT_EQ(EntriesOf(dir.Path()), 6);
}

TEST_F(Aldus, RefusesASecondCallWhileOneWaits) {
    StartEngine();
    Recognise("Logo.bmp");
    // A stopped engine cannot answer, which holds the next call inside the library for as long as
    // the test needs.
    engine->Signal(SIGSTOP);
    const auto descriptors = EntriesOf("/proc/self/fd");
    auto waiting = std::async(std::launch::async, [this] { return AskForOptions(); });
    // A new descriptor shows that the other thread's call is under way. Without this wait, Import
    // could get in first.
    ASSERT_TRUE(Eventually([&] { return EntriesOf("/proc/self/fd") > descriptors; }));
    EXPECT_EQ(Import(), QV_BUSY);
    EXPECT_EQ(Recognise("Logo.bmp"), QV_OK);  // Only what talks to the engine waits its turn.
    // Must precede get(), which waits for an answer that a stopped engine cannot give.
    engine->Signal(SIGCONT);
    EXPECT_EQ(waiting.get(), QV_OK);
}

TEST_F(Aldus, FailsWhileTheEngineIsBusy) {
    const auto job = OccupyEngine();
    Recognise("Logo.bmp");
    EXPECT_EQ(AskForOptions(), QV_OPTIONS_FAILED);
    EXPECT_EQ(Import(), QV_IMPORT_FAILED);
}

TEST(Filters, ExportOnlyWhatTheirHeaderDeclares) {
    const ScratchDir dir;
    // Given two files, nm heads each list with the path, which grep drops for its slash. The lists
    // follow one another, so DDEWINDOWPROC appears twice.
    dir.Run("nm -D --defined-only -j " + InstallDirectory() + "lib/libimpqv.so " + InstallDirectory() +
            "lib/libqvv2filt.so | grep -v / | xargs >names");
    EXPECT_EQ(dir.ReadText("names"),
              "DDEWINDOWPROC FILTERINFORMATION FILTERINITIALIZE FILTERPROCESS FILTERSHUTDOWN "
              "DDEWINDOWPROC DELETEMETAFILE GETMETAFILEBITS GLOBALFREE GLOBALLOCK V2_GETFILTERINFO V2_GETFILTERPREF "
              "V2_GETFILTERVERSION V2_ISTHISMYFILE V2_OUTPUTGR WEP\n");
}

}  // namespace
}  // namespace qv
