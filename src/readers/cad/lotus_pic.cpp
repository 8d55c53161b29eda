// Lotus 1-2-3 graphs: a signature, then one-byte opcodes with big-endian coordinates.

#include "base/fields.h"
#include "readers/cad/cad_readers.h"
#include "readers/cad/sheet.h"

namespace qv {
namespace {

// Turns a Lotus graph into drawing operations in one pass over the stream. LotusPicOpen checks the
// signature, describes the sheet, pens and fonts, and then hands over to the parser, which reads
// an opcode, its operands and then the next opcode. The parser remembers the last moved-to or
// drawn-to point, because text carries no position of its own. It also remembers whether anything
// was drawn, which decides if a file without an end opcode is accepted.
constexpr std::array<std::uint8_t, 17> kSignature{1, 0, 0, 0, 1, 0, 8, 0, 0x44, 0, 0, 0, 0, 0x0C, 0x7F, 9, 6};
constexpr int kGraphWidth = 3200;
constexpr int kGraphHeight = 2311;
constexpr int kOpcodesPerPoll = 64;
constexpr std::size_t kMaxText = 255;
constexpr double kRadiansPerDirection = 1.5707963;  // A little short of a quarter turn.
constexpr std::int16_t kLastPen = kPenCount - 1;

enum class Opcode : std::uint8_t {
    Polygon = 0x30,
    End = 0x60,  // With any low nibble.
    Move = 0xA0,
    Draw = 0xA2,
    Font = 0xA7,
    Text = 0xA8,
    CharSize = 0xAC,
    Pen = 0xB0,  // The low nibble is the pen.
    Polyline = 0xD0,
};

constexpr Cap kCaps[] = {
    {Gop::MoveTo},       {Gop::LineTo},         {Gop::Polygon},
    {Gop::Polyline},     {Gop::Text},           {Gop::TextAlign, 0x1607},
    {Gop::SelectFont},   {Gop::CharSize},       {Gop::LineColorIndex},
    {Gop::LineWidth},    {Gop::Palette},        {Gop::TextAngle, 2},
    {Gop::BkColorIndex}, {Gop::FillColorIndex}, {Gop::FillStyle},
};

// Those of a plotter, but with black as the last.
PenColours GraphPens() {
    PenColours pens = kPlotterPens;
    // The ink colour goes to the end and the colours after it each move down by one place.
    std::rotate(pens.begin() + kInkIndex, pens.begin() + kInkIndex + 1, pens.end());
    return pens;
}

op::TextAlign AlignmentOf(int index) {
    using H = HorizontalAlign;
    using V = VerticalAlign;
    constexpr op::TextAlign kAlignments[] = {
        {H::Centre, V::Middle}, {H::Left, V::Middle},     {H::Centre, V::Top},
        {H::Right, V::Middle},  {H::Centre, V::Baseline}, {H::Left, V::Top},
        {H::Right, V::Top},     {H::Left, V::Baseline},   {H::Right, V::Baseline},
    };
    // ReadText passes a nibble, 0 to 15, but the table has nine entries, so 9 to 15 leave the
    // alignment unset.
    return index < std::ssize(kAlignments) ? kAlignments[index] : op::TextAlign{H::Unset, V::Unset};
}

// A record that the end of the data cuts short is left out.
class LotusPicParser {
public:
    explicit LotusPicParser(Device& source) : source_{source}, in_{*source.stream, std::endian::big}, out_{source} {}

    Status Parse() {
        out_.Emit(op::FillStyle{FillStyle::Solid});
        out_.Emit(op::BkColorIndex{kPaperIndex});
        out_.Emit(op::LineColorIndex{kInkIndex});
        out_.Emit(op::FillColorIndex{kInkIndex});
        Poller poller{kOpcodesPerPoll};
        // Stops at an end opcode or when the data runs out; the two are told apart after the loop
        // by in_.Ok().
        for (std::uint8_t code = in_.U8(); in_.Ok() && Family(code) != Opcode::End; code = in_.U8()) {
            ReadRecord(code);
            QV_TRY(poller.Poll(out_));
        }
        QV_TRY(ReadFailure(*source_.stream));
        // An end opcode is enough, even for an empty picture. Data that stops without one is
        // accepted only if something was drawn by then.
        return in_.Ok() || drew_ ? out_.Finish() : Status::WrongFlavour;
    }

private:
    static Opcode Family(std::uint8_t code) { return static_cast<Opcode>(code & 0xF0); }

