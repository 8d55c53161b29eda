// IBM Storyboard pictures: screens of 16 colours as planes coded column by column, or of 256 coded row by row.

#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

constexpr std::size_t kHeaderSize = 128;
// Follows the leading byte and the six words that ReadHeader takes: 1 + 6 * 2 = 13. The 16
// registers fill bytes 13 to 28.
constexpr std::size_t kRegistersAt = 13;
constexpr std::size_t kVgaFlagAt = 55;
constexpr std::size_t kVgaColoursAt = 56;
constexpr int kPlanes = 4;
constexpr std::size_t kRegisters = 16;
constexpr std::size_t kLargePaletteSize = 256;

enum class SbpMode : std::uint16_t { Ega200 = 1, Ega350 = 3, Vga16 = 7, Rows256 = 10, Deltas256 = 11 };

// A mode, and the three other header words that come with it.
struct SbpVariant {
    std::uint16_t signature;
    SbpMode mode;
    std::array<std::uint16_t, 2> layout;
    int bits;
    std::int64_t pixelStart;
};

constexpr SbpVariant kVariants[] = {
    {0xC184, SbpMode::Ega200, {4, 1}, kPlanes, 2048}, {0xC184, SbpMode::Ega350, {4, 2}, kPlanes, 2048},
    {0xC184, SbpMode::Vga16, {4, 2}, kPlanes, 2048},  {0xC185, SbpMode::Rows256, {2, 1}, 8, 1856},
    {0xC186, SbpMode::Deltas256, {4, 2}, 8, 2816},
};

// The palette entry that each colour register fills.
constexpr std::uint8_t kEga200Order[kRegisters] = {0, 15, 6, 9, 5, 10, 4, 11, 8, 7, 14, 1, 13, 2, 12, 3};
// The order above with bits 1 and 2 of each entry exchanged, so that 5 becomes 3 and 12 becomes
// 10. Both orders name each of the 16 entries once, so no entry of the palette is left unset.
constexpr std::uint8_t kUsualOrder[kRegisters] = {0, 15, 6, 9, 3, 12, 2, 13, 8, 7, 14, 1, 11, 4, 10, 5};

// A register holds the bits rgbRGB: a third and two thirds of each component.
Rgb EgaColour(std::uint8_t value) {
    // Bits 0 to 2 give two thirds and bits 3 to 5 one third, so both together reach 0xFF. The
    // value 0x14 has bits 2 and 4 set: red is 0xAA, green 0x55 and blue 0.
    const auto level = [value](int bit) {
        return std::uint8_t((value >> bit & 1) * 0xAA + (value >> (bit + 3) & 1) * 0x55);
    };
    return {level(2), level(1), level(0)};
}

// From components of six bits that lie `stride` apart.
Rgb VgaColour(Bytes components, std::size_t stride) {
    // Six bits reach 63 * 4 = 252, not 255. The cast drops whatever a larger component would carry
    // past eight bits.
    const auto level = [&](std::size_t index) { return static_cast<std::uint8_t>(components[index * stride] * 4); };
    return {level(0), level(1), level(2)};
}

Palette SmallPalette(Bytes header, SbpMode mode) {
    // The flag byte counts in Vga16 alone; in the two Ega modes it is ignored and the registers
    // are used.
    const bool vga = mode == SbpMode::Vga16 && header[kVgaFlagAt] != 0;
    Palette palette(kRegisters);
    for (std::size_t i = 0; i < kRegisters; ++i) {
        // Register i is stored in file order but lands at the entry its table names: register 4
        // fills entry 5 in Ega200 and entry 3 otherwise. The VGA colours take three bytes each, so
        // the last ends at 56 + 48 = 104, within the header.
        palette[mode == SbpMode::Ega200 ? kEga200Order[i] : kUsualOrder[i]] =
            vga ? VgaColour(header.subspan(kVgaColoursAt + 3 * i), 1) : EgaColour(header[kRegistersAt + i]);
    }
    return palette;
}

Status ReadLargePalette(Stream& stream, Palette& palette) {
    std::array<std::uint8_t, 3 * kLargePaletteSize> components{};
    QV_TRY(ReadBytes(stream, components));
    // All 256 reds come first, then the greens, then the blues, so colour i has its components at
    // i, i + 256 and i + 512. This differs from the small palette, whose three components lie
    // together.
    for (std::size_t i = 0; i < kLargePaletteSize; ++i)
        palette.push_back(VgaColour(Bytes{components}.subspan(i), kLargePaletteSize));
    return Status::Ok;
}

Status ReadPlainPacket(Stream& stream, Packet& packet) {
    std::uint8_t control = 0;
    QV_TRY(ReadByte(stream, control));
    return ReadCountedPacket(stream, control, packet);
}

