// The Open dialog, which chooses a job's source and leads to its options.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/options_dialog.h"
#include "app/job.h"
#include "base/path.h"
#include "platform/home.h"
#include "platform/link/win_exec.h"
#include "platform/scoped_value.h"

namespace qv {
namespace {

using namespace id::file;

// Lets the user pick a job's source file, and opens the options that suit it. ShowOpenDialog moves
// the job's opCode into dialogMode before it builds the hook, because template, help topic and
// option rules all follow from that mode. While the dialog is open, OnNameChanged and
// OnTypeChanged keep name, type list and file list in step through typedKey_ and pattern_. The
// Options button borrows the job's source for a while; an accepted choice is written to it by
// TakeSource, and the opCode is then given back.
constexpr std::string_view kPaletteFileSource = "CUT";

DialogId TemplateOf(OpCode mode) {
    if (mode == OpCode::Convert)
        return DialogId::ConvertFrom;
    return mode == OpCode::CopyToClipboard || mode == OpCode::Import ? DialogId::ImportFile : DialogId::OpenFile;
}

// Import shares its template with CopyToClipboard, but its help topic is that of Open.
HelpContext HelpOf(OpCode mode) {
    if (mode == OpCode::Convert)
        return HelpContext::Convert;
    return mode == OpCode::CopyToClipboard ? HelpContext::CopyFile : HelpContext::Open;
}

void TakeSource(Engine& engine, const std::string& path) {
    JobFile& source = engine.job.source;
    source.path = path;
    // The path has to be in place before it is split, and the format is looked up last because
    // that needs the key. When the key is not in the source list, the name and kind are not set
    // here.
    JobSplitSource(engine.job);
    JobMakeSourcePath(engine);
    if (const FormatEntry* format = FormatFind(engine.sourceFormats, source.key)) {
        source.formatName = format->name;
        source.kind = format->kind;
    }
}

class OpenDlgHook final : public FileDialogWithHelp {
public:
    // The base class is built before mode_, so the help topic is taken from the job and not from
    // the member.
    explicit OpenDlgHook(Engine& engine)
        : FileDialogWithHelp{engine,
                             HelpOf(engine.job.dialogMode),
                             {.filters = BuildSourceFilterList(engine),
                              .directory = TagGet(engine.tags, "OPENDIR").value_or(PathGetDir(ProgramPath()))}},
          mode_{engine.job.dialogMode} {}

    void OnInit(Dialog& dialog) override {
        if (mode_ == OpCode::Import && !engine_.job.importCaption.empty())
            dialog.SetCaption(engine_.job.importCaption);
        FileDialogWithHelp::OnInit(dialog);
    }

    void OnCommand(Dialog& dialog, ControlId id, ControlAction action) override {
        const bool clicked = action == ControlAction::Clicked;
        if (clicked && id == id::open::Options)
            ShowOptions(dialog);
        else if (clicked && id == id::open::Browser)
            StartBrowser(dialog);
        else if (clicked && id == kIdOk)
            OnOk(dialog);
        else
            FileDialogWithHelp::OnCommand(dialog, id, action);
    }

    void OnDrawItem(const Dialog& dialog, const ItemDrawing& drawing) override {
        if (drawing.control == Types)
            DrawFormatItem(dialog, drawing, TypeList::Sources);
    }

private:
    bool Lists(const std::string& name) const override {
        // A pattern such as "*.*" also demands a known extension, so "notes.xyz" is hidden unless
        // some format has that key. A pattern such as "*.GIF" leaves the decision to the base
        // class, and so does the folder key.
        const bool anyExtension = pattern_.ends_with('*') && typedKey_ != kFolderKey;
        return FileDialog::Lists(name) && (!anyExtension || FormatKindOf(engine_, PathGetExt(name)));
    }

    void OnTypeChanged(Dialog& dialog) override {
        // Read before the base class runs, so that nothing it does to the list or the name can
        // change the answer. The name is then emptied, which OnNameChanged takes to mean every
        // known format.
        const bool knownFormats = dialog.Selection(Types) == kKnownFormatsEntry;
        FileDialog::OnTypeChanged(dialog);
        if (knownFormats)
            SetName(dialog, {});
    }

    void OnNameChanged(Dialog& dialog) override {
        const std::string name = dialog.Text(Name);
        const std::string extension = StrUpr(PathGetExt(name));
        // "photo.gif" gives GIF when that format is known; otherwise the key is emptied, and the
        // type list is left as it is.
        typedKey_ = FormatKindOf(engine_, extension) ? extension : "";
        const int type = typedKey_.empty() ? kNoSelection : DlgFindListItem(dialog, Types, typedKey_);
        if (name.empty()) {
            pattern_ = request_.filters[kKnownFormatsEntry].pattern;
            dialog.Select(Types, kKnownFormatsEntry);
        } else if (type != kNoSelection && dialog.Focused() != Files) {
            // Typing "photo.gif" selects the type but keeps the pattern, while "*.gif" also
            // narrows the list to "*.GIF". Moving through the file list does neither.
            dialog.Select(Types, type);
            if (name.starts_with('*'))
                pattern_ = "*." + typedKey_;
        }
        // HasOptions reads typedKey_, so the key must be up to date by now.
        dialog.Enable({id::open::Options}, !name.empty() && HasOptions());
        // Lists reads both pattern_ and typedKey_, so the refresh has to follow every change to
        // them.
        FileListRefresh(dialog);
        // "*.fax" asks for the card at once, but "page.fax" does not.
        if (NeedsFaxCard(engine_, typedKey_) && name.starts_with('*'))
            ChooseFaxCard(dialog);
    }

