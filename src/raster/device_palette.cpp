// Adjustments made to a Device's palette itself, each only once, as the tags for it and another Device say.

#include "raster/device_palette.h"

#include "raster/correction.h"

namespace qv {
namespace {

// Rewrites the palette in place and marks the change as done. A later call with the same state
// does nothing, even if the other Device or the tags ask for different values.
template <class Change>
void ChangeOnce(Device& device, PaletteState done, Change change) {
    if (device.paletteState.Has(done))
        return;
    std::ranges::transform(device.palette, device.palette.begin(), change);
    device.paletteState.Set(done);
}

}  // namespace

void DeviceAdjustLevels(Device& device, const Device& other) {
    const auto setting = [&](const char* name) {
        return Saturate<std::int16_t>(TagGetInt(*device.tags, device.key + other.key + name));
    };
    // BRIGHT 50 raises the middle by half of kMidLevel.
    const int middle = kMidLevel + setting("BRIGHT") * kMidLevel / 100;
    const int contrast = setting("CONTRAST");
    // Leaving before ChangeOnce keeps the state unset, so a later call with real settings can
    // still take effect.
    if (middle == kMidLevel && contrast == 0)
        return;
    const auto level = [middle, gain = ContrastSlope(contrast)](int value) { return ClrLevel(value, gain, middle); };
    ChangeOnce(device, PaletteState::LevelsAdjusted, [&](Rgb entry) {
        return Rgb{level(entry.red), level(entry.green), level(entry.blue)};
    });
}

void DeviceApplyColourMode(Device& device, const Device& other) {
    const std::string pair = device.key + other.key;
    const auto mode = TagGet(*device.tags, pair + "COG");
    // A missing tag equals neither letter, so the palette stays as it is.
    if (mode == "G") {
        ChangeOnce(device, PaletteState::Grey, [](Rgb entry) { return GreyRgb(GreyLevel(entry)); });
        // The inversion has its own state and runs after the grey step, so a palette made grey by
        // an earlier call can still be inverted, once.
        if (TagIsNotOff(*device.tags, pair + "INV"))
            ChangeOnce(device, PaletteState::Inverted, [](Rgb entry) { return RgbOf(~PixelOf(entry)); });
    } else if (mode == "B" && KnowsBlackAndWhite(device)) {
        // Black and white are copied because the change overwrites the palette entries they come
        // from.
        const Rgb black = device.palette[device.paletteInfo.blackIndex];
        const Rgb white = device.palette[device.paletteInfo.whiteIndex];
        // Every entry that is not exactly the white colour turns black, however light it is.
        ChangeOnce(device, PaletteState::BlackAndWhite, [&](Rgb entry) { return entry == white ? white : black; });
    }
}

}  // namespace qv
