// A bitmap typeface held whole in memory, to be added to or scaled and then stored.

#pragma once

#include <map>

#include "fonts/typeface.h"

namespace qv {

// The data of BitmapBand operators.
using BitmapGlyph = std::vector<ByteVector>;

struct BitmapTypeface {
    TpfHeader header;
    std::vector<TpfWidthEntry> widths;
    std::map<std::uint8_t, BitmapGlyph> glyphs;
};

Status BitmapTypefaceLoad(const TpfFont& font, BitmapTypeface& face);

// Writes the typeface `fileName` of the home directory. Whoever has the old file open keeps it.
Status BitmapTypefaceStore(const BitmapTypeface& face, std::string_view fileName);

// The same under a new `fileName`, which starts like `fontName`.
Status BitmapTypefaceStoreNew(const BitmapTypeface& face, std::string_view fontName, std::string& fileName);

}  // namespace qv
