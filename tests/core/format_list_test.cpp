// The lists of formats, and aliases.

#include "core/format_list.h"

#include "support/device.h"

namespace qv {
namespace {

// Checks how format lists are built from fixed strings and changed by REMOVE_ and ALIAS_ tags, and
// how an alias leads to a format key. KeysOf joins the keys in list order, so one comparison
// covers both the choice of formats and their sorting.
std::string KeysOf(const std::vector<FormatEntry>& formats) {
    std::string keys;
    for (const FormatEntry& format : formats)
        keys += format.key + ' ';
    return keys;
}

TEST(FormatList, IsSortedByKey) {
    const TagList tags;
    const std::vector<FormatEntry> sources = FormatListBuild(tags, kSourceFormatStrings);
    ASSERT_EQ(sources.size(), 43U);
    EXPECT_THAT(KeysOf(sources), testing::HasSubstr("IFF IMG JPG"));
    EXPECT_EQ(sources[6].number, 213);
    EXPECT_EQ(sources.back().kind, FormatKind::Metafile);
    EXPECT_EQ(KeysOf(FormatListBuild(tags, kDestinationFormatStrings)), "BMP QDM WMF ");
}

TEST(FormatList, TagsAddAndRemoveEntries) {
    TagList tags;
    SetTags(tags, "REMOVE_QDM=1 REMOVE_BMP=1 ALIAS_BMP_XYZ=1 ALIAS_WMF_APM=1 ALIAS_WMF_TOOLONG=1 ALIAS_WMF_OLD=1");
    TagSet(tags, "ALIAS_WMF_OLD", "");
    const std::vector<FormatEntry> formats = FormatListBuild(tags, kDestinationFormatStrings);
    // TOOLONG gives no entry, and neither does the deleted OLD. XYZ stays although BMP itself is
    // removed, and keeps BMP's name and kind.
    ASSERT_EQ(KeysOf(formats), "APM WMF XYZ ");
    EXPECT_EQ(formats[2].name, "Windows/OS2 Bitmap");
    EXPECT_EQ(formats[2].kind, FormatKind::Raster);
}

TEST(FormatList, AliasesResolveInTheInnermostScope) {
    TagList tags;
    const auto resolved = [&](std::string key) { return FormatResolveAlias(tags, key) ? key : "unchanged " + key; };
    EXPECT_EQ(resolved("fax"), "unchanged fax");
    const auto request = TagListPushChild(tags);
    SetTags(tags, "ALIAS_TIF_TIFF=1 ALIAS_FAX_G3=1 FAXTYPE=JTF");
    EXPECT_EQ(resolved("tiff"), "TIF");
    // G3 takes two steps: the alias leads to FAX, and FAXTYPE then turns that into JTF.
    EXPECT_EQ(resolved("G3"), "JTF");
    EXPECT_EQ(resolved("TIF"), "unchanged TIF");
}

}  // namespace
}  // namespace qv
