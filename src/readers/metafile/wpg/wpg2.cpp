// WordPerfect graphics of version 2: polylines, curves and ellipses with their brushes. Other records are skipped.

#include "readers/metafile/wpg/wpg2.h"

#include "readers/metafile/drawing.h"

namespace qv {
namespace {

constexpr Cap kWpg2Caps[] = {
    {Gop::LineColor}, {Gop::LineWidth}, {Gop::FillColor}, {Gop::BkColor}, {Gop::FillStyle}, {Gop::EdgeVisible},
    {Gop::Polygon},   {Gop::Polyline},  {Gop::Arc},       {Gop::Pie},     {Gop::ArcClosed}, {Gop::PathBegin},
    {Gop::Bezier},    {Gop::PathEnd},   {Gop::MoveTo},    {Gop::LineTo},
};

enum class Record : std::uint8_t {
    Start = 1,
    Polyline = 21,
    Polyspline = 22,
    Polycurve = 23,
    Arc = 25,
    BrushForeColour = 49,
    BrushPattern = 53,
};

enum class ObjectFlag : std::uint16_t {
    Taper = 0x0001,
    Translate = 0x0002,
    Skew = 0x0004,
    Scale = 0x0008,
    Rotate = 0x0010,
    HasId = 0x0020,
    HasLock = 0x0080,
    Filled = 0x2000,
    Closed = 0x4000,
    Outlined = 0x8000,
};

constexpr int kFractionBits = 16;
constexpr unsigned kSecondWordFollows = 0x8000;

// The coefficients have 16 bits of fraction.
struct Object {
    Flags<ObjectFlag> flags;
    std::int64_t xFromX = 1 << kFractionBits;
    std::int64_t yFromY = 1 << kFractionBits;
    std::int64_t xFromY = 0;
    std::int64_t yFromX = 0;
    std::int64_t moveX = 0;
    std::int64_t moveY = 0;

    Point Map(Point point) const {
        return MakePoint((point.x * xFromX + point.y * xFromY + moveX) >> kFractionBits,
                         (point.y * yFromY + point.x * yFromX + moveY) >> kFractionBits);
    }
};

std::int64_t ReadTranslation(FieldReader& in) {
    const std::int64_t fraction = in.U16();
    return fraction + (std::int64_t{in.I32()} << kFractionBits);
}

Object ReadObject(FieldReader& in) {
    using enum ObjectFlag;
    Object object{.flags = Flags<ObjectFlag>::FromBits(in.U16())};
    if (object.flags.Has(HasLock))
        in.Skip(2);
    if (object.flags.Has(HasId) && (in.U16() & kSecondWordFollows) != 0)
        in.Skip(2);
    if (object.flags.Has(Rotate))
        in.Skip(4);  // The angle, which the coefficients repeat.
    if (object.flags.HasAny({Rotate, Scale})) {
        object.xFromX = in.I32();
        object.yFromY = in.I32();
    }
    if (object.flags.HasAny({Rotate, Skew})) {
        object.xFromY = in.I32();
        object.yFromX = in.I32();
    }
    if (object.flags.Has(Translate)) {
        object.moveX = ReadTranslation(in);
        object.moveY = ReadTranslation(in);
    }
    if (object.flags.Has(Taper))
        in.Skip(8);
    return object;
}

class Wpg2Parser {
public:
    explicit Wpg2Parser(Device& source) : source_{source}, out_{source} {}

    Status Parse();

private:
    void Interpret(Record record, FieldReader& in);
    void ReadStart(FieldReader& in);
    void ReadBrushColour(FieldReader& in);
    Point ReadPosition(FieldReader& in) const;
    Points ReadMappedPoints(FieldReader& in, const Object& object, std::size_t count) const;
    bool IsFilled(const Object& object) const { return object.flags.Has(ObjectFlag::Filled) && !hollowBrush_; }
    void UseBrush(const Object& object, Rgb edgeColour = kBlack);
    void DrawPolyline(const Object& object, FieldReader& in);
    void DrawPolycurve(const Object& object, FieldReader& in);
    void DrawEllipse(Object object, FieldReader& in);

