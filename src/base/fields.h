// Checked reading and writing of binary fields in either byte order. The first failure sticks, so a run of fields needs
// one test, of Result(), at its end.

#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "base/stream.h"

namespace qv {

// After a failure every field reads as 0.
class FieldReader {
public:
    explicit FieldReader(Stream& stream, std::endian order = std::endian::little) : stream_{&stream}, order_{order} {}
    explicit FieldReader(Bytes bytes, std::endian order = std::endian::little) : bytes_{bytes}, order_{order} {}

    std::uint8_t U8() { return Unsigned<std::uint8_t>(); }
    std::uint16_t U16() { return Unsigned<std::uint16_t>(); }
    std::uint32_t U32() { return Unsigned<std::uint32_t>(); }
    std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(Unsigned<std::uint64_t>()); }

    void Read(MutableBytes field);

    // Allocates only when the data holds that many bytes; empty after a failure.
    ByteVector ReadVector(std::size_t count);

    // The next bytes where they lie, for a reader on bytes; empty after a failure.
    Bytes Take(std::size_t count);

    // Both fail past the end of the data.
    void Skip(std::int64_t count) { Seek(Position() + count); }
    void Seek(std::int64_t position);

    std::int64_t Position() const { return stream_ ? stream_->Position() : static_cast<std::int64_t>(position_); }

    // 0 after a failure.
    std::size_t Remaining() const;
    bool AtEnd() const { return Remaining() == 0; }

    void SetOrder(std::endian order) { order_ = order; }

    // UnexpectedEnd when the data ran out, or the Stream's own failure.
    Status Result() const { return result_; }
    bool Ok() const { return result_ == Status::Ok; }

private:
    template <class T>
    T Unsigned() {
        std::array<std::uint8_t, sizeof(T)> field;
        if (bytes_.size() - position_ >= sizeof(T)) {
            std::memcpy(field.data(), bytes_.data() + position_, sizeof(T));
            position_ += sizeof(T);
        } else {
            Read(field);
        }
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<T>(value << 8 | field[order_ == std::endian::big ? i : sizeof(T) - 1 - i]);
        return value;
    }

    void Fail(Status status);

    Stream* stream_ = nullptr;
    Bytes bytes_;
    std::size_t position_ = 0;
    std::endian order_;
    Status result_ = Status::Ok;
};

// Writes to a Stream or appends to bytes. A value that its field cannot hold gives OutOfBounds; nothing wraps.
class FieldWriter {
public:
    explicit FieldWriter(Stream& stream, std::endian order = std::endian::little) : stream_{&stream}, order_{order} {}
    explicit FieldWriter(ByteVector& bytes, std::endian order = std::endian::little) : bytes_{&bytes}, order_{order} {}

    FieldWriter& U8(std::int64_t value) { return Integer<std::uint8_t>(value); }
    FieldWriter& U16(std::int64_t value) { return Integer<std::uint16_t>(value); }
    FieldWriter& U32(std::int64_t value) { return Integer<std::uint32_t>(value); }
    FieldWriter& I8(std::int64_t value) { return Integer<std::int8_t>(value); }
    FieldWriter& I16(std::int64_t value) { return Integer<std::int16_t>(value); }
    FieldWriter& I32(std::int64_t value) { return Integer<std::int32_t>(value); }
    FieldWriter& F32(float value) { return U32(std::bit_cast<std::uint32_t>(value)); }

    FieldWriter& Write(Bytes field);
    FieldWriter& Text(std::string_view text) { return Write(AsBytes(text)); }
    FieldWriter& Zeros(std::size_t count);

    // A field of `size` bytes: as much of the text as leaves room for a terminator, then zeros.
    FieldWriter& FixedText(std::string_view text, std::size_t size);

    Status Result() const { return result_; }

private:
    template <class T>
    FieldWriter& Integer(std::int64_t value) {
        if (!std::in_range<T>(value))
            result_ = FirstError(result_, Status::OutOfBounds);
        std::array<std::uint8_t, sizeof(T)> field;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            field[order_ == std::endian::big ? sizeof(T) - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
        return Write(field);
    }

    Stream* stream_ = nullptr;
    ByteVector* bytes_ = nullptr;
    std::endian order_;
    Status result_ = Status::Ok;
};

}  // namespace qv
