// Describes the view as a destination, and frames each painting: what is to be painted, the mapping and the background.

#include "display/gpi/gpi_writer.h"

#include "display/gpi/gpi_picture.h"
#include "display/view_messages.h"
#include "picture/ops.h"
#include "platform/gdi/window_dc.h"
#include "platform/truetype.h"
#include "platform/window/queue.h"
#include "raster/standard_colours.h"

namespace qv {
namespace {

// Presents a view as a destination and paints on it. GpiBegin fills in the size, operators,
// palette and fonts, then installs a GpiWriter as the driver state. Each call of Next works out
// fresh colours, invalidates a window and lets GpiEmit draw between ViewBeginPaint and
// ViewEndPaint. Close gives up the palette and the fonts. PaletteMapRgb and GdiStateCheck find the
// writer through the driver state and answer from the colours of its last painting.
constexpr std::uint16_t kDrawingPitch = 419;

constexpr auto kGpiCapList = std::to_array<Cap>({
    {Gop::TextAngle, 3},
    {Gop::CharAngle, 2},
    {Gop::CellText},
    {Gop::MoveTo},
    {Gop::LineTo},
    {Gop::Polygon},
    {Gop::Polyline},
    {Gop::Page},
    {Gop::Text},
    {Gop::SelectFont},
    {Gop::TextAlign, 0x1707},
    {Gop::CharSize},
    {Gop::LineWidth},
    {Gop::Arc, 2},
    {Gop::ArcClosed, 2},
    {Gop::Pie, 11},
    {Gop::ClipRect},
    {Gop::Nop},
    {Gop::Palette},
    {Gop::PixelSize},
    {Gop::PixmapBand, 31},
    {Gop::LineStyle},
    {Gop::LineColor},
    {Gop::FillColor},
    {Gop::FillStyle},
    {Gop::PathBegin, 1},
    {Gop::PathEnd},
    {Gop::FillPattern},
    {Gop::EdgeVisible},
    {Gop::BkColor},
    {Gop::BkMode},
    {Gop::PageColor},
    {Gop::ColorMap},
});

// Each list lives as long as the program, since a Device keeps its own after the writer has closed.
CapList CapsFor(bool turnsText, bool drawsCells) {
    static std::array lists{kGpiCapList, kGpiCapList, kGpiCapList, kGpiCapList};
    // Every combination has its own list, so disabling operators for one leaves the others whole:
    // text that turns without cells uses list 2.
    auto& caps = lists[2 * turnsText + drawsCells];
    if (!turnsText) {
        CapDisableOp(caps, Gop::TextAngle);
        CapDisableOp(caps, Gop::CharAngle);
    }
    if (!drawsCells)
        CapDisableOp(caps, Gop::CellText);
    return caps;
}

// Images are not resampled, so a drawing that has them keeps its own units.
Status SetUpSize(const DocView& view, Device& source, Device& destination) {
    if (source.flags.Has(DeviceFlag::HasImages)) {
        destination.pitchX = source.pitchX;
        destination.pitchY = source.pitchY;
        SetArea(destination, AreaOf(source));
        if (view.IsPrinter())
            return Status::Ok;
        // A view other than a printer gets its extents computed from the source's size in pixels.
        SizeSpecSetPixWidth(destination, source.width);
        SizeSpecSetPixHeight(destination, source.height);
        return ComputeDestExtents(source, destination);
    }
    destination.pitchX = destination.pitchY = source.key == kPclKey ? kDefaultPitch : kDrawingPitch;
    SizeSpecSetHRes(destination, kDrawingPitch);
    SizeSpecSetVRes(destination, kDrawingPitch);
    // GpiBegin fills capList only after this call, so a list that is already there keeps the size
    // tags from being applied.
    return !source.end && destination.capList.empty() ? ApplyDestSizeTags(source, destination) : Status::Ok;
}

void SetUpPalette(Device& source, Device& destination) {
    destination.bits = 1;
    destination.palette = {kWhite, kBlack};
    destination.paletteInfo = {.componentBits = 8, .flags = PaletteFlag::Indexed};
    if (const std::optional<std::string> paper = TagGet(*destination.tags, "PREVIEWBKGD")) {
        // Paper first, ink second: GpiColours relies on this order when it sets its white and
        // black indices to 0 and 1.
        destination.palette = {ParseHexRgb(*paper), ParseHexRgb(TagGet(*destination.tags, "PREVIEWFRGD").value_or(""))};
        destination.paletteInfo.flags.Set(PaletteFlag::PreviewColours);
        destination.paletteInfo.blackIndex = 1;
    } else {
        source.runFlags.Set(RunFlag::KeepBlackAndWhite);
    }
    // The translator then collects the drawing's colours, and leaves correcting them to each painting.
    destination.runFlags.Set(RunFlag::RenderingVectors);
}

std::vector<FontEntry> InstalledFonts() {
    constexpr std::uint8_t kVariablePitch = 2;
    std::vector<FontEntry> fonts;
    // The id of a face is its position in the enumeration, starting at 0. The default font is
    // added last under an id of its own.
    for (const InstalledFace& face : EnumFonts())
        fonts.push_back({static_cast<std::int16_t>(fonts.size()), kWmfAnsiCharSet, face.pitchAndFamily, face.name});
    fonts.push_back({kDefaultFontId, kWmfAnsiCharSet, kVariablePitch, "Arial"});
    return fonts;
}

void InvalidateForPainting(DocView& view, bool showsCells) {
    // The flag has to be read before it is cleared below. Without an area, the whole window is
    // invalidated.
    const bool whole = showsCells || view.flags.Has(ViewFlag::EraseFirst);
    const std::optional<gdi::Rect> area = whole ? std::nullopt : ViewScrollForPainting(view);
    view.flags.Clear(ViewFlag::EraseFirst);
    gdi::InvalidateRect(view.window, area, gdi::Erase::Yes);
    if (area || showsCells)
        return;
    // Only a full repaint without cells gets this far. SendMessage returns after the message has
    // been handled, so the erasing is over before the drawing starts. An earlier erasure counts
    // once, as the mark is then reset.
    if (!view.erased)
        SendMessage({view.window, kUmEraseView});
    view.erased = false;
}

gdi::Rect LogicalWindow(const DocView& view, bool showsCells) {
    // Positions are held to the signed 16-bit range, so 40000 becomes 32767, and sizes to the
    // unsigned one. The far edges are summed as int and may lie beyond both.
    const auto whole = [](double value) -> int { return Saturate<std::int16_t>(value); };
    const WorldWindow& world = view.world;
    const Area area = view.IsPrinter() && view.crop && !showsCells
                          ? *view.crop
                          : Area{whole(world.x), whole(world.y), Saturate<std::uint16_t>(world.width),
                                 Saturate<std::uint16_t>(world.height)};
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}

void SetUpContext(gdi::Dc& dc, const DocView& view, const Device& destination, const GpiColours& colours) {
    // When an image shrinks, BlackOnWhite combines the dropped rows with those kept in favour of
    // black, so thin dark lines survive in one bit. ColorOnColor simply drops them.
    const bool merges = !view.IsWindowView() && destination.bits == 1;
    // A clip exists only for a cropped view. GpiPicture takes it as the outer limit for the clips
    // of the drawing.
    dc.state = {.brush = gdi::SolidBrush(gdi::PaletteRgb(colours.Background())),
                .stretchMode = merges ? gdi::StretchMode::BlackOnWhite : gdi::StretchMode::ColorOnColor,
                .palette = ToGdiPalette(view.palette),
                .clip = view.crop ? std::optional{view.extent} : std::nullopt};
    const gdi::Rect window = LogicalWindow(view, colours.ShowsCells());
    // The fills below are given in logical units, so the mapping has to be set before them.
    dc.SetMapping(view.mapMode, window, view.extent);
    if (view.crop)
        dc.FillRect(window, dc.state.brush);
    // The size of the desktop is in pixels and is therefore converted back through the mapping.
    if (view.kind == ViewKind::Desktop)
        dc.FillRect(dc.RectToLogical({0, 0, view.caps.width, view.caps.height}), dc.state.brush);
}

class GpiWriter final : public Driver {
public:
    GpiWriter(DocView& view, Device& source, const Device& destination) : view_{view}, source_{source} {
        // Copied now, since the destination's palette may hold the drawing's own colours by the
        // time of a painting.
        if (destination.paletteInfo.flags.Has(PaletteFlag::PreviewColours))
            previewColours_ = destination.palette;
    }

