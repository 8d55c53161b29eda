// Wicat GED pictures: a chain of records in either byte order, of which one holds run-length rows and some hold
// colours.

#include "readers/raster/describe.h"
#include "readers/raster/fax/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// Opening a picture runs in a fixed order: the header settles byte order and default palette, then
// the records are walked up to the image, and colour records met on the way change the palette.
// Only when none came before the image are the records behind it searched too. A GedPicture
// carries all this from step to step. GedOpen then describes the raster and puts the stream back
// at the rows, which GedReader unpacks one after another from the top.
constexpr std::int64_t kHeaderAt = 512;
constexpr std::size_t kHeaderSize = 64;

// By picture type; 0 for a type that is not read.
constexpr int kDepths[] = {2, 1, 0, 4, 4, 4, 4, 4, 4, 0, 4, 4, 8, 8, 8};

constexpr std::uint8_t kDifferenceImage = 'Z';
constexpr std::uint8_t kPlainImage = '[';
// This bit selects the longer preamble. The record kinds below are written with it set, so a type
// byte must have it set before it is compared with them.
constexpr std::uint8_t kLongRecord = 0x80;
constexpr std::uint8_t kEmptyRecord = 0xCD;
constexpr std::uint8_t kWideColourRecord = 0xE4;
constexpr std::uint8_t kNarrowColourRecord = 0xE8;

constexpr Rgb kFourColours[] = {kWhite, {0, 255, 255}, {255, 0, 255}, kBlack};
constexpr Rgb kSixteenColours[] = {
    {0, 0, 0},    {0, 0, 240}, {0, 192, 0}, {0, 208, 208}, {192, 0, 0}, {240, 0, 240}, {240, 240, 0}, {240, 240, 240},
    {64, 64, 64}, {0, 0, 128}, {0, 128, 0}, {0, 144, 144}, {160, 0, 0}, {144, 0, 144}, {144, 96, 0},  {176, 176, 176}};
constexpr Rgb kFirstOfManyColours[] = {
    {0, 0, 0},       {112, 112, 112}, {0, 208, 0},     {144, 176, 192}, {48, 128, 240},  {80, 80, 80},
    {208, 128, 112}, {252, 252, 252}, {144, 96, 64},   {144, 144, 144}, {224, 0, 64},    {0, 208, 160},
    {192, 192, 192}, {48, 48, 48},    {240, 192, 48},  {0, 0, 0},       {252, 252, 252}, {236, 236, 236},
    {220, 220, 220}, {204, 204, 204}, {184, 184, 184}, {168, 168, 168}, {152, 152, 152}, {136, 136, 136},
    {116, 116, 116}, {100, 100, 100}, {84, 84, 84},    {68, 68, 68},    {48, 48, 48},    {32, 32, 32},
    {16, 16, 16},    {0, 0, 0},       {0, 0, 252},     {0, 36, 216},    {0, 72, 180},    {0, 108, 144},
    {0, 144, 108},   {0, 180, 72},    {0, 216, 36},    {0, 252, 0},     {160, 252, 0},   {252, 252, 0},
    {252, 212, 0},   {252, 168, 0},   {252, 124, 0},   {252, 84, 0},    {252, 40, 0},    {252, 0, 0},
    {232, 0, 28},    {252, 0, 60},    {192, 0, 88},    {168, 0, 120},   {148, 0, 148},   {120, 48, 168},
    {88, 100, 192},  {60, 152, 212},  {28, 204, 232},  {0, 252, 252},   {20, 204, 188},  {40, 152, 124},
    {60, 104, 60},   {84, 56, 0},     {140, 108, 48},  {196, 160, 100}, {252, 212, 152}, {208, 240, 252},
    {136, 252, 204}, {196, 252, 204}, {252, 252, 204}, {252, 232, 204}, {252, 208, 204}, {252, 184, 204},
    {252, 184, 228}, {252, 184, 252}, {220, 208, 252}, {184, 232, 252}, {148, 252, 252}, {168, 224, 216},
    {184, 200, 176}, {204, 172, 140}, {0, 0, 148},     {0, 32, 100},    {0, 64, 48},     {0, 100, 0},
    {32, 64, 0},     {64, 32, 0},     {100, 0, 0},     {64, 32, 32},    {32, 64, 64},    {0, 100, 100},
    {32, 64, 100},   {64, 32, 100},   {100, 0, 100},   {84, 12, 64},    {68, 24, 32},    {52, 36, 0}};

