// Checked binary fields.

#include "base/fields.h"

#include <algorithm>

namespace qv {

// Moves fields between memory and either a Stream or a byte vector, keeping the first error in
// result_. Reads go through Take for bytes and through ReadExactly for a Stream; a failure zeroes
// the whole field, even a part that had arrived.
void FieldReader::Read(MutableBytes field) {
    if (!stream_)
        std::ranges::copy(Take(field.size()), field.begin());
    else if (Ok())
        Fail(stream_->ReadExactly(field));
    if (!Ok())
        std::ranges::fill(field, 0);
}

ByteVector FieldReader::ReadVector(std::size_t count) {
    // Tested before the allocation, so a false count in the data cannot ask for huge memory.
    if (count > Remaining()) {
        Fail(Status::UnexpectedEnd);
        return {};
    }
    ByteVector bytes(count);
    Read(bytes);
    if (!Ok())
        bytes.clear();
    return bytes;
}

Bytes FieldReader::Take(std::size_t count) {
    // Subtracting keeps the test right for a huge count, where position_ + count could wrap.
    if (count > bytes_.size() - position_) {
        Fail(Status::UnexpectedEnd);
        return {};
    }
    position_ += count;
    return bytes_.subspan(position_ - count, count);
}

void FieldReader::Seek(std::int64_t position) {
    if (!Ok())
        return;
    if (position < 0 || position > (stream_ ? stream_->Size() : std::ssize(bytes_)))
        Fail(Status::UnexpectedEnd);
    else if (stream_)
        Fail(stream_->Seek(position));
    else
        position_ = static_cast<std::size_t>(position);
}

std::size_t FieldReader::Remaining() const {
    if (!Ok())
        return 0;
    return stream_ ? static_cast<std::size_t>(stream_->Remaining()) : bytes_.size() - position_;
}

void FieldReader::Fail(Status status) {
    result_ = FirstError(result_, status);
    // With nothing left, the short path in Unsigned no longer applies, and later fields go through
    // Read, which zeroes them.
    if (!Ok())
        position_ = bytes_.size();
}

FieldWriter& FieldWriter::Write(Bytes field) {
    if (stream_)
        result_ = FirstError(result_, stream_->Write(field));
    else
        bytes_->insert(bytes_->end(), field.begin(), field.end());
    return *this;
}

FieldWriter& FieldWriter::Zeros(std::size_t count) {
    static constexpr std::array<std::uint8_t, 256> kZeros{};
    // 600 zeros go out as 256, 256 and 88.
    for (; count > kZeros.size(); count -= kZeros.size())
        Write(kZeros);
    return Write(Bytes{kZeros}.first(count));
}

FieldWriter& FieldWriter::FixedText(std::string_view text, std::size_t size) {
    // The size must be at least 1. With 4, ABCDE gives ABC and one zero.
    text = text.substr(0, size - 1);
    return Text(text).Zeros(size - text.size());
}

}  // namespace qv
