// The list of views, and the screen as the display palette sees it.

#include "display/display.h"

#include "display/blt_writer.h"
#include "display/gpi/gpi_writer.h"
#include "platform/window/window.h"

namespace qv {
namespace {

// Keeps the list of views and connects the display palette to the screen. The palette reaches GDI
// through GdiScreen, which converts between the two kinds of colour and selects palettes into the
// views' device contexts. A listed view stands in two places, a slot that owns it and a plain
// pointer in `ordered`, and both must change together. InitDisplayOutput chooses the palette mode
// and, where a fixed palette is needed, opens a view just to have it built.
Palette ToPalette(std::span<const gdi::Colour> colours) {
    Palette palette;
    for (const gdi::Colour colour : colours)
        palette.push_back({colour.red, colour.green, colour.blue});
    return palette;
}

void Select(const DocView& view, gdi::PaletteHandle palette) {
    // A view that has no device context is passed over without an error.
    if (const std::shared_ptr<gdi::Dc> dc = ViewGetDC(view))
        dc->state.palette = palette;
}

class GdiScreen final : public PaletteScreen {
public:
    explicit GdiScreen(const Display& display) : display_{display} {}

    int ViewBits(const DocView& view) const override { return view.caps.bits; }
    int ViewCount() const override { return static_cast<int>(display_.views.ordered.size()); }
    bool IsCurrent(const DocView& view) const override { return display_.current == &view; }
    bool ViewHasFocus() const override { return display_.current && display_.current->window == GetFocus(); }

    Palette SystemPalette(DocView&, std::size_t count) override {
        Palette palette = ToPalette(gdi::DeviceColours(gdi::ScreenCaps().bits));
        // Only ever shortens: a count above the number of device colours gives just those there
        // are.
        palette.resize(std::min(count, palette.size()));
        return palette;
    }

    Palette StaticColours() override { return ToPalette(gdi::StaticColours()); }

    // The handle returned belongs to the caller until it is given to Discard, which deletes the
    // palette.
    PaletteHandle Realise(DocView& view, std::span<const Rgb> colours) override {
        const gdi::PaletteHandle palette = gdi::CreatePalette({colours.begin(), colours.end()});
        Select(view, palette);
        gdi::RealizePalette(palette);
        return static_cast<PaletteHandle>(palette);
    }

    void Discard(DocView& view, PaletteHandle palette) override {
        // A palette must not be deleted while a device context has it selected, so the default one
        // takes its place first.
        Select(view, gdi::PaletteHandle::Default);
        gdi::DeletePalette(ToGdiPalette(palette));
    }

    InterfaceColours GetInterfaceColours() override {
        InterfaceColours colours;
        std::ranges::copy(ToPalette(gdi::GetSysColors()), colours.begin());
        return colours;
    }

    void SetInterfaceColours(const InterfaceColours& colours, bool keepStatic) override {
        // Without the static colours the system keeps only black and white for itself, which
        // leaves more entries to pictures.
        gdi::SetSystemPaletteUse(keepStatic ? gdi::SystemPaletteUse::Static : gdi::SystemPaletteUse::NoStatic);
        gdi::SysColors converted;
        std::ranges::copy(colours, converted.begin());
        gdi::SetSysColors(converted);
    }

private:
    const Display& display_;
};

PaletteMode DisplayPaletteMode(const TagList& tags) {
    const std::string name = TagGet(tags, "DEFPAL").value_or("");
    if (EqualsIgnoringCase(name, "AUTO"))
        return PaletteMode::Auto;
    if (EqualsIgnoringCase(name, "SVAR"))
        return PaletteMode::System;
    // A missing tag or an unknown name gives Fixed.
    return EqualsIgnoringCase(name, "VAR") ? PaletteMode::Variable : PaletteMode::Fixed;
}

// The writer opens on no picture at all, for the sake of the palette that it builds.
void RunDryWriter(DocView& view) {
    JobStatus job;
    job.view = &view;
    for (Device* device : {&view.source, &view.device}) {
        device->tags = &view.tags;
        device->resources = view.display.documents.resources.get();
        device->jobStatus = &job;
    }
    // A direct-colour source on a destination of palette depth makes the writer's opening set up a
    // palette. DriverNext is not called, so nothing is painted.
    view.source.flags = DeviceFlag::Raster;
    view.source.bits = kDirectColourDepth;
    view.device.bits = kMaxPaletteDepth;
    static_cast<void>(BltBegin(view.source, view.device));  // The first picture will say what is wrong.
    ViewDestroy(view);
}

}  // namespace

// The palette is given the screen by reference, so the class has to declare `screen` before
// `palette`; members are initialised in that order.
Display::Display(DocList& documentList, DisplayHost& displayHost)
    : documents{documentList},
      host{displayHost},
      screen{std::make_unique<GdiScreen>(*this)},
      palette{*screen, gdi::ScreenCaps().bits} {}

Display::~Display() {
    frame = kNoWindow;
    // The loop ends only because ViewDestroyNow takes the view off the list each time.
    while (!views.ordered.empty())
        ViewDestroyNow(*views.ordered.back());
}

bool ViewListAdd(ViewList& list, std::shared_ptr<DocView> view) {
    // An empty slot is one that holds a null pointer. When there is none, the list is left
    // unchanged.
    const auto slot = std::ranges::find(list.slots, std::shared_ptr<DocView>{});
    if (slot == list.slots.end())
        return false;
    // The plain pointer is taken first, because `view` is null once it has been moved into the
    // slot.
    list.ordered.push_back(view.get());
    *slot = std::move(view);
    return true;
}

// Resetting the slot may free the view, so it comes last, after all that still reads it. The index
// is looked up in the list of the view's own display, so `list` must be that one.
void ViewListRemove(ViewList& list, const DocView& view) {
    std::erase(list.ordered, &view);
    if (const auto index = ViewIndex(view))
        list.slots[*index].reset();
}

std::optional<std::size_t> ViewIndex(const DocView& view) {
    const auto& slots = view.display.views.slots;
    const auto slot = std::ranges::find(slots, &view, [](const auto& listed) { return listed.get(); });
    return slot == slots.end() ? std::nullopt : std::optional<std::size_t>{slot - slots.begin()};
}

// Prefers the current view, then the first window view in `ordered`; null when there is none.
DocView* ViewFirstWindow(const Display& display) {
    if (display.current && display.current->IsWindowView())
        return display.current;
    const auto found = std::ranges::find_if(display.views.ordered, &DocView::IsWindowView);
    return found == display.views.ordered.end() ? nullptr : *found;
}

std::span<const WriterRow> DisplayWriterTable() {
    // Static, so that the span stays valid after the return.
    static constexpr WriterRow kRows[] = {{"BLT", BltBegin}, {"GPI", GpiBegin}};
    return kRows;
}

void InitDisplayOutput(Display& display) {
    display.palette.SetMode(DisplayPaletteMode(display.documents.tags));
    // Mode() reads what SetMode has just chosen, so the order matters. A screen deeper than
    // kMaxPaletteDepth needs no palette.
    const bool needsPalette =
        display.palette.Mode() == PaletteMode::Fixed && display.palette.DisplayBits() <= kMaxPaletteDepth;
    DocView* view = nullptr;
    // If the view cannot be made, the palette is simply not built now, and no error is reported.
    if (needsPalette && display.documents.resources && ViewCreateDevice(display, view, ViewKind::Window) == Status::Ok)
        RunDryWriter(*view);
}

}  // namespace qv
