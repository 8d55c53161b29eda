// The translator: it carries a stream of operators from what a source declares to what a destination accepts.

#pragma once

#include "vector/xlat/xlat_state.h"

namespace qv {

// Both Devices must outlive the translator, and be described in full by now.
Status XlatNew(Device& source, Device& dest, std::unique_ptr<XlatState>& state);

// Translates one operator into the destination's OpStream. Block operators read and seek the source's OpStream, so
// the caller must not read ahead.
Status XlatOperator(XlatState& state, OpView op);

// Ends what the source's stream left open: a figure without its PathEnd is drawn as though that had come.
Status XlatFinish(XlatState& state);

// Translates the rest of the source's OpStream, then gives a raster destination its palette.
Status XlatRun(XlatState& state);

// Turns the colour table into the destination's depth and palette; entries beyond the table's are black.
void XlatBuildPalette(XlatState& state);

// Mirrors what the transform gives when the Device's y axis runs down.
void XlatApplyYFlip(Xform& xform, const Device& device);

}  // namespace qv