    Status Next(Device& destination) override {
        // This must be read before the next lines fill colours_.
        const bool isFirst = !colours_;
        view_.emitted = true;
        QV_TRY(colours_.emplace(source_, destination, previewColours_).Realise(view_));
        if (view_.IsWindowView()) {
            // Set ahead of the invalidation, so that the erasing it asks for finds the drawing's
            // background. White returns after the painting, even a failed one.
            gdi::SetWindowBackground(view_.window, gdi::PaletteRgb(colours_->Background()));
            InvalidateForPainting(view_, colours_->ShowsCells());
        }
        const Status painted = GpiEmit(destination, isFirst);
        gdi::SetWindowBackground(view_.window, {gdi::kWhite});
        view_.flags.Assign(ViewFlag::Cancelled, painted == Status::UserAbort);
        return painted;
    }

    Status Close(Device& destination) override {
        if (colours_)
            ViewDiscardPalette(view_);
        // The operator list can stay, since CapsFor keeps it in static storage.
        destination.fonts.clear();
        return Status::Ok;
    }

    Rgb OwnColour(Rgb shown) const { return colours_ ? colours_->OwnColour(shown) : shown; }
    bool IsPaletteRelative() const { return colours_ && colours_->ArePaletteRelative(); }

private:
    Status GpiEmit(Device& destination, bool isFirst) {
        std::shared_ptr<gdi::Dc> dc = ViewBeginPaint(view_);
        if (!dc)
            return view_.IsPrinter() ? Status::WriteFailed : Status::Internal;
        SetUpContext(*dc, view_, destination, *colours_);
        // The same arguments as in SetUpContext give the same window, which GpiPicture needs to
        // restore the mapping after drawing in pixels.
        const gdi::Rect window = LogicalWindow(view_, colours_->ShowsCells());
        const Status drawn = GpiDrawPicture({view_, *dc, source_, destination, *colours_, isFirst, window});
        // Resets the tools, modes and clip of the painting but keeps the palette selected until
        // the painting has ended.
        dc->state = {.palette = dc->state.palette};
        const bool ended = ViewEndPaint(view_, dc);
        // An error from the drawing takes precedence, and a failed end is reported only when the
        // drawing itself succeeded.
        return drawn == Status::Ok && !ended ? Status::WriteFailed : drawn;
    }

