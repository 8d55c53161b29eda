// Everything that can be fuzzed: each reader of files, and the other ways in which outside data gets in.

#pragma once

#include <functional>
#include <optional>

#include "platform/bytes.h"

namespace qv {

struct FuzzTarget {
    std::string_view name;  // A reader goes by the first of its keys.
    std::function<void(Bytes input)> run;
    std::string_view readerKeys;  // Empty unless the input is that of a conversion.
};

std::vector<FuzzTarget> FuzzTargets();
std::optional<FuzzTarget> FindFuzzTarget(std::string_view name);

}  // namespace qv
