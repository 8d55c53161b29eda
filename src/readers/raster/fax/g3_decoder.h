// The decoder of CCITT coding: rows of modified Huffman runs (T.4), and rows coded against the row above (T.4, T.6).

#pragma once

#include <array>

#include "picture/device.h"
#include "readers/raster/fax/runs.h"

namespace qv {

enum class BitOrder { HighFirst, LowFirst };

// Positions count bits from the Stream's base. The decoder reads ahead, so the Stream's own position means nothing
// afterwards; others may use the Stream between calls.
class G3Decoder {
public:
    // What DecodeRun gives in place of a run.
    static constexpr int kEndOfLine = -1;
    static constexpr int kNoMoreData = -2;
    static constexpr int kBadCode = -3;  // Bits that begin no code of the tables.

    static constexpr std::int64_t kNoEnd = INT64_MAX / 16;

    G3Decoder(Stream& stream, BitOrder order) : stream_{stream}, order_{order} {}

    Status LoadTables(IFile* resources);

    // Goes to a byte, and sees nothing from byte `end` on. It forgets an end-of-line code that ended a row early.
    void Seek(std::int64_t start, std::int64_t end = kNoEnd);
    void SeekBit(std::int64_t position);

    // As Seek, but the unread bits of the present byte still come first.
    void Resume(std::int64_t start, std::int64_t end);
    void AlignToByte() { bit_ = RoundUpTo(bit_, 8); }
    std::int64_t BitPosition() const { return chunkStart_ * 8 + static_cast<std::int64_t>(bit_); }

    // Of the first byte that is still untouched.
    std::int64_t BytePosition() const { return DivideRoundingUp(BitPosition(), 8); }

    // 0, 1 or kNoMoreData.
    int ReadBit();

    // A run of the colour of that place in a row: white for an even one.
    int DecodeRun(std::size_t place);

    // Why the last call gave kNoMoreData: EndOfFile, or the Stream's failure.
    Status Error() const { return error_; }

    // A row that ends at the next end-of-line code. Up to four such codes before it are passed over; five end the page
    // and leave no runs. After a failure the runs read so far are there.
    //
    // Of a row that holds a bad code, the runs before it are kept, and the rest of the row is white: the next row is
    // sought at the next end-of-line code, which valid codes can never imitate. Rows that need no such code to begin,
    // as in group 4, cannot be found again that way; the decoder is then Lost until it is sent somewhere.
    Status DecodeRow1D();

    // A row that ends when it is `width` long, or at an end-of-line code within it; the rest of it is then white. An
    // end-of-line code before its first run is passed over. A row that runs past the width or ends early is damaged.
    Status DecodeRowOfWidth(int width);
    Status SkipToEndOfLine();

    // A row coded against the present one, which that replaces. An end-of-line code ends it early, even with no runs;
    // SkipToEndOfLine then has nothing to skip. A row that runs past the width, goes back, or ends at such a code after
    // it has begun is counted as damaged, and is cut or completed in white.
    Status DecodeRow2D(int width);

    // The latest row. Without runs it is white, as the row above a page's first is.
    Runs& Row() { return runs_; }

    // Fits the latest row to the width and packs it.
    void StoreRow(MutableBytes row, int width);

    void ReverseBits(MutableBytes bytes) const;

    // Whether any code so far was invalid, or any two-dimensional row did not fit.
    bool MetIrregularCodes() const { return irregular_; }

    // The rows so far that held a bad code, or did not make the width.
    std::int64_t DamagedRows() const { return damagedRows_; }

    // After a bad code, until an end-of-line code or a Seek gives the next row's place.
    bool Lost() const { return lost_; }

private:
    static constexpr std::size_t kChunkBytes = 4096;
    static constexpr unsigned kRunCodeBits = 13;
    static constexpr unsigned kModeCodeBits = 7;

    using Tree = std::array<std::array<std::uint8_t, 2>, 256>;

    // What the next bits mean, where they hold a whole, ordinary code. All else is left to the trees.
    struct Shortcut {
        std::int16_t value;
        std::uint8_t bits;  // 0 for no shortcut.
    };

    int NextRun(std::size_t place, std::size_t& bit);
    int NextMode(std::size_t& bit);
    int WalkRun(std::size_t place, int sum);
    int WalkToLeaf(const Tree& tree);
    Status FindPlace();
    Status FindEndOfLine();
    void EndDamagedRow(Runs& runs);
    std::uint32_t BitsAt(std::size_t bit) const;
    bool LoadChunk(std::int64_t start, std::size_t keptBytes);
    void SetLimit();

    Stream& stream_;
    BitOrder order_;
    Status error_ = Status::Ok;
    bool irregular_ = false;
    bool endOfLineAhead_ = false;  // An end-of-line code that ended a row early was read, and is the next code.
    bool lost_ = false;
    bool endedAtEndOfLine_ = false;  // The last row, and so the next row's end-of-line code has been read.
    std::int64_t damagedRows_ = 0;
    Runs runs_;
    Runs reference_;

    std::int64_t end_ = kNoEnd;
    std::int64_t chunkStart_ = 0;
    std::size_t chunkSize_ = 0;
    std::size_t bit_ = 0;    // Within the chunk, whose bytes all have their first bit lowest.
    std::size_t limit_ = 0;  // The bits of the chunk that lie before the end.
    std::array<std::uint8_t, kChunkBytes + sizeof(std::uint32_t)> chunk_{};

    std::array<std::uint8_t, 256> reversed_{};
    std::array<std::int16_t, 256> runLengths_{};
    std::array<Tree, 2> runTrees_{};  // White, black.
    Tree modeTree_{};
    std::array<std::array<Shortcut, 1 << kRunCodeBits>, 2> runShortcuts_{};
    std::array<Shortcut, 1 << kModeCodeBits> modeShortcuts_{};
};

// A decoder at the start of the Stream, with its tables from the Device's resource file.
Status G3DecoderCreate(std::unique_ptr<G3Decoder>& decoder, const Device& source, Stream& stream, BitOrder order);

}  // namespace qv
