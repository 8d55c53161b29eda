// QuickDraw pictures: the header, the walk over the opcodes, and the choice between a raster and a vector result.

#include "raster/colour.h"
#include "readers/metafile/metafile_readers.h"
#include "readers/metafile/pict/state.h"
#include "readers/raster/raster_reader.h"

namespace qv {
namespace {

// Opens a picture by turning its opcodes into drawing ops one after another, then describing the
// result to the device. PictOpen checks the header, and each turn of its loop fetches an opcode
// with ReadOpcode and passes it to Interpret, which handles it, offers it to the drawing handlers
// or skips its data. They share one PictState, and since opcodes carry no common length field,
// each must consume its data to the byte or the next opcode is misread. The state's strips and
// frame then settle whether DescribeStrips or DescribeVectors finishes the device.
constexpr Cap kPictCaps[] = {
    {Gop::MoveTo},    {Gop::LineTo},      {Gop::Polygon},    {Gop::Polyline},  {Gop::Text},      {Gop::SelectFont},
    {Gop::CharSize},  {Gop::FillPattern}, {Gop::LineColor},  {Gop::FillColor}, {Gop::BkColor},   {Gop::BkMode},
    {Gop::FillStyle}, {Gop::EdgeVisible}, {Gop::Palette},    {Gop::ColorMap},  {Gop::LineWidth}, {Gop::Arc},
    {Gop::Pie},       {Gop::AltCharSize}, {Gop::PixmapBand}, {Gop::PixelSize},
};

constexpr int kApplicationHeaderSize = 512;

// How the length of an opcode's data is found.
enum class Length { Fixed, Word, Long, WordIncluded, TwiceHighByte };

// The fixed bytes are skipped before the length is read. A long comment thus loses the 2 bytes of
// its kind first, and then a word tells how much more follows.
struct SkippedOpcodes {
    unsigned first;
    unsigned last;
    int fixedBytes = 0;
    Length rest = Length::Fixed;
};

// The first row that matches holds. Opcodes that are neither drawn nor listed here are refused.
constexpr SkippedOpcodes kSkippedOpcodes[] = {
    {0x00, 0x00},     // NOP
    {0x06, 0x06, 4},  // SpExtra
    {0x0B, 0x0B, 4},  // OvSize
    {0x15, 0x15, 2},  // PnLocHFrac
    {0x17, 0x19},
    {0x1C, 0x1C},                   // HiliteMode
    {0x1E, 0x1E},                   // DefHilite
    {0x1F, 0x1F, 6},                // OpColor
    {0x24, 0x2F, 0, Length::Word},  // Font names, justification and glyph state
    {0x35, 0x37, 8},
    {0x3D, 0x3F},
    {0x45, 0x47, 8},
    {0x55, 0x57, 8},
    {0x65, 0x67, 12},
    {0x6D, 0x6F, 4},
    {0x85, 0x87, 0, Length::WordIncluded},
    {0x88, 0x8C},                   // The same region again
    {0xA0, 0xA0, 2},                // ShortComment
    {0xA1, 0xA1, 2, Length::Word},  // LongComment
    {0xA2, 0xAF, 0, Length::Word},
    {0xB0, 0xCF},
    {0xD0, 0xFE, 0, Length::Long},
    {0x0100, 0x7FFF, 0, Length::TwiceHighByte},
    {0x8000, 0x80FF},
    {0xFF00, 0xFF00},
    {0x8100, 0xFFFF, 0, Length::Long},
};

Status SkipOpcode(FieldReader& in, unsigned opcode) {
    // 0xFF00 also lies in the range from 0x8100, so its row has to come first; otherwise four
    // bytes of what follows would be taken for a length.
    const auto row = std::ranges::find_if(
        kSkippedOpcodes, [&](const SkippedOpcodes& range) { return opcode >= range.first && opcode <= range.last; });
    // Without a known length there is no way to find the next opcode, so the walk cannot go on.
    if (row == std::end(kSkippedOpcodes))
        return Status::Corrupt;
    in.Skip(row->fixedBytes);
    switch (row->rest) {
    case Length::Fixed: break;
    case Length::Word: in.Skip(in.U16()); break;
    case Length::Long: in.Skip(in.U32()); break;
    // The word counts itself: a stored 10 leaves 8 bytes to skip. A stored 0 or 1 would go
    // negative and is held at 0.
    case Length::WordIncluded: in.Skip(std::max(in.U16() - 2, 0)); break;
    // The high byte counts words, so opcode 0x0200 has 4 bytes of data.
    case Length::TwiceHighByte: in.Skip(2 * (opcode >> 8)); break;
    }
    return Status::Ok;
}

bool IsEmpty(Rect box) {
    return box.Width() <= 0 || box.Height() <= 0;
}

bool ReadVersion(PictState& pict) {
    pict.version = pict.in.U8();
    // The 0xFF byte belongs to version 2 only, and is not read for version 1.
    return pict.version == 1 || (pict.version == 2 && pict.in.U8() == 0xFF);
}

Status ReadHeader(PictState& pict, Rect& frame) {
    FieldReader& in = pict.in;
    in.Skip(kApplicationHeaderSize + 2);  // And the low word of the picture's size.
    frame = PictReadRect(in);
    std::uint8_t opcode = 0;
    // Version 1 stores the version opcode as one byte and version 2 as a word, so the zero high
    // byte is passed over. Both 11 01 and 00 11 02 FF arrive at 0x11 here.
    while (opcode == 0 && in.Ok())
        opcode = in.U8();
    const bool hasVersion = PictOpcode{opcode} == PictOpcode::Version && ReadVersion(pict);
    return hasVersion && !IsEmpty(frame) ? Status::Ok : Status::WrongFlavour;
}

// The extended form gives the frame in the coordinates that the opcodes use.
void ReadHeaderOpcode(FieldReader& in, Rect& frame) {
    constexpr std::uint32_t kExtendedVersion = 0xFFFE0000;
    const bool isExtended = in.U32() == kExtendedVersion;
    in.Skip(8);  // The resolutions.
    // The box is read whatever the version, because the data is 24 bytes long either way: 4 + 8 +
    // 8 + 4. A plain header's box is then dropped, and the frame from the start of the picture
    // stays.
    if (const Rect box = PictReadRect(in); isExtended && !IsEmpty(box))
        frame = box;
    in.Skip(4);
}

// Only the bounds of the region count; an empty one lets everything through.
void ReadClip(PictState& pict) {
    const int size = pict.in.U16();
    // Too short to hold a box: the rest is skipped and the clip in force stays.
    if (size < kPictShapeHeaderSize)
        return pict.in.Skip(std::max(size - 2, 0));
    const Rect stored = PictReadRect(pict.in);
    pict.in.Skip(size - kPictShapeHeaderSize);
    const Point shift = pict.originShift;
    const Point from = Moved({stored.left, stored.top}, -shift.x, -shift.y);
    const Point to = Moved({stored.right, stored.bottom}, -shift.x, -shift.y);
    // The test is on the stored box. With an origin shift of (10, 20), an all-zero box would
    // already have become (-10, -20, -10, -20).
    pict.clip = stored == Rect{} ? std::nullopt : std::optional{Rect{from.x, from.y, to.x, to.y}};
}

void Interpret(PictState& pict, PictOpcode opcode, Rect& frame) {
    switch (opcode) {
    case PictOpcode::Clip: return ReadClip(pict);
    case PictOpcode::Header: return ReadHeaderOpcode(pict.in, frame);
    // Data that ends inside the version is not called corrupt, since Result puts the drawing's
    // error before the reader's and would hide the real cause.
    case PictOpcode::Version: return pict.out.Keep(ReadVersion(pict) || !pict.in.Ok() ? Status::Ok : Status::Corrupt);
    case PictOpcode::Origin: {
        const Point shift = ReadPoint(pict.in);
        // Shifts add up: 10 and then 5 across make 15. This opcode stores the horizontal part
        // first, unlike positions, so nothing is swapped.
        pict.originShift = Moved(pict.originShift, shift.x, shift.y);
        return;
    }
    default:
        // An opcode that a handler refuses can still be in the skip table. 0x35 looks like a
        // rectangle, but its verb 5 is too high for PictDrawShape, so its 8 bytes are skipped
        // below.
        for (const auto handler : {PictSetAttribute, PictDrawLine, PictDrawShape, PictDrawText, PictDrawBitmap}) {
            if (handler(pict, opcode))
                return;
        }
        pict.out.Keep(SkipOpcode(pict.in, static_cast<unsigned>(opcode)));
    }
}

PictOpcode ReadOpcode(PictState& pict) {
    if (pict.version == 1)
        return PictOpcode{pict.in.U8()};
    // Version 2 opcodes start at even positions, so data of odd length is followed by a pad byte.
    pict.in.Skip(pict.in.Position() % 2);
    return PictOpcode{pict.in.U16()};
}

// A pattern's runs start with its 0 bits, so the fill colour is QuickDraw's background and the other way round.
void EmitDefaults(PictState& pict) {
    // Stated before the first opcode, so that a picture which sets no colours draws in black on
    // white.
    pict.out.Set(op::LineColor{pict.foreground});
    pict.out.Set(op::BkColor{pict.foreground});
    pict.out.Set(op::FillColor{pict.background});
    pict.out.Set(op::LineWidth{pict.pen.width});
}

// The bands of a raster picture count from its corner.
Status MoveBandsToOrigin(OpStream& ops, Rect frame) {
    // The ops are read from a copy while the stream itself is cleared and written anew.
    std::unique_ptr<OpStream> placed;
    QV_TRY(ops.Dup(placed));
    QV_TRY(ops.Clear());
    return ForEachOp(*placed, [&](GraphOp& op) {
        if (Band band; IsBand(op.Code())) {
            QV_TRY(ReadBand(op, band));
            // The strips cover the frame exactly, so their left edge is the frame's and becomes 0.
            // A band at y 120 in a frame that starts at 100 gets row 20.
            band.x = 0;
            band.firstRow = band.Place().y - frame.top;
            QV_TRY(BandSetHeader(op, band));
        }
        return ops.Write(op);
    });
}

Status DescribeStrips(PictState& pict, Rect frame) {
    Device& source = pict.source;
    // This replaces all flags, so PictOpen can add its own only afterwards.
    source.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown, DeviceFlag::HasImages};
    source.bits = pict.strips->bits;
    source.paletteInfo = {.componentBits = 8};
    if (source.bits <= kMaxPaletteDepth) {
        SetPalette(source, pict.palette, {PaletteFlag::Indexed, PaletteFlag::Custom});
        // The nearest entries are looked up in the device's palette, which must therefore be set
        // first.
        source.paletteInfo.blackIndex = PaletteNearest(kBlack, source);
        source.paletteInfo.whiteIndex = PaletteNearest(kWhite, source);
    }
    if (frame.left != 0 || frame.top != 0)
        QV_TRY(MoveBandsToOrigin(*source.opStream, frame));
    return SetDrawingArea(source, 0, 0, frame.Width(), frame.Height());
}

Status DescribeVectors(PictState& pict, Rect frame) {
    FontAddDefault(pict.source, "PCT Default");
    SetDrawingPalette(pict.source, std::array{kWhite, kBlack}, 1, 0);
    Extent joined = pict.drawn;  // The frame, and what is drawn beyond it on any side.
    joined.Add({frame.left, frame.top});
    joined.Add({frame.right, frame.bottom});
    // With a frame from 0 to 100 across and a line that runs to 120, the area reaches from 0 to
    // 120.
    const Rect area = joined.Box();
    return SetDrawingArea(pict.source, area.left, area.top, area.Width(), area.Height());
}

}  // namespace

