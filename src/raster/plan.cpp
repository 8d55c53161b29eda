// Building a raster plan from two Devices and their tags.

#include "raster/plan.h"

#include "raster/palette.h"

namespace qv {
namespace {

// Turns two Devices and their tags into a RasterPlan: the scaling mode, the colour method, and the
// maps and tables that the method needs. PlanCreate takes the steps in a fixed order, because
// later ones read what earlier ones settled: the correction's grey mode can decide the method, the
// black and white entries decide whether one-bit palettes agree, and the palette step may still
// change the method to Snap before the thresholds are made. CorrectedSource lends the source its
// corrected palette during the palette step. PlanEnsureMap adds what is missing, so it can be
// called again when a band turns out to need a map.
constexpr int kLargestDefaultCell = 8;
constexpr int kShallowestCube = 3;

ScaleMode ReadScaleMode(const Device& source, const Device& destination) {
    const auto name = TagGet(*destination.tags, source.key + destination.key + "SCALE");
    if (name == "SMART")
        return ScaleMode::Smart;
    if (name == "SMOOTH")
        return ScaleMode::Smooth;
    // A photograph has no thin lines to save.
    const bool shrinksPhotograph =
        source.width > destination.width && source.height > destination.height && source.bits > kMaxPaletteDepth;
    // SMART and SMOOTH have returned by now, so the photograph rule replaces an absent or other
    // name. A picture that shrinks in one direction alone does not fall under it.
    return name == "DUMB" || shrinksPhotograph ? ScaleMode::Dumb : ScaleMode::Auto;
}

ColourMethod PlanSetMethod(const Device& source, const Device& destination, GreyMode greyMode) {
    // Black-and-white mode and stretched printing come before the tag and overrule it.
    if (greyMode == GreyMode::BlackAndWhite)
        return ColourMethod::Snap;
    if (destination.runFlags.Has(RunFlag::StretchedPrint))
        return ColourMethod::Halftone;
    return PlanReadMethod(*source.tags, source, destination,
                          destination.bits == 1 ? ColourMethod::Halftone : ColourMethod::Snap);
}

void FindBlackAndWhite(Device& device, Rgb black, Rgb white) {
    PaletteInfo& info = device.paletteInfo;
    // Equal indices mean that the entries are still unknown; differing ones are kept as they are.
    if (!HasPalette(device) || info.blackIndex != info.whiteIndex)
        return;
    info.blackIndex = static_cast<std::uint16_t>(PaletteNearest(black, device));
    info.whiteIndex = static_cast<std::uint16_t>(PaletteNearest(white, device));
}

void PlanBlackWhite(Device& source, Device& destination) {
    if (source.runFlags.Has(RunFlag::KeepBlackAndWhite) || !HasPalette(destination))
        return;
    // The destination goes first, because the source then looks for the colours that the
    // destination really has as its black and white, not for pure ones.
    FindBlackAndWhite(destination, kBlack, kWhite);
    const auto entry = [&](std::size_t index) {
        // The descriptor's index may lie beyond the palette, so it is held to the last entry.
        // HasPalette above ensures that there is one.
        return destination.palette[std::min(index, destination.palette.size() - 1)];
    };
    FindBlackAndWhite(source, entry(destination.paletteInfo.blackIndex), entry(destination.paletteInfo.whiteIndex));
}

// A destination that has all the source's colours needs no dithering, and one that has them in order no conversion.
void PlanSnapPalette(const Device& source, const Device& destination, RasterPlan& plan) {
    if (!HasPalette(source) || !HasPalette(destination) || destination.bits < source.bits)
        return;
    if (destination.bits == 1) {
        plan.method = ColourMethod::Snap;
        // When the black entries differ, the flag stays false and RowConvertMono takes that into
        // account in deciding whether to flip the bits.
        plan.palettesEqual = source.paletteInfo.blackIndex == destination.paletteInfo.blackIndex;
        return;
    }
    const int tolerance = SnapTolerance(source);
    const auto near = [&](Rgb a, Rgb b) { return RgbNear(a, b, tolerance); };
    const auto isCovered = [&](Rgb colour) {
        return IsNearlyBlack(colour) || HasColourNear(destination.palette, colour, tolerance);
    };
    // Ranges of different length are never equal. A source of 16 colours that opens a palette of
    // 256 is therefore not in order, yet it is covered and still gets Snap.
    const bool inOrder = std::ranges::equal(source.palette, destination.palette, near);
    if (inOrder || std::ranges::all_of(source.palette, isCovered))
        plan.method = ColourMethod::Snap;
    plan.palettesEqual = inOrder && source.bits == destination.bits && !plan.correction.invert;
}

Status PlanColourMap(const Device& source, const Device& destination, RasterPlan& plan, DisplayColours* display) {
    // A raster source with a palette under Snap manages with the index table of PaletteRemapBuild;
    // a vector source needs a map just for the images in it.
    const bool lookedUp = source.IsRaster() ? plan.method != ColourMethod::Snap || !HasPalette(source)
                                            : source.flags.Has(DeviceFlag::HasImages);
    if (!lookedUp || !HasPalette(destination))
        return Status::Ok;
    // Black and white is a stricter rule than grey, and keeps its own.
    const bool greyWillDo = destination.bits == 1 || PaletteIsGrey(source, 0);
    // Setting the mode here is what makes PlanEnsureMap build the grey map instead of the colour
    // map.
    if (source.IsRaster() && greyWillDo && plan.correction.greyMode != GreyMode::BlackAndWhite)
        plan.correction.greyMode = GreyMode::Grey;
    // The display keeps a colour map, so a plan that uses greys must not take part in the sharing.
    const bool shared =
        display && plan.correction.greyMode != GreyMode::Grey && display->colours.size() == destination.palette.size();
    // The display's map may still be empty. PlanEnsureMap then builds one, and the assignment
    // after it hands that to the next plan.
    if (shared)
        plan.colourMap = display->map;
    QV_TRY(PlanEnsureMap(destination, plan));
    if (shared)
        display->map = plan.colourMap;
    return Status::Ok;
}

Status PlanPalettes(Device& source, const Device& destination, RasterPlan& plan, DisplayColours* display) {
    // Must outlive the calls below, which compare and map the source's palette in its corrected
    // colours. The old palette returns on each way out, a failure included.
    const CorrectedSource corrected{source, destination};
    PlanSnapPalette(source, destination, plan);
    QV_TRY(PlanColourMap(source, destination, plan, display));
    // Comes after PlanSnapPalette, which may have changed the method and settles `palettesEqual`,
    // both of which count here.
    if (source.IsVector() || plan.method == ColourMethod::Snap)
        PaletteRemapBuild(source, destination, plan);
    return Status::Ok;
}

// The colour cubes dither best, so they serve whenever the destination holds the cube of its depth.
Status PlanSnapDirect(const Device& source, const Device& destination, RasterPlan& plan) {
    if (!UsesThresholds(plan.method) || !HasPalette(destination) || destination.bits < kShallowestCube ||
        destination.bits > kMaxPaletteDepth)
        return Status::Ok;
    // The default palette is loaded into a copy, so the destination keeps its own.
    Device cube = DeviceClone(destination);
    // Among sixteen colours the cube of eight is looked for.
    if (cube.bits == kShallowestCube + 1)
        cube.bits = kShallowestCube;
    QV_TRY(PaletteLoadDefault(source, cube));
    const int tolerance = SnapTolerance(source);
    IndexMap table;
    for (const Rgb colour : cube.palette) {
        table.push_back(static_cast<std::uint8_t>(PaletteNearest(colour, destination)));
        // One missing colour is enough to give up; the plan's table then stays empty because
        // `table` is local.
        if (!RgbNear(colour, destination.palette[table.back()], tolerance))
            return Status::Ok;
    }
    plan.snapTable = std::move(table);
    return Status::Ok;
}

int CellSide(int period, int pitch) {
    // Half the pitch is added to round to the nearest: a period of 110 at a pitch of 30 gives 125
    // / 30 = 4. The sum is taken in 64 bits so that it cannot overflow.
    return pitch == 0 ? 0 : Saturate<int>((std::int64_t{period} + pitch / 2) / pitch);
}

}  // namespace

Status PlanCreate(Device& source, Device& destination, RasterPlan& plan, DisplayColours* display) {
    // Resets everything but the next step. `palettesEqual` starts false, unlike in a plan just
    // constructed, so that bands are not passed through until PlanSnapPalette has found the
    // palettes equal.
    plan = {.next = plan.next, .palettesEqual = false};
    plan.correction = PlanReadCorrection(source, destination);
    plan.scaleMode = ReadScaleMode(source, destination);
    plan.method = PlanSetMethod(source, destination, plan.correction.greyMode);
    PlanBlackWhite(source, destination);
    QV_TRY(PlanPalettes(source, destination, plan, display));
    // Waits for PlanPalettes, which may have replaced a halftone by Snap.
    plan.thresholds = PlanSetupHalftone(source, destination, plan.method);
    return PlanSnapDirect(source, destination, plan);
}

Status PlanEnsureMap(const Device& destination, RasterPlan& plan) {
    if (destination.palette.empty())
        return Status::Internal;
    // The test for a map is made again below, so a grey map built here, or a shared colour map set
    // earlier, keeps a second map from being built.
    if (!plan.HasMap() && plan.correction.greyMode == GreyMode::Grey)
        plan.greyMap = PaletteGreyMap(destination.palette);
    if (!plan.HasMap())
        QV_TRY(PaletteInverseMap(destination, plan.colourMap));
    if (UsesThresholds(plan.method) && plan.ditherReach.empty()) {
        plan.ditherReach = plan.greyMap.empty() ? ColourDitherReach(destination.palette, plan.colourMap)
                                                : GreyDitherReach(destination.palette, plan.greyMap);
        plan.ditherReach.resize(kLevelCount);  // A row for whatever a map may hold.
    }
    return Status::Ok;
}

ColourMethod PlanReadMethod(const TagList& tags, const Device& source, const Device& destination, ColourMethod absent) {
    const auto name = TagGet(tags, source.key + destination.key + "CPROC");
    if (!name)
        return absent;
    if (name == "SNAP")
        return ColourMethod::Snap;
    if (name == "DIFF")
        return ColourMethod::Diffuse;
    return name == "DITH" ? ColourMethod::Dither : ColourMethod::Halftone;
}

int SnapTolerance(const Device& source) {
    const int tolerance = TagGetInt(*source.tags, "SNAPTOL");
    // The bound is exclusive, so zero would match nothing; one demands the exact colour.
    return tolerance == 0 ? 1 : tolerance;
}

ThresholdMatrix PlanSetupHalftone(const Device& source, const Device& destination, ColourMethod method) {
    if (method != ColourMethod::Halftone)
        return BayerMatrix();
    if (const int period = TagGetInt(*destination.tags, destination.key + "SFREQ"); period > 0)
        return HalftoneMatrix(CellSide(period, destination.pitchX), CellSide(period, destination.pitchY));
    int side = 1;
    // Finds the smallest cell with at least as many dots as the source's depth has values, up to
    // the limit: 3 bits need 8 and get side 3, 4 bits get side 4, and 8 bits stop at side 8.
    while (side < kLargestDefaultCell && side * side < 1 << std::clamp(source.bits, 0, kMaxPaletteDepth))
        ++side;
    return HalftoneMatrix(side, side);
}

void PaletteRemapBuild(const Device& source, const Device& destination, RasterPlan& plan) {
    if (!HasPalette(source) || !HasPalette(destination))
        return;
    // An empty table stands for unchanged indices in RasterPlan::Remap, so an old one has to go
    // before the early return below.
    plan.remap.clear();
    if (!source.IsVector() && plan.palettesEqual && source.Form() == destination.Form())
        return;
    for (const Rgb colour : source.palette)
        plan.remap.push_back(static_cast<std::uint16_t>(PaletteNearest(colour, destination)));
}

void RunListRemap(const RasterPlan& plan, std::span<Run> runs) {
    for (Run& run : runs)
        run.value = plan.Remap(run.value);
}

bool SmoothScalesToGrey(const Device& source, const Device& destination, GreyMode greyMode) {
    return greyMode == GreyMode::Grey || source.bits == 1 || destination.bits == 1 || PaletteIsGrey(source, 0);
}

void DescribeSmoothed(Device& picture, bool grey) {
    picture.bits = grey ? kMaxPaletteDepth : kDirectColourDepth;
    picture.palette = grey ? GreyPalette(kMaxPaletteDepth) : Palette{};
    // Assigning the whole descriptor also drops the indices and flags that belonged to the former
    // palette.
    picture.paletteInfo = {.componentBits = 8};
    if (grey) {
        picture.paletteInfo.flags = PaletteFlag::Indexed;
        picture.paletteInfo.whiteIndex = picture.paletteInfo.highestIndex = kTopLevel;
    }
}

CorrectedSource::CorrectedSource(Device& source, const Device& destination)
    : source_{source}, palette_{source.palette} {
    if (HasPalette(source))
        source.palette = ClrMapPalette(source, destination, PlanReadCorrection(source, destination));
}

CorrectedSource::~CorrectedSource() {
    // Overwrites whatever the source's palette has become in the meantime. Without a palette at
    // the start, this puts back an equal copy.
    source_.palette = std::move(palette_);
}

}  // namespace qv
