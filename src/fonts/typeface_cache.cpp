// The typefaces that a conversion has open.

#include "fonts/typeface_cache.h"

namespace qv {
namespace {

// Each may hold a file open.
constexpr std::size_t kMostOpen = 64;

}  // namespace

Status TypefaceCache::Open(std::string_view name, TpfFont& font) {
    if (const auto known = fonts_.find(name); known != fonts_.end()) {
        font = known->second;
        return Status::Ok;
    }
    QV_TRY(FontOpen(name, font));
    if (fonts_.size() == kMostOpen)
        fonts_.clear();
    fonts_.emplace(name, font);
    return Status::Ok;
}

Status TypefaceCache::OpenOrDefault(std::string_view name, TpfFont& font) {
    return Open(name, font) == Status::Ok ? Status::Ok : Open(kDefaultTypeface, font);
}

}  // namespace qv
