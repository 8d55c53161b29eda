// Keeps typefaces open by name, for pictures that go back and forth between a few fonts.

#pragma once

#include <map>

#include "fonts/typeface.h"

namespace qv {

class TypefaceCache {
public:
    // As FontOpen.
    Status Open(std::string_view name, TpfFont& font, FaceStyles style = {});

    // Takes kDefaultTypeface in place of one that does not open.
    Status OpenOrDefault(std::string_view name, TpfFont& font, FaceStyles style = {});

private:
    std::map<std::pair<std::string, FaceStyles::Bits>, TpfFont> fonts_;
};

}  // namespace qv
