// The factory settings, as the real program applies them to the files it reads.

#include "platform/text.h"
#include "support/bytes.h"
#include "support/metafile.h"
#include "support/program.h"

namespace qv {
namespace {

using F = WmfFunction;

class FactorySettings : public ProgramTest {};

// An EPS file is read under its own key; the text of its preview must still be drawn in the faces that the settings
// name for the preview's format, and not in the stroke face.
TEST_F(FactorySettings, AnEpsPreviewDrawsItsTextInTheFacesOfItsMetafile) {
    const struct {
        const char* face;
        int charSet, pitchAndFamily;
    } cases[] = {{"Unknown", 0, 0}, {"Other", 255, 0x10}, {"Other", 255, 0x30}};
    for (const auto& [face, charSet, pitchAndFamily] : cases) {
        SCOPED_TRACE(Concat(face, " ", std::to_string(charSet), " ", std::to_string(pitchAndFamily)));
        Metafile metafile{{0, 0, 1000, 1000}, 1000};
        metafile.Font(face, charSet, pitchAndFamily)(F::SelectObject, 0);
        metafile.Raw(F::TextOut, ByteBuilder{}.U16(5).Text("Hello").U8(0).U16(900, 100));
        const ByteVector wmf = metafile.Data();
        dir.Write("alone.wmf", wmf);
        dir.Write("preview.eps",
                  ByteBuilder{}.U32(0xC6D3D0C5, 30, 3, 33, wmf.size(), 0, 0).U16(0xFFFF).Text("%!\n").Add(wmf));
        const std::string tags = " +BMPUNITS=PIX +BMPW=200 +BMPDEP=24";
        ASSERT_EQ(Run("alone.wmf alone.bmp" + tags).status, 0);
        ASSERT_EQ(Run("preview.eps preview.bmp" + tags).status, 0);
        EXPECT_EQ(dir.Read("preview.bmp"), dir.Read("alone.bmp"));
    }
}

}  // namespace
}  // namespace qv
