// PCX paint files, and DCX files, which are a table of PCX pages.

#include "raster/palette.h"
#include "readers/raster/cells.h"
#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

constexpr std::uint8_t kManufacturer = 10;
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kHeaderColours = 16;
constexpr std::uint8_t kPaletteMarker = 12;
constexpr std::int64_t kPaletteBytes = 768;
// The two high bits mark a run and the low six count it: 0xC5 is five copies of the next byte. A
// pixel byte of 0xC0 or more therefore has to be stored as a run, 0xC1 and then the byte.
constexpr std::uint8_t kRunMarker = 0xC0;
constexpr std::size_t kLongestRun = 0x3F;

constexpr std::uint32_t kDcxMagic = 0x3ADE68B1;
constexpr std::size_t kMostDcxPages = 1024;

constexpr Cap kPcxCaps[] = {{Gop::BitmapBand}, {Gop::PixmapBand}, {Gop::Palette}};
constexpr Cap kDcxCaps[] = {{Gop::BitmapBand}, {Gop::PixmapBand}, {Gop::Palette}, {Gop::Page}};

constexpr Rgb kFourColours[] = {kWhite, {255, 0, 255}, {0, 255, 255}, kBlack};
// The index is made of colour bits, 1 for blue, 2 for green and 4 for red, so 5 is magenta.
constexpr Rgb kEightColours[] = {kBlack,      {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                 {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, kWhite};
constexpr Rgb kSixteenColours[] = {
    kBlack,          {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 170, 0}, {85, 85, 85},
    {170, 170, 170}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, kWhite};

enum class PcxVersion : std::uint8_t { Original = 0, WithPalette = 2, WithoutPalette = 3, Windows = 4, Latest = 5 };

struct PcxHeader {
    PcxVersion version{};
    bool encoded = false;
    int planeBits = 0;
    int width = 0;
    int height = 0;
    Palette colours;
    int planes = 0;
    std::size_t lineBytes = 0;  // Of one plane, as stored.

    int Bits() const { return planeBits * planes; }
};

// Later code leans on this list: it leaves 1, 2, 3, 4, 8 and 24 as the possible values of Bits(),
// and SmallPalette indexes a table of three by that value. ReadHeader turns a plane count of 0
// into 1 for 1-bit planes before it asks.
bool IsKnownDepth(const PcxHeader& header) {
    switch (header.planeBits) {
    case 1: return header.planes <= 4 || header.planes == 8;
    case 2:
    case 4: return header.planes == 1;
    case 8: return header.planes == 1 || header.planes == 3;
    default: return false;
    }
}

Status ReadHeader(Stream& stream, PcxHeader& header) {
    std::array<std::uint8_t, kHeaderSize> bytes{};
    FieldReader in{bytes};
    if (stream.Read(bytes) != bytes.size() || in.U8() != kManufacturer)
        return Status::WrongFlavour;
    header.version = PcxVersion{in.U8()};
    header.encoded = in.U8() != 0;
    header.planeBits = in.U8();
    const int left = in.I16();
    const int top = in.I16();
    // The corners are both part of the picture, hence the 1: from 0 to 639 makes 640 pixels.
    header.width = in.I16() - left + 1;
    header.height = in.I16() - top + 1;
    in.Skip(4);  // The resolution, which is as often that of a screen as of the picture.
    header.colours = ReadPalette(in, kHeaderColours, ColourLayout::Rgb);
    in.Skip(1);
    header.planes = in.U8();
    header.lineBytes = in.U16();
    // A count of 0 is read as one plane, but only for 1-bit planes; at other depths IsKnownDepth
    // turns it down.
    if (header.planes == 0 && header.planeBits == 1)
        header.planes = 1;
    return IsKnownDepth(header) ? Status::Ok : Status::WrongFlavour;
}

// The palette of a picture of 4, 8 or 16 colours.
Status SmallPalette(const PcxHeader& header, Palette& palette) {
    constexpr std::span<const Rgb> kFixed[] = {kFourColours, kEightColours, kSixteenColours};
    constexpr std::size_t kGreyStep = 16;
    // 2, 3 and 4 bits pick the sets of 4, 8 and 16 colours. DescribePage sends no other depth
    // here.
    const std::span<const Rgb> fixed = kFixed[header.Bits() - 2];
    // The version is any byte cast to the enum, so the default case can be reached, by 1 or 6 for
    // example. Only the versions that break out of the switch use the header's own colours.
    switch (header.version) {
    case PcxVersion::Original:
    case PcxVersion::WithoutPalette:
    case PcxVersion::Windows: palette.assign(fixed.begin(), fixed.end()); return Status::Ok;
    case PcxVersion::WithPalette:
    case PcxVersion::Latest: break;
    default: return Status::WrongFlavour;
    }
    palette.assign(header.colours.begin(), header.colours.begin() + std::ssize(fixed));
    // Colours that are all black would hide the picture, so they give way to greys in steps of 16:
    // 0, 16, 32, 48 for four colours, and up to 240 for sixteen.
    if (palette == Palette(fixed.size(), kBlack)) {
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i].red = palette[i].green = palette[i].blue = static_cast<std::uint8_t>(i * kGreyStep);
    }
    return Status::Ok;
}

// Decodes stored rows, each with all its planes. A run may go on into the next row.
class PcxRows {
public:
    PcxRows() = default;
    // The slack of 63 + 8 bytes is what lets the decoder write past the row without a check. The
    // furthest write starts at the row's last byte and sets 64 bytes, so it ends 63 past the row.
    explicit PcxRows(const PcxHeader& header)
        : encoded_{header.encoded}, size_{header.lineBytes * header.planes}, buffer_(size_ + kLongestRun + kWord) {}

    Status Next(Stream& stream) {
        if (!encoded_)
            return ReadBytes(stream, {buffer_.data(), size_});
        // The last row's run went past its end, so the surplus is moved to the front as the start
        // of this row: with rows of 10 bytes and 14 filled, 4 move. If a long run still covers the
        // whole of a short row, nothing is read.
        if (filled_ >= size_) {
            filled_ -= size_;
            std::memmove(buffer_.data(), buffer_.data() + size_, filled_);
        }
        while (filled_ < size_) {
            // The fast path works only on bytes that the Stream has buffered, and stops short of
            // the last ones. DecodeOne then reads a single packet through the Stream, which gets
            // past the end of the buffer and is where the end of the data shows up as an error.
            stream.Consume(DecodeBuffered(stream.Peek()));
            if (filled_ < size_)
                QV_TRY(DecodeOne(stream));
        }
        return Status::Ok;
    }

    Bytes Row() const { return {buffer_.data(), size_}; }

private:
    static constexpr std::size_t kWord = sizeof(std::uint64_t);

    // How many of the next kWord bytes stand for themselves.
    static std::size_t LiteralCount(const std::uint8_t* bytes) {
        constexpr std::uint64_t kHighBits = 0x8080808080808080;
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, kWord);
        // The shift brings each byte's bit 6 under its bit 7, so a high bit survives only in bytes
        // of 0xC0 or more. For 10 20 C3 the lowest such bit is 23, and 23 / 8 = 2 bytes are
        // literal. With no marker the zero count is 64, which gives 8.
        const std::uint64_t markers = word & word << 1 & kHighBits;
        // The first byte in memory must be the lowest of the word, or the count of trailing zeros
        // would start from the wrong end.
        static_assert(std::endian::native == std::endian::little);
        return std::countr_zero(markers) / 8;
    }

    // Works a word at a time, into the slack behind the row if need be, and returns the count of bytes used.
    std::size_t DecodeBuffered(Bytes input) {
        std::uint8_t* out = buffer_.data() + filled_;
        std::uint8_t* const rowEnd = buffer_.data() + size_;
        const std::uint8_t* in = input.data();
        // Inside the loop more than 8 bytes of input remain, which covers both the whole word that
        // is copied and the second byte of a run. Input shorter than a word makes the end equal
        // the start, and the loop does not run.
        const std::uint8_t* const inputEnd = in + (std::max(input.size(), kWord) - kWord);
        while (out < rowEnd && in < inputEnd) {
            if (*in < kRunMarker) {
                // At least 1, because the byte at `in` is no marker. It is held to the row's end,
                // so that literals of the next row stay in the input.
                const std::size_t count = std::min<std::size_t>(LiteralCount(in), rowEnd - out);
                // A whole word is copied whatever the count. The bytes beyond it are not counted
                // in `out`, so later writes replace them.
                std::memcpy(out, in, kWord);
                in += count;
                out += count;
                continue;
            }
            const std::size_t count = *in - kRunMarker;
            const std::uint8_t value = in[1];
            // Short runs need just this one word. Longer ones get a fixed 64 bytes, enough for the
            // longest run of 63, and `out` moves by the true count alone. A count of 0 uses up its
            // two bytes and adds nothing.
            std::memset(out, value, kWord);
            if (count > kWord)
                std::memset(out, value, kLongestRun + 1);
            in += 2;
            out += count;
        }
        // A run is not cut at the row's end, so this can pass size_ by up to 62, which Next
        // carries over.
        filled_ = out - buffer_.data();
        return in - input.data();
    }

    Status DecodeOne(Stream& stream) {
        // Begins as one copy of the byte read, which is right for a literal; a marker replaces it
        // with a run of the next byte.
        Packet run{PacketKind::Repeat, 1};
        QV_TRY(ReadByte(stream, run.value));
        if (run.value >= kRunMarker)
            QV_TRY(ReadRepeat(stream, run.value - kRunMarker, run));
        std::memset(buffer_.data() + filled_, run.value, run.count);
        filled_ += run.count;
        return Status::Ok;
    }

    bool encoded_ = false;
    std::size_t size_ = 0;
    std::size_t filled_ = 0;  // Beyond the row when a run goes on.
    ByteVector buffer_;
};

