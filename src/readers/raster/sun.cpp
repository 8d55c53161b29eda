// Sun raster files: a big-endian header, an optional colour map, then rows padded to 16 bits.

#include "readers/raster/cells.h"
#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

constexpr std::uint32_t kSunMagic = 0x59A66A95;
constexpr std::uint8_t kEscape = 0x80;

enum class SunEncoding : std::uint32_t { Old = 0, Standard = 1, ByteRuns = 2, RedFirst = 3 };

struct SunHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    // ReadRow tests only for ByteRuns and RedFirst, so Old and Standard are read alike.
    SunEncoding encoding{};
    std::uint32_t mapBytes = 0;
};

Status ReadHeader(FieldReader& in, SunHeader& header) {
    if (in.U32() != kSunMagic)
        return Status::WrongFlavour;
    header.width = in.U32();
    header.height = in.U32();
    header.depth = in.I32();
    in.Skip(4);  // The data length; old writers leave it 0.
    header.encoding = SunEncoding{in.U32()};
    in.Skip(4);  // The kind of map.
    header.mapBytes = in.U32();
    // Asked before the depth is judged, so that a header cut short is reported as such and not as
    // another flavour.
    QV_TRY(in.Result());
    if (header.depth != 1 && header.depth != kMaxPaletteDepth && header.depth != kDirectColourDepth)
        return Status::WrongFlavour;
    return header.encoding == SunEncoding::ByteRuns && header.depth != kMaxPaletteDepth ? Status::Corrupt : Status::Ok;
}

// All the reds, then the greens, then the blues.
Status ReadColourMap(FieldReader& in, const SunHeader& header, Device& source) {
    // Read even for 24 bits, where it is not used, because the rows begin right after it.
    const ByteVector map = in.ReadVector(header.mapBytes);
    if (source.bits == kDirectColourDepth)
        return in.Result();
    Palette palette;
    // A map of 6 bytes gives 2 colours, the first from bytes 0, 2 and 4. One or two bytes beyond a
    // multiple of 3 are ignored.
    for (std::size_t i = 0, count = map.size() / 3; i < count; ++i)
        palette.push_back({map[i], map[count + i], map[2 * count + i]});
    // Without a map, a bilevel picture has 0 as white, while a deeper one runs up from black.
    if (map.empty())
        palette = GreyRamp(source.bits, source.bits == 1 ? Bilevel::ZeroIsWhite : Bilevel::ZeroIsBlack);
    SetMatchedPalette(source, std::move(palette), kPlainPalette);
    return in.Result();
}

// The escape and 0 stand for the escape itself; the escape, n and a byte for n + 1 copies of that byte.
Status ReadPacket(Stream& stream, Packet& packet) {
    // The literal stops at the next escape or at the end of what Peek offers, so a long stretch
    // may come as several packets. Only its length is set here; its bytes are still in the stream.
    const Bytes ahead = stream.Peek();
    const auto plain = static_cast<std::size_t>(std::find(ahead.begin(), ahead.end(), kEscape) - ahead.begin());
    packet = {PacketKind::Literal, plain};
    if (plain > 0)
        return Status::Ok;
    std::uint8_t count = 0;
    // Takes the escape itself as a run of one, which is already the right packet if the count
    // proves to be 0. Otherwise it is replaced: 0x80, 5, 0x41 gives six bytes of 0x41, and the
    // largest count, 255, gives 256. At the end of the file nothing can be peeked, and this read
    // reports it.
    QV_TRY(ReadRepeat(stream, 1, packet));
    QV_TRY(ReadByte(stream, count));
    return count == 0 ? Status::Ok : ReadRepeat(stream, count + 1U, packet);
}

class SunReader final : public RowReader {
public:
    SunReader(Stream& stream, SunEncoding encoding)
        : RowReader{CutFile::KeptInLastBand}, stream_{stream}, encoding_{encoding} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        if (encoding_ == SunEncoding::ByteRuns)
            return FillFromPackets(stream_, packet_, band.Row(row), ReadPacket);
        // Without the pad: 10 pixels of 1 bit take 2 bytes, and 5 pixels of 24 bits take 15, to
        // which ReadPadded adds one to skip. A band's row may be longer, so only its first part is
        // filled.
        const std::size_t storedBytes = DivideRoundingUp(band.width * band.bits, 8);
        if (band.bits != kDirectColourDepth)
            return ReadPadded(band.Row(row).first(storedBytes));
        // Triples have to be converted to the band's own cells, so they go through a buffer that
        // is reused from row to row.
        triples_.resize(storedBytes);
        QV_TRY(ReadPadded(triples_));
        if (encoding_ == SunEncoding::RedFirst)
            CellsFromRgb(triples_, 3, band.Row(row));
        else
            WidenTriples(triples_, band.Row(row), band.width);
        return Status::Ok;
    }

    // The last row may lack its pad byte.
    Status ReadPadded(MutableBytes pixels) {
        QV_TRY(ReadBytes(stream_, pixels));
        return stream_.Skip(std::ssize(pixels) % 2);
    }

    Stream& stream_;
    SunEncoding encoding_;
    Packet packet_;
    ByteVector triples_;
};

}  // namespace

Status SunOpen(Device& source) {
    FieldReader in{*source.stream, std::endian::big};
    SunHeader header;
    QV_TRY(ReadHeader(in, header));
    QV_TRY(DescribeRaster(source, header.width, header.height, header.depth));
    // Comes after DescribeRaster, which sets the depth that the map is judged by and would clear a
    // palette set earlier. It also leaves the stream at the first row, where SunReader starts.
    QV_TRY(ReadColourMap(in, header, source));
    source.driverState = std::make_unique<SunReader>(*source.stream, header.encoding);
    return Status::Ok;
}

}  // namespace qv
