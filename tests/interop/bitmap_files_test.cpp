// The bitmaps that the real program writes, as netpbm and libwpg read them.

#include "platform/text.h"
#include "support/convert.h"
#include "support/program.h"

namespace qv {
namespace {

// Runs of three pixels that step through the colours, one step further on each row: 37 pixels leave the rows
// padded, and the runs give the coded flavours both runs and literal stretches. At 1 bit: white first, then black.
ByteVector Stripes(int bits) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 5;
    const int colours = bits == 24 ? 16 : 1 << std::min(bits, 4);
    Palette palette = bits == 1 ? Palette{kWhite, kBlack} : Palette{};
    for (int i = std::ssize(palette); i < colours; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16),
                           static_cast<std::uint8_t>(i * 77 % 256)});
    std::vector<std::uint32_t> values;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto index = static_cast<std::size_t>((x / 3 + y) % colours);
            const Rgb colour = palette[index];
            values.push_back(bits == 24 ? std::uint32_t{colour.red} << 16 | colour.green << 8 | colour.blue : index);
        }
    }
    return MakeBmp(kWidth, kHeight, bits, values, bits == 24 ? Palette{} : palette);
}

class BitmapFiles : public ProgramTest {
protected:
    // Compares the pixels of netpbm's reading of a BMP file with its reading of the source.
    void ExpectSamePixelsAsTheSource(const std::string& bitmap) const {
        ASSERT_EQ(
            dir.Run(Concat("(bmptopnm ", bitmap, " | ppmtoppm >ours && bmptopnm in.bmp | ppmtoppm >theirs) 2>log")), 0)
            << dir.ReadText("log");
        EXPECT_TRUE(dir.Read("ours") == dir.Read("theirs")) << bitmap;
    }
};

TEST_F(BitmapFiles, NetpbmReadsEachFlavourOfOurBmpFiles) {
    const struct {
        int bits;
        const char* flavour;
    } cases[] = {{1, "Windows"}, {4, "Windows"}, {8, "Windows"}, {24, "Windows"}, {4, "RLE"},
                 {8, "RLE"},     {1, "OS/2"},    {4, "OS/2"},    {8, "OS/2"},     {24, "OS/2"}};
    for (const auto& [bits, flavour] : cases) {
        SCOPED_TRACE(Concat(std::to_string(bits), " bits, ", flavour));
        dir.Write("in.bmp", Stripes(bits));
        ASSERT_EQ(Run(Concat("in.bmp out.bmp '+BMPFLAV=", flavour, "'")), Outcome{});
        ExpectSamePixelsAsTheSource("out.bmp");
    }
}

// libwpg hands a bitmap on as a BMP file of its own making.
TEST_F(BitmapFiles, LibwpgReadsOurBitmapsOfEveryDepth) {
    for (const int bits : {1, 4, 8}) {
        SCOPED_TRACE(Concat(std::to_string(bits), " bits"));
        dir.Write("in.bmp", Stripes(bits));
        ASSERT_EQ(Run("in.bmp out.wpg +WPGFLAV=WPWIN"), Outcome{});
        ASSERT_EQ(dir.Run("wpg2svg out.wpg | grep -o 'base64,[^\"]*' | cut -c8- | base64 -d >theirs.bmp"), 0);
        ExpectSamePixelsAsTheSource("theirs.bmp");
    }
}

}  // namespace
}  // namespace qv
