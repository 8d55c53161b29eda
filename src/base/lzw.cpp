// The LZW decoder, the encoder, and compressed views of a Stream.

#include "base/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

namespace qv {
namespace {

// The bits taken from the input but not yet used, aligned to the end at which the dialect reads them.
template <LzwDialect dialect>
struct BitQueue {
    // For Gif the next code sits in the lowest bits, for Tiff in the highest.
    std::uint64_t bits;
    unsigned count;

    // Where eight bytes are at hand it takes them in one load, and keeps the whole bytes among them that fit. The bits
    // of the rest still lie beyond `count`, which is harmless: the next load puts the same bits there again.
    void Refill(Bytes& input) {
        // A whole byte still fits into the 64 bits while at most 56 of them are in use.
        constexpr unsigned kRoomForByte = 56;
        constexpr std::size_t kWord = sizeof(bits);
        if (input.size() >= kWord) {
            std::uint64_t word = 0;
            std::memcpy(&word, input.data(), kWord);
            static_assert(std::endian::native == std::endian::little);
            bits |= dialect == LzwDialect::Gif ? word << count : __builtin_bswap64(word) >> count;
            // This takes as many whole bytes as leave the count at 56 to 63. With 5 bits queued,
            // (63 - 5) / 8 gives 7 bytes and a count of 61.
            const unsigned taken = (kRoomForByte + 7 - count) / 8;
            count += taken * 8;
            input = input.subspan(taken);
            return;
        }
        // With fewer than eight bytes left, a full load would read past the input, so they are
        // added one by one. The count may still be too small for a code afterwards; the caller has
        // to check it again.
        std::size_t taken = 0;
        for (; count <= kRoomForByte && taken < input.size(); count += 8)
            bits |= std::uint64_t{input[taken++]} << (dialect == LzwDialect::Gif ? count : kRoomForByte - count);
        input = input.subspan(taken);
    }

