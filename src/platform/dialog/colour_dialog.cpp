// Choosing a colour from a list, or mixing it from red, green and blue.

#include "platform/dialog/colour_dialog.h"

#include <cstdio>

#include "platform/dialog/form.h"

namespace qv {
namespace {

using namespace id::colour;

// Runs a dialog in which a colour is picked from a list or mixed with three sliders. The
// procedure's colour is the single state: a moved slider or a selected entry changes it, and Show
// then brings sliders and sample into line. ChooseColor returns it only if the dialog ends with
// OK.
constexpr int kBitsPerChannel = 8;
constexpr int kFullChannel = 255;
constexpr int kSampleSize = 48;

DialogTemplate ColourLayout() {
    using namespace form;
    const Control mixer = Grid({
        Row({Label("&Red:"), Slider(Red)}),
        Row({Label("&Green:"), Slider(Green)}),
        Row({Label("&Blue:"), Slider(Blue)}),
    });
    return Layout("Color", {Row({Column({Label("&Custom Colors:"), List(Custom, 12, 8)}),
                                 Column({mixer, Picture(Sample, kSampleSize, kSampleSize), Space()})}),
                            OkCancelHelp()});
}

struct ColourDlgProc final : DialogProcedure {
    ColourDlgProc(PackedRgb initial, const std::vector<PackedRgb>& offered, const std::function<void()>& onHelp)
        : colour{initial}, custom{offered}, help{onHelp} {}

    void OnInit(Dialog& dialog) override {
        dialog.Change(Custom, [this](Control& list) {
            // Entries go in the order of the vector, because a selection is later used as an index
            // into it.
            for (const PackedRgb each : custom)
                list.items.push_back({FormatRgbHex(each), {each}});
        });
        for (const ControlId slider : {Red, Green, Blue})
            dialog.Change(slider, [](Control& control) { control.maximum = kFullChannel; });
        Show(dialog);
    }

    void OnCommand(Dialog& dialog, ControlId id, ControlAction action) override {
        // Any click other than Help ends the dialog, and only OK ends it with true.
        if (action == ControlAction::Clicked)
            return id == kIdHelp ? help() : dialog.End(id == kIdOk);
        if (action == ControlAction::Moved)
            colour = static_cast<PackedRgb>((dialog.Position(Red) << kBitsPerChannel | dialog.Position(Green))
                                                << kBitsPerChannel |
                                            dialog.Position(Blue));
        else if (action == ControlAction::Selected && dialog.Selection(Custom) != kNoSelection)
            colour = custom[static_cast<std::size_t>(dialog.Selection(Custom))];
        else
            return;
        Show(dialog);
    }

    void Show(Dialog& dialog) const {
        for (const ControlId slider : {Red, Green, Blue})
            dialog.SetPosition(slider, static_cast<int>(colour >> (Blue - slider) * kBitsPerChannel) & kFullChannel);
        dialog.Change(Sample, [this](Control& sample) {
            sample.image = {kSampleSize, kSampleSize, std::vector<PackedRgb>(kSampleSize * kSampleSize, colour)};
        });
    }

    PackedRgb colour;
    // Both references belong to the caller of ChooseColor and must last until the dialog has
    // ended.
    const std::vector<PackedRgb>& custom;
    const std::function<void()>& help;
};

}  // namespace

std::string FormatRgbHex(PackedRgb colour) {
    char digits[sizeof "FFFFFFFF"];
    // Short values are padded to six digits, so 0xFF gives 0000FF. The buffer has room for eight
    // digits and the terminator.
    std::snprintf(digits, sizeof digits, "%06X", colour);
    return digits;
}

std::optional<PackedRgb> ChooseColor(WindowHandle owner, PackedRgb initial, const std::vector<PackedRgb>& custom,
                                     const std::function<void()>& help) {
    ColourDlgProc procedure{initial, custom, help};
    return DialogBox(owner, ColourLayout(), procedure) ? std::optional{procedure.colour} : std::nullopt;
}

}  // namespace qv
