// Spelling out operators.

#include "transcript.h"

#include <cmath>
#include <map>

#include "picture/ops_3d.h"

namespace qv {
namespace {

// Rounds to two decimals, so that 1.006 goes on as 1.01. Adding 0.0 turns a negative zero into a
// plain one: -0.001 rounds to -0, which could otherwise keep its sign.
std::string Number(double value) {
    return FormatReal(std::round(value * 100) / 100 + 0.0, 6);
}

// A z of zero is left out, so flat points and points in space share this spelling: 1,2 or 1,2,3.
std::string Spell(Point3F point) {
    return Concat(Number(point.x), ",", Number(point.y), point.z != 0 ? "," + Number(point.z) : "");
}

// The remainder is taken after rounding, so 359.7 degrees and a full turn both give 0. A negative
// angle keeps its sign.
std::string Degrees(int angle) {
    return std::to_string(std::lround(angle * 360.0 / kFullTurn) % 360);
}

// Moves and lines use just the first point. For an arc or a pie, words 2 and 3 are the angles and
// the first point holds the two radii, the second spelled only when it differs. In these branches
// a record without points makes at(0) throw.
std::string SpellGeometry(const StoredOp& op, const std::string& name) {
    PointRecord record;
    EXPECT_OK(ReadPointRecord(op, record));
    if (name == "M" || name == "L")
        return name + Spell(record.points.at(0));
    if (name == "Arc" || name == "Pie")
        return Concat(name, "(", Degrees(record.words[2]), "..", Degrees(record.words[3]), " r",
                      Number(record.points.at(0).x),
                      record.points.at(0).y != record.points.at(0).x ? "," + Number(record.points.at(0).y) : "", ")");
    std::string points;
    for (const Point3F point : record.points)
        points += (points.empty() ? "" : " ") + Spell(point);
    return Concat(name, "(", points, ")");
}

// With its advances, when it has them: 'ab'+60,60.
std::string SpellText(const op::Text& text) {
    std::string advances;
    for (const std::int16_t advance : text.advances)
        advances += (advances.empty() ? "+" : ",") + std::to_string(advance);
    return Concat("'", text.text, "'", advances);
}

std::string Spell(const StoredOp& op) {
    static const std::map<Gop, std::string> kGeometry{
        {Gop::MoveTo, "M"}, {Gop::LineTo, "L"}, {Gop::Polygon, "Gon"},  {Gop::Polyline, "Line"},
        {Gop::Arc, "Arc"},  {Gop::Pie, "Pie"},  {Gop::CharSize, "Size"}};
    static const std::map<Gop, std::string> kWords{{Gop::LineColorIndex, "Colour"}, {Gop::LineStyle, "Style"},
                                                   {Gop::LineWidth, "Width"},       {Gop::FillStyle, "Fill"},
                                                   {Gop::SelectFont, "Font"},       {Gop::TextAlign, "Align"}};
    static const std::map<Gop, std::string> kAngles{
        {Gop::TextAngle, "Turn"}, {Gop::CharUpAngle, "Up"}, {Gop::CharAngle, "Flip"}};
    const Gop code = op.word.Code();
    // The value is two bytes, low byte first, and signed: FF FF gives -1. As a lambda it runs only
    // in the branches that need it, since at() throws on an operator with fewer than two bytes.
    const auto word = [&] { return static_cast<std::int16_t>(op.data.at(0) | op.data.at(1) << 8); };
    if (kGeometry.contains(code))
        return SpellGeometry(op, kGeometry.at(code));
    // Compared by its whole word and ahead of kWords, which goes by the code alone and spells the
    // value as a 16-bit integer.
    if (op.word == op::LineWidthF::kWord)
        return "Width" + Number(op.As<op::LineWidthF>().value);
    if (kWords.contains(code))
        return kWords.at(code) + std::to_string(word());
    if (kAngles.contains(code))
        return kAngles.at(code) + Degrees(static_cast<Angle>(word()));
    if (code == Gop::Text)
        return SpellText(op.As<op::Text>());
    if (code == Gop::Transform)
        return "Transform" + Number(op.As<op::Transform>().kind);
    // A band that cannot be read falls through to the plain code number below.
    if (Band band; code == Gop::BitmapBand && ReadBand(op, band) == Status::Ok)
        return Concat("Band(", Number(band.x), ",", Number(band.firstRow), " ", Number(band.width), "x",
                      Number(band.rows), ")");
    return code == Gop::Page ? "Page" : "Op" + std::to_string(static_cast<int>(code));
}

std::string Join(std::span<const StoredOp> ops) {
    std::string text;
    for (const StoredOp& op : ops)
        text += (text.empty() ? "" : " ") + Spell(op);
    return text;
}

// The stream's order is kept; an empty list of kinds keeps nothing.
std::vector<StoredOp> Only(OpStream& stream, std::initializer_list<Gop> kinds) {
    std::vector<StoredOp> ops = AllOps(stream);
    std::erase_if(ops, [&](const StoredOp& op) { return std::ranges::count(kinds, op.word.Code()) == 0; });
    return ops;
}

}  // namespace

// The base holds the contents before OpenReader gets the device. When opening fails, only the
// status tells, so a test can expect that failure.
ReadDrawing::ReadDrawing(std::string_view formatKey, std::string_view contents, std::string_view settings)
    : TestDevice{formatKey, ByteVector(contents.begin(), contents.end()), settings}, status{OpenReader(*this)} {
    if (status != Status::Ok)
        return;
    for (const StoredOp& op : AllOps(ops))
        EXPECT_TRUE(CapHasOp(*this, op.word)) << "undeclared operator " << op.word.ToBits();
}

std::string ReadDrawing::Transcript(std::initializer_list<Gop> kinds) {
    EXPECT_OK(status);
    return Join(Only(ops, kinds));
}

std::string ReadDrawing::Marks() {
    EXPECT_OK(status);
    const std::vector<StoredOp> all =
        Only(ops, {Gop::MoveTo, Gop::LineTo, Gop::Polygon, Gop::Polyline, Gop::Arc, Gop::Pie, Gop::Text, Gop::Page,
                   Gop::BitmapBand, Gop::Cylinder, Gop::ExtrudedQuad, Gop::ExtrudedPoly, Gop::Mesh, Gop::BlockInsert});
    constexpr Gop kFromCurrentPoint[] = {Gop::LineTo, Gop::Arc, Gop::Pie, Gop::Text};
    std::vector<StoredOp> marks;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // No attributes are in `all`, so a colour set between a move and its line does not part
        // them. A move before anything else is dropped, as is a last one: M1,1 M2,2 L3,3 M4,4
        // gives M2,2 L3,3.
        const bool used = i + 1 < all.size() && std::ranges::count(kFromCurrentPoint, all[i + 1].word.Code()) > 0;
        if (all[i].word.Code() != Gop::MoveTo || used)
            marks.push_back(all[i]);
    }
    return Join(marks);
}

bool ReadDrawing::Warned(Warning warning) const {
    return std::ranges::count(job.warnings, warning, &JobWarning::number) > 0;
}

}  // namespace qv
