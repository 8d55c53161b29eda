// Windows metafiles, with or without the placeable header.

#pragma once

#include "picture/device.h"

namespace qv {

// Converts the whole picture.
Status WmfReadOpen(Device& source);

// Gives the Device a metafile's font table: the stock fonts, then the installed TrueType faces.
void WmfLoadFontTable(Device& device);

// Appends the name of each font that the metafile creates, once, with " italic" and " BOLD" where they apply.
Status WmfListFonts(const std::string& path, std::vector<std::string>& names);

}  // namespace qv
