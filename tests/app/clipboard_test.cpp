// Copying files to the clipboard and pasting from it, with a scripted system clipboard.

#include "app/exchange/clipboard.h"

#include "app/engine_fixture.h"
#include "app/exchange/clip_data.h"
#include "app/job.h"
#include "app/system_menu.h"
#include "base/memory_stream.h"
#include "platform/exchange/system_clipboard.h"
#include "readers/raster/describe.h"
#include "support/convert.h"
#include "support/metafile.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Tests copying and pasting against a fixture that plays the system clipboard itself. A copy makes
// the application announce its formats to the fixture, which keeps the offer; the tests then ask
// that offer, or the application's own clipboard calls, for data. Many tests change the source
// file or the settings between the copy and the request, to show when the data is made and from
// what.
const Palette kRedBlue{{255, 0, 0}, {0, 0, 255}};

// Twice as wide as it is high.
ByteVector Drawing() {
    // A metafile record gives its rectangle backwards: bottom 100, right 200, top 0, left 0.
    return Metafile{{0, 0, 200, 100}, 100}(WmfFunction::Rectangle, 100, 200, 0, 0)(WmfFunction::End).Data();
}

class Clipboard : public EngineTest, public SystemClipboard {
protected:
    Clipboard() {
        ConnectClipboard(app);
        SetSystemClipboard(this);
    }
    ~Clipboard() override {
        // The clipboard is emptied while this object is still connected; afterwards the pointer to
        // it must go, since the object is about to end.
        EmptyClipboard(kNoWindow);
        SetSystemClipboard(nullptr);
    }

    // Keeps a pointer to the application's offer, so Pasted needs an announcement before it.
    void Announce(const std::vector<std::string>& mimeTypes, ClipboardOffer& newOffer) override {
        types = mimeTypes;
        offer = &newOffer;
    }

    void CopyFile(std::string_view name, const ByteVector& contents) {
        UserOpens(dir.Write(name, contents));
        Choose(kScCopyFile);
        // The first render waits in the message queue and happens here.
        PumpMessages();
    }

    // Asks the offer anew at each call, as another program would.
    Picture Pasted() { return DecodeBmp(offer->Render(kMimeBmp)); }

    std::vector<std::string> types;
    ClipboardOffer* offer = nullptr;
};

TEST_F(Clipboard, RendersTheBitmapAtOnceAndTheDibFromTheFileWhenAsked) {
    CopyFile("a.bmp", MakeBmp(2, 1, 1, {0, 1}, kRedBlue));
    EXPECT_THAT(types, ElementsAre("image/bmp"));
    // The file is replaced after the copy. The bitmap below still shows the old red and blue,
    // while the BMP shows the new green and yellow.
    dir.Write("a.bmp", MakeBmp(1, 2, 24, {0x00FF00, 0xFFFF00}));

    EXPECT_THAT(std::get<gdi::Bitmap>(*GetClipboardData(ClipFormat::Bitmap)).Pixels(),
                ElementsAre(0xFFFF0000, 0xFF0000FF));
    EXPECT_EQ(std::get<gdi::Colours>(*GetClipboardData(ClipFormat::Palette)).size(), 2U);
    EXPECT_THAT(Pasted().Rows(), ElementsAre("G", "Y"));
    const ByteVector dib = std::get<ByteVector>(*GetClipboardData(ClipFormat::Dib));
    // A 40-byte header and two rows of one 24-bit pixel, each padded from 3 to 4 bytes.
    EXPECT_EQ(dib.size(), 40U + 8);
    // The horizontal resolution in pixels per metre: 300 dpi / 0.0254 = 11811. The field at 32 is
    // the number of colours used.
    EXPECT_EQ(LongAt(dib, 24), 11811U);
    EXPECT_EQ(LongAt(dib, 32), 0U);
    EXPECT_THAT(app.documents.documents, IsEmpty());
    EXPECT_FALSE(app.job.busy);
}

TEST_F(Clipboard, TheDibIsPlainWhateverFlavourFilesHave) {
    for (const char* flavour : {"RLE", "OS/2"}) {
        TagSet(app.tags, "BMPFLAV", flavour);
        CopyFile("a.bmp", MakeBmp(3, 1, 8, {1, 1, 0}, kRedBlue));
        EXPECT_THAT(Pasted().Rows(), ElementsAre("BBR")) << flavour;
        EXPECT_EQ(TagGet(app.tags, "BMPFLAV"), flavour);
    }
}

TEST_F(Clipboard, APasteSeesTheDialogsSettingsAndLeavesAClientsAlone) {
    CopyFile("a.bmp", MakeBmp(2, 1, 1, {0, 1}, kRedBlue));
    // The dialog's depth applies to the paste, while the client's rotation does not: turned by 90
    // degrees, the picture would have two rows. Afterwards the client's scope, its tag and the
    // half-chosen source must be as before.
    TagSet(*app.menuScope, "~~~DEP", "24");
    ASSERT_EQ(Request("SetTag (BMPROT,90)"), "1");
    app.job.source.path = "being chosen";

    const Picture picture = Pasted();
    EXPECT_EQ(picture.bits, 24);
    EXPECT_THAT(picture.Rows(), ElementsAre("RB"));
    EXPECT_EQ(app.tags.child, app.requestScope.get());
    EXPECT_EQ(TagGet(app.tags, "BMPROT"), "90");
    EXPECT_FALSE(TagGet(app.tags, "~~~DEP"));
    EXPECT_EQ(app.job.source.path, "being chosen");
}

