// Every dialog of the program on a display, worked by a person from the keyboard.
// With QV_DIALOG_PICTURES naming a directory, each is also saved there as a picture, at the scale that
// QV_DIALOG_SCALE gives.

#include <future>

#include "app/dialogs/control_ids.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/file_dialogs.h"
#include "app/frame.h"
#include "app/settings.h"
#include "desktop/fixture.h"
#include "platform/dialog/file_dialog.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/text.h"

namespace qv {
namespace {

// What a person does meanwhile: "see TITLE NAME" waits until the window whose title ends so has the keyboard, and
// pictures it as NAME unless that is "-"; any other line is a command of xdotool.
struct Visit {
    std::function<void()> open;
    // The lines become part of a shell script, so a title with blanks needs quotes of its own.
    std::vector<std::string> steps;
    std::string writes = {};  // The settings that the dialog makes as it opens, whatever the answer.
};

class DialogsOnDisplay : public DesktopTest {
protected:
    DialogsOnDisplay() {
        // Qt reads the scale factor when the application starts, so it has to be set before the
        // display comes up.
        if (const char* scale = std::getenv("QV_DIALOG_SCALE"))
            setenv("QT_SCALE_FACTOR", scale, 1);
        ShowOnDisplay({});
        LoadSettings(app);
        CreateFrame(app);
        ConnectDialogs(app);
        app.job.optionsContext = OptionsContext::Processing;
        for (const char* name : {"a.pcx", "b.gif", "plan.pgl", "halo.pal", "fonts.sfp"})
            dir.Write(name, FlatBmp(4, 4));
        // Points the dialogs at the scratch directory, so that what they list does not depend on
        // the machine.
        for (const char* key : {"OPENDIR", "CUTPATH", "PCLFPATH"})
            TagSet(app.tags, key, dir.Path());
    }

    ~DialogsOnDisplay() override { DestroyWindow(app.frame); }

    // Converts nothing; it only describes a job, from which the dialogs take their formats. The
    // source key must be a known format, because the result of the search is used unchecked.
    void Convert(const char* source, const char* dest) {
        app.job.source.key = source;
        app.job.source.name = Concat("picture.", source);
        app.job.source.kind = FormatFind(app.sourceFormats, source)->kind;
        app.job.dest.resolvedKey = dest;
    }

    // A line for each window seen, "TITLE WIDTHxHEIGHT", or "NAME does not show".
    std::vector<std::string> Play(const Visit& visit) {
        // The function see polls up to 600 times with pauses of 0.05 seconds, so it gives up after
        // some 30 seconds or a little more. It empties w after each mismatch, so a value left
        // after the loop means that the window was found. The pause of 0.3 seconds gives the
        // window time to draw before it is pictured.
        std::string script = R"sh(see() {
            for i in $(seq 600); do
                w=$(xdotool getwindowfocus 2>/dev/null)
                case "$(xdotool getwindowname "$w" 2>/dev/null)" in *"$1") break;; esac
                w=; sleep 0.05
            done
            [ -n "$w" ] || { echo "$2 does not show"; return; }
            sleep 0.3
            [ -z "$QV_DIALOG_PICTURES" ] || [ "$2" = - ] || import -window "$w" "$QV_DIALOG_PICTURES/$2.png"
            xdotool getwindowgeometry "$w" | sed -n "s|.*Geometry: |$1 |p"
        }
        )sh";
        for (const std::string& step : visit.steps)
            script += step.starts_with("see ") ? step + '\n' : "xdotool " + step + '\n';
        home.Write("person", script);
        // The person needs a thread of their own, because a modal dialog keeps open() from
        // returning until a key closes it. With a deferred launch the script would start only at
        // get(), which would never be reached.
        auto person = std::async(std::launch::async, [this] { return home.Run("sh person >seen 2>&1"); });
        visit.open();
        // Waits for the script to end, so that its output is complete before it is read.
        EXPECT_EQ(person.get(), 0);
        std::vector<std::string> seen;
        const std::string text = home.ReadText("seen");
        for (const std::string_view line : Split(text, '\n')) {
            if (!line.empty())
                seen.emplace_back(line);
        }
        return seen;
    }

    // Lists the tags in their stored order, so the comparison also notices a tag that moved or one
    // added anywhere but at the end.
    std::string AllTags() const {
        std::string text;
        for (const Tag& tag : app.tags.entries)
            text += Concat(tag.key, '=', tag.value, ' ');
        return text;
    }

    Engine app{StartKind::Resident};
};

