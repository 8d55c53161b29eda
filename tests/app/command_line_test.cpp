// The command line, run by the real program: alone, and handed to a resident engine.

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <list>

#include "platform/file.h"
#include "platform/home.h"
#include "platform/link/link.h"
#include "platform/text.h"
#include "support/bytes.h"
#include "support/program.h"
#include "support/qdm_file.h"

namespace qv {
namespace {

using testing::AllOf;
using testing::AnyOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Runs the installed program in a temporary folder and checks its exit status, its output and the
// files that it leaves. The tests of EitherStart run twice, once with the program doing the work
// itself and once with a resident engine doing it, and expect the same result apart from what each
// test says. The tests of CommandLine start an engine themselves where they need one. Tests that
// send a signal begin a slow job and first wait until it is at work, since a signal sent too early
// would prove nothing.
const Outcome kSilentSuccess{0, ""};
// What a line prints when it finds the engine at work on another one.
const Outcome kSuccessAfterWaiting{0, "The engine is busy; the command line waits until it is free.\n"};

// The tags make the conversion last long enough to be caught in the middle.
std::string SlowLine() {
    std::string line = "a.bmp old.bmp";
    for (const char* tag : kSlowTags)
        line += Concat(" +", tag);
    return line;
}

class CommandLine : public ProgramTest {
protected:
    CommandLine() { dir.Write("a.bmp", FlatBmp(8, 4)); }

    // The width in a BMP header starts at byte 18 with its lowest byte. This reads that byte
    // alone, so it holds for widths up to 255.
    int WidthOf(std::string_view bmp) const { return dir.Read(bmp).at(18); }
    // The job's process, or the engine's that does the job.
    bool JobIsUnderWay(const Program& job) const {
        return Eventually([&] { return WritesInto(engine ? *engine : job, dir.Path()); });
    }
    bool OutputHasBegun(const Program& job) const {
        return Eventually([&] { return WritesInto(engine ? *engine : job, dir.Path(), 1001); });
    }
};

// The parameter says whether a resident engine does the work.
class EitherStart : public CommandLine, public testing::WithParamInterface<bool> {
    void SetUp() override {
        if (GetParam())
            StartEngine();
    }
};

// The names replace the plain 0 and 1 in the test output.
INSTANTIATE_TEST_SUITE_P(, EitherStart, testing::Bool(),
                         [](const auto& info) { return info.param ? "HandedOver" : "Alone"; });

TEST_P(EitherStart, KeepsBlanksCaseAndDotsInNames) {
    dir.Run("mkdir 'My Scans' && mv a.bmp 'My Scans/long name.v2.bmp'");
    // The tags are given in both cases on purpose.
    EXPECT_EQ(Run("'My Scans/long name.v2.bmp' out.bmp +bmpunits=pix +BMPW=16"), kSilentSuccess);
    EXPECT_EQ(WidthOf("out.bmp"), 16);
    // Letters in the pattern replace those in the same place and the star keeps the rest, so "long
    // name.v2" becomes "ABng name.v2".
    EXPECT_EQ(Run(Concat("'", dir.Path("My Scans/long name.v2.bmp"), "' 'AB*.Qdm'")), kSilentSuccess);
    EXPECT_THAT(dir.Names(), Contains("ABng name.v2.Qdm"));
    dir.Write("b.bmp", FlatBmp(8, 4));
    // A question mark keeps its letter and X replaces the second. For the one-letter name b, the
    // marks beyond its end add nothing, which gives bX.
    EXPECT_EQ(Run("'My Scans/long name.v2.bmp' b.bmp '?X?*.bmp'"), kSilentSuccess);
    EXPECT_THAT(dir.Names(), testing::IsSupersetOf({"lXng name.v2.bmp", "bX.bmp"}));
}

TEST_P(EitherStart, ConvertsAFolderWhoeverExpandsTheWildcard) {
    dir.Run("mkdir in quoted shell && cp a.bmp in/x.bmp && cp a.bmp in/y.bmp && cp a.bmp in/z.BMP");
    // In quotes the pattern reaches the program, which ignores case and finds z.BMP too. Without
    // them the shell expands it, matches case and leaves z out.
    EXPECT_EQ(Run("'in/*.bmp' 'quoted/*.qdm'"), kSilentSuccess);
    EXPECT_EQ(Run("in/*.bmp 'shell/*.qdm'"), kSilentSuccess);
    EXPECT_THAT(FindFiles(dir.Path("quoted"), "*"), ElementsAre("x.qdm", "y.qdm", "z.qdm"));
    EXPECT_THAT(FindFiles(dir.Path("shell"), "*"), ElementsAre("x.qdm", "y.qdm"));
}

TEST_P(EitherStart, BadInputGivesItsErrorAndTouchesNothing) {
    dir.Write("old.bmp", "old");
    // Cut within the file, so the header can be read but not the whole picture.
    dir.Write("cut.bmp", Bytes{FlatBmp(8, 4)}.first(70));
    dir.Write("a.xyz", "?");
    // Each line is paired with the start of its message, which names the file at fault: the
    // source, the destination or the settings file.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.bmp old.bmp", "missing.bmp: Cannot find file missing.bmp.\n"},
        {"a.xyz old.bmp", "a.xyz: Error -1002:"},
        {"a.bmp new.xyz", "new.xyz: Error -1004:"},
        {"a.bmp PRN", "PRN: Error -1004:"},
        {"a.bmp nowhere/new.bmp", "nowhere/new.bmp: Error -702:"},
        {"cut.bmp old.bmp", "cut.bmp: Error -"},
        {"a.bmp", "a.bmp: Error -701:"},
        {"a.bmp cut.bmp old.bmp", "old.bmp: Error -701:"},
        {"a.bmp old.bmp -missing", "missing.SET: Error -603:"},
        {"a.bmp new.wmf +SKIPVERIFY=OFF", "new.wmf: Error -1004:"},
    };
    for (const auto& [line, error] : cases) {
        const Outcome outcome = Run(line);
        EXPECT_EQ(outcome.status, 1) << line;
        EXPECT_THAT(outcome.output, StartsWith(error));
    }
    // Neither a new destination nor a temporary file may be left by any of the lines, and old.bmp
    // must keep its content.
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp", "a.xyz", "cut.bmp", "old.bmp"));
    EXPECT_EQ(dir.ReadText("old.bmp"), "old");

