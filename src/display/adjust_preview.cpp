// Making, adjusting and painting the preview's copy of a picture.

#include "display/adjust_preview.h"

#include "display/blt_writer.h"
#include "display/image_rows.h"
#include "display/row_formats.h"
#include "display/view_queries.h"
#include "picture/step.h"
#include "raster/histogram.h"
#include "raster/rotate.h"

namespace qv {
namespace {

// Each setting runs from -100 to 100 percent; a contrast below -100 would turn the picture into its negative.
constexpr int kFullChange = 100;

// Takes over depth, budget and palette, but neither the pixels nor the model's origin, which
// becomes 0, 0.
std::unique_ptr<RasterStore> StoreLike(const RasterStore& model, int width, int height) {
    const RasterRowDesc& stored = model.Description();
    auto store = std::make_unique<RasterStore>(RasterRowDesc{0, 0, width, height, stored.bits, stored.budget});
    store->palette = model.palette;
    return store;
}

// Each target row comes from a single source row, so rows are dropped or repeated and never
// blended. With equal sizes this is a plain copy.
Status ScaleInto(RasterStore& from, RasterStore& to) {
    ImageRows rows{from};
    const RasterRowDesc& wanted = to.Description();
    ByteVector scaled(to.RowBytes());
    for (int row = 0; row < wanted.rows; ++row) {
        Bytes bytes;
        QV_TRY(rows.Read(rows.RowFalling(row, wanted.rows), bytes));
        RowScale(bytes, rows.Bits(), scaled, rows.Width(), wanted.width);
        QV_TRY(to.WriteRow(row, scaled));
    }
    return Status::Ok;
}

// The Device only borrows the store. Whenever the store is replaced, the Device has to be
// described again before use.
void Describe(Device& device, RasterStore& store) {
    const RasterRowDesc& stored = store.Description();
    device.opStream = &store;
    device.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown};
    SetArea(device, {0, 0, stored.width, stored.rows});
    device.bits = stored.bits;
    device.palette = store.palette;
    device.paletteInfo.flags.Assign(PaletteFlag::Indexed, !store.palette.empty());
}

void MakeView(AdjustPreview& preview, const DocView& current) {
    preview.view = std::make_shared<DocView>(current.display, ViewKind::Window);
    DocView& view = *preview.view;
    view.caps = gdi::ScreenCaps();
    view.deviceDc = std::make_shared<gdi::Dc>(preview.pixels);
    view.tags.parent = current.tags.parent;
    view.tags.entries = current.tags.entries;
    view.source.key = current.source.key;
    // The view and its Devices point into the preview, so the preview must stay at the same
    // address for as long as the view is used.
    preview.jobStatus.view = &view;
    for (Device* device : {&view.source, &view.device}) {
        device->tags = &view.tags;
        device->resources = current.display.documents.resources.get();
        device->jobStatus = &preview.jobStatus;
    }
    Describe(view.source, *preview.base);
}

// Image rectangle and extent get the same size, so the picture is painted without stretching.
void ShowAdjusted(AdjustPreview& preview) {
    const gdi::Rect bounds = ImageBounds(*preview.adjusted);
    preview.view->imageRect = bounds;
    AdjustSetViewRect(preview, bounds.Width(), bounds.Height());
}

Status ResetAdjusted(AdjustPreview& preview) {
    const RasterRowDesc& stored = preview.base->Description();
    preview.adjusted = StoreLike(*preview.base, stored.width, stored.rows);
    ShowAdjusted(preview);
    return ScaleInto(*preview.base, *preview.adjusted);
}

}  // namespace

Status AdjustPreviewCreate(AdjustPreview& preview, Display& display, int width, int height) {
    const DocView* current = display.current;
    if (!current || !current->document)
        return Status::Internal;
    std::unique_ptr<RasterStore> captured;
    RasterStore* image = AsRasterStore(current->device.opStream);
    // A view whose OpStream is no raster store, such as one of a drawing, has no rows to copy, so
    // its screen image is taken instead. `captured` owns that image until the base has been made
    // from it.
    if (!image) {
        QV_TRY(CaptureViewerImage(display, captured));
        image = captured.get();
    }
    QV_TRY(CheckRasterSize(width, height, image->Description().bits, BandForm::Packed));
    preview.base = StoreLike(*image, width, height);
    QV_TRY(ScaleInto(*image, *preview.base));
    preview.shown = current->layout.requested;
    MakeView(preview, *current);
    return ResetAdjusted(preview);
}

