// The one page decoder of the fax files.

#include "readers/raster/fax/fax_page.h"

#include "base/memory_stream.h"

namespace qv {
namespace {

// Decodes a whole fax page and stores its rows before the size is described, because the height is
// known only after the last row. FaxOpenPages makes the reader, whose OpenPage finds the width,
// skips leading rows, decodes through the layout's framing and then describes the page; ReadBand
// copies from the stored rows. NextPage takes the same path from another start with the same
// decoder. Framings and reader share the decoder's current row: one without runs ends the page.
Status SkipRows(FaxRows& rows, FaxFraming* framing, int count) {
    for (; count > 0; --count) {
        if (const Status status = framing(rows); status != Status::EndOfFile)
            QV_TRY(status);
    }
    return Status::Ok;
}

Status MeasureWidth(FaxRows& rows, const FaxLayout& layout, std::int64_t& width) {
    rows.Seek(layout.measureFromBit.value_or(layout.start * 8));
    for (;;) {
        QV_TRY(AsUnexpectedEnd(layout.framing(rows)));
        width = RunTotal(rows.decoder.Row());
        const Status second = layout.framing(rows);
        // Compared before the second status counts, since a last row may come along with
        // EndOfFile. Pairs do not overlap: totals of 1728, 1700, 1728 and 1728 fail on the first
        // pair and give 1728 on the second.
        if (RunTotal(rows.decoder.Row()) == width)
            return width > 0 ? Status::Ok : Status::UnexpectedEnd;
        QV_TRY(AsUnexpectedEnd(second));
    }
}

class FaxReader final : public RasterReader {
public:
    FaxReader(const FaxLayout& layout, std::vector<std::int64_t> laterStarts)
        : layout_{layout}, laterStarts_{std::move(laterStarts)} {}

    Status OpenPage(Device& source) {
        if (!decoder_)
            QV_TRY(G3DecoderCreate(decoder_, source, *source.stream, layout_.order));
        FaxRows rows{*source.stream, *decoder_};
        std::int64_t width = layout_.width.value_or(0);
        if (!layout_.width)
            QV_TRY(MeasureWidth(rows, layout_, width));
        QV_TRY(CheckRasterSize(width, 1, 1, BandForm::Planar));
        // Measuring moves the decoder on, so the start must be sought after it.
        rows.Seek(layout_.start * 8 + layout_.startBit);
        QV_TRY(SkipRows(rows, layout_.framing, layout_.skippedRows));
        int height = 0;
        QV_TRY(FaxDecodePage(source, rows, static_cast<int>(width), height));
        QV_TRY(height > 0 ? DescribeDocument(source, width, height) : Status::UnexpectedEnd);
        // Must follow DescribeDocument, which sets 200 dpi itself.
        SetPitch(source, layout_.pitchX, layout_.pitchY);
        if (!laterStarts_.empty())
            source.capList = kFaxPagesCaps;
        return Status::Ok;
    }

private:
    // One row more than a picture can have is enough to refuse the page.
    Status FaxDecodePage(const Device& source, FaxRows& rows, int width, int& height) {
        constexpr int kRowsBetweenPolls = 256;
        QV_TRY(page_.Truncate());
        ByteVector row(BandShape{BandForm::Planar, 1, width}.RowBytes());
        // The decoder's count runs on over skipped rows and earlier pages, so only the difference
        // belongs to this page.
        const std::int64_t damagedBefore = decoder_->DamagedRows();
        Status status = Status::Ok;
        for (; status == Status::Ok && height < layout_.mostRows.value_or(kMaxPictureSide + 1); ++height) {
            if (height % kRowsBetweenPolls == 0)
                QV_TRY(CheckCancel(source));
            status = layout_.framing(rows);
            // Leaves before the height is raised, so the empty row is not counted. A row that came
            // with EndOfFile is still stored and counted.
            if (decoder_->Row().empty())
                break;
            decoder_->StoreRow(row, width);
            QV_TRY(page_.Write(row));
        }
        if (decoder_->DamagedRows() != damagedBefore)
            DeviceWarn(source, Warning::DamagedFaxCoding);
        // An empty row with Ok, or the row limit, also returns here; only data that ran out gets
        // white rows.
        if (status != Status::EndOfFile)
            return status;
        return height > 0 ? FillStatedRows(source, row, height) : Status::Ok;
    }

    // Of a file that ends before its page does.
    Status FillStatedRows(const Device& source, MutableBytes row, int& height) {
        if (!layout_.statedRows || height >= *layout_.statedRows)
            return Status::Ok;
        DeviceWarn(source, Warning::CutShort);
        std::ranges::fill(row, 0);
        // Raises the caller's height too: with 1100 rows stated and 1000 decoded, 100 white rows
        // follow and the page is described as 1100 high.
        for (; height < *layout_.statedRows; ++height)
            QV_TRY(page_.Write(row));
        return Status::Ok;
    }

    Status ReadBand(Device&, MutableBand& band) override {
        return page_.ReadAt(static_cast<std::int64_t>(RowsDelivered() * band.rowBytes), band.pixels);
    }

    Status NextPage(Device& source) override {
        if (laterPagesRead_ == laterStarts_.size())
            return Status::Ok;
        layout_.start = laterStarts_[laterPagesRead_++];
        BeginPage();
        return OpenPage(source);
    }

    FaxLayout layout_;
    std::vector<std::int64_t> laterStarts_;
    std::size_t laterPagesRead_ = 0;
    std::unique_ptr<G3Decoder> decoder_;
    VirtualStream page_;  // Its rows, as the bands hold them.
};

}  // namespace

Status DescribeDocument(Device& source, std::int64_t width, std::int64_t height) {
    QV_TRY(DescribeRaster(source, width, height, 1, BandForm::Planar));
    SetPitch(source, kPitch200Dpi, kPitch200Dpi);
    SetBilevelPalette(source, Bilevel::ZeroIsWhite, kDocumentPalette);
    return Status::Ok;
}

Status PlainRow(FaxRows& rows) {
    return rows.decoder.DecodeRow1D();
}

Status FaxOpenPages(Device& source, const FaxLayout& layout, std::vector<std::int64_t> laterStarts) {
    auto reader = std::make_unique<FaxReader>(layout, std::move(laterStarts));
    // The first page is decoded before the device gets the reader, so a failure leaves driverState
    // as it was.
    QV_TRY(reader->OpenPage(source));
    source.driverState = std::move(reader);
    return Status::Ok;
}

Status ReadFaxHeader(Device& source, std::size_t size, ByteVector& header) {
    header.resize(size);
    return source.stream->ReadExactly(header);
}

}  // namespace qv
