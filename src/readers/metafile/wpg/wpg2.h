// The records of WordPerfect graphics of version 2.

#pragma once

#include "base/fields.h"
#include "picture/device.h"

namespace qv {

// The colours of version 1, and of the bitmaps of version 2 that bring none, in the resource file.
constexpr std::uint16_t kWpgDefaultPaletteId = 136;

// A number of one, three or five bytes, as both versions store their lengths.
std::uint32_t WpgReadLength(FieldReader& in);

// The pitch for a resolution, rounded up; the default for none.
std::uint16_t WpgPitch(int unitsPerInch);

// The Stream stands at the first record.
Status Wpg2Read(Device& source);

}  // namespace qv
