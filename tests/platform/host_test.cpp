// Files, profiles and code pages.

#include <sys/stat.h>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/files.h"
#include "support/picture.h"

namespace qv {
namespace {

using testing::ElementsAre;

TEST(FindFiles, MatchesInAnyCaseAndSkipsDirectories) {
    const ScratchDir dir;
    for (const char* name : {"b.v2.BMP", "a.bmp", "a.bmpx", "dir.bmp/inner.bmp"})
        dir.Write(name, "x");
    EXPECT_THAT(FindFiles(dir.Path(), "*.b?p"), ElementsAre("a.bmp", "b.v2.BMP"));
    EXPECT_EQ(FindFileInAnyCase(dir.Path("A.BMP")), dir.Path("a.bmp"));
    EXPECT_EQ(FindFileInAnyCase(dir.Path("?.bmp")), std::nullopt);
}

TEST(Profile, ChangesOneLineAndCannotBeMadeToAddOthers) {
    const std::string path = HomeDirectory() + "WIN.INI";
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("; mine\n[intl]\r\niDate = 2\r\nold=1\n[Other]\nk=v")), 0);
    EXPECT_EQ(GetProfileInt("INTL", "idate", 0), 2);
    EXPECT_EQ(GetProfileString("intl", "k"), std::nullopt);
    EXPECT_TRUE(WriteProfileString("intl", "old", std::nullopt));
    EXPECT_TRUE(WriteProfileString("other", "K", "w"));
    EXPECT_TRUE(WriteProfileString("New", "a", "b"));
    EXPECT_FALSE(WriteProfileString("New", "a", "b\nc=d"));
    EXPECT_EQ(AsText(ReadWholeFile(path).value()), "; mine\n[intl]\r\niDate = 2\r\n[Other]\nK=w\n[New]\na=b\n");

    EXPECT_TRUE(RegSetValue("Class\\shell", "open"));
    EXPECT_EQ(RegQueryValue("class\\SHELL"), "open");
}

bool IsLink(const std::string& path) {
    struct stat facts {};
    return lstat(path.c_str(), &facts) == 0 && S_ISLNK(facts.st_mode);
}

bool IsFifo(const std::string& path) {
    struct stat facts {};
    return lstat(path.c_str(), &facts) == 0 && S_ISFIFO(facts.st_mode);
}

// Settings files are often links into a folder of their own: the file at the end of the links is replaced, by one
// made beside it, and every link stays.
TEST(ReplaceWholeFile, WritesWhereTheLinksLead) {
    struct Case {
        const char* links;  // Made in the folder "home"; each leads to the next, the last to the file.
        const char* file;
    };
    const Case cases[] = {
        {"ln -s \"${PWD%/home}/dots/a\" a", "dots/a"},
        {"ln -s ../dots/a a", "dots/a"},
        {"ln -s b a && ln -s ../dots/a b", "dots/a"},
        {"ln -s ../dots/new a", "dots/new"},  // Not there yet.
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.links);
        const ScratchDir dir;
        ASSERT_EQ(dir.Run(Concat("mkdir home dots && echo old >dots/a && cd home && ", test.links)), 0);
        const std::vector<std::string> links = FindFiles(dir.Path("home"), "*");
        ASSERT_EQ(ReplaceWholeFile(dir.Path("home/a"), AsBytes("new\n")), 0);
        EXPECT_EQ(dir.ReadText(test.file), "new\n");
        EXPECT_EQ(FindFiles(dir.Path("home"), "*"), links);
        for (const std::string& link : links)
            EXPECT_TRUE(IsLink(dir.Path("home/" + link))) << link;
        EXPECT_EQ(FindFiles(dir.Path("dots"), "*").size(), 1 + (test.file == std::string_view{"dots/new"}));
    }
    // What is no ordinary file is never replaced: the link to it is.
    const ScratchDir dir;
    ASSERT_EQ(dir.Run("mkfifo pipe && mkdir folder && ln -s pipe a && ln -s folder b"), 0);
    for (const char* link : {"a", "b"}) {
        ASSERT_EQ(ReplaceWholeFile(dir.Path(link), AsBytes("new\n")), 0);
        EXPECT_EQ(dir.ReadText(link), "new\n");
    }
    EXPECT_TRUE(IsFifo(dir.Path("pipe")));
    EXPECT_TRUE(IsDirectory(dir.Path("folder")));
}

TEST(CodePages, RecodeLettersAndFindLookAlikes) {
    EXPECT_EQ(OemToAnsi("a\x82\xF8\xE8\xED\xC4\xB0"), "a\xE9\xB0\xD8\xD8-_");
    EXPECT_EQ(AnsiToOem("\xE9\xC0\x93"),
              "\x82"
              "A\"");
    EXPECT_EQ(ToUnicode(0xFE, CodePage::Oem), U'■');
    EXPECT_EQ(ToUnicode(31, CodePage::Oem), U'▼');
    EXPECT_EQ(ToUnicode(0x9F, CodePage::Ansi), U'Ÿ');
    // Macintosh text: u umlaut, bullet, curly quotes, an ellipsis, the infinity sign that ANSI lacks.
    EXPECT_EQ(MacRomanToAnsi("L\x9F"
                             "bars \xA5\xD2\xD3\xC9\xB0"),
              "L\xFC"
              "bars \x95\x93\x94\x85_");
    EXPECT_EQ(ToUnicode(0xDB, CodePage::MacRoman), U'€');
    // Symbol text: delta and rho, a bracket piece, the integral sign; digits stay.
    EXPECT_EQ(std::u32string({ToUnicode('D', CodePage::Symbol), ToUnicode('r', CodePage::Symbol),
                              ToUnicode(0xE6, CodePage::Symbol), ToUnicode(0xF2, CodePage::Symbol),
                              ToUnicode('7', CodePage::Symbol)}),
              U"Δρ⎛∫7");
}

// Codes from the blank up: the pictures of the OEM page's controls are not text, and the symbol set's letters are
// Greek.
TEST(CodePages, CharactersAreFoundInEachPage) {
    const struct {
        char32_t character;
        CodePage page;
        std::optional<std::uint8_t> code;
    } cases[] = {
        {U'€', CodePage::MacRoman, 0xDB},
        {U'é', CodePage::Ansi, 0xE9},
        {U'a', CodePage::Oem, 'a'},
        {U'⌂', CodePage::Oem, 0x7F},
        {U'☺', CodePage::Oem, std::nullopt},
        {U'Δ', CodePage::Symbol, 'D'},
        {U'D', CodePage::Symbol, std::nullopt},
        {U'7', CodePage::Symbol, '7'},
        {U'∞', CodePage::Ansi, std::nullopt},
    };
    for (const auto& [character, page, code] : cases)
        EXPECT_EQ(FromUnicode(character, page), code) << static_cast<std::uint32_t>(character);
}

}  // namespace
}  // namespace qv