    // In a batch, bad sources do not stop the good one after them, though the status still tells
    // of the failure.
    EXPECT_EQ(Run("cut.bmp missing.bmp a.bmp '*.qdm'").status, 1);
    EXPECT_THAT(FindFiles(dir.Path(), "*.qdm"), ElementsAre("a.qdm"));
}

// With nobody at a display to answer the question, a dash that names no settings file may be a mistyped option.
TEST_P(EitherStart, ADashThatNamesNoSetFileEndsTheLineWithAPointerToTheUsage) {
    for (const char* line : {"-h", "--verbose", "a.bmp out.bmp -o"}) {
        const Outcome outcome = Run(line);
        EXPECT_EQ(outcome.status, 1) << line;
        // The question whether to proceed must not appear, because nobody could answer it.
        EXPECT_THAT(outcome.output, AllOf(HasSubstr(".SET: Error -603:"), Not(HasSubstr("proceed")),
                                          testing::EndsWith("\nSee 'qvimport --help' for the arguments.\n")))
            << line;
    }
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp"));
}

TEST_P(EitherStart, AMissingDestinationFolderStopsTheBatch) {
    dir.Write("b.bmp", FlatBmp(8, 4));
    const Outcome outcome = Run("a.bmp b.bmp 'nowhere/*.bmp'");
    EXPECT_EQ(outcome.status, 1);
    // The message names a.bmp alone: the same folder would fail for b.bmp, which is not tried.
    EXPECT_EQ(outcome.output, "nowhere/a.bmp: Error -702:  Path doesn't exist.\n");
}

// The mask drops the file type and keeps the permission bits. If stat fails, the zeroed structure
// gives 0, which matches none of the modes tested.
mode_t ModeOf(const std::string& path) {
    struct stat facts {};
    stat(path.c_str(), &facts);
    return facts.st_mode & 07777;
}

constexpr const char* kEveryWriter[] = {"bmp", "wmf", "cgm", "wpg", "qdm", "cmf"};

// The user's choice of who may read a file outlives its new contents.
TEST_P(EitherStart, AReplacedDestinationKeepsItsPermissions) {
    for (const char* extension : kEveryWriter) {
        SCOPED_TRACE(extension);
        const std::string path = dir.Write(Concat("out.", extension), "old");
        // A mode that a newly made file would not get under the usual mask of 022, so a replaced
        // file that lost its mode shows.
        chmod(path.c_str(), 0640);
        EXPECT_EQ(Run(Concat("a.bmp out.", extension)), kSilentSuccess);
        EXPECT_NE(dir.ReadText(Concat("out.", extension)), "old");
        EXPECT_EQ(ModeOf(path), 0640u);
    }
}

// As cp does, a file that its owner made read-only is not written over. Root may write it, so root runs the line as
// another user.
TEST_F(CommandLine, ADestinationThatTheUserMayNotWriteIsRefusedAndStays) {
    QdmFile twoPages = QdmFile::Raster(2, 2).AddRows({".#"});
    twoPages.Add(op::Page{PageGeometry{3, 3}}).AddRows({"...", "...", "..."});
    dir.Write("pages.qdm", twoPages.Data());
    struct Case {
        std::string line;
        std::string taken;  // The file that it may not write, which the message names.
    };
    std::vector<Case> cases;
    for (const char* extension : kEveryWriter)
        cases.push_back({Concat("a.bmp out.", extension), Concat("out.", extension)});
    // Here the first page could be written and the second is refused, so the job fails halfway.
    // The check after the loop shows that page.bmp is not left either.
    cases.push_back({"pages.qdm page.bmp", "page2.bmp"});
    const bool root = geteuid() == 0;
    for (const auto& [line, taken] : cases) {
        SCOPED_TRACE(line);
        const std::string path = dir.Write(taken, "old");
        chmod(path.c_str(), 0444);
        // The other user needs to own the folders to create files there at all. The refusal must
        // then come from the file's own mode.
        if (root)
            dir.Run(Concat("chown -R 65534:65534 . '", home.Path(), "' '", temp.Path(), "'"));
        // Root passes over permission bits, so setpriv starts the program under user and group
        // 65534.
        const Outcome outcome = root ? Program{dir.Path(),
                                               Concat("--reuid=65534 --regid=65534 --clear-groups '",
                                                      InstallDirectory(), "bin/qvimport' ", line),
                                               "setpriv"}
                                           .Wait()
                                     : Run(line);
        EXPECT_EQ(outcome,
                  (Outcome{1, Concat(taken, ": Error -213:  Attempt to open locked file or user access denied.\n")}));
        EXPECT_EQ(dir.ReadText(taken), "old");
        EXPECT_EQ(ModeOf(path), 0444u);
        // The refused job must clear its temporary file away as well.
        EXPECT_THAT(FindFiles(dir.Path(), "*.tmp"), IsEmpty());
        // Removed so that the next case starts without it.
        FileDelete(path);
    }
    EXPECT_THAT(FindFiles(dir.Path(), "page*.bmp"), IsEmpty());
}

// A name of 255 bytes is the longest; the second page's file takes one more.
TEST_P(EitherStart, ANameTooLongIsNamedAsSuch) {
    QdmFile twoPages = QdmFile::Raster(2, 2).AddRows({".#"});
    twoPages.Add(op::Page{PageGeometry{3, 3}}).AddRows({"...", "...", "..."});
    dir.Write("pages.qdm", twoPages.Data());
    // With ".bmp" the stem gives exactly 255 bytes, which is allowed. With "xy.bmp" it gives 257,
    // and the second page's "2.bmp" gives 256.
    const std::string stem(251, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {Concat("a.bmp ", stem, "xy.bmp"), Concat(stem, "xy.bmp")},
        {Concat("pages.qdm ", stem, ".bmp"), Concat(stem, "2.bmp")},
    };
    for (const auto& [line, named] : cases) {
        EXPECT_EQ(Run(line),
                  (Outcome{1, Concat(named, ": Error -207:  Command Line exceeds 128 bytes. Path too long.\n")}));
        // The first page had a name that fits, yet it must not remain when the second fails.
        EXPECT_THAT(dir.Names(), ElementsAre("a.bmp", "pages.qdm"));
    }
}

// The later of two files that come to one name is not converted, and the earlier result stays.
TEST_P(EitherStart, TwoSourcesNeverShareADestination) {
    dir.Run("mkdir da db in out && cp a.bmp da/x.bmp && cp a.bmp db/x.bmp && cp a.bmp in/p1.bmp && cp a.bmp in/p2.bmp");
    // Twice as wide as the others, so that the width checked below would give it away if it
    // replaced the first result.
    dir.Write("in/p3.bmp", FlatBmp(16, 4));
    const std::pair<const char*, const char*> cases[] = {
        {"da/x.bmp db/x.bmp 'out/*.bmp'", "db/x.bmp: Not converted: out/x.bmp was written from da/x.bmp already.\n"},
        {"'in/p*.bmp' 'out/AB*.bmp'",
         "in/p2.bmp: Not converted: out/AB.bmp was written from in/p1.bmp already.\n"
         "in/p3.bmp: Not converted: out/AB.bmp was written from in/p1.bmp already.\n"},
    };
    for (const auto& [line, error] : cases)
        EXPECT_EQ(Run(line), (Outcome{1, error})) << line;
    EXPECT_THAT(FindFiles(dir.Path("out"), "*"), ElementsAre("AB.bmp", "x.bmp"));
    EXPECT_EQ(WidthOf("out/AB.bmp"), 8);
    EXPECT_EQ(Run("in/p1.bmp 'out/AB*.bmp'"), kSilentSuccess);  // A later line may replace it.
}

// Three pages of 8 x 4 pixels, in 1-bit PCX. A damaged page does not say that it is PCX.
ByteVector ThreePageDcx(int damagedPage = 0) {
    ByteBuilder page;
    // A PCX header of 128 bytes: version 5, run-length coding, 1 bit, a window from 0,0 to 7,3 at
    // 72 dpi, one plane and 2 bytes per row.
    page.U8(10, 5, 1, 1).U16(0, 0, 7, 3, 72, 72).U8(0, 0, 0, 255, 255, 255).Fill(42).U8(0, 1).U16(2, 1).Fill(58);
    // Four rows of two bytes. Values below 0xC0 stand for themselves in PCX, so no run codes are
    // needed.
    page.U8(0x55, 0, 0, 0x55, 0x55, 0, 0, 0x55);
    const std::size_t size = page.Data().size();
    ByteBuilder file;
    // The signature, three page offsets and a closing 0 take 20 bytes, so the first page starts at
    // 20. A page has 128 + 8 = 136 bytes, which puts the second at 156.
    file.U32(0x3ADE68B1, 20, 20 + size, 20 + 2 * size, 0);
    for (int copy = 0; copy < 3; ++copy)
        file.Add(page.Data());
    // Overwrites the first byte of the page, the one that marks it as PCX.
    if (damagedPage > 0)
        file.Patch(20 + (damagedPage - 1) * size, 1, 0);
    return file.Data();
}

// The numbered files of a job's later pages are as much its own as its first.
TEST_P(EitherStart, NoJobWritesOverAnotherJobsPage) {
    dir.Run("mkdir in out");
    dir.Write("in/a.dcx", ThreePageDcx());
    dir.Write("in/a2.bmp", FlatBmp(16, 4));
    // The pages of a.dcx take a.bmp, a2.bmp and a3.bmp, so the source a2.bmp finds its name in
    // use. The width of 8 shows that the page is still there, as the refused source is 16 wide.
    EXPECT_EQ(Run("'in/*.*' 'out/*.bmp'"),
              (Outcome{1, "in/a2.bmp: Not converted: out/a2.bmp was written from in/a.dcx already.\n"}));
    EXPECT_THAT(FindFiles(dir.Path("out"), "*"), ElementsAre("a.bmp", "a2.bmp", "a3.bmp"));
    EXPECT_EQ(WidthOf("out/a2.bmp"), 8);

    dir.Run("rm out/*");
    // In the other order the DCX meets the taken name at its second page. The whole job is then
    // dropped, and its first page does not stay either.
    EXPECT_EQ(Run("in/a2.bmp in/a.dcx 'out/*.bmp'"),
              (Outcome{1, "in/a.dcx: Not converted: out/a2.bmp was written from in/a2.bmp already.\n"}));
    EXPECT_THAT(FindFiles(dir.Path("out"), "*"), ElementsAre("a2.bmp"));
    EXPECT_EQ(WidthOf("out/a2.bmp"), 16);
}

// The other pages are converted, each to the file of its place, and so are the other files of the line. A job that
// failed would leave its destination as it was, so the job converts what it can, as of any damaged file, and says what
// it left out.
TEST_P(EitherStart, APageThatCannotBeReadIsNamed) {
    dir.Run("mkdir out");
    dir.Write("a.dcx", ThreePageDcx(2));
    // The status is 0 in spite of the message, because the job itself went through.
    const Outcome lost{
        0, "a.dcx: Page 2 could not be read: Error -1003:  Source file doesn't match type. Different flavor.\n"};
    dir.Write("one.bmp", "earlier");
    EXPECT_EQ(Run("a.dcx one.bmp"), lost);
    EXPECT_EQ(WidthOf("one.bmp"), 8);
    // The third page keeps its number although there is no second file.
    EXPECT_EQ(WidthOf("one3.bmp"), 8);
    EXPECT_THAT(dir.Names(), Not(Contains("one2.bmp")));
    dir.Write("b.bmp", FlatBmp(8, 4));
    EXPECT_EQ(Run("a.dcx b.bmp 'out/*.bmp'"), lost);
    EXPECT_THAT(FindFiles(dir.Path("out"), "*"), ElementsAre("a.bmp", "a3.bmp", "b.bmp"));

    ByteVector cut = ThreePageDcx();
    // The file has 20 + 3 * 136 = 428 bytes. Two thirds of the pages leave 292, which ends exactly
    // after the second page, so the third offset points past the end.
    cut.resize(20 + (cut.size() - 20) * 2 / 3);
    dir.Write("cut.dcx", cut);
    EXPECT_EQ(Run("cut.dcx cut.bmp"),
              (Outcome{0, "cut.dcx: Page 3 could not be read: Error -1010:  Unexpected end of source file.\n"}));
    EXPECT_THAT(dir.Names(), AllOf(Contains("cut2.bmp"), Not(Contains("cut3.bmp"))));
}

TEST_P(EitherStart, TakesASetFileAndAnAlias) {
    dir.Write("wide.set", "BMPUNITS=PIX\nBMPW=24\n");
    dir.Write("a.xyz", FlatBmp(8, 4));
    // The type before the destination lets a file with an unknown extension be read as BMP. The
    // second dash word names no file here and still gives no error.
    EXPECT_EQ(Run("qvpro a.xyz /bmp out.bmp -wide -ignored /BROWSER"), kSilentSuccess);
    EXPECT_EQ(WidthOf("out.bmp"), 24);
}

TEST_P(EitherStart, WarnsWithoutFailing) {
    ByteBuilder gif;
    // A screen of 1 by 1 pixel with a colour table of two entries, 6 bytes. The picture itself is
    // sound; the text block before it is what causes the warning.
    gif.Text("GIF89a").U16(1, 1).U8(0x80, 0, 0).Fill(6);
    gif.U8(0x21, 0x01, 12).Fill(12).U8(2, 'h', 'i', 0);  // Plain text.
    gif.U8(0x2C).U16(0, 0, 1, 1).U8(0, 2, 2, 0x44, 0x01, 0, 0x3B);
    dir.Write("text.gif", gif.Data());
    EXPECT_THAT(Run("text.gif out.bmp"), testing::FieldsAre(0, StartsWith("text.gif: Warning 8 GIF:")));
}

TEST_P(EitherStart, InterruptLeavesNothingBehind) {
    dir.Write("old.bmp", "old");
    Program job{dir.Path(), SlowLine()};
    ASSERT_TRUE(JobIsUnderWay(job));
    job.Signal(SIGINT);
    EXPECT_EQ(job.Wait(), (Outcome{1, "a.bmp: Error -1011:  User abort.\n"}));
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp", "old.bmp"));
    EXPECT_EQ(dir.ReadText("old.bmp"), "old");
    // The temporary folder must be empty too, not just the user's.
    EXPECT_THAT(temp.Names(), IsEmpty());
    // With an engine, this shows that it outlived the interrupted job and takes the next line.
    EXPECT_EQ(Run("a.bmp old.bmp +BMPW=8 +BMPH=4"), kSilentSuccess);
}

TEST_P(EitherStart, KillLeavesTheOldDestinationAndTheSettings) {
    home.Write("qvimport.set", "SKIPVERIFY=ON\nMINE=1\n");
    dir.Write("old.bmp", "old");
    Program job{dir.Path(), SlowLine()};
    // Waits for output and not just for the start, so that a half-written file would exist to be
    // left behind.
    ASSERT_TRUE(OutputHasBegun(job));
    (engine ? *engine : job).Signal(SIGKILL);
    // With an engine, the engine is what gets killed and the waiting line must fail by itself.
    EXPECT_NE(job.Wait().status, 0);
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp", "old.bmp"));
    EXPECT_THAT(temp.Names(), IsEmpty());
    EXPECT_EQ(dir.ReadText("old.bmp"), "old");
    EXPECT_EQ(home.ReadText("qvimport.set"), "SKIPVERIFY=ON\nMINE=1\n");
    // Nothing left over from the killed process may stand in the way of the next line.
    EXPECT_EQ(Run("a.bmp old.bmp"), kSilentSuccess);
}

TEST_P(EitherStart, ArithmeticFaultEndsTheJobWithItsOwnError) {
    Program job{dir.Path(), SlowLine()};
    // The signal stands in for a real division fault in the middle of the work. The program must
    // turn it into an error for this job and remove its partial output.
    ASSERT_TRUE(OutputHasBegun(job));
    (engine ? *engine : job).Signal(SIGFPE);
    EXPECT_EQ(job.Wait(), (Outcome{1, "a.bmp: Error -234:  Math function returned an invalid answer.\n"}));
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp"));
}

// With an engine, the first to finish closes it under the others; a line that comes while another runs says it
// waits.
TEST_P(EitherStart, EightRunSideBySide) {
    // Elements of a list stay where they were built, so adding a run does not move the ones
    // already started.
    std::list<Program> runs;
    // Each run asks for its own width, from 8 to 64, so that a mix-up of settings or files between
    // them shows.
    for (int number = 1; number <= 8; ++number)
        runs.emplace_back(dir.Path(), Concat("a.bmp ", std::to_string(number),
                                             ".bmp +BMPUNITS=PIX +BMPW=", std::to_string(number * 8), " UNLOAD"));
    for (int number = 1; Program & run : runs) {
        // The waiting message is allowed with an engine but not otherwise, since separate
        // processes have nothing to wait for.
        EXPECT_THAT(run.Wait(), AnyOf(kSilentSuccess, GetParam() ? kSuccessAfterWaiting : kSilentSuccess));
        EXPECT_EQ(WidthOf(std::to_string(number) + ".bmp"), number * 8);
        ++number;
    }
    // Settings are saved when an engine unloads; runs on their own leave the home folder empty.
    EXPECT_EQ(home.Names().empty(), !GetParam());
}

TEST_F(CommandLine, ResidentEngineKeepsSettingsAndSavesThemOnUnload) {
    home.Write("qvisetup.set", "FROMSETUP=1\n");
    StartEngine();
    // A line without arguments is accepted and does nothing visible.
    EXPECT_EQ(Run(""), kSilentSuccess);
    // This line names no files and just sets tags. The next one relies on the engine having kept
    // them, and gets a width of 40.
    EXPECT_EQ(Run("+bmpunits=pix +BMPW=40 +TEMPPATH=" + dir.Path()), kSilentSuccess);
    EXPECT_EQ(Run("a.bmp out.bmp /unload"), kSilentSuccess);
    EXPECT_EQ(WidthOf("out.bmp"), 40);
    // The saved file joins the tags from the lines, in capitals, with those from the setup file
    // and the engine's own.
    EXPECT_THAT(home.ReadText("qvimport.set"),
                AllOf(HasSubstr("BMPUNITS=PIX"), HasSubstr("FROMSETUP=1"), HasSubstr("SKIPVERIFY=ON"),
                      HasSubstr("????FArial=Arial"), HasSubstr("TEMPPATH=" + dir.Path())));
    EXPECT_EQ(engine->Wait(), kSilentSuccess);
}

TEST_F(CommandLine, AnUnreadableSettingsFileIsReportedAndNeverReplaced) {
    // The line of 70,000 characters makes the file unreadable. The tags before it must not take
    // effect either, which is why the width is compared with 16 below.
    const std::string unreadable = "BMPUNITS=PIX\nBMPW=16\nNOTE=" + std::string(70'000, 'x') + "\n";
    home.Write("qvimport.set", unreadable);
    // The conversion itself succeeds, so the status is 0 and the message is the only sign.
    EXPECT_THAT(Run("a.bmp alone.bmp"), testing::FieldsAre(0, HasSubstr("qvimport.set: Error -252:")));
    StartEngine();
    EXPECT_EQ(Run("a.bmp served.bmp UNLOAD"), kSilentSuccess);
    // With an engine, the message comes from the engine's output and not from the line's, because
    // the engine reads the settings.
    EXPECT_THAT(engine->Wait().output, HasSubstr("qvimport.set: Error -252:"));
    EXPECT_NE(WidthOf("served.bmp"), 16);
    // Unloading would normally save the settings, which here would destroy what the user may still
    // want to repair.
    EXPECT_EQ(home.ReadText("qvimport.set"), unreadable);
}

TEST_F(CommandLine, ASetFileReplacesTheResidentEnginesSettingsForGood) {
    StartEngine();
    dir.Write("only.set", "MINE=1\n");
    EXPECT_EQ(Run("-only UNLOAD"), kSilentSuccess);
    EXPECT_EQ(engine->Wait(), kSilentSuccess);
    // The old tag must be gone from the saved file: the settings file takes the place of the
    // engine's tags and is not merged with them.
    EXPECT_THAT(home.ReadText("qvimport.set"), AllOf(HasSubstr("MINE=1"), Not(HasSubstr("SKIPVERIFY"))));
}

TEST_F(CommandLine, KilledEngineFailsItsLineAndDoesNotStopTheNextStart) {
    StartEngine();
    Program job{dir.Path(), SlowLine()};
    // The engine must have taken the job before it ends, or the line might run alone and succeed.
    ASSERT_TRUE(JobIsUnderWay(job));
    engine.reset();
    EXPECT_THAT(job.Wait(), testing::FieldsAre(1, HasSubstr("engine ended")));

    // What the dead engine left behind must hinder neither a run alone nor the start of a new
    // engine.
    EXPECT_EQ(Run("a.bmp alone.bmp"), kSilentSuccess);
    StartEngine();
    EXPECT_EQ(Run("a.bmp served.bmp UNLOAD"), kSilentSuccess);
    EXPECT_EQ(engine->Wait(), kSilentSuccess);
}

TEST_F(CommandLine, ALineThatComesWhileAJobRunsSaysItWaits) {
    StartEngine();
    Program job{dir.Path(), SlowLine()};
    // Makes sure that the engine is busy before the second line is sent.
    ASSERT_TRUE(JobIsUnderWay(job));
    Program next{dir.Path(), "a.bmp next.bmp"};
    EXPECT_EQ(job.Wait(), kSilentSuccess);
    EXPECT_EQ(next.Wait(), kSuccessAfterWaiting);
    EXPECT_THAT(dir.Names(), Contains("next.bmp"));
}

TEST_F(CommandLine, TerminatedEngineAbortsItsJobAndSavesItsSettings) {
    StartEngine();
    Program job{dir.Path(), SlowLine()};
    ASSERT_TRUE(JobIsUnderWay(job));
    // Unlike SIGKILL, this signal can be handled, so the engine gives up its job, saves its
    // settings and ends with success.
    engine->Signal(SIGTERM);
    EXPECT_EQ(job.Wait().status, 1);
    EXPECT_EQ(engine->Wait(), kSilentSuccess);
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp"));
    EXPECT_THAT(home.ReadText("qvimport.set"), Not(IsEmpty()));
}

TEST_F(CommandLine, WithoutIntregAFaultIsLeftToTheSystem) {
    home.Write("qvimport.set", "SKIPVERIFY=ON\nINTREG=OFF\n");
    // A sanitizer's own handler would otherwise take the signal; other builds ignore the setting.
    const std::string sanitizer =
        Concat(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "", ":handle_sigfpe=0");
    // The program started next inherits the variable. The setting stands after any that were
    // already there, so it is the one that counts.
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    Program job{dir.Path(), SlowLine()};
    ASSERT_TRUE(OutputHasBegun(job));
    job.Signal(SIGFPE);
    // The form in which a shell reports a death by signal: 128 + 8 = 136.
    EXPECT_EQ(job.Wait().status, 128 + SIGFPE);
}

// A size that no picture may have names the tag that asks for it, however many tags the line gives.
TEST_F(CommandLine, AValueOutOfBoundsNamesItsTag) {
    // Each case gives the tags and the one that the message must name. Values from the command
    // line are reported in capitals, as ABC shows, while those from a settings file further down
    // keep their spelling.
    const struct {
        const char* tags;
        const char* named;
    } cases[] = {
        {"+BMPUNITS=PIX +BMPW=70000 +BMPDEP=8 +BMPH=40 +BMPRES=96", "BMPW=70000"},
        {"+BMPUNITS=PIX +BMPH=40000 +BMPDEP=8", "BMPH=40000"},  // The width follows the height: 80,000.
        {"+BMPUNITS=IN +BMPW=-2", "BMPW=-2"},
        {"+BMPUNITS=FOO +BMPW=100", "BMPUNITS=FOO"},  // Not inches, which would be 562 MB.
        {"+BMPDEP=abc", "BMPDEP=ABC"},
    };
    for (const auto& [tags, named] : cases) {
        SCOPED_TRACE(tags);
        const std::string message = Concat("a.bmp: Error -1104:  Value out of bounds. (", named, ")\n");
        EXPECT_EQ(Run(Concat("a.bmp b.bmp ", tags)), (Outcome{1, message}));
        // The same line is then run through an engine, which must give the same message and still
        // unload cleanly.
        StartEngine();
        EXPECT_EQ(Run(Concat("a.bmp b.bmp ", tags, " UNLOAD")), (Outcome{1, message}));
        EXPECT_EQ(engine->Wait(), kSilentSuccess);
        CloseLinks();
        FileDelete(home.Path("qvimport.set"));  // Where the engine kept the tags.
    }
    dir.Write("drawing.qdm", QdmFile::Drawing(100, 100).Data());
    // One more than a signed 16-bit number can hold, and refused for a drawing as well, though the
    // height is small.
    EXPECT_EQ(Run("drawing.qdm b.bmp +BMPUNITS=PIX +BMPW=32768 +BMPH=10"),
              (Outcome{1, "drawing.qdm: Error -1104:  Value out of bounds. (BMPW=32768)\n"}));
    // Values from a stored file go through the same check and are named in the same way.
    home.Write("qvimport.set", "BMPUNITS=PIX\r\nBMPW=99999\r\n");
    EXPECT_EQ(Run("a.bmp b.bmp"), (Outcome{1, "a.bmp: Error -1104:  Value out of bounds. (BMPW=99999)\n"}));
    home.Write("qvimport.set", " bmpunits = Foo \r\nBMPW=100\r\n");
    EXPECT_EQ(Run("a.bmp b.bmp"), (Outcome{1, "a.bmp: Error -1104:  Value out of bounds. (BMPUNITS=Foo)\n"}));
    EXPECT_FALSE(FileExists(dir.Path("b.bmp")));
    home.Write("qvimport.set", " bmpunits = pix \r\nbmpw =\t+4 \r\n");  // As stored files may spell them.
    EXPECT_EQ(Run("a.bmp b.bmp"), kSilentSuccess);
    EXPECT_EQ(WidthOf("b.bmp"), 4);
}

// 75 bytes: a drawing of one bitmap of 44,975 by 44,975 pixels at 300 dpi, whose rows end at once.
ByteVector HugeBitmapDrawing() {
    ByteBuilder wpg;
    wpg.U8(0xFF).Text("WPC").U32(16).U8(1, 22, 2, 0).Fill(4);
    // A record starts with 0F, its type, a 0 and its length. The lengths here stay below 255, so
    // one byte is enough. The four records take 25, 18, 12 and 4 bytes, which with the 16 of the
    // header makes 75.
    const auto add = [&wpg](int type, const ByteBuilder& data) { wpg.U8(0x0F, type, 0, data.Size()).Add(data); };
    add(1, ByteBuilder{}.U16(300, 300).U8(0).Fill(8).U16(0, 0, 30000, 30000));
    add(27, ByteBuilder{}.U16(0, 0, 0, 30000, 30000, 300, 300));
    add(14, ByteBuilder{}.U16(44975, 44975).U8(4, 1, 0xFF, 0xFF));
    add(16, ByteBuilder{});
    return wpg.Data();
}

// A size that only the file gives is named, so that the user may ask for another: one of too many pixels, and one too
// wide for any band.
TEST_P(EitherStart, APictureThatOnlyItsFileMakesHugeNeedsASizeTag) {
    dir.Write("huge.wpg", HugeBitmapDrawing());
    QdmFile sheet = QdmFile::Drawing(40000, 10);
    // Marks the size as the file's own, so the message gives pixels and not a tag.
    sheet.description.flags.Set(DeviceFlag::PitchFromFile);
    dir.Write("wide.qdm", sheet.Data());
    EXPECT_EQ(Run("huge.wpg huge.bmp"),
              (Outcome{1, "huge.wpg: Error -1104:  Value out of bounds. (44975 x 44975 pixels)\n"}));
    EXPECT_EQ(Run("wide.qdm wide.bmp"),
              (Outcome{1, "wide.qdm: Error -1104:  Value out of bounds. (40000 x 10 pixels)\n"}));
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp", "huge.wpg", "wide.qdm"));
    // With a size from the user, the same file converts. This shows that the refusal concerned the
    // resulting size and not the file.
    EXPECT_EQ(Run("huge.wpg huge.bmp +BMPUNITS=PIX +BMPW=100"), kSilentSuccess);
    EXPECT_EQ(WidthOf("huge.bmp"), 100);
}

TEST_F(CommandLine, HelpPrintsTheUsageAndVersionTheVersion) {
    EXPECT_THAT(Run("--help"), testing::FieldsAre(0, StartsWith("Usage: qvimport SOURCE DEST")));
    EXPECT_THAT(Run("--version"), testing::FieldsAre(0, "Vimbra Import 1.0, the graphics import engine\n"));
}

}  // namespace
}  // namespace qv
