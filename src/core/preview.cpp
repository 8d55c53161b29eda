// Asking the real writer for its black and white.

#include "core/preview.h"

#include <cstdio>

#include "base/memory_stream.h"
#include "writers/writer_table.h"

namespace qv {
namespace {

// Finds the colours that a writer uses for black and white and hands them to the writer of a
// preview. PlanOpenPreviewDest has AskRealWriter open the real writer on copies of the Devices,
// read its palette and close it, then passes the pair on as tags while it opens the view. Without
// a usable pair the defaults in Inks stand.
struct Inks {
    Rgb black = kBlack;
    Rgb white = kWhite;
};

std::string HexRgb(Rgb colour) {
    char text[sizeof "RRGGBB"];
    std::snprintf(text, sizeof text, "%2.2X%2.2X%2.2X", colour.red, colour.green, colour.blue);
    return text;
}

// The writer is opened on a scratch Stream, with the view's settings under its own key.
Status AskRealWriter(const Device& source, const Device& view, const WriterRecord& writer, Inks& inks) {
    // Declared, like scratch, before the Devices that point at it, so both outlive them even when
    // a failed open returns early.
    TagList tags;
    TagLoadFormatKeys(*source.tags, tags, source.key, writer.key, view.key);
    MemoryStream scratch;
    Device realSource = DeviceClone(source);
    Device real = DeviceClone(view);
    realSource.tags = real.tags = &tags;
    real.key = writer.key;
    real.stream = &scratch;
    QV_TRY(writer.open(realSource, real));
    TagLoadFormatKeys(tags, *source.tags, source.key, view.key, writer.key);

    const PaletteInfo& info = real.paletteInfo;
    // Indexes 0 and 1 fit a palette of two entries but not an empty one.
    if (info.blackIndex != info.whiteIndex && std::max(info.blackIndex, info.whiteIndex) < real.palette.size())
        inks = {real.palette[info.blackIndex], real.palette[info.whiteIndex]};
    return DriverClose(real);
}

}  // namespace

Status PlanOpenPreviewDest(Device& source, Device& view, std::string_view realKey, WriterOpen* openView) {
    const std::optional<WriterRecord> writer = WriterLookup(realKey, *source.tags);
    if (!writer)
        return Status::UnsupportedDestination;
    Inks inks;
    QV_TRY(AskRealWriter(source, view, *writer, inks));
    // Destroyed on return, so openView has to read the two tags while it runs.
    const std::unique_ptr<TagList> scope = TagListPushChild(*source.tags);
    TagSet(*scope, "PREVIEWFRGD", HexRgb(inks.black));
    TagSet(*scope, "PREVIEWBKGD", HexRgb(inks.white));
    return openView(source, view);
}

}  // namespace qv