    void ReadRecord(std::uint8_t code) {
        // Only pen opcodes are matched by their high nibble: 0xB3 is pen 3. Masking the others too
        // would make Move (0xA0) and Draw (0xA2) the same. An unknown opcode is passed over as a
        // single byte.
        switch (Family(code) == Opcode::Pen ? Opcode::Pen : Opcode{code}) {
        case Opcode::Move: return EmitWhole(op::MoveTo{last_ = ReadPoint()});
        case Opcode::Draw: return Draw(op::LineTo{last_ = ReadPoint()});
        case Opcode::Polygon: return Draw(ReadPoly<op::Polygon>());
        case Opcode::Polyline: return Draw(ReadPoly<op::Polyline>());
        case Opcode::Font: return EmitWhole(op::SelectFont{in_.U8()});
        case Opcode::Text: return ReadText();
        case Opcode::CharSize: return ReadCharSize();
        case Opcode::Pen: return SelectPen(code & 0x0F);
        default: return;
        }
    }

    void EmitWhole(const auto& payload) {
        if (in_.Ok())
            out_.Emit(payload);
    }

    void Draw(const auto& payload) {
        // Must count only complete records, so the reader is asked after the payload has been
        // read. Once set, the flag stays set.
        drew_ = drew_ || in_.Ok();
        EmitWhole(payload);
    }

    // The picture grows to hold it, on any side.
    Point ReadPoint() {
        // Braces fix the order of the two reads, x before y; as arguments of an ordinary call they
        // could be read either way round.
        const Point point{in_.I16(), in_.I16()};
        GrowToHold(source_.x, source_.width, point.x, point.x);
        GrowToHold(source_.y, source_.height, point.y, point.y);
        return point;
    }

    template <class Poly>
    Poly ReadPoly() {
        // The count byte is one less than the number of points: 0 gives one point and 255 gives
        // 256.
        Poly poly{.points = std::vector<Point>(in_.U8() + 1)};
        for (Point& point : poly.points)
            point = ReadPoint();
        poly.bounds = BoundsOf(poly.points);
        return poly;
    }

    void ReadText() {
        // The low nibble is the alignment and the high nibble the direction: 0x21 is left and
        // middle, turned by 2 * 1.5707963 radians.
        const std::uint8_t placing = in_.U8();
        op::Text text;
        // Characters beyond kMaxText are still read up to the zero, or they would be taken for
        // opcodes.
        while (const std::uint8_t c = in_.U8()) {
            if (text.text.size() < kMaxText)
                text.text += static_cast<char>(c);
        }
        EmitWhole(AlignmentOf(placing & 0x0F));
        EmitWhole(op::TextAngle{AngleFromRadians((placing >> 4) * kRadiansPerDirection)});
        // Polygons and polylines leave last_ alone, so text after them still goes to the last move
        // or line.
        EmitWhole(op::MoveTo{last_});
        Draw(text);
    }

    // The stored width is passed over in favour of a fixed proportion.
    void ReadCharSize() {
        in_.I16();
        const std::int16_t height = in_.I16();
        // A height of 64 gives a width of 28.
        EmitWhole(op::CharSize{static_cast<std::int16_t>(height * 14 / 32), height});
    }

    void SelectPen(int number) {
        // Pen 0 stands for the last pen, where GraphPens has put black.
        const std::int16_t pen = number == 0 ? kLastPen : static_cast<std::int16_t>(number);
        out_.Emit(op::LineColorIndex{pen});
        out_.Emit(op::FillColorIndex{pen});
        // A pen without a stated width draws with width 1.
        out_.Emit(op::LineWidth{Saturate<std::int16_t>(penWidths_[pen] == 0 ? 1 : penWidths_[pen])});
    }

    Device& source_;
    FieldReader in_;
    Emitter out_;
    // Initialised from source_, so it has to be declared after it.
    std::array<int, kPenCount> penWidths_ = ReadPenWidths(source_);
    Point last_;  // Of a move or a line; text goes there.
    bool drew_ = false;
};

Status ReadSignature(Stream& stream) {
    // Starts as zeros, so a file that is too short cannot match: the signature ends in a byte that
    // is not zero.
    std::array<std::uint8_t, kSignature.size()> start{};
    stream.Read(start);
    QV_TRY(ReadFailure(stream));
    return start == kSignature ? Status::Ok : Status::WrongFlavour;
}

}  // namespace

Status LotusPicOpen(Device& source) {
    // Comes before any change to the source, and leaves the stream at the first opcode for the
    // parser.
    QV_TRY(ReadSignature(*source.stream));
    source.key = "PIC";
    DescribeSheet(source, kCaps, kGraphWidth, kGraphHeight, DeviceFlag::YUp);
    SetPenPalette(source, GraphPens());
    source.paletteInfo.blackIndex = kLastPen;
    // The ids 0 and 1 are the values that a font opcode carries as its operand.
    FontAdd(source, "1", 0);
    FontAdd(source, "2", 1);
    return LotusPicParser{source}.Parse();
}

}  // namespace qv
