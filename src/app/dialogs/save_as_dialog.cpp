// The Save As dialog, which chooses a job's destination. The settings follow the picture from type to type.

#include <algorithm>

#include "app/dialogs/control_ids.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/options_dialog.h"
#include "app/job.h"
#include "base/path.h"

namespace qv {
namespace {

using namespace id::file;
using enum Per;

// Runs the dialog that picks a destination file and format, and keeps the job record in step with
// it. ShowSaveAsDialog describes the source, builds the file request from it and runs the hook. On
// every change of type the hook updates job.dest and carries fitting settings over to the new
// format's keys. These go into a tag scope of their own, opened at the first change; it is merged
// when the dialog is accepted and discarded with the hook when it is cancelled.
enum class CarriedFor : std::uint8_t { Any, Rasters, Vectors };

// One row of settings that move together: for which formats, whose tags they are, and their key
// suffixes separated by spaces.
struct CarriedTags {
    CarriedFor destinations;
    Per owner;
    std::string_view suffixes;
};

// Settings that are missing here do not follow from one type to the next.
constexpr CarriedTags kCarriedTags[] = {
    {CarriedFor::Any, Dest, "DEP SFREQ UNITS W H A ROT"},
    {CarriedFor::Any, Pair, "CPROC COG REVBW BVIS INV REMAP OPAL HIST CONTRAST BRIGHT GAMMA REVEAL"},
    {CarriedFor::Any, Program, "FPRINT"},
    {CarriedFor::Rasters, Dest, "SCALING HR VR"},
    {CarriedFor::Rasters, Pair, "SMOOTH"},
    {CarriedFor::Vectors, Dest, "CRV STK"},
};

constexpr Binding kNotifyRow[] = {bind::Check(id::save::NotifyOverwrite, {Program, "OWNOTIFY"})};

// Counts the raster formats among the two. From raster to raster gives 2 and matches Rasters, from
// vector to vector gives 0 and matches Vectors, and a mixed change gives 1, which leaves the rows
// for Any.
bool IsCarried(CarriedFor destinations, FormatKind from, FormatKind to) {
    const int rasters = (from == FormatKind::Raster) + (to == FormatKind::Raster);
    return destinations == CarriedFor::Any || rasters == (destinations == CarriedFor::Rasters ? 2 : 0);
}

// Raster and vector sources remember their last destination type separately.
std::string_view DestTypeTag(const JobRecord& job) {
    return job.source.kind == FormatKind::Raster ? "RDESTTYPE" : "VDESTTYPE";
}

// The remembered type is passed over while it still needs a fax card, so that the dialog does not
// open with a question.
std::string UsualDestKey(const Engine& engine) {
    const std::string key = StrUpr(TagText(engine.tags, DestTypeTag(engine.job)));
    if (!key.empty() && !NeedsFaxCard(engine, key))
        return key;
    return engine.job.source.kind == FormatKind::Raster ? "BMP" : "WMF";
}

void DescribeSource(Engine& engine) {
    JobFile& source = engine.job.source;
    if (const FormatEntry* format = FormatFind(engine.sourceFormats, source.key)) {
        source.formatName = format->name;
        source.kind = format->kind;
    } else if (source.key == "CAP") {
        source.formatName = Text(TextId::ScreenCapture);
        source.kind = FormatKind::Raster;
    }
    // When an open document is saved, the document itself decides the kind, whatever its file
    // format says. Hence this comes last.
    if (const DocumentPtr document = DocCurrent(engine.documents); document && engine.job.dialogMode == OpCode::Save)
        source.kind = document->kind == DocumentKind::Raster ? FormatKind::Raster : FormatKind::Vector;
}

OpenFileName RequestOf(const Engine& engine) {
    const JobFile& source = engine.job.source;
    const std::string key = UsualDestKey(engine);
    OpenFileName request{.filters = BuildDestFilterList(engine, source.kind),
                         .directory = TagGet(engine.tags, "SAVEDIR").value_or(source.dir),
                         .name = Concat(source.name.substr(0, source.name.find('.')), '.', key),
                         .defaultExtension = key};
    // The patterns are compared in lower case, as "*.bmp". If none fits, the first filter is used.
    const auto filter = std::ranges::find(request.filters, "*." + StrLwr(key), &FileFilter::pattern);
    request.filterIndex = filter != request.filters.end() ? static_cast<int>(filter - request.filters.begin()) : 0;
    return request;
}

class SaveAsDlgHook final : public FileDialogWithHelp {
public:
    explicit SaveAsDlgHook(Engine& engine)
        : FileDialogWithHelp{engine,
                             engine.job.dialogMode == OpCode::Convert ? HelpContext::Convert : HelpContext::SaveAs,
                             RequestOf(engine)},
          job_{engine.job} {}

