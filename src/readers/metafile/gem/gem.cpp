// GEM metafiles: the header, and the walk over the records.

#include "readers/metafile/gem/state.h"
#include "readers/metafile/metafile_readers.h"

namespace qv {
namespace {

// clang-format off
constexpr Cap kGemCaps[] = {
    {Gop::MoveTo}, {Gop::LineTo}, {Gop::Polygon}, {Gop::Polyline}, {Gop::LineStyle}, {Gop::Text}, {Gop::SelectFont},
    {Gop::CharSize}, {Gop::LineColorIndex}, {Gop::LineColor}, {Gop::FillColorIndex}, {Gop::FillColor}, {Gop::Palette},
    {Gop::TextAngle, 3}, {Gop::LineWidth}, {Gop::Arc}, {Gop::Pie}, {Gop::EdgeVisible}, {Gop::AltCharSize},
    {Gop::CharUpAngle}, {Gop::FillStyle}, {Gop::CharAngle}, {Gop::Bezier}, {Gop::PathBegin, 2}, {Gop::PathEnd},
    {Gop::TextAlign, 0x3F0F}, {Gop::FillPattern}, {Gop::BkColorIndex}, {Gop::Marker}, {Gop::MarkerSize},
};
// clang-format on

constexpr std::uint16_t kWhiteIndex = 0;
// In kGemPalette index 0 is white and index 1 black, so the background index set in GemOpen is 0
// and the drawing index 1.
constexpr std::uint16_t kBlackIndex = 1;
constexpr Rgb kGemPalette[] = {
    {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0xFF},
    {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00},
    {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0x00}, {0xAA, 0x00, 0xAA},
};

// The weights of the lighter and heavier faces, as a font entry has them beside kBoldWeight.
constexpr std::int16_t kThinWeight = 100;
constexpr std::int16_t kLightWeight = 300;
constexpr std::int16_t kHeavyWeight = 800;
constexpr std::int16_t kBlackWeight = 900;

struct GemFace {
    std::string_view name;
    std::int16_t weight;  // 0 for the plain weight.
    bool italic;
};

// Numbered from 1.
constexpr GemFace kFaces[] = {
    {"System Face", 0, false},
    {"Swiss 721", 0, false},
    {"Swiss 721 Thin", kThinWeight, false},
    {"Swiss 721 Thin Ital", kThinWeight, true},
    {"Swiss 721 Light", kLightWeight, false},
    {"Swiss 721 Light Ita", kLightWeight, true},
    {"Swiss 721 Italic", 0, true},
    {"Swiss 721 Bold", kBoldWeight, false},
    {"Swiss 721 Bold Ital", kBoldWeight, true},
    {"Swiss 721 Heavy", kHeavyWeight, false},
    {"Swiss 721 Heavy Ita", kHeavyWeight, true},
    {"Swiss 721 Black", kBlackWeight, false},
    {"Swiss 721 Black Ita", kBlackWeight, true},
    {"Dutch 801 Roman", 0, false},
    {"Dutch 801 Italic", 0, true},
    {"Dutch 801 Bold", kBoldWeight, false},
    {"Dutch 801 Bold Ital", kBoldWeight, true},
};

constexpr std::int16_t kGemMagic = -1;
constexpr int kUsualHeaderWords = 15;
constexpr int kShortHeaderWords = 14;

struct Span {
    int start;
    int length;
};

Span SpanBetween(int from, int to) {
    return {from, to - from};
}

// On a tie the extent wins, so a window of zero length falls back to the extent when that is zero
// or longer.
Span Longer(Span window, Span extent) {
    return window.length > extent.length ? window : extent;
}

// Reads the fixed header fields in file order, moves the reader to the first record, and then
// settles the drawing area and the direction of y. The magic number is tested after the reads and
// the seek, so a header cut short is reported as the wrong flavour, not as a broken file.
Status ReadHeader(GemState& gem, FieldReader& in) {
    const std::int16_t magic = in.I16();
    const int words = in.I16();
    in.Skip(4);  // The version and the kind of coordinates.
    const Point least = ReadPoint(in);
    const Point most = ReadPoint(in);
    gem.pageHeight = ReadPoint(in).y;
    const Point lowerLeft = ReadPoint(in);
    const Point upperRight = ReadPoint(in);
    // The header gives its own length in two-byte words. A length of 14 is taken as it stands, and
    // otherwise the length is at least 15: a stated 10 seeks to byte 30, a stated 24 to byte 48.
    in.Seek(2 * (words == kShortHeaderWords ? words : std::max(words, kUsualHeaderWords)));
    if (!in.Ok() || magic != kGemMagic)
        return Status::WrongFlavour;

    // The corners may be given with y running either way, so the two values are sorted before a
    // length is taken. Their original order still decides the direction of the y axis below.
    const auto [lowY, highY] = std::minmax(lowerLeft.y, upperRight.y);
    gem.windowHeight = highY - lowY;
    // Each axis chooses for itself. A window from 0 to 1000 beats an extent from 100 to 400 and
    // gives start 0 and length 1000, while y may still come from the extent.
    const Span x = Longer(SpanBetween(lowerLeft.x, upperRight.x), SpanBetween(least.x, most.x));
    const Span y = Longer(SpanBetween(lowY, highY), SpanBetween(least.y, most.y));
    DescribeDrawing(gem.source, kGemCaps, upperRight.y > lowerLeft.y ? YAxis::Up : YAxis::Down, kPitch300Dpi);
    gem.source.flags.Set(DeviceFlag::MediumCellFace);
    return SetDrawingArea(gem.source, x.start, y.start, x.length, y.length);
}

// False at the end of the picture.
bool ReadRecord(FieldReader& in, GemRecord& record) {
    // The counts precede the data they describe: vertices are counted as points, integers as
    // two-byte words, hence the doubling for the byte vector. The opcode is stored before the rest
    // is read, so GemOpen can still look at it when this returns false.
    record.opcode = GemOpcode{in.I16()};
    const std::size_t vertexCount = in.U16();
    const std::size_t integerCount = in.U16();
    record.subFunction = in.I16();
    record.vertices = ReadPoints(in, vertexCount);
    record.integers = in.ReadVector(2 * integerCount);
    return in.Ok() && record.opcode != GemOpcode::End && record.vertices.size() == vertexCount;
}

}  // namespace

// Reads the header, sets up palette and fonts, then passes each record to the three handlers.
// QV_TRY leaves at the first status that is a failure.
Status GemOpen(Device& source) {
    GemState gem{source};
    FieldReader in{*source.stream};
    QV_TRY(ReadHeader(gem, in));
    SetDrawingPalette(source, kGemPalette, kBlackIndex, kWhiteIndex);
    // Raised before use, so the first face gets number 1, which is how text records count them.
    std::int16_t fontId = 0;
    for (const auto& [name, weight, italic] : kFaces)
        FontAdd(source, name, ++fontId, weight, italic);

    gem.out.Emit(op::BkColorIndex{kWhiteIndex});
    GemRecord record;
    while (ReadRecord(in, record)) {
        QV_TRY(gem.out.Checkpoint());
        GemSetAttribute(gem, record);
        GemSetGradient(gem, record);
        GemDraw(gem, record);
    }
    // The loop also stops when a record cannot be read in full. Then the end opcode was not seen,
    // and it depends on the reader's result and on whether something has been drawn if the cut
    // picture is kept.
    if (record.opcode != GemOpcode::End) {
        QV_TRY(ForgiveEnd(in.Result()));
        QV_TRY(KeepCutDrawing(source, gem.out.HasMarked()));
    }
    return gem.out.Finish();
}

}  // namespace qv
