// The colour remap dialog. A tag RGBrrggbb holds the replacement of that colour; each entry shows both.

#include "app/dialogs/adjustment_dialog.h"
#include "app/dialogs/control_ids.h"
#include "app/dialogs/procedures.h"
#include "platform/dialog/colour_dialog.h"
#include "raster/correction.h"

namespace qv {
namespace {

using namespace id::remap;

// Edits the colour replacements that are stored as tags. AfterLoad fills the list from the tags in
// force. Changes and deletions then alter the list at once but are merely noted in changes_, and
// AfterStore writes them to the tags when the dialog is accepted. A dialog that is cancelled
// therefore leaves the tags alone.
constexpr std::string_view kPairTags = "RGB";
// The length of a colour as rrggbb, both in the key after its prefix and in the value.
constexpr std::size_t kHexDigits = 6;

// The old colour must be the first swatch, because OldColour reads it back from there.
ListItem EntryOf(PackedRgb old, PackedRgb replacement) {
    return {Concat(FormatRgbHex(old), " -> ", FormatRgbHex(replacement)), {old, replacement}};
}

std::optional<PackedRgb> ChooseColorBox(const Engine& engine, WindowHandle owner, PackedRgb old) {
    constexpr PackedRgb kGreyStep = 0x111111, kLightestGrey = 0xEEEEEE;
    std::vector<PackedRgb> custom{old};
    // Gives 15 greys, from 000000 in steps of 111111 to EEEEEE. With the old colour in front that
    // makes 16 custom colours.
    for (PackedRgb grey = 0; grey <= kLightestGrey; grey += kGreyStep)
        custom.push_back(grey);
    return ChooseColor(owner, old, custom, [&engine] { ShowDialogHelp(engine, HelpContext::ChooseColour); });
}

class RemapDialog final : public AdjustmentDialog {
public:
    explicit RemapDialog(Engine& engine)
        : AdjustmentDialog{engine, HelpContext::Remap, {bind::Check(Enabled, {Per::Pair, "REMAP"})}} {}

private:
    void AfterLoad(Dialog& dialog) override {
        dialog.Change(Pairs, [this](Control& list) {
            for (const Tag& pair : TagsInForce(tags_, kPairTags)) {
                // The keys come without their prefix: RGBFF0000 arrives as FF0000. The length test
                // drops other tags that happen to begin with RGB.
                if (pair.key.size() == kHexDigits)
                    list.items.push_back(EntryOf(HexToInt(pair.key), HexToInt(pair.value.substr(0, kHexDigits))));
            }
        });
        SelectPair(dialog, 0);
    }

    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        const int selected = dialog.Selection(Pairs);
        if (action != ControlAction::Clicked || selected == kNoSelection)
            return;
        if (id == Change)
            ChangePair(dialog, selected);
        else if (id == Delete)
            DeletePair(dialog, selected);
        // Takes the first pair until none is left, so that every deletion is noted in changes_.
        // Like the other buttons it needs a selection.
        while (id == DeleteAll && !dialog.Items(Pairs).empty())
            DeletePair(dialog, 0);
        // After a deletion the same index stands for the pair that has moved up.
        SelectPair(dialog, selected);
    }

    // Noted deletions pass through here as well, and each key is also kept for good.
    void AfterStore(Dialog&) override {
        for (const Tag& change : changes_.entries) {
            TagSet(tags_, change.key, change.value);
            KeepForGood(change.key);
        }
    }

    void ChangePair(Dialog& dialog, int index) {
        const PackedRgb old = OldColour(dialog, index);
        const auto chosen = ChooseColorBox(engine_, dialog.Handle(), old);
        if (!chosen)
            return;
        // The key is the old colour, so changing a pair twice overwrites one note. Replacing
        // FF0000 by 00FF00 notes RGBFF0000 with the value 00FF00.
        TagSet(changes_, Concat(kPairTags, FormatRgbHex(old)), FormatRgbHex(*chosen));
        dialog.Change(Pairs,
                      [&](Control& list) { list.items[static_cast<std::size_t>(index)] = EntryOf(old, *chosen); });
    }

    void DeletePair(Dialog& dialog, int index) {
        // Must precede DeleteItem, since the old colour is read from the item itself.
        TagSet(changes_, Concat(kPairTags, FormatRgbHex(OldColour(dialog, index))), "");
        dialog.DeleteItem(Pairs, index);
    }

    // The index must be that of an existing item; it is not checked here.
    static PackedRgb OldColour(const Dialog& dialog, int index) {
        return dialog.Find(Pairs)->items[static_cast<std::size_t>(index)].swatches.front();
    }

    static void SelectPair(Dialog& dialog, int index) { SelectOrDisable(dialog, Pairs, index, {Change, Delete}); }

    TagList changes_;
};

}  // namespace

DlgProc RemapDlgProc(Engine& engine) {
    return std::make_unique<RemapDialog>(engine);
}

}  // namespace qv
