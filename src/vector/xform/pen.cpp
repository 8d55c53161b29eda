// Writing, clipping and collecting the engine's geometry.

#include "vector/xform/pen.h"

#include <cmath>
#include <set>

#include "vector/geometry/angles.h"
#include "vector/geometry/clip.h"
#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Source points go through XfTransformPoint here and come out as moves, lines and polygons in the
// format that XfOutWord picks, which also decides how they are clipped. While engine.figure is
// set, between StgPolyBegin and StgPolyFlush, the pen writes nothing and gathers contours in
// destination coordinates; the flush writes them. The pen's place is held twice, exact in
// engine.pen and rounded in state.current, and PlacePen moves both. XfPenMove notes where its
// output starts and ends, so that XfPenDropMove can take it back.
bool IsPlain(const XfState& engine, Gop code) {
    return XfOutWord(engine, code).IsPlain();
}

bool IsFloat3D(const XfState& engine, Gop code) {
    return XfOutWord(engine, code) == Float3D(code);
}

Point Rounded(Point3F point) {
    return {RoundToInt(point.x), RoundToInt(point.y)};
}

Point3F Widened(Point point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y), 0};
}

// Only 16-bit and 3-D float output is clipped.
std::optional<ClipRegionF> ClipRegionFor(const XlatState& state, Gop code) {
    // No region means that the output is written unclipped, not that it is dropped.
    if (!state.OwnClipping())
        return std::nullopt;
    if (IsFloat3D(*state.engine, code))
        return ClipRegionF{state.dest.clipOriginF, state.dest.clipCornerF};
    if (IsPlain(*state.engine, code))
        return ClipRegionF{Widened({state.clip.left, state.clip.top}), Widened({state.clip.right, state.clip.bottom})};
    return std::nullopt;
}

// The next segment starts from the exact point, so rounding errors do not add up along a path.
void PlacePen(XlatState& state, Point3F point) {
    state.engine->pen = point;
    state.current = Rounded(point);
}

Status WritePoint(XlatState& state, Gop code, Point3F point) {
    return XfWriteRecord(state, XfOutWord(*state.engine, code), {&point, 1});
}

Status WriteSegment(XlatState& state, Point3F from, Point3F to) {
    if (const std::optional<ClipRegionF> region = ClipRegionFor(state, Gop::LineTo)) {
        Point3F start = from;
        if (!ClipLineF(start, to, *region))
            return Status::Ok;
        // The destination's own pen stands where the last written line ended, which can be short
        // of `from`. With a region from 0 to 100, a line from 50 to 150 is written up to 100; the
        // next, from 150 to 80, enters at 100 and so gets a move there first.
        if (start != from)
            QV_TRY(WritePoint(state, Gop::MoveTo, start));
    }
    return WritePoint(state, Gop::LineTo, to);
}

Status WritePolygon(XlatState& state, std::vector<Point3F> points) {
    if (const std::optional<ClipRegionF> region = ClipRegionFor(state, Gop::Polygon))
        points = ClipPolygonF(points, *region);
    if (points.empty())
        return Status::Ok;
    const OpWord word = XfOutWord(*state.engine, Gop::Polygon);
    // Only plain 16-bit polygons are held to the point limit; other formats go out whole at any
    // length.
    if (points.size() <= MaxPolyPoints(word) || !word.IsPlain())
        return XfWriteRecord(state, word, points);
    std::vector<Point> rounded(points.size());
    std::transform(points.begin(), points.end(), rounded.begin(), Rounded);
    return XlatPolygonOut(state, std::move(rounded));
}

// The outlines of a solid seen along its height, top and bottom, fall on one another, and must not cancel.
void DropRepeatedOutlines(std::vector<Outline>& outlines) {
    const auto before = [](const Outline* a, const Outline* b) {
        return std::ranges::lexicographical_compare(
            *a, *b, [](Point p, Point q) { return std::pair(p.x, p.y) < std::pair(q.x, q.y); });
    };
    // The set orders pointers by the points they lead to, so two outlines are equal only with the
    // same points in the same order.
    std::set<const Outline*, decltype(before)> seen{before};
    std::vector<Outline> kept;
    for (Outline& outline : outlines) {
        if (seen.insert(&outline).second)
            kept.push_back(outline);
    }
    outlines = std::move(kept);
}

// Contours in 16-bit points fill together as the translator's own figures do; in other forms each fills alone.
Status WriteFigure(XlatState& state, std::vector<std::vector<Point3F>> contours) {
    // A contour of one point is a move that no line followed.
    std::erase_if(contours, [](const std::vector<Point3F>& contour) { return contour.size() < 2; });
    if (contours.size() <= 1)
        return WritePolygon(state, contours.empty() ? std::vector<Point3F>{} : std::move(contours.front()));
    if (!IsPlain(*state.engine, Gop::Polygon)) {
        for (std::vector<Point3F>& contour : contours)
            QV_TRY(WritePolygon(state, std::move(contour)));
        return Status::Ok;
    }
    std::vector<Outline>& rounded = state.figure.emplace();
    for (const std::vector<Point3F>& contour : contours) {
        Outline& outline = rounded.emplace_back(contour.size());
        std::transform(contour.begin(), contour.end(), outline.begin(), Rounded);
    }
    // This comes after the rounding, as outlines at 10.2 and 10.4 fall together only once both are
    // 10.
    DropRepeatedOutlines(rounded);
    return XlatEmitFigure(state, {});
}

bool NeedsPen(const XlatState& state, Gop code, std::size_t count) {
    const XfState& engine = *state.engine;
    if (engine.figure || !engine.destWords[static_cast<std::size_t>(code)])
        return true;
    // Polylines are clipped line by line, so they need the pen when clipping is on. Polygons are
    // clipped whole in WritePolygon.
    return code == Gop::Polyline && (state.OwnClipping() || count > MaxPolyPoints(XfOutWord(engine, code)));
}

}  // namespace

