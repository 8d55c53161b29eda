// Works out the colours of a painting from the drawing's palette, the tags and the view.

#include "display/gpi/gpi_colours.h"

#include "display/display.h"
#include "raster/palette.h"
#include "writers/drawing_writer.h"

namespace qv {
namespace {

// Settles what one painting can show. The constructor copies both devices and plans the
// correction. Realise then limits the depth, picks the background, builds the view's palette and
// decides whether colours snap to it; the mapping calls read the results. It has to succeed before
// GpiMatchColour or OwnColour is used, since it fills shown_, background_ and contrast_.
constexpr int kVanishingDifference = 25;  // In every channel, between a colour and the background.

}  // namespace

GpiColours::GpiColours(const Device& source, const Device& destination, const Palette& previewColours)
    : source_{DeviceClone(source)},
      picture_{DeviceClone(destination)},
      correction_{PlanReadCorrection(source, destination)},
      showsCells_{CapHasOp(source, Gop::CellText) && CapHasOp(destination, Gop::CellText)} {
    // Entry 0 is the paper and entry 1 the ink, so the indices are set without a search.
    if (!previewColours.empty()) {
        picture_.bits = 1;
        picture_.palette = previewColours;
        picture_.paletteInfo.whiteIndex = 0;
        picture_.paletteInfo.blackIndex = 1;
    } else {
        FindBlackAndWhite(picture_);
    }
    if (AreBlackAndWhite() && !KnowsBlackAndWhite(source_))
        FindBlackAndWhite(source_);
}

Status GpiColours::Realise(DocView& view) {
    // This comes first because a lower depth replaces the palette from which all the rest is
    // derived.
    QV_TRY(LimitDepth(view));
    background_ = ChooseBackground(view);
    Device wanted = DeviceClone(picture_);
    wanted.palette = ClrMapPalette(picture_, picture_, correction_);
    // Parts in the drawing's white then blend into the background, unless text cells are shown.
    if (!showsCells_)
        wanted.palette.at(picture_.paletteInfo.whiteIndex) = background_;
    // A printer keeps this copy as it is, so for it SnapsToPalette finds both palettes equal and
    // returns true.
    shown_ = wanted.palette;
    if (!view.IsPrinter()) {
        ViewDiscardPalette(view);
        QV_TRY(view.display.palette.Build(view, source_, wanted, shown_, view.palette));
        if (view.caps.bits <= kMaxPaletteDepth && view.palette == PaletteHandle::None)
            return Status::Internal;
    }
    paletteRelative_ = SnapsToPalette(view, wanted.palette);
    // The tag asks for colours that stay visible: the replacement is the shown entry nearest to
    // the inverse of the background, so a white background leads to the entry nearest to black.
    if (TagIsExactlyOn(*picture_.tags, Concat(source_.key, picture_.key, "BVIS")))
        contrast_ = ElementOr(shown_, PaletteNearest(RgbOf(~PixelOf(background_)), shown_), kBlack);
    return Status::Ok;
}

Status GpiColours::LimitDepth(const DocView& view) {
    const std::size_t available = ViewDeviceColours(view);
    if (view.IsPrinter() || available >= picture_.palette.size())
        return Status::Ok;
    picture_.bits = PaletteDepth(available);
    QV_TRY(PaletteLoadDefault(source_, picture_));
    FindBlackAndWhite(picture_);
    return Status::Ok;
}

Rgb GpiColours::ChooseBackground(const DocView& view) const {
    if (picture_.paletteInfo.flags.Has(PaletteFlag::PreviewColours))
        return picture_.palette.front();
    // contrast_ is still empty at this point, so the gradient colour is corrected but not
    // replaced.
    if (picture_.flags.Has(DeviceFlag::HasGradientColour))
        return GpiMatchColour(picture_.gradientColour);
    const std::optional<std::string> tag = view.IsPrinter() ? std::nullopt : TagGet(*picture_.tags, "BKGD");
    return tag ? ParseHexRgb(*tag) : kWhite;
}

// Otherwise the device mixes fills from its static colours.
bool GpiColours::SnapsToPalette(const DocView& view, const Palette& wanted) const {
    const TagList& tags = *picture_.tags;
    if (AreBlackAndWhite() || PlanReadMethod(tags, source_, picture_, ColourMethod::Snap) == ColourMethod::Snap)
        return true;
    if (view.display.current == &view && EqualsIgnoringCase(TagGet(tags, "DEFPAL").value_or(""), "SVAR"))
        return true;
    const int tolerance = SnapTolerance(source_);
    return wanted == shown_ ||
           std::ranges::all_of(wanted, [&](Rgb colour) { return HasColourNear(shown_, colour, tolerance); });
}

Rgb GpiColours::GpiMatchColour(Rgb colour) const {
    colour = ClrMapEntry(source_, picture_, colour, correction_);
    return contrast_ && RgbNear(colour, background_, kVanishingDifference + 1) ? *contrast_ : colour;
}

Palette GpiColours::GdiMapPalette(Palette colours) const {
    for (Rgb& colour : colours)
        colour = ClrMapRGB(correction_, colour);
    return colours;
}

Rgb GpiColours::OwnColour(Rgb shown) const {
    // shown_ runs parallel to the picture's palette, so an index found in one is valid for the
    // other.
    return ElementOr(picture_.palette, PaletteNearest(shown, shown_), shown);
}

}  // namespace qv