    // Needs 1 <= width <= count. The shift brings the next code to the end at which the dialect
    // reads.
    unsigned Take(unsigned width) {
        const std::uint64_t code = dialect == LzwDialect::Gif ? bits & ((1U << width) - 1) : bits >> (64 - width);
        bits = dialect == LzwDialect::Gif ? bits >> width : bits << width;
        count -= width;
        return static_cast<unsigned>(code);
    }
};

}  // namespace

// Codes below the clear code are literals, the clear code equals `literalCount`, the end code
// follows it, and strings start at `literalCount` + 2.
LzwDecoder::LzwDecoder(unsigned literalCount, LzwDialect dialect) : dialect_{dialect}, clearCode_{literalCount} {
    for (unsigned code = 0; code < literalCount; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        table_[code] = {.tail = {byte}, .first = byte};
    }
    Restart();
}

// The table needs no clearing. The literals are never overwritten, and DecodeCodes refuses a code
// that has not been set up since the last clear code, so old strings cannot be reached.
void LzwDecoder::Restart() {
    codes_ = FirstCodes();
    bits_ = 0;
    bitCount_ = 0;
    ended_ = false;
    waiting_ = {};
}

LzwResult LzwDecoder::Decode(Bytes& input, MutableBytes& output) {
    // Bytes left over from the last call come first, both to keep the output in order and because
    // the next long string would overwrite `spill_`, to which `waiting_` points.
    DeliverWaiting(output);
    if (!waiting_.empty())
        return LzwResult::OutputFull;
    if (ended_)
        return LzwResult::Ended;
    return dialect_ == LzwDialect::Gif ? DecodeCodes<LzwDialect::Gif>(input, output)
                                       : DecodeCodes<LzwDialect::Tiff>(input, output);
}

LzwDecoder::CodeState LzwDecoder::FirstCodes() const {
    const unsigned nextFree = clearCode_ + 2;
    // For 256 literals the first free code is 258, which gives a width of 9 bits. Without a
    // previous code, the first code after a clear adds no string.
    return {.width = static_cast<unsigned>(std::bit_width(nextFree)), .nextFree = nextFree, .previous = kNoCode};
}

inline void LzwDecoder::AddString(unsigned code, unsigned prefix, std::uint8_t byte) {
    // The copy brings along the prefix's first byte, its head and its partial piece, so only one
    // byte has to be added. When a prefix of 8 bytes grows to 9, lastIndex becomes 8 and the place
    // 0: a new piece begins, and the head names the prefix, whose own tail is a full piece.
    Entry& entry = table_[code] = table_[prefix];
    const unsigned place = ++entry.lastIndex % kPiece;
    if (place == 0)
        entry.head = static_cast<std::uint16_t>(prefix);
    entry.tail[place] = byte;
}

// Writes whole pieces, so up to kPiece - 1 bytes more than the string has.
inline void LzwDecoder::Expand(unsigned code, std::uint8_t* out) const {
    const Entry* entry = &table_[code];
    // Pieces are written from the last to the first, since each entry knows only what comes before
    // it. A string of 11 bytes has lastIndex 10, so it writes at 8, then at 0, and touches 16
    // bytes.
    for (std::size_t at = entry->lastIndex / kPiece * kPiece;; at -= kPiece) {
        std::memcpy(out + at, entry->tail.data(), kPiece);
        if (at == 0)
            return;
        entry = &table_[entry->head];
    }
}

void LzwDecoder::DeliverWaiting(MutableBytes& output) {
    const std::size_t count = std::min(waiting_.size(), output.size());
    std::copy_n(waiting_.begin(), count, output.begin());
    waiting_ = waiting_.subspan(count);
    output = output.subspan(count);
}

// The loop works on copies of the queue, the code state and the spans, which the compiler can then keep in registers
// although the output might alias them.
template <LzwDialect dialect>
LzwResult LzwDecoder::DecodeCodes(Bytes& input, MutableBytes& output) {
    constexpr unsigned kWidensEarlierBy = dialect == LzwDialect::Tiff ? 1 : 0;
    const unsigned clearCode = clearCode_;
    BitQueue<dialect> queue{bits_, bitCount_};
    CodeState codes = codes_;
    Bytes in = input;
    MutableBytes out = output;
    // Every return from the loop has to go through this, or the members and the caller's spans
    // would lose what the copies have gone through.
    const auto stop = [&](LzwResult result) {
        bits_ = queue.bits;
        bitCount_ = queue.count;
        codes_ = codes;
        input = in;
        output = out;
        return result;
    };

    while (!out.empty()) {
        if (queue.count < codes.width)
            queue.Refill(in);
        if (queue.count < codes.width)
            return stop(LzwResult::NeedsInput);
        const unsigned code = queue.Take(codes.width);
        if (code == clearCode) {
            codes = FirstCodes();
            continue;
        }
        if (code == clearCode + 1) {
            ended_ = true;
            return stop(LzwResult::Ended);
        }
        // A code equal to nextFree is valid when there is a previous code: it names the very
        // string that this step is about to add. Anything higher has no string yet.
        if (code > codes.nextFree || (code == codes.nextFree && codes.previous == kNoCode))
            return stop(LzwResult::Corrupt);
        if (codes.previous != kNoCode && codes.nextFree < kLzwTableSize) {
            // The new string is the previous one plus the first byte of the current one. If the
            // current code is the new string itself, that byte is also the first of the previous
            // string. For "aaa" the codes are 97 and 258, and 258 becomes "aa" here, before it is
            // expanded.
            AddString(codes.nextFree, codes.previous, table_[code == codes.nextFree ? codes.previous : code].first);
            // Gif goes from 9 to 10 bits when nextFree reaches 512, Tiff when it reaches 511. At
            // 12 bits the width stays.
            if (++codes.nextFree + kWidensEarlierBy == 1U << codes.width && codes.width < kLzwMaxWidth)
                ++codes.width;
        }
        codes.previous = code;

        const std::size_t length = table_[code].lastIndex + 1U;
        // The extra piece leaves room for what Expand writes past the string's end. Near the end
        // of the output the string goes through `spill_` instead, and what does not fit waits for
        // the next call.
        if (length + kPiece <= out.size()) {
            Expand(code, out.data());
            out = out.subspan(length);
        } else {
            Expand(code, spill_.data());
            waiting_ = Bytes{spill_}.first(length);
            MutableBytes rest = out;
            DeliverWaiting(rest);
            out = rest;
        }
    }
    return stop(LzwResult::OutputFull);
}

// Codes bytes in the GIF dialect. The first code is a clear code.
class LzwEncoder {
public:
    // This also fills `slots_`, which has no initializer of its own.
    LzwEncoder() { EmitClear(); }

    void Encode(Bytes bytes) {
        for (const std::uint8_t byte : bytes)
            Add(byte);
    }

    void Finish() {
        // With no string pending, a second clear code goes out, which only resets a decoder again.
        Emit(prefix_.value_or(kClearCode));
        // A decoder adds a string for that last code too, and may have widened by the time it reads the end code.
        if (prefix_ && nextFree_ == 1U << width_)
            ++width_;
        Emit(kEndCode);
        if (bitCount_ > 0)
            output.push_back(static_cast<std::uint8_t>(bits_));
    }

    ByteVector output;

private:
    static constexpr unsigned kClearCode = kLzwByteLiterals;
    static constexpr unsigned kEndCode = kClearCode + 1;
    static constexpr unsigned kFirstWidth = 9;
    // Once code 4093 is given out the table is cleared, so the width never has to pass 12 bits.
    static constexpr unsigned kLastFreeCode = 4093;
    // 16384 slots for at most 3836 strings (codes 258 to 4093), so a search soon meets an empty
    // slot.
    static constexpr unsigned kSlotBits = kLzwMaxWidth + 2;

