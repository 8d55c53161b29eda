// Variable-width LZW coding with codes of up to 12 bits, as in GIF, TIFF and compressed indexed files.

#pragma once

#include <array>

#include "base/stream.h"

namespace qv {

constexpr unsigned kLzwMaxWidth = 12;
constexpr unsigned kLzwTableSize = 1U << kLzwMaxWidth;
constexpr unsigned kLzwByteLiterals = 256;

enum class LzwDialect {
    Gif,   // Lowest bit first. Indexed files use it too.
    Tiff,  // Highest bit first, and codes widen one code earlier.
};

enum class LzwResult { NeedsInput, OutputFull, Ended, Corrupt };

// About 50 KB, so it belongs on the heap.
class LzwDecoder {
public:
    // `literalCount` is a power of two from 2 to 2048; a literal code gives its low byte.
    explicit LzwDecoder(unsigned literalCount = kLzwByteLiterals, LzwDialect dialect = LzwDialect::Gif);

    // Gets ready for a new run of codes.
    void Restart();

    // Takes from the front of `input` and fills the front of `output`, shortening both. It may take a few bytes more
    // than it needed, which it keeps for the next call, and may scribble on the part of `output` that it leaves. A full
    // table stays as it is until a clear code comes.
    LzwResult Decode(Bytes& input, MutableBytes& output);

private:
    // Strings are kept in pieces of this many bytes, so that expanding one takes few steps.
    static constexpr unsigned kPiece = 8;
    static constexpr unsigned kNoCode = kLzwTableSize;

    // What the codes read so far have set up.
    struct CodeState {
        unsigned width;
        unsigned nextFree;
        unsigned previous;
    };

    template <LzwDialect dialect>
    LzwResult DecodeCodes(Bytes& input, MutableBytes& output);
    CodeState FirstCodes() const;
    void AddString(unsigned code, unsigned prefix, std::uint8_t byte);
    void Expand(unsigned code, std::uint8_t* out) const;
    void DeliverWaiting(MutableBytes& output);

    // Sixteen bytes, so that copying one is a single move.
    struct alignas(16) Entry {
        std::array<std::uint8_t, kPiece> tail;  // The string's last, perhaps partial, piece.
        std::uint16_t head;                     // The code of the whole pieces before it.
        std::uint16_t lastIndex;                // The string's length less one.
        std::uint8_t first;
    };

    LzwDialect dialect_;
    unsigned clearCode_;
    CodeState codes_{};
    std::uint64_t bits_ = 0;
    unsigned bitCount_ = 0;
    bool ended_ = false;
    Bytes waiting_;  // The part of `spill_` that the output had no room for.
    std::array<Entry, kLzwTableSize> table_;
    std::array<std::uint8_t, kLzwTableSize + kPiece> spill_;
};

class LzwEncoder;

// A compressed view of a Stream. A sequence starts wherever the Stream stands when it is not where this view left it.
class LzwStream {
public:
    explicit LzwStream(Stream& stream);
    ~LzwStream();

    Status Write(Bytes bytes);

    // Fills `bytes`: LzwBadPosition where no sequence starts, LzwPastEnd after its end.
    Status Read(MutableBytes bytes);

    // Ends the sequence being written, if there is one.
    Status Flush();

private:
    Status BeginReading();

    Stream& stream_;
    std::unique_ptr<LzwEncoder> encoder_;
    std::unique_ptr<LzwDecoder> decoder_;
    std::int64_t position_ = -1;  // Where the compressed data goes on.
};

}  // namespace qv
