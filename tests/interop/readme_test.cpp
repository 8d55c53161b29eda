// The commands that the README shows work as they stand.

#include "platform/file.h"
#include "platform/home.h"
#include "platform/text.h"
#include "support/convert.h"
#include "support/program.h"

namespace qv {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Readme : public ProgramTest {};

// Its indented lines that convert something, with the program under test in place of the script that builds it or
// of the program that the script has built.
std::vector<std::string> Examples() {
    const ByteVector readme = ReadWholeFile(QV_SOURCE_DIR "/README.md").value();
    std::vector<std::string> commands;
    for (const std::string_view line : Split(AsText(readme), '\n')) {
        for (const std::string_view program : {"scripts/run", "build/release/bin/qvimport"}) {
            if (const std::size_t at = line.find(program); line.starts_with("    ") && at != std::string_view::npos) {
                commands.push_back(std::string{line}.replace(at, program.size(), InstallDirectory() + "bin/qvimport"));
                break;
            }
        }
    }
    return commands;
}

TEST_F(Readme, EveryExampleRunsAndDoesWhatItSays) {
    ASSERT_EQ(dir.Run("cp -r '" QV_SOURCE_DIR "/examples' ."), 0);
    for (const std::string& command : Examples())
        EXPECT_EQ(dir.Run(command), 0) << command;

    EXPECT_EQ(DecodeBmp(dir.Read("sunset.bmp")).width, 320);
    EXPECT_EQ(DecodeBmp(dir.Read("gear.bmp")).width, 1200);
    EXPECT_EQ(DecodeBmp(dir.Read("sunset256.bmp")).bits, 8);
    EXPECT_THAT(FindFiles(dir.Path("out"), "*"), testing::ElementsAre("gear.bmp", "memo.bmp", "sunset.bmp"));
    // Another program's reader finds the drawing's lines and circles in the metafile, and no bitmap.
    ASSERT_EQ(dir.Run("wmf2svg -o gear.svg gear.wmf"), 0);
    EXPECT_THAT(dir.ReadText("gear.svg"),
                AllOf(HasSubstr("<polyline"), HasSubstr("<ellipse"), Not(HasSubstr("<image"))));
    EXPECT_TRUE(FileExists(dir.Path("archive/memo.bmp")));
}

}  // namespace
}  // namespace qv
