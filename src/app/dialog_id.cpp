// The table from format key to options dialog.

#include "app/dialog_id.h"

#include <algorithm>

#include "base/tag_list.h"

namespace qv {
namespace {

using enum DialogId;
using enum FormatSide;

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

constexpr DialogId kWithoutTemplate[] = {FaxDest, TifDest, EpsDest, ConvertQuery, IcoDest, JpgDest};

}  // namespace

bool HasTemplate(DialogId dialog) {
    return std::ranges::count(kWithoutTemplate, dialog) == 0;
}

std::optional<DialogId> FormatOptionsDialog(FormatSide side, std::string_view key, const TagList& tags) {
    if (const auto faxType = TagGet(tags, "FAXTYPE");
        side == Destination && faxType && EqualsIgnoringCase(*faxType, key))
        return FaxDest;
    for (const OptionsRow& row : kOptionsDialogs) {
        if (row.side == side && EqualsIgnoringCase(row.key, key))
            return row.dialog;
    }
    return std::nullopt;
}

}  // namespace qv
