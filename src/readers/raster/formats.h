// The readers of paint programs' files and of photographs.

#pragma once

#include "picture/device.h"

namespace qv {

Status CutOpen(Device& source);
Status DcxOpen(Device& source);
Status GemImgOpen(Device& source);
Status GifOpen(Device& source);
Status IcoOpen(Device& source);
Status IlbmOpen(Device& source);
Status JpegOpen(Device& source);
Status MacPaintOpen(Device& source);
Status MspOpen(Device& source);
Status PcdOpen(Device& source);
Status PcxOpen(Device& source);
Status SbpOpen(Device& source);
Status SunOpen(Device& source);
Status TgaOpen(Device& source);

}  // namespace qv
