// Points in every stored format, and the length checks of the operators that hold them.

#include "picture/ops_3d.h"

namespace qv {
namespace {

constexpr std::size_t kBoxCorners = 2;

// How a record is laid out: 16-bit words first, then points in the coordinate type of its operator
// word.
struct PointLayout {
    std::size_t words;
    std::optional<std::size_t> points;  // Without it, a count and a bounding box come first.
};

// Pairs such as radii or a character size count as points, because they are stored in the same
// coordinate type. An Arc is thus four angle words and one point for rx and ry; a Pie adds its
// apex as a second point.
std::optional<PointLayout> LayoutOf(Gop code) {
    switch (code) {
    case Gop::MoveTo:
    case Gop::LineTo:
    case Gop::CharSize: return {{0, 1}};
    case Gop::Polygon:
    case Gop::Polyline: return {{0, std::nullopt}};
    case Gop::Arc: return {{4, 1}};
    case Gop::Pie: return {{4, 2}};
    case Gop::ArcClosed: return {{2, 2}};
    case Gop::Bezier: return {{0, 4}};
    case Gop::BezierTo: return {{0, 3}};
    default: return std::nullopt;
    }
}

// To be asked before WithCoordinateType, which would take an unknown format for float.
bool HasValidFormat(OpWord word) {
    return word.Format() <= PointFormat::Internal;
}

// Calls `visit` with a coordinate of the word's type.
auto WithCoordinateType(OpWord word, auto visit) {
    // The value passed to `visit` serves only for its type. Each branch must return the same type,
    // as the function's own return type is deduced.
    switch (word.Format()) {
    case PointFormat::Int16: return visit(std::int16_t{});
    case PointFormat::Int32: return visit(std::int32_t{});
    case PointFormat::Double: return visit(double{});
    default: return visit(float{});
    }
}

// From 4 bytes for a flat Int16 point to 24 for a Double point in 3D.
std::size_t PointSize(OpWord word) {
    return WithCoordinateType(word, [](auto coordinate) { return sizeof coordinate; }) * (word.Is3D() ? 3 : 2);
}

float ToFloat(double value) {
    // A double beyond the range of float has no defined conversion, so it is held at the largest
    // finite float.
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

Point3F ReadPoint(PayloadReader& reader, OpWord word) {
    return WithCoordinateType(word, [&](auto x) {
        // Both copies are made before anything is read, while x is still zero, so a flat point
        // ends up with z = 0.
        auto y = x;
        auto z = x;
        reader(x, y);
        if (word.Is3D())
            reader(z);
        return Point3F{ToFloat(x), ToFloat(y), ToFloat(z)};
    });
}

// Integers saturate: 40000 written as Int16 becomes 32767 instead of wrapping round to a negative
// coordinate.
template <class Coordinate>
Coordinate FromFloat(float value) {
    if constexpr (std::integral<Coordinate>)
        return Saturate<Coordinate>(value);
    else
        return value;
}

// Has to keep the order of ReadPoint: x, y, then z for 3D words only.
void WritePoints(PayloadWriter& writer, OpWord word, std::span<const Point3F> points) {
    WithCoordinateType(word, [&]<class Coordinate>(Coordinate) {
        for (const Point3F& point : points) {
            writer(FromFloat<Coordinate>(point.x), FromFloat<Coordinate>(point.y));
            if (word.Is3D())
                writer(FromFloat<Coordinate>(point.z));
        }
    });
}

template <class Payload>
Status CheckAs(OpView op) {
    // The decoded payload is thrown away; what matters is whether reading it succeeded.
    Payload payload;
    return ReadOp(op, payload);
}

}  // namespace

Box3F BoundsOf(std::span<const Point3F> points) {
    if (points.empty())
        return {};
    // Starting from the first point rather than from zeros keeps the origin out of a box that does
    // not contain it.
    Box3F box{points.front(), points.front()};
    for (const Point3F& point : points) {
        box.min = {std::min(box.min.x, point.x), std::min(box.min.y, point.y), std::min(box.min.z, point.z)};
        box.max = {std::max(box.max.x, point.x), std::max(box.max.y, point.y), std::max(box.max.z, point.z)};
    }
    return box;
}

// Reads the points of any format into floats. On failure the record may already be partly filled,
// so its contents count only when the result is Ok.
Status ReadPointRecord(OpView op, PointRecord& record) {
    const std::optional<PointLayout> layout = LayoutOf(op.Code());
    if (!layout || !HasValidFormat(op.word))
        return Status::BadOperator;

    PayloadReader reader{op.data};
    for (std::size_t i = 0; i < layout->words; ++i)
        reader(record.words[i]);
    const std::size_t count = layout->points ? *layout->points : reader.Count(record.points);
    // The stored box is read just to get past it; WritePointRecord works out a new one from the
    // points.
    for (std::size_t i = 0; !layout->points && i < kBoxCorners; ++i)
        ReadPoint(reader, op.word);

    record.points.clear();
    // The count comes from the payload and may exceed what is there, so the list grows point by
    // point and stops at the first failed read.
    while (record.points.size() < count && reader.Result() == Status::Ok)
        record.points.push_back(ReadPoint(reader, op.word));
    return reader.Result();
}

// Counterpart of ReadPointRecord. Words and points are written as given, so their numbers must be
// those that LayoutOf states for the code.
Status WritePointRecord(OpStream& stream, OpWord word, std::span<const Point3F> points,
                        std::span<const std::uint16_t> words) {
    const std::optional<PointLayout> layout = LayoutOf(word.Code());
    if (!layout || !HasValidFormat(word))
        return Status::BadOperator;

    // Sized for the largest case, with count and box. A flat Int16 Polyline of three points fills
    // all 2 + (2 + 3) * 4 = 22 bytes; a MoveTo uses 4 of its 14, and the rest is cut off when the
    // data is written.
    ByteVector data(words.size_bytes() + sizeof(std::uint16_t) + (kBoxCorners + points.size()) * PointSize(word));
    PayloadWriter writer{data};
    writer(words);
    if (!layout->points) {
        const Box3F box = BoundsOf(points);
        writer.Count(points);
        WritePoints(writer, word, std::array{box.min, box.max});
    }
    WritePoints(writer, word, points);
    return stream.WriteData(word, Bytes{data}.first(writer.Size()));
}

std::size_t MaxPolyPoints(OpWord word) {
    // The box takes the room of two points. The division rounds down, so a part of a point is
    // never counted.
    return (kMaxOpLength - sizeof(std::uint16_t)) / PointSize(word) - kBoxCorners;
}

Status CheckOp3D(OpView op) {
    switch (op.Code()) {
    case Gop::ExtrudedQuad: return CheckAs<op::ExtrudedQuad>(op);
    case Gop::Cylinder: return CheckAs<op::Cylinder>(op);
    case Gop::ExtrudedPoly: return CheckAs<op::ExtrudedPoly>(op);
    case Gop::Mesh: return CheckAs<op::Mesh>(op);
    case Gop::BlockDef: return CheckAs<op::BlockDef>(op);
    case Gop::BlockInsert: return CheckAs<op::BlockInsert>(op);
    case Gop::Transform: return CheckAs<op::Transform>(op);
    default: break;
    }
    // Compared as a whole word, not just by its code, so that other words with the same code go on
    // to the tests below.
    if (op.word == op::LineWidthF::kWord)
        return CheckAs<op::LineWidthF>(op);
    // Plain words are left to the typed payloads in CheckOp, and codes without a point layout have
    // nothing to measure here.
    if (op.word.IsPlain() || !LayoutOf(op.Code()))
        return Status::Ok;
    // What remains are point operators in a wider format or in 3D; an unknown format ends as
    // BadOperator.
    PointRecord record;
    return ReadPointRecord(op, record);
}

}  // namespace qv
