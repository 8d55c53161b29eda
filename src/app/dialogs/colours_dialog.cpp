// Reduce/Expand Colors: the number of colours, and how they are arrived at.

#include <bit>

#include "app/dialogs/adjustment_dialog.h"
#include "app/dialogs/control_ids.h"
#include "app/dialogs/procedures.h"
#include "app/texts.h"
#include "base/numeric.h"
#include "display/view_queries.h"
#include "picture/geometry.h"
#include "platform/gdi/screen.h"
#include "raster/depths.h"

namespace qv {
namespace {

using namespace id::colours;
using enum Per;

// Lets the user choose the number of colours and the method of reduction. The DEP tag holds a bit
// depth outside the dialog and a count of colours while it is shown, so ToShownForm and AfterStore
// convert it in opposite directions. Prepare fills the list according to the context, AfterLoad
// picks the entry, and OnControl keeps the frequency field in step with the method.
constexpr int kTrueColourBits = 24;
// Depths from 32 up are given no count, since 2 to the 32nd no longer fits the 32-bit count that
// ColorCountToBits works with.
constexpr int kCountBits = 32;
constexpr std::int64_t kTrueColourCount = std::int64_t{1} << kTrueColourBits;
constexpr int kPaletteColours = 256;
constexpr char kTwoColours[] = "2";

int DisplayColorCount() {
    // The cap keeps the shift within an int: a 32-bit screen counts as 24 bits, or 16777216
    // colours.
    return 1 << std::min(gdi::ScreenCaps().bits, kTrueColourBits);
}

class ColoursDialog final : public AdjustmentDialog {
public:
    explicit ColoursDialog(Engine& engine)
        : AdjustmentDialog{engine,
                           HelpContext::Colours,
                           {
                               bind::Choice(Count, {Dest, "DEP"}),
                               bind::Int(Frequency, FrequencyLabel, {Dest, "SFREQ"}, {0, 10000}),
                               bind::Check(OptimisePalette, {Pair, "OPAL"}),
                               bind::Radio(Snap, Diffuse, {Pair, "CPROC"}, ListId::ReductionCodes),
                           }} {}

private:
    void Prepare(Dialog& dialog) override {
        // Must run first, as LimitToVectors reads raster_ and CountList depends on the keys chosen
        // there.
        AdjustmentDialog::Prepare(dialog);
        if (!raster_)
            LimitToVectors(dialog);
        dialog.SetItems(Count, CountList());
    }

    void ToShownForm() override {
        TagSet(tags_, Key(Dest, "DEP"), context_ == OptionsContext::Monochrome ? kTwoColours : BitsToColorCount());
        TurnFrequency();
    }

    void AfterLoad(Dialog& dialog) override {
        if (IsForDisplay())
            SelectTargetCount(dialog);
        // Done after the selection, which searches the list for the digits "2". ColorCountToBits
        // turns the wording back into "2" when storing.
        dialog.Change(Count, [](Control& list) {
            for (ListItem& item : list.items)
                item.text = item.text == kTwoColours ? Text(TextId::BlackAndWhite) : item.text;
        });
        FollowMethod(dialog);
    }

    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        if (action != ControlAction::Clicked)
            return;
        FollowMethod(dialog);
        // Warns only when the box has just been ticked and the picture is meant for a screen of
        // fewer than 256 colours. The choice itself stands.
        if (id == OptimisePalette && dialog.IsChecked(id) && ShowsFewColours())
            Alert(dialog.Handle(), Text(TextId::PaletteNotViewable), BoxIcon::Information);
    }

    void AfterStore(Dialog&) override {
        TagSet(tags_, Key(Dest, "DEP"), ColorCountToBits());
        TurnFrequency();
    }

    void LimitToVectors(Dialog& dialog) {
        dialog.Enable({OptimisePalette}, false);
        // For vectors the count and these methods matter only when the destination is WMF.
        dialog.Enable({Halftone, Diffuse, Count, CountLabel}, prefixes_.dest == "WMF");
        if (context_ == OptionsContext::View) {
            dialog.Enable({Snap}, false);
            // Follows the general rule above, which would otherwise leave Halftone disabled for
            // destinations other than WMF. The tag is set to match, so the method does not rest on
            // a disabled button.
            dialog.Enable({Halftone}, true);
            TagSet(tags_, Key(Pair, "CPROC"), "HALF");
        } else if (ShowsFewColours()) {
            dialog.Enable({Snap}, false);
            TagSet(tags_, Key(Pair, "CPROC"), "DITH");
        }
    }

