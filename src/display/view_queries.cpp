// Finding views, counting their colours, and their captions.

#include "display/view_queries.h"

#include <tuple>

#include "display/view_geometry.h"
#include "platform/window/window.h"

namespace qv {
namespace {

// Answers questions about Documents and their views, closes them, and looks after captions of the
// form "name (50%)". ViewMakeCaption gives a view its first caption, and ViewShowZoom later
// replaces the percentage. Both depend on ZoomSuffixStart to tell the name from the zoom, and
// ShowCaption keeps the recorded caption and the window's text the same.
constexpr std::size_t kCaptionLimit = 148;
constexpr int kFullSizePercent = 100;

std::uint32_t ShortColourCount(int bits) {
    constexpr int kCountBits = 16;
    // 8 bits give 256. From 16 bits on the answer is 0, so 16 bits do not give 65536.
    return bits < kCountBits ? 1U << bits : 0;
}

// A file's name may have brackets of its own, so only a percentage at the very end counts.
std::size_t ZoomSuffixStart(std::string_view caption) {
    // "plan (2).png (50%)" is cut before "(50%)", while "plan (2)" has no suffix. The npos result
    // lets substr return the whole caption.
    return caption.ends_with("%)") ? caption.rfind(" (") : std::string_view::npos;
}

void ShowCaption(DocView& view, std::string caption) {
    view.caption = std::move(caption);
    SetWindowText(view.window, view.caption);
}

std::string WithZoom(std::string_view name, int percent) {
    return Concat(name, " (", std::to_string(percent), "%)");
}

// A drawing has no size of its own on a screen, so it is at 100% when it is first shown.
int ZoomPercent(const DocView& view) {
    if (view.flags.Has(ViewFlag::FullSize))
        return kFullSizePercent;
    // A drawing first shown at a zoom of 0.5 and now at 0.75 is at 150%.
    const double fullZoom = view.ShowsRaster() ? 1 : ZoomOf(view.history.first.geometry).x;
    return RoundReal(ZoomOf(view).x / fullZoom * kFullSizePercent);
}

}  // namespace

DocView* DocFindView(const Display& display, const Document& document) {
    const auto& views = display.views.ordered;
    const auto found = std::ranges::find(views, &document, [](const DocView* view) { return view->document.get(); });
    return found == views.end() ? nullptr : *found;
}

std::uint32_t DocColourCount(const Document& document) {
    if (document.kind == DocumentKind::Raster)
        return ShortColourCount(document.opened.bits);
    return static_cast<std::uint32_t>(document.jobStatus.colourCount);
}

std::uint32_t ViewDocColourCount(const DocView& view) {
    return view.ShowsRaster() ? ShortColourCount(view.device.bits) : DocColourCount(*view.document);
}

std::uint32_t ViewShownColourCount(const DocView& view) {
    // ShortColourCount is not used for a raster picture, because its 0 for deep pictures would win
    // the minimum below.
    const std::uint32_t own =
        view.ShowsRaster() ? 1U << std::min(view.device.bits, kDirectColourDepth) : DocColourCount(*view.document);
    return std::min(own, ViewDeviceColours(view));
}

bool DocViewIsTransformed(const Display& display, const Document& document) {
    const DocView* view = DocFindView(display, document);
    return view && !view->ShowsRaster() && (view->rotation != 0 || view->crop);
}

Closed DocViewClose(const DocumentPtr& document, DocView& view) {
    Display& display = view.display;
    const auto isViewerOfIt = [&](const DocView* each) { return each->document == document && each->viewer; };
    // Both answers are settled before anything is destroyed, since the view's window and viewer
    // are read here.
    const Closed closed{view.window == kNoWindow, std::ranges::none_of(display.views.ordered, isViewerOfIt)};
    // The argument may be a reference to the view's own pointer, which goes with the view, so a
    // copy keeps the Document alive for DocClose.
    const DocumentPtr kept = document;
    if (closed.view)
        ViewDestroy(view);
    if (closed.document)
        DocClose(display.documents, kept);
    return closed;
}

int ViewImageWidth(const DocView& view) {
    return view.ShowsRaster() ? view.picture.width : view.imageRect.Width();
}

int ViewImageHeight(const DocView& view) {
    return view.ShowsRaster() ? view.picture.height : view.imageRect.Height();
}

bool ViewColourOptionsChanged(const DocView& view) {
    // The tied references compare field by field, so an option left out of this list can change
    // without being noticed.
    const auto colours = [](const LayoutOptions& o) {
        return std::tie(o.contrast, o.bright, o.gamma, o.screenPeriod, o.smooth, o.matchSource, o.remap, o.byteSwap,
                        o.invert, o.equalise, o.optimisePalette, o.method, o.greyMode, o.remapCount, o.depth);
    };
    return view.flags.Has(ViewFlag::Rendered) && colours(view.layout.requested) != colours(view.history.first.options);
}

bool ViewSetCaption(DocView& view, std::string_view text) {
    // 147 characters pass and 148 do not; a refused text leaves the caption as it was.
    if (text.size() >= kCaptionLimit)
        return false;
    ShowCaption(view, std::string{text});
    return true;
}

std::string ViewGetCaption(const DocView& view) {
    return view.caption.substr(0, ZoomSuffixStart(view.caption));
}

void ViewMakeCaption(DocView& view) {
    std::string name = view.document->sourceName;
    // The zoom is left out of the comparison, so the same name at another percentage still counts
    // as taken.
    const auto hasName = [&](const DocView* other) {
        return other != &view && EqualsIgnoringCase(ViewGetCaption(*other), name) && !other->caption.empty();
    };
    // The test sees each new name by reference. With "plan.gif" and "plan.gif:2" taken, the result
    // is "plan.gif:3"; each try starts again from the source's name.
    for (int number = 2; std::ranges::any_of(view.display.views.ordered, hasName); ++number)
        name = Concat(view.document->sourceName, ":", std::to_string(number));
    ShowCaption(view, WithZoom(name, kFullSizePercent));
}

void ViewShowZoom(DocView& view) {
    // A caption set without a percentage stays as it is, and zoomPercent is not updated either.
    if (ZoomSuffixStart(view.caption) == std::string_view::npos)
        return;
    view.zoomPercent = ZoomPercent(view);
    ShowCaption(view, WithZoom(ViewGetCaption(view), view.zoomPercent));
}

}  // namespace qv
