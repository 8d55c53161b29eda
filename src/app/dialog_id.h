// The numbered dialogs, and which of them holds the options of a format.

#pragma once

#include <optional>
#include <string_view>

namespace qv {

struct TagList;

enum class DialogId {
    About = 200,
    RasterOptions = 202,
    VectorOptions = 203,
    PicPens = 213,
    PglPens = 214,
    PixSource = 215,
    FaxDest = 220,
    TifDest = 221,
    EpsDest = 222,
    PclSource = 225,
    CgmSource = 232,
    ConvertQuery = 236,
    IcoDest = 238,
    JpgDest = 239,
    PcdSource = 240,
    ClpSource = 243,
};

// A dialog without a template ends at once, as if cancelled.
bool HasTemplate(DialogId dialog);

enum class FormatSide { Source, Destination };

// The options of a CUT source are its palette file, which has a file dialog instead.
std::optional<DialogId> FormatOptionsDialog(FormatSide side, std::string_view key, const TagList& tags);

}  // namespace qv
