// Palettes for destinations: the default ones, ramps, and those derived from a source's.

#include "raster/palette.h"

#include <bit>
#include <cstdlib>

#include "base/indexed_file.h"

namespace qv {
namespace {

// Gives a destination its palette, either loaded from a numbered resource or derived from the
// source's colours as the tags of the pair direct. PaletteBuildDest checks the depth, has
// DerivePalette choose a case, and then lets a smoothed source put its own colours back; where
// nothing suitable can be derived, DerivePalette falls back on PaletteLoadDefault. Loaded and
// derived palettes end up with two to the power of the depth entries. The ramp, grey and reduction
// helpers work on the colours in memory and load nothing.
constexpr std::uint16_t kGeneralPalette = 21;
constexpr std::uint16_t kPaletteOfOneBit = 137;  // Those of 2 to 8 bits follow.
constexpr int kSixteenColourDepth = 4;

std::size_t EntryCount(int bits) {
    return std::size_t{1} << bits;
}

Status CheckPaletteDepth(const Device& device) {
    return device.bits >= 1 && device.bits <= kMaxPaletteDepth ? Status::Ok : Status::OutOfBounds;
}

std::string PairTag(const Device& source, const Device& destination, const char* name) {
    // An absent tag reads as empty text, which matches none of the names that callers compare it
    // with.
    return TagGet(*destination.tags, source.key + destination.key + name).value_or("");
}

Status LoadPalette(Device& device, std::uint16_t resource, int bits) {
    ByteVector triples;
    QV_TRY(ResLoad(device.resources, resource, triples));
    device.palette = PaletteFromBytes(triples);
    // Cuts or pads to the depth: 4 bits keep the first 16 entries of the general palette.
    device.palette.resize(EntryCount(bits));
    return Status::Ok;
}

// The last entry is the opposite of the first, so that there is always a contrast to the background.
Palette RepeatedPalette(std::span<const Rgb> colours, int bits) {
    Palette palette;
    // Stops one short to leave room for the contrast entry: 16 colours at 8 bits fill entries 0 to
    // 254, entry 17 repeating colour 1. `colours` must not be empty, because of the modulo.
    while (palette.size() + 1 < EntryCount(bits))
        palette.push_back(colours[palette.size() % colours.size()]);
    palette.push_back(RgbOf(~PixelOf(colours.front())));
    return palette;
}

Palette RampPalette(int bits) {
    Palette palette(EntryCount(bits));
    // PaletteRamp reads both ends and fills what lies between, so white has to be in place first.
    palette.back() = kWhite;
    PaletteRamp(palette, 0, static_cast<int>(palette.size()) - 1);
    return palette;
}

Status DerivePalette(const Device& source, Device& destination) {
    const int bits = destination.bits;
    const bool indexed = HasPalette(source);
    if (PairTag(source, destination, "PAL") == "FIXED")
        return PaletteLoadDefault(source, destination);
    // Greys are a choice only where the source has no palette or one too deep to keep; otherwise
    // its own colours win.
    if ((!indexed || bits < source.bits) && PairTag(source, destination, "COG").starts_with('G'))
        destination.palette = GreyPalette(bits);
    else if (indexed && bits == source.bits)
        destination.palette = source.palette;
    else if (indexed && bits > source.bits)
        destination.palette = RepeatedPalette(source.palette, bits);
    else if (PaletteIsGrey(source, 0))
        destination.palette = RampPalette(bits);
    else
        return PaletteLoadDefault(source, destination);
    // A copied source palette need not have the length that its depth implies.
    destination.palette.resize(EntryCount(bits));
    return Status::Ok;
}

// Smooth scaling makes direct colour of an indexed picture, whose own colours still suit it best.
void KeepColoursOfSmoothedSource(const Device& source, Device& destination) {
    const std::size_t count = source.palette.size();
    // An empty palette fails here too, since zero is no power of two. With 16 source colours and
    // 256 entries, entries 0 to 15 are replaced and the others stay.
    if (source.paletteState.Has(PaletteState::Smoothed) && !source.IsIndexed() && std::has_single_bit(count) &&
        count <= destination.palette.size())
        std::ranges::copy(source.palette, destination.palette.begin());
}

}  // namespace

Status PaletteBuildDest(const Device& source, Device& destination) {
    QV_TRY(CheckPaletteDepth(destination));
    if (destination.paletteInfo.flags.Has(PaletteFlag::Own))
        return Status::Undefined;
    QV_TRY(DerivePalette(source, destination));
    KeepColoursOfSmoothedSource(source, destination);
    return Status::Ok;
}

Status PaletteLoadDefault(const Device& source, Device& destination) {
    // A depth without a palette, such as 24 bits, gets the default of 8 bits.
    const int bits = CheckPaletteDepth(destination) == Status::Ok ? destination.bits : kMaxPaletteDepth;
    if (bits == kSixteenColourDepth) {
        const std::string method = PairTag(source, destination, "CPROC");
        if (method != "DITH" && method != "HALF")
            return LoadPalette(destination, kGeneralPalette, bits);
    }
    return LoadPalette(destination, static_cast<std::uint16_t>(kPaletteOfOneBit + bits - 1), bits);
}

Status PaletteLoadDefault256(Device& device) {
    return LoadPalette(device, kGeneralPalette, kMaxPaletteDepth);
}

void PaletteRamp(std::span<Rgb> palette, int first, int last) {
    // Each entry adds a truncated step to the one before, so the remainder falls in the last gap:
    // 0 to 255 over entries 0 to 7 steps by 36, reaches 216 at entry 6 and then jumps by 39.
    for (int index = first + 1; index < last; ++index) {
        const auto level = [&](std::uint8_t Rgb::*channel) {
            const int step = (palette[last].*channel - palette[first].*channel) / (last - first);
            return ClampLevel(palette[index - 1].*channel + step);
        };
        palette[index] = {level(&Rgb::red), level(&Rgb::green), level(&Rgb::blue)};
    }
}

Palette GreyPalette(int bits) {
    // `bits` must be at least 1, or the division below is by zero.
    const int last = (1 << bits) - 1;
    Palette palette;
    for (int index = 0; index <= last; ++index)
        palette.push_back(GreyRgb(index * kTopLevel / last));
    return palette;
}

void PaletteReduce(const Device& source, Device& destination) {
    constexpr WideColour kMidGrey{127, 127, 127};
    Palette palette = source.palette;
    while (palette.size() > EntryCount(destination.bits)) {
        // The last entry fills the gap, so the surviving colours do not keep their order or their
        // indices.
        palette[PaletteNearestExact(kMidGrey, palette)] = palette.back();
        palette.pop_back();
    }
    palette.resize(EntryCount(destination.bits));
    destination.palette = std::move(palette);
}

bool PaletteIsGreyN(std::span<const Rgb> palette, int tolerance) {
    return std::ranges::all_of(palette, [&](Rgb entry) {
        // RgbNear's bound is exclusive, hence the added one. At tolerance 0 the entry 10, 10, 11
        // has mean 10 and fails on blue.
        return RgbNear(entry, GreyRgb((entry.red + entry.green + entry.blue) / 3), tolerance + 1);
    });
}

bool PaletteIsGrey(const Device& device, int tolerance) {
    return HasPalette(device) && device.palette.size() > 2 && PaletteIsGreyN(device.palette, tolerance);
}

}  // namespace qv
