// Tables of small files, each with the picture or the error that it must give.

#pragma once

#include "support/bytes.h"
#include "support/device.h"

namespace qv {

using Rows = std::vector<std::string>;

// A file that ends before its picture converts to the rows it holds, and says so.
enum class Ending { Whole, Cut };

struct GoodFile {
    const char* what;
    ByteVector bytes;
    Rows rows;
    Ending ending = Ending::Whole;
};

inline bool SaysCutShort(const RasterResult& result) {
    return std::ranges::find(result.warnings, Warning::CutShort) != result.warnings.end();
}

struct BadFile {
    const char* what;
    ByteVector bytes;
    Status status;
};

inline ByteBuilder BigEndian() {
    return ByteBuilder{std::endian::big};
}

inline ByteVector CutShort(ByteVector bytes, std::size_t missing) {
    bytes.resize(bytes.size() - missing);
    return bytes;
}

inline ByteVector Patched(ByteVector bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

// In one band and in bands of one row, which shows state that is lost between bands.
inline void ExpectPictures(std::string_view key, std::initializer_list<GoodFile> files) {
    for (const GoodFile& file : files) {
        for (const char* settings : {"", "BUFFERSIZE=1"}) {
            SCOPED_TRACE(Concat(key, ": ", file.what, " ", settings));
            const RasterResult result = ReadRaster(key, file.bytes, settings);
            EXPECT_OK(result.status);
            EXPECT_EQ(result.pages.size() == 1 ? result.pages[0].Rows() : Rows{}, file.rows);
            EXPECT_EQ(SaysCutShort(result), file.ending == Ending::Cut);
        }
    }
}

inline void ExpectErrors(std::string_view key, std::initializer_list<BadFile> files) {
    for (const BadFile& file : files)
        EXPECT_EQ(ReadRaster(key, file.bytes).status, file.status) << key << ": " << file.what;
}

inline std::vector<Rows> PagesOf(const RasterResult& result) {
    EXPECT_OK(result.status);
    std::vector<Rows> pages;
    for (const Picture& page : result.pages)
        pages.push_back(page.Rows());
    return pages;
}

// What the reader's open leaves in the Device.
inline DeviceFields Described(std::string_view key, ByteVector bytes, std::string_view settings = {}) {
    TestDevice source{key, std::move(bytes), settings};
    EXPECT_OK(OpenReader(source));
    return static_cast<const DeviceFields&>(source);
}

}  // namespace qv
