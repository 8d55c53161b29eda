// Owns objects that are known to their users by a 16-bit handle.

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace qv {

// Handles are given out in rotation, so a stale one finds nothing for a long time. Zero is never one.
template <typename Handle, typename Object>
class HandleTable {
public:
    // The null handle when the table is full.
    Handle Add(Object object) {
        if (objects_.size() == kLastHandle)
            return {};
        do {
            last_ = static_cast<std::uint16_t>(last_ % kLastHandle + 1);
        } while (objects_.contains(Handle{last_}));
        objects_.emplace(Handle{last_}, std::move(object));
        return Handle{last_};
    }

    Object* Find(Handle handle) {
        const auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : &found->second;
    }

    std::optional<Object> Take(Handle handle) {
        auto node = objects_.extract(handle);
        return node ? std::optional<Object>{std::move(node.mapped())} : std::nullopt;
    }

    const std::map<Handle, Object>& All() const { return objects_; }

private:
    // Handles stay positive as signed 16-bit numbers, which is how hosts and DDE replies hold them.
    static constexpr std::uint16_t kLastHandle = 0x7FFF;

    std::map<Handle, Object> objects_;
    std::uint16_t last_ = 0;
};

}  // namespace qv
