// Reading the groups, records and sections of a DXF file.

#include "readers/cad/dxf/groups.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/text.h"
#include "readers/cad/sheet.h"

namespace qv::dxf {
namespace {

// Turns the lines of a DXF file into groups, each a line with a code and a line with a value, and
// gathers groups into records. DxfFindSections goes through the file once and notes where sections
// start; EnterSection later seeks to such a place and stops at its first record or variable.
// DxfRecord::Read expects that group to be current, and stops with the first group of the next
// record current, so calls can follow one another without stepping back. The class table decides
// how each code's value is kept.
constexpr double kLargestReal = 1e30;  // Far beyond any drawing, and far within the floats of the points.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The letters of the class table.
constexpr char kStartsRecord = 'E';
// Ends a record only if that record is itself a header variable.
constexpr char kStartsVariable = 'H';
constexpr char kReal = 'F';
constexpr char kInteger = 'I';
constexpr char kString = 'S';
constexpr char kNormal = 'U';
// Also stands for codes that lie outside the class table.
constexpr char kIgnored = 'X';

std::string_view WithoutBlanks(std::string_view text) {
    // Control-Z counts as a blank, so a last line of "EOF" with that character after it still ends
    // the file.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\x1A'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Gives null for a section that is not needed. ENTITIES is handled by the caller, because a file
// may hold several and all are kept.
std::optional<std::int64_t>* SectionNamed(DxfSections& sections, std::string_view name) {
    if (name == "HEADER")
        return &sections.header;
    if (name == "TABLES")
        return &sections.tables;
    return name == "BLOCKS" ? &sections.blocks : nullptr;
}

Status ScanSections(Stream& stream, DxfGroups& in, DxfSections& sections) {
    while (!in.IsRecord("EOF")) {
        // Noted before Next replaces the group. A section opens with a SECTION record and then a
        // group with its name, and the position stored is the one just after that name.
        const bool opening = in.IsRecord("SECTION");
        QV_TRY(in.Next());
        if (!opening || in.Code() != group::kName)
            continue;
        if (in.Name() == "ENTITIES")
            sections.entities.push_back(stream.Position());
        else if (auto* section = SectionNamed(sections, in.Name()); section && !*section)
            *section = stream.Position();
    }
    return Status::Ok;
}

// NaN, infinity (also as some writers print them: "-1.#IND", "1.#INF") and numbers beyond kLargestReal come only from
// a damaged file. They are read wider than a double, so that one too close to 0 for a double is sound.
bool IsAbsurdReal(std::string_view text) {
    text = WithoutBlanks(text);
    // std::from_chars does not accept a leading plus sign.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    long double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return true;
    // The negated comparison is also true for NaN. "1.#INF" reads as 1 and leaves "#INF", which
    // the second test catches. Text that is no number at all is not absurd here.
    return error == std::errc{} &&
           (!(std::abs(value) <= kLargestReal) || std::string_view{end, text.end()}.starts_with('#'));
}

}  // namespace

float DoubleToFloat(double value) {
    // NaN, the one value unequal to itself, becomes 0. Clamping keeps the cast within a float:
    // 1e40 becomes 1e30.
    return value == value ? static_cast<float>(std::clamp(value, -kLargestReal, kLargestReal)) : 0;
}

Status DxfGroups::Next() {
    QV_TRY(ReadLine());
    const std::string_view digits = Name();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code_);
    // The whole line, apart from blanks, must be the number. An empty line or "10a" shows that the
    // file is not DXF or that the pairs of lines are out of step.
    if (error != std::errc{} || end != digits.data() + digits.size())
        return Status::WrongFlavour;
    return ReadLine();
}

std::string_view DxfGroups::Name() const {
    return WithoutBlanks(Value());
}

Status DxfGroups::EnterSection(std::int64_t position) {
    QV_TRY(stream_.Seek(position));
    do
        QV_TRY(Next());
    while (code_ != group::kRecord && code_ != group::kVariable);
    return Status::Ok;
}

Status DxfGroups::ReadLine() {
    std::size_t length = 0;
    int c = stream_.GetByte();
    for (; c >= 0 && c != '\n' && c != '\r'; c = stream_.GetByte()) {
        // The rest of an overlong line is read but dropped, so that it is not taken for the next
        // line.
        if (length < kMaxLine)
            line_[length++] = static_cast<char>(c);
    }
    length_ = length;
    // CR, LF and CR LF each end one line. Without this step the LF of a pair would pass for an
    // empty line.
    if (c == '\r' && AsText(stream_.Peek()).starts_with('\n'))
        stream_.Consume(1);
    if (c >= 0)
        return Status::Ok;
    // A last line without a line end still counts if it holds anything, but a failure of the
    // stream comes first.
    return FirstError(ReadFailure(stream_), length > 0 ? Status::Ok : Status::UnexpectedEnd);
}

Status DxfFindSections(Stream& stream, DxfSections& sections) {
    if (AsText(stream.Peek()).starts_with(kByteOrderMark))
        stream.Consume(kByteOrderMark.size());
    DxfGroups in{stream};
    const bool isDxf = in.Next() == Status::Ok && (in.IsRecord("SECTION") || in.Code() == group::kComment);
    const bool whole = isDxf && ScanSections(stream, in, sections) == Status::Ok;
    // A failed read is reported as such, before the file can be judged to be of the wrong kind.
    QV_TRY(ReadFailure(stream));
    // Damage inside the entities is met again when they are read; what follows them does not matter.
    return whole || !sections.entities.empty() ? Status::Ok : Status::WrongFlavour;
}

Status DxfRecord::Read(DxfGroups& in, Bytes classes) {
    const bool isVariable = in.Code() == group::kVariable;
    name_ = in.Name();
    groupCount_ = 0;
    numbers_.clear();
    extrusion_.reset();
    for (std::string& text : texts_)
        text.clear();
    bool embedded = false;
    for (;;) {
        QV_TRY(in.Next());
        // A negative code turns into a huge index in the cast, and so is ignored like any other
        // outside the table.
        const char kind = static_cast<std::size_t>(in.Code()) < classes.size() ? classes[in.Code()] : kIgnored;
        if (kind == kStartsRecord || (kind == kStartsVariable && isVariable))
            return Status::Ok;
        // From here to the next record the groups describe another object. Their codes could
        // repeat those of the entity, and Find would prefer them as the later ones.
        embedded = embedded || in.Code() == group::kEmbeddedObject;
        if (embedded)
            continue;
        groupCount_ += in.Code() != group::kComment;
        QV_TRY(Add(in.Code(), kind, in.Value()));
    }
}

Status DxfRecord::Add(int code, char kind, std::string_view value) {
    if ((kind == kReal || kind == kNormal) && IsAbsurdReal(value))
        return Status::WrongFlavour;
    if (kind == kReal && numbers_.size() < kMaxValues) {
        numbers_.push_back({code, LeadingReal(value)});
    } else if (kind == kInteger && numbers_.size() < kMaxValues) {
        // Integers are held to 16 bits: 40000 becomes 32767.
        numbers_.push_back({code, static_cast<double>(Saturate<std::int16_t>(LeadingInteger(value)))});
    } else if (kind == kString && code < std::ssize(texts_)) {
        // Only the text to be drawn keeps its outer blanks; names must compare equal without them.
        texts_[code] = code == group::kText ? value : WithoutBlanks(value);
    } else if (kind == kNormal) {
        // The first group of a normal starts it at {0, 0, 1}, so a component that the file omits
        // keeps that value.
        Point3F& normal = extrusion_ ? *extrusion_ : extrusion_.emplace(Point3F{0, 0, 1});
        const int axis = code - group::kExtrusion;
        (axis == 0 ? normal.x : axis == group::kToY ? normal.y : normal.z) = DoubleToFloat(LeadingReal(value));
    }
    return Status::Ok;
}

std::optional<double> DxfRecord::Find(int code, int otherCode) const {
    // The search runs from the end, so the last of repeated groups wins, whichever of the two
    // codes it has.
    for (auto entry = numbers_.rbegin(); entry != numbers_.rend(); ++entry) {
        if (entry->code == code || entry->code == otherCode)
            return entry->value;
    }
    return std::nullopt;
}

Point3F DxfRecord::PointAt(int code, float absentZ) const {
    return {Real(code), Real(code + group::kToY), Real(code + group::kToZ, absentZ)};
}

Point3F DxfRecord::ElevatedPointAt(int code) const {
    // The height is the point's own z or the record's elevation, whichever comes later, and 0
    // without either.
    return {Real(code), Real(code + group::kToY),
            static_cast<float>(Find(code + group::kToZ, group::kElevation).value_or(0))};
}

}  // namespace qv::dxf
