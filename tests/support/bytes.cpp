// Builds the bytes of small files.

#include "support/bytes.h"

#include <random>

namespace qv {

// Keeps one growing buffer to which fields are appended or in which they are overwritten, and
// makes repeatable noise. An integer field takes two steps: zeros are appended, then overwritten,
// so Patch alone deals with byte order.
ByteBuilder& ByteBuilder::Add(Bytes bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteBuilder& ByteBuilder::Fill(std::size_t count, std::uint8_t value) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
}

ByteBuilder& ByteBuilder::Patch(std::size_t offset, std::size_t size, std::int64_t value) {
    constexpr std::size_t kValueBytes = sizeof value;
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes past the value's own are its sign.
        const std::int64_t shifted = i < kValueBytes ? value >> 8 * i : value >> (8 * kValueBytes - 1);
        // Big-endian order mirrors the index: 0x1234 in two bytes puts 0x34 at offset + 1. A field
        // past the end makes at() throw, as Patch never grows the buffer.
        bytes_.at(offset + (order_ == std::endian::big ? size - 1 - i : i)) = static_cast<std::uint8_t>(shifted);
    }
    return *this;
}

ByteBuilder& ByteBuilder::Integers(std::size_t size, std::initializer_list<std::int64_t> values) {
    for (const std::int64_t value : values) {
        Fill(size);
        Patch(Size() - size, size, value);
    }
    return *this;
}

ByteVector NoiseBytes(std::size_t count, unsigned seed) {
    // The standard fixes this generator's sequence, unlike that of std::default_random_engine.
    std::minstd_rand random{seed};
    ByteVector bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random() >> 11);
    return bytes;
}

}  // namespace qv