OpWord XfOutWord(const XfState& engine, Gop code) {
    const OpWord line = engine.destWords[static_cast<std::size_t>(Gop::LineTo)].value_or(Gop::LineTo);
    return engine.destWords[static_cast<std::size_t>(code)].value_or(
        OpWord{code, line.Format(), line.Is3D() ? Dimensions::Three : Dimensions::Two});
}

Status XfWriteRecord(XlatState& state, OpWord word, std::span<Point3F> points, std::span<const std::uint16_t> words) {
    // The rounding changes the caller's points in place. Halves go away from zero: 2.5 gives 3 and
    // -2.5 gives -3.
    if (word.Format() == PointFormat::Int16 || word.Format() == PointFormat::Int32) {
        for (Point3F& point : points)
            point = {std::round(point.x), std::round(point.y), std::round(point.z)};
    }
    return WritePointRecord(*state.dest.opStream, word, points, words);
}

Status XfPenMove(XlatState& state, Point3F point) {
    XfState& engine = *state.engine;
    PlacePen(state, XfTransformPoint(engine, point));
    engine.moveStart = state.dest.opStream->Position();
    if (engine.figure) {
        // A last contour of one point is only a move, and the new move replaces it. Moves to A and
        // B and a line to C leave one contour, B C.
        if (engine.figure->empty() || engine.figure->back().size() > 1)
            engine.figure->emplace_back();
        engine.figure->back() = {engine.pen};
    } else
        QV_TRY(WritePoint(state, Gop::MoveTo, engine.pen));
    engine.moveEnd = state.dest.opStream->Position();
    return Status::Ok;
}

Status XfPenDraw(XlatState& state, Point3F point) {
    XfState& engine = *state.engine;
    const Point3F from = engine.pen;
    PlacePen(state, XfTransformPoint(engine, point));
    // In a figure, or when the line is clipped away, the stream does not advance, so only this
    // reset tells XfPenDropMove that the move has been used.
    engine.moveStart.reset();
    if (!engine.figure)
        return WriteSegment(state, from, engine.pen);
    if (engine.figure->empty())
        engine.figure->emplace_back();
    engine.figure->back().push_back(engine.pen);
    return Status::Ok;
}

Status XfPenPath(XlatState& state, std::span<const Point3F> points) {
    for (std::size_t i = 0; i < points.size(); ++i)
        QV_TRY(i == 0 ? XfPenMove(state, points[i]) : XfPenDraw(state, points[i]));
    return Status::Ok;
}

Status XfEmitPoly(XlatState& state, Gop code, std::span<const Point3F> points) {
    if (points.empty())
        return Status::Ok;
    std::vector<Point3F> path{points.begin(), points.end()};
    if (code == Gop::Polygon && path.front() != path.back())
        path.push_back(path.front());
    // This must come before the loop below: the pen transforms the points itself, and would
    // otherwise do it a second time.
    if (NeedsPen(state, code, path.size()))
        return XfPenPath(state, path);

    for (Point3F& point : path)
        point = XfTransformPoint(*state.engine, point);
    PlacePen(state, path.back());
    if (code == Gop::Polygon)
        return WritePolygon(state, std::move(path));
    return XfWriteRecord(state, XfOutWord(*state.engine, code), path);
}

Status XfPenDropMove(XlatState& state) {
    XfState& engine = *state.engine;
    // The move is forgotten whatever follows, so a second call does nothing. Only output is taken
    // back; engine.pen and state.current stay at the move's point.
    const std::optional<OpPosition> moveStart = std::exchange(engine.moveStart, std::nullopt);
    if (!moveStart || state.dest.opStream->Position() != engine.moveEnd)
        return Status::Ok;
    if (!engine.figure)
        return state.dest.opStream->Seek(*moveStart);
    if (engine.figure->empty())
        return Status::Ok;
    // The move began a contour of its own.
    engine.figure->back().pop_back();
    if (engine.figure->back().empty())
        engine.figure->pop_back();
    return Status::Ok;
}

Status XfPenJoin(XlatState& state, std::span<const Point3F> points) {
    XfState& engine = *state.engine;
    // The points must not be empty. The ends are compared as rounded destination points, since an
    // arc's computed start seldom equals the end of a side exactly. The shared point is then
    // skipped.
    const bool goesOn = engine.figure && !engine.figure->empty() && engine.figure->back().size() > 1 &&
                        Rounded(engine.figure->back().back()) == Rounded(XfTransformPoint(engine, points.front()));
    if (!goesOn)
        return XfPenPath(state, points);
    for (const Point3F& point : points.subspan(1))
        QV_TRY(XfPenDraw(state, point));
    return Status::Ok;
}

Status StgPolyBegin(XlatState& state, OpView /*op*/) {
    XfState& engine = *state.engine;
    engine.moveStart.reset();
    // For other formats no figure is opened, and the lines are written as they come.
    if (IsPlain(engine, Gop::LineTo) || IsFloat3D(engine, Gop::LineTo))
        engine.figure.emplace();
    return Status::Ok;
}

Status StgPolyFlush(XlatState& state, OpView /*op*/) {
    XfState& engine = *state.engine;
    engine.moveStart.reset();
    // The figure leaves the engine before it is written, so later pen calls write to the stream
    // again even if this one fails.
    std::optional<std::vector<std::vector<Point3F>>> figure = std::exchange(engine.figure, std::nullopt);
    return figure ? WriteFigure(state, std::move(*figure)) : Status::Ok;
}

}  // namespace qv