TEST_F(Clipboard, ADrawingIsOfferedAsAMetafileOfItsSize) {
    CopyFile("a.wmf", Drawing());
    EXPECT_THAT(types, ElementsAre("image/x-wmf"));
    EXPECT_EQ(Request("ImportToClipboard (Pick)"), "1");
    EXPECT_THAT(types, ElementsAre("image/bmp", "image/x-wmf"));
    EXPECT_FALSE(app.documents.clipboard);

    const auto picture = std::get<MetafilePict>(*GetClipboardData(ClipFormat::MetafilePict));
    EXPECT_NEAR(picture.width, 12700, 20);  // The five inches that a drawing gets by default.
    EXPECT_NEAR(picture.height, 6350, 20);
    // The picture's own bits start with the plain metafile header; the rendered file starts with
    // the placeable key.
    EXPECT_EQ(WordAt(picture.bits, 0), kWmfMemoryType);
    const ByteVector file = offer->Render(kMimeWmf);
    ASSERT_EQ(LongAt(file, 0), kWmfPlaceableKey);
    // Right minus left, divided by the units per inch, gives the width of five inches.
    EXPECT_NEAR(static_cast<std::int16_t>(WordAt(file, 10) - WordAt(file, 6)) * 1.0 / WordAt(file, 14), 5, 0.02);
    EXPECT_OK(Convert("WMF", file).status);
    EXPECT_NEAR(Pasted().width, 2 * Pasted().height, 2);
}

TEST_F(Clipboard, AFormatThatFailsIsReportedAndWithdrawn) {
    UserOpens(dir.Write("a.bmp", MakeBmp(2, 1, 1, {0, 1}, kRedBlue)));
    ASSERT_EQ(Request("ImportToClipboard (Pick)"), "1");
    // The document now fails to load, so the promised bitmap cannot be made. The format is
    // withdrawn after that.
    dir.Write("a.bmp", "no longer a picture, though long enough to hold the headers of one");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GetClipboardData(ClipFormat::Bitmap));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Error -10"));
    EXPECT_FALSE(IsClipboardFormatAvailable(ClipFormat::Bitmap));
    EXPECT_THAT(Pasted().Rows(), ElementsAre("RB"));
    EXPECT_EQ(Request("ImportToClipboard (Pick)"), "0");
}

TEST_F(Clipboard, APasteInsideAnotherOperationGetsNothingYet) {
    CopyFile("a.bmp", MakeBmp(2, 1, 1, {0, 1}, kRedBlue));
    // Runs inside the queue's operation, where the render must come back empty. Any bytes turn
    // into an error status, which the check on Post reports.
    const auto paste = [this](const OpParams&) {
        return offer->Render(kMimeBmp).empty() ? Status::Ok : Status::Internal;
    };
    EXPECT_OK(app.documents.queue.Post({{OpCommand::Convert}, paste}));
    // The same request succeeds once the operation is over.
    EXPECT_THAT(Pasted().Rows(), ElementsAre("RB"));
}

TEST_F(Clipboard, AnotherProgramsCopyReleasesThePicture) {
    UserOpens(dir.Write("a.bmp", FlatBmp(2, 2)));
    // No messages are pumped here, so the first render is still pending when the other program
    // takes over.
    Choose(kScCopyFile);
    ASSERT_OK(DocOpen(app.documents, app.documents.clipboard, {dir.Path("a.bmp")}, "BMP"));
    // A second reference keeps the document object alive after the application lets go, so that
    // its closing can be seen.
    const DocumentPtr held = app.documents.clipboard;
    EXPECT_TRUE(ClipSourceFlags(app).Has(DeviceFlag::Raster));
    offer->Displaced();
    EXPECT_FALSE(held->IsOpen());
    PumpMessages();  // The first render was still to come.
    EXPECT_FALSE(ClipboardHasPicture());
}

TEST_F(Clipboard, PastesTheBestFormatAsADocument) {
    EXPECT_EQ(ClipPaste(app), Status::UnsupportedSource);
    // Puts one format on the clipboard, pastes it and converts the newest document to BMP for
    // comparison.
    const auto paste = [this](ClipFormat format, ClipData data) {
        SetClipboardData(format, std::move(data));
        EXPECT_OK(ClipPaste(app));
        MemoryStream file;
        EXPECT_OK(DocConvert(app.documents, app.documents.documents.back(), app.tags, {"", &file}, "BMP"));
        return DecodeBmp(file.Contents());
    };
    EXPECT_THAT(paste(ClipFormat::Bitmap, gdi::Bitmap{2, 1, 4}).Rows(), ElementsAre("##"));
    const ByteVector bmp = MakeBmp(2, 1, 4, {1, 0}, kRedBlue);
    // A DIB is a BMP without its 14-byte file header.
    EXPECT_THAT(paste(ClipFormat::Dib, ByteVector(bmp.begin() + 14, bmp.end())).Rows(), ElementsAre("BR"));
    // The size is in hundredths of a millimetre, 2 by 1 inches.
    paste(ClipFormat::MetafilePict,
          MetafilePict{5080, 2540, Convert("WMF", Drawing(), "WMF", "WMFFLAV=VENTURA").bytes});
    EXPECT_EQ(app.documents.documents.back()->kind, DocumentKind::Vector);
    EXPECT_EQ(app.documents.documents.back()->sourceName, "Paste");
}

}  // namespace
}  // namespace qv