    void OnInit(Dialog& dialog) override {
        FileDialogWithHelp::OnInit(dialog);
        DlgLoad(dialog, engine_.tags, {}, kNotifyRow);
        // Records the type selected at the start, so that job_.dest is filled even if the user
        // never changes it. No settings are carried yet.
        FindDestFormatName(dialog);
    }

    void OnCommand(Dialog& dialog, ControlId id, ControlAction action) override {
        using namespace id::save;
        const bool clicked = action == ControlAction::Clicked;
        if (clicked && id == Options)
            return ShowOptions();
        if (clicked && id == Application)
            return ChooseApplication(dialog);
        if (clicked && id == NotifyOverwrite) {
            const ScopeSetAside aside{engine_.tags};
            DlgStore(dialog, engine_.tags, {}, kNotifyRow);
        }
        // Worked out before the command is passed on, because that command may be the OK that
        // needs the check. It includes a click on the box handled just above.
        const bool notify = TagEquals(engine_.tags, "OWNOTIFY", "ON");
        request_.check = notify ? FileCheck::OverwritePrompt : FileCheck::PathMustExist;
        // Save All takes the same way as OK.
        FileDialogWithHelp::OnCommand(dialog, id == SaveAll ? kIdOk : id, action);
    }

    void OnDrawItem(const Dialog& dialog, const ItemDrawing& drawing) override {
        if (drawing.control == Types)
            DrawFormatItem(dialog, drawing, TypeList::Destinations);
    }

    // Ends the scope of the carried settings, and keeps them.
    void MergeCarriedTags() {
        // The exchange leaves the member null, so a second call does nothing. The list itself
        // lives until the statement ends, long enough for the merge.
        if (prevDestTags_)
            static_cast<void>(TagListMerge(*std::exchange(prevDestTags_, nullptr)));
    }

private:
    void OnTypeChanged(Dialog& dialog) override {
        // Comes first, since the test for the fax card needs the new key in job_.dest.
        TakeType(dialog);
        if (NeedsFaxCard(engine_, job_.dest.key)) {
            // If no card is chosen, the usual type takes over. The filters are rebuilt before
            // selecting, because a card can put its own extension in place of FAX.
            const std::string key = SelectFaxType(engine_).value_or(UsualDestKey(engine_));
            SetFilters(dialog, BuildDestFilterList(engine_, job_.source.kind));
            SelectType(dialog, key);
        }
        ShowExtension(dialog);
    }

    void OnNameChanged(Dialog& dialog) override {
        // An extension that no type has leaves the selection as it is.
        SelectType(dialog, PathGetExt(dialog.Text(Name)));
        FileListRefresh(dialog);
    }

    // A name whose extension is no destination's gets that of the chosen type.
    bool Accepts(Dialog& dialog, const std::string& path) override {
        if (DlgFindListItem(dialog, Types, PathGetExt(path)) != kNoSelection)
            return true;
        // The name is corrected but not accepted at once, so the user sees the new extension
        // first.
        ShowExtension(dialog);
        return false;
    }

    void ShowExtension(Dialog& dialog) {
        PathParts parts = PathSplit(dialog.Text(Name));
        // Replaces an existing extension: "chart.pcx" becomes "chart.BMP" for the key BMP.
        parts.extension = job_.dest.key;
        SetName(dialog, PathJoin(parts));
    }

    void SelectType(Dialog& dialog, std::string_view key) {
        const int type = DlgFindListItem(dialog, Types, key);
        // Without a real change there is nothing to carry, so TakeType is not run.
        if (type == kNoSelection || type == dialog.Selection(Types))
            return;
        dialog.Select(Types, type);
        TakeType(dialog);
    }

    void TakeType(const Dialog& dialog) {
        // Has to be a copy, as FindDestFormatName overwrites job_.dest in place.
        const JobFile previous = job_.dest;
        FindDestFormatName(dialog);
        CarryPairTags(previous);
    }

    void FindDestFormatName(const Dialog& dialog) {
        JobFile& dest = job_.dest;
        // The default extension follows the type, along with the key in the job record.
        dest.key = request_.defaultExtension = DlgGetListItemKey(dialog, Types, dialog.Selection(Types));
        dest.resolvedKey = ResolvedKey(engine_, dest.key);
        pattern_ = "*." + dest.key;
        if (const FormatEntry* format = FormatFind(engine_.destFormats, dest.key)) {
            dest.formatName = format->name;
            dest.kind = format->kind;
        }
    }

