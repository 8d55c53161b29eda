// The colours in which pictures are shown on a screen that has a palette, and the palettes built for its views.

#include "display/display_palette.h"

#include "platform/text.h"
#include "raster/octree.h"
#include "raster/palette.h"
#include "raster/standard_colours.h"

namespace qv {
namespace {

// Decides which colours a palette display shows and gives each view a palette made from them.
// Build is the main path: it settles the mode, lets PrepareSystemPalette load colours into the
// system's palette, reads back what the system kept and realises the view's palette from that.
// Between calls, display_ holds the colours last adopted, built_ the views whose palettes are up
// to date, and savedInterfaceColours_ what must be given back after System mode. PalMerge and
// PalCompactUnique squeeze a picture's colours in beside the static ones.
constexpr std::size_t kFreeEntries = 236;  // Those that the static colours leave.
constexpr std::size_t kLongestGreyRamp = 32;

// For a device without a system palette.
Palette PalDefaultSystemColours(const Device& source, const Device& destination) {
    if (destination.bits == 1)
        return {kBlack, kWhite};
    if (destination.bits == 2)
        return {kBlack, kWhite, {255, 0, 255}, {0, 255, 255}};
    Palette colours(kStandardColours.begin(), kStandardColours.end());
    const auto method = TagGet(*destination.tags, source.key + destination.key + "CPROC");
    if (method == "DITH" || method == "HALF") {
        // Keeps a channel only at full level, so each colour lands on a corner of the colour cube:
        // {255, 255, 0} stays, {128, 0, 0} turns black.
        const auto pure = [](std::uint8_t level) { return level == kTopLevel ? level : std::uint8_t{0}; };
        for (Rgb& colour : colours)
            colour = {pure(colour.red), pure(colour.green), pure(colour.blue)};
    }
    return colours;
}

// White for the backgrounds of the interface and for text on dark ones, black for the rest.
InterfaceColours BlackAndWhiteInterface() {
    InterfaceColours colours{};
    for (const int element : {0, 1, 3, 4, 5, 9, 11, 12, 14, 18})
        colours[element] = kWhite;
    return colours;
}

// Colours enter in 15-bit form, so those that differ only in their lowest bits fall together.
// PalMerge subtracts the size of the result from kFreeEntries without sign, so it must not exceed
// that.
Palette ReducedByOctree(std::span<const Rgb> colours) {
    Octree tree{kFreeEntries};
    for (const Rgb colour : colours)
        tree.Add({static_cast<std::uint16_t>(Rgb15(colour)), 1});
    return tree.Colours();
}

bool WantsMerging(const Device& source, const Device& destination) {
    return destination.bits == kMaxPaletteDepth &&
           EqualsIgnoringCase(TagGet(*source.tags, "MERGEPAL").value_or(""), "ON");
}

}  // namespace

// Carries the arguments of one Build call through its steps. `colours` and `palette` refer to the
// caller's variables, so steps that take a const Request still write the results.
struct DisplayPalette::Request {
    DocView& view;
    const Device& source;
    const Device& destination;
    Palette& colours;
    PaletteHandle& palette;

