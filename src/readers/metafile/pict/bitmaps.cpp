// The PICT opcodes that become bands: bitmaps, pixel maps and irregular regions.

#include "readers/metafile/pict/state.h"
#include "readers/raster/packbits.h"

namespace qv {
namespace {

// Turns bitmap records and region scan lines into image bands sent through pict.out.
// PictDrawBitmap parses a record's header, then DrawRows pulls its rows through StoredRows, crops
// them and passes them to EmitImage. PictFillRegion takes the same route with one-bit rows that
// RegionRows builds from lists of changes. Both row sources only move forward, so rows must be
// requested from the top down, once each. Palette, transparency, strips and the region budget
// outlive a single call, which is why transparency is put back after use.
constexpr unsigned kPixMapFlag = 0x8000;
constexpr std::size_t kShortestPackedRow = 8;
constexpr int kHighColourDepth = 16;
constexpr int kTrueColourDepth = 32;

// The defaults describe a plain one-bit bitmap, so such a map needs no further fields after its
// row size and bounds.
struct PixMap {
    std::size_t rowBytes = 0;
    Rect bounds;
    int bits = 1;
    int components = 1;
    bool isPacked = false;
};

// What the PixMap fields add to a plain bitmap's.
Status ReadPixMapFields(FieldReader& in, PixMap& map) {
    constexpr int kUnpacked = 1;
    constexpr int kPadDropped = 2;
    in.Skip(2);  // The version.
    const int packType = in.U16();
    in.Skip(14);  // The packed size, the resolutions and the pixel type.
    const unsigned pixelSize = in.U16();
    map.components = in.U16();
    const unsigned componentSize = in.U16();
    in.Skip(12);  // Fields that only have a meaning in memory.
    QV_TRY(in.Result());
    // Direct pixels derive their depth from their components: 3 of 5 bits give 15, rounded up to
    // 16, and 3 of 8 give 24, rounded up to 32.
    const unsigned bits = map.components == 1 ? pixelSize : (map.components * componentSize & 0xFF);
    map.bits = static_cast<int>(std::bit_ceil(bits));
    const bool isDirect = map.bits > kMaxPaletteDepth;
    const bool badPacking = isDirect && map.isPacked && (packType == kUnpacked || packType == kPadDropped);
    // CopyTrueColour steps back three planes from the last one, so fewer than three components
    // would index before the row.
    const bool badComponents = map.bits == kTrueColourDepth && map.components != 3 && map.components != 4;
    // Zero has to be tested on the unrounded value, because bit_ceil turns 0 into 1.
    return bits == 0 || map.bits > kTrueColourDepth || badPacking || badComponents ? Status::Corrupt : Status::Ok;
}

// Emits the palette only when it differs from the one in force, so the comparison must come before
// the move.
void UsePalette(PictState& pict, Palette palette) {
    if (palette != pict.palette)
        pict.out.Emit(op::Palette{palette});
    pict.palette = std::move(palette);
}

void ReadColourTable(PictState& pict, int bits) {
    FieldReader& in = pict.in;
    Palette palette(std::size_t{1} << std::min(bits, kMaxPaletteDepth));
    in.Skip(6);  // The seed and flags.
    // The stored number is one less than the entry count: 255 means 256 entries.
    const std::size_t last = in.U16();
    for (std::size_t index = 0; index <= last && in.Ok(); ++index) {
        in.Skip(2);  // The entry's own number, which writers do not fill in reliably.
        const Rgb colour = PictReadColour(in);
        // Surplus entries are still read, then dropped, so that the reader ends up at the source
        // rectangle that follows the table.
        if (index < palette.size())
            palette[index] = colour;
    }
    UsePalette(pict, std::move(palette));
}

// Which bits of a bitmap leave the picture as it is.
enum class SeeThrough { None, Zeros, All };

// Sets both entries each time, so that nothing remains of an earlier setting. Callers restore None
// after drawing, or later images would inherit the transparency.
void SetSeeThrough(Emitter& out, SeeThrough bits) {
    out.Emit(op::ColorMap{0, bits == SeeThrough::None ? Opacity::Opaque : Opacity::Transparent});
    out.Emit(op::ColorMap{1, bits == SeeThrough::All ? Opacity::Transparent : Opacity::Opaque});
}

// Transparency goes by colour further on, so a transparent paper must differ from the ink.
void UseInk(PictState& pict, Rgb paper, Rgb ink, SeeThrough seeThrough) {
    pict.palette = {seeThrough == SeeThrough::Zeros && paper == ink ? Complement(ink) : paper, ink};
    pict.out.Emit(op::Palette{pict.palette});
    SetSeeThrough(pict.out, seeThrough);
}

// Expresses a mode as a choice of paper, ink and transparent bits. Mode 3, for example, swaps the
// colours and hides zeros, so set bits are painted in the background colour and the rest of the
// picture stays.
void UseTransferMode(PictState& pict, int mode) {
    struct Transfer {
        bool inverts;
        SeeThrough seeThrough;
    };
    using enum SeeThrough;
    constexpr Transfer kModes[] = {
        {false, None}, {false, Zeros}, {false, All}, {true, Zeros},   // Copy, or, exclusive or, bit clear
        {true, None},  {true, Zeros},  {true, All},  {false, Zeros},  // The same with the source inverted
    };
    const auto [inverts, seeThrough] = ElementOr(kModes, mode, kModes[0]);
    UseInk(pict, inverts ? pict.foreground : pict.background, inverts ? pict.background : pict.foreground, seeThrough);
}

// Reads the stored rows one by one, and cuts the wanted columns out of them.
class StoredRows {
public:
    StoredRows(FieldReader& in, Stream& stream, const PixMap& map)
        : in_{in}, stream_{stream}, map_{map}, row_(StoredRowBytes()) {}

