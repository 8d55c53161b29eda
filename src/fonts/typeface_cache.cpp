// The typefaces that a conversion has open.

#include "fonts/typeface_cache.h"

namespace qv {
namespace {

// Each may hold a file open.
constexpr std::size_t kMostOpen = 64;

}  // namespace

Status TypefaceCache::Open(std::string_view name, TpfFont& font, FaceStyles style) {
    auto key = std::pair{std::string{name}, style.ToBits()};
    if (const auto known = fonts_.find(key); known != fonts_.end()) {
        font = known->second;
        return Status::Ok;
    }
    QV_TRY(FontOpen(name, font, style));
    if (fonts_.size() == kMostOpen)
        fonts_.clear();
    fonts_.emplace(std::move(key), font);
    return Status::Ok;
}

Status TypefaceCache::OpenOrDefault(std::string_view name, TpfFont& font, FaceStyles style) {
    return Open(name, font, style) == Status::Ok ? Status::Ok : Open(kDefaultTypeface, font);
}

}  // namespace qv
