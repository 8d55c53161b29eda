// The layouts of the program's dialogs, which are written in resources/dialogs.

#pragma once

#include "platform/dialog/control.h"

namespace qv {

DialogTemplate RasterOptionsLayout();
DialogTemplate VectorOptionsLayout();
DialogTemplate ContrastLayout();
DialogTemplate ColoursLayout();
DialogTemplate RotateLayout();
DialogTemplate ForceRasterLayout();

DialogTemplate CgmSourceLayout();
DialogTemplate ClpSourceLayout();
DialogTemplate PcdSourceLayout();
DialogTemplate PixSourceLayout();
DialogTemplate PicPensLayout();
DialogTemplate PglPensLayout();
DialogTemplate PclSourceLayout();

DialogTemplate OpenFileLayout();
DialogTemplate ConvertFromLayout();
DialogTemplate ImportFileLayout();
DialogTemplate PclFontLayout();
DialogTemplate CutPaletteLayout();
DialogTemplate FolderLayout();

DialogTemplate AboutLayout();
DialogTemplate ImportProgressLayout();

// It has twice the pixels of its control, so that it stays sharp on a dense screen.
ControlImage AboutLogo();

}  // namespace qv