// The number of entries returned also carries the depth of the picture, which GedOpen derives from
// it later. For 8 bits the listed colours come first, black fills up to index 223, and 224 to 255
// are cyan.
Palette GedDefaultPalette(int bits) {
    constexpr std::size_t kFirstCyan = 224;
    constexpr Rgb kCyan{0, 252, 252};
    switch (bits) {
    case 1: return {kBlack, kWhite};
    case 2: return {std::begin(kFourColours), std::end(kFourColours)};
    case 4: return {std::begin(kSixteenColours), std::end(kSixteenColours)};
    default: break;
    }
    Palette palette(std::begin(kFirstOfManyColours), std::end(kFirstOfManyColours));
    palette.resize(kFirstCyan, kBlack);
    palette.resize(std::size_t{1} << bits, kCyan);
    return palette;
}

struct GedPicture {
    std::endian order = std::endian::little;
    Palette palette;
    bool hasColourRecords = false;
    bool differences = false;  // Each row is stored as its exclusive or with the row above.
    Rect corners;
    std::int64_t dataStart = 0;
    std::int64_t dataEnd = 0;
};

// The byte order shows in which reading of the first two words makes sense. Leaves the Stream at the first record.
Status ReadHeader(Stream& stream, GedPicture& picture) {
    std::array<std::uint8_t, kHeaderSize> header{};
    QV_TRY(stream.Seek(kHeaderAt));
    QV_TRY(ReadBytes(stream, header));
    // Type 1 stored high byte first reads here as 256, which is past the table, so the order must
    // be big-endian. Type 0 reads alike in both orders and leaves the choice to the second word:
    // an offset of 64 would read as 16384.
    if (WordAt(header, 0) >= std::size(kDepths) || (WordAt(header, 0) == 0 && WordAt(header, 2) > kHeaderSize))
        picture.order = std::endian::big;
    FieldReader in{header, picture.order};
    const std::size_t type = in.U16();
    // The type is read again in the chosen order and may still be out of range, so the bound is
    // tested before the table is indexed.
    if (type >= std::size(kDepths) || kDepths[type] == 0)
        return Status::WrongFlavour;
    picture.palette = GedDefaultPalette(kDepths[type]);
    // The second word is the distance from the start of the header to the first record.
    return stream.Seek(kHeaderAt + in.U16());
}

// An index beyond the four of a 2-bit picture shows it to be a 4-bit one.
Status TakeColour(Bytes content, std::uint8_t kind, GedPicture& picture) {
    // The shortest record is just what is read below: 4 bytes skipped, 2 of index and 3 levels of
    // 2 bytes each.
    constexpr std::size_t kShortestRecord = 12, kLongestRecord = 14;
    if (content.size() < kShortestRecord || content.size() > kLongestRecord)
        return Status::Corrupt;
    FieldReader in{content, picture.order};
    in.Skip(4);
    const std::size_t index = in.U16();
    // Growing keeps the four colours and adds black ones, and with them the depth becomes 4. Index
    // 5 is then accepted, while 16 still fails the test that follows.
    if (index >= picture.palette.size() && picture.palette.size() == std::size(kFourColours))
        picture.palette.resize(std::size(kSixteenColours), kBlack);
    if (index >= picture.palette.size())
        return Status::WrongFlavour;
    // A wide level keeps its high byte, so 0xFF00 gives 255. A narrow one moves its low four bits
    // up, so 15 gives 240.
    const auto level = [&] {
        return static_cast<std::uint8_t>(kind == kWideColourRecord ? in.U16() >> 8 : in.U16() << 4);
    };
    // Braces evaluate their parts from left to right, so the three calls read red, green and blue
    // in the order of the file.
    picture.palette[index] = {level(), level(), level()};
    picture.hasColourRecords = true;
    return Status::Ok;
}

// Stops behind the type byte of an image record.
Status GedReadRecords(Stream& stream, GedPicture& picture, std::uint8_t& type) {
    constexpr int kLongPreamble = 12, kShortPreamble = 4;
    for (ByteVector content;;) {
        QV_TRY(ReadByte(stream, type));
        // Image types are compared with the byte as read, and before any length is taken, because
        // an image record continues in its own way, which FindImage reads.
        if (type == kDifferenceImage || type == kPlainImage)
            return Status::Ok;
        std::uint8_t words = 0;
        QV_TRY(ReadByte(stream, words));
        QV_TRY(stream.Skip((type & kLongRecord) != 0 ? kLongPreamble : kShortPreamble));
        // The length byte counts 16-bit words: 6 stands for 12 bytes, the shortest colour record.
        content.resize(2 * std::size_t{words});
        QV_TRY(ReadBytes(stream, content));
        // With the bit set, the short and the long form of a record compare equal, so 0x64 is
        // handled like 0xE4.
        const std::uint8_t kind = type | kLongRecord;
        if (kind == kEmptyRecord && words != 0)
            return Status::WrongFlavour;
        if (kind == kWideColourRecord || kind == kNarrowColourRecord)
            QV_TRY(TakeColour(content, kind, picture));
    }
}

