// The route of one conversion, as an ordered list of items, and the processing options that shape it.

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "picture/geometry.h"

namespace qv {

// The processing settings of one conversion, each named after its tag.
struct LayoutOptions {
    double width = 0;     // W
    double height = 0;    // H
    double rotation = 0;  // ROT, in degrees counter-clockwise
    int pitchY = 0;       // VR
    int pitchX = 0;       // HR
    int depth = 0;        // DEP
    int contrast = 0;
    int bright = 0;
    int gamma = 0;
    int screenPeriod = 0;  // SFREQ
    bool smooth = false;
    bool matchSource = false;  // MAT
    bool remap = false;
    bool byteSwap = true;                 // BSWAP
    bool invert = false;                  // INV
    bool equalise = false;                // HIST
    bool reverseBw = false;               // REVBW
    std::string optimisePalette = "OFF";  // OPAL
    std::string method{};                 // CPROC
    std::string greyMode = "C";           // COG
    int remapCount = 0;                   // The number of colour replacement tags in force.
    std::optional<Area> crop{};
};

// In the order of processing.
enum class ItemType {
    Source,
    Rotation,
    Crop,
    PaletteOptimisation,
    Histogram,
    Transform,  // Size, resolution and aspect of a raster picture.
    Colour,
    Trace,
    Translation,  // Vector operators through the translator.
    Rasterise,
    ViewDestination,
    Destination,
};

struct LayoutItem {
    ItemType type;
    Area area{};
    WriterOpen* writer = nullptr;  // Of a destination item.
    bool active = true;
    bool smooth = false;  // A transform that averages pixels.
    bool region = false;  // A transform of only the part of the picture inside `area`.
};

struct DisplayColours;

struct PageLayout {
    std::vector<LayoutItem> items;
    LayoutOptions requested{.method = "????"};  // What this conversion is to do.
    LayoutOptions carried;                      // What was already done to the source picture.
    std::optional<Area> cropRequest;            // Taken up by the next LayoutLoadOptions.
    Device* source = nullptr;
    Device* destination = nullptr;

    // For views only.
    DisplayColours* displayColours = nullptr;
    std::shared_ptr<OpStream> result;  // The raster store of the image that the last run made.
    std::string previewKey;            // Of the format whose colours a view is to imitate; else empty.
};

// The first item of that type, or null. Adding or detaching an item moves the others.
LayoutItem* LayoutItemByType(PageLayout& layout, ItemType type);
const LayoutItem* LayoutItemByType(const PageLayout& layout, ItemType type);

// Makes the item of that type active; a missing one is appended with `area`.
LayoutItem& LayoutActivateItem(PageLayout& layout, ItemType type, const Area& area = {});
void LayoutDetachItem(PageLayout& layout, ItemType type);
int LayoutCountActive(const PageLayout& layout);

// Makes every item inactive, except the source of a picture that is still being read.
void LayoutResetItems(PageLayout& layout);

// The bounds of an area of the source once the layout's rotation has turned it.
Area LayoutTurnedArea(const PageLayout& layout, const Area& area);

// Whether the layout's transform averages pixels.
bool LayoutItem12Set(const PageLayout& layout);

// Reads the destination's tags into `requested`, adding and removing the items that they call for.
void LayoutLoadOptions(PageLayout& layout, const Area& sourceArea);

// Puts the items in processing order and carries their rectangles through crop and rotation.
void LayoutCompute(PageLayout& layout);

// Whether the picture will be halftoned, dithered or smoothed on its way between the two Devices.
bool FormatPairTagOn(const Device& source, const Device& destination);

// The number of RGBrrggbb replacement tags, or 0 when the pair's REMAP switch is off.
int RemapCount(const Device& source, const Device& destination);

// Whether the colours asked for differ from those that the picture carries.
bool PlanHasColourAdjust(const PageLayout& layout);

}  // namespace qv
