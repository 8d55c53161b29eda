// The one page decoder of the fax files.

#include "readers/raster/fax/fax_page.h"

namespace qv {
namespace {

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
        if (RunTotal(rows.decoder.Row()) == width)
            return width > 0 ? Status::Ok : Status::UnexpectedEnd;
        QV_TRY(AsUnexpectedEnd(second));
    }
}

class FaxReader final : public RowReader {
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
        rows.Seek(layout_.start * 8 + layout_.startBit);
        QV_TRY(SkipRows(rows, layout_.framing, layout_.skippedRows));
        QV_TRY(FaxDecodePage(source, rows, static_cast<int>(width)));
        QV_TRY(Height() > 0 ? DescribeDocument(source, width, Height()) : Status::UnexpectedEnd);
        SetPitch(source, layout_.pitchX, layout_.pitchY);
        if (!laterStarts_.empty())
            source.capList = kFaxPagesCaps;
        return Status::Ok;
    }

private:
    int Height() const { return static_cast<int>(rowBounds_.size()) - 1; }

    // One row more than a picture can have is enough to refuse the page.
    Status FaxDecodePage(const Device& source, FaxRows& rows, int width) {
        constexpr int kRowsBetweenPolls = 256;
        runs_.clear();
        rowBounds_ = {0};
        Status status = Status::Ok;
        while (status == Status::Ok && Height() < layout_.mostRows.value_or(kMaxPictureSide + 1)) {
            if (Height() % kRowsBetweenPolls == 0)
                QV_TRY(CheckCancel(source));
            status = layout_.framing(rows);
            Runs& row = decoder_->Row();
            if (row.empty())
                break;
            G3ShiftRuns(row, width);
            runs_.insert(runs_.end(), row.begin(), row.end());
            rowBounds_.push_back(runs_.size());
        }
        return status == Status::EndOfFile ? Status::Ok : status;
    }

    Status ReadRow(const MutableBand& band, int row) override {
        const std::size_t number = PageRow(row);
        G3RunsToBits(band.Row(row), std::span{runs_}.first(rowBounds_[number + 1]).subspan(rowBounds_[number]));
        return Status::Ok;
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
    Runs runs_;                           // Of the whole page.
    std::vector<std::size_t> rowBounds_;  // Where each row starts in the runs, and where the last ends.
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
    QV_TRY(reader->OpenPage(source));
    source.driverState = std::move(reader);
    return Status::Ok;
}

Status ReadFaxHeader(Device& source, std::size_t size, ByteVector& header) {
    header.resize(size);
    return source.stream->ReadExactly(header);
}

}  // namespace qv