    void CarryPairTags(const JobFile& previous) {
        // The source is the same on both sides; what differs is the destination.
        const TagPrefixes from{ResolvedKey(engine_, job_.source.key), previous.resolvedKey};
        const TagPrefixes to{from.source, job_.dest.resolvedKey};
        if (!prevDestTags_)
            return CarryViewTags(to);
        // Two types that resolve to one format share their keys.
        if (from.dest == to.dest)
            return;
        // The scope is copied before it is emptied. The copy supplies the old values, while the
        // empty scope keeps settings carried for the previous type from piling up.
        const auto old = TagListClone(*prevDestTags_);
        prevDestTags_->entries.clear();
        for (const CarriedTags& row : kCarriedTags) {
            if (!IsCarried(row.destinations, previous.kind, job_.dest.kind))
                continue;
            // The same suffix is looked up under the previous keys and written under the new ones.
            // From BMP to WMF, for instance, UNITS moves along but SCALING does not.
            for (const std::string_view suffix : Split(row.suffixes, ' '))
                CarryOneTag(*old, from.Key({row.owner, suffix}), to.Key({row.owner, suffix}));
        }
    }

    // The first type starts from the settings with which the picture is shown.
    void CarryViewTags(const TagPrefixes& to) {
        const DocumentPtr document = job_.dialogMode == OpCode::Save ? DocCurrent(engine_.documents) : nullptr;
        // Opened before the copy is made, which falls back on this scope when there is no document
        // with tags of its own.
        prevDestTags_ = TagListPushChild(engine_.tags);
        const auto shown = TagListClone(document && document->tags ? *document->tags : *prevDestTags_);
        // Reads the settings under the display key and files them under the new destination.
        TagLoadFormatKeys(*shown, *prevDestTags_, to.source, to.dest, kDisplayKey);
    }

    // A setting that the new destination has already is left as it is.
    void CarryOneTag(const TagList& old, const std::string& oldKey, const std::string& newKey) {
        if (const auto value = TagGet(old, oldKey); value && !TagGet(engine_.tags, newKey))
            TagSet(engine_.tags, newKey, *value);
    }

    void ShowOptions() {
        // The options dialogs read this context, for example to choose their unit lists or
        // caption.
        job_.optionsContext = OptionsContext::SaveAsDialog;
        // The question comes before OptionsDescInit, so that its answer is already stored when the
        // kind is determined.
        if (job_.source.kind != FormatKind::Raster || ResolvedKey(engine_, job_.source.key) == "PCL")
            DoDialog(engine_, DialogId::ForceRaster);
        const bool raster = OptionsDescInit(engine_, job_.dest.resolvedKey).kind == FormatKind::Raster;
        // A format with a dialog of its own gets that one; the others share the general raster or
        // vector options.
        DoDialog(engine_, FormatOptionsDialog(FormatSide::Destination, job_.dest.resolvedKey, engine_.tags)
                              .value_or(raster ? DialogId::RasterOptions : DialogId::VectorOptions));
    }

    void ChooseApplication(Dialog& dialog) {
        if (!DoDialog(engine_, DialogId::AppType))
            return;
        // The assignments of an application may include the destination type, so the usual key is
        // worked out afresh.
        SelectType(dialog, UsualDestKey(engine_));
        ShowExtension(dialog);
    }

    JobRecord& job_;
    std::unique_ptr<TagList> prevDestTags_;  // The innermost scope, from the first change of type on.
};

DialogId TemplateOf(OpCode mode) {
    if (mode == OpCode::Convert)
        return DialogId::ConvertTo;
    return mode == OpCode::Export ? DialogId::ExportFile : DialogId::SaveAsFile;
}

}  // namespace

FileDialogResult ShowSaveAsDialog(Engine& engine) {
    JobRecord& job = engine.job;
    // The operation is parked in dialogMode while the dialog runs. After a cancel opCode stays
    // None, so no job is left requested.
    job.dialogMode = std::exchange(job.opCode, OpCode::None);
    // Set before the hook loads its check box, which is thus ticked by default.
    if (!TagGet(engine.tags, "OWNOTIFY"))
        TagSetLocal(engine.tags, "OWNOTIFY", "ON");
    // Must precede the hook, whose file request depends on the kind of the source.
    DescribeSource(engine);
    SaveAsDlgHook hook{engine};
    if (!RunDialog(engine, TemplateOf(job.dialogMode), hook))
        return FileDialogResult::Cancelled;
    // Reached on acceptance alone; a cancelled dialog has returned already.
    hook.MergeCarriedTags();
    job.dest.path = hook.Chosen();
    JobSplitDest(job);
    job.opCode = job.dialogMode;
    const ScopeSetAside aside{engine.tags};
    // UsualDestKey offers this type the next time a picture of the same kind is saved.
    TagSet(engine.tags, DestTypeTag(job), job.dest.key);
    RememberDirectory(engine.tags, "SAVEDIR", job.dest.path);
    return FileDialogResult::Chosen;
}

}  // namespace qv
