// The colours in which pictures are shown on a screen that has a palette, and the palettes built for its views.

#pragma once

#include <array>
#include <optional>
#include <set>

#include "raster/plan.h"

namespace qv {

enum class PaletteHandle : std::uint32_t { None };

// The colours of the parts of windows: frames, menus, text and so on.
using InterfaceColours = std::array<Rgb, 19>;

// What building a palette needs of the window system and of the views.
class PaletteScreen {
public:
    virtual ~PaletteScreen() = default;

    virtual int ViewBits(const DocView& view) const = 0;
    virtual int ViewCount() const = 0;
    virtual bool IsCurrent(const DocView& view) const = 0;

    // Whether the current view has the input focus, and so may change the system's palette.
    virtual bool ViewHasFocus() const = 0;

    // The first entries of the system's palette; none when the device has no palette.
    virtual Palette SystemPalette(DocView& view, std::size_t count) = 0;

    // The 20 colours that the system keeps for itself.
    virtual Palette StaticColours() = 0;

    // Makes a palette, and selects and realises it in the view; None when there is no memory.
    virtual PaletteHandle Realise(DocView& view, std::span<const Rgb> colours) = 0;

    // Selects the default palette in its place and deletes it.
    virtual void Discard(DocView& view, PaletteHandle palette) = 0;

    virtual InterfaceColours GetInterfaceColours() = 0;

    // With `keepStatic` false the system gives up all its static entries but black and white. Either way a palette of
    // those two is realised, so that the change takes effect.
    virtual void SetInterfaceColours(const InterfaceColours& colours, bool keepStatic) = 0;
};

// The values of the tag DEFPAL.
enum class PaletteMode {
    Fixed,     // The default palette for every picture.
    Variable,  // Each picture's own palette.
    System,    // The same, in place of the static colours too.
    Auto,      // Variable while at most one view is open.
};

class DisplayPalette {
public:
    DisplayPalette(PaletteScreen& screen, int displayBits) : screen_{screen}, displayBits_{displayBits} {}

    int DisplayBits() const { return displayBits_; }
    PaletteMode Mode() const { return mode_; }
    void SetMode(PaletteMode mode);

    // For the plans that convert to the display.
    DisplayColours& Colours() { return display_; }

    // Forgets the display's colours, unless they are fixed, so that the next picture brings its own.
    void Reset();

    // Whether the display holds exactly these colours. Deep displays hold any.
    bool ColoursEqual(std::span<const Rgb> colours) const;

    // A view that goes away must be marked as not built.
    bool UserNeedsBuild(const DocView* view) const;
    void UserSet(const DocView& view, bool built);

    // Builds the view's palette for the destination and realises it. `colours` must have an entry for each of the
    // destination's, and receives what the display really shows. A deep display may need no palette.
    Status Build(DocView& view, const Device& source, const Device& destination, Palette& colours,
                 PaletteHandle& palette);

private:
    struct Request;

    Status BuildDeep(const Request& request);
    Status PrepareSystemPalette(const Request& request, PaletteMode mode);
    Status LoadDisplayDefault(const Request& request);
    Status AdoptColours(const Request& request, std::span<const Rgb> colours);
    Palette ReadSystemColours(const Request& request) const;
    Status Realise(const Request& request) const;
    void TakeSystemColours();
    void RestoreSystemColours();

    PaletteScreen& screen_;
    int displayBits_;
    PaletteMode mode_ = PaletteMode::Fixed;
    DisplayColours display_;
    std::set<const DocView*> built_;
    std::optional<InterfaceColours> savedInterfaceColours_;  // While the static entries are taken over.
};

// Masks every channel, sorts the palette and blackens repeated entries. Returns the number of colours, black included.
int PalCompactUnique(std::span<Rgb> palette, std::uint8_t mask);

// Makes room for the static colours in a palette of 256, by dropping, coarsening and at last merging its own.
Palette PalMerge(Palette palette, std::span<const Rgb> staticColours, int tolerance);

}  // namespace qv
