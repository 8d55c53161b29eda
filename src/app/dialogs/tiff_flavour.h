// Custom TIFF flavours: the layout of a sample file, as a text.

#pragma once

#include "app/dialogs/dialogs.h"

namespace qv {

// The flavour text has the byte order, the depth, a class letter, the compression, "-tag" for what the sample lacks
// and "+tag,type,count,value..." for what it has. Only the first directory is read.
Status AnalyzeTiffFile(const std::string& path, std::string& flavour);

// Asks for a sample and a name, stores the flavour, and selects it in the dialog's list. False when none was made.
bool TiffCustomFlavor(Engine& engine, Dialog& dialog);

}  // namespace qv
