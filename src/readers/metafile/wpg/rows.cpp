// Decodes WPG bitmap rows: runs of one byte, literal bytes, and repeats of the row above.

#include "readers/metafile/wpg/rows.h"

#include <algorithm>

#include "base/numeric.h"
#include "readers/raster/packets.h"

namespace qv {

WpgRowDecoder::WpgRowDecoder(int width, int bits) : previous_(DivideRoundingUp(width * bits, 8)) {}

Status WpgRowDecoder::Decode(Stream& stream, MutableBytes row) {
    row = row.first(previous_.size());
    if (repeatsLeft_ == 0)
        QV_TRY(DecodeRuns(stream, row));
    if (repeatsLeft_ > 0) {
        --repeatsLeft_;
        std::ranges::copy(previous_, row.begin());
    } else {
        std::ranges::copy(row, previous_.begin());
    }
    return Status::Ok;
}

// A count of 0 has the real count in the next byte: of bytes 0xFF in a run, else of repeated rows.
Status WpgRowDecoder::DecodeRuns(Stream& stream, MutableBytes row) {
    constexpr int kRun = 0x80;
    while (!row.empty()) {
        const int code = stream.GetByte();
        const int next = stream.GetByte();
        if (next < 0)
            return static_cast<Status>(next);
        if (code == 0) {
            repeatsLeft_ = std::max(next, 1);
            break;
        }
        const std::size_t count = code == kRun ? next : code & ~kRun;
        const MutableBytes run = row.first(std::min(count, row.size()));
        if (code >= kRun) {
            std::ranges::fill(run, static_cast<std::uint8_t>(code == kRun ? 0xFF : next));
        } else {
            run[0] = static_cast<std::uint8_t>(next);
            QV_TRY(AsEndOfFile(ReadBytes(stream, run.subspan(1))));
            if (count > run.size())
                QV_TRY(stream.Skip(static_cast<std::int64_t>(count - run.size())));
        }
        row = row.subspan(run.size());
    }
    return Status::Ok;
}

}  // namespace qv