    Status CheckSize() const { return colours.size() == destination.palette.size() ? Status::Ok : Status::OutOfBounds; }
};

void DisplayPalette::SetMode(PaletteMode mode) {
    // Reset does nothing in Fixed mode, so it has to run before mode_ changes. The emptied colours
    // then make the next Build load the default palette.
    if (mode == PaletteMode::Fixed)
        Reset();
    mode_ = mode;
}

void DisplayPalette::Reset() {
    if (mode_ != PaletteMode::Fixed)
        display_ = {};
}

bool DisplayPalette::ColoursEqual(std::span<const Rgb> colours) const {
    return colours.empty() || displayBits_ > kMaxPaletteDepth || std::ranges::equal(colours, display_.colours);
}

bool DisplayPalette::UserNeedsBuild(const DocView* view) const {
    return !view || (screen_.ViewBits(*view) <= kMaxPaletteDepth && !built_.contains(view));
}

// Views are known by address alone. One left in the set after its end would make a new view at the
// same address count as built.
void DisplayPalette::UserSet(const DocView& view, bool built) {
    if (built)
        built_.insert(&view);
    else
        built_.erase(&view);
}

Status DisplayPalette::Build(DocView& view, const Device& source, const Device& destination, Palette& colours,
                             PaletteHandle& palette) {
    const Request request{view, source, destination, colours, palette};
    palette = PaletteHandle::None;
    if (displayBits_ > kMaxPaletteDepth)
        return BuildDeep(request);
    // The mode may have left System since the last call. The static colours must be back before
    // the system's palette is read below.
    if (mode_ != PaletteMode::System)
        RestoreSystemColours();
    QV_TRY(request.CheckSize());
    // The current view is about to bring new colours, which makes the palettes of the other views
    // stale, so all are marked for rebuilding. Fixed colours stay once loaded.
    if (screen_.IsCurrent(view) && (mode_ != PaletteMode::Fixed || display_.colours.empty())) {
        Reset();
        built_.clear();
    }
    const PaletteMode automatic = screen_.ViewCount() <= 1 ? PaletteMode::Variable : PaletteMode::Fixed;
    QV_TRY(PrepareSystemPalette(request, mode_ == PaletteMode::Auto ? automatic : mode_));

    const Palette system = ReadSystemColours(request);
    // At equal depth the system's entries are taken over in their order, so that pixel values
    // match them directly. A 4-bit destination on an 8-bit display instead gets, for each of its
    // 16 colours, the nearest of the 256.
    if (destination.bits == displayBits_)
        colours = system;
    else
        std::ranges::transform(destination.palette, colours.begin(),
                               [&](Rgb colour) { return system[PaletteNearest(colour, system)]; });
    QV_TRY(Realise(request));
    // Realising gives a colour that the system's palette held twice one entry, which moves the entries after it.
    if (destination.bits == displayBits_)
        colours = ReadSystemColours(request);
    UserSet(view, true);
    return Status::Ok;
}

// Only a raster destination of palette depth gets a palette here. A vector one just receives its
// own colours, and a deep raster one needs neither.
Status DisplayPalette::BuildDeep(const Request& request) {
    const Device& destination = request.destination;
    UserSet(request.view, true);
    if (!destination.IsVector() && destination.bits > kMaxPaletteDepth)
        return Status::Ok;
    QV_TRY(request.CheckSize());
    request.colours = destination.palette;
    return destination.IsVector() ? Status::Ok : Realise(request);
}

// Puts the colours that the mode calls for into the system's palette.
Status DisplayPalette::PrepareSystemPalette(const Request& request, PaletteMode mode) {
    if (mode == PaletteMode::Fixed)
        return display_.colours.empty() ? LoadDisplayDefault(request) : Status::Ok;
    // A view in the background leaves the system's palette alone. Build then matches its colours
    // to those already there.
    if (!screen_.IsCurrent(request.view) || !screen_.ViewHasFocus())
        return Status::Ok;
    const Device& destination = request.destination;
    if (mode == PaletteMode::Variable && WantsMerging(request.source, destination))
        return AdoptColours(request,
                            PalMerge(destination.palette, screen_.StaticColours(), SnapTolerance(request.source)));
    // The static entries are taken over before AdoptColours realises anything, so that the picture
    // can use them. A destination with fewer colours than the display leaves them to the system.
    if (mode == PaletteMode::System && destination.bits < displayBits_)
        RestoreSystemColours();
    else if (mode == PaletteMode::System)
        TakeSystemColours();
    return AdoptColours(request, destination.palette);
}

Status DisplayPalette::LoadDisplayDefault(const Request& request) {
    Device display = DeviceClone(request.destination);
    // The default is loaded at the display's depth, not the destination's, because it serves every
    // view while the mode is fixed.
    display.bits = displayBits_;
    QV_TRY(PaletteLoadDefault(request.source, display));
    return AdoptColours(request, display.palette);
}

// The system keeps realised colours after their palette is gone, though not all of them and not in their order.
Status DisplayPalette::AdoptColours(const Request& request, std::span<const Rgb> colours) {
    const PaletteHandle palette = screen_.Realise(request.view, colours);
    if (palette == PaletteHandle::None)
        return Status::NoWorkMemory;
    screen_.Discard(request.view, palette);
    display_ = {ReadSystemColours(request), {}};
    return Status::Ok;
}

Palette DisplayPalette::ReadSystemColours(const Request& request) const {
    // At most 256, since Build sends deeper displays to BuildDeep.
    const std::size_t count = std::size_t{1} << displayBits_;
    Palette colours = screen_.SystemPalette(request.view, count);
    if (colours.empty())
        colours = PalDefaultSystemColours(request.source, request.destination);
    colours.resize(count);
    return colours;
}

Status DisplayPalette::Realise(const Request& request) const {
    request.palette = screen_.Realise(request.view, request.colours);
    return request.palette == PaletteHandle::None ? Status::NoWorkMemory : Status::Ok;
}

void DisplayPalette::TakeSystemColours() {
    // A second call would save the black and white colours over the user's own, so the first save
    // stands until RestoreSystemColours empties it.
    if (savedInterfaceColours_)
        return;
    savedInterfaceColours_ = screen_.GetInterfaceColours();
    screen_.SetInterfaceColours(BlackAndWhiteInterface(), false);
}

void DisplayPalette::RestoreSystemColours() {
    if (const auto saved = std::exchange(savedInterfaceColours_, std::nullopt))
        screen_.SetInterfaceColours(*saved, true);
}

int PalCompactUnique(std::span<Rgb> palette, std::uint8_t mask) {
    for (Rgb& colour : palette)
        colour = RgbOf(PixelOf(colour) & PixelOf(GreyRgb(mask)));
    std::ranges::sort(palette, {}, PixelOf);
    // The earlier of two equal entries is blackened, so the later one can still be compared with
    // the next: A A A B becomes black black A B. That counts as 4 - 2 + 1 = 3 colours.
    for (std::size_t index = 1; index < palette.size(); ++index)
        if (palette[index - 1] == palette[index])
            palette[index - 1] = kBlack;
    return static_cast<int>(std::ssize(palette) - std::ranges::count(palette, kBlack)) + 1;
}

Palette PalMerge(Palette palette, std::span<const Rgb> staticColours, int tolerance) {
    std::erase_if(palette,
                  [&](Rgb colour) { return IsNearlyBlack(colour) || HasColourNear(staticColours, colour, tolerance); });
    const auto fitsUnder = [&](std::uint8_t mask) { return PalCompactUnique(palette, mask) <= int{kFreeEntries}; };
    // Each mask clears one more low bit per channel and works on the already masked palette,
    // stopping at the first that fits. As black is counted too, at most 235 other colours pass.
    const bool fits = fitsUnder(0xFF) || fitsUnder(0xFE) || fitsUnder(0xFC) || fitsUnder(0xF8);
    std::erase(palette, kBlack);
    if (!fits)
        palette = ReducedByOctree(palette);
    // With 210 colours there is room for 26 greys, and step 13 has level 13 * 256 / 26 = 128.
    // Without room the loop does not run, so nothing is divided by zero.
    const std::size_t greys = std::min(kLongestGreyRamp, kFreeEntries - palette.size());
    for (std::size_t step = 0; step < greys; ++step)
        palette.push_back(GreyRgb(static_cast<int>(step * kLevelCount / greys)));
    palette.resize(kLevelCount);
    // The static colours fill the end backwards, the first at entry 255. Twenty of them reach down
    // to 236, just above the most that colours and greys can take.
    std::ranges::copy(staticColours, palette.rbegin());
    return palette;
}

}  // namespace qv
