// The catalogue of soft fonts.

#include "fonts/soft_fonts.h"

#include <filesystem>
#include <future>

#include "base/path.h"
#include "platform/home.h"
#include "support/bytes.h"
#include "support/device.h"
#include "support/files.h"

namespace qv {
namespace {

// Exercises the soft font catalogue in the home directory: its stored layout, lookups, rebuilding,
// recovery from damage and use by several threads. Add opens the registry, puts one record with an
// empty typeface file beside it and closes it again, while Ids reads the records back. All tests
// use the same catalogue path, so TearDown deletes the catalogue and the typeface files.
class SoftFonts : public testing::Test {
protected:
    void TearDown() override {
        FileDelete(catalogue);
        for (const std::string& name : FindFiles(HomeDirectory(), "SF*.tpf"))
            FileDelete(HomeDirectory() + name);
    }

    // With an empty typeface file.
    SoftFontDesc Add(int id, const std::string& printFile) {
        SoftFontRegistry registry;
        EXPECT_OK(SfRegOpen(registry, tags));
        // The file is numbered by the records already present, so the first font gets SF0. The
        // numbers stay distinct only if nobody else adds a record between open and close.
        const SoftFontDesc desc{.id = static_cast<std::int16_t>(id),
                                .fileName = "SF" + std::to_string(registry.records.size()),
                                .sourcePath = SfSourcePath(printFile)};
        SoftFontIndex index = 0;
        EXPECT_OK(SfRegPut(registry, desc, index));
        EXPECT_EQ(ReplaceWholeFile(HomeDirectory() + desc.fileName + ".tpf", {}), 0);
        EXPECT_OK(SfRegClose(registry));
        return desc;
    }

    std::vector<int> Ids() {
        SoftFontRegistry registry;
        // Opens with the fixture's tags, so a test that sets PCLCLEANHDR sees its effect in the
        // next call.
        EXPECT_OK(SfRegOpen(registry, tags));
        std::vector<int> ids;
        for (const SoftFontIndex index : SfRegOriginals(registry))
            ids.push_back(registry.records[index].id);
        return ids;
    }

