// Filling a band row by row.

#include "readers/raster/row_reader.h"

#include <algorithm>

namespace qv {

Status CheckMissingBits(std::int64_t bits) {
    // 64 MiB, or 67,108,864 bytes; exactly that much still passes.
    constexpr std::int64_t kMostMissingBytes = 64 << 20;
    return bits / 8 > kMostMissingBytes ? Status::UnexpectedEnd : Status::Ok;
}

// A million missing pixels of 1 bit count as 8,000,000 bits, not 1,000,000.
std::int64_t MissingBits(std::int64_t pixels, int bits) {
    constexpr int kLeastBitsCounted = 8;
    return pixels * std::max(bits, kLeastBitsCounted);
}

Status RowReader::ReadBand(Device& source, MutableBand& band) {
    // A new page starts uncut. Within a cut page the flag stays set, so later bands skip the loop
    // and keep the zeros they came with.
    if (RowsDelivered() == 0)
        pageCut_ = false;
    for (int row = 0; row < band.rows && !pageCut_; ++row) {
        const Status status = ReadRow(band, row);
        if (status == Status::EndOfFile)
            return ForgiveEnd(source, band, row);
        QV_TRY(status);
        anyRow_ = true;
    }
    return Status::Ok;
}

Status RowReader::ForgiveEnd(const Device& source, const MutableBand& band, int row) {
    // Counts the row that failed. On a page of 100 rows, a last band that starts at row 96 and
    // fails at its row 1 lacks 100 - 97 = 3 rows, which equals band.rows - row, so KeptInLastBand
    // forgives it.
    const int missingRows = PageHeight(source) - PageRow(row);
    const bool forgiven = cutFile_ == CutFile::Kept || (cutFile_ == CutFile::KeptInLastRow && missingRows == 1) ||
                          (cutFile_ == CutFile::KeptInLastBand && missingRows == band.rows - row);
    if (!forgiven)
        return Status::EndOfFile;
    pageCut_ = true;
    WarnWithBand(Warning::CutShort);
    missingBits_ += MissingBits(std::int64_t{missingRows} * band.width, source.bits);
    // Without a single decoded row, on this page or an earlier one, there is no picture to keep.
    return anyRow_ ? CheckMissingBits(missingBits_) : Status::UnexpectedEnd;
}

}  // namespace qv