// CutOff means that the data ended within the rows or with them, Absent that something else
// follows. Only CutOff can lead to a warning.
enum class PaletteSearch { Found, Absent, CutOff };

// Leaves the Stream at the colours, if any follow the last row. A file that ends within the rows, or with them, has
// lost its colours.
Status SeekPaletteAfterPixels(Device& source, const PcxHeader& header, std::int64_t pageEnd, PaletteSearch& search) {
    Stream& stream = *source.stream;
    // Stored rows carry no length, so the only way to their end is to decode them all. This
    // decoder is separate from the reader's, whose state is not touched.
    PcxRows rows{header};
    // Set ahead of the loop, so that each early return below reports it.
    search = PaletteSearch::CutOff;
    for (int row = 0; row < header.height; ++row) {
        QV_TRY(CheckCancel(source));
        if (const Status status = rows.Next(stream); status != Status::Ok)
            return status == Status::EndOfFile ? Status::Ok : status;
    }
    if (stream.Position() >= pageEnd)
        return Status::Ok;
    // Either the marker is there, or exactly 768 bytes remain after the byte just read, which then
    // counts as a marker of another value. In both cases that byte is used up, and the Stream is
    // at the first colour.
    const bool found = stream.GetByte() == kPaletteMarker || stream.Position() + kPaletteBytes == pageEnd;
    search = found ? PaletteSearch::Found : PaletteSearch::Absent;
    return Status::Ok;
}

