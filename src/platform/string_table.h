// The program's texts by number, compiled in from resources/strings.

#pragma once

#include <string_view>

namespace qv {

// Empty when there is no such string.
std::string_view LoadString(int id);

}  // namespace qv