Rect PictReadRect(FieldReader& in) {
    // ReadPoint puts the first stored word in x, which here is the vertical one; hence the swap
    // below.
    const Point first = ReadPoint(in);
    const Point second = ReadPoint(in);
    return {first.y, first.x, second.y, second.x};
}

Rgb PictReadColour(FieldReader& in) {
    const auto level = [&] { return static_cast<std::uint8_t>(in.U16() >> 8); };
    // Braces evaluate from left to right, so red is read first; a call's parentheses would not
    // promise that.
    return {level(), level(), level()};
}

Point PictState::ReadPosition() {
    const Point stored = ReadPoint(in);
    return MakePoint(stored.y - originShift.x, stored.x - originShift.y);
}

// The corners stay in stored order, so width and height can be negative.
Rect PictState::ReadBox() {
    const Point first = ReadPosition();
    const Point second = ReadPosition();
    return {first.x, first.y, second.x, second.y};
}

void PictState::Touch(Point from, Point to) {
    Rect box{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
    if (clip)
        box = {std::max(box.left, clip->left), std::max(box.top, clip->top), std::min(box.right, clip->right),
               std::min(box.bottom, clip->bottom)};
    // Only a negative side means that the clip left nothing. A level line has no height and still
    // counts. After a failed read the coordinates mean nothing.
    if (!in.Ok() || box.right < box.left || box.bottom < box.top)
        return;
    drawn.Add({box.left, box.top});
    drawn.Add({box.right, box.bottom});
}

Status PictOpen(Device& source) {
    PictState pict{source};
    Rect frame;
    QV_TRY(ReadHeader(pict, frame));
    DescribeDrawing(source, kPictCaps, YAxis::Down, kPitch72Dpi);
    EmitDefaults(pict);
    // The opcode is read before the test, so one that the end of the data cut short is never
    // interpreted.
    for (PictOpcode opcode; opcode = ReadOpcode(pict), pict.in.Ok() && opcode != PictOpcode::EndPicture;) {
        Interpret(pict, opcode, frame);
        if (pict.out.Checkpoint() != Status::Ok)
            break;
    }
    // The end is written even when the walk broke off, so a drawing that is kept is complete as a
    // stream.
    QV_TRY(TempSpaceError(source.opStream->WriteData(Gop::End)));
    if (const Status ending = pict.Result(); ending != Status::Ok) {
        QV_TRY(ForgiveEnd(ending));
        QV_TRY(KeepCutDrawing(source, pict.out.HasMarked()));
    }
    // Strips that fill only part of the frame make a vector picture. With no bitmaps at all the
    // area is empty, and cannot equal a frame, which is never empty.
    QV_TRY(pict.strips && pict.strips->area == frame ? DescribeStrips(pict, frame) : DescribeVectors(pict, frame));
    source.flags.Set(DeviceFlag::PitchFromFile);
    return source.opStream->Finish();
}

}  // namespace qv