// Four control bytes are given over to long counts and to keeping the row above.
Status ReadDeltaPacket(Stream& stream, Packet& packet) {
    constexpr std::uint8_t kLongRun = 0xFF, kShortCopy = 0xFE, kLongCopy = 0xFD, kLongLiteral = 0x7F;
    std::uint8_t control = 0;
    QV_TRY(ReadByte(stream, control));
    // Control bytes 0xFD to 0xFF and 0x7F are handled below; the others mean the same as in a
    // plain packet.
    if (control < kLongCopy && control != kLongLiteral)
        return ReadCountedPacket(stream, control, packet);
    std::array<std::uint8_t, 2> field{};
    // A short copy has one count byte and the other three forms have two. The field starts zeroed,
    // so the byte that a short copy lacks is 0. The control byte has already been read, but an end
    // here is still reported as EndOfFile.
    QV_TRY(AsEndOfFile(ReadBytes(stream, {field.data(), control == kShortCopy ? 1U : 2U})));
    const std::size_t count = WordAt(field, 0);
    // Unchanged leaves the bytes of the row above as they are. A long run is first given that kind
    // too, until ReadRepeat on the next line makes it a run of the byte that follows the count.
    packet = {control == kLongLiteral ? PacketKind::Literal : PacketKind::Unchanged, count};
    return control == kLongRun ? ReadRepeat(stream, count, packet) : Status::Ok;
}

class SbpRowReader final : public RowReader {
public:
    SbpRowReader(const Device& source, SbpMode mode)
        : stream_{*source.stream},
          readPacket_{mode == SbpMode::Deltas256 ? ReadDeltaPacket : ReadPlainPacket},
          row_(source.width) {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // packet_ outlives the call, so a packet may run on into the next row. Decoding goes into
        // row_ and not straight into the band, because an Unchanged packet needs the row above
        // still in place, even when that row went out in an earlier band.
        QV_TRY(FillFromPackets(stream_, packet_, row_, readPacket_));
        std::copy(row_.begin(), row_.end(), band.Row(row).begin());
        return Status::Ok;
    }

    Stream& stream_;
    Status (*readPacket_)(Stream&, Packet&);
    Packet packet_;
    ByteVector row_;  // Holds the row above until it is decoded over.
};

class SbpColumnReader final : public RowReader {
public:
    // Columns that the data does not reach stay 0, and the job is warned that the file was cut short.
    Status DecodeColumns(const Device& source) {
        height_ = source.height;
        const BandShape shape{BandForm::Planar, source.bits, source.width, source.height};
        // Declared outside the loop, so that a packet can run on from one column into the next.
        Packet packet;
        Status status = Status::Ok;
        while (status == Status::Ok && columns_.size() < shape.PixelBytes()) {
            // Grows by one column at a time, so the memory used follows the data found and not the
            // size that the header claims.
            columns_.resize(columns_.size() + height_);
            status = FillFromPackets(*source.stream, packet, MutableBytes{columns_}.last(height_), ReadPlainPacket);
        }
        // This also returns the Ok of a picture that was decoded to its last column.
        if (status != Status::EndOfFile)
            return status;
        // The column being filled is already part of the size, so one column's length means that
        // the data ended within the first.
        if (columns_.size() == height_)
            return Status::UnexpectedEnd;
        DeviceWarn(source, Warning::CutShort);
        // The column that was cut counts as present; only those never begun are missing.
        const auto missingBytes = static_cast<std::int64_t>(shape.PixelBytes() - columns_.size());
        return CheckMissingBits(8 * missingBytes);
    }

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // Neighbouring bytes of a row lie a column's height apart, and `at` runs on through the
        // planes. With 200 rows and 40 bytes across, row 5 takes bytes 5, 205, 405 and so on, and
        // its second plane starts at 40 * 200 + 5 = 8005.
        std::size_t at = PageRow(row);
        for (int plane = 0; plane < band.Planes(); ++plane) {
            for (std::uint8_t& byte : band.Row(row, plane)) {
                byte = at < columns_.size() ? columns_[at] : 0;
                at += height_;
            }
        }
        return Status::Ok;
    }

    std::size_t height_ = 0;
    ByteVector columns_;  // Plane after plane, each a byte wide and from top to bottom.
};

Status ReadHeader(Device& source, const SbpVariant*& variant) {
    std::array<std::uint8_t, kHeaderSize> header{};
    QV_TRY(ReadBytes(*source.stream, header));
    FieldReader in{header};
    in.Skip(1);
    const std::uint16_t signature = in.U16();
    const SbpMode mode{in.U16()};
    const int width = in.U16();
    const int height = in.U16();
    // A braced list is evaluated from left to right, so the two words keep their order in the
    // file.
    const std::array layout{in.U16(), in.U16()};
    // Each mode occurs once in the table, so it alone picks the variant; the signature and layout
    // must then agree with it.
    variant = std::ranges::find(kVariants, mode, &SbpVariant::mode);
    if (variant == std::end(kVariants) || variant->signature != signature || variant->layout != layout)
        return Status::WrongFlavour;

    const bool planar = variant->bits == kPlanes;
    QV_TRY(DescribeRaster(source, width, height, variant->bits, planar ? BandForm::Planar : BandForm::Packed));
    source.flags.Clear(DeviceFlag::YDown);
    Palette palette;
    if (planar)
        palette = SmallPalette(header, mode);
    else
        QV_TRY(ReadLargePalette(*source.stream, palette));
    SetMatchedPalette(source, std::move(palette), kPlainPalette);
    return Status::Ok;
}

}  // namespace

Status SbpOpen(Device& source) {
    const SbpVariant* variant = nullptr;
    QV_TRY(ReadHeader(source, variant));
    // The pixels start at a fixed place, whatever the header and palette have consumed.
    QV_TRY(source.stream->Seek(variant->pixelStart));
    if (variant->bits != kPlanes) {
        source.driverState = std::make_unique<SbpRowReader>(source, variant->mode);
        return Status::Ok;
    }
    auto reader = std::make_unique<SbpColumnReader>();
    QV_TRY(reader->DecodeColumns(source));
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
