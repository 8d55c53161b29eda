// What the writers of drawings share: the destination's set-up, and the loop over the picture's operators.

#pragma once

#include <functional>

#include "picture/device.h"
#include "picture/ops.h"

namespace qv {

// The palette flags of a destination whose operators name their colours themselves.
constexpr Flags<PaletteFlag> kAnyColours{PaletteFlag::Indexed, PaletteFlag::Custom, PaletteFlag::Direct};

// Makes the destination a bilevel drawing in units of that pitch, and works out its size.
Status SetUpDrawingUnits(Device& source, Device& destination, std::uint16_t pitch);

// Points the black and white indices at the nearest entries of the palette.
void FindBlackAndWhite(Device& destination);

// The Status with which a picture ends after the destination's file or its operators have failed.
Status DrawingStreamError(const Device& destination);

// For a format whose text takes its typeface's widths: text with an advance for each character goes to `draw` one
// character at a time, from where the advances put it along a baseline at that angle; other text whole. The y axis
// runs up.
void DrawSpacedText(const op::Text& text, Point start, double radians,
                    const std::function<void(Point, std::string_view)>& draw);

// Gives each operator's code to `picture.Prepare`, and its payload, if it is one of those named, to `picture.Draw`.
template <class... Payloads>
Status PlayDrawing(Device& destination, auto& picture) {
    CancelPacer pacer;
    const Status played = ForEachOp(*destination.opStream, [&](OpView op) {
        QV_TRY(pacer.Check(destination));
        if constexpr (requires { picture.Prepare(op.Code()); })
            picture.Prepare(op.Code());
        if constexpr (requires(Band band) { picture.Draw(band); }) {
            if (Band band; op.Code() == Gop::PixmapBand && ReadBand(op, band) == Status::Ok)
                picture.Draw(band);
        }
        QV_TRY(VisitOp<Payloads...>(op, [&](const auto& payload) { picture.Draw(payload); }));
        return picture.Result();
    });
    return FirstError(DrawingStreamError(destination), played);
}

}  // namespace qv
