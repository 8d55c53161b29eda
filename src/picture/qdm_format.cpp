// The stored forms of a QDM file's header and font table.

#include "picture/qdm_format.h"

#include "base/fields.h"

namespace qv {
namespace {

// The sum of what EncodeQdmHeader writes: 14 bytes up to the height, two extents of 26, four
// single bytes and nine 16-bit values.
constexpr std::size_t kHeaderSize = 88;
constexpr std::size_t kExtentPadding = 14;
constexpr std::size_t kFontNameSize = kMaxFontName + 1;
// The 4 bytes are the id, the character set and the pitch and family; the name has room for a
// terminating zero.
constexpr std::size_t kFontEntrySize = 4 + kFontNameSize;

void WriteExtent(FieldWriter& out, Point3F extent) {
    out.F32(extent.x).F32(extent.y).F32(extent.z).Zeros(kExtentPadding);
}

Point3F ReadExtent(FieldReader& in) {
    // Initialisers in braces are evaluated from left to right, so the reads keep the stored order.
    // Parentheses would not guarantee that.
    const Point3F extent{in.F32(), in.F32(), in.F32()};
    in.Skip(kExtentPadding);
    return extent;
}

std::uint16_t ReadPitch(FieldReader& in) {
    const std::uint16_t pitch = in.U16();
    // A stored 0 becomes the default, so a decoded Device has no pitch of zero.
    return pitch != 0 ? pitch : kDefaultPitch;
}

}  // namespace

Status EncodeQdmHeader(const Device& device, ByteVector& header) {
    const PaletteInfo& palette = device.paletteInfo;
    FieldWriter out{header};
    out.U16(device.flags.ToBits()).I16(device.x).I16(device.y).U32(device.width).U32(device.height);
    WriteExtent(out, device.extentOrigin);
    WriteExtent(out, device.extentSize);
    out.U8(device.bits).U8(0).U8(palette.componentBits).U8(palette.flags.ToBits());
    out.U16(palette.blackIndex).U16(palette.whiteIndex).U16(0).U16(palette.highestIndex).U16(0);
    // DecodeQdmHeader stops before the band budget, so a Device keeps its own when a header is
    // read into it.
    out.U16(device.pitchX).U16(device.pitchY).U16(device.page).U16(static_cast<std::int64_t>(device.bandBudget));
    return out.Result();
}

Status DecodeQdmHeader(Bytes header, Device& device) {
    if (header.size() < kHeaderSize)
        return Status::WrongFlavour;
    FieldReader in{header};
    device.flags = Flags<DeviceFlag>::FromBits(in.U16());
    device.x = in.I16();
    device.y = in.I16();
    device.width = in.I32();
    device.height = in.I32();
    device.extentOrigin = ReadExtent(in);
    device.extentSize = ReadExtent(in);
    device.bits = in.U8();
    in.Skip(1);
    // Must follow the order of the writes in EncodeQdmHeader. The 16-bit value before the highest
    // index is taken as stored, though the encoder puts 0 there.
    device.paletteInfo = {in.U8(), Flags<PaletteFlag>::FromBits(in.U8()), in.U16(), in.U16(), in.U16(), in.U16()};
    in.Skip(2);
    device.pitchX = ReadPitch(in);
    device.pitchY = ReadPitch(in);
    device.page = in.U16();
    return in.Result();
}

ByteVector EncodeQdmFonts(std::span<const FontEntry> fonts) {
    ByteVector entry;
    FieldWriter out{entry};
    for (const FontEntry& font : fonts)
        out.I16(font.id).U8(font.charSet).U8(font.pitchAndFamily).FixedText(font.name, kFontNameSize);
    return entry;
}

std::vector<FontEntry> DecodeQdmFonts(Bytes entry) {
    std::vector<FontEntry> fonts;
    // An incomplete entry at the end is ignored.
    for (FieldReader in{entry}; in.Remaining() >= kFontEntrySize;) {
        // Takes the whole name field, so that the next entry starts in the right place, but leaves
        // its last byte out of the text even if that is not zero.
        fonts.push_back(
            {in.I16(), in.U8(), in.U8(), std::string{TextBeforeZero(in.Take(kFontNameSize).first(kMaxFontName))}});
    }
    return fonts;
}

}  // namespace qv
