// The source step of a raster picture: it pulls bands from the reader, and keeps them when they may be wanted again.

#pragma once

#include "picture/step.h"

namespace qv {

enum class KeepBands { No, Yes };

class RasterSource {
public:
    explicit RasterSource(KeepBands keep) : keep_{keep} {}

    // Begins the step for each page, or only for that of the index, and gives it the page's bands. `reader` is the
    // Device whose open reader has the picture.
    Status Deliver(Device& reader, Step& step, std::optional<std::size_t> onlyPage);

    // Takes in what is left of the picture, after which the reader is no longer needed.
    Status ReadAll(Device& reader);

    // Those kept so far.
    PageList Pages() const;

private:
    struct KeptPage {
        Device picture;
        OpPosition start;
    };

    class Keeper;

    Status PassOn(Device& reader, Step& step, std::optional<std::size_t> onlyPage);
    Status Keep(Device& reader, std::size_t lastPage);
    Status Replay(std::size_t page, Step& step);
    Status ReadMore(Device& reader, Step& step, std::size_t lastPage);
    Status RouteAll(const Device& reader, Step& step, std::size_t lastPage);
    Status Route(const Device& reader, Step& step);

    KeepBands keep_;
    bool started_ = false;
    bool finished_ = false;
    Status failure_ = Status::Ok;

    GraphOp op_;
    Device page_;
    bool pageBegun_ = false;
    bool pageDescribed_ = false;
    std::size_t pagesEnded_ = 0;

    OpStream kept_;
    OpPosition keptEnd_ = 0;
    std::vector<KeptPage> keptPages_;
};

// Gives the Device the palette of a Palette operator, with the depth that this implies.
Status DevicePaletteFromOp(Device& device, OpView op);

}  // namespace qv
