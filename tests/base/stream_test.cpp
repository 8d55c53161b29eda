// Byte streams, fields and paths.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <random>

#include "base/fields.h"
#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "base/path.h"
#include "platform/text.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/picture.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Runs streams, file helpers, paths and field readers on small known inputs and checks the bytes,
// statuses and folder contents that come back. Most stream tests read a memory stream that
// StreamOf fills from text, while ExpectToActAsAVector drives any stream and a plain vector
// through the same steps and compares them after each one. Tests that touch the disk work in a
// scratch folder of their own and judge the result by listing and rereading it.
MemoryStream StreamOf(std::string_view text) {
    return MemoryStream{ByteVector{text.begin(), text.end()}};
}

// Reads, writes, seeks and changes buffers at random, beside a plain vector that does the same.
void ExpectToActAsAVector(Stream& stream) {
    // The fixed seed repeats the same steps in each run, so a step number printed by a failure can
    // be reached again.
    std::minstd_rand random{7};
    ByteVector model;
    std::size_t position = 0;
    for (int step = 0; step < 2000; ++step) {
        // One step in eight asks for up to 8999 bytes and the others for up to 39, so transfers
        // fall on both sides of the buffer sizes 0, 700 and 1400.
        ByteVector bytes = NoiseBytes(random() % 8 == 0 ? random() % 9000 : random() % 40, step);
        const auto writeToModel = [&](std::size_t at) {
            // A write past the end fills the gap with zeros: 5 bytes at 20 in a model of 10 make
            // it 25 long. An empty write adds nothing, however far out it is, and the min below
            // then keeps the pointer inside the vector.
            model.resize(std::max(model.size(), bytes.empty() ? 0 : at + bytes.size()));
            std::ranges::copy(bytes, model.data() + std::min(at, model.size()));
        };
        const std::size_t somewhere = random() % (model.size() + 50);
        switch (random() % 7) {
        case 0: ASSERT_OK(stream.Seek(position = somewhere)); break;
        case 1: ASSERT_OK(stream.SetBuffer(random() % 3 * 700)); break;
        case 2:
            // The model's position stays as it is here, so the check after the switch proves that
            // WriteAt does not move the stream's.
            ASSERT_OK(stream.WriteAt(somewhere, bytes));
            writeToModel(somewhere);
            break;
        case 3:
        case 4:
            ASSERT_OK(stream.Write(bytes));
            writeToModel(std::exchange(position, position + bytes.size()));
            break;
        default:
            const Bytes rest = Bytes{model}.subspan(std::min(position, model.size()));
            const Bytes expected = rest.first(std::min(bytes.size(), rest.size()));
            bytes.resize(stream.Read(bytes));
            ASSERT_TRUE(std::ranges::equal(bytes, expected)) << step;
            position += bytes.size();
        }
        ASSERT_EQ(stream.Position(), static_cast<std::int64_t>(position));
        ASSERT_EQ(stream.Size(), std::ssize(model));
    }
}

TEST(Stream, EveryKindActsAsAVector) {
    const ScratchDir dir;
    for (const StreamFlags kind : {kStreamCreate, StreamFlags{StreamFlag::Memory}, StreamFlags{StreamFlag::Virtual}}) {
        std::unique_ptr<Stream> stream;
        ASSERT_OK(StreamOpen(stream, dir.Path("file"), kind));
        ExpectToActAsAVector(*stream);
    }
}

TEST(Stream, TellsAShortReadFromTheEnd) {
    MemoryStream stream = StreamOf("abcd");
    ByteVector buffer(10);
    EXPECT_EQ(stream.Read(buffer), 4U);
    EXPECT_EQ(stream.Error(), Status::ShortRead);
    // The end is told by a value outside 0 to 255, so it can't be taken for a byte of data.
    EXPECT_EQ(stream.GetByte(), -256);
    EXPECT_EQ(stream.Seek(-1), Status::SeekFailed);
    EXPECT_EQ(stream.PutByte(1), Status::WriteFailed);
}

// Writes, flushes and closes go on failing; reads and seeks are free again after the next good read.
TEST(Stream, AFailedWriteIsTheLastErrorUntilAReadSucceeds) {
    MemoryStream stream = StreamOf("abcd");
    EXPECT_EQ(stream.PutByte(1), Status::WriteFailed);
    EXPECT_EQ(stream.Error(), Status::WriteFailed);
    // The refused seek moves nothing, which is why the next byte is 'a' and not 'b'.
    EXPECT_EQ(stream.Seek(1), Status::WriteFailed);
    EXPECT_EQ(stream.GetByte(), 'a');
    EXPECT_EQ(stream.Error(), Status::Ok);
    EXPECT_OK(stream.Seek(2));
    EXPECT_EQ(stream.GetByte(), 'c');
    // The good reads cleared Error, but the lost write is still remembered and comes back here.
    EXPECT_EQ(stream.Flush(), Status::WriteFailed);
    EXPECT_EQ(stream.Error(), Status::WriteFailed);
    EXPECT_EQ(stream.Close(), Status::WriteFailed);
}

