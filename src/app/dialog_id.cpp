// The tables from dialog to template, and from format key to options dialog.

#include "app/dialog_id.h"

#include <algorithm>

#include "app/dialogs/layouts.h"
#include "base/tag_list.h"

namespace qv {
namespace {

using enum DialogId;
using enum FormatSide;

// Two constant tables are searched from top to bottom, one from a dialog to the function that
// builds its template, the other from a format's side and key to its options dialog. The fax type
// among the tags takes precedence over the second table. Whatever has no row gives an empty
// optional.
struct OptionsRow {
    FormatSide side;
    std::string_view key;
    DialogId dialog;
};

constexpr OptionsRow kOptionsDialogs[] = {
    {Source, "CGM", CgmSource},    {Source, "CLP", ClpSource},    {Source, "QDM", PixSource},
    {Source, "PIX", PixSource},    {Source, "PCD", PcdSource},    {Source, "PCL", PclSource},
    {Source, "PGL", PglPens},      {Source, "PIC", PicPens},      {Destination, "FAX", FaxDest},
    {Destination, "EPS", EpsDest}, {Destination, "ICO", IcoDest}, {Destination, "JPG", JpgDest},
    {Destination, "TIF", TifDest},
};

struct TemplateRow {
    DialogId dialog;
    // Holds the builder and not the template, so a template is made only when LoadDialogTemplate
    // asks, and anew for each call.
    DialogTemplate (*layout)();
};

constexpr TemplateRow kTemplates[] = {
    {About, AboutLayout},
    {RasterOptions, RasterOptionsLayout},
    {VectorOptions, VectorOptionsLayout},
    {Rotate, RotateLayout},
    {PicPens, PicPensLayout},
    {PglPens, PglPensLayout},
    {PixSource, PixSourceLayout},
    {ForceRaster, ForceRasterLayout},
    {PclSource, PclSourceLayout},
    {Contrast, ContrastLayout},
    {Colours, ColoursLayout},
    {CgmSource, CgmSourceLayout},
    {PcdSource, PcdSourceLayout},
    {ClpSource, ClpSourceLayout},
    {OpenFile, OpenFileLayout},
    {ConvertFrom, ConvertFromLayout},
    {ImportFile, ImportFileLayout},
    {PclFont, PclFontLayout},
    {CutPalette, CutPaletteLayout},
    {Folder, FolderLayout},
    {ImportProgress, ImportProgressLayout},
};

}  // namespace

bool HasTemplate(DialogId dialog) {
    return std::ranges::count(kTemplates, dialog, &TemplateRow::dialog) != 0;
}

std::optional<DialogTemplate> LoadDialogTemplate(DialogId dialog) {
    const auto* row = std::ranges::find(kTemplates, dialog, &TemplateRow::dialog);
    return row != std::end(kTemplates) ? std::optional{row->layout()} : std::nullopt;
}

std::optional<DialogId> FormatOptionsDialog(FormatSide side, std::string_view key, const TagList& tags) {
    // Has to come before the table. With FAXTYPE set to TIF, the destination TIF gives FaxDest and
    // not TifDest, and a fax type without a row, such as DCX, is found as well. The source side
    // ignores the tag.
    if (const auto faxType = TagGet(tags, "FAXTYPE");
        side == Destination && faxType && EqualsIgnoringCase(*faxType, key))
        return FaxDest;
    // The side is part of the match: PGL has options as a source, but none as a destination.
    for (const OptionsRow& row : kOptionsDialogs) {
        if (row.side == side && EqualsIgnoringCase(row.key, key))
            return row.dialog;
    }
    return std::nullopt;
}

}  // namespace qv
