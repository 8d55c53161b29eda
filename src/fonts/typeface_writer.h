// Writing typeface files: create an IFile of kTpfFileType, add the glyphs, then finish it.

#pragma once

#include <functional>

#include "fonts/typeface.h"

namespace qv {

// `write` puts the glyph's operators into the stream.
Status TpfWriteGlyph(IFile& file, std::uint8_t code, const std::function<Status(OpStream&)>& write);

// Adds the header, with the count of `widths`, and the width table, and closes the file.
Status TpfFinish(IFile& file, const TpfHeader& header, std::span<const TpfWidthEntry> widths);

}  // namespace qv