TEST(Stream, TheBaseSurvivesANewBufferAndAWindowEndsWhereItShould) {
    MemoryStream stream = StreamOf("0123456789");
    stream.SetBase(4);
    ASSERT_OK(stream.Seek(1));
    ASSERT_OK(stream.SetBuffer(2));
    EXPECT_EQ(stream.GetByte(), '5');

    // Window offsets count from the base, not from the current position: 4 + 1 is byte 5, and
    // three bytes from there are "567".
    WindowStream window{stream, 1, 3};
    std::string line;
    EXPECT_OK(StrmGets(window, line, 99));
    EXPECT_EQ(line, "567");
    // Only bytes 8 and 9 lie past offset 4 from the base, so the huge length is cut to 2 and must
    // not overflow when added to the offset.
    EXPECT_EQ(WindowStream(stream, 4, INT64_MAX).Size(), 2);
    // Reading through the window has left the parent's own position alone.
    EXPECT_EQ(stream.GetByte(), '6');
}

TEST(Stream, LinesEndInAnyWayAndLongOnesContinue) {
    MemoryStream stream = StreamOf("ABCDEFG\r\nA\rB\n\nEOF");
    std::vector<std::string> lines;
    for (std::string line; StrmGets(stream, line, 4) == Status::Ok;)
        lines.push_back(line);
    // With a limit of 4, "ABCDEFG" comes in two parts. The pair \r\n ends one line, a lone \r or
    // \n ends one too, and the last line needs no ending.
    EXPECT_THAT(lines, ElementsAre("ABCD", "EFG", "A", "B", "", "EOF"));
    EXPECT_EQ(stream.Error(), Status::EndOfFile);
}

TEST(Stream, OpensAppendsSearchesAndNamesItsErrors) {
    const ScratchDir dir;
    std::unique_ptr<Stream> stream;
    EXPECT_EQ(StreamOpen(stream, dir.Path("log")), Status::FileNotFound);
    EXPECT_EQ(StatusText(StreamOpen(stream, dir.Path())), "Error -221:  Not a valid file.");
    for (const char* text : {"one\n", "two"}) {
        ASSERT_OK(StreamOpen(stream, dir.Path("log"), StreamFlag::Append));
        EXPECT_OK(StrmPuts(*stream, text));
        // The stream is closed before the next round opens the same file, so the second text lands
        // after the first.
        stream.reset();
    }
    EXPECT_EQ(dir.ReadText("log"), "one\ntwo");
    EXPECT_OK(StreamOpen(stream, "/nowhere/cvt.res", StreamFlag::Search));
}