    Status Next();
    void CopyPixels(int left, int count, MutableBytes cells) const;

private:
    bool HasPlanes() const { return map_.isPacked && map_.bits == kTrueColourDepth; }
    std::size_t StoredRowBytes() const;
    std::size_t ReadPackedLength();
    void CopyBits(std::size_t firstBit, std::size_t byteCount, MutableBytes cells) const;
    void CopyTrueColour(int left, int count, MutableBytes cells) const;

    FieldReader& in_;
    Stream& stream_;
    PixMap map_;
    ByteVector row_;
};

// Ten pixels of 1 bit need 2 bytes, and ten packed pixels in three planes need 30. An unpacked row
// also gets room for its padding; if rowBytes is smaller than the need, the larger size lets Next
// detect it.
std::size_t StoredRows::StoredRowBytes() const {
    const std::size_t width = map_.bounds.Width();
    const std::size_t needed = HasPlanes() ? width * map_.components : DivideRoundingUp(width * map_.bits, 8);
    return map_.isPacked ? needed : std::max(needed, map_.rowBytes);
}

// Writers disagree on the row size at which the length becomes a word, and in between its first byte must tell.
std::size_t StoredRows::ReadPackedLength() {
    constexpr std::size_t kAlwaysByte = 200;
    constexpr std::size_t kSometimesByte = 266;
    const std::size_t first = in_.U8();
    // A PackBits run covers at most 128 bytes, so a row of over 200 takes more than one packed
    // byte. A first byte of 0 or 1 must then be the high half of a word: 1 followed by 4 means
    // 260.
    const bool isWord = map_.rowBytes > kSometimesByte || (map_.rowBytes > kAlwaysByte && first <= 1);
    return isWord ? first << 8 | in_.U8() : first;
}

// Replaces row_ with the next stored row. The reader and the stream share one position, so
// unpacking also moves in_. The packed length bounds the row: overrunning it is corrupt, while
// unused bytes are skipped by the seek.
Status StoredRows::Next() {
    if (!map_.isPacked) {
        in_.Read(std::span{row_}.first(map_.rowBytes));
        return map_.rowBytes < row_.size() ? Status::Corrupt : in_.Result();
    }
    const auto length = static_cast<std::int64_t>(ReadPackedLength());
    const std::int64_t end = in_.Position() + length;
    QV_TRY(in_.Result());
    if (end > stream_.Size())
        return Status::Corrupt;
    QV_TRY(UnpackBits(stream_, row_, map_.bits == kHighColourDepth ? 2 : 1));
    if (in_.Position() > end)
        return Status::Corrupt;
    in_.Seek(end);
    return Status::Ok;
}

void StoredRows::CopyPixels(int left, int count, MutableBytes cells) const {
    if (map_.bits == kTrueColourDepth)
        return CopyTrueColour(left, count, cells);
    CopyBits(static_cast<std::size_t>(left) * map_.bits, DivideRoundingUp(count * map_.bits, 8), cells);
    if (map_.bits == kHighColourDepth) {
        // Stored 16-bit pixels are big-endian and cells take the low byte first. The loop works in
        // pairs, so cells must have an even size.
        for (std::size_t at = 0; at < cells.size(); at += 2)
            std::swap(cells[at], cells[at + 1]);
    }
}

// Shifts the wanted pixels to the start of a byte. With firstBit 11, copying starts in byte 1 with
// a shift of 3, so each cell joins the low 5 bits of one byte to the top 3 of the next. Past the
// row's end, zeros are shifted in.
void StoredRows::CopyBits(std::size_t firstBit, std::size_t byteCount, MutableBytes cells) const {
    const Bytes from = Bytes{row_}.subspan(firstBit / 8);
    const std::size_t shift = firstBit % 8;
    if (shift == 0)
        return CopyBytes(from.first(byteCount), cells);
    for (std::size_t at = 0; at < byteCount; ++at) {
        const unsigned next = at + 1 < from.size() ? from[at + 1] : 0;
        cells[at] = static_cast<std::uint8_t>(from[at] << shift | next >> (8 - shift));
    }
}

// Red, green and blue are the last three planes of a packed row, or the last three bytes of an unpacked pixel.
void StoredRows::CopyTrueColour(int left, int count, MutableBytes cells) const {
    const std::size_t pixelStep = HasPlanes() ? 1 : kDirectCellBytes;
    const std::size_t channelStep = HasPlanes() ? map_.bounds.Width() : 1;
    // In a packed row 10 pixels wide with four components, the first plane is passed over: red
    // starts at 10, green at 20 and blue at 30. Cells receive them in the order blue, green, red.
    const std::uint8_t* red = &row_[left * pixelStep + (HasPlanes() ? map_.components - 3 : 1) * channelStep];
    for (std::uint8_t* cell = cells.data(); count > 0; --count, red += pixelStep, cell += kDirectCellBytes) {
        cell[0] = red[2 * channelStep];
        cell[1] = red[channelStep];
        cell[2] = red[0];
    }
}

// In the map's own pixels. A source rectangle that strays outside the bounds is taken to start at their corner.
BandShape CropOf(const PixMap& map, Rect source) {
    const auto start = [](int offset, int length, int room) {
        // In a room of 30, a length of 20 at offset 5 stays there, but at offset 15 it would end
        // at 35 and so starts at 0.
        return offset >= 0 && offset + length <= room ? offset : 0;
    };
    return {.bits = map.bits,
            .width = std::min(source.Width(), map.bounds.Width()),
            .rows = std::min(source.Height(), map.bounds.Height()),
            .firstRow = start(source.top - map.bounds.top, source.Height(), map.bounds.Height()),
            .x = start(source.left - map.bounds.left, source.Width(), map.bounds.Width())};
}

// Follows whether the images so far stack into one unscaled picture of a single depth. Zero bits
// mean that none has come yet; the first then opens an area of no height, which its own top edge
// adjoins. An image that does not fit ends the tracking.
void TrackStrip(PictState& pict, const BandShape& image, Rect dest) {
    if (!pict.strips)
        return;
    auto& [area, bits] = *pict.strips;
    if (bits == 0) {
        area = {dest.left, dest.top, dest.right, dest.top};
        bits = image.bits;
    }
    const bool isUnscaled = image.width == dest.Width() && image.rows == dest.Height();
    if (isUnscaled && image.bits == bits && dest.left == area.left && dest.right == area.right &&
        dest.top == area.bottom)
        area.bottom = dest.bottom;
    else
        pict.strips.reset();
}

// Reads all the map's rows, even those not shown, so that the reader ends after the image. With
// 100 rows and a crop of 50 from row 10, it skips 10, draws 50 and skips 40. An empty crop or
// destination just skips them all.
void DrawRows(PictState& pict, const PixMap& map, const BandShape& crop, Rect dest) {
    StoredRows rows{pict.in, *pict.source.stream, map};
    int rowsLeft = map.bounds.Height();
    const auto skipRows = [&](int count) {
        for (; count > 0 && pict.out.Ok(); --count, --rowsLeft)
            pict.out.Keep(rows.Next());
    };
    if (crop.width > 0 && crop.rows > 0 && dest.Width() > 0 && dest.Height() > 0) {
        skipRows(crop.firstRow);
        BandShape image = crop;
        // The rows above the crop have been consumed by now, so the image handed on starts at its
        // own first row.
        image.firstRow = 0;
        const ImageFit fit =
            PlaceImage(pict.out, pict.source, image, {dest.left, dest.top}, dest.Width(), dest.Height());
        EmitImage(pict.out, pict.source, image, fit, [&](const MutableBand& band, int row) {
            QV_TRY(rows.Next());
            rows.CopyPixels(crop.x, crop.width, band.Row(row));
            return Status::Ok;
        });
        rowsLeft -= crop.rows;
        pict.out.Ok() ? TrackStrip(pict, image, dest) : pict.strips.reset();
    }
    skipRows(rowsLeft);
}

Status DrawBitmap(PictState& pict, PictOpcode opcode) {
    FieldReader& in = pict.in;
    const bool isDirect = opcode == PictOpcode::DirectBitsRect;
    in.Skip(isDirect ? 4 : 0);  // The base address.
    const unsigned rowWord = in.U16();
    const bool isPixMap = isDirect || (pict.version == 2 && (rowWord & kPixMapFlag) != 0);
    PixMap map{.rowBytes = rowWord & ~kPixMapFlag, .bounds = PictReadRect(in)};
    // Must be set before ReadPixMapFields, which checks the pack type against it. Shorter rows are
    // stored unpacked even under the packing opcodes.
    map.isPacked = opcode != PictOpcode::BitsRect && map.rowBytes >= kShortestPackedRow;
    if (isPixMap)
        QV_TRY(ReadPixMapFields(in, map));
    if (isPixMap && !isDirect)
        ReadColourTable(pict, map.bits);
    const Rect source = PictReadRect(in);
    const Rect dest = pict.ReadBox();
    const int mode = in.U16();
    QV_TRY(in.Result());
    // Negative sizes must stop here, since StoredRowBytes converts the width to an unsigned
    // number.
    if (map.bounds.Width() < 0 || map.bounds.Height() < 0 || (map.rowBytes == 0 && map.bounds.Height() > 0))
        return Status::Corrupt;

    pict.source.flags.Set(DeviceFlag::HasImages);
    pict.Touch(dest);
    if (!isPixMap) {
        pict.strips.reset();
        UseTransferMode(pict, mode);
    }
    DrawRows(pict, map, CropOf(map, source), dest);
    if (!isPixMap)
        SetSeeThrough(pict.out, SeeThrough::None);
    // Row errors are not returned here, as DrawRows has already kept them in pict.out.
    return Status::Ok;
}

// Each record lists the columns at which a row starts or stops to differ from the row above.
class RegionRows {
public:
    RegionRows(Bytes records, Point corner, std::size_t rowBytes)
        : in_{records, std::endian::big},
          left_{corner.x},
          y_{corner.y},
          nextChange_{ReadCoordinate()},
          row_(rowBytes) {}

