// The one checked way in which an operator's data is written and read. A payload is a struct with
//
//     static constexpr OpWord kWord;
//     static void Fields(auto& op, auto& io) { io(op.first, op.second); }
//
// where Fields names the stored fields in order, once for both directions. A field is a number, an enumeration, a
// Point, Point3F, Rect or Rgb, a std::array of fields, or a struct that has Fields of its own.

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "base/op_stream.h"
#include "picture/primitives.h"

namespace qv {

static_assert(std::endian::native == std::endian::little, "Operator fields are copied as they lie in memory.");

namespace detail {

// Fields whose bytes in memory are their stored form.
template <class T>
concept FlatField = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, Point> ||
                    std::is_same_v<T, Point3F> || std::is_same_v<T, Rect> || std::is_same_v<T, Rgb>;

template <class Io, class T>
void TransferField(Io& io, T& field) {
    using Plain = std::remove_const_t<T>;
    if constexpr (FlatField<Plain>) {
        io.Transfer(&field, sizeof field);
    } else if constexpr (requires { Plain::Fields(field, io); }) {
        Plain::Fields(field, io);
    } else {
        for (auto& element : field)
            TransferField(io, element);
    }
}

}  // namespace detail

// Stores the fields that fit its room, and counts the bytes of all.
class PayloadWriter {
public:
    explicit PayloadWriter(MutableBytes room) : room_{room} {}

    void operator()(const auto&... fields) { (detail::TransferField(*this, fields), ...); }

    // The 16-bit count of `items`, plus `bias`; the items themselves follow with Items.
    std::size_t Count(const auto& items, std::size_t bias = 0) {
        (*this)(static_cast<std::uint16_t>(items.size() + bias));
        return items.size();
    }

    // `count` flat items.
    template <detail::FlatField Item>
    void Items(const std::vector<Item>& items, std::size_t /*count*/) {
        Rest(items);
    }

    // Flat items up to the end of the data.
    template <detail::FlatField Item>
    void Rest(const std::vector<Item>& items) {
        Transfer(items.data(), items.size() * sizeof(Item));
    }

    // Characters and a terminating zero.
    void Text(const std::string& text) { Transfer(text.c_str(), text.size() + 1); }

    // A field at the end that some producers leave out.
    void Optional(const auto& field) {
        if (field)
            (*this)(*field);
    }

    void Transfer(const void* field, std::size_t size) {
        if (size > 0 && size_ + size <= room_.size())
            std::memcpy(&room_[size_], field, size);
        size_ += size;
    }

    std::size_t Size() const { return size_; }

private:
    MutableBytes room_;
    std::size_t size_ = 0;
};

// The counterpart of PayloadWriter. Bytes beyond the last field are ignored.
class PayloadReader {
public:
    explicit PayloadReader(Bytes data) : rest_{data} {}

    void operator()(auto&... fields) { (detail::TransferField(*this, fields), ...); }

    std::size_t Count(const auto& /*items*/, std::size_t bias = 0) {
        std::uint16_t stored = 0;
        (*this)(stored);
        return stored - std::min<std::size_t>(stored, bias);
    }

    template <detail::FlatField Item>
    void Items(std::vector<Item>& items, std::size_t count) {
        complete_ = complete_ && count <= rest_.size() / sizeof(Item);
        items.resize(complete_ ? count : 0);
        if (!items.empty())
            Transfer(items.data(), items.size() * sizeof(Item));
    }

    template <detail::FlatField Item>
    void Rest(std::vector<Item>& items) {
        Items(items, rest_.size() / sizeof(Item));
    }

    void Text(std::string& text) {
        text = TextBeforeZero(rest_);
        rest_ = rest_.subspan(std::min(text.size() + 1, rest_.size()));
    }

    void Optional(auto& field) {
        field.reset();
        if (rest_.size() >= sizeof *field)
            (*this)(field.emplace());
    }

    void Transfer(void* field, std::size_t size) {
        complete_ = complete_ && size <= rest_.size();
        if (!complete_)
            return;
        std::memcpy(field, rest_.data(), size);
        rest_ = rest_.subspan(size);
    }

    Status Result() const { return complete_ ? Status::Ok : Status::Corrupt; }

private:
    Bytes rest_;
    bool complete_ = true;
};

// The size of the payload's data, which is whole in `room` if it fits.
template <class Payload>
std::size_t EncodeOpInto(const Payload& payload, MutableBytes room) {
    PayloadWriter writer{room};
    Payload::Fields(payload, writer);
    return writer.Size();
}

template <class Payload>
ByteVector EncodeOp(const Payload& payload) {
    ByteVector data(EncodeOpInto(payload, {}));
    EncodeOpInto(payload, data);
    return data;
}

// Calls `use` with the payload as an operator. Most are short enough to need no allocation.
template <class Payload>
auto WithEncodedOp(const Payload& payload, auto use) {
    constexpr std::size_t kShortLength = 256;
    std::array<std::uint8_t, kShortLength> room;
    const std::size_t size = EncodeOpInto(payload, room);
    return size <= room.size() ? use(OpView{Payload::kWord, {room.data(), size}})
                               : use(OpView{Payload::kWord, EncodeOp(payload)});
}

// A payload that can be malformed says whether it is whole.
template <class Payload>
bool IsWholePayload(const Payload& payload) {
    if constexpr (requires { payload.IsWhole(); })
        return payload.IsWhole();
    return true;
}

// OutOfBounds when the payload is too long for one operator, Internal when it is not whole.
template <class Payload>
Status WriteOp(OpStream& stream, const Payload& payload) {
    if (!IsWholePayload(payload))
        return Status::Internal;
    return WithEncodedOp(payload, [&](OpView op) { return stream.Write(op); });
}

// Corrupt when the data is too short for its fields or its own counts. The operator's word is the caller's to test.
template <class Payload>
Status ReadOp(OpView op, Payload& payload) {
    PayloadReader reader{op.data};
    Payload::Fields(payload, reader);
    QV_TRY(reader.Result());
    return IsWholePayload(payload) ? Status::Ok : Status::Corrupt;
}

// Reads `op` as the one of the payloads that has its word, and hands that to `visit`. Any other operator is passed
// over.
template <class... Payloads>
Status VisitOp(OpView op, auto visit) {
    Status result = Status::Ok;
    const auto visitAs = [&](auto payload) {
        result = ReadOp(op, payload);
        if (result == Status::Ok)
            visit(payload);
        return true;
    };
    static_cast<void>(((op.word == Payloads::kWord && visitAs(Payloads{})) || ...));
    return result;
}

}  // namespace qv
