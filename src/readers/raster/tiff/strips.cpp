// The strip decoders, one for each family of compressions.

#include "readers/raster/tiff/strips.h"

#include "base/lzw.h"
#include "readers/raster/fax/g3_decoder.h"
#include "readers/raster/packbits.h"
#include "readers/raster/packets.h"

namespace qv {

// Decodes the stored rows of one plane in order, from the first to the last. TiffStrips::Open
// picks one decoder by the directory's compression, and must succeed before the first ReadRow. At
// each strip boundary ReadRow has TiffNextStrip move the Stream to the strip and call BeginStrip,
// which drops what the strip before left behind, and then DecodeRow fills one row. Position in the
// data is kept only in the Stream and the decoder, so a row can be neither skipped nor read twice.
class StripDecoder {
public:
    virtual ~StripDecoder() = default;

    // The Stream stands at the strip's start.
    virtual void BeginStrip(Stream&) {}
    virtual Status DecodeRow(Stream& stream, MutableBytes row) = 0;

    virtual std::int64_t DamagedRows() const { return 0; }
};

namespace {

class PlainDecoder final : public StripDecoder {
public:
    explicit PlainDecoder(int alignment) : alignment_{alignment} {}

    Status DecodeRow(Stream& stream, MutableBytes row) override {
        // The remainder equals the padding only for alignments of 1 and 2: at position 7, 7 % 2
        // skips one byte to 8. The position counts in the Stream, not from the strip's start.
        QV_TRY(stream.Skip(stream.Position() % alignment_));
        return AsEndOfFile(ReadBytes(stream, row));
    }

private:
    int alignment_;  // Of each row in the file: 1 or 2 bytes.
};

class PackBitsDecoder final : public StripDecoder {
public:
    Status DecodeRow(Stream& stream, MutableBytes row) override { return UnpackBits(stream, row); }
};

class LzwStripDecoder final : public StripDecoder {
public:
    // Each strip is compressed by itself, so the code table must not carry over.
    void BeginStrip(Stream&) override { decoder_.Restart(); }

    Status DecodeRow(Stream& stream, MutableBytes row) override {
        // Decode shortens both `input` and `row`, so what is consumed is the difference, and each
        // turn goes on in the unfilled part of the row.
        for (;;) {
            const Bytes buffered = stream.Peek();
            Bytes input = buffered;
            const LzwResult result = decoder_.Decode(input, row);
            stream.Consume(buffered.size() - input.size());
            // Tested before the result, since a row that is full is good even if the data ends
            // with it.
            if (row.empty())
                return Status::Ok;
            if (result != LzwResult::NeedsInput)
                return Status::Corrupt;
            // The decoder wants more and the Stream has none, so another turn would gain nothing.
            if (buffered.empty())
                return stream.Error();
        }
    }

private:
    LzwDecoder decoder_{kLzwByteLiterals, LzwDialect::Tiff};
};

class CcittDecoder final : public StripDecoder {
public:
    CcittDecoder(const TiffDirectory& directory, std::unique_ptr<G3Decoder> decoder)
        : directory_{directory}, width_{static_cast<int>(directory.width)}, decoder_{std::move(decoder)} {}

    void BeginStrip(Stream& stream) override {
        // The G3Decoder reads the Stream by itself, which is why DecodeRow ignores its Stream.
        // Clearing the row makes the strip's first two-dimensional row refer to white, not to the
        // last row of the strip before.
        decoder_->Seek(stream.Position());
        decoder_->Row().clear();
    }

    // Without end-of-line codes, rows cannot be found again after a bad code, and the rest of the strip is white.
    Status DecodeRow(Stream&, MutableBytes row) override {
        if (decoder_->Lost() && directory_.compression != TiffCompression::Group3) {
            std::ranges::fill(row, std::uint8_t{0});
            return Status::Ok;
        }
        QV_TRY(DecodeRuns());
        decoder_->StoreRow(row, width_);
        return Status::Ok;
    }

