// The set-up and the errors of writers of drawings.

#include "writers/drawing_writer.h"

#include "base/op_stream.h"
#include "picture/geometry.h"
#include "raster/colour.h"
#include "vector/geometry/angles.h"

namespace qv {

// Holds the steps that writers of drawings share: set-up, colour indices, the choice of error and
// the placing of text. The pitch must be in the device and its size settings before the extents
// are computed from them.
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
    // A failed file counts first and is reported as WriteFailed, whatever its own error was.
    if (destination.stream->WriteError() != Status::Ok)
        return Status::WriteFailed;
    return TempSpaceError(destination.opStream->Error());
}

void DrawSpacedText(const op::Text& text, Point start, double radians,
                    const std::function<void(Point, std::string_view)>& draw) {
    const std::span<const std::int16_t> advances = text.Spacing();
    if (advances.empty())
        return draw(start, text.text);
    std::int64_t distance = 0;
    // Advances of 10, 12 and 9 draw at distances 0, 10 and 22; the last one moves nothing. Each
    // place is worked out from the start, so rounding does not add up.
    for (std::size_t i = 0; i < advances.size(); distance += advances[i++])
        draw(AlongLine(start, radians, YAxis::Up, static_cast<double>(distance)),
             std::string_view{text.text}.substr(i, 1));
}

}  // namespace qv