// The 256 colours normally end the page. Other data may follow them, though, and they may be missing, or cut short:
// what is left of them is kept. `coloursAt` is where the colours were found, which the rows cannot reach in a whole
// file.
Status ReadLargePalette(Device& source, const PcxHeader& header, std::int64_t pageEnd, Palette& palette,
                        std::int64_t& coloursAt) {
    Stream& stream = *source.stream;
    const std::int64_t pixelStart = stream.Position();
    palette.clear();
    // The marker and 768 bytes of colours make 769. On a page too small to hold them after the
    // header, the start of the pixels is used instead, and the size test that follows then fails.
    QV_TRY(stream.Seek(std::max(pixelStart, pageEnd - kPaletteBytes - 1)));
    PaletteSearch search = stream.Position() + kPaletteBytes < pageEnd && stream.GetByte() == kPaletteMarker
                               ? PaletteSearch::Found
                               : PaletteSearch::Absent;
    // No marker at the usual place, so the rows are decoded from the start to see what comes after
    // them.
    if (search != PaletteSearch::Found) {
        QV_TRY(stream.Seek(pixelStart));
        QV_TRY(SeekPaletteAfterPixels(source, header, pageEnd, search));
    }
    if (search == PaletteSearch::Found) {
        // The Stream has just passed the marker, so this is the marker's own position. ReadRow
        // warns once the rows have read beyond it.
        coloursAt = stream.Position() - 1;
        FieldReader in{stream};
        palette = ReadPalette(in, kPaletteBytes / 3, ColourLayout::Rgb);
        // Fewer than 256 colours could be read: 200 make 600 bytes, which is under 768. Those are
        // kept.
        if (std::ssize(palette) * 3 < kPaletteBytes)
            DeviceWarn(source, Warning::CutShort);
    } else if (search == PaletteSearch::CutOff && header.version == PcxVersion::Latest) {
        // Only the latest version gets this warning. A picture of an earlier version falls back to
        // the default colours without one.
        DeviceWarn(source, Warning::CutShort);
    }
    // Also reached when the colours were found but none could be read.
    if (palette.empty()) {
        QV_TRY(PaletteLoadDefault256(source));
        palette = source.palette;
    }
    // OpenPage does no seek of its own after this, so the Stream has to be back at the first row.
    return stream.Seek(pixelStart);
}

