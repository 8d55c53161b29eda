// The lowest level of a DXF file: groups of a code line and a value line, gathered into records and sections.

#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/stream.h"
#include "picture/primitives.h"

namespace qv::dxf {

// The group codes that mean the same in most records. A point's y and z follow its x at distances of 10.
namespace group {
constexpr int kRecord = 0;
constexpr int kText = 1;
constexpr int kName = 2;
constexpr int kFontFile = 3;
constexpr int kLineType = 6;
constexpr int kStyle = 7;
constexpr int kLayer = 8;
constexpr int kVariable = 9;
constexpr int kPoint1 = 10;
constexpr int kPoint2 = 11;
constexpr int kPoint3 = 12;
constexpr int kPoint4 = 13;
constexpr int kToY = 10;
constexpr int kToZ = 20;
constexpr int kElevation = 38;
constexpr int kThickness = 39;
constexpr int kSize = 40;
constexpr int kAngle = 50;
constexpr int kColour = 62;
constexpr int kPaperSpace = 67;
constexpr int kFlags = 70;
constexpr int kEmbeddedObject = 101;  // A marker: the groups after it, up to the next record, are the object's.
constexpr int kExtrusion = 210;
constexpr int kComment = 999;
}  // namespace group

// Rounds, and keeps the value well inside the range of a float.
float DoubleToFloat(double value);

class DxfGroups {
public:
    explicit DxfGroups(Stream& stream) : stream_{stream} {}

    // WrongFlavour when the code is no integer, UnexpectedEnd when the data ends first.
    Status Next();

    int Code() const { return code_; }
    std::string_view Value() const { return {line_.data(), length_}; }

    // The value without surrounding blanks.
    std::string_view Name() const;
    bool IsRecord(std::string_view name) const { return code_ == group::kRecord && Name() == name; }
    bool AtSectionEnd() const { return IsRecord("ENDSEC") || IsRecord("EOF"); }

    // Reads on from there up to the first group that starts a record or a header variable.
    Status EnterSection(std::int64_t position);

private:
    static constexpr std::size_t kMaxLine = 299;  // The rest of a longer line is dropped.

    Status ReadLine();

    Stream& stream_;
    int code_ = 0;
    std::array<char, kMaxLine> line_;
    std::size_t length_ = 0;
};

// Where the contents of each section start. Entities may be held in more than one section, which are read in turn.
struct DxfSections {
    std::optional<std::int64_t> header;
    std::optional<std::int64_t> tables;
    std::optional<std::int64_t> blocks;
    std::vector<std::int64_t> entities;
};

// WrongFlavour for what does not start as a DXF file does, or breaks off before it has entities or an end.
Status DxfFindSections(Stream& stream, DxfSections& sections);

struct DxfGroupEntry {
    int code;
    double value;
};

// A record, or a header variable, with the values that matter to a picture. The last of two equal groups counts.
class DxfRecord {
public:
    static constexpr std::size_t kMaxValues = 30;

    // Starts at the group that names the record and stops at that of the next. `classes` has a letter for each code.
    // A real that is not finite, or beyond any drawing, is WrongFlavour.
    Status Read(DxfGroups& in, Bytes classes);

    const std::string& Name() const { return name_; }
    std::size_t GroupCount() const { return groupCount_; }
    std::span<const DxfGroupEntry> Numbers() const { return numbers_; }

    // Of the last group with either code.
    std::optional<double> Find(int code, int otherCode = -1) const;
    bool Has(int code) const { return Find(code).has_value(); }
    float Real(int code, float absent = 0) const { return static_cast<float>(Find(code).value_or(absent)); }
    int Int(int code) const { return Saturate<int>(Find(code).value_or(0)); }
    Point3F PointAt(int code, float absentZ = 0) const;

    // The same where the elevation may stand for z.
    Point3F ElevatedPointAt(int code) const;

    // Empty when absent.
    const std::string& Text(int code) const { return texts_[code]; }

    // The normal of the record's plane.
    const std::optional<Point3F>& Extrusion() const { return extrusion_; }

private:
    // WrongFlavour for a number that no drawing holds.
    Status Add(int code, char kind, std::string_view value);

    std::string name_;
    std::size_t groupCount_ = 0;
    std::vector<DxfGroupEntry> numbers_;
    std::array<std::string, group::kVariable> texts_;
    std::optional<Point3F> extrusion_;
};

}  // namespace qv::dxf
