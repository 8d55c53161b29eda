// Tag lists and tag files.

#include "base/tag_list.h"

#include <sys/stat.h>

#include <chrono>

#include "platform/file.h"
#include "support/device.h"
#include "support/files.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Checks how tags are looked up, nested, merged and cloned, and how they pass to and from files.
// Most tests set a list from "KEY=value" text, act on it, and compare the text that Listing gives,
// so the order of entries counts as well as their values. While a child scope lives, settings and
// lookups made through the outer list go to the child first, so a test resets the child before it
// looks at the outer list alone. The file tests compare exact bytes.
std::string Listing(const TagList& list, std::string_view prefix = "") {
    std::string text;
    for (const Tag& tag : TagEnum(list, prefix))
        text += Concat(tag.key, '=', tag.value, ' ');
    return text;
}

TEST(Tags, TheClosestThenInnermostThenEarliestKeyWins) {
    struct Case {
        const char* outer;
        const char* inner;
        const char* expected;
    };
    for (const Case& test : {Case{"???X=1 pcxX=2", "", "2"},
                             {"P??X=1 PC?X=2", "", "2"},
                             {"P?XX=1 PC?X=2", "", "1"},
                             {"PC?X=1", "P?XX=2", "2"},
                             {"PCXX=1", "PC?X=2", "1"},
                             {"PCXX=1", "PCXX=", "none"},
                             {"PCXX?=1 PC?=2", "", "none"}}) {
        TagList outer;
        SetTags(outer, test.outer);
        const auto inner = TagListPushChild(outer);
        SetTags(outer, test.inner);
        EXPECT_EQ(TagGet(outer, "PCXX").value_or("none"), test.expected) << test.outer << " | " << test.inner;
    }
}

TEST(Tags, AScopeIsDroppedOrMergedWithoutItsWildcards) {
    TagList outer;
    SetTags(outer, "A=1 B=2");
    auto inner = TagListPushChild(outer);
    // These go to the inner scope although the outer list is named. The empty value leaves a
    // DELETEME mark, which hides the outer A.
    SetTags(outer, "a= C=3 ?D=4");
    EXPECT_EQ(Listing(*TagListClone(outer)), "A=1 B=2 ");
    EXPECT_EQ(Listing(*TagListClone(*inner)), "B=2 a=DELETEME C=3 ?D=4 ");
    EXPECT_EQ(TagGetExact(outer, "XD"), std::nullopt);
    // The merge moves the mark for a and C=3 outwards but leaves the wildcard ?D behind.
    EXPECT_OK(TagListMerge(*inner));
    inner.reset();
    EXPECT_EQ(Listing(outer), "B=2 a=DELETEME C=3 ");
    EXPECT_EQ(TagListMerge(outer), Status::NoParentScope);
}

