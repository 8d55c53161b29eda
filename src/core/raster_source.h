// The source step of a raster picture: it pulls bands from the reader, and keeps them when they may be wanted again.

#pragma once

#include <deque>

#include "picture/step.h"

namespace qv {

enum class KeepBands { No, Yes };

// The pages that a run wants, counted from 0.
struct PageRange {
    std::size_t first = 0;
    std::size_t last = std::numeric_limits<std::size_t>::max();
};

class RasterSource {
public:
    // The Device's reader is open, and nothing has been read.
    RasterSource(Device& reader, KeepBands keep) : reader_{reader}, keep_{keep} {}

    // Begins the step for each page and gives it that page's bands, all with the reader's present tags and callback.
    Status Deliver(Step& step, PageRange range);

    // Takes in what is left of the picture, so that the reader is no longer needed.
    Status ReadAll();

    // Of the pages read so far.
    PageList Pages() const;

    // Shares nothing with this one but the picture. `reader` describes it, and is at its end.
    Status CopyFor(Device& reader, std::shared_ptr<RasterSource>& copy);

private:
    struct KeptPage {
        Device picture;
        OpPosition start;
    };

    class Keeper;
    class RangeFilter;

    Status DeliverKept(Step& step, const RangeFilter& filter);
    Status ReadMore(Step& step);
    Status Route(GraphOp& op, Step& step);

    Device& reader_;
    KeepBands keep_;
    bool started_ = false;
    bool finished_ = false;
    Status failure_ = Status::Ok;  // The reader's, which ends the picture for good.
    bool pageBegun_ = false;
    Device page_;
    GraphOp op_;
    OpStream kept_;
    OpPosition keptEnd_ = 0;
    std::deque<KeptPage> keptPages_;
};

// Gives the Device the palette of a Palette operator, with the depth that this implies.
Status DevicePaletteFromOp(Device& device, OpView op);

}  // namespace qv
