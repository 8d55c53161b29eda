// Lists of texts in the string table.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/file_dialog.h"
#include "platform/string_table.h"

namespace qv {

// The number of a list's first string. The string table lacks those that only absent dialogs use.
enum class ListId {
    None = 0,
    ReductionCodes = 11016,
    PaletteFilter = 11037,
    RasterUnits = 12000,
    Scalings = 12001,
    CurveQualities = 12004,
    TiffColourCounts = 12017,
    Angles = 12032,
    RotationTypeCodes = 12033,
    DirectionCodes = 12034,
    VectorUnits = 12039,
    ColourCounts = 12043,
    RasterUnitCodes = 12053,
    VectorUnitCodes = 12054,
    PenColours = 12057,
    PenColourCodes = 12058,
    PenWidths = 12060,
    PenNumbers = 12061,
    PglPenDefaults = 12063,
    PicPenDefaults = 12064,
    AllFilesFilter = 12070,
    EpsPreviews = 12077,
    EpsPreviewCodes = 12078,
    CurveQualityCodes = 12081,
    PcdResolutions = 12097,
    PcdResolutionCodes = 12098,
    AbsoluteUnits = 12100,
    AbsoluteUnitCodes = 12101,
    TiffFilter = 12500,
    RasterApplications = 12800,
    VectorApplications = 12900,
    TiffFlavours = 13700,
    TiffTypes = 13800,
    DisplayColourCounts = 14100,
    ClipboardFormatCodes = 14101,
    CellFonts = 14102,
    FaxQualityCodes = 14103,
    ColourModels = 14104,
    ForceCodes = 14105,
    FaxCards = 14400,
    FaxCardTypes = 14500,
    FaxCardExtensions = 14600,
};

// Items end at a '~', unless that would leave one empty. After a string that ends in '~' the list goes on in the next.
std::vector<std::string> ResListSplit(ListId list, std::string_view (*load)(int id) = LoadString);

// Empty when the list has no such item.
std::string ResListItem(ListId list, int index);

// Both compare in any letter case, and give kNoSelection for a text that is not there.
int ResListIndex(ListId list, std::string_view text);
int IndexOfText(const std::vector<std::string>& texts, std::string_view text);

// The list read as pairs of description and pattern.
std::vector<FileFilter> ResListFilters(ListId list);

}  // namespace qv
