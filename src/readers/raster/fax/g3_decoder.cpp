// CCITT decoding. Ordinary codes take one look-up in tables made from the code trees. End-of-line codes, invalid codes
// and codes at the end of a chunk are rare, and walk the trees bit by bit.

#include "readers/raster/fax/g3_decoder.h"

#include <algorithm>

#include "base/fields.h"
#include "base/indexed_file.h"
#include "readers/raster/fax/code_trees.h"

namespace qv {
namespace {

using namespace ccitt;

constexpr int kShortestMakeUp = 64;
constexpr int kLongestRun = 1 << 20;  // Far beyond any row; keeps sums of damaged codes in range.
constexpr int kEndsOfLineAfterPage = 5;
constexpr int kEndOfLineZeros = 11;
constexpr int kLargestVerticalStep = 3;
constexpr int kNoMode = INT8_MAX + 1;

template <class Table>
Status LoadBytes(IFile* resources, Entry entry, Table& table) {
    ByteVector bytes;
    QV_TRY(ResLoad(resources, entry, bytes));
    std::memcpy(table.data(), bytes.data(), std::min(bytes.size(), sizeof table));
    return Status::Ok;
}

// Calls `visit(leaf, code, bits)` for each code of up to `mostBits` bits, with the code's first bit lowest.
template <class Tree, class Visit>
void ForEachCode(const Tree& tree, unsigned mostBits, Visit visit, int node = 0, unsigned code = 0, unsigned bits = 0) {
    if (tree[node][0] == tree[node][1])
        return visit(tree[node][0], code, bits);
    for (unsigned bit = 0; bit < 2 && bits < mostBits; ++bit)
        ForEachCode(tree, mostBits, visit, tree[node][bit], code | bit << bits, bits + 1);
}

template <class Table>
void AddShortcut(Table& table, unsigned code, unsigned bits, int value) {
    for (std::size_t index = code; index < table.size(); index += std::size_t{1} << bits)
        table[index] = {static_cast<std::int16_t>(value), static_cast<std::uint8_t>(bits)};
}

// A row that is built from its changes of colour. In the terms of T.4, a0 is the place reached, and b1 the first change
// in the row above that lies right of a0 and leads away from a0's colour.
class ChangingRow {
public:
    // The runs above total the width.
    ChangingRow(Runs& runs, Runs& above, int width) : runs_{runs}, width_{width}, b1_{above.front()} {
        constexpr std::size_t kLookAhead = 3;
        above.insert(above.end(), kLookAhead, 0);
        afterB1_ = above.data() + 1;
        runs.clear();
    }

    int A0() const { return a0_; }

    void Vertical(int step) {
        wentBack_ = wentBack_ || b1_ + step < a0_;
        EndRunAt(std::max(a0_, b1_ + step));
        b1_ -= *--afterB1_;  // With a0's new colour, the change before may be the one.
        CatchUp();
    }

    void Horizontal(int firstRun, int secondRun) {
        EndRunAt(a0_ + firstRun);
        EndRunAt(a0_ + secondRun);
        CatchUp();
    }

    void Pass() {
        a0_ = b1_ + afterB1_[0];
        b1_ = a0_ + afterB1_[1];
        afterB1_ += 2;
    }

    // False when the codes did not make a proper row.
    bool Finish() {
        if (a0_ > runStart_)
            EndRunAt(a0_);
        return a0_ <= width_ && !wentBack_;
    }

private:
    void EndRunAt(int x) {
        runs_.push_back(x - runStart_);
        runStart_ = a0_ = x;
    }

    void CatchUp() {
        for (; b1_ <= a0_ && b1_ < width_; afterB1_ += 2)
            b1_ += afterB1_[0] + afterB1_[1];
    }

