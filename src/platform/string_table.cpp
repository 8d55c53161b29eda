// The program's texts by number.

#include "platform/string_table.h"

#include <algorithm>

namespace qv {
namespace {

// Finds a text by scanning a constant table for its number from the front, so of two entries with
// one number the first is returned.
struct NumberedString {
    int id;
    std::string_view text;
};

constexpr NumberedString kStrings[] = {
#include "string_tables.inc"
};

}  // namespace

std::string_view LoadString(int id) {
    const auto* found = std::ranges::find(kStrings, id, &NumberedString::id);
    return found != std::end(kStrings) ? found->text : std::string_view{};
}

}  // namespace qv
