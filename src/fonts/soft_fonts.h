// The catalogue of PCL soft fonts, SOFTFNT.HDR. A downloaded font outlives its conversion, as it would stay in a
// printer.

#pragma once

#include <array>
#include <optional>

#include "base/tag_list.h"
#include "platform/file.h"

namespace qv {

// What PCL selects a font by. The values are those of a printer that has just been reset.
struct FontTraits {
    std::uint8_t orientation = 0;
    std::uint8_t spacing = 0;  // 1 is proportional.
    std::uint16_t symbolSet = 277;
    std::uint16_t pitch = 120;  // In quarter dots, as is the height.
    std::uint16_t height = 200;
    std::uint8_t style = 0;
    std::int8_t weight = 0;
    std::uint8_t typeface = 3;

    bool IsProportional() const { return spacing != 0; }

    friend bool operator==(const FontTraits&, const FontTraits&) = default;
};

// Fonts that come with the program have these ids, and belong to no print file.
constexpr int kFirstReservedFontId = -124;
constexpr int kLastReservedFontId = -100;

constexpr bool IsReservedFontId(int id) {
    return id >= kFirstReservedFontId && id <= kLastReservedFontId;
}

// The page in dots that fonts are downloaded for. A record with another size is a scaled copy.
constexpr std::int32_t kPclPageWidth = 2550;
constexpr std::int32_t kPclPageHeight = 3300;

struct SoftFontDesc {
    std::int16_t id = 0;
    bool deleted = false;
    std::uint16_t cellWidth = 0;  // In dots, as are the advances.
    FontTraits traits;
    std::string fileName;  // Of the typeface, without directory or extension.
    std::array<std::uint8_t, 256> advances{};
    std::string sourcePath;  // As SfSourcePath gives it.
    std::int32_t pageHeight = kPclPageHeight;
    std::int32_t pageWidth = kPclPageWidth;
    std::array<std::uint8_t, 32> printed{};  // A bit for each character.

    bool IsScaledCopy() const { return pageWidth != kPclPageWidth || pageHeight != kPclPageHeight; }

    friend bool operator==(const SoftFontDesc&, const SoftFontDesc&) = default;
};

// The place of a record, which stays the same until the catalogue is rebuilt.
using SoftFontIndex = std::size_t;

// An open catalogue. Other processes wait until it is closed or destroyed, and only closing stores its changes.
struct SoftFontRegistry {
    File lock;
    std::vector<SoftFontDesc> records;
    bool changed = false;
    bool refused = false;  // The catalogue is there but could not be read, so it is never written.
};

// How a record names a print file: by its whole path, or as much of the path's end as the record holds.
std::string SfSourcePath(const std::string& path);

// The same font from the same print file, at whatever scale.
bool SfDescMatch(const SoftFontDesc& a, const SoftFontDesc& b);

// Purges the catalogue when the tag PCLCLEANHDR is set. With BadSoftFontCatalogue it is open all the same, and holds
// the records that were whole. One that is no ordinary file or cannot be read is open, empty and refused, with its
// error.
Status SfRegOpen(SoftFontRegistry& registry, const TagList& tags);
Status SfRegClose(SoftFontRegistry& registry);

// These find neither deleted records nor, unless asked for by name or size, scaled copies. Of several the newest
// counts.
std::optional<SoftFontIndex> SfRegFind(const SoftFontRegistry& registry, int id,
                                       std::optional<std::string_view> sourcePath = {});
std::optional<SoftFontIndex> SfRegFindFile(const SoftFontRegistry& registry, std::string_view typefaceName);
std::optional<SoftFontIndex> SfRegFindSame(const SoftFontRegistry& registry, const SoftFontDesc& desc);
std::vector<SoftFontIndex> SfRegOriginals(const SoftFontRegistry& registry);

// Replaces the record of the same font and page size, or appends one. OutOfBounds when the catalogue is full.
Status SfRegPut(SoftFontRegistry& registry, const SoftFontDesc& desc, SoftFontIndex& index);

void SfRegMarkChar(SoftFontRegistry& registry, SoftFontIndex index, std::uint8_t code);
void SfRegDelete(SoftFontRegistry& registry, SoftFontIndex index);

// Deletes them with their typeface files, for a font whose glyphs have changed.
void SfRegDeleteScaledCopies(SoftFontRegistry& registry, const SoftFontDesc& desc);

// Deletes the records whose typeface files are gone.
void SfRegPurge(SoftFontRegistry& registry);

// Removes the fonts that those print files downloaded, or all downloaded fonts, together with their typeface files.
// A catalogue that cannot be read is left as it was, with its fonts.
Status SfCatRebuild(const std::optional<std::vector<std::string>>& printFiles = {});

}  // namespace qv
