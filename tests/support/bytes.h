// Builds the bytes of small files, field by field.

#pragma once

#include <bit>
#include <initializer_list>

#include "platform/bytes.h"

namespace qv {

// Unlike FieldWriter, it cuts a value to its field, so that a test can write -1 or 0xFFFF as it pleases.
class ByteBuilder {
public:
    explicit ByteBuilder(std::endian order = std::endian::little) : order_{order} {}

    ByteBuilder& U8(auto... values) { return Integers(1, {static_cast<std::int64_t>(values)...}); }
    ByteBuilder& U16(auto... values) { return Integers(2, {static_cast<std::int64_t>(values)...}); }
    ByteBuilder& U32(auto... values) { return Integers(4, {static_cast<std::int64_t>(values)...}); }
    ByteBuilder& Add(Bytes bytes);
    ByteBuilder& Text(std::string_view text) { return Add(AsBytes(text)); }
    ByteBuilder& Fill(std::size_t count, std::uint8_t value = 0);

    // Adds zeros up to that size, or up to a multiple of the unit.
    ByteBuilder& PadTo(std::size_t size) { return Fill(size - bytes_.size()); }
    ByteBuilder& Align(std::size_t unit) { return Fill((unit - bytes_.size() % unit) % unit); }

    // Overwrites a field of `size` bytes.
    ByteBuilder& Patch(std::size_t offset, std::size_t size, std::int64_t value);

    std::size_t Size() const { return bytes_.size(); }
    const ByteVector& Data() const { return bytes_; }
    operator ByteVector() const { return bytes_; }
    operator Bytes() const { return bytes_; }

private:
    ByteBuilder& Integers(std::size_t size, std::initializer_list<std::int64_t> values);

    std::endian order_;
    ByteVector bytes_;
};

// The same bytes for the same seed.
ByteVector NoiseBytes(std::size_t count, unsigned seed = 1);

}  // namespace qv