    std::int64_t DamagedRows() const override { return decoder_->DamagedRows(); }

private:
    Status DecodeRuns() {
        if (directory_.compression == TiffCompression::Group4)
            return decoder_->DecodeRow2D(width_);
        if (directory_.compression == TiffCompression::Huffman) {
            // Rows of this compression start on whole bytes: after one that ends at bit 13, the
            // next begins at bit 16.
            decoder_->AlignToByte();
            return decoder_->DecodeRowOfWidth(width_);
        }
        // One-dimensional rows may follow one another with or without end-of-line codes, which are passed over.
        if (!directory_.twoDimensional)
            return decoder_->DecodeRowOfWidth(width_);
        // The bit right after the end-of-line code tells how the next row is coded, 1 for
        // one-dimensional, so the code must be passed first.
        QV_TRY(decoder_->SkipToEndOfLine());
        return decoder_->ReadBit() == 0 ? decoder_->DecodeRow2D(width_) : decoder_->DecodeRowOfWidth(width_);
    }

    const TiffDirectory& directory_;
    int width_;
    std::unique_ptr<G3Decoder> decoder_;
};

}  // namespace

TiffStrips::TiffStrips(Stream& stream, const TiffDirectory& directory, std::span<const std::uint32_t> offsets)
    : stream_{stream}, directory_{directory}, offsets_{offsets} {}

// Defaulted here because the header only declares StripDecoder, and destroying the unique_ptr
// needs the whole type.
TiffStrips::TiffStrips(TiffStrips&&) noexcept = default;
TiffStrips::~TiffStrips() = default;

Status TiffStrips::Open(const Device& source) {
    if (directory_.IsCcitt()) {
        std::unique_ptr<G3Decoder> decoder;
        QV_TRY(G3DecoderCreate(decoder, source, stream_,
                               directory_.lowBitFirst ? BitOrder::LowFirst : BitOrder::HighFirst));
        decoder_ = std::make_unique<CcittDecoder>(directory_, std::move(decoder));
        return Status::Ok;
    }
    switch (directory_.compression) {
    case TiffCompression::None: decoder_ = std::make_unique<PlainDecoder>(1); break;
    case TiffCompression::WordAligned: decoder_ = std::make_unique<PlainDecoder>(2); break;
    case TiffCompression::PackBits: decoder_ = std::make_unique<PackBitsDecoder>(); break;
    case TiffCompression::Lzw: decoder_ = std::make_unique<LzwStripDecoder>(); break;
    default: return Status::Corrupt;
    }
    // Only the CCITT decoder is given a bit order; the others take bytes as they stand.
    return directory_.lowBitFirst ? Status::Corrupt : Status::Ok;
}

std::int64_t TiffStrips::DamagedRows() const {
    return decoder_ ? decoder_->DamagedRows() : 0;
}

Status TiffStrips::ReadRow(MutableBytes row) {
    // With 4 rows to a strip, rows 0, 4 and 8 each start one. rowsPerStrip must not be 0. The row
    // is counted before it is decoded, so a row that fails still keeps later ones in their strips.
    if (rowsRead_ % directory_.rowsPerStrip == 0)
        QV_TRY(TiffNextStrip(row.size()));
    ++rowsRead_;
    return decoder_->DecodeRow(stream_, row);
}

// Strips may share their data, but not so that a long stretch of idle codes is worked through again for each of them.
Status TiffStrips::TiffNextStrip(std::size_t rowBytes) {
    constexpr std::int64_t kWorstExpansion = 16, kReadAhead = 16384;
    const auto strip = static_cast<std::size_t>(rowsRead_ / directory_.rowsPerStrip);
    // With 3 offsets and 4 rows to a strip, row 12 asks for strip 3 and fails.
    if (strip >= offsets_.size())
        return Status::Corrupt;
    // Must come before the Seek, while the position still tells how far the previous strip was
    // read.
    if (strip > 0)
        bytesRead_ += std::max<std::int64_t>(stream_.Position() - offsets_[strip - 1], 0);
    // The allowance grows with the rows delivered. For a file of 100000 bytes, rows of 200 bytes
    // and 10 rows read, it is 100000 + 10 * (3200 + 16384) = 295840.
    if (bytesRead_ > stream_.Size() + rowsRead_ * (kWorstExpansion * static_cast<std::int64_t>(rowBytes) + kReadAhead))
        return Status::Corrupt;
    // The Seek comes first because the CCITT decoder takes its start from the Stream's position.
    QV_TRY(stream_.Seek(offsets_[strip]));
    decoder_->BeginStrip(stream_);
    return Status::Ok;
}

}  // namespace qv
