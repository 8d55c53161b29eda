// The raster, metafile and vector processing options.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/procedures.h"
#include "app/dialogs/size_group.h"
#include "app/texts.h"

namespace qv {
namespace {

using namespace id::vector;
using enum Per;

// Fills two option dialogs by binding their controls to tags. In both, Prepare lets the base class
// set the dialog up and then adds this dialog's own rows with Bind. A row names the owner of its
// tag: the destination, the pair of source and destination, or the program as a whole. The raster
// dialog also serves metafile sources, for which it shows extra controls and binds the curve and
// stroke font rows that the vector dialog uses too.
constexpr Binding kStrokeFontsRow = bind::Check(StrokeFonts, {Dest, "STK"});

constexpr Binding CurvesRow(ListId names) {
    return bind::List(Curves, CurvesLabel, {Dest, "CRV"}, names, ListId::CurveQualityCodes);
}

class RasterOptions final : public RasterGroupDialog {
public:
    using RasterGroupDialog::RasterGroupDialog;

private:
    void Prepare(Dialog& dialog) override {
        // The unit lists are replaced before the base Prepare runs, so that it already finds them
        // in desc_. WMF is exempt and keeps the units it has.
        const bool metafileSource = IsMetafileKey(prefixes_.source);
        if (context_ == OptionsContext::SaveAsDialog && IsMetafileKey(prefixes_.dest) && prefixes_.dest != "WMF") {
            desc_.unitNames = ListId::RasterUnits;
            desc_.unitCodes = ListId::RasterUnitCodes;
        }
        RasterGroupDialog::Prepare(dialog);
        Bind({bind::Check(id::raster::Memorize, {Program, "MEMORIZE"})});
        // Other sources stop here, so the curve and stroke font controls are neither shown nor
        // bound for them.
        if (!metafileSource)
            return;
        dialog.SetCaption(Text(TextId::MetafileOptions));
        for (const ControlId control : {CurvesLabel, Curves, StrokeFonts})
            dialog.Show(control);
        Bind({CurvesRow(ListId::CurveQualities), kStrokeFontsRow});
    }
};

class VectorOptions final : public SizeGroupDialog {
public:
    explicit VectorOptions(Engine& engine) : SizeGroupDialog{engine, {Units, Width, Height, Contrast}, kAnyVector} {}

private:
    void Prepare(Dialog& dialog) override {
        SizeGroupDialog::Prepare(dialog);
        // The colours control is usable for these three destinations and disabled for the rest.
        dialog.Enable({Colours}, prefixes_.dest == "DXF" || prefixes_.dest == "WMF" || prefixes_.dest == "WPG");
        // Bound here and not in the constructor, because the curve and unit rows take their lists
        // from desc_.
        Bind({
            bind::List(Flavour, FlavourLabel, {Dest, "FLAV"}, ListId::None),
            CurvesRow(desc_.curveNames),
            bind::List(Units, UnitsLabel, {Dest, "UNITS"}, desc_.unitNames, desc_.unitCodes),
            bind::Real(Width, WidthLabel, {Dest, "W"}, kSizeRange),
            bind::Real(Height, HeightLabel, {Dest, "H"}, kSizeRange),
            bind::Real(Aspect, AspectLabel, {Dest, "A"}, kSizeRange),
            kStrokeFontsRow,
            bind::Check(Compress, {Dest, "COMP"}),
            bind::ColourMode(Grey, Black, {Pair, "COG"}),
            bind::Check(ReverseBlackAndWhite, {Pair, "REVBW"}),
            bind::Check(Invert, {Pair, "INV"}),
            bind::Check(Reveal, {Pair, "BVIS"}),
            bind::Check(Memorize, {Program, "MEMORIZE"}),
        });
    }
};

}  // namespace

DlgProc RasterOptsDlgProc(Engine& engine) {
    return std::make_unique<RasterOptions>(engine);
}

DlgProc VectorOptsDlgProc(Engine& engine) {
    return std::make_unique<VectorOptions>(engine);
}

}  // namespace qv