Status FindImage(Stream& stream, GedPicture& picture) {
    std::uint8_t type = 0;
    QV_TRY(GedReadRecords(stream, picture, type));
    FieldReader in{stream, picture.order};
    in.Skip(1);
    // The four coordinates are read in file order because braces fix the order of evaluation; the
    // arguments of an ordinary call would not.
    picture.corners = BoundsOf(std::array{Point{in.I16(), in.I16()}, Point{in.I16(), in.I16()}});
    picture.differences = type == kDifferenceImage;
    // The length field is 4 bytes wide in a difference image and 2 in a plain one, so the wrong
    // choice would also misplace the start of the rows.
    const std::uint32_t length = picture.differences ? in.U32() : in.U16();
    picture.dataStart = in.Position();
    picture.dataEnd = picture.dataStart + length;
    return in.Result();
}

// Running out of data is the normal end of this search and leaves the default palette in use. A
// second image record ends it too, and that image is ignored.
Status ReadColoursAfterImage(Stream& stream, GedPicture& picture) {
    QV_TRY(stream.Seek(picture.dataEnd));
    std::uint8_t type = 0;
    const Status status = GedReadRecords(stream, picture, type);
    return IsEndOfData(status) ? Status::Ok : status;
}

Status ReadPacket(Stream& stream, Packet& packet) {
    enum class Kind { Literal, Zeros, Ones, Repeat };
    constexpr unsigned kCountLimit = 64;
    std::uint8_t control = 0;
    QV_TRY(ReadByte(stream, control));
    // The low six bits are the count and the top two the kind, in the order of the enumerators.
    // Control 0x45 is 69, thus kind 1 and count 5: five zero bytes.
    const std::size_t count = control % kCountLimit;
    switch (static_cast<Kind>(control / kCountLimit)) {
    case Kind::Literal: packet = {PacketKind::Literal, count}; break;
    case Kind::Zeros: packet = {PacketKind::Repeat, count, 0x00}; break;
    case Kind::Ones: packet = {PacketKind::Repeat, count, 0xFF}; break;
    case Kind::Repeat: return ReadRepeat(stream, count, packet);
    }
    return Status::Ok;
}

class GedReader final : public RowReader {
public:
    // The raster must have been described before, since width and depth give the row size: 10
    // pixels of 4 bits take 5 bytes. The row above the first counts as all zeros, which leaves the
    // first row as it was stored.
    GedReader(const Device& source, bool differences)
        : RowReader{CutFile::Kept},
          stream_{*source.stream},
          differences_{differences},
          above_(DivideRoundingUp(source.width * source.bits, 8)) {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        const MutableBytes pixels = band.Row(row).first(above_.size());
        // The packet is a member so that what is left of it can outlast this call and go on in the
        // next row.
        QV_TRY(FillFromPackets(stream_, packet_, pixels, ReadPacket));
        // One statement updates the remembered row and delivers it: 0xF0 above and 0x0F stored
        // give 0xFF in both. This holds only while rows are asked for in order, without gaps.
        for (std::size_t at = 0; differences_ && at < pixels.size(); ++at)
            pixels[at] = above_[at] ^= pixels[at];
        return Status::Ok;
    }

    Stream& stream_;
    bool differences_;
    ByteVector above_;
    Packet packet_;
};

}  // namespace

Status GedOpen(Device& source) {
    GedPicture picture;
    QV_TRY(ReadHeader(*source.stream, picture));
    QV_TRY(FindImage(*source.stream, picture));
    if (!picture.hasColourRecords)
        QV_TRY(ReadColoursAfterImage(*source.stream, picture));
    // Both corners belong to the picture, hence the 1 added to each side. The palette size gives
    // the depth, so this must come after all colour records and before the palette is moved away.
    QV_TRY(DescribeRaster(source, picture.corners.Width() + 1, picture.corners.Height() + 1,
                          PaletteDepth(picture.palette.size())));
    source.x = picture.corners.left;
    source.y = picture.corners.top;
    SetPitch(source, kPitch300Dpi, kPitch300Dpi);
    SetPalette(source, std::move(picture.palette), kPlainPalette);
    source.driverState = std::make_unique<GedReader>(source, picture.differences);
    // The search for colours may have left the stream far behind the image, and the reader expects
    // it at the first packet.
    return source.stream->Seek(picture.dataStart);
}

}  // namespace qv
