// The raster plan: every decision and table that turns the pixels of one Device into those of another.

#pragma once

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "picture/device.h"
#include "raster/band_access.h"
#include "raster/colour_map.h"
#include "raster/correction.h"
#include "raster/scaler_state.h"
#include "raster/threshold_matrix.h"

namespace qv {

class Step;

// The values of the tags CPROC and SCALE.
enum class ColourMethod { Halftone, Snap, Diffuse, Dither };
enum class ScaleMode { Smart, Smooth, Dumb, Auto };

constexpr bool UsesThresholds(ColourMethod method) {
    return method == ColourMethod::Halftone || method == ColourMethod::Dither;
}

// The colours of the screen, with their inverse map once a plan has built it.
struct DisplayColours {
    Palette colours;
    IndexMap map;
};

// What error diffusion owes each column of the next row.
struct DiffusionErrors {
    std::vector<std::array<int, 3>> colour;  // In sixteenths of a level.
    std::vector<std::int16_t> grey;          // In levels.
};

// As it is constructed, a plan only repacks pixels: indices keep their values and colours are not corrected.
struct RasterPlan {
    Step* next = nullptr;  // Receives the converted bands.

    ColourMethod method = ColourMethod::Snap;
    ScaleMode scaleMode = ScaleMode::Auto;
    bool palettesEqual = true;
    ColourCorrection correction;

    std::vector<std::uint16_t> remap;  // The destination index for each source index; empty when they are the same.
    IndexMap greyMap;                  // At most one of the two maps exists.
    IndexMap colourMap;
    ThresholdMatrix thresholds;
    std::vector<DitherReach> ditherReach;  // By destination index.
    IndexMap snapTable;  // The destination index for each entry of the default palette, when it holds them all.

    // What is carried from band to band.
    DiffusionErrors errors;
    ScalerState scaler;

    bool HasMap() const { return !greyMap.empty() || !colourMap.empty(); }

    // The destination index for a colour. The plan must have a map.
    std::uint8_t Lookup(Rgb colour) const {
        return greyMap.empty() ? colourMap[Rgb15(colour)] : greyMap[GreyLevel(colour)];
    }

    Pixel Remap(Pixel index) const { return remap.empty() ? index : index < remap.size() ? remap[index] : 0; }
};

// Replaces `plan`, keeping its next step. It settles the black and white entries of both Devices when they are
// unknown. A plan for the screen shares its inverse map through `display`.
Status PlanCreate(Device& source, Device& destination, RasterPlan& plan, DisplayColours* display = nullptr);

// Builds the grey or colour map, and the dither tables that depend on it, unless the plan has them.
Status PlanEnsureMap(const Device& destination, RasterPlan& plan);

// The method that <source><destination>CPROC names: `absent` without the tag, Halftone for an unknown name.
ColourMethod PlanReadMethod(const TagList& tags, const Device& source, const Device& destination, ColourMethod absent);

// By how much, exclusively, a channel may differ in a colour that counts as the same: the tag SNAPTOL.
int SnapTolerance(const Device& source);

ThresholdMatrix PlanSetupHalftone(const Device& source, const Device& destination, ColourMethod method);

void PaletteRemapBuild(const Device& source, const Device& destination, RasterPlan& plan);
void RunListRemap(const RasterPlan& plan, std::span<Run> runs);

// Smooth scaling delivers 8-bit grey when this holds, else 24-bit colour.
bool SmoothScalesToGrey(const Device& source, const Device& destination, GreyMode greyMode);

// Gives a Device the depth and the palette of the one or the other.
void DescribeSmoothed(Device& picture, bool grey);

// While it lives, the source has the colours in which its pixels will reach the destination.
class CorrectedSource {
public:
    CorrectedSource(Device& source, const Device& destination);
    CorrectedSource(const CorrectedSource&) = delete;
    CorrectedSource& operator=(const CorrectedSource&) = delete;
    ~CorrectedSource();

private:
    Device& source_;
    Palette palette_;
};

}  // namespace qv
