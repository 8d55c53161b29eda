// QDM, the program's own picture file: an indexed file that holds a Device's description and its operators.

#pragma once

#include "base/indexed_file.h"
#include "picture/device.h"

namespace qv {

constexpr std::uint16_t kQdmFileType = kIFileLongSizes | 1;

// The entries.
constexpr std::uint16_t kQdmHeader = 1;
constexpr std::uint16_t kQdmPalette = 2;
constexpr std::uint16_t kQdmCapList = 3;
constexpr std::uint16_t kQdmFonts = 4;
constexpr std::uint16_t kQdmTextWindow = 5;
constexpr std::uint16_t kQdmOperators = 100;

Status EncodeQdmHeader(const Device& device, ByteVector& header);

// WrongFlavour when it is too short. Nothing else is checked.
Status DecodeQdmHeader(Bytes header, Device& device);

ByteVector EncodeQdmFonts(std::span<const FontEntry> fonts);
std::vector<FontEntry> DecodeQdmFonts(Bytes entry);

}  // namespace qv