    TagList tags;
    std::string catalogue = HomeDirectory() + "SOFTFNT.HDR";
};

TEST_F(SoftFonts, RecordsHaveTheirStoredLayout) {
    EXPECT_THAT(Ids(), testing::IsEmpty());
    EXPECT_FALSE(FileExists(catalogue));
    Add(5, "/a.pcl");
    ByteBuilder expected;
    // Two leading bytes come before the record, hence each "2 +". Within the record the file name
    // follows 14 + 4 = 18 bytes, the print file stands at 283, and the whole takes 404.
    expected.U16(0, 5, 0, 0, 0, 277, 120, 200).U8(0, 0, 3, 0).Text("SF0").PadTo(2 + 283).Text("/a.pcl").PadTo(2 + 364);
    EXPECT_EQ(ReadWholeFile(catalogue), expected.U32(3300, 2550).PadTo(2 + 404).Data());
}

TEST_F(SoftFonts, AnIdBelongsToItsPrintFileUnlessReserved) {
    // At most 364 - 283 = 81 bytes hold the print file, but these paths have 107 characters and
    // differ only near the end. SfSourcePath must still keep them apart.
    const std::string deep = "/" + std::string(100, 'd');
    Add(1, deep + "/a.pcl");
    SoftFontDesc second = Add(1, deep + "/b.pcl");
    Add(-110, "/a.pcl");
    SoftFontRegistry registry;
    ASSERT_OK(SfRegOpen(registry, tags));
    EXPECT_EQ(SfRegFind(registry, 1, SfSourcePath(deep + "/a.pcl")), 0U);
    // Without a print file the later of the two fonts with this id is found. The reserved id below
    // is found whatever the path.
    EXPECT_EQ(SfRegFind(registry, 1), 1U);
    EXPECT_EQ(SfRegFind(registry, 1, "/c.pcl"), std::nullopt);
    EXPECT_EQ(SfRegFind(registry, -110, "/c.pcl"), 2U);
    EXPECT_EQ(SfRegFindFile(registry, "/x/sf1.TPF"), 1U);
}

TEST_F(SoftFonts, RebuildingAndPurgingDropFonts) {
    for (const int id : {1, 2, 3, -100})
        Add(id, "/" + std::to_string(id));
    EXPECT_OK(SfCatRebuild(std::vector<std::string>{"/2"}));
    EXPECT_THAT(Ids(), testing::ElementsAre(1, 3, -100));

    // SF0 belongs to id 1. With the tag set, opening drops a font whose typeface file is gone.
    FileDelete(HomeDirectory() + "SF0.tpf");
    SetTags(tags, "PCLCLEANHDR=1");
    EXPECT_THAT(Ids(), testing::ElementsAre(3, -100));

    // Without a list, all fonts go but the one with the reserved id, along with their typeface
    // files.
    EXPECT_OK(SfCatRebuild());
    EXPECT_THAT(Ids(), testing::ElementsAre(-100));
    EXPECT_THAT(FindFiles(HomeDirectory(), "SF*.tpf"), testing::ElementsAre("SF3.tpf"));
}

TEST_F(SoftFonts, AClearedOrCutCatalogueIsUsableAgain) {
    Add(1, "/a");
    EXPECT_OK(SfCatRebuild());
    EXPECT_OK(SfCatRebuild());
    Add(2, "/a");
    Add(3, "/a");
    // Two records end at 2 + 2 * 404 = 810 bytes, so 500 keeps the first whole and cuts the
    // second.
    ReplaceWholeFile(catalogue, Bytes{*ReadWholeFile(catalogue)}.first(500));
    EXPECT_EQ(SfCatRebuild(), Status::BadSoftFontCatalogue);
    SoftFontRegistry registry;
    EXPECT_EQ(SfRegOpen(registry, tags), Status::BadSoftFontCatalogue);
    // Closing after the reported damage writes back what could be read, so the next open succeeds
    // with the first record.
    EXPECT_OK(SfRegClose(registry));
    EXPECT_THAT(Ids(), testing::ElementsAre(2));
}

// Whatever stands in its place is left as it was, and so are the typeface files of the fonts it may hold.
TEST_F(SoftFonts, OneThatCannotBeReadIsNeverWritten) {
    const ScratchDir dir;
    const std::pair<const char*, std::string> cases[] = {
        {"pipe", "mkfifo"}, {"folder", "mkdir"}, {"link to /dev/zero", "ln -s /dev/zero"}};
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        Add(1, "/a");
        FileDelete(catalogue);
        ASSERT_EQ(dir.Run(Concat(make, " '", catalogue, "'")), 0);
        // symlink_status does not follow links, so a link replaced by a regular file would be
        // noticed.
        const auto type = std::filesystem::symlink_status(catalogue).type();
        SoftFontRegistry registry;
        EXPECT_NE(SfRegOpen(registry, tags), Status::Ok);
        SoftFontIndex index = 0;
        // A record can still be put after the failed open, but closing must not write it over what
        // stands there.
        EXPECT_OK(SfRegPut(registry, {.id = 2, .fileName = "SF9"}, index));
        EXPECT_OK(SfRegClose(registry));
        EXPECT_NE(SfCatRebuild(), Status::Ok);
        EXPECT_EQ(std::filesystem::symlink_status(catalogue).type(), type);
        EXPECT_THAT(FindFiles(HomeDirectory(), "SF*.tpf"), testing::ElementsAre("SF0.tpf"));
        std::filesystem::remove_all(catalogue);
    }
}

TEST_F(SoftFonts, UsersSideBySideLoseNothing) {
    {
        // The destructor of a future from std::async waits for its task, so leaving this block
        // waits for all users before the ids are counted.
        std::vector<std::future<SoftFontDesc>> users;
        for (int id = 0; id < 100; ++id)
            users.push_back(std::async(std::launch::async, [this, id] { return Add(id, "/a"); }));
    }
    EXPECT_THAT(Ids(), testing::SizeIs(100));
}

}  // namespace
}  // namespace qv
