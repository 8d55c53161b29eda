// The frame and its jobs within this process, with scripted dialogs.

#include "app/frame.h"

#include "app/engine_fixture.h"
#include "app/job.h"
#include "app/messages.h"
#include "app/progress.h"
#include "app/settings.h"
#include "app/system_menu.h"
#include "app/units.h"
#include "base/memory.h"
#include "platform/link/link.h"
#include "platform/link/socket.h"
#include "platform/profile.h"
#include "platform/window/queue.h"
#include "support/descriptors.h"
#include "support/picture.h"

namespace qv {
namespace {

using testing::ElementsAre;

using Frame = EngineTest;

// Drives the frame by DDE requests, system commands and progress calls, and checks the outcome in
// the settings, the window, the registry and profile, and the files of the test's directory.
// Dialogs are callbacks in app.connections, so a test decides what they answer. The tests of the
// frame each get an engine of their own, so no settings or job state pass between them; the unit
// conversions at the end need no engine.
TEST_F(Frame, StaysAnIconWithItsOwnMenu) {
    ShowWindow(app.frame, ShowState::Maximized);
    EXPECT_TRUE(IsIconic(app.frame));

    // With 3 the answer follows the toggle, 1 before it and 0 after; with 2 it is still 1 while
    // the options are off.
    EXPECT_EQ(Request("SetDestOptions (PCX,CMF,3)"), "1");
    Choose(kScToggleOptions);
    EXPECT_EQ(Request("SetDestOptions (PCX,CMF,3)"), "0");
    EXPECT_EQ(Request("SetDestOptions (PCX,CMF,2)"), "1");
    SendMessage({app.frame, Msg::InitMenuPopup});
    std::string menu;
    // An item without text adds only its bar, which is why a doubled bar stands where the menu has
    // a gap.
    for (const MenuItem& item : GetWindow(app.frame)->systemMenu)
        menu += item.text + '|';
    EXPECT_THAT(menu,
                testing::StartsWith("&Move||&Close||S&witch To...||&Load Default Settings|Show &Options Dialog||Copy"));

    std::optional<int> context;
    app.connections.showHelp = [&](const HelpRequest& request) { context = request.context; };
    // While help is pending, the command only asks for help on itself, so the options stay off.
    // That uses up the request, and the same command given again loads the defaults, which turn
    // the options back on.
    app.helpPending = true;
    Choose(kScLoadDefaults);
    EXPECT_EQ(context, 707);
    EXPECT_FALSE(FilterOptionsShown(app.tags));
    Choose(kScLoadDefaults);
    EXPECT_TRUE(FilterOptionsShown(app.tags));
}

TEST_F(Frame, DestinationOptionsFollowTheKindOfPicture) {
    std::vector<DialogId> shown;
    // The comma notes the dialog and then answers false, so no dialog is accepted and each request
    // returns -1.
    app.connections.doDialog = [&](DialogId dialog) { return shown.push_back(dialog), false; };
    // For DXF to BMP the number decides: 2 brings the raster dialog and 3 the vector one. With 2
    // throughout, PCX gets the raster dialog for QDM, the vector one for WMF and a separate one
    // for JPEG.
    for (const char* arguments : {"DXF,BMP,2", "DXF,BMP,3", "PCX,QDM,2", "PCX,WMF,2", "PCX,JPEG,2"})
        EXPECT_EQ(Request(Concat("SetDestOptions (", arguments, ")")), "-1");
    using enum DialogId;
    EXPECT_THAT(shown, ElementsAre(RasterOptions, VectorOptions, RasterOptions, VectorOptions, JpgDest));
}

TEST_F(Frame, ImportConvertsTheFileChosenFromAFolder) {
    // The open dialog yields a folder file, so the import must ask a second time, through
    // chooseFromFolder. The result takes its name from the picture chosen there, not from the
    // folder file, and the answer ends in a space.
    UserOpens(dir.Path("pictures.fld"));
    app.connections.chooseFromFolder = [this](const std::string&) { return dir.Write("Logo.bmp", FlatBmp(4, 4)); };
    EXPECT_EQ(Request(Concat("Import (wmf, qdm, Pick a file, ", dir.Path(), ")")), dir.Path("Logo.QDM "));
    EXPECT_EQ(app.job.importCaption, "Pick a file");
    EXPECT_THAT(dir.Names(), ElementsAre("Logo.QDM", "Logo.bmp"));
}

TEST_F(Frame, CopyFileKeepsItsDialogsSettingsApartUnlessMemorized) {
    int copies = 0;
    app.connections.copyFileToClipboard = [&] { ++copies; };
    app.connections.showOpenDialog = [this] {
        TagSet(app.tags, "CHOSEN", "1");
        return FileDialogResult::Chosen;
    };
    // What the dialog sets lands in menuScope and leaves the engine's own settings alone. With
    // MEMORIZE on, the same choice reaches app.tags; the copy is made both times.
    Choose(kScCopyFile);
    EXPECT_FALSE(TagGet(app.tags, "CHOSEN"));
    EXPECT_TRUE(TagGet(*app.menuScope, "CHOSEN"));
    TagSet(app.tags, "MEMORIZE", "ON");
    Choose(kScCopyFile);
    EXPECT_TRUE(TagGet(app.tags, "CHOSEN"));
    EXPECT_EQ(copies, 2);
}

TEST_F(Frame, ProgressIsThrottledAndShownInTheIcon) {
    JobStatus status;
    int percent = 30;
    // The callback reads the variable by reference, so assigning to percent moves the job on.
    JobAddProgress(status, ProgressId::RasterPass, 100, [&] { return percent; });
    JobAddWarning(status, Warning::GifText);
    TagSet(app.tags, "STATUS", "red");
    ASSERT_OK(ProgressCallback(app, status));
    percent = 60;
    // Puts the next report a minute further off, so the step to 60 comes too early to be shown and
    // the icon stays at 30.
    app.job.shown.nextTick += 60'000;
    ASSERT_OK(ProgressCallback(app, status));
    EXPECT_THAT(GetWindow(app.frame)->progress.value(), testing::FieldsAre(30, IconProgress::Fill::Red));
    EXPECT_EQ(app.job.statusText, WarningText(Warning::GifText));

    SendMessage({app.frame, kUmJobDone});
    EXPECT_FALSE(GetWindow(app.frame)->progress);
    EXPECT_EQ(app.job.statusState, StatusState::Error);
}

// The parts of a job weigh their own share, and a new pass may count from less than the last one had done.
TEST_F(Frame, ProgressOnlyRisesWithinAJob) {
    JobStatus status;
    int percent = 0;
    JobAddProgress(status, ProgressId::RasterPass, 100, [&] { return percent; });
    std::vector<int> shown;
    const auto report = [&](int reported) {
        percent = reported;
        // Lifts the throttle, or reports in such quick succession would be passed over.
        app.job.shown.nextTick = 0;
        ASSERT_OK(ProgressCallback(app, status));
        shown.push_back(app.job.percentDone);
    };
    // A fall is held at the highest value so far: 10 after 17 shows 17, and 60 after 65 shows 65.
    // The end of the job clears that mark, so the 5 of the next one is shown as it is.
    for (const int reported : {8, 17, 10, 65, 60, 95})
        report(reported);
    EXPECT_THAT(shown, testing::ElementsAre(8, 17, 17, 65, 65, 95));
    SendMessage({app.frame, kUmJobDone});
    report(5);
    EXPECT_EQ(shown.back(), 5);
}

// The division would only fault again: the job fails, and the engine ends with its settings saved.
TEST_F(Frame, ADivisionByZeroEndsTheJobAndTheEngineCleanly) {
    StandardErrorConsole console;
    app.console = &console;
    app.job.busy = true;
    app.job.source.path = "a.bmp";
    TagSet(app.tags, "MINE", "1");
    // The statement runs in a child process, whose exit code and standard error are compared here.
    // The saved settings come back only through the file, as the child's memory is lost.
    EXPECT_EXIT(DivideByZero(), testing::ExitedWithCode(1), "a.bmp: Error -234:  Math function");
    EXPECT_THAT(home.ReadText("qvimport.set"), testing::HasSubstr("MINE=1"));
    // The console is a local that is gone before the fixture destroys the frame, and the exit in
    // the child left this process's job marked busy.
    app.console = nullptr;
    app.job.busy = false;
}

TEST_F(Frame, SavesItsSettingsThoughClientsHoldEveryDescriptor) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The sanitizers check memory through a pipe, and take any descriptor to be left as a fault.";
#endif
    ASSERT_EQ(ListenAsEngine(), 0);
    std::vector<Connection> clients;
    for (int client = 0; client < 3; ++client)
        clients.push_back(Connection::ToEngine().value());
    TagSet(app.tags, "MINE", "1");
    {
        // Allows three descriptors beyond those kept back, one for each client to be linked. The
        // shortage must last until the frame is destroyed, which saves the settings, and ends with
        // the block, before the file is read.
        const ScarceDescriptors scarce{kDescriptorsKeptBack + 3};
        // Linking may take several rounds; the bound turns a link that never comes into a failure
        // instead of a hang.
        for (int round = 0; round < 100 && LinkedProcesses().size() < clients.size(); ++round)
            ServeLinks();
        ASSERT_EQ(LinkedProcesses().size(), clients.size());
        DestroyWindow(app.frame);
    }
    EXPECT_THAT(home.ReadText("qvimport.set"), testing::HasSubstr("MINE=1"));
    CloseLinks();
}

TEST_F(Frame, ShortageOfMemoryAbortsTheJobBeforeItClosesTheFrame) {
    app.job.source.path = dir.Write("a.bmp", FlatBmp(64, 64));
    JobSplitSource(app.job);
    JobMakeSourcePath(app);
    const Status result = WithSourceDocument(app, OpCode::Convert, [&](const DocumentPtr& document) {
        // No allocation of the largest possible size can succeed. The conversion after it then
        // ends as UserAbort, and no out.bmp is left behind.
        EXPECT_EQ(MemAlloc(~std::size_t{0}), nullptr);
        return DocConvert(app.documents, document, app.tags, {dir.Path("out.bmp")}, "BMP");
    });
    EXPECT_EQ(result, Status::UserAbort);
    // The frame's closing waits in the message queue, so the job can still return through a live
    // frame; pumping the messages carries it out.
    EXPECT_TRUE(IsWindow(app.frame));
    PumpMessages();
    EXPECT_FALSE(IsWindow(app.frame));
    EXPECT_THAT(dir.Names(), ElementsAre("a.bmp"));
}

TEST_F(Frame, RegistersOnlyExtensionsThatAreFreeOrItsPredecessors) {
    // Three cases: .pcx belongs to another program and is kept, .gif holds a predecessor's class
    // and is taken over, and the profile's entry for tga is kept because it names another program.
    RegSetValue(".pcx", "PaintProgram");
    RegSetValue(".gif", "QVWIN1.0");
    WriteProfileString("Extensions", "tga", "other ^.tga");
    RegisterExtensions(app);
    EXPECT_EQ(RegQueryValue(".pcx"), "PaintProgram");
    EXPECT_EQ(RegQueryValue(".gif"), "QVPRO");
    EXPECT_FALSE(RegQueryValue(".txt"));
    EXPECT_EQ(GetProfileString("Extensions", "tga"), "other ^.tga");
    EXPECT_THAT(GetProfileString("Extensions", "gif").value(), testing::EndsWith(" ^.gif"));
}

TEST(Units, ConvertRoundAndPrint) {
    // 2.54 cm is one inch, or 300 pixels at 300 to the inch. Next, 600 pixels are 2 inches, which
    // is 0.5 of 4. A unit that is not known, such as FEET, gives 0.
    EXPECT_DOUBLE_EQ(UnitConvert("cm", "PIX", 2.54, 300, 0), 300);
    EXPECT_DOUBLE_EQ(UnitConvert("PIX", "MULT", 600, 300, 4), 0.5);
    EXPECT_EQ(UnitConvert("IN", "FEET", 12, 300, 1), 0);
    // 1.3 is 2.6 steps of 0.5, which rounds to 3 steps.
    EXPECT_EQ(RoundToStep(1.3, 0.5), 1.5);
    EXPECT_EQ(RealToText(2.5) + ' ' + RealToText(300), "2.5 300");

    TagList tags;
    TagSet(tags, "BMPHR", "847");
    // A vertical value of 0 must not disturb the horizontal one, which goes from 847 to 300 and
    // back without loss.
    TagSet(tags, "BMPVR", "0");
    TagResToDpi(tags, "BMP");
    EXPECT_EQ(TagGetInt(tags, "BMPHR"), 300);
    TagResFromDpi(tags, "BMP");
    EXPECT_EQ(TagGetInt(tags, "BMPHR"), 847);
}

}  // namespace
}  // namespace qv