Status AdjustBrightness(AdjustPreview& preview, int brightness, int contrast, int gamma) {
    // The base picture already has the view's own settings in it, so only the difference is
    // applied. With a gamma of 30 shown, a wanted 50 gives 20; from -50 to 100 would be 150 and is
    // held at 100.
    const auto beyondShown = [](int wanted, int shown) {
        return std::clamp(wanted - shown, -kFullChange, kFullChange);
    };
    const LayoutOptions& shown = preview.shown;
    ToneTable table;
    // The table takes the settings in the reverse order of this function's parameters.
    PlanGammaTable(beyondShown(gamma, shown.gamma), beyondShown(contrast, shown.contrast),
                   beyondShown(brightness, shown.bright), table);
    QV_TRY(AdjustApplyTable(preview, table));
    return AdjustFinish(preview);
}

Status AdjustGrey(AdjustPreview& preview) {
    Histogram histogram;
    // The view's source is the base picture, so equalising twice gives the same result as once.
    QV_TRY(HistogramCollect(preview.view->source, histogram));
    QV_TRY(AdjustApplyTable(preview, HistogramEqualise(histogram)));
    return AdjustFinish(preview);
}

Status AdjustApplyTable(AdjustPreview& preview, const ToneTable& table) {
    RasterStore& base = *preview.base;
    // With a palette only the colours change and the pixels stay as they are, so a picture that
    // AdjustRotate has turned stays turned. The adjusted palette is as long as the base's, because
    // StoreLike copied it.
    if (!base.palette.empty()) {
        std::ranges::transform(base.palette, preview.adjusted->palette.begin(), [&](Rgb colour) {
            return Rgb{table[colour.red], table[colour.green], table[colour.blue]};
        });
        return Status::Ok;
    }
    // Direct colours are rewritten row by row from the base, which needs equal sizes. A turned
    // picture of another size is thus replaced by an upright one.
    if (ImageBounds(base) != ImageBounds(*preview.adjusted))
        QV_TRY(ResetAdjusted(preview));
    ByteVector bytes(base.RowBytes());
    for (int row = 0; row < base.Description().rows; ++row) {
        QV_TRY(base.ReadRow(row, bytes));
        // All channels share one table, so their order in the row does not matter.
        std::ranges::transform(bytes, bytes.begin(), [&](std::uint8_t level) { return table[level]; });
        QV_TRY(preview.adjusted->WriteRow(row, bytes));
    }
    return Status::Ok;
}

Status AdjustFinish(AdjustPreview& preview) {
    DocView& view = *preview.view;
    // AdjustRotate and ResetAdjusted make a new store, so the Device may still point to the old
    // one.
    Describe(view.device, *preview.adjusted);
    Device picture = DeviceClone(view.device);
    picture.key = view.source.key;
    QV_TRY(BltBegin(picture, view.device));
    const Status painted = DriverNext(view.device);
    view.display.palette.UserSet(view, false);
    // The writer is closed even when painting failed, and the painting's error is the one
    // reported.
    return FirstError(painted, DriverClose(view.device));
}

// The bitmap is new, so it shows nothing of the picture until AdjustFinish paints again.
void AdjustSetViewRect(AdjustPreview& preview, int width, int height) {
    preview.view->extent = {0, 0, width, height};
    preview.pixels = {width, height, preview.view->caps.bits};
}

// Starts from the base, so earlier changes of tone are lost, and leaves the painting to the
// caller. The angle is negated because the rotation functions count clockwise. The setup comes
// first, as it gives the size that the new store needs.
Status AdjustRotate(AdjustPreview& preview, double degrees) {
    const Device& base = preview.view->source;
    Device turned = DeviceClone(base);
    RasRotateSetup(base, -degrees, turned);
    preview.adjusted = StoreLike(*preview.base, turned.width, turned.height);
    ShowAdjusted(preview);
    AppendStep append{*preview.adjusted};
    return RasRotate(base, -degrees, turned, append);
}

Status CaptureViewerImage(const Display& display, std::unique_ptr<RasterStore>& image) {
    const DocView* view = display.current;
    // When the current view is not a window, the window view of the same document stands in for
    // it, if there is one.
    if (view && !view->IsWindowView() && view->document)
        view = DocFindView(display, *view->document);
    const std::optional<ViewBacking> backing = !view           ? std::nullopt
                                               : view->backing ? view->backing
                                                               : ViewBackingCreate(*view);
    if (!backing || backing->area.IsEmpty())
        return Status::Internal;
    const gdi::Dib dib = gdi::GetDIBits(backing->bitmap);
    image =
        std::make_unique<RasterStore>(RasterRowDesc{0, 0, dib.width, dib.height, dib.bits, view->source.bandBudget});
    for (const gdi::Colour colour : dib.colours)
        image->palette.push_back({colour.red, colour.green, colour.blue});
    for (int row = 0; row < dib.height; ++row)
        QV_TRY(image->WriteRow(dib.height - 1 - row, Bytes{dib.rows}.subspan(row * dib.Stride(), dib.Stride())));
    return Status::Ok;
}

}  // namespace qv
