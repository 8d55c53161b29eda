// IBM GOCA graphics: the walk over the structured fields, over the orders in them, and into called segments.

#include <map>
#include "readers/metafile/metafile_readers.h"

#include "readers/metafile/goca/painter.h"

namespace qv {
namespace {

constexpr std::uint8_t kFieldClass = 0xD3;
constexpr std::uint16_t kDescriptorField = 0xA6BB;
constexpr std::uint16_t kDataField = 0xEEBB;
// The length's two bytes, the class and the two-byte type. The stated length counts these five, so
// the data is that much shorter.
constexpr std::size_t kFieldHeaderSize = 5;
constexpr std::size_t kDataFlagBytes = 3;

// Segments may call each other, so the work is held to a multiple of the file's size.
constexpr int kMaxCallDepth = 32;
constexpr std::size_t kFreeOrderBytes = 1 << 20;
constexpr std::size_t kOrderBytesPerFileByte = 256;

// A prefix byte means the code follows in the next byte. Apart from the cases listed, a code with
// bit 0x08 set has exactly one data byte and the others have a length byte: 0x0A takes one byte,
// 0x21 reads its length first.
GocaOrder ReadOrder(FieldReader& in) {
    constexpr int kOneDataByte = 0x08;
    GocaCode code{in.U8()};
    if (code == GocaCode::Prefix)
        code = GocaCode{in.U8()};
    switch (code) {
    case GocaCode::NoOp:
    case GocaCode::EndOrders: return {code, {}};
    case GocaCode::LongText:
    case GocaCode::LongTextAtCurrent: return {code, in.Take(in.U16())};
    default: return {code, in.Take((static_cast<int>(code) & kOneDataByte) != 0 ? 1 : in.U8())};
    }
}

class GocaParser {
public:
    // Sets the allowance for order bytes. A file of 1000 bytes may use 1048576 + 256000 = 1304576,
    // counted over repeated calls and over the reading ahead for paths.
    GocaParser(Device& source, Bytes file)
        : source_{source},
          painter_{source},
          file_{file},
          budget_{kFreeOrderBytes + kOrderBytesPerFileByte * file.size()} {}

    Status Parse();

private:
    Status ReadDescriptor(Bytes data);
    Status NextOrder(FieldReader& in, GocaOrder& order);
    Status RunOrders(FieldReader in, int callDepth);
    void NoteSegment(Bytes header, const FieldReader& orders);
    Status CallSegment(Bytes data, int callDepth);
    Status BeginPathIfFilled(FieldReader ahead);

