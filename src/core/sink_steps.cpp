// Feeding the writer: band by band, or all at once.

#include "core/sink_steps.h"

#include <algorithm>

#include "platform/levels.h"

namespace qv {
namespace {

// Feeds a chain's results to the destination's writer. WriteStep flushes the pipeline after each
// band, while the other two steps collect everything in the OpStream and let Finish rewind it and
// call the writer once. ViewImageStep puts a raster store in place of that OpStream in Begin,
// which must therefore come before Put.
constexpr int kChannelBits = 8;
constexpr int kChannelCount = 3;
constexpr int kShallowDirectDepths[] = {9, 12, 15, 16, 18};

Status RewindCall(Device& destination) {
    QV_TRY(destination.opStream->Rewind());
    return DriverNext(destination);
}

// Shows a 24-bit band as it would look at a smaller direct depth, whose channels are widened again as a reader of
// that depth widens them.
Status StoreReduceDirect(GraphOp& op, int depth) {
    MutableBand band;
    QV_TRY(ReadBand(op, band));
    // Depths 15 and 16 both give 5 bits a channel: a level of 200 is cut to 25 and then widened
    // again.
    const int bits = depth / kChannelCount;
    for (std::uint8_t& channel : band.pixels)
        channel = WidenLevel(channel >> (kChannelBits - bits), bits);
    return Status::Ok;
}

}  // namespace

Status WriteStep::Put(GraphOp& op) {
    Device& destination = pipeline_.destination;
    Band band;
    QV_TRY(ReadBand(op, band));
    // Rows are counted from the page's top: a band of 20 rows at row 100 of a 480-row page at y 0
    // gives 25.
    percent_ = std::clamp((band.firstRow + band.rows - destination.y) * 100 / destination.height, 0, 100);
    QV_TRY(destination.opStream->Write(op));
    return PipeFlush(pipeline_);
}

Status ViewImageStep::Begin(Device& picture) {
    pipeline_.layout.result = RasterStoreFor(picture);
    // The OpStream is a plain pointer to a store that the layout owns, so it is good only until
    // the layout's result is replaced.
    pipeline_.destination.opStream = pipeline_.layout.result.get();
    return Status::Ok;
}

Status ViewImageStep::Put(GraphOp& band) {
    const int depth = pipeline_.layout.requested.depth;
    if (pipeline_.destination.bits >= kDirectColourDepth && std::ranges::count(kShallowDirectDepths, depth) != 0)
        QV_TRY(StoreReduceDirect(band, depth));
    return pipeline_.destination.opStream->Write(band);
}

Status ViewImageStep::Finish() {
    return RewindCall(pipeline_.destination);
}

Status RewindCallStep::Finish() {
    return RewindCall(destination_);
}

std::unique_ptr<RasterStore> RasterStoreFor(const Device& picture) {
    const int bits = picture.IsIndexed() ? picture.bits : kDirectColourDepth;
    auto store = std::make_unique<RasterStore>(
        RasterRowDesc{picture.x, picture.y, picture.width, picture.height, bits, picture.bandBudget});
    store->palette = picture.palette;
    return store;
}

}  // namespace qv
