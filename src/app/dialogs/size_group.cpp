// Width, height, units, scaling and resolution, and the rules that tie them together.

#include "app/dialogs/size_group.h"

#include "app/dialogs/control_ids.h"
#include "base/numeric.h"
#include "platform/window/window.h"

namespace qv {
namespace {

using namespace id::raster;

// Zero-based positions in the units list, read by RasterGroupUnitsRules. Reordering the list that
// desc_.unitNames refers to means changing both.
constexpr int kPixelsEntry = 2;
constexpr int kMultiplesEntry = 3;
constexpr double kLengthStep = 0.01;

// In the order of the adjustment buttons, whose ids run on from firstAdjustment. The third button
// has offset 2 and opens Rotate.
constexpr DialogId kAdjustments[] = {DialogId::Contrast, DialogId::Colours, DialogId::Rotate, DialogId::Remap};

struct ScalingFields {
    bool width;
    bool height;
    bool aspect;
};

// In the order of the scaling list.
constexpr ScalingFields kScalingFields[] = {
    {true, true, true}, {true, false, true}, {false, true, true}, {true, true, false}, {false, false, true},
};

}  // namespace

// The base class is built first, so context_ and prefixes_ already have values when desc_ is
// worked out from them.
SizeGroupDialog::SizeGroupDialog(Engine& engine, SizeGroupIds ids, std::string_view kindKey)
    : OptionsDialog{engine, HelpContext::Processing},
      desc_{OptionsDescInit(engine, context_ == OptionsContext::SaveAsDialog ? prefixes_.dest : kindKey)},
      ids_{ids} {}

void SizeGroupDialog::Prepare(Dialog& dialog) {
    if (context_ == OptionsContext::SaveAsDialog)
        PrefixCaption(dialog, engine_.job.dest.formatName);
    else
        UseViewedKeys();
    units_ = TagGet(tags_, Key(Per::Dest, "UNITS")).value_or("IN");
    size_ = {TagGetDouble(tags_, Key(Per::Dest, "W")), TagGetDouble(tags_, Key(Per::Dest, "H"))};
    // Zero fields are shown empty, so without this the dialog would open with no width, height or
    // aspect at all.
    if (size_.width == 0 && size_.height == 0 && TagGetDouble(tags_, Key(Per::Dest, "A")) == 0)
        TagSet(tags_, Key(Per::Dest, "A"), "1");
}

void SizeGroupDialog::AfterLoad(Dialog& dialog) {
    dialog.Focus(kIdOk);
}

void SizeGroupDialog::AfterStore(Dialog& dialog) {
    if (dialog.Has(Memorize) || dialog.Has(id::vector::Memorize))
        KeepForGood("MEMORIZE");
    // The row for W stores what its field shows, which ChangeUnits may have rounded. Writing size_
    // here puts the unrounded numbers in the tags.
    BoxSize size = size_;
    // Multiples need a factor for both directions. With one of them 0, the sum is the other one: 2
    // and 0 become 2 and 2. Two zeros stay 0.
    if (EqualsIgnoringCase(units_, "MULT") && (size.width == 0 || size.height == 0))
        size.width = size.height = size.width + size.height;
    TagSetDouble(tags_, Key(Per::Dest, "W"), size.width, kTagDigits);
    TagSetDouble(tags_, Key(Per::Dest, "H"), size.height, kTagDigits);
}

void SizeGroupDialog::OnControl(Dialog& dialog, ControlId id, ControlAction action) {
    // For controls outside the button block this is negative or too large, so the range test below
    // must come before the table is indexed.
    const int adjustment = id - ids_.firstAdjustment;
    if (action == ControlAction::TextChanged && (id == ids_.width || id == ids_.height))
        (id == ids_.width ? size_.width : size_.height) = LeadingReal(dialog.Text(id));
    else if (action == ControlAction::Selected && id == ids_.units)
        ChangeUnits(dialog);
    else if (action == ControlAction::Clicked && adjustment >= 0 && adjustment < std::ssize(kAdjustments))
        DoDialog(engine_, kAdjustments[adjustment]);
}

void SizeGroupDialog::ChangeUnits(Dialog& dialog) {
    const std::string units = ResListItem(desc_.unitCodes, dialog.Selection(ids_.units));
    // Without a code there is nothing to convert to, and choosing the same unit again must not
    // disturb the numbers.
    if (units.empty() || EqualsIgnoringCase(units, units_))
        return;
    // units_ must still name the old unit here. It is replaced only after both lengths are
    // converted.
    size_ = {UnitConvert(units_, units, size_.width, resolution_.width, 0),
             UnitConvert(units_, units, size_.height, resolution_.height, 0)};
    units_ = units;
    // Only the fields are rounded, to whole pixels or to hundredths. size_ keeps the exact result,
    // so switching units back and forth does not add up rounding errors.
    const double step = units == "PIX" ? 1 : kLengthStep;
    DlgShowReal(dialog, ids_.width, RoundToStep(size_.width, step));
    DlgShowReal(dialog, ids_.height, RoundToStep(size_.height, step));
}

RasterGroupDialog::RasterGroupDialog(Engine& engine)
    : SizeGroupDialog{engine, {Units, Width, Height, Contrast}, kAnyRaster} {}

void RasterGroupDialog::Prepare(Dialog& dialog) {
    using enum Per;
    SizeGroupDialog::Prepare(dialog);
    Bind({
        FlavourRow(dialog),
        bind::List(Units, UnitsLabel, {Dest, "UNITS"}, desc_.unitNames, desc_.unitCodes),
        bind::List(Scaling, ScalingLabel, {Dest, "SCALING"}, desc_.scalings),
        bind::Real(Width, WidthLabel, {Dest, "W"}, kSizeRange),
        bind::Real(Height, HeightLabel, {Dest, "H"}, kSizeRange),
        bind::Real(Aspect, AspectLabel, {Dest, "A"}, kSizeRange),
        bind::Real(HorizontalResolution, HorizontalLabel, {Dest, "HR"}, kSizeRange),
        bind::Real(VerticalResolution, VerticalLabel, {Dest, "VR"}, kSizeRange),
        bind::Check(Smooth, {Pair, "SMOOTH"}),
        bind::Check(Compress, {Dest, "COMP"}),
        bind::ColourMode(Grey, Black, {Pair, "COG"}),
        bind::Check(ReverseBlackAndWhite, {Pair, "REVBW"}),
        bind::Check(Invert, {Pair, "INV"}),
        bind::Check(Reveal, {Pair, "BVIS"}),
    });
}

// A list without names makes DlgFillListFromTag remove the control and its label, and the store
// then skips the row. A dialog with flavours overrides this.
Binding RasterGroupDialog::FlavourRow(Dialog&) {
    return bind::List(Flavour, FlavourLabel, {Per::Dest, "FLAV"}, ListId::None);
}

void RasterGroupDialog::ToShownForm() {
    TagResToDpi(tags_, prefixes_.dest);
}

void RasterGroupDialog::AfterLoad(Dialog& dialog) {
    // Needs the loaded fields. The two rules then run in this order because the one for units may
    // take back what the one for scaling has enabled.
    ReadResolution(dialog);
    RasterGroupScalingRules(dialog);
    RasterGroupUnitsRules(dialog);
    SizeGroupDialog::AfterLoad(dialog);
}

void RasterGroupDialog::AfterStore(Dialog& dialog) {
    // Undoes the conversion of ToShownForm, so that the tags do not keep the dots per inch that
    // were only meant for the fields.
    TagResFromDpi(tags_, prefixes_.dest);
    SizeGroupDialog::AfterStore(dialog);
}

void RasterGroupDialog::OnControl(Dialog& dialog, ControlId id, ControlAction action) {
    // Both rules run for either list, since the aspect field depends on both: leaving multiples
    // must bring it back if the scaling uses it.
    if (action == ControlAction::Selected && (id == Units || id == Scaling)) {
        RasterGroupScalingRules(dialog);
        RasterGroupUnitsRules(dialog);
    } else if (action == ControlAction::TextChanged && (id == HorizontalResolution || id == VerticalResolution)) {
        ReadResolution(dialog);
    }
    SizeGroupDialog::OnControl(dialog, id, action);
}

void RasterGroupDialog::RasterGroupScalingRules(Dialog& dialog) const {
    if (const int scaling = dialog.Selection(Scaling); scaling != kNoSelection) {
        // The selection indexes the table directly, so the list in desc_.scalings may have no more
        // entries than the table has rows. Entry 1, for example, enables width and aspect but not
        // height.
        const ScalingFields& fields = kScalingFields[scaling];
        dialog.Enable({Width, WidthLabel}, fields.width);
        dialog.Enable({Height, HeightLabel}, fields.height);
        dialog.Enable({Aspect, AspectLabel}, fields.aspect);
        const double aspect = TagGetDouble(tags_, Key(Per::Dest, "A"));
        // A missing or zero aspect is shown as 1 where the scaling uses it. Where it does not, the
        // field is emptied, which clears the tag on storing.
        dialog.SetText(Aspect, fields.aspect ? RealToText(aspect != 0 ? aspect : 1) : "");
    }
    // Comes after the table so that it overrides whatever the scaling has enabled.
    if (prefixes_.dest == "MAC")  // Its page has one size.
        dialog.Enable({Width, WidthLabel, Height, HeightLabel}, false);
}

void RasterGroupDialog::RasterGroupUnitsRules(Dialog& dialog) const {
    const int units = dialog.Selection(Units);
    // Resolution plays no part when the size is given in pixels or multiples.
    dialog.Enable({HorizontalResolution, HorizontalLabel, VerticalResolution, VerticalLabel},
                  units != kPixelsEntry && units != kMultiplesEntry);
    // Multiples scale each direction by its own factor, which leaves no room for an aspect.
    if (units == kMultiplesEntry) {
        dialog.Enable({Aspect, AspectLabel}, false);
        dialog.SetText(Aspect, "");
    }
}

void RasterGroupDialog::ReadResolution(const Dialog& dialog) {
    // An empty or zero field counts as the screen's resolution, so ChangeUnits does not convert
    // with a resolution of 0.
    const auto read = [&dialog](ControlId field) {
        const double dotsPerInch = LeadingReal(dialog.Text(field));
        return dotsPerInch != 0 ? dotsPerInch : kScreenDotsPerInch;
    };
    resolution_ = {read(HorizontalResolution), read(VerticalResolution)};
}

}  // namespace qv
