// The dialogs around a job: choosing its files, and following its progress.

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "app/dialogs/dialog_test.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/resource_list.h"
#include "app/dialogs/status_bar.h"
#include "app/job.h"
#include "app/messages.h"
#include "app/system_menu.h"
#include "base/path.h"
#include "platform/dialog/file_dialog.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/window/queue.h"
#include "support/bytes.h"

namespace qv {
namespace {

using namespace id::file;
using testing::ElementsAre;
using testing::HasSubstr;

// Drives the file dialogs and the progress of a job from start to result. The fixture fills a
// scratch directory and points OPENDIR at it; tests then reach the dialogs through Open, through a
// request string or through a command sent to the frame. Most look at the tags and at the job's
// state once the dialogs are done. The later tests run imports that succeed, fail or are
// cancelled, and paint the status bar into a bitmap.
class FileDialogs : public DialogTest {
protected:
    FileDialogs() {
        // The ampersand is deliberate test material: it has to survive in paths and must not act
        // as a mnemonic in labels.
        MakeDirectories(dir.Path("R&D"));
        // All the files hold the same small BMP, whatever their extension, so the lists can be
        // told apart by name alone.
        for (const char* name : {"a.PCX", "b.gif", "notes.doc", "plot.pgl", "halo.PAL", "R&D/c.bmp"})
            dir.Write(name, FlatBmp(4, 4));
        Set("OPENDIR=" + dir.Path());
    }

