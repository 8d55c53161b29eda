// Conversions in which the machine fails them: at each allocation, and at each write.

#include "fuzz/machine_faults.h"

#include "base/memory.h"
#include "base/path.h"
#include "core/operation.h"
#include "platform/file.h"
#include "platform/home.h"
#include "readers/metafile/wmf/wmf.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/metafile.h"
#include "support/program.h"
#include "support/qdm_file.h"

namespace qv {
namespace {

// Finds out what a conversion leaves behind when the machine fails it at any one point. Each job
// runs once without a fault, then again with call 0 failing, then call 1, and so on, until it ends
// before the chosen call is reached. Around every run a snapshot of the process is compared, and
// the destination must hold either its old text or the sound result. A separate test limits the
// size of allocations to reach one path of the WMF reader.
struct Job {
    const char* source;
    const char* destination;
    const char* settings;
};

constexpr Job kJobs[] = {
    {"in.bmp", "out.bmp", "BMPUNITS=MULT BMPW=2"},
    {"in.bmp", "out.bmp", "BMPROT=30 BMPDEP=8 BMPBMPOPAL=ON BMPFLAV=RLE"},
    {"in.bmp", "out.qdm", "QDMCOMP=ON"},
    {"in.bmp", "out.dib", ""},
    {"in.qdm", "out.bmp", ""},
    {"in.qdm", "out.cgm", ""},
    {"in.wmf", "out.bmp", "BMPW=1"},
    {"in.wmf", "out.wmf", ""},
    {"in.wmf", "out.wpg", "WPGSTK=ON"},
    {"in.wmf", "out.cmf", ""},
};

ByteVector Drawing() {
    Metafile file{{0, 0, 400, 300}, 300};
    file(WmfFunction::Rectangle, 200, 300, 50, 50)(WmfFunction::Ellipse, 280, 390, 100, 100);
    // The two letters share a word with the first in the low byte: 0x68 | 0x69 << 8 is 0x6968.
    file(WmfFunction::TextOut, 2, 'h' | 'i' << 8, 40, 40);
    return file.Bitmap({0, 0, 4, 1}, {10, 10, 80, 20}, 4, 1, {0, 1, 1, 0}).Data();
}

// All that a conversion might leave behind.
struct Holdings {
    // The initializers do the measuring, so declaring a Holdings takes the snapshot at that point.
    long allocations = LiveAllocations();
    std::size_t blockBytes = MemGetUsed();
    std::size_t descriptors = FindFiles("/proc/self/fd", "*").size();
    std::size_t temporaryFiles = FindFiles(SystemTempDirectory(), "*").size();

    friend bool operator==(const Holdings&, const Holdings&) = default;
};

class MachineFaults : public testing::TestWithParam<MachineCall> {
protected:
    MachineFaults() {
        dir.Write("in.bmp", FlatBmp(120, 90));
        dir.Write("in.wmf", Drawing());
        dir.Write("in.qdm", QdmFile::Raster(2, 2).AddRows({"#.", "RB"}).Add(op::Page{}).AddRows({"..", "#R"}).Data());
    }

    Status Convert(const Job& job) const {
        TestDocuments documents{job.settings};
        DocumentPtr document;
        QV_TRY(
            DocOpen(documents.list, document, {dir.Path(job.source)}, PathGetExt(job.source), {}, DocumentUse::Once));
        return DocConvert(documents.list, document, documents.tags, {dir.Path(job.destination)},
                          PathGetExt(job.destination));
    }

    // No value once the conversion makes fewer calls than that.
    std::optional<Status> ConvertFailingAt(int number, const Job& job) const {
        // The fault must outlive the whole conversion, and be asked before it goes. Operator new
        // reports its failure by throwing, hence the catching wrapper.
        const MachineFault fault{GetParam(), number};
        const Status status = CatchingNoMemory([&] { return Convert(job); });
        // If a conversion makes three such calls, number 2 fails the last of them and leaves the
        // counter at -1. Number 3 leaves it at 0, so nothing failed and there is no value.
        return fault.Happened() ? std::optional{status} : std::nullopt;
    }

    void RemoveOutput() const {
        for (const std::string& name : FindFiles(dir.Path(), "out*"))
            FileDelete(dir.Path(name));
    }

    ScratchDir dir;
};

TEST_P(MachineFaults, EachEndsWithAnErrorAndLeavesAllAsItWas) {
    for (const Job& job : kJobs) {
        ASSERT_OK(Convert(job));
        // The yardstick for runs that succeed in spite of a failed allocation.
        const ByteVector sound = dir.Read(job.destination);
        int number = 0;
        for (;; ++number) {
            SCOPED_TRACE(
                Concat(job.source, ' ', job.destination, ' ', job.settings, ", call ", std::to_string(number)));
            // The last run may have left a finished file, so each starts from the same directory,
            // with only the old text as output.
            RemoveOutput();
            dir.Write(job.destination, "old");
            const std::vector<std::string> names = dir.Names();
            // Taken after the names are read, since their strings are on the heap too and would
            // otherwise look like a leak.
            const Holdings before;
            const std::optional<Status> status = ConvertFailingAt(number, job);
            const Holdings after;
            // Comes before the break, so the last run, in which nothing fails, is checked as well.
            ASSERT_TRUE(after == before);
            if (!status)
                break;
            // Some allocations have a fallback, such as a smaller block.
            if (status == Status::Ok && GetParam() == MachineCall::Allocation) {
                // A fallback may cost time but must not change a byte of the result. A failed
                // write has no such way out and goes on to the checks below.
                ASSERT_TRUE(dir.Read(job.destination) == sound);
                continue;
            }
            ASSERT_NE(*status, Status::Ok);
            ASSERT_TRUE(dir.ReadText(job.destination) == "old");
            ASSERT_EQ(dir.Names(), names);
        }
        // Zero would mean that the job never made a call of this kind, and so tested nothing.
        EXPECT_GT(number, 0);
    }
}

// A record may claim most of the file, so the reader allocates its parameters itself.
TEST(MachineFaultsWmf, ARecordWhoseParametersCannotBeHadGivesTheReadersMemoryError) {
    constexpr std::size_t kEscapeBytes = 1 << 20;
    constexpr WmfFunction kEscape{0x0626};
    Metafile file;
    file(WmfFunction::MoveTo, 10, 10).Raw(kEscape, ByteBuilder{}.Add(ByteVector(kEscapeBytes)));
    TestDevice wmf{"WMF", file.Data()};
    // Set only now, because the file and the device need large blocks of their own. The record has
    // 1,048,576 bytes and the ceiling is 524,288, so a block for all its parameters is refused
    // while small ones are still granted.
    const MemoryCeiling ceiling{kEscapeBytes / 2};
    EXPECT_EQ(CatchingNoMemory([&] { return WmfReadOpen(wmf); }), Status::NoWorkMemory);
}

INSTANTIATE_TEST_SUITE_P(Calls, MachineFaults, testing::Values(MachineCall::Allocation, MachineCall::Write));

}  // namespace
}  // namespace qv