    std::vector<std::string> CountList() const {
        if (context_ == OptionsContext::Monochrome)
            return {};
        if (IsForDisplay()) {
            std::vector<std::string> counts = ResListSplit(ListId::DisplayColourCounts);
            // "Same" is offered only when there is neither a stored depth nor a picture to take a
            // count from.
            if (!TagGet(tags_, Key(Dest, "DEP")) && !DocCurrent(engine_.documents))
                counts.insert(counts.begin(), Text(TextId::Same));
            return counts;
        }
        if (prefixes_.dest != "TIF")
            return ResListSplit(ListId::ColourCounts);
        std::vector<std::string> counts = ResListSplit(ListId::TiffColourCounts);
        // The TIFF type narrows the list to the depths that go with it.
        DepthListFilter(counts, TagText(tags_, "TIFTYPE"));
        return counts;
    }

    // The setting's count, else the current picture's; with neither, "Same" heads the list and stays chosen.
    void SelectTargetCount(Dialog& dialog) const {
        std::int64_t target = 0;
        if (const auto shown = TagGet(tags_, Key(Dest, "DEP")))
            target = LeadingInteger(*shown);
        else if (const DocumentPtr document = DocCurrent(engine_.documents))
            target = DocColourCount(*document) != 0 ? DocColourCount(*document) : kTrueColourCount;
        else
            return;
        const std::vector<std::string> counts = dialog.Items(Count);
        const int found = IndexOfText(counts, std::to_string(target));
        // A count missing from the list falls back to the first entry. The exception is one above
        // 16777216 in the None context, which takes the last entry.
        const bool beyond = context_ == OptionsContext::None && target > kTrueColourCount;
        dialog.Select(Count, found >= 0 ? found : beyond ? static_cast<int>(counts.size()) - 1 : 0);
    }

    // Empty for no depth, and for one whose count is too large.
    std::string BitsToColorCount() const {
        const std::string depth = TagText(tags_, Key(Dest, "DEP"));
        // A negative depth is raised to 0 to keep the shift below valid. A depth of 8 becomes
        // "256" and 24 becomes "16777216", while TGA keeps the depth itself and adds a suffix.
        const std::int64_t bits = std::max<std::int64_t>(LeadingInteger(depth), 0);
        if (depth.empty() || bits >= kCountBits)
            return {};
        return prefixes_.dest == "TGA" ? depth + Text(TextId::BitSuffix) : std::to_string(std::int64_t{1} << bits);
    }

    std::string ColorCountToBits() const {
        const std::string shown = TagText(tags_, Key(Dest, "DEP"));
        // Saturating keeps an oversized number from wrapping round to a small count.
        const auto count =
            Saturate<std::uint32_t>(LeadingInteger(shown == Text(TextId::BlackAndWhite) ? kTwoColours : shown));
        // Zero has no depth, and bit_width would turn it into -1 below.
        if (count == 0)
            return {};
        // 256 has a bit width of 9 and gives 8. A count between powers of two rounds down, so 200
        // gives 7. For TGA the number shown is already the depth.
        return std::to_string(prefixes_.dest == "TGA" ? count : std::bit_width(count) - 1);
    }

    // From the screen's pitch to its lines per inch, and back by the same sum.
    void TurnFrequency() {
        // Zero and negative values stay as they are, since neither is a usable pitch or frequency.
        if (const int value = TagGetInt(tags_, Key(Dest, "SFREQ")); value > 0)
            TagSetInt(tags_, Key(Dest, "SFREQ"), DotsPerInch(value));
    }

    static void FollowMethod(Dialog& dialog) { dialog.Enable({Frequency, FrequencyLabel}, dialog.IsChecked(Halftone)); }

    bool IsForDisplay() const { return context_ == OptionsContext::None || context_ == OptionsContext::View; }
    bool ShowsFewColours() const { return context_ == OptionsContext::None && DisplayColorCount() < kPaletteColours; }
};

}  // namespace

DlgProc ColorsDlgProc(Engine& engine) {
    return std::make_unique<ColoursDialog>(engine);
}

}  // namespace qv
