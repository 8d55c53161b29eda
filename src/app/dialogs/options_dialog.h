// What the options dialogs share: a table of bound controls, and OK, Cancel and Help.

#pragma once

#include "app/dialogs/dialogs.h"
#include "app/dialogs/tag_controls.h"

namespace qv {

// An innermost scope whose changes are dropped, unless they are committed.
class DraftScope {
public:
    explicit DraftScope(TagList& tags) : tags_{tags}, scope_{TagListPushChild(tags)} {}

    // Ends the scope. The one around it receives those tags that differ from what it sees.
    void Commit();

private:
    TagList& tags_;
    std::unique_ptr<TagList> scope_;
};

// The controls are stored all together or, when one is out of range, not at all.
class OptionsDialog : public DialogProcedure {
public:
    OptionsDialog(Engine& engine, HelpContext help, std::initializer_list<Binding> bindings = {});

    void OnInit(Dialog& dialog) override;
    void OnCommand(Dialog& dialog, ControlId id, ControlAction action) override;

protected:
    // Chooses the keys and the rows. A tag that is set here stays, however the dialog ends.
    virtual void Prepare(Dialog&) {}

    // Turns tags into the form in which the controls hold them, for the length of a load or a store.
    virtual void ToShownForm() {}
    virtual void AfterLoad(Dialog&) {}

    // Every control has been stored. Turns the tags back, and writes those that have no control.
    virtual void AfterStore(Dialog&) {}
    virtual void OnControl(Dialog&, ControlId, ControlAction) {}

    void Bind(std::initializer_list<Binding> rows) { bindings_.insert(bindings_.end(), rows); }
    void Accept(Dialog& dialog);
    std::string Key(Per owner, std::string_view suffix) const { return prefixes_.Key({owner, suffix}); }

    // Takes the keys from the picture on display and its pseudo-destination, where the context calls for that.
    void UseViewedKeys();
    void PrefixCaption(Dialog& dialog, const std::string& name) const;

    // Lets a setting outlast the request in which it is made.
    void KeepForGood(std::string_view key);

    Engine& engine_;
    TagList& tags_;
    const OptionsContext context_;
    TagPrefixes prefixes_;
    HelpContext help_;
    ControlId okButton_ = kIdOk;
    ControlId cancelButton_ = kIdCancel;
    ControlId helpButton_ = kIdHelp;

private:
    std::vector<Binding> bindings_;
};

// Upper-cased, and after its alias.
std::string ResolvedKey(const Engine& engine, std::string_view key);

// Such a source may hold both rasters and vectors.
bool IsMetafileKey(std::string_view key);

// What a destination's options offer.
struct ProcOptionsDesc {
    FormatKind kind;
    ListId unitNames;
    ListId unitCodes;
    ListId scalings = ListId::None;
    ListId curveNames = ListId::None;
};

constexpr std::string_view kAnyRaster = "RASTER";
constexpr std::string_view kAnyVector = "VECTOR";

constexpr ValueRange kSizeRange{0, 999999.99};

ProcOptionsDesc OptionsDescInit(const Engine& engine, std::string_view key);

}  // namespace qv