    Runs& runs_;
    int width_;
    int b1_;
    const int* afterB1_ = nullptr;  // The run above that starts at b1.
    int a0_ = 0;
    int runStart_ = 0;  // Left of a0 after a pass.
    bool wentBack_ = false;
};

}  // namespace

Status G3DecoderCreate(std::unique_ptr<G3Decoder>& decoder, const Device& source, Stream& stream, BitOrder order) {
    decoder = std::make_unique<G3Decoder>(stream, order);
    return decoder->LoadTables(source.resources);
}

Status G3Decoder::LoadTables(IFile* resources) {
    QV_TRY(LoadBytes(resources, kWhiteTree, runTrees_[0]));
    QV_TRY(LoadBytes(resources, kBlackTree, runTrees_[1]));
    QV_TRY(LoadBytes(resources, kModeTree, modeTree_));
    QV_TRY(LoadBytes(resources, kReversedBytes, reversed_));
    ByteVector lengths;
    QV_TRY(ResLoad(resources, kRunLengths, lengths));
    FieldReader in{lengths};
    for (std::int16_t& length : runLengths_)
        length = in.I16();
    for (const std::uint16_t entry : kSpareEntries) {
        if (IFileFindEntry(*resources, entry) == nullptr)
            return Status::ResourceNotFound;
    }

    for (std::size_t colour = 0; colour < runTrees_.size(); ++colour) {
        ForEachCode(runTrees_[colour], kRunCodeBits, [&](int leaf, unsigned code, unsigned bits) {
            if (leaf != kInvalidLeaf && leaf != kEndOfLineLeaf)
                AddShortcut(runShortcuts_[colour], code, bits, runLengths_[leaf]);
        });
    }
    ForEachCode(modeTree_, kModeCodeBits, [&](std::uint8_t leaf, unsigned code, unsigned bits) {
        AddShortcut(modeShortcuts_, code, bits, static_cast<std::int8_t>(leaf));
    });
    return Status::Ok;
}

void G3Decoder::Seek(std::int64_t start, std::int64_t end) {
    endOfLineAhead_ = false;
    lost_ = false;
    endedAtEndOfLine_ = false;
    if (start < chunkStart_ || start > chunkStart_ + static_cast<std::int64_t>(chunkSize_)) {
        chunkStart_ = start;
        chunkSize_ = 0;
    }
    bit_ = (start - chunkStart_) * 8;
    end_ = end;
    SetLimit();
}

void G3Decoder::SeekBit(std::int64_t position) {
    Seek(position / 8);
    for (int skipped = 0; skipped < position % 8; ++skipped)
        ReadBit();
}

void G3Decoder::Resume(std::int64_t start, std::int64_t end) {
    const std::size_t usedBits = bit_ % 8;
    if (usedBits == 0) {
        const bool endOfLineAhead = endOfLineAhead_;
        Seek(start, end);
        endOfLineAhead_ = endOfLineAhead;
        return;
    }
    chunk_[0] = chunk_[bit_ / 8];
    end_ = end;
    lost_ = false;
    LoadChunk(start, 1);
    bit_ = usedBits;
}

void G3Decoder::SetLimit() {
    limit_ = 8 * std::clamp<std::int64_t>(end_ - chunkStart_, 0, static_cast<std::int64_t>(chunkSize_));
}

// Reads from `start` into the chunk, behind the bytes that are kept there.
bool G3Decoder::LoadChunk(std::int64_t start, std::size_t keptBytes) {
    const MutableBytes room = MutableBytes{chunk_}.first(kChunkBytes).subspan(keptBytes);
    const std::size_t count = stream_.Seek(start) == Status::Ok ? stream_.Read(room) : 0;
    error_ = stream_.Error();
    if (order_ == BitOrder::HighFirst)
        ReverseBits(room.first(count));
    chunkStart_ = start - static_cast<std::int64_t>(keptBytes);
    chunkSize_ = keptBytes + count;
    bit_ = 0;
    SetLimit();
    return count > 0;
}

void G3Decoder::ReverseBits(MutableBytes bytes) const {
    for (std::uint8_t& byte : bytes)
        byte = reversed_[byte];
}

int G3Decoder::ReadBit() {
    if (bit_ >= limit_) {
        error_ = Status::EndOfFile;
        if (BytePosition() >= end_ || !LoadChunk(BytePosition(), 0))
            return kNoMoreData;
    }
    const int bit = chunk_[bit_ / 8] >> bit_ % 8 & 1;
    ++bit_;
    return bit;
}

// At least 25 bits, of which the caller uses only those before the limit.
inline std::uint32_t G3Decoder::BitsAt(std::size_t bit) const {
    const std::uint8_t* bytes = chunk_.data() + bit / 8;
    return (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24) >> bit % 8;
}

int G3Decoder::WalkToLeaf(const Tree& tree) {
    for (int node = 0;;) {
        const int bit = ReadBit();
        if (bit == kNoMoreData)
            return kNoMoreData;
        node = tree[node][bit];
        if (tree[node][0] == tree[node][1])
            return tree[node][0];
    }
}

int G3Decoder::WalkRun(std::size_t place, int sum) {
    for (;;) {
        const int leaf = WalkToLeaf(runTrees_[place % 2]);
        if (leaf == kNoMoreData)
            return kNoMoreData;
        if (leaf == kInvalidLeaf) {
            irregular_ = true;
            return kBadCode;
        }
        // Some writers end a row of make-up codes with the end-of-line code itself; the run is whole, and the row ends.
        if (leaf == kEndOfLineLeaf && sum > 0) {
            endOfLineAhead_ = true;
            return sum;
        }
        sum = std::min(sum + runLengths_[leaf], kLongestRun);
        if (leaf <= kLastTerminatingLeaf || leaf == kEndOfLineLeaf)
            return sum;
    }
}

// The row loops keep the position in `bit`, a local variable, so that it can stay in a register.
inline int G3Decoder::NextRun(std::size_t place, std::size_t& bit) {
    if (endOfLineAhead_) {
        endOfLineAhead_ = false;
        return kEndOfLine;
    }
    int sum = 0;
    while (bit + kRunCodeBits <= limit_ && sum < kLongestRun) {
        const Shortcut code = runShortcuts_[place % 2][BitsAt(bit) % (1U << kRunCodeBits)];
        if (code.bits == 0)
            break;
        bit += code.bits;
        sum += code.value;
        if (code.value < kShortestMakeUp)
            return sum;
    }
    bit_ = bit;
    const int run = WalkRun(place, sum);
    bit = bit_;
    return run;
}

inline int G3Decoder::NextMode(std::size_t& bit) {
    if (endOfLineAhead_) {
        endOfLineAhead_ = false;
        return kEndOfLineMode;
    }
    if (bit + kModeCodeBits <= limit_) {
        const Shortcut code = modeShortcuts_[BitsAt(bit) % (1U << kModeCodeBits)];
        bit += code.bits;
        if (code.bits != 0)
            return code.value;
    }
    bit_ = bit;
    const int leaf = WalkToLeaf(modeTree_);
    bit = bit_;
    return leaf == kNoMoreData ? kNoMode : static_cast<std::int8_t>(leaf);
}

int G3Decoder::DecodeRun(std::size_t place) {
    return NextRun(place, bit_);
}

Status G3Decoder::FindPlace() {
    endedAtEndOfLine_ = false;
    return lost_ ? FindEndOfLine() : Status::Ok;
}

// Bit by bit, since the codes before it cannot be trusted.
Status G3Decoder::FindEndOfLine() {
    lost_ = false;
    for (int zeros = 0;;) {
        const int bit = ReadBit();
        if (bit == kNoMoreData)
            return error_;
        if (bit == 1 && zeros >= kEndOfLineZeros)
            return Status::Ok;
        zeros = bit == 0 ? zeros + 1 : 0;
    }
}

// The row keeps its runs, and at least one, so that it is not taken for the end of the page.
void G3Decoder::EndDamagedRow(Runs& runs) {
    ++damagedRows_;
    lost_ = true;
    if (runs.empty())
        runs.push_back(0);
}

Status G3Decoder::DecodeRow1D() {
    runs_.clear();
    QV_TRY(FindPlace());
    int run = DecodeRun(0);
    for (int ends = 1; run == kEndOfLine && ends < kEndsOfLineAfterPage; ++ends)
        run = DecodeRun(0);
    std::size_t bit = bit_;
    for (std::size_t place = 1; run >= 0; run = NextRun(place++, bit))
        runs_.push_back(run);
    if (run == kBadCode) {
        EndDamagedRow(runs_);
        return FindEndOfLine();
    }
    return run == kEndOfLine ? Status::Ok : error_;
}

Status G3Decoder::DecodeRowOfWidth(int width) {
    runs_.clear();
    QV_TRY(FindPlace());
    std::size_t bit = bit_;
    int x = 0;
    while (x < width) {
        const int run = NextRun(runs_.size(), bit);
        if (run == kNoMoreData)
            return error_;
        if (run == kBadCode) {
            EndDamagedRow(runs_);
            break;
        }
        // One before the row's first code belongs to the row; one within it ends the row, and belongs to the next.
        if (run == kEndOfLine && !runs_.empty()) {
            endOfLineAhead_ = true;
            break;
        }
        if (run != kEndOfLine) {
            runs_.push_back(run);
            x += run;
        }
    }
    bit_ = bit;
    if (!lost_ && x != width)
        ++damagedRows_;
    return Status::Ok;
}

Status G3Decoder::SkipToEndOfLine() {
    if (lost_)
        return FindEndOfLine();
    if (std::exchange(endedAtEndOfLine_, false))
        return Status::Ok;
    int run = 0;
    while (run >= 0)
        run = DecodeRun(0);
    if (run == kBadCode) {
        ++damagedRows_;
        return FindEndOfLine();
    }
    return run == kEndOfLine ? Status::Ok : error_;
}

Status G3Decoder::DecodeRow2D(int width) {
    QV_TRY(FindPlace());
    G3ShiftRuns(runs_, width);
    runs_.swap(reference_);
    ChangingRow row{runs_, reference_, width};
    std::size_t bit = bit_;
    int mode = 0;
    while (row.A0() < width && mode <= kHorizontalMode && mode != kIrregularMode) {
        mode = NextMode(bit);
        if (std::abs(mode) <= kLargestVerticalStep) {
            row.Vertical(mode);
        } else if (mode == kHorizontalMode) {
            const int first = NextRun(runs_.size(), bit);
            const int second = first < 0 ? first : NextRun(runs_.size() + 1, bit);
            if (second >= 0 || (first >= 0 && second != kNoMoreData))
                row.Horizontal(first, std::max(second, 0));
            if (second < 0)
                mode = second == kEndOfLine ? kEndOfLineMode : second == kBadCode ? kIrregularMode : kNoMode;
        } else if (mode == kPassMode) {
            row.Pass();
        }
    }
    bit_ = bit;
    // An end-of-line code ends a row early only where the data ends; within a row it is damage.
    const bool cutShort = mode == kEndOfLineMode && row.A0() > 0 && row.A0() < width;
    const bool fits = row.Finish();
    irregular_ = !fits || irregular_ || mode == kIrregularMode;
    if (mode == kIrregularMode)
        EndDamagedRow(runs_);
    else if (!fits || cutShort)
        ++damagedRows_;
    endedAtEndOfLine_ = mode == kEndOfLineMode;
    return mode == kNoMode ? error_ : Status::Ok;
}

void G3Decoder::StoreRow(MutableBytes row, int width) {
    G3ShiftRuns(runs_, width);
    G3RunsToBits(row, runs_);
}

}  // namespace qv
