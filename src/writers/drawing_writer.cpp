// The set-up and the errors of writers of drawings.

#include "writers/drawing_writer.h"

#include "base/op_stream.h"
#include "picture/geometry.h"
#include "raster/colour.h"

namespace qv {

Status SetUpDrawingUnits(Device& source, Device& destination, std::uint16_t pitch) {
    destination.bits = 1;
    destination.palette = {kWhite, kBlack};
    destination.paletteInfo = {.componentBits = 8, .flags = kAnyColours, .blackIndex = 1, .highestIndex = 1};
    destination.pitchX = destination.pitchY = pitch;
    SizeSpecSetHRes(destination, pitch);
    SizeSpecSetVRes(destination, pitch);
    return ComputeDestExtents(source, destination);
}

void FindBlackAndWhite(Device& destination) {
    destination.paletteInfo.blackIndex = static_cast<std::uint16_t>(PaletteNearest(kBlack, destination.palette));
    destination.paletteInfo.whiteIndex = static_cast<std::uint16_t>(PaletteNearest(kWhite, destination.palette));
}

Status DrawingStreamError(const Device& destination) {
    if (destination.stream->WriteError() != Status::Ok)
        return Status::WriteFailed;
    return TempSpaceError(destination.opStream->Error());
}

}  // namespace qv
