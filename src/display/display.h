// What all views share: their list, the windows that they lie in and report to, and the display palette.

#pragma once

#include "display/view.h"

namespace qv {

enum class ViewerNotice { DragFontHandle = 11078, CannotEnlarge = 11186 };  // Numbers in the string table.

// What the views need of the application.
class DisplayHost {
public:
    virtual ~DisplayHost() = default;

    virtual void ShowNotice(ViewerNotice) {}
    virtual void RenderingBegins() {}

    // While the user scrolls, a rendering lets no further messages in.
    virtual void SuppressPump(bool) {}

    // False keeps the view's window open.
    virtual bool MayClose(DocView&) { return true; }
};

struct ViewList {
    static constexpr std::size_t kCapacity = 30;

    std::vector<DocView*> ordered;                          // Oldest first.
    std::array<std::shared_ptr<DocView>, kCapacity> slots;  // A view's place here is its number in messages.
};

// From the entries of one palette to the nearest of another.
struct PaletteIndexMap {
    Palette from;
    Palette to;
    ByteVector indices;
};

// The Documents and the host must outlive it.
struct Display {
    Display(DocList& documentList, DisplayHost& displayHost);
    ~Display();

    DocList& documents;
    DisplayHost& host;
    WindowHandle frame{};  // Gets the viewers' notifications.
    WindowHandle mdiClient{};

    const std::unique_ptr<PaletteScreen> screen;
    DisplayPalette palette;
    PaletteIndexMap lastIndexMap;

    ViewList views;
    DocView* current = nullptr;
    unsigned activations = 0;
};

// False when the list is full.
bool ViewListAdd(ViewList& list, std::shared_ptr<DocView> view);
void ViewListRemove(ViewList& list, const DocView& view);

// Nothing for a view that is not listed.
std::optional<std::size_t> ViewIndex(const DocView& view);

// The current view when it has a window, else the first that has.
DocView* ViewFirstWindow(const Display& display);

// The rows BLT and GPI of the writer table.
std::span<const WriterRow> DisplayWriterTable();

// Sets the palette mode from the tag DEFPAL and, on a screen of few colours, puts the fixed palette in place.
void InitDisplayOutput(Display& display);

}  // namespace qv
