// The dialogs that ask one question: raster or vector, which application, which fax card, and which picture.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/options_dialog.h"
#include "app/dialogs/procedures.h"
#include "app/settings.h"

namespace qv {
namespace {

// Asks single questions and turns the answers into tags. The base class loads and stores the bound
// controls; AfterStore then does what a binding cannot, such as spreading one chosen list item
// over several tags. That work is done by ApplyAppType and ApplyFaxCard, which take plain values
// and need no dialog.
constexpr char kAssignmentSeparator = '|';

// The whole dialog is one radio pair, whose answer is kept for the destination as RVFORCE. It
// names its own buttons, as its template has separate ids for them.
class ForceRaster final : public OptionsDialog {
public:
    explicit ForceRaster(Engine& engine) : OptionsDialog{engine, HelpContext::ForceRaster} {
        using namespace id::force;
        Bind({bind::Radio(Yes, No, {Per::Dest, "RVFORCE"}, ListId::ForceCodes)});
        okButton_ = Ok;
        cancelButton_ = Cancel;
        helpButton_ = Help;
    }
};

class AppType final : public OptionsDialog {
public:
    explicit AppType(Engine& engine) : OptionsDialog{engine, HelpContext::AppType} {}

private:
    void Prepare(Dialog& dialog) override {
        // The kind of the source selects both the list and the tag, so raster and vector pictures
        // each remember their own application.
        const bool raster = engine_.job.source.kind == FormatKind::Raster;
        list_ = raster ? ListId::RasterApplications : ListId::VectorApplications;
        // Shows the text before the first '|', or the whole item if it has none. Nothing is
        // skipped or sorted, so an index in the control is also the index in the list, on which
        // AfterStore relies.
        for (const std::string& item : ResListSplit(list_))
            dialog.AddItem(id::application::Names, item.substr(0, item.find(kAssignmentSeparator)));
        Bind({bind::Choice(id::application::Names, {Per::Program, raster ? "RAPPTYPE" : "VAPPTYPE"})});
    }

    void AfterStore(Dialog& dialog) override {
        ApplyAppType(tags_, ResListItem(list_, dialog.Selection(id::application::Names)), prefixes_.source);
    }

    // Set in Prepare, so that AfterStore looks the selection up in the same list.
    ListId list_ = ListId::None;
};

// One index serves three lists: names, types and extensions of the cards must stay in the same
// order and number.
class FaxCard final : public OptionsDialog {
public:
    explicit FaxCard(Engine& engine)
        : OptionsDialog{engine,
                        HelpContext::FaxCard,
                        {bind::List(id::card::Names, 0, {Per::Program, "FAXCARD"}, ListId::FaxCards)}} {}

private:
    void AfterStore(Dialog& dialog) override {
        // Without a selection the fax settings stay as they are.
        if (const int card = dialog.Selection(id::card::Names); card != kNoSelection)
            ApplyFaxCard(engine_, ResListItem(ListId::FaxCardTypes, card),
                         ResListItem(ListId::FaxCardExtensions, card));
    }
};

class ConvertQuery final : public OptionsDialog {
public:
    explicit ConvertQuery(Engine& engine) : OptionsDialog{engine, HelpContext::None} {
        cancelButton_ = id::query::Cancel;
    }

private:
    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        if (action != ControlAction::Clicked)
            return;
        // File and Screen just note the answer, and a later click replaces an earlier one. It is
        // stored when Ok accepts the dialog.
        if (id == id::query::Ok)
            Accept(dialog);
        else if (id == id::query::File || id == id::query::Screen)
            answer_ = id == id::query::File ? "F" : "S";
    }

    void AfterStore(Dialog&) override {
        // If neither button was clicked, CVTQUERY keeps its former value.
        if (!answer_.empty())
            TagSet(tags_, "CVTQUERY", answer_);
    }

    // Views a string literal, so it cannot dangle.
    std::string_view answer_;
};

}  // namespace

void ApplyAppType(TagList& tags, std::string_view item, std::string_view sourceKey) {
    for (const std::string_view assignment : Split(item, kAssignmentSeparator)) {
        const std::size_t equals = assignment.find('=');
        // This passes over the name at the start of the item, which is no assignment.
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = assignment.substr(0, equals);
        const std::string_view value = assignment.substr(equals + 1);
        // With the source key PCX, "?TIFCOMP=ON" sets PCXTIFCOMP to ON; a key without a wildcard
        // is used unchanged.
        TagSet(tags, KeyHasWildcard(key) ? Concat(sourceKey, key.substr(key.rfind('?') + 1)) : Concat(key), value);
        // A flavour brings its type along: its position in TiffFlavours picks the entry of
        // TiffTypes, so the two lists must run in parallel.
        if (EqualsIgnoringCase(key, "TIFFLAV"))
            TagSet(tags, "TIFTYPE", ResListItem(ListId::TiffTypes, ResListIndex(ListId::TiffFlavours, value)));
    }
}

void ApplyFaxCard(Engine& engine, const std::string& faxType, const std::string& extension) {
    // Two keys begin with the type itself: a type ABC sets ABCMAXWIDTH and ABCSCALE.
    const Tag settings[] = {
        {"FAXTYPE", faxType},
        {faxType + "MAXWIDTH", "ON"},
        {faxType + "SCALE", "OFF"},
        {"SRCFAXEXT", extension},
        {"DESTFAXEXT", extension},
        {"REMOVE_FAX", "1"},
        {"ALIAS_FAX_" + extension, "1"},
    };
    for (const Tag& setting : settings)
        TagSet(engine.tags, setting.key, setting.value);
    // Both calls come after the loop, so that they work with the complete set of new tags.
    ApplySettings(engine);
    RegisterExtensions(engine);
}

DlgProc ForceRasterDlgProc(Engine& engine) {
    return std::make_unique<ForceRaster>(engine);
}

DlgProc AppTypeDlgProc(Engine& engine) {
    return std::make_unique<AppType>(engine);
}

DlgProc FaxCardDlgProc(Engine& engine) {
    return std::make_unique<FaxCard>(engine);
}

DlgProc CvtQueryDlgProc(Engine& engine) {
    return std::make_unique<ConvertQuery>(engine);
}

}  // namespace qv
