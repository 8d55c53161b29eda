// The one list of source formats.

#include "readers/reader_table.h"

#include <algorithm>

#include "readers/metafile/qdm.h"
#include "readers/raster/bmp.h"

namespace qv {
namespace {

constexpr ReaderRow kReaderTable[] = {
    // Raster pictures
    {"BMP RLE", BmpOpen},

    // TIFF

    // Fax and document images

    // Metafiles and drawings

    // CAD, plotter, text and printer files

    // Our own intermediate file, and the sources that are no file
    {"QDM", QdmReadOpen},
};

}  // namespace

std::span<const ReaderRow> ReaderTable() {
    return kReaderTable;
}

std::optional<ReaderRecord> ReaderLookup(std::string_view key, const TagList& tags) {
    const std::string wanted = ResolveFormatKey(key, tags);
    for (const ReaderRow& row : kReaderTable) {
        if (std::ranges::count(Split(row.keys, ' '), wanted) > 0)
            return ReaderRecord{row.open, wanted};
    }
    return std::nullopt;
}

}  // namespace qv
