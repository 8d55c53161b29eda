// The readers of other systems' metafiles and drawings.

#pragma once

#include "picture/device.h"

namespace qv {

Status CgmOpen(Device& source);   // Computer Graphics Metafiles in the binary encoding.
Status ClpOpen(Device& source);   // Windows clipboard files.
Status DrwOpen(Device& source);   // Micrografx drawings.
Status EpsOpen(Device& source);   // The previews of Encapsulated PostScript files.
Status GemOpen(Device& source);   // GEM metafiles.
Status GocaOpen(Device& source);  // IBM GOCA graphics.
Status PictOpen(Device& source);  // Macintosh QuickDraw pictures.
Status PixOpen(Device& source);   // PIX text screens and tiled pictures.
Status WpgOpen(Device& source);   // WordPerfect graphics.

}  // namespace qv