TEST_F(DialogsOnDisplay, EachShowsWithinTheScreenAndEscapeChangesNothing) {
    const auto modal = [this](DialogId dialog, const char* source, const char* dest = "BMP") {
        // The arguments are captured by value, because the visit runs long after this call has
        // returned.
        return [=, this] {
            Convert(source, dest);
            // About is the one dialog here that counts as accepted when Escape closes it.
            EXPECT_EQ(DoDialog(app, dialog), dialog == DialogId::About) << static_cast<int>(dialog);
        };
    };
    const auto fileDialog = [this](OpCode mode) {
        return [=, this] {
            // The operation decides the title that the person waits for: None shows Open, Convert
            // shows \"Convert From...\" and CopyToClipboard shows \"Import File\".
            app.job.opCode = mode;
            EXPECT_EQ(ShowOpenDialog(app), FileDialogResult::Cancelled);
        };
    };
    using enum DialogId;
    // The visits share one engine, so their order matters. The first raster visit writes BMPA=1,
    // and the later ones for the same formats expect no new tag because it is already there. In
    // the visit with the digits, a width of 12345678 brings up the range error, and the options
    // must have the keyboard again once that is closed.
    const Visit visits[] = {
        {modal(About, "PCX"), {"see 'About Vimbra Import' about", "key Escape"}},
        {modal(RasterOptions, "PCX"), {"see 'Raster Processing Options' raster", "key Escape"}, "BMPA=1 "},
        {modal(RasterOptions, "WMF", "WMF"), {"see 'Metafile Processing Options' metafile", "key Escape"}, "WMFA=1 "},
        {modal(VectorOptions, "PGL", "DXF"), {"see 'Vector Processing Options' vector", "key Escape"}, "DXFA=1 "},
        {modal(RasterOptions, "PCX"),
         {"see 'Raster Processing Options' -", "key alt+w 1 2 3 4 5 6 7 8 Return", "see Error range", "key Return",
          "see 'Raster Processing Options' -", "key Escape"}},
        {modal(Contrast, "PCX"), {"see 'Contrast and Brightness' contrast", "key Escape"}},
        {modal(Colours, "PCX"), {"see 'Reduce/Expand Colors' colours", "key Escape"}},
        {modal(Rotate, "PCX"), {"see 'Rotation Options' rotate", "key Escape"}, "ROTDIR=COUNTER "},
        {modal(ForceRaster, "PGL", "PCX"), {"see 'Force To Raster' force", "key Escape"}},
        {modal(CgmSource, "CGM"), {"see 'CGM Metafile Source Options' cgm", "key Escape"}},
        {modal(ClpSource, "CLP"), {"see 'Clipboard Source Options' clp", "key Escape"}},
        {modal(PcdSource, "PCD"), {"see 'Photo CD Source Options' pcd", "key Escape"}},
        {modal(PixSource, "PIX"), {"see 'PIX Source Options' pix", "key Escape"}},
        {modal(PicPens, "PIC"), {"see 'Lotus PIC Source Options' pic", "key Escape"}},
        {modal(PglPens, "PGL"), {"see 'HP Plotter PGL Source Options' pgl", "key Escape"}},
        {modal(PclSource, "PCL"),
         {"see 'HP LaserJet PCL Source Options' pcl", "key alt+a", "see 'Add HP PCL Font File' pclfont", "key Escape",
          "see 'HP LaserJet PCL Source Options' -", "key Escape"}},
        {fileDialog(OpCode::None), {"see Open open", "key Escape"}},
        {fileDialog(OpCode::Convert), {"see 'Convert From...' convertfrom", "key Escape"}},
        {fileDialog(OpCode::CopyToClipboard), {"see 'Import File' importfile", "key Escape"}},
        {[this] { EXPECT_FALSE(ShowCutPaletteDialog(app)); },
         {"see 'Dr. Halo CUT Source Options' cutpalette", "key Escape"}},
        {[this] { EXPECT_FALSE(ChooseFromFolder(app, dir.Path("dir.fld"))); },
         {"see 'Browse Folder' folder", "key Escape"}},
        {[this] {
             app.job.opCode = OpCode::ImportForFilter;
             app.job.source.path = dir.Path("a.pcx");
             const WindowHandle progress = app.connections.createImportDialog();
             // This dialog is not modal: creating it returns at once, so the test has to wait here
             // until Escape has closed the window.
             EXPECT_TRUE(Await([&] { return !IsWindow(progress); }));
         },
         {"see 'Vimbra Import Filter' import", "key Escape"}},
    };
    for (const Visit& visit : visits) {
        const std::string before = AllTags();
        const std::vector<std::string> seen = Play(visit);
        EXPECT_EQ(AllTags(), before + visit.writes) << visit.steps.front();
        // Without this stop, a script that printed nothing would pass, since the loop below would
        // have no line to check.
        ASSERT_FALSE(seen.empty()) << visit.steps.front();
        for (const std::string& line : seen) {
            unsigned width = 0;
            unsigned height = 0;
            // Titles contain blanks, so the size is looked for after the last one. A line \"about
            // does not show\" yields no numbers and fails here, which reports the missing window.
            EXPECT_EQ(std::sscanf(line.c_str() + line.rfind(' '), " %ux%u", &width, &height), 2) << line;
            EXPECT_LE(width, unsigned{VirtualDisplay::kWidth}) << line;
            EXPECT_LE(height, unsigned{VirtualDisplay::kHeight}) << line;
        }
    }
}