    Device& source_;
    Emitter out_;
    bool started_ = false;
    bool doublePrecision_ = false;
    Rgb brushColour_;
    bool hollowBrush_ = false;
};

Status Wpg2Parser::Parse() {
    FieldReader file{*source_.stream};
    for (;;) {
        QV_TRY(out_.Checkpoint());
        file.Skip(1);  // The class.
        const Record record{file.U8()};
        WpgReadLength(file);  // How many records extend this one.
        const ByteVector data = file.ReadVector(WpgReadLength(file));
        if (!file.Ok())
            break;
        FieldReader in{data};
        Interpret(record, in);
    }
    QV_TRY(ForgiveEnd(file.Result()));
    return started_ ? out_.Finish() : Status::Corrupt;
}

void Wpg2Parser::Interpret(Record record, FieldReader& in) {
    constexpr int kHollowPattern = 1;
    switch (record) {
    case Record::Start: return ReadStart(in);
    case Record::Polyline:
    case Record::Polyspline: return DrawPolyline(ReadObject(in), in);
    case Record::Polycurve: return DrawPolycurve(ReadObject(in), in);
    case Record::Arc: return DrawEllipse(ReadObject(in), in);
    case Record::BrushForeColour: return ReadBrushColour(in);
    case Record::BrushPattern: hollowBrush_ = in.U16() == kHollowPattern; return;
    }
}

void Wpg2Parser::ReadStart(FieldReader& in) {
    const int unitsX = in.U16();
    const int unitsY = in.U16();
    source_.pitchX = WpgPitch(unitsX != 0 ? unitsX : unitsY);
    source_.pitchY = WpgPitch(unitsY != 0 ? unitsY : unitsX);
    doublePrecision_ = in.U8() == 1;
    in.Skip(doublePrecision_ ? 16 : 8);  // The viewport.
    const Point from = ReadPosition(in);
    const Point to = ReadPosition(in);
    out_.Keep(SetDrawingArea(source_, from.x, from.y, to.x - from.x, to.y - from.y));
    started_ = true;
}

// A gradient becomes the mean of its colours.
void Wpg2Parser::ReadBrushColour(FieldReader& in) {
    const std::size_t count = in.U8() == 0 ? 1 : in.U16();
    if (count == 0 || in.Remaining() < 4 * count)
        return;
    std::array<std::size_t, 4> sums{};  // Red, green, blue, transparency.
    for (std::size_t i = 0; i < 4 * count; ++i)
        sums[i % 4] += in.U8();
    const auto mean = [&](int channel) { return static_cast<std::uint8_t>(sums[channel] / count); };
    brushColour_ = {mean(0), mean(1), mean(2)};
}

Point Wpg2Parser::ReadPosition(FieldReader& in) const {
    return doublePrecision_ ? Point{static_cast<std::int16_t>(in.I32() >> kFractionBits),
                                    static_cast<std::int16_t>(in.I32() >> kFractionBits)}
                            : ReadPoint(in);
}

Points Wpg2Parser::ReadMappedPoints(FieldReader& in, const Object& object, std::size_t count) const {
    Points points(std::min(count, in.Remaining() / (sizeof(Point) * (doublePrecision_ ? 2 : 1))));
    for (Point& point : points)
        point = object.Map(ReadPosition(in));
    return points;
}

void Wpg2Parser::UseBrush(const Object& object, Rgb edgeColour) {
    out_.Set(op::LineColor{edgeColour});
    out_.Set(op::FillStyle{IsFilled(object) ? FillStyle::Solid : FillStyle::Hollow});
    out_.Set(op::EdgeVisible{EdgesIf(object.flags.Has(ObjectFlag::Outlined))});
    out_.Set(op::FillColor{brushColour_});
}

void Wpg2Parser::DrawPolyline(const Object& object, FieldReader& in) {
    const Points points = ReadMappedPoints(in, object, in.U16());
    const bool isClosed = object.flags.Has(ObjectFlag::Closed);
    if (!isClosed && IsFilled(object) && object.flags.Has(ObjectFlag::Outlined)) {
        UseBrush(object, brushColour_);  // The side that closes the area must not show.
        out_.Polygon(points);
    }
    UseBrush(object);
    isClosed ? out_.Polygon(points) : out_.Polyline(points);
}

// Each node is a point between the control points of the curves that arrive at it and leave it.
void Wpg2Parser::DrawPolycurve(const Object& object, FieldReader& in) {
    constexpr std::size_t kNodeSize = 3;
    const Points points = ReadMappedPoints(in, object, kNodeSize * in.U16());
    const std::size_t nodes = points.size() / kNodeSize;
    if (nodes == 0)
        return;
    const auto join = [&](std::size_t from, std::size_t to) {
        out_.Emit(op::Bezier{points[from * kNodeSize + 1], points[from * kNodeSize + 2], points[to * kNodeSize],
                             points[to * kNodeSize + 1]});
    };
    const bool isClosed = object.flags.Has(ObjectFlag::Closed);
    const bool isFigure = isClosed || IsFilled(object) || !object.flags.Has(ObjectFlag::Outlined);
    UseBrush(object);
    if (isFigure)
        out_.Emit(op::PathBegin{});
    if (isClosed)
        join(nodes - 1, 0);
    for (std::size_t node = 1; node < nodes; ++node)
        join(node - 1, node);
    if (isFigure)
        out_.Emit(op::PathEnd{});
}

void Wpg2Parser::DrawEllipse(Object object, FieldReader& in) {
    const Point centre = object.Map(ReadPosition(in));
    object.moveX = object.moveY = 0;
    const Point radii = object.Map(ReadPosition(in));
    const Point start = ReadPosition(in);
    const Point end = ReadPosition(in);
    if (!in.Ok() || !object.flags.Has(ObjectFlag::Closed) || start != end)
        return;
    const Point size = MakePoint(std::abs(radii.x), std::abs(radii.y));
    UseBrush(object);
    out_.Emit(op::ArcClosed{.rx = size.x, .ry = size.y, .centre = centre});
}

}  // namespace

std::uint32_t WpgReadLength(FieldReader& in) {
    constexpr unsigned kWordFollows = 0xFF;
    if (const unsigned byte = in.U8(); byte != kWordFollows)
        return byte;
    const std::uint32_t word = in.U16();
    return (word & kSecondWordFollows) != 0 ? (word & ~kSecondWordFollows) << 16 | in.U16() : word;
}

std::uint16_t WpgPitch(int unitsPerInch) {
    return unitsPerInch > 0 ? Saturate<std::uint16_t>(DivideRoundingUp(kPitchUnitsPerInch, unitsPerInch))
                            : kDefaultPitch;
}

Status Wpg2Read(Device& source) {
    DescribeDrawing(source, kWpg2Caps, YAxis::Up, kDefaultPitch);
    SetDrawingPalette(source, std::array{kBlack, kWhite}, 0, 1);
    return Wpg2Parser{source}.Parse();
}

}  // namespace qv
