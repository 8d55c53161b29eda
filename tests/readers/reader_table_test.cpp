// Finding a reader by format key.

#include "readers/reader_table.h"

#include "readers/raster/fax/formats.h"
#include "readers/raster/raster_reader.h"
#include "readers/raster/tiff/tiff.h"
#include "support/device.h"

namespace qv {
namespace {

TEST(ReaderLookup, FindsTheFirstRowWithTheWholeKeyAfterItsAlias) {
    const struct {
        std::string_view key;
        std::string_view settings;
        ReaderOpen* open;  // Null when no row has the key.
        std::string_view found;
    } cases[] = {
        {"tif", "", RasterOpen<TiffOpen>, "TIF"},
        {"001", "", RasterOpen<RicOpen>, "001"},  // RIC and EZF files both end in .001; the key means RIC.
        {"ABC", "ABC=FAX FAXTYPE=SMF", RasterOpen<SmfOpen>, "SMF"},
        {"abc", "ABC=fax FAXTYPE=smf", RasterOpen<SmfOpen>, "SMF"},
        {"ABC", "ABC=FAX", nullptr, ""},
        {"TIF", "TIF=FAX", RasterOpen<TiffOpen>, "TIF"},
        {"TIFF", "", nullptr, ""},
        {"TI", "", nullptr, ""},
        {"", "", nullptr, ""},
    };
    for (const auto& [key, settings, open, found] : cases) {
        SCOPED_TRACE(testing::Message() << key << " " << settings);
        TagList tags;
        SetTags(tags, settings);
        const std::optional<ReaderRecord> reader = ReaderLookup(key, tags);
        ASSERT_EQ(reader.has_value(), open != nullptr);
        if (reader) {
            EXPECT_EQ(reader->open, open);
            EXPECT_EQ(reader->key, found);
        }
    }
}

}  // namespace
}  // namespace qv