TEST(Files, AFullDiskLeavesTheOldFileAndNoOther) {
    const ScratchDir dir;
    const ByteVector data = NoiseBytes(100'000);
    dir.Write("source", data);
    dir.Write("copy", "old");
    {
        // The limit is one byte less than the source, so only the end of the copy fails. It lasts
        // until the block closes, as the next copy needs all 100'000 bytes.
        const FileSizeLimit full{99'999};
        EXPECT_EQ(FileCopy(dir.Path("copy"), dir.Path("source")), Status::ShortWrite);
    }
    EXPECT_EQ(dir.ReadText("copy"), "old");
    EXPECT_OK(FileCopy(dir.Path("copy"), dir.Path("source")));
    EXPECT_EQ(dir.Read("copy"), data);
    EXPECT_THAT(dir.Names(), ElementsAre("copy", "source"));
}

// The permission bits of the files that this process holds open in the directory.
std::vector<unsigned> ModesOfOpenFilesIn(const ScratchDir& dir) {
    std::vector<unsigned> modes;
    for (const std::string& descriptor : FindFiles("/proc/self/fd/", "*")) {
        const std::string path = "/proc/self/fd/" + descriptor;
        std::array<char, PATH_MAX> target{};
        struct stat facts {};
        // readlink adds no ending zero, so the last byte of the zeroed array is kept free for one.
        // stat follows the descriptor's link and so reaches even a file that has no name.
        if (readlink(path.c_str(), target.data(), target.size() - 1) > 0 &&
            std::string_view{target.data()}.starts_with(dir.Path()) && stat(path.c_str(), &facts) == 0)
            modes.push_back(facts.st_mode & 07777);
    }
    return modes;
}

// A process that is killed leaves no temporary file, since none has a name.
TEST(Files, TemporaryFilesArePrivateNamelessAndDeleted) {
    const ScratchDir dir;
    TempPathSet(dir.Path());
    dir.Write("WEK0.TMP", "taken");
    std::unique_ptr<Stream> stream;
    ASSERT_OK(TempStreamCreate(stream));
    ASSERT_OK(StrmPuts(*stream, "scratch"));
    ASSERT_OK(stream->Flush());
    EXPECT_THAT(dir.Names(), ElementsAre("WEK0.TMP"));
    EXPECT_THAT(ModesOfOpenFilesIn(dir), ElementsAre(0600u));
    stream.reset();
    EXPECT_THAT(dir.Names(), ElementsAre("WEK0.TMP"));
    EXPECT_EQ(dir.ReadText("WEK0.TMP"), "taken");
    // The folder for temporary files outlives the test, so it is reset before later tests run.
    TempPathSet(std::nullopt);
}

// Until it is committed, a destination has no name, and a later run removes what a dead one had named.
TEST(Files, AReplacementIsNamedOnlyToBeCommitted) {
    const ScratchDir dir;
    // The child leaves by _exit, without running the test program's exit handlers. Once waitpid
    // has collected it, its number stands for a process that has ended.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string leftover = Concat("qvimport-", std::to_string(dead), "-3.tmp");
    const std::string alive = Concat("qvimport-", std::to_string(getppid()), "-0.tmp");
    for (const std::string& name : {leftover, alive, std::string{"qvimport-notes.tmp"}, std::string{"wek0.tmp"}})
        dir.Write(name, "kept");
    std::unique_ptr<FileStream> stream;
    // Creating the stream is what clears the dead run's file. The names with a living process, no
    // process number or another prefix must stay.
    ASSERT_OK(ReplacementStreamCreate(stream, dir.Path("out.bmp")));
    ASSERT_OK(StrmPuts(*stream, "new"));
    ASSERT_OK(stream->Flush());
    EXPECT_THAT(dir.Names(), UnorderedElementsAre(alive, "qvimport-notes.tmp", "wek0.tmp"));
    std::string destination = dir.Path("out.bmp");
    ASSERT_OK(stream->CommitAs(destination));
    EXPECT_THAT(dir.Names(), UnorderedElementsAre("out.bmp", alive, "qvimport-notes.tmp", "wek0.tmp"));
    EXPECT_EQ(dir.ReadText("out.bmp"), "new");
}

// The pages of a long conversion all wait for its end, each in a temporary file of its own.
TEST(Files, TemporaryNamesNeverRunOutAndAreFoundAtOnce) {
    const ScratchDir dir;
    const std::string pattern = dir.Path("page.tmp");
    const auto start = std::chrono::steady_clock::now();
    std::string path;
    // The files stay on the disk, so each name must be new. Trying every number from 0 for each
    // file would take some 544 million attempts, which the time limit below rules out.
    for (int page = 0; page < 33'000; ++page) {
        File file;
        ASSERT_OK(TempFileName(pattern, FileMode::CreateNewPrivate, file, path));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{10});
    EXPECT_EQ(path, dir.Path("page32999.tmp"));
}

TEST(Paths, SplitWholeAndCountOn) {
    const auto parts = [](std::string_view path) {
        EXPECT_EQ(PathJoin(PathSplit(path)), path);
        return PathGetDir(path) + '|' + PathGetName(path) + '|' + PathGetExt(path);
    };
    // Only the last dot starts an extension. A dot in a folder, at the start of a name or at its
    // end does not.
    EXPECT_EQ(parts("My Scans/long name.v2.pict"), "My Scans/|long name.v2|pict");
    EXPECT_EQ(parts("/a.b/.profile"), "/a.b/|.profile|");
    EXPECT_EQ(parts("name."), "|name.|");
    // A number that ends the extension is counted on first, then one that ends the name, and a
    // name without either gets a 2. The width is kept, as in T09 to T10, until a digit more is
    // needed, as in PIC9 to PIC10.
    for (const auto& [name, next] : {std::pair{"OUT.001", "OUT.002"},
                                     {"PAGE.T09", "PAGE.T10"},
                                     {"d/PIC.BMP", "d/PIC2.BMP"},
                                     {"PIC9.BMP", "PIC10.BMP"},
                                     {"long name 0099", "long name 0100"}})
        EXPECT_EQ(NextSeqFileName(name), next);
}

TEST(Fields, ReadBothOrdersAndStickAtTheFirstFailure) {
    const ByteVector bytes{1, 2, 0xFF, 0xFE, 9};
    MemoryStream stream{bytes};
    for (FieldReader in : {FieldReader{bytes}, FieldReader{stream}}) {
        EXPECT_EQ(in.U16(), 0x0201);
        in.SetOrder(std::endian::big);
        EXPECT_EQ(in.I16(), -2);
        // One byte is left, so the request fails and must not try to reserve SIZE_MAX bytes. After
        // that, even the 9 that is still there reads as 0.
        EXPECT_THAT(in.ReadVector(SIZE_MAX), IsEmpty());
        EXPECT_EQ(in.U8(), 0);
        EXPECT_EQ(in.Result(), Status::UnexpectedEnd);
    }
}

TEST(Fields, AValueThatDoesNotFitIsAnError) {
    ByteVector bytes;
    FieldWriter out{bytes, std::endian::big};
    // FixedText keeps the last byte of its width for a zero, so "abc" in 3 bytes loses its c.
    EXPECT_OK(out.I16(-2).FixedText("abc", 3).Result());
    EXPECT_THAT(bytes, ElementsAre(0xFF, 0xFE, 'a', 'b', 0));
    // 65536 is one more than 16 bits hold, and the valid U8 after it does not clear the error.
    EXPECT_EQ(out.U16(65536).U8(1).Result(), Status::OutOfBounds);
}

}  // namespace
}  // namespace qv
