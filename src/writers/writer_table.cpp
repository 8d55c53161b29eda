// The table of writers.

#include "writers/writer_table.h"

#include "writers/bmp.h"
#include "writers/cgm.h"
#include "writers/cmf/cmf.h"
#include "writers/dib.h"
#include "writers/nul.h"
#include "writers/qdm.h"
#include "writers/wmf/wmf.h"
#include "writers/wpg.h"

namespace qv {
namespace {

// Finds the function that begins a file of a given format. WriterLookup resolves the key through
// the tags, then searches this table before the caller's display rows, so a file writer wins over
// a display writer of the same key.
constexpr WriterRow kWriters[] = {
    {"NUL", NulBegin}, {"WMF", WmfBegin}, {"CMF", CmfBegin}, {"BMP", BmpBegin},
    {"QDM", QdmBegin}, {"DIB", DibBegin}, {"CGM", CgmBegin}, {"WPG", WpgBegin},
};

}  // namespace

std::span<const WriterRow> WriterTable() {
    return kWriters;
}

std::optional<WriterRecord> WriterLookup(std::string_view key, const TagList& tags,
                                         std::span<const WriterRow> displayRows) {
    const std::string name = ResolveFormatKey(key, tags);
    for (const std::span<const WriterRow> rows : {WriterTable(), displayRows}) {
        for (const WriterRow& row : rows) {
            // The record takes the table's spelling of the key, so "wpg" comes back as "WPG".
            if (EqualsIgnoringCase(row.key, name))
                return WriterRecord{row.open, std::string{row.key}};
        }
    }
    return std::nullopt;
}

}  // namespace qv