    void ChooseFaxCard(Dialog& dialog) {
        const auto key = SelectFaxType(engine_);
        // A key that still needs a card would meet the same question again in OnNameChanged, so
        // the name is cleared as if the choice had been cancelled.
        if (!key || NeedsFaxCard(engine_, *key))
            return SetName(dialog, {});
        // The filters are renewed before the name is set, so that the name is matched against the
        // new entries.
        SetFilters(dialog, BuildSourceFilterList(engine_));
        SetName(dialog, "*." + StrLwr(*key));
    }

    // Nothing takes several files at once.
    void OnOk(Dialog& dialog) {
        // Ends as if cancelled, so ShowOpenDialog reports no file and the opCode stays None. The
        // directory is still remembered for next time.
        if (dialog.SelectedItems(Files).size() > 1) {
            const ScopeSetAside aside{engine_.tags};
            RememberDirectory(engine_.tags, "OPENDIR", Directory());
            return dialog.End(false);
        }
        const std::string path = TypedPath(dialog);
        // "photo" becomes "photo.*", so the base class receives a pattern instead of a name
        // without extension. A directory is passed on as typed.
        if (!IsDirectory(path) && PathGetExt(path).empty())
            dialog.SetText(Name, dialog.Text(Name) + ".*");
        // Calls FileDialog by name: this class's own OnCommand would send OK straight back here.
        FileDialog::OnCommand(dialog, kIdOk, ControlAction::Clicked);
    }

    // Open and CopyToClipboard have options for every key but the folder key, since ShowOptions
    // has a general dialog to fall back on for them. The other modes need the palette source or a
    // format with a dialog of its own.
    bool HasOptions() const {
        const std::string key = ResolvedKey(engine_, typedKey_);
        return key != kFolderKey &&
               (mode_ == OpCode::Open || mode_ == OpCode::CopyToClipboard || key == kPaletteFileSource ||
                FormatOptionsDialog(FormatSide::Source, key, engine_.tags));
    }

    void ShowOptions(const Dialog& dialog) {
        JobRecord& job = engine_.job;
        // TakeSource overwrites the job's source so that the options dialogs can read it. This
        // puts the old one back on return, whatever the user chose.
        const ScopedValue source{job.source, job.source};
        TakeSource(engine_, TypedPath(dialog));
        // Must be set before the dialog is made, because OptionsDialog copies the context when it
        // is constructed.
        job.optionsContext = OptionsContext::OpenDialog;
        if (job.source.resolvedKey == kPaletteFileSource)
            ShowCutPaletteDialog(engine_);
        else if (const auto own = FormatOptionsDialog(FormatSide::Source, job.source.resolvedKey, engine_.tags))
            DoDialog(engine_, *own);
        else if (mode_ != OpCode::CopyToClipboard)
            DoDialog(engine_, DialogId::GenericOptions);
        // When copying, the processing options follow the source's own dialog, even if that was
        // cancelled.
        if (mode_ == OpCode::CopyToClipboard)
            ShowProcessingOptions();
    }

    void ShowProcessingOptions() {
        JobRecord& job = engine_.job;
        const bool raster = job.source.kind == FormatKind::Raster;
        job.optionsContext = OptionsContext::Processing;
        // The destination is filled in before DoDialog, because the dialog's constructor resolves
        // its key. Unlike the source, it is not put back afterwards.
        job.dest.kind = job.source.kind;
        job.dest.resolvedKey = raster ? "BMP" : "WMF";
        // For a source with the key WMF that is not of raster kind, VectorOptions is asked for
        // here, and DoDialog then turns it into RasterOptions.
        DoDialog(engine_, raster ? DialogId::RasterOptions : DialogId::VectorOptions);
    }

    void StartBrowser(Dialog& dialog) const {
        // Once the browser has started, this dialog closes without a choice. On failure it stays
        // open, and the alert shows the result number.
        if (const int result = WinExec({"qvbrowse.exe", Directory() + "dir.fld"}); result > kLastExecError)
            dialog.End(false);
        else
            Alert(dialog.Handle(), Text(TextId::CannotLoadBrowser, {std::to_string(result)}));
    }

    const OpCode mode_;
    std::string typedKey_;  // Empty unless the name has the extension of a known format.
};

}  // namespace

FileDialogResult ShowOpenDialog(Engine& engine) {
    JobRecord& job = engine.job;
    // Clearing the opCode up front makes every early return leave None. An import, for example,
    // has dialogMode Import and opCode None until a file is chosen, and then Import in both.
    job.dialogMode = std::exchange(job.opCode, OpCode::None);
    OpenDlgHook hook{engine};
    if (!RunDialog(engine, TemplateOf(job.dialogMode), hook))
        return FileDialogResult::Cancelled;
    TakeSource(engine, hook.Chosen());
    job.opCode = job.dialogMode;
    const ScopeSetAside aside{engine.tags};
    RememberDirectory(engine.tags, "OPENDIR", hook.Chosen());
    return FileDialogResult::Chosen;
}

}  // namespace qv