    DocView& view_;
    Device& source_;
    Palette previewColours_;             // The paper and the ink of the format that is imitated; else empty.
    std::optional<GpiColours> colours_;  // Of the last painting.
};

}  // namespace

Status GpiBegin(Device& source, Device& destination) {
    DocView* view = destination.jobStatus ? destination.jobStatus->view : nullptr;
    if (!view)
        return Status::Internal;
    destination.key = kDisplayKey;
    destination.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    QV_TRY(SetUpSize(*view, source, destination));

    // Only a printer whose view asks for upright text loses the operators for turned text.
    const bool turnsText = !view->IsPrinter() || !view->flags.Has(ViewFlag::UprightText);
    // A printer whose source has text cells gets them only if the tag is on; in all other cases
    // the operator stays available.
    const bool drawsCells =
        !view->IsPrinter() || !CapHasOp(source, Gop::CellText) || TagIsOn(*destination.tags, "TMPRINT");
    destination.capList = CapsFor(turnsText, drawsCells);
    SetUpPalette(source, destination);
    destination.fonts = InstalledFonts();
    // The writer's constructor looks at the palette flags, so SetUpPalette has to run before it.
    // It keeps references to the view and the source, which must outlive it.
    destination.driverState = std::make_unique<GpiWriter>(*view, source, destination);
    return Status::Ok;
}

Rgb PaletteMapRgb(Rgb shown, const Device& destination) {
    const auto* writer = dynamic_cast<const GpiWriter*>(destination.driverState.get());
    // Before the first painting, or with another driver, the colour comes back unchanged.
    return writer ? writer->OwnColour(shown) : shown;
}

bool GdiStateCheck(const Device& destination, std::size_t count) {
    const auto* writer = dynamic_cast<const GpiWriter*>(destination.driverState.get());
    // The count matters only when colours are palette-relative: it must then lie between 1 and the
    // number of standard colours.
    return !writer || !writer->IsPaletteRelative() || (count > 0 && count <= kStandardColours.size());
}

}  // namespace qv