Status DescribePage(Device& source, const PcxHeader& header, std::int64_t pageEnd, std::int64_t& coloursAt) {
    // Several 1-bit planes stay apart in the band. Three planes of 8 bits do not count as planar
    // here, because ReadRow merges them into cells.
    const bool planar = header.planeBits == 1 && header.planes > 1;
    QV_TRY(DescribeRaster(source, header.width, header.height, header.Bits(),
                          planar ? BandForm::Planar : BandForm::Packed));
    // Some writers give a width that is a pixel too large, but none stores less than half a row.
    if (std::cmp_less(2 * header.lineBytes, DivideRoundingUp(header.width * header.planeBits, 8)))
        return Status::Corrupt;
    if (source.bits == kDirectColourDepth)
        return Status::Ok;
    Palette palette{kBlack, kWhite};  // The header of a 1-bit picture often holds no usable colours.
    if (source.bits == kMaxPaletteDepth)
        QV_TRY(ReadLargePalette(source, header, pageEnd, palette, coloursAt));
    else if (source.bits > 1)
        QV_TRY(SmallPalette(header, palette));
    SetMatchedPalette(source, std::move(palette), kPaintPalette);
    return Status::Ok;
}

class PcxReader final : public RowReader {
public:
    PcxReader(Stream& stream, std::vector<std::int64_t> pageStarts, CapList caps)
        : stream_{stream}, pageStarts_{std::move(pageStarts)}, caps_{caps} {}

    Status OpenPage(Device& source) {
        const std::int64_t start = pageStarts_[nextPage_++];
        // nextPage_ already points at the following page, whose start ends this one. Starts need
        // not ascend: with 100, 5000 and 3000, the first page ends at 5000, but the second runs to
        // the end of the file.
        const bool followed = nextPage_ < pageStarts_.size() && pageStarts_[nextPage_] > start;
        // A page that the file does not reach was cut off.
        if (start >= stream_.Size())
            return Status::UnexpectedEnd;
        PcxHeader header;
        QV_TRY(stream_.Seek(start));
        QV_TRY(ReadHeader(stream_, header));
        // No position is beyond this value, so a page without a large palette does not warn, nor
        // does it inherit the last page's position.
        coloursAt_ = INT64_MAX;
        QV_TRY(DescribePage(source, header, followed ? pageStarts_[nextPage_] : stream_.Size(), coloursAt_));
        source.capList = caps_;
        SetCutFile(source.Form() == BandForm::Planar ? CutFile::Fails : CutFile::Kept);
        // A new decoder also drops what a run on the page before had left over.
        rows_ = PcxRows{header};
        return Status::Ok;
    }

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // Rows are decoded strictly in sequence from where the Stream stands; `row` only says
        // where the result goes.
        QV_TRY(rows_.Next(stream_));
        // Colours that the rows run into were found at the end of a file that had lost its own.
        if (stream_.Position() > coloursAt_)
            WarnWithBand(Warning::CutShort);
        if (band.bits == kDirectColourDepth) {
            CellsFromPlanes(rows_.Row(), band.Row(row));
            return Status::Ok;
        }
        // A stored row holds its planes one after another: 320 bytes in 4 planes are 80 each, and
        // plane 2 starts at 160. Stored lines and band rows may differ in length, so the shorter
        // one limits the copy.
        const std::size_t lineBytes = rows_.Row().size() / band.Planes();
        for (int plane = 0; plane < band.Planes(); ++plane)
            std::memcpy(band.Row(row, plane).data(), &rows_.Row()[plane * lineBytes],
                        std::min(lineBytes, band.rowBytes));
        return Status::Ok;
    }

    Status NextPage(Device& source) override {
        // After the last page this returns Ok and leaves the page as it is; OpenPage relies on the
        // test, as it takes the next start unchecked.
        if (nextPage_ == pageStarts_.size())
            return Status::Ok;
        BeginPage();
        return OpenPage(source);
    }

    Stream& stream_;
    std::vector<std::int64_t> pageStarts_;
    CapList caps_;
    std::size_t nextPage_ = 0;
    PcxRows rows_;
    std::int64_t coloursAt_ = INT64_MAX;
};

// `pageStarts` must not be empty, since the first page is opened at once. The source gets the
// reader only when that has worked.
Status OpenPages(Device& source, std::vector<std::int64_t> pageStarts, CapList caps) {
    auto reader = std::make_unique<PcxReader>(*source.stream, std::move(pageStarts), caps);
    QV_TRY(reader->OpenPage(source));
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace

Status PcxOpen(Device& source) {
    source.key = "PCX";
    // The picture starts where the Stream stands, which need not be 0.
    return OpenPages(source, {source.stream->Position()}, kPcxCaps);
}

Status DcxOpen(Device& source) {
    FieldReader in{*source.stream};
    if (in.U32() != kDcxMagic)
        return Status::WrongFlavour;
    std::vector<std::int64_t> pageStarts;
    // A start of 0 ends the table, and so does the 1024th page.
    for (std::uint32_t start = in.U32(); start != 0 && pageStarts.size() < kMostDcxPages; start = in.U32())
        pageStarts.push_back(start);
    if (pageStarts.empty())
        return Status::WrongFlavour;
    return OpenPages(source, std::move(pageStarts), kDcxCaps);
}

}  // namespace qv
