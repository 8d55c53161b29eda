// A conversion into a memory metafile, and the size at which a filter's host should place it.

#pragma once

#include "app/engine.h"

namespace qv {

// What the conversion sets for its own sake, and is no choice of the user's.
constexpr std::string_view kTagsForcedForFilter[] = {"WMFFLAV", "DIBMAXDEP"};

struct FilterPicture {
    ByteVector bits;
    int width = 0;
    int height = 0;
};

// Converts the job's source to its destination key, with the settings of the request scope, which must exist.
Status ImportForFilter(Engine& engine, FilterPicture& picture);

}  // namespace qv
