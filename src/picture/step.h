// A conversion is a chain of steps. Each takes operators from the one before it and hands its own to the next, so that
// one band passes through the whole chain before another is read.

#pragma once

#include "picture/device.h"

namespace qv {

class Step {
public:
    virtual ~Step() = default;

    // Describes the operators that follow, and stays valid until the next Begin or the return of Finish. A raster
    // source begins anew for every page.
    virtual Status Begin(Device& /*picture*/) { return Status::Ok; }

    // The step may change the operator, and keeps no reference to it.
    virtual Status Put(GraphOp& op) = 0;

    // The page begun last is complete, and another follows.
    virtual Status EndPage() { return Status::Ok; }

    // The source has ended.
    virtual Status Finish() { return Status::Ok; }
};

// The end of a chain that only collects its operators.
class AppendStep final : public Step {
public:
    explicit AppendStep(OpStream& stream) : stream_{stream} {}

    Status Put(GraphOp& op) override { return stream_.Write(op); }

private:
    OpStream& stream_;
};

}  // namespace qv
