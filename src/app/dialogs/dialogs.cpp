// The table from dialog to procedure, the About box, and the user guide.

#include "app/dialogs/dialogs.h"

#include <algorithm>

#include "app/dialogs/control_ids.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/layouts.h"
#include "app/dialogs/options_dialog.h"
#include "app/dialogs/procedures.h"
#include "app/system_menu.h"
#include "app/texts.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/link/win_exec.h"
#include "platform/program_facts.h"
#include "platform/window/window.h"

namespace qv {
namespace {

using enum DialogId;

// Opens dialogs by their id and installs the callbacks through which the engine asks for dialogs,
// progress windows and help. A request reaches DoDialog, which finds the id in kProcedures, makes
// a fresh procedure and hands it to RunDialog; that fetches the template and runs the dialog above
// the innermost one open. Progress dialogs take their template from the same place but are created
// on the frame and returned as a handle. The callbacks hold the engine by reference, so it must
// outlive them and stay where it is.
struct ProcedureRow {
    DialogId dialog;
    DlgProc (*make)(Engine&);
};

// DoDialog returns false for an id that has no row here. The file choosers have none, because they
// are run through RunDialog with a procedure that their caller has built.
constexpr ProcedureRow kProcedures[] = {
    {About, AboutDlgProc},
    {RasterOptions, RasterOptsDlgProc},
    {VectorOptions, VectorOptsDlgProc},
    {Remap, RemapDlgProc},
    {Rotate, RotateDlgProc},
    {FaxCard, FaxCardDlgProc},
    {AppType, AppTypeDlgProc},
    {PicPens, PenDlgProc},
    {PglPens, PenDlgProc},
    {PixSource, PixSrcDlgProc},
    {FaxDest, FaxDestDlgProc},
    {TifDest, TifDestDlgProc},
    {EpsDest, EpsDestDlgProc},
    {ForceRaster, ForceRasterDlgProc},
    {PclSource, PclSrcDlgProc},
    {Contrast, ContrastDlgProc},
    {Colours, ColorsDlgProc},
    {CgmSource, CgmSrcDlgProc},
    {GenericOptions, GenericOptsDlgProc},
    {ConvertQuery, CvtQueryDlgProc},
    {IcoDest, IcoDestDlgProc},
    {JpgDest, JpgDestDlgProc},
    {PcdSource, PcdSrcDlgProc},
    {ClpSource, ClpSrcDlgProc},
};

// The innermost modal dialog, else the frame.
WindowHandle TopWindow(const Engine& engine, WindowHandle window) {
    for (const WindowHandle child : ChildWindows(window)) {
        // The progress dialog is passed over, so it does not become the owner of a new dialog.
        // With dialog A on the frame and dialog B on A, the search goes from the frame to A to B
        // and returns B.
        if (GetWindow(child)->className == kDialogClass && child != engine.job.progressDialog)
            return TopWindow(engine, child);
    }
    return window;
}

WindowHandle CreateProgressDialog(Engine& engine, DialogId dialog, DlgProc (*make)(Engine&)) {
    // With no display or no template the result is kNoWindow, and make is not called, so no
    // procedure comes into being.
    auto contents = CurrentDialogDisplay() ? engine.connections.dialogTemplate(dialog) : std::nullopt;
    return contents ? CreateDialog(engine.frame, *std::move(contents), make(engine)) : kNoWindow;
}

// The one guide holds every topic.
void OpenUserGuide(const Engine& engine) {
    constexpr std::chrono::milliseconds kUntilStarted{300};
    const std::string guide = InstallDirectory() + "share/doc/qvimport/user-guide.md";
    // The file is looked for first, so a missing guide leads straight to the alert without
    // starting a program. With no display neither happens.
    if (CurrentDialogDisplay() && (!FileExists(guide) || WinExec({"xdg-open", guide}, kUntilStarted) <= kLastExecError))
        Alert(TopWindow(engine, engine.frame), Text(TextId::CannotOpenGuide, {guide}));
}

struct AboutBox final : DialogProcedure {
    void OnInit(Dialog& dialog) override {
        using namespace id::about;
        dialog.Change(Logo, [](Control& logo) { logo.image = AboutLogo(); });
        dialog.SetText(Product, Text(TextId::AboutLine));
        dialog.SetText(FileDate, ProgramFileDate());
        dialog.SetText(FreeResources, std::to_string(FreeResourcesPercent()) + '%');
    }

    void OnCommand(Dialog& dialog, ControlId, ControlAction action) override {
        // The control's id is not looked at: a click on whichever control closes the box, and the
        // result is true.
        if (action == ControlAction::Clicked)
            dialog.End(true);
    }
};

}  // namespace

DlgProc AboutDlgProc(Engine&) {
    return std::make_unique<AboutBox>();
}

void ConnectDialogs(Engine& engine) {
    Connections& to = engine.connections;
    to.doDialog = [&engine](DialogId dialog) { return DoDialog(engine, dialog); };
    to.showOpenDialog = [&engine] { return ShowOpenDialog(engine); };
    to.showSaveAsDialog = [&engine] { return ShowSaveAsDialog(engine); };
    to.showCutPaletteDialog = [&engine] { return ShowCutPaletteDialog(engine); };
    to.chooseFromFolder = [&engine](const std::string& folderFile) { return ChooseFromFolder(engine, folderFile); };
    to.createImportDialog = [&engine] { return CreateProgressDialog(engine, ImportProgress, CvtImportDlgProc); };
    to.createConvertDialog = [&engine] { return CreateProgressDialog(engine, ConvertProgress, ConvertDlgProc); };
    // The request's topic is dropped here, so the context number that ShowDialogHelp passes has no
    // effect on what opens.
    to.showHelp = [&engine](const HelpRequest&) { OpenUserGuide(engine); };
}

bool DoDialog(Engine& engine, DialogId dialog) {
    if (!CurrentDialogDisplay())
        return HasTemplate(dialog);
    // This comes before the lookup, so that procedure and template both belong to the new id. A
    // source whose key resolves to WMF, for example, gets RasterOptions when VectorOptions was
    // asked for.
    if (dialog == VectorOptions && IsMetafileKey(ResolvedKey(engine, engine.job.source.key)))
        dialog = RasterOptions;
    const auto* row = std::ranges::find(kProcedures, dialog, &ProcedureRow::dialog);
    // The procedure is a temporary that lives to the end of this expression, which is just long
    // enough for RunDialog to use it by reference.
    return row != std::end(kProcedures) && RunDialog(engine, dialog, *row->make(engine));
}

bool RunDialog(Engine& engine, DialogId dialog, DialogProcedure& procedure) {
    const Occupation occupation{engine, Occupation::Kind::Shared};
    auto contents = engine.connections.dialogTemplate(dialog);
    // A missing template gives false, just as a cancelled dialog does, so callers cannot tell the
    // two apart.
    return contents && DialogBox(TopWindow(engine, engine.frame), *std::move(contents), procedure);
}

void ShowDialogHelp(const Engine& engine, HelpContext context) {
    // Until ConnectDialogs has set the callback, a request for help does nothing.
    if (engine.connections.showHelp)
        engine.connections.showHelp({HelpFilePath(), static_cast<int>(context)});
}

}  // namespace qv
