// The dialogs, their templates, and which of them holds the options of a format.

#pragma once

#include <optional>
#include <string_view>

#include "platform/dialog/control.h"

namespace qv {

struct TagList;

enum class DialogId {
    About = 200,
    RasterOptions = 202,
    VectorOptions = 203,
    Remap = 205,
    Rotate = 206,
    FailureDetails = 207,
    FaxCard = 208,
    AppType = 212,
    PicPens = 213,
    PglPens = 214,
    PixSource = 215,
    FaxDest = 220,
    TifDest = 221,
    EpsDest = 222,
    TiffName = 223,
    ForceRaster = 224,
    PclSource = 225,
    Contrast = 229,
    Colours = 230,
    CgmSource = 232,
    GenericOptions = 235,
    ConvertQuery = 236,
    IcoDest = 238,
    JpgDest = 239,
    PcdSource = 240,
    ClpSource = 243,

    // These are known only by name.
    OpenFile,
    ConvertFrom,
    ImportFile,
    SaveAsFile,
    ConvertTo,
    ExportFile,
    PclFont,
    CutPalette,
    TiffSample,
    Folder,
    ImportProgress,
    ConvertProgress,
};

// A dialog without a template ends at once, as if cancelled.
bool HasTemplate(DialogId dialog);
std::optional<DialogTemplate> LoadDialogTemplate(DialogId dialog);

enum class FormatSide { Source, Destination };

// The options of a CUT source are its palette file, which has a file dialog instead.
std::optional<DialogId> FormatOptionsDialog(FormatSide side, std::string_view key, const TagList& tags);

}  // namespace qv