// As many keys as a settings file may hold are merged or cloned in one pass, each key in the place of its last setting.
TEST(Tags, AScopeOfAHundredThousandKeysIsMergedAndClonedInOnePass) {
    TagList outer;
    SetTags(outer, "A=1 B=2 C=3");
    auto inner = TagListPushChild(outer);
    // The lower-case keys replace the outer A and B and take the later places. The wildcard shows
    // the difference between the two results: the clone keeps it and the merge drops it.
    inner->entries = {{"b", "4"}, {"P?X", "5"}};
    for (int key = 0; key < 100'000; ++key)
        inner->entries.push_back({Concat("KEY", std::to_string(key)), std::to_string(key)});
    inner->entries.push_back({"a", "6"});
    const auto start = std::chrono::steady_clock::now();
    const std::string cloned = Listing(*TagListClone(*inner));
    ASSERT_OK(TagListMerge(*inner));
    // A search through the list for each key would need about five billion comparisons and miss
    // this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{3});
    inner.reset();
    EXPECT_EQ(cloned.substr(0, 26), "C=3 b=4 P?X=5 KEY0=0 KEY1=");
    EXPECT_THAT(cloned, testing::EndsWith("KEY99999=99999 a=6 "));
    const std::string merged = Listing(outer);
    EXPECT_EQ(merged.substr(0, 20), "C=3 b=4 KEY0=0 KEY1=");
    EXPECT_THAT(merged, testing::EndsWith("KEY99999=99999 a=6 "));
    EXPECT_EQ(outer.entries.size(), 100'003u);
}

// Each key of the prefix that has a value where lookups start is deleted there, once, in the order met.
TEST(Tags, DeletingByPrefixLeavesTheOuterScopesAndWhatIsDeletedAlready) {
    TagList outer;
    SetTags(outer, "PCLLFA=1 PCLLFB=2 OTHER=3");
    auto inner = TagListPushChild(outer);
    SetTags(*inner, "pcllfb= PCLLFC=4");
    // The keys are taken from the outer list, so PCLLFC, set only in the inner scope, stays.
    // PCLLFA gets its mark in the inner scope, and PCLLFB, already deleted there, gets no second
    // one.
    TagDeleteMatching(outer, "PCLLF");
    EXPECT_EQ(Listing(*inner), "PCLLFA=1 PCLLFB=2 OTHER=3 pcllfb=DELETEME PCLLFC=4 PCLLFA=DELETEME ");
}

TEST(Tags, NumbersIgnoreWhatFollowsAndZeroRealsAreDeleted) {
    TagList tags;
    SetTags(tags, "I=+12cm R=-.5e1x HUGE=99999999999999999999999 INF=inf");
    EXPECT_EQ(TagGetInt(tags, "I"), 12);
    // The text is read as far as it makes a number: -.5e1 is -0.5 times 10, and the x is ignored.
    EXPECT_EQ(TagGetDouble(tags, "R"), -5.0);
    EXPECT_EQ(TagGetInt(tags, "HUGE"), INT32_MAX);
    // The word inf is no number here and gives 0, while too many digits give the largest integer.
    EXPECT_EQ(TagGetDouble(tags, "INF"), 0.0);
    TagSetDouble(tags, "R", 2.0 / 3, 3);
    EXPECT_EQ(TagGet(tags, "R"), "0.667");
    TagSetDouble(tags, "R", 0, 3);
    EXPECT_EQ(TagGet(tags, "R"), std::nullopt);
}

TEST(Tags, FormatKeysAreCarriedToANewDestination) {
    TagList from;
    TagList to;
    SetTags(from, "PCX~~~HIST=ON ~~~DEP=8 ~~~??X=1 PCXFLAV=A RGB1=FF0000 GIF~~~HIST=OFF");
    // The ~~~ stands for the destination, so PCX~~~HIST becomes PCXDIBHIST and ~~~DEP becomes
    // DIBDEP. The wildcard key and the one for GIF are left out, and RGB1 came along, or the next
    // line would have found nothing to delete.
    TagLoadFormatKeys(from, to, "PCX", "DIB", "~~~");
    TagDeleteMatching(to, "RGB");
    EXPECT_EQ(Listing(to), "PCXDIBHIST=ON DIBDEP=8 PCXFLAV=A RGB1=DELETEME ");
}

TEST(TagFile, ReadsLooseLinesAndWritesTidyOnes) {
    const ScratchDir dir;
    // The text holds zeros, so its length is given, as a plain literal would end at the first one.
    TagList tags;
    // A zero ends a line's text.
    constexpr std::string_view kLines{"GONE=1\r\r\n  Key = a = b  \nno sign\nCUT=1\0=2\n\0\xFF=3\nGONE=\rUNITS=IN\x1A",
                                      62};
    ASSERT_OK(TagFileRead(tags, dir.Write("a.set", kLines)));
    ASSERT_OK(TagListWrite(tags, dir.Path("a.set")));
    // Only the first equals sign splits a line, and the spaces around key and value go. Lines
    // without a sign or a key are dropped, the later empty GONE removes the earlier one, and the
    // final \x1A is not part of the value.
    EXPECT_EQ(dir.ReadText("a.set"), "Key=a = b\r\nCUT=1\r\nUNITS=IN\r\n");
    EXPECT_EQ(TagFileRead(tags, dir.Path("missing.set")), Status::TagFileOpenFailed);
    EXPECT_EQ(TagListWrite(tags, dir.Path("missing/a.set")), Status::TagFileCreateFailed);
}

// Each key's last line counts, in that line's place; a hundred thousand keys take no longer than a few reads of them.
TEST(TagFile, ReadsInOnePassAndRefusesWhatIsNoTagFile) {
    const ScratchDir dir;
    std::string lines = "A=1\nB=2\na=3\n";
    for (int key = 0; key < 100'000; ++key)
        lines += Concat("KEY", std::to_string(key), "=", std::to_string(key), "\n");
    TagList tags;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_OK(TagFileRead(tags, dir.Write("many.set", lines)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{3});
    // B, the later a and the 100'000 numbered keys remain.
    ASSERT_EQ(tags.entries.size(), 100'002u);
    EXPECT_EQ(Listing(tags).substr(0, 8), "B=2 a=3 ");
    EXPECT_EQ(TagGet(tags, "KEY99999"), "99999");

    TagList untouched;
    for (const std::string& path :
         {dir.Write("long.set", "A=1\nB=" + std::string(70'000, 'x') + "\n"), std::string{"/dev/zero"}})
        EXPECT_EQ(TagFileRead(untouched, path), Status::ReadFailed) << path;
    // The good line A=1 before the overlong one must not get in either: a failed read changes
    // nothing.
    EXPECT_TRUE(untouched.entries.empty());
}

TEST(TagFile, WritesNoEntryThatWouldReadBackAsOthers) {
    const ScratchDir dir;
    TagList tags;
    // Written as it is, this would read back as two settings, the second being VMEMMAX. The key
    // A=B would come back as A with the value B=2.
    TagSet(tags, "PALETTE", "/pics/odd\nVMEMMAX=1.pal");
    TagSet(tags, "CUT\rKEY", "1");
    TagSet(tags, "A=B", "2");
    TagSet(tags, "ZERO", {"a\0b", 3});
    TagSet(tags, "KEPT", "x = y");
    ASSERT_OK(TagListWrite(tags, dir.Path("a.set")));
    EXPECT_EQ(dir.ReadText("a.set"), "KEPT=x = y\r\n");
}

// The settings file is replaced whole, and keeps the permissions that the user gave it.
TEST(TagFile, ARewrittenFileKeepsItsPermissions) {
    const ScratchDir dir;
    const std::string path = dir.Write("a.set", "OLD=1\r\n");
    chmod(path.c_str(), 0600);
    TagList tags;
    TagSet(tags, "NEW", "2");
    ASSERT_OK(TagListWrite(tags, path));
    EXPECT_EQ(dir.ReadText("a.set"), "NEW=2\r\n");
    struct stat facts {};
    stat(path.c_str(), &facts);
    EXPECT_EQ(facts.st_mode & 07777, 0600u);
}

// The settings file of a home is often a link into a folder of its own.
TEST(TagFile, IsWrittenWhereItsLinkLeads) {
    const ScratchDir dir;
    // A relative link is resolved from the folder it lies in, so this one leads from home to dots.
    ASSERT_EQ(dir.Run("mkdir home dots && echo OLD=1 >dots/mine.set && ln -s ../dots/mine.set home/a.set"), 0);
    TagList tags;
    TagSet(tags, "NEW", "2");
    ASSERT_OK(TagListWrite(tags, dir.Path("home/a.set")));
    EXPECT_EQ(dir.ReadText("dots/mine.set"), "NEW=2\r\n");
    struct stat facts {};
    // lstat looks at the link itself, so a link replaced by a plain file would show.
    EXPECT_EQ(lstat(dir.Path("home/a.set").c_str(), &facts), 0);
    EXPECT_TRUE(S_ISLNK(facts.st_mode));
    EXPECT_THAT(FindFiles(dir.Path("dots"), "*"), ElementsAre("mine.set"));
}

TEST(TagFile, AFullDiskKeepsTheOldSettings) {
    const ScratchDir dir;
    TagList tags;
    TagSet(tags, "LONG", std::string(50, 'x'));
    const std::string path = dir.Write("a.set", "OLD=1");
    // The comma keeps the limit alive only until the end of this statement. LONG= with 50
    // characters and its line ending is 57 bytes, well over 20.
    const Status written = (FileSizeLimit{20}, TagListWrite(tags, path));
    EXPECT_EQ(written, Status::TagFileWriteFailed);
    EXPECT_EQ(dir.ReadText("a.set"), "OLD=1");
    EXPECT_THAT(dir.Names(), ElementsAre("a.set"));
}

}  // namespace
}  // namespace qv
