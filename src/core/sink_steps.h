// The last steps of a chain, which feed the writer.

#pragma once

#include "picture/pipeline.h"
#include "picture/raster_store.h"

namespace qv {

// Hands each band to the writer as it comes.
class WriteStep final : public Step {
public:
    explicit WriteStep(Pipeline& pipeline) : pipeline_{pipeline} {}

    Status Put(GraphOp& band) override;

    // How much of the present page has been written.
    int Percent() const { return percent_; }

private:
    Pipeline& pipeline_;
    int percent_ = 0;
};

// Builds a view's image in a raster store, which the layout keeps for repainting, and then calls the writer once.
class ViewImageStep final : public Step {
public:
    explicit ViewImageStep(Pipeline& pipeline) : pipeline_{pipeline} {}

    Status Begin(Device& picture) override;
    Status Put(GraphOp& band) override;
    Status Finish() override;

private:
    Pipeline& pipeline_;
};

// Calls the writer once, on all that the steps before have put in the destination's OpStream.
class RewindCallStep final : public Step {
public:
    explicit RewindCallStep(Pipeline& pipeline) : destination_{pipeline.destination} {}

    Status Put(GraphOp& op) override { return destination_.opStream->Write(op); }
    Status Finish() override;

private:
    Device& destination_;
};

// An empty store for the Device's picture, with its palette.
std::unique_ptr<RasterStore> RasterStoreFor(const Device& picture);

}  // namespace qv