    Device& source_;
    GocaPainter painter_;
    Bytes file_;
    std::size_t budget_;
    std::map<std::uint32_t, FieldReader> segments_;  // By name; each stands at the segment's first order.
};

// Walks the structured fields in order. A field of another type is passed over, but a wrong class
// byte or a length below five ends the parse as the wrong flavour.
Status GocaParser::Parse() {
    for (FieldReader in{file_, std::endian::big}; in.Remaining() >= 2;) {
        const std::size_t length = in.U16();
        if (const std::uint8_t fieldClass = in.U8();
            in.Ok() && (fieldClass != kFieldClass || length < kFieldHeaderSize))
            return Status::WrongFlavour;
        const std::uint16_t type = in.U16();
        // A truncated header gets past the test above, and its length may be below five. Raising
        // it first keeps the unsigned subtraction from wrapping; the reader's error is then
        // returned below.
        const Bytes data = in.Take(std::max(length, kFieldHeaderSize) - kFieldHeaderSize);
        QV_TRY(in.Result());
        if (type == kDescriptorField)
            QV_TRY(ReadDescriptor(data));
        else if (type == kDataField && data.size() > kDataFlagBytes)
            QV_TRY(RunOrders(FieldReader{data.subspan(kDataFlagBytes), std::endian::big}, 0));
    }
    // The width stands for a descriptor having been read, since orders without one give no drawing
    // area. Such a file is refused even if its orders ran.
    const bool hadDescriptor = source_.width > 0;
    return hadDescriptor ? painter_.Finish() : Status::WrongFlavour;
}

// Sets the painter's coordinate format and the picture's window, so it has to come before the data
// fields that use them. An unknown coordinate type leaves the format as it was.
Status GocaParser::ReadDescriptor(Bytes data) {
    enum CoordinateType { kShort = 0, kShortLowFirst = 4, kLong = 5 };
    constexpr int kTypeOffset = 16;
    constexpr int kValuesOffset = 18;
    constexpr int kValuesBeforeWindow = 3;
    GocaFormat& format = painter_.format;
    FieldReader in{data};
    in.Seek(kTypeOffset);
    switch (in.U8()) {
    case kShort: format = {2, std::endian::big}; break;
    case kShortLowFirst: format = {2, std::endian::little}; break;
    case kLong: format = {4, std::endian::big}; break;
    default: break;
    }
    // Three values precede the window, in the size just found: it begins at 18 + 3 * 2 = 24 for
    // short coordinates and at 18 + 3 * 4 = 30 for long ones.
    in.Seek(kValuesOffset + kValuesBeforeWindow * format.size);
    // Elements of a braced list are evaluated from left to right, so the reads follow the file's
    // order. They are widened to 64 bits so that the differences below cannot overflow.
    const std::int64_t window[] = {format.Read(in), format.Read(in), format.Read(in), format.Read(in)};
    const auto [left, right, bottom, top] = window;
    QV_TRY(in.Result());
    if (std::max(right - left, top - bottom) > kMaxPictureSide)
        return Status::OutOfBounds;
    return SetDrawingArea(source_, static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom),
                          Saturate<int>(right - left), Saturate<int>(top - bottom));
}

Status GocaParser::NextOrder(FieldReader& in, GocaOrder& order) {
    order = ReadOrder(in);
    // The extra one charges orders without data too, so segments made of empty orders also use up
    // the budget.
    const std::size_t cost = order.data.size() + 1;
    if (cost > budget_)
        return Status::Corrupt;
    budget_ -= cost;
    return in.Result();
}

// A called segment ends where the next one begins, or with its field.
Status GocaParser::RunOrders(FieldReader in, int callDepth) {
    for (GocaOrder order; !in.AtEnd();) {
        QV_TRY(painter_.Checkpoint());
        QV_TRY(NextOrder(in, order));
        switch (order.code) {
        case GocaCode::BeginSegment:
            // A called segment is run with a reader over the rest of its field, so the next
            // segment's header is the sign to return. At depth 0 the segment is noted and its
            // orders then run in place.
            if (callDepth > 0)
                return Status::Ok;
            NoteSegment(order.data, in);
            break;
        case GocaCode::CallSegment: QV_TRY(CallSegment(order.data, callDepth + 1)); break;
        case GocaCode::BeginPath: QV_TRY(BeginPathIfFilled(in)); break;
        default: painter_.Execute(order);
        }
    }
    return Status::Ok;
}

// `orders` stands just behind the segment's header, and its position is copied into the map. Of
// several segments with the same name the first is kept, since emplace does not replace an entry.
void GocaParser::NoteSegment(Bytes header, const FieldReader& orders) {
    constexpr int kCallable = 0x0001;
    FieldReader in{header, std::endian::big};
    const std::uint32_t name = in.U32();
    if ((in.U16() & kCallable) != 0)
        segments_.emplace(name, orders);
}

Status GocaParser::CallSegment(Bytes data, int callDepth) {
    FieldReader in{data, std::endian::big};
    in.Skip(2);
    const auto segment = segments_.find(in.U32());
    // A name not noted so far is passed over without an error, so a segment can be called only
    // after its header has been met.
    if (segment == segments_.end())
        return Status::Ok;
    // RunOrders takes its reader by value, so the entry keeps standing at the first order for
    // further calls. Depth 32 still runs and depth 33 is an error.
    return callDepth <= kMaxCallDepth ? RunOrders(segment->second, callDepth) : Status::Corrupt;
}

// Only the order after a path's end tells whether it is an area.
Status GocaParser::BeginPathIfFilled(FieldReader ahead) {
    // Works on a copy of the reader, so RunOrders still executes the orders looked at here. A
    // figure is opened only if the fill order directly follows the path's end; otherwise the path
    // is drawn as plain lines.
    for (GocaOrder order; !ahead.AtEnd();) {
        QV_TRY(NextOrder(ahead, order));
        if (order.code == GocaCode::EndPath) {
            if (ReadOrder(ahead).code == GocaCode::FillPath)
                painter_.BeginFigure();
            break;
        }
    }
    return Status::Ok;
}

}  // namespace

Status GocaOpen(Device& source) {
    FieldReader in{*source.stream};
    // The parser and its noted segments hold views into this buffer, so it has to live until Parse
    // returns.
    const ByteVector file = in.ReadVector(in.Remaining());
    QV_TRY(in.Result());
    return GocaParser{source, file}.Parse();
}

}  // namespace qv