    // Applies the records due by this row, then returns a view of the shared row_, which the next
    // call changes. Changes at 10 and 20 with left_ at 0 invert from 10 and again from 20, leaving
    // bits 10 to 19 set. Rows without a record repeat the one above.
    Bytes Next() {
        for (; nextChange_ && *nextChange_ <= y_; nextChange_ = ReadCoordinate()) {
            while (const std::optional<int> x = ReadCoordinate())
                InvertFrom(std::max(*x - left_, 0));
        }
        ++y_;
        return row_;
    }

private:
    std::optional<int> ReadCoordinate() {
        constexpr int kEndMark = 0x7FFF;
        const int value = in_.I16();
        // The end mark closes both a row's columns and the whole list. Exhausted data counts as an
        // end too, so the remaining rows repeat the last state.
        return in_.Ok() && value != kEndMark ? std::optional{value} : std::nullopt;
    }

    void InvertFrom(std::size_t x) {
        // For x = 10, byte 1 is inverted with 0x3F and each later byte entirely. An x beyond the
        // row changes nothing.
        for (std::size_t at = x / 8; at < row_.size(); ++at)
            row_[at] ^= at == x / 8 ? 0xFF >> x % 8 : 0xFF;
    }

    // Must be declared before nextChange_, whose initialiser already reads from it.
    FieldReader in_;
    int left_;
    int y_;
    std::optional<int> nextChange_;
    ByteVector row_;
};

// A few bytes can describe a huge region, so all of them together are held to a multiple of the file's size.
Status ChargeRegion(PictState& pict, const BandShape& mask) {
    constexpr std::int64_t kFreeBytes = 4 << 20;
    constexpr std::int64_t kBytesPerFileByte = 1024;
    // The sum runs over the picture's regions. A file of 10,000 bytes allows 14,434,304 bytes of
    // masks.
    pict.regionBytes += static_cast<std::int64_t>(mask.PixelBytes());
    return pict.regionBytes <= kFreeBytes + kBytesPerFileByte * pict.source.stream->Size() ? Status::Ok
                                                                                           : Status::OutOfBounds;
}

}  // namespace

// False means that the opcode is not a bitmap's. A failed drawing still returns true, with its
// error kept in pict.out.
bool PictDrawBitmap(PictState& pict, PictOpcode opcode) {
    if (opcode != PictOpcode::BitsRect && opcode != PictOpcode::PackBitsRect && opcode != PictOpcode::DirectBitsRect)
        return false;
    pict.out.Keep(DrawBitmap(pict, opcode));
    return true;
}

void PictFillRegion(PictState& pict, Rect box, Bytes scanLines, Rgb colour) {
    BandShape mask{.bits = 1, .width = box.Width(), .rows = box.Height()};
    if (mask.width <= 0 || mask.rows <= 0)
        return;
    pict.out.Keep(ChargeRegion(pict, mask));
    pict.source.flags.Set(DeviceFlag::HasImages);
    UseInk(pict, pict.background, colour, SeeThrough::Zeros);
    const ImageFit fit = PlaceImage(pict.out, pict.source, mask, {box.left, box.top}, mask.width, mask.rows);
    // The scan lines' coordinates differ from the box's by originShift, so the corner is moved
    // before columns and rows are compared with it.
    RegionRows rows{scanLines, Moved({box.left, box.top}, pict.originShift.x, pict.originShift.y), mask.RowBytes()};
    EmitImage(pict.out, pict.source, mask, fit, [&](const MutableBand& band, int row) {
        CopyBytes(rows.Next(), band.Row(row));
        return Status::Ok;
    });
    SetSeeThrough(pict.out, SeeThrough::None);
}

}  // namespace qv