// The dialog hears where the keyboard goes.
struct Silent final : DialogProcedure {
    // The pointer is kept for the test to ask about the focus; it may be used only while the
    // window exists.
    void OnInit(Dialog& opened) override { dialog = &opened; }
    void OnCommand(Dialog&, ControlId, ControlAction) override {}
    Dialog* dialog = nullptr;
};

TEST_F(DialogsOnDisplay, AMnemonicTakesTheKeyboardToTheControlThatItsLabelNames) {
    struct Case {
        DialogId dialog;
        const char* keys;
        ControlId reached;
    };
    const Case cases[] = {
        {DialogId::OpenFile, "alt+d", id::file::Directories},   {DialogId::OpenFile, "alt+t", id::file::Types},
        {DialogId::OpenFile, "alt+n", id::file::Name},          {DialogId::RasterOptions, "alt+w", id::raster::Width},
        {DialogId::Contrast, "alt+g", id::contrast::GammaText},
    };
    for (const Case& each : cases) {
        const DialogTemplate layout = *LoadDialogTemplate(each.dialog);
        auto owned = std::make_unique<Silent>();
        // Taken before the procedure is moved into the dialog, which owns it from then on. The
        // reference must not be used after DestroyWindow.
        const Silent& seen = *owned;
        const WindowHandle window = CreateDialog(kNoWindow, layout, std::move(owned));
        PressIn(layout.caption, each.keys);
        EXPECT_TRUE(Await([&] { return seen.dialog->Focused() == each.reached; })) << each.keys;
        DestroyWindow(window);
        // The keys are sent by caption, and several cases in a row open the same dialog. The old
        // window must be gone first, or the next keys could reach it.
        EXPECT_TRUE(Await([&] { return !IsShown(layout.caption); }));
    }
}

TEST_F(DialogsOnDisplay, HelpOpensTheInstalledUserGuide) {
    const std::string path = Environment("PATH").value_or("");
    // A script of the same name, put first in the search path, records its arguments instead of
    // opening a viewer. The old path stays behind it, so other programs are still found.
    dir.Write("bin/xdg-open", Concat("#!/bin/sh\necho \"$@\" >", dir.Path("opened"), '\n'));
    dir.Run("chmod +x bin/xdg-open");
    setenv("PATH", Concat(dir.Path("bin"), ':', path).c_str(), 1);
    ShowDialogHelp(app, HelpContext::Processing);
    setenv("PATH", path.c_str(), 1);
    const std::string guide = InstallDirectory() + "share/doc/qvimport/user-guide.md";
    // The script runs as a separate process, so its file may appear only after the call has
    // returned.
    EXPECT_TRUE(Await([this] { return FileExists(dir.Path("opened")); }));
    EXPECT_EQ(dir.ReadText("opened"), guide + '\n');
    // The name alone is not enough: the guide has to exist in the installation under test.
    EXPECT_TRUE(FileExists(guide));
}

}  // namespace
}  // namespace qv
