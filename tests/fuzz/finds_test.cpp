// Small files that once crashed the program or cost it dearly. Some tell only under the sanitizers.

#include "fuzz/targets/conversion.h"
#include "support/bytes.h"
#include "support/qdm_file.h"
#include "support/seeds.h"

namespace qv {
namespace {

struct Find {
    const char* what;
    const char* sourceKey;
    ByteVector file;
    Status status;
    const char* destinationKey = "BMP";
    const char* settings = "";
};

ByteVector QdmOfEmptyPages() {
    QdmFile file = QdmFile::Raster(1, 1).AddRows({"#"});
    for (int page = 0; page < 3; ++page)
        file.Add(op::Page{PageGeometry{500, 60000}});
    return file.Data();
}

std::vector<Find> Finds() {
    return {
        {"a header and no pixels", "PCX",
         ByteBuilder{}.U8(10, 5, 1, 1).U16(0, 0, 7, 7).PadTo(65).U8(1).U16(2).PadTo(128), Status::UnexpectedEnd},
        {"one row of 60,000", "QDM", QdmFile::Raster(60000, 60000).AddRows({"#"}).Data(), Status::UnexpectedEnd},
        {"pages that are huge only together", "QDM", QdmOfEmptyPages(), Status::UnexpectedEnd, "QDM"},
    };
}

TEST(Finds, EachGivesItsResult) {
    for (const Find& find : Finds()) {
        KeepSourceSeed(find.sourceKey, find.file);
        EXPECT_EQ(RunConversion({find.sourceKey, find.destinationKey, find.settings, find.file}), find.status)
            << find.sourceKey << ": " << find.what;
    }
}

}  // namespace
}  // namespace qv