    // The script has to be queued before ChooseSource, which returns only once the dialog is over.
    // The result tells whether a source was chosen.
    bool Open(OpCode mode, Script script) {
        Next(std::move(script));
        app.job.opCode = mode;
        return ChooseSource(app);
    }
};

TEST_F(FileDialogs, TheListFollowsTheTypeAndTheTypeFollowsTheName) {
    // A name from an earlier job, which has to survive when the dialog is cancelled at the end.
    app.job.source.name = "former.gif";
    EXPECT_FALSE(Open(OpCode::Import, [](User& user) {
        // The .doc and .PAL files are left out because they match no known source format, and
        // c.bmp because it lies in a subdirectory.
        EXPECT_THAT(user.sees.Items(Files), ElementsAre("a.PCX", "b.gif", "plot.pgl"));
        user.Pick(Types, "PCX - PC Paintbrush");
        EXPECT_THAT(user.sees.Items(Files), ElementsAre("a.PCX"));
        EXPECT_EQ(user.sees.Text(Name), "*.pcx");
        // A typed pattern filters at once and ignores case. It names no single file, so there is
        // nothing yet to set options for.
        user.Type(Name, "*.GIF");
        EXPECT_THAT(user.sees.Items(Files), ElementsAre("b.gif"));
        EXPECT_FALSE(user.sees.IsEnabled(id::open::Options));
        // The extension alone picks the type, before anyone checks that the file exists. That
        // check comes with Ok.
        user.Type(Name, "missing.pgl");
        EXPECT_EQ(user.sees.SelectedText(Types), "PGL - HP Plotter 7475A");
        EXPECT_TRUE(user.sees.IsEnabled(id::open::Options));
        EXPECT_THAT(user.Refused(), HasSubstr("does not exist"));
        user.Pick(Types, "Known formats (...)");
        EXPECT_EQ(user.sees.Items(Files).size(), 3u);
        // A name without an extension does not close the dialog on Ok but narrows the list to the
        // files it could mean.
        user.Type(Name, "plot");
        user.Ok();
        EXPECT_THAT(user.sees.Items(Files), ElementsAre("plot.pgl"));
    }));
    EXPECT_EQ(app.job.source.name, "former.gif");
    EXPECT_EQ(app.job.opCode, OpCode::None);
}

TEST_F(FileDialogs, ImportConvertsAFileFromAnotherDirectory) {
    Next([](User& user) {
        EXPECT_EQ(user.sees.Caption(), "Pick one");
        EXPECT_THAT(user.sees.Items(Directories), ElementsAre("..", "R&D"));
        // Picking only selects the entry. The directory is entered by the double click, which is
        // reported as an action of its own.
        user.Pick(Directories, "R&D");
        user.Do({Directories, ControlAction::DoubleClicked});
        // The label shows the ampersand doubled, since a single one would underline the next
        // letter.
        EXPECT_THAT(user.sees.Text(DirectoryName), testing::EndsWith("/R&&D/"));
        user.Pick(Files, "c.bmp");
        user.Do({Files, ControlAction::DoubleClicked});
    });
    // The answer names the converted file, with the new type's extension in capitals and a space
    // behind it.
    EXPECT_EQ(Request(Concat("Import (WMF,BMP,Pick one,", dir.Path(), ')')), dir.Path("c.BMP "));
    EXPECT_EQ(Tags("OPENDIR"), dir.Path("R&D"));
}

TEST_F(FileDialogs, SeveralFilesConvertNothing) {
    EXPECT_FALSE(Open(OpCode::Convert, [](User& user) {
        user.Pick(Files, std::vector<std::string>{"a.PCX", "b.gif"});
        // Ok accepts the two files and closes the dialog, yet no single source comes out of it, so
        // the choice counts as not made.
        user.Ok();
        EXPECT_FALSE(IsWindow(user.sees.Handle()));
    }));
}

// The smallest rectangle round what differs from the background inside an entry's frame, between two columns.
gdi::Rect Inked(const ControlImage& image, PackedRgb background, int from = 1, int to = INT_MAX) {
    // Starts empty and stays so if every pixel matches the background.
    gdi::Rect box;
    for (int y = 1; y < image.height - 1; ++y) {
        // Both limits are clamped to the inside of the frame, so a caller may pass 0 and a value
        // beyond the width to cover the whole row.
        for (int x = std::max(from, 1); x < std::min(to, image.width - 1); ++x) {
            if (image.pixels[static_cast<std::size_t>(y * image.width + x)] != background)
                box = gdi::UnionRect(box, {x, y, x + 1, y + 1});
        }
    }
    return box;
}

TEST_F(FileDialogs, EachTypeShowsItsKeyAndItsNameInColumns) {
    constexpr PackedRgb kWindow = 0xFFFFFF;
    constexpr PackedRgb kHighlight = 0x000080;
    constexpr int kWidth = 200;
    // With a width of 200 the names begin at 2 + 40 = 42.
    constexpr int kNameColumn = 2 + kWidth / 5;
    EXPECT_FALSE(Open(OpCode::Import, [&](User& user) {
        auto& dialog = const_cast<Dialog&>(user.sees);
        const int pcx = IndexOfText(dialog.Items(Types), "PCX - PC Paintbrush");
        const auto draw = [&](int item, int height, bool selected = false) {
            return dialog.DrawItem({Types, item, selected, selected, kWidth, height, 13});
        };
        // A letter need not touch its column's edge, so its ink may begin up to two pixels further
        // right.
        const auto near = [](int from) { return testing::AllOf(testing::Ge(from), testing::Le(from + 2)); };

        const ControlImage plain = draw(pcx, 20);
        // The entry is measured in two parts, left and right of column 42, so that key and name
        // can be checked apart.
        const gdi::Rect key = Inked(plain, kWindow, 1, kNameColumn);
        const gdi::Rect name = Inked(plain, kWindow, kNameColumn);
        EXPECT_THAT(key.left, near(2));
        EXPECT_GT(key.Width(), 15);  // "PCX"
        EXPECT_LT(key.right, kNameColumn - 8);
        EXPECT_THAT(name.left, near(kNameColumn));
        EXPECT_GT(name.Width(), 80);                                            // "- PC Paintbrush"
        EXPECT_EQ(Inked(plain, kWindow, 0, kWidth + 1), UnionRect(key, name));  // The frame is the list's colour.
        // Twice the height leaves 20 more rows, half of them above the text, so moving it up by 10
        // must give the same box.
        EXPECT_EQ(Inked(draw(pcx, 40), kWindow).Moved(0, -10), UnionRect(key, name));  // Centred from top to bottom.

        const ControlImage chosen = draw(pcx, 20, true);
        // Selection changes the colours but must not shift the text.
        EXPECT_EQ(Inked(chosen, kHighlight), UnionRect(key, name));
        for (const int x : {0, 1, 2, kWidth - 1})
            EXPECT_EQ(chosen.pixels[static_cast<std::size_t>(x)], x % 2 == 0 ? 0 : kWindow) << x;  // Dotted.

        const gdi::Rect known = Inked(draw(kKnownFormatsEntry, 20), kWindow);
        EXPECT_THAT(known.left, near(2));
        EXPECT_GT(known.right, kNameColumn + 40);  // One text across both columns.

        // Without an item to draw, the image has no pixels at all.
        EXPECT_TRUE(dialog.DrawItem({Files, kNoSelection, false, false, kWidth, 20, 13}).pixels.empty());
    }));
}

// No entry of the destination types is one text, not even the first.
TEST_F(FileDialogs, EachDestinationTypeShowsItsKeyAndItsNameInColumns) {
    Supply(DialogId::ConvertTo, {form::Edit(Name), form::OwnerDrawn(form::DropList(Types))});
    // The command asks for the source first, so this script serves that dialog and the next one
    // the destination's.
    Next([this](User& user) { user.Type(Name, dir.Path("a.PCX")), user.Ok(); });
    Next([](User& user) {
        EXPECT_EQ(user.sees.Items(Types).front(), "BMP - Windows/OS2 Bitmap");
        // The limits match the test above: for a width of 200 the name column is 42, and the key
        // must end at least 8 pixels before it.
        const ControlImage first = const_cast<Dialog&>(user.sees).DrawItem({Types, 0, false, false, 200, 20, 13});
        EXPECT_LT(Inked(first, 0xFFFFFF, 1, 42).right, 34);
        EXPECT_THAT(Inked(first, 0xFFFFFF, 42).left, testing::AllOf(testing::Ge(42), testing::Le(44)));
    });
    // The second script leaves its dialog open, so it is cancelled and nothing is converted.
    SendMessage({app.frame, Msg::Command, kConvertCommand});
}

// The browser is a program of its own, started in the directory shown, and stands in for the dialog.
TEST_F(FileDialogs, TheBrowserStartsInTheDirectoryShownOrSaysWhyNot) {
    // Copied into a string, because the pointer from getenv may no longer hold once setenv has
    // run.
    const std::string path = std::getenv("PATH");
    // The directory does not exist yet, so the first attempt finds no browser and reports error 2.
    setenv("PATH", Concat(dir.Path("bin"), ':', path).c_str(), 1);
    EXPECT_FALSE(Open(OpCode::Open, [](User& user) {
        EXPECT_EQ(user.Refused(id::open::Browser), "QVImport: Unable to load Vimbra Browser.\nError Code = 2.\n");
        EXPECT_TRUE(IsWindow(user.sees.Handle()));
    }));

    MakeDirectories(dir.Path("bin"));
    // A shell script plays the browser and writes its first argument to a file, where the test can
    // read it.
    const std::string browser =
        dir.Write("bin/qvbrowse.exe", Concat("#!/bin/sh\necho \"$1\" > '", dir.Path("shown"), "'\n"));
    chmod(browser.c_str(), 0755);
    EXPECT_FALSE(Open(OpCode::Open, [](User& user) {
        user.Click(id::open::Browser);
        // A started browser closes the dialog, but no file was chosen, so Open still returns
        // false.
        EXPECT_FALSE(IsWindow(user.sees.Handle()));
    }));
    // The browser runs as a separate process, so its file may come late. The loop looks up to 300
    // times, 10 ms apart, and ends as soon as there is text.
    for (int look = 0; look < 300 && dir.ReadText("shown").empty(); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    // The environment belongs to the whole process, so later tests would otherwise search the
    // scratch directory too.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(dir.ReadText("shown"), dir.Path("dir.fld") + "\n");
}

TEST_F(FileDialogs, OptionsForTheClipboardAreTheSourcesAndThenTheProcessing) {
    // The inner scripts are queued from within the outer one, before the click on Options that
    // opens both dialogs in turn: first the pens, then the vector options.
    EXPECT_TRUE(Open(OpCode::CopyToClipboard, [this](User& user) {
        Next([](User& pens) { pens.Click(id::pen::Trim), pens.Ok(); });
        Next([](User& options) { options.Click(id::vector::Invert), options.Ok(); });
        user.Pick(Files, "plot.pgl");
        user.Click(id::open::Options);
        user.Ok();
    }));
    EXPECT_EQ(Tags("PGLMINMAX PGLWMFINV"), "ON ON");
    EXPECT_EQ(app.job.source.workPath, dir.Path("plot.pgl"));
}

TEST_F(FileDialogs, ThePaletteBesideThePictureIsOfferedAndKeepsItsCase) {
    // The picture is called Halo and the palette halo, so the match has to ignore case while the
    // stored path keeps the file's own spelling.
    const std::string item = Concat("SetSourceOptions (", dir.Path("Halo.cut"), ",2)");
    // A pattern followed by Ok only filters the list. The dialog is still open when the script
    // ends, is cancelled, and the request answers 0.
    Next([](User& user) { user.Type(Name, "*.pal"), user.Ok(); });
    EXPECT_EQ(Request(item), "0");
    Next([](User& user) { user.Ok(); });
    EXPECT_EQ(Request(item), "1");
    EXPECT_EQ(Tags("CUTIPAL"), dir.Path("halo.PAL"));
}

TEST_F(FileDialogs, AFolderFileLeadsToItsDirectory) {
    Next([](User& user) { user.Pick(Files, "c.bmp"), user.Ok(); });
    // No dir.fld has been written here, so its path alone must lead to the directory.
    EXPECT_TRUE(BrowseFolderFile(app, dir.Path("R&D/dir.fld")));
    EXPECT_EQ(app.job.source.path, dir.Path("R&D/c.bmp"));
}

TEST_F(FileDialogs, SaveAsCarriesTheSettingsFromTypeToType) {
    const auto chooseSource = [this](User& user) { user.Type(Name, dir.Path("R&D/c.bmp")), user.Ok(); };
    Next(chooseSource);
    // No destination dialog has been supplied yet, so the command ends after the source is chosen
    // and writes no file.
    SendMessage({app.frame, Msg::Command, kConvertCommand});
    EXPECT_FALSE(FileExists(dir.Path("R&D/c.BMP")));

    Supply(DialogId::ConvertTo, {form::Edit(Name), form::DropList(Types)});
    // Three tildes stand where a format's key would be. BMP~~~INV ends up as BMPBMPINV, while the
    // general rotation of 90 does not replace the 180 that BMP has of its own.
    Set("~~~ROT=90 BMP~~~INV=ON BMPROT=180 RDESTTYPE=BMP");
    dir.Write("R&D/taken.bmp", "");
    Next(chooseSource);
    Next([](User& user) {
        EXPECT_THAT(user.sees.Items(Types), ElementsAre("BMP - Windows/OS2 Bitmap", "QDM - Zenta Systems QDM"));
        user.Pick(Types, "QDM - Zenta Systems QDM");
        EXPECT_EQ(user.sees.Text(Name), "c.QDM");
        // Typing this name also leads back from QDM to BMP, which is why the file saved in the end
        // is new.BMP and no QDMROT remains.
        user.Type(Name, "taken.bmp");
        EXPECT_THAT(user.Refused(), HasSubstr("exists already"));
        user.Type(Name, "new");
        user.Ok();
    });
    SendMessage({app.frame, Msg::Command, kConvertCommand});
    EXPECT_TRUE(FileExists(dir.Path("R&D/new.BMP")));
    EXPECT_EQ(Tags("BMPBMPINV BMPROT QDMROT SAVEDIR"), "ON 180 - " + dir.Path("R&D"));
}

using JobProgress = DialogTest;

// A GIF of 640 x 640 pixels whose codes end after the first few: it fails while the pixels are read.
ByteVector EndlessGif() {
    ByteBuilder gif;
    // The flag 0x80 announces a table of two colours, whose six bytes follow.
    gif.Text("GIF87a").U16(640, 640).U8(0x80, 0, 0).Fill(6);
    // The image claims the full 640 x 640 pixels, but only two bytes of codes come after it and
    // nothing closes the data.
    gif.U8(0x2C).U16(0, 0, 640, 640).U8(0, 2, 2, 0x44, 0x01);
    return gif;
}

TEST_F(JobProgress, AnImportClosesItsDialogUnlessItFails) {
    const auto import = [this](const char* name, Bytes file) {
        const std::string path = dir.Write(name, file);
        return Request(Concat("ImportForFilter (", path, ',', PathGetExt(path), ",DIB)"));
    };
    const ByteVector picture = FlatBmp(640, 640);
    const Dialog* shown = nullptr;
    // The script does nothing but note the dialog, which is modeless and so is still there after a
    // failed import.
    Next([&](User& user) { shown = &user.sees; });
    EXPECT_EQ(import("in.gif", EndlessGif()), "-1010");
    // Has to stop the test on failure, because the pointer read next is only good while the dialog
    // exists.
    ASSERT_NE(app.job.progressDialog, kNoWindow);
    EXPECT_THAT(shown->Items(id::import::Lines), testing::Contains("Conversion Failed with code : -1010"));
    EXPECT_EQ(shown->Text(id::import::Cancel), "OK");

    // The reader refuses this one before the job has begun, so the host alone hears of it.
    EXPECT_EQ(import("in.bmp", Bytes{picture}.first(picture.size() / 2)), "-1010");
    // No script was queued either, so a dialog opened by this import would have failed the test as
    // unexpected.
    EXPECT_EQ(app.job.progressDialog, kNoWindow);

    // The click arrives while the import is running, and the answer differs from that of a
    // failure: -1011 instead of -1010.
    Next([](User& user) { user.Click(id::import::Cancel); });
    EXPECT_EQ(import("in.bmp", picture), "-1011");

    Next(
        [this](User& user) { EXPECT_EQ(user.sees.Items(id::import::Lines)[1], "Importing " + dir.Path("in.bmp...")); });
    EXPECT_THAT(import("in.bmp", picture), testing::EndsWith(",640,640"));
    EXPECT_EQ(app.job.progressDialog, kNoWindow);
    EXPECT_FALSE(app.job.busy);
}

TEST_F(JobProgress, AFailureBesideARestoredFrameShowsItsDetails) {
    // The progress dialog needs no controls here. It only has to open, so that the failure can
    // close it.
    Supply(DialogId::ConvertProgress, {});
    Supply(DialogId::FailureDetails, {form::List(id::details::Lines, 0, 0)});
    Next([](User&) {});
    // The details dialog opens after the progress dialog, and its two lines are the code and the
    // text for the status.
    Next([](User& user) {
        EXPECT_THAT(user.sees.Items(id::details::Lines), ElementsAre(HasSubstr("-1017"), StatusText(Status::Corrupt)));
    });
    app.job.errorBoxes = true;
    const WindowHandle dialog = app.connections.createConvertDialog();
    app.ReportResult(Status::Corrupt, {});
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(app.job.quietErrors);
}

TEST_F(JobProgress, TheStatusBarFillsAsFarAsTheJobHasGot) {
    gdi::Bitmap bar{400, 24, 24};
    gdi::Dc dc{bar};
    Set("STATUS=RED");
    app.job.percentDone = 50;
    // At 50 percent the two pixels lie on either side of the filled part's end: 341 is within it
    // and 395 beyond.
    StatusBarPaint(app, dc, bar.Bounds());
    EXPECT_EQ(dc.GetPixel({341, 4}), gdi::Colour(255, 0, 0));
    EXPECT_EQ(dc.GetPixel({395, 4}), gdi::Colour(192, 192, 192));
}

TEST_F(DialogTest, AboutWritesTheDateAsTheProfileAsks) {
    WriteProfileString("intl", "iDate", "2");
    WriteProfileString("intl", "sDate", ".");
    Next([](User& user) {
        // The setting 2 puts the year first. The day depends on the file, so only the shape of the
        // date is compared.
        EXPECT_THAT(user.sees.Text(id::about::FileDate), testing::MatchesRegex(R"([0-9]{4}\.[0-9]{2}\.[0-9]+)"));
        user.Click(id::about::Ok);
    });
    SendMessage({app.frame, Msg::SysCommand, kScAbout});
}

}  // namespace
}  // namespace qv
