// The course of an options dialog, and the descriptor of a destination's options.

#include "app/dialogs/options_dialog.h"

namespace qv {
namespace {

// Carries an options dialog from its tags to its controls and back, and works out what a
// destination's options offer. Loading and storing each run in a DraftScope: the first is dropped
// once the controls are filled, the second is committed only after DlgStore has accepted them.
// Prefixes made from the resolved source, destination and fax keys tell the rows which tags they
// stand for, so Prepare has to settle them before the load. OptionsDescInit rests on a choice
// between raster and vector, which depends on the key alone unless the context is Save As.
FormatKind OptionsKind(const Engine& engine, std::string_view key) {
    const JobRecord& job = engine.job;
    if (job.optionsContext != OptionsContext::SaveAsDialog)
        return EqualsIgnoringCase(key, kAnyRaster) ? FormatKind::Raster : FormatKind::Vector;
    if (job.dest.kind != FormatKind::Metafile)
        return job.dest.kind;
    // For the key WMF the tag is WMFRVFORCE: "R" means raster, another value means vector. Without
    // the tag, the source's kind decides.
    if (const auto forced = TagGet(engine.tags, Concat(key, "RVFORCE")))
        return EqualsIgnoringCase(*forced, "R") ? FormatKind::Raster : FormatKind::Vector;
    return job.source.kind;
}

}  // namespace

void DraftScope::Commit() {
    // The entries are moved out before the scope ends, and it ends before anything is written, so
    // that the writes land in the scope around it. Call this once at most, since scope_ is null
    // afterwards.
    const std::vector<Tag> changes = std::move(scope_->entries);
    scope_.reset();
    for (const Tag& change : changes) {
        // A missing tag is compared as if it were deleted, so deleting a tag that is not there
        // writes nothing.
        if (TagGet(tags_, change.key).value_or(std::string{kDeletedTag}) != change.value)
            TagSet(tags_, change.key, change.value);
    }
}

OptionsDialog::OptionsDialog(Engine& engine, HelpContext help, std::initializer_list<Binding> bindings)
    : engine_{engine},
      tags_{engine.tags},
      context_{engine.job.optionsContext},
      prefixes_{ResolvedKey(engine, engine.job.source.key), ResolvedKey(engine, engine.job.dest.resolvedKey),
                ResolvedKey(engine, "FAX")},
      help_{help},
      bindings_{bindings} {}

void OptionsDialog::OnInit(Dialog& dialog) {
    Prepare(dialog);
    // Opened after Prepare, whose tags are meant to stay, and never committed. AfterLoad still
    // sees the shown form; on return it is gone.
    const DraftScope shown{tags_};
    ToShownForm();
    DlgLoad(dialog, tags_, prefixes_, bindings_);
    AfterLoad(dialog);
}

void OptionsDialog::OnCommand(Dialog& dialog, ControlId id, ControlAction action) {
    const bool clicked = action == ControlAction::Clicked;
    if (clicked && id == okButton_)
        return Accept(dialog);
    // kIdCancel closes the dialog even when a derived class has given cancelButton_ another id.
    if (clicked && (id == cancelButton_ || id == kIdCancel))
        return dialog.End(false);
    if (clicked && id == helpButton_)
        return ShowDialogHelp(engine_, help_);
    DlgFollow(dialog, bindings_, id, action);
    OnControl(dialog, id, action);
}

void OptionsDialog::Accept(Dialog& dialog) {
    DraftScope draft{tags_};
    ToShownForm();
    // A refused value leaves the dialog open, and the draft is dropped with everything stored so
    // far.
    if (!DlgStore(dialog, tags_, prefixes_, bindings_))
        return;
    // Runs inside the draft, so tags are turned back from their shown form before Commit passes
    // them on.
    AfterStore(dialog);
    draft.Commit();
    dialog.End(true);
}

void OptionsDialog::UseViewedKeys() {
    // With no document on display the source prefix keeps the job's key.
    if (const DocumentPtr document = DocCurrent(engine_.documents))
        prefixes_.source = document->formatKey;
    if (context_ != OptionsContext::Processing)
        prefixes_.dest = context_ == OptionsContext::Clipboard ? "CLP" : kDisplayKey;
}

void OptionsDialog::PrefixCaption(Dialog& dialog, const std::string& name) const {
    dialog.SetCaption(Concat(name, ' ', dialog.Caption()));
}

void OptionsDialog::KeepForGood(std::string_view key) {
    TagSetLocal(tags_, key, TagText(tags_, key));
}

// The alias is resolved before the case is raised, so an alias written in small letters also comes
// out in capitals.
std::string ResolvedKey(const Engine& engine, std::string_view key) {
    std::string resolved{key};
    FormatResolveAlias(engine.tags, resolved);
    return StrUpr(resolved);
}

// The comparison is exact, so the key should come from ResolvedKey: "wmf" gives false.
bool IsMetafileKey(std::string_view key) {
    return key == "WMF" || key == "WPG" || key == "QDM" || key == "PCT";
}

ProcOptionsDesc OptionsDescInit(const Engine& engine, std::string_view key) {
    using enum ListId;
    // A kind of Metafile, which the source can pass on in Save As, is treated as vector here.
    if (OptionsKind(engine, key) != FormatKind::Raster)
        return {FormatKind::Vector, VectorUnits, VectorUnitCodes, None, CurveQualities};
    // A source without pixels has no size to take multiples of.
    if (engine.job.optionsContext == OptionsContext::SaveAsDialog && engine.job.source.kind != FormatKind::Raster)
        return {FormatKind::Raster, AbsoluteUnits, AbsoluteUnitCodes, Scalings};
    return {FormatKind::Raster, RasterUnits, RasterUnitCodes, Scalings};
}

}  // namespace qv
