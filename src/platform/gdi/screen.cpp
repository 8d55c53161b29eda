// The state of the screen and of its palettes.

#include "platform/gdi/screen.h"

#include <climits>

#include "platform/handle_table.h"
#include "platform/window/window.h"

namespace qv::gdi {
namespace {

// Keeps the one screen of the process, with its mode, pixels, system palette and interface
// colours, and beside it a table of logical palettes. Colours are matched to a depth through
// DeviceColours, which picks the table, and NearestIndex, which searches it. RealizePalette copies
// a logical palette into the free middle of the system palette, and so changes what later matches
// at 8 bits find. SetScreenMode replaces the whole screen state, including the palette use and the
// interface colours, but leaves the logical palettes alone.
constexpr int kPaletteBits = 8;
constexpr int kHighColourBits = 16;

constexpr Colour kGrey{128, 128, 128};
constexpr Colour kSilver{192, 192, 192};
constexpr Colour kNavy{0, 0, 128};

constexpr std::array kMonoColours{kBlack, kWhite};

// clang-format off
constexpr std::array<Colour, 16> kStandardColours{{
    kBlack,  {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, kNavy,       {128, 0, 128}, {0, 128, 128}, kGrey,
    kSilver, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, kWhite,
}};

// The order matters: the first ten go to the start of the system palette and the last ten to its
// end.
constexpr std::array<Colour, 20> kStaticColours{{
    kBlack,          {128, 0, 0},     {0, 128, 0},   {128, 128, 0},   kNavy,
    {128, 0, 128},   {0, 128, 128},   kSilver,       {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, kGrey,         {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255}, {0, 255, 255},   kWhite,
}};

// Indexed by SysColor: place 5 is the white of windows, 8 the black of their text and 13 the navy
// of highlights.
constexpr SysColors kInitialSysColors{
    kSilver, kSilver, kNavy, kWhite, kWhite,  kWhite, kBlack,  kBlack, kBlack, kWhite,
    kSilver, kSilver, kWhite, kNavy, kWhite, kSilver, kGrey,  kGrey,  kBlack,
};
// clang-format on

using SystemPalette = std::array<Colour, 1U << kPaletteBits>;

constexpr std::size_t kStaticAtEachEnd = kStaticColours.size() / 2;

void PlaceStaticColours(SystemPalette& palette) {
    std::copy_n(kStaticColours.begin(), kStaticAtEachEnd, palette.begin());
    // Both run backwards, so the order is kept: the last static colour lands in entry 255 and the
    // eleventh in 246. Entries 10 to 245 are not touched.
    std::copy_n(kStaticColours.rbegin(), kStaticAtEachEnd, palette.rbegin());
}

struct Screen {
    explicit Screen(ScreenMode screenMode = {}) : mode{screenMode} { PlaceStaticColours(palette); }

    ScreenMode mode;
    // Empty until ScreenPixels is called, so changing the mode allocates no bitmap.
    std::optional<Bitmap> pixels;
    SystemPalette palette{};
    SystemPaletteUse use = SystemPaletteUse::Static;
    SysColors sysColors = kInitialSysColors;
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

HandleTable<PaletteHandle, Colours>& Palettes() {
    static HandleTable<PaletteHandle, Colours> palettes;
    return palettes;
}

// The squared distance is enough for comparing. At most it is 3 * 255 * 255 = 195075, which fits
// an int.
int Distance(Colour a, Colour b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// Keeps the high bits of a level, and repeats them below.
std::uint8_t Coarsen(std::uint8_t level, int bits) {
    // Filling the low bits keeps the ends of the range: with 5 bits, 255 gives 248 | 7 = 255,
    // where cutting alone would darken white. A level of 100 gives 96 | 3 = 99.
    return static_cast<std::uint8_t>(level >> (8 - bits) << (8 - bits) | level >> bits);
}

}  // namespace

void SetScreenMode(ScreenMode mode) {
    // Destroys the old bitmap, so a context or reference made from ScreenPixels must not be used
    // past this point.
    TheScreen() = Screen{mode};
}

DeviceCaps ScreenCaps() {
    const ScreenMode& mode = TheScreen().mode;
    return {mode.width, mode.height, mode.bits, kScreenDotsPerInch, mode.bits == kPaletteBits};
}

Bitmap& ScreenPixels() {
    Screen& screen = TheScreen();
    if (!screen.pixels)
        screen.pixels.emplace(screen.mode.width, screen.mode.height, screen.mode.bits);
    return *screen.pixels;
}

std::span<const Colour> DeviceColours(int bits) {
    if (bits == 1)
        return kMonoColours;
    if (bits < kPaletteBits)
        return kStandardColours;
    // At 8 bits this is a view of the live palette, so later changes to it show through.
    return bits == kPaletteBits ? TheScreen().palette : std::span<const Colour>{};
}

std::size_t NearestIndex(std::span<const Colour> colours, Colour colour) {
    std::size_t nearest = 0;
    int least = INT_MAX;
    // An exact match ends the search, as nothing can be nearer.
    for (std::size_t i = 0; i < colours.size() && least > 0; ++i) {
        if (const int distance = Distance(colours[i], colour); distance < least) {
            least = distance;
            nearest = i;
        }
    }
    return nearest;
}

Colour NearestColour(int bits, Colour colour) {
    // This depth has no table; its levels are cut to 5, 6 and 5 bits instead.
    if (bits == kHighColourBits)
        return {Coarsen(colour.red, 5), Coarsen(colour.green, 6), Coarsen(colour.blue, 5)};
    const std::span<const Colour> colours = DeviceColours(bits);
    // Above 8 bits, apart from 16, there is no table and the colour stays as it is.
    return colours.empty() ? colour : colours[NearestIndex(colours, colour)];
}

Colours GetSystemPaletteEntries() {
    const SystemPalette& palette = TheScreen().palette;
    return ScreenCaps().hasPalette ? Colours{palette.begin(), palette.end()} : Colours{};
}

std::span<const Colour> StaticColours() {
    return kStaticColours;
}

void SetSystemPaletteUse(SystemPaletteUse use) {
    TheScreen().use = use;
    // Overwrites whatever was realised at both ends. Switching to NoStatic changes no entry until
    // a palette is next realised.
    if (use == SystemPaletteUse::Static)
        PlaceStaticColours(TheScreen().palette);
}

PaletteHandle CreatePalette(Colours colours) {
    return Palettes().Add(std::move(colours));
}

// Colours already realised from it stay in the system palette.
void DeletePalette(PaletteHandle palette) {
    Palettes().Take(palette);
}

std::span<const Colour> GetPaletteEntries(PaletteHandle palette) {
    const Colours* colours = Palettes().Find(palette);
    return colours != nullptr ? *colours : StaticColours();
}

void RealizePalette(PaletteHandle palette) {
    Screen& screen = TheScreen();
    // Leaves entries 10 to 245 free, or 1 to 254 when only black and white are kept.
    const std::size_t reserved = screen.use == SystemPaletteUse::Static ? kStaticAtEachEnd : 1;
    const auto freeEnd = screen.palette.end() - reserved;
    // Starts at the first free entry on each call, so a new palette writes over the one before.
    // Entries it does not reach keep their old colours.
    auto next = screen.palette.begin() + reserved;
    for (const Colour colour : GetPaletteEntries(palette)) {
        // Looks only at the entries settled so far and at the reserved end. Those in between are
        // left from earlier calls and may still be overwritten, so a match there does not count. A
        // colour that occurs twice takes one entry.
        const bool present = std::find(screen.palette.begin(), next, colour) != next ||
                             std::find(freeEnd, screen.palette.end(), colour) != screen.palette.end();
        // Once the free entries are used up, the remaining colours are left out.
        if (!present && next != freeEnd)
            *next++ = colour;
    }
}

SysColors GetSysColors() {
    return TheScreen().sysColors;
}

void SetSysColors(const SysColors& colours) {
    TheScreen().sysColors = colours;
}

}  // namespace qv::gdi
