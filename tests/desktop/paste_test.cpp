// Copy File to Clipboard in the resident engine, and a paste by another program, played by xclip.

#include "desktop/fixture.h"
#include "platform/text.h"
#include "support/convert.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Paste : public DesktopTest {
protected:
    // Files are written in the OS/2 flavour, which the clipboard's DIB must not be.
    Paste() {
        home.Write("qvimport.set", "BMPFLAV=OS/2\n");
        StartEngine();
    }

    ~Paste() override { EndEngine(); }

    // The file is chosen from the engine's menu.
    void Copy(const std::string& name) {
        PressInMenu("f");
        PressIn("Import File", "ctrl+a");
        Do(Concat("type --delay 1 '", dir.Path(name), "'"));
        Do("key Return");
    }

    static std::string Targets() { return Output("xclip -selection clipboard -t TARGETS -o 2>/dev/null | xargs"); }

    // As another program pastes, into a file of its own.
    ByteVector PasteAs(const std::string& mimeType, const std::string& name) const {
        EXPECT_TRUE(Await([&] { return Targets().find(mimeType) != std::string::npos; })) << Targets();
        dir.Run(Concat("xclip -selection clipboard -t ", mimeType, " -o >", name));
        return dir.Read(name);
    }
};

TEST_F(Paste, APictureIsPastedAsABitmapAndADrawingAsAMetafile) {
    dir.Write("flag.bmp",
              MakeBmp(4, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    Copy("flag.bmp");
    EXPECT_THAT(DecodeBmp(PasteAs("image/bmp", "pasted.bmp")).Rows(), ElementsAre("RGB.", "RGB."));
    EXPECT_THAT(Targets(), Not(HasSubstr("image/x-wmf")));
    // The copy converts the file only when another program asks, as it is then. Another copy comes between, so
    // that what is pasted cannot be the former offer.
    dir.Run("printf text | xclip -selection clipboard");
    EXPECT_TRUE(Await([] { return Targets().find("image/bmp") == std::string::npos; }));
    Copy("flag.bmp");
    dir.Write("black.bmp", MakeBmp(1, 1, 24, {0x000000}));
    ASSERT_EQ(std::rename(dir.Path("black.bmp").c_str(), dir.Path("flag.bmp").c_str()), 0);
    EXPECT_THAT(DecodeBmp(PasteAs("image/bmp", "again.bmp")).Rows(), ElementsAre("#"));

    // A placeable metafile: a header that gives its size, then what a conversion to WMF writes.
    constexpr std::size_t kPlaceableHeader = 22;
    dir.Write("plan.pgl", "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;");
    ASSERT_EQ(Run("plan.pgl plan.wmf +WMFFLAV=VENTURA"), Outcome{});
    Copy("plan.pgl");
    const ByteVector metafile = PasteAs("image/x-wmf", "pasted.wmf");
    ASSERT_GT(metafile.size(), kPlaceableHeader);
    EXPECT_EQ(AsText(Bytes{metafile}.first(4)), "\xD7\xCD\xC6\x9A");
    EXPECT_EQ(ByteVector(metafile.begin() + kPlaceableHeader, metafile.end()), dir.Read("plan.wmf"));
    const auto field = [&](std::size_t at) { return metafile[at] | metafile[at + 1] << 8; };
    EXPECT_NEAR(static_cast<double>(field(10) - field(6)) / field(14), 5.0, 0.01);  // Inches: the default width.
    EXPECT_THAT(Targets(), Not(HasSubstr("image/bmp")));
}

}  // namespace
}  // namespace qv