    // `prefix_` is the code of the longest known string that ends the input so far. For "abab", 97
    // goes out and 258 becomes "ab", 98 goes out and 259 becomes "ba", and then the last two bytes
    // are found as 258.
    void Add(std::uint8_t byte) {
        if (!prefix_) {
            prefix_ = byte;
            return;
        }
        const std::uint32_t string = *prefix_ << 8 | byte;
        std::uint32_t& slot = SlotOf(string);
        if (slot != 0) {
            prefix_ = slot % kLzwTableSize;
            return;
        }
        Emit(*prefix_);
        // The 20 bits of prefix and byte lie above the 12 bits of the code. A used slot is never
        // 0, because its code is at least 258.
        slot = string << kLzwMaxWidth | nextFree_;
        // The encoder is one string ahead of the decoder, so it widens one step later: after
        // giving out code 512, not 511.
        if (nextFree_++ == 1U << width_)
            ++width_;
        prefix_ = byte;
        if (nextFree_ > kLastFreeCode) {
            // The clear drops the pending prefix, so this byte has to go out first.
            Emit(byte);
            EmitClear();
        }
    }

    // The slot that holds the string, or the empty one where it belongs.
    std::uint32_t& SlotOf(std::uint32_t string) {
        constexpr std::uint32_t kGoldenRatio = 0x9E3779B1;
        std::size_t at = string * kGoldenRatio >> (32 - kSlotBits);
        while (slots_[at] != 0 && slots_[at] >> kLzwMaxWidth != string)
            at = (at + 1) % slots_.size();
        return slots_[at];
    }

    void EmitClear() {
        // Goes out at the old width, which the decoder still expects, so it must precede the
        // reset.
        Emit(kClearCode);
        slots_.fill(0);
        width_ = kFirstWidth;
        nextFree_ = kEndCode + 1;
        prefix_.reset();
    }

    void Emit(unsigned code) {
        // Fewer than 8 bits remain between calls, so a 12-bit code always fits.
        bits_ |= code << bitCount_;
        for (bitCount_ += width_; bitCount_ >= 8; bitCount_ -= 8, bits_ >>= 8)
            output.push_back(static_cast<std::uint8_t>(bits_));
    }

    std::array<std::uint32_t, 1U << kSlotBits> slots_;  // Prefix code, last byte and the string's own code; 0 is empty.
    std::optional<std::uint32_t> prefix_;
    unsigned width_ = kFirstWidth;
    unsigned nextFree_ = 0;
    std::uint32_t bits_ = 0;
    unsigned bitCount_ = 0;
};

LzwStream::LzwStream(Stream& stream) : stream_{stream} {}

// Defined here because deleting the encoder needs its complete type. It writes nothing; only Flush
// ends a sequence.
LzwStream::~LzwStream() = default;

Status LzwStream::Write(Bytes bytes) {
    if (!encoder_ || stream_.Position() != position_)
        encoder_ = std::make_unique<LzwEncoder>();
    encoder_->Encode(bytes);
    QV_TRY(stream_.Write(encoder_->output));
    encoder_->output.clear();
    position_ = stream_.Position();
    return Status::Ok;
}

Status LzwStream::Read(MutableBytes bytes) {
    if (!decoder_ || stream_.Position() != position_)
        QV_TRY(BeginReading());
    while (!bytes.empty()) {
        const Bytes offered = stream_.Peek();
        Bytes input = offered;
        const LzwResult result = decoder_->Decode(input, bytes);
        stream_.Consume(offered.size() - input.size());
        position_ = stream_.Position();
        if (result == LzwResult::Corrupt)
            return Status::LzwBadPosition;
        // An end that comes just as `bytes` is full is no error; only a read that wants more
        // fails.
        if (result == LzwResult::Ended && !bytes.empty())
            return Status::LzwPastEnd;
        if (result == LzwResult::NeedsInput && offered.empty())
            return stream_.Error();
    }
    return Status::Ok;
}

Status LzwStream::Flush() {
    // Taking the encoder out ends the sequence even if a step below fails, and position -1 makes
    // the next Read or Write start afresh.
    const std::unique_ptr<LzwEncoder> encoder = std::move(encoder_);
    if (!encoder)
        return Status::Ok;
    if (stream_.Position() != std::exchange(position_, -1))
        return Status::LzwBadPosition;
    encoder->Finish();
    return stream_.Write(encoder->output);
}

Status LzwStream::BeginReading() {
    std::array<std::uint8_t, 2> start{};
    const Status read = stream_.ReadAt(stream_.Position(), start);
    // The clear code 256 in 9 bits, lowest first, is a zero byte and then a set lowest bit.
    const bool startsWithClearCode = start[0] == 0 && (start[1] & 1) != 0;
    if (read != Status::Ok || !startsWithClearCode)
        return Status::LzwBadPosition;
    decoder_ = std::make_unique<LzwDecoder>();
    position_ = stream_.Position();
    return Status::Ok;
}

}  // namespace qv
