// How a reader of drawings writes its operators. The first failure sticks, so drawing code reads as drawing, and the
// reader tests Result() once for each record.

#pragma once

#include "picture/device.h"
#include "picture/ops.h"

namespace qv {

class Emitter {
public:
    explicit Emitter(Device& source) : source_{source} {}

    template <class Payload>
    void Emit(const Payload& payload) {
        WithEncodedOp(payload, [this](OpView op) { Emit(op); });
    }

    void Emit(OpView op);
    void Emit(const GraphOp& op) { Emit(static_cast<OpView>(op)); }

    // Emits an attribute unless it is the one in force. A colour replaces its index form, and a fill pattern the fill
    // style, and the other way round.
    template <class Payload>
    void Set(const Payload& attribute) {
        WithEncodedOp(attribute, [this](OpView op) { SetAttribute(op); });
    }

    // Takes an attribute as being in force without emitting it.
    template <class Payload>
    void Assume(const Payload& attribute) {
        WithEncodedOp(attribute, [this](OpView op) { Remember(op); });
    }

    // Makes the next Set of that attribute, or of any, emit it.
    void Forget(Gop attribute) { inForce_[static_cast<std::size_t>(attribute)].clear(); }
    void ForgetAll() { inForce_ = {}; }

    void MoveTo(Point point) { Emit(op::MoveTo{point}); }
    void LineTo(Point point) { Emit(op::LineTo{point}); }
    void Line(Point from, Point to);

    // One that is too long for an operator goes out in runs that share an end point.
    void Polyline(std::span<const Point> points);

    // One that is too long for an operator is traced with lines: as a figure of its own, or within the figure being
    // built as one of its rings.
    void Polygon(std::span<const Point> points);

    // At the current point.
    void Text(std::string_view text) { Emit(op::Text{std::string{text}}); }

    // For helpers that write to the stream themselves; hand their result to Keep.
    OpStream& Ops() const { return *source_.opStream; }
    void Keep(Status status) { result_ = FirstError(result_, status); }

    // How many operators have gone out.
    std::int64_t Emitted() const { return emitted_; }

    // Whether any of them puts ink on the page, rather than only saying how.
    bool HasMarked() const { return marked_; }

    Status Result() const { return result_; }
    bool Ok() const { return result_ == Status::Ok; }

    // Result(), after asking whether the user has cancelled.
    Status Checkpoint();

    // Closes the picture with its terminator.
    Status Finish();

private:
    void SetAttribute(OpView attribute);
    void Remember(OpView attribute);

    Device& source_;
    std::array<ByteVector, kGopCount> inForce_;  // Empty where that is not known.
    bool inFigure_ = false;                      // Between a PathBegin and its PathEnd.
    std::int64_t emitted_ = 0;
    bool marked_ = false;
    Status result_ = Status::Ok;
};

}  // namespace qv
