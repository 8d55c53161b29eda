// Raster readers that decode one row at a time, and what becomes of their picture when the file ends too soon.

#pragma once

#include "readers/raster/packets.h"
#include "readers/raster/raster_reader.h"

namespace qv {

// Where EndOfFile is forgiven. The rows that are missing then hold zeros, and the job is warned that the file is cut
// short.
enum class CutFile { Fails, KeptInLastRow, KeptInLastBand, Kept };

// UnexpectedEnd when so much of a picture is missing that its header, and no data, would decide what the job costs.
Status CheckMissingBits(std::int64_t bits);

// What `pixels` missing pixels of `bits` bits count for. Each counts as a byte at least, since the rows that stand in
// for them may be written far deeper than they were stored.
std::int64_t MissingBits(std::int64_t pixels, int bits);

class RowReader : public RasterReader {
protected:
    explicit RowReader(CutFile cutFile = CutFile::Fails) : cutFile_{cutFile} {}

    // Fills row `row` of the band, in all its planes.
    virtual Status ReadRow(const MutableBand& band, int row) = 0;

    // The number within the page of a row of the present band.
    int PageRow(int row) const { return RowsDelivered() + row; }

    void SetCutFile(CutFile cutFile) { cutFile_ = cutFile; }

    Status ReadBand(Device& source, MutableBand& band) override;
    bool PageCut() const override { return pageCut_; }

private:
    Status ForgiveEnd(const Device& source, const MutableBand& band, int row);

    CutFile cutFile_;
    bool pageCut_ = false;
    bool anyRow_ = false;
    std::int64_t missingBits_ = 0;  // Of all pages.
};

}  // namespace qv
