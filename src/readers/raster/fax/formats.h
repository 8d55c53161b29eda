// The readers of fax files and of scanned documents.

#pragma once

#include "picture/device.h"

namespace qv {

// Group 3 data, bare or behind a header.
Status RawG3Open(Device& source);
Status AdtOpen(Device& source);
Status BrkOpen(Device& source);
Status CfpOpen(Device& source);
Status EzfOpen(Device& source);
Status F96Open(Device& source);
Status GamOpen(Device& source);
Status JtfOpen(Device& source);
Status MifOpen(Device& source);
Status OazOpen(Device& source);
Status PrdOpen(Device& source);
Status RicOpen(Device& source);
Status SciOpen(Device& source);
Status SmfOpen(Device& source);
Status TefOpen(Device& source);
Status WpfOpen(Device& source);

// Fax files that frame their rows or pages.
Status CanOpen(Device& source);
Status CpfOpen(Device& source);
Status DxnOpen(Device& source);
Status JetOpen(Device& source);
Status TbfOpen(Device& source);
Status TgsOpen(Device& source);

// Group 4 data behind a header.
Status AttOpen(Device& source);
Status CalsOpen(Device& source);
Status Ed5Open(Device& source);
Status KfxOpen(Device& source);

// Other document images.
Status CprOpen(Device& source);
Status DbxOpen(Device& source);
Status GedOpen(Device& source);
Status IocaOpen(Device& source);

}  // namespace qv
