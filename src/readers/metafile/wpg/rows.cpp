// Decodes WPG bitmap rows: runs of one byte or sample, literal bytes, and repeats of the row above.

#include "readers/metafile/wpg/rows.h"

#include <algorithm>

#include "base/numeric.h"
#include "readers/raster/packets.h"

namespace qv {
namespace {

// While repeats are left a row is the one before again; otherwise it is the one that the next repeats would copy.
void FinishRow(int& repeatsLeft, ByteVector& previous, MutableBytes row) {
    if (repeatsLeft > 0) {
        --repeatsLeft;
        std::ranges::copy(previous, row.begin());
    } else {
        std::ranges::copy(row, previous.begin());
    }
}

// The codes of version 2 that are not counts of samples.
enum Wpg2Code : std::uint8_t {
    kSampleSize = 0x7D,
    kExclusiveOr = 0x7E,
    kBlackRun = 0x7F,
    kExtend = 0xFD,
    kRepeatRow = 0xFE,
    kWhiteRun = 0xFF,
};

constexpr std::uint8_t kRepeatsSample = 0x80;
constexpr std::size_t kLargestSample = 8;

}  // namespace

WpgRowDecoder::WpgRowDecoder(int width, int bits) : previous_(DivideRoundingUp(width * bits, 8)) {}

Status WpgRowDecoder::Decode(Stream& stream, MutableBytes row) {
    row = row.first(previous_.size());
    if (repeatsLeft_ == 0)
        QV_TRY(DecodeRuns(stream, row));
    FinishRow(repeatsLeft_, previous_, row);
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

Status Wpg2RowDecoder::Decode(MutableBytes row) {
    row = row.first(std::min(row.size(), previous_.size()));
    if (coding_ == Coding::Plain) {
        in_.Read(row);
        return in_.Result();
    }
    for (std::size_t filled = 0; repeatsLeft_ == 0 && filled < row.size();) {
        if (runLeft_ > 0) {
            filled += Drain(row.subspan(filled));
            QV_TRY(in_.Result());
            continue;
        }
        const std::uint8_t code = in_.U8();
        QV_TRY(in_.Result());
        QV_TRY(StartRun(code, filled == 0));
    }
    FinishRow(repeatsLeft_, previous_, row);
    return Status::Ok;
}

// Counts are one less than the samples or rows that they stand for.
Status Wpg2RowDecoder::StartRun(std::uint8_t code, bool atRowStart) {
    const auto start = [&](Run run, std::size_t samples, std::uint8_t fill = 0) {
        run_ = run;
        fill_ = fill;
        runLeft_ = samples * sampleSize_;
        samplePhase_ = 0;
        return in_.Result();
    };
    switch (code) {
    case kSampleSize:
        sampleSize_ = in_.U8();
        return sampleSize_ >= 1 && sampleSize_ <= kLargestSample ? in_.Result() : Status::Corrupt;
    case kExclusiveOr: return Status::Corrupt;
    case kBlackRun: return start(Run::Fill, in_.U8() + 1U, 0x00);
    case kWhiteRun: return start(Run::Fill, in_.U8() + 1U, 0xFF);
    case kExtend: return start(Run::Sample, in_.U8() + 1U);
    case kRepeatRow:
        // Only whole rows repeat.
        repeatsLeft_ = in_.U8() + 1;
        return atRowStart ? in_.Result() : Status::Corrupt;
    default:
        if ((code & kRepeatsSample) == 0)
            return start(Run::Literal, code + 1U);
        in_.Read(MutableBytes{sample_}.first(sampleSize_));
        return start(Run::Sample, (code & ~kRepeatsSample) + 1U);
    }
}

std::size_t Wpg2RowDecoder::Drain(MutableBytes room) {
    const std::size_t count = std::min(room.size(), runLeft_);
    const MutableBytes run = room.first(count);
    switch (run_) {
    case Run::Fill: std::ranges::fill(run, fill_); break;
    case Run::Literal: in_.Read(run); break;
    case Run::Sample:
        for (std::uint8_t& byte : run)
            byte = sample_[samplePhase_++ % sampleSize_];
        break;
    }
    runLeft_ -= count;
    return count;
}

}  // namespace qv
