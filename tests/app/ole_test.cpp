// The OLE server, as a client meets it.

#include "app/exchange/ole_server.h"

#include "app/engine_fixture.h"
#include "app/exchange/clip_data.h"
#include "display/view.h"
#include "display/view_queries.h"
#include "platform/exchange/ole_library.h"
#include "platform/profile.h"
#include "platform/window/mdi.h"
#include "readers/raster/describe.h"
#include "support/convert.h"

namespace qv {
namespace {

using testing::ElementsAre;
using enum OleNotification;

// Plays the client of the engine's OLE server. Requests go through the OLE library under the name
// QVPRO, and leave the document they obtain in a member from which a test connects to its object;
// data then passes in both directions by clipboard format. The fixture is itself the client that
// is called back, and it keeps the notifications in the order they come. The server must be
// started before a document is requested.
class Ole : public EngineTest, public OleClient {
protected:
    void CallBack(OleNotification notification, OleObject&) override { heard.push_back(notification); }

    bool Start(const std::vector<std::string>& arguments = {}) { return OleServerInit(app, arguments, show); }

    // Open needs a path besides the handle, so a lambda supplies it; Edit and Create can be passed
    // to the library's request as they are.
    OleStatus Open(const std::string& path) {
        return OleRequestDoc(
            "QVPRO", [&](OleServer& server, auto handle, auto& made) { return server.Open(handle, path, made); },
            document);
    }

    OleObject& Embed() {
        EXPECT_EQ(OleRequestDoc("QVPRO", &OleServer::Edit, document), OleStatus::Ok);
        return *OleConnect(*document, *this);
    }

    static ClipData Get(OleObject& object, ClipFormat format) {
        ClipData data;
        EXPECT_EQ(object.GetData(format, data), OleStatus::Ok);
        return data;
    }

    // A DIB has no file header, so one is put before it for the decoder. Each pixel comes back as
    // a letter: the fixture's red and blue picture reads "RB".
    static std::vector<std::string> RowsOf(OleObject& object) {
        return DecodeBmp(BmpFileOf(std::get<ByteVector>(Get(object, ClipFormat::Dib)))).Rows();
    }

    // The directory belongs to a base class, so it exists by the time this initializer writes to
    // it.
    const std::string path = dir.Write("a.bmp", MakeBmp(2, 1, 24, {0xFF0000, 0x0000FF}));
    ShowState show = ShowState::Normal;
    OleServerDoc* document = nullptr;
    std::vector<OleNotification> heard;
};

TEST_F(Ole, RegistersOnlyWhenStarted) {
    // Revoking before any start must neither fail nor register anything.
    OleRevokeDoc(app);
    EXPECT_FALSE(RegQueryValue("QVPRO"));
    EXPECT_FALSE(OleFindServer("QVPRO"));

    ASSERT_TRUE(Start({"/Embedding", path}));
    // Init changes the caller's show state: a start for embedding keeps the window hidden.
    EXPECT_EQ(show, ShowState::Hidden);
    EXPECT_EQ(RegQueryValue("QVPRO"), "Vimbra Image");
    EXPECT_EQ(RegQueryValue("QVPRO\\protocol\\StdFileEditing\\verb\\0"), "Edit");
    EXPECT_TRUE(OleFindServerDoc(path));
    // A second start is refused while the server is registered.
    EXPECT_FALSE(Start());
    OleRevokeDoc(app);
    EXPECT_FALSE(OleFindServerDoc(path));
}

// Another server that holds every document handle there is.
struct CrowdedServer final : OleServer, OleServerDoc {
    CrowdedServer() : handle{OleRegisterServer("CROWD", *this)} {
        // The same object is registered again and again until the library returns the empty
        // handle, its sign that none is left.
        while (OleRegisterServerDoc(handle, "", *this) != OleDocHandle{}) {
        }
    }
    // Revoking the server gives its document handles back too; the start that follows the crowd's
    // block depends on it.
    ~CrowdedServer() { OleRevokeServer(handle); }
    OleStatus Open(OleDocHandle, std::string_view, OleServerDoc*&) override { return OleStatus::CannotOpen; }
    OleStatus Create(OleDocHandle, OleServerDoc*&) override { return OleStatus::CannotCreate; }
    OleStatus CreateFromTemplate(OleDocHandle, OleServerDoc*&) override { return OleStatus::CannotCreate; }
    OleStatus Edit(OleDocHandle, OleServerDoc*&) override { return OleStatus::CannotCreate; }
    OleStatus Exit() override { return OleStatus::Ok; }
    void Release() override {}
    OleStatus Close() override { return OleStatus::Ok; }
    OleStatus SetHostNames(std::string_view, std::string_view) override { return OleStatus::Ok; }
    OleObject& GetObject(OleClient&) override { std::abort(); }

    const OleServerHandle handle;
};

TEST_F(Ole, AStartWhoseDocumentCannotRegisterLeavesNoServer) {
    {
        const CrowdedServer crowd;
        // With no handle left for the document, the start fails as a whole. A server left
        // registered would make the later start fail as a second one.
        EXPECT_FALSE(Start({"/Embedding", path}));
        EXPECT_FALSE(OleFindServer("QVPRO"));
    }
    ASSERT_TRUE(Start({"/Embedding", path}));
    EXPECT_TRUE(OleFindServerDoc(path));
    OleRevokeDoc(app);
}

TEST_F(Ole, ALinkedFileIsRenderedInEveryListedFormat) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Open(dir.Path("missing.bmp")), OleStatus::CannotOpen);
    ASSERT_EQ(Open(path), OleStatus::Ok);
    // A repeated request for the same file succeeds without loading it again, so the engine still
    // holds one document.
    ASSERT_EQ(Open(path), OleStatus::Ok);
    EXPECT_EQ(app.documents.documents.size(), 1U);
    OleObject& object = *OleConnect(*document, *this);
    // This setting is for BMP files and must not reach the DIB, whose header is still 40 bytes
    // below.
    TagSet(app.tags, "BMPFLAV", "OS/2");

    std::vector<ClipFormat> formats;
    // Each call takes the format before and returns the next, until None ends the list.
    for (auto format = object.EnumFormats({}); format != ClipFormat::None; format = object.EnumFormats(format))
        formats.push_back(format);
    ASSERT_THAT(formats,
                ElementsAre(FindClipboardFormat("Native"), FindClipboardFormat("OwnerLink"), ClipFormat::MetafilePict,
                            ClipFormat::Dib, ClipFormat::Bitmap, FindClipboardFormat("ObjectLink")));
    EXPECT_THAT(Convert("QDM", std::get<ByteVector>(Get(object, formats[0]))).picture.Rows(), ElementsAre("RB"));
    // Three strings, each closed by a null, and one more null to end the list.
    EXPECT_EQ(AsText(std::get<ByteVector>(Get(object, formats[1]))),
              Concat("QVPRO", '\0', path, '\0', "Vimbra Image", '\0', '\0'));
    EXPECT_OK(Convert("WMF", std::get<MetafilePict>(Get(object, formats[2])).bits).status);
    EXPECT_THAT(RowsOf(object), ElementsAre("RB"));
    const ByteVector dib = std::get<ByteVector>(Get(object, ClipFormat::Dib));
    // Two pixels of 3 bytes make 6, and rows are padded to a multiple of 4, hence 8.
    EXPECT_EQ(dib.size(), 40U + 8);  // No colour table before the row of two pixels.
    // Offset 32 of the header holds the number of colours used.
    EXPECT_EQ(LongAt(dib, 32), 0U);
    EXPECT_EQ(std::get<gdi::Bitmap>(Get(object, formats[4])).Width(), 2);
    ClipData none;
    EXPECT_EQ(object.GetData(ClipFormat::Tiff, none), OleStatus::NoMemory);
}

TEST_F(Ole, AnEmbeddedPictureComesBackAsItWasSet) {
    ASSERT_TRUE(Start());
    // Create is refused; an embedded document is obtained through Edit.
    EXPECT_EQ(OleRequestDoc("QVPRO", &OleServer::Create, document), OleStatus::CannotCreate);
    OleObject& object = Embed();
    EXPECT_EQ(object.QueryProtocol("StdFileEditing"), &object);
    EXPECT_EQ(object.DoVerb(1, true, true), OleStatus::CannotDoVerb);
    // A format that is not accepted gives BadFormat, while an accepted one with unreadable bytes
    // gives Aborted. Neither stops the object from taking good data afterwards.
    EXPECT_EQ(object.SetData(ClipFormat::Palette, gdi::Colours{}), OleStatus::BadFormat);
    const ClipFormat native = FindClipboardFormat("Native");
    EXPECT_EQ(object.SetData(native, ByteVector{1, 2, 3}), OleStatus::Aborted);

    ASSERT_EQ(object.SetData(native, Convert("BMP", MakeBmp(1, 1, 24, {0x00FF00}), "QDM").bytes), OleStatus::Ok);
    EXPECT_THAT(RowsOf(object), ElementsAre("G"));
    // The object's own DIB is set back into it, so what it gives out must also be something it can
    // read.
    ASSERT_EQ(object.SetData(ClipFormat::Dib, Get(object, ClipFormat::Dib)), OleStatus::Ok);
    EXPECT_THAT(RowsOf(object), ElementsAre("G"));
}

TEST_F(Ole, TheClientHearsOfChangesUntilTheServerIsRevoked) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(Open(path), OleStatus::Ok);
    OleConnect(*document, *this);
    EXPECT_FALSE(OleDocSetChanged(app, true));
    EXPECT_TRUE(OleDocSetChanged(app, false));
    EXPECT_TRUE(OleDocSaved(app));
    // Answers true until the document carries the Changed flag, and false from then on.
    EXPECT_TRUE(OleQuerySave(app));
    DocCurrent(app.documents)->flags.Set(DocumentFlag::Changed);
    EXPECT_FALSE(OleQuerySave(app));

    EXPECT_TRUE(OleServerRevoke(app));
    // The flag set directly and the two calls of OleQuerySave add nothing to this list. Once the
    // server is revoked, further calls answer false.
    EXPECT_THAT(heard, ElementsAre(Changed, Changed, Saved, Closed));
    EXPECT_FALSE(OleFindServer("QVPRO"));
    EXPECT_FALSE(OleDocSaved(app));
    EXPECT_FALSE(OleServerRevoke(app));
}

TEST_F(Ole, TheClientsNamesTitleTheView) {
    ASSERT_TRUE(Start());
    Embed();
    app.display.mdiClient = CreateMdiClient(kNoWindow, {0, 0, 200, 160});
    DocView* named = nullptr;
    DocView* current = nullptr;
    ASSERT_OK(ViewCreateDevice(app.display, named, ViewKind::Window));
    ASSERT_OK(ViewCreateDevice(app.display, current, ViewKind::Window));
    ViewSetCaption(*named, "Sheet in Book");
    app.display.current = current;
    // Made active so that the switch to the other view can be seen below.
    MdiActivate(current->window);

    // No view bears the title "Chart in Book", so the current one takes it, with its zoom added.
    EXPECT_EQ(document->SetHostNames("Book", "Chart"), OleStatus::Ok);
    EXPECT_EQ(current->caption, "Chart in Book (100%)");
    // "Sheet in Book" is already the title of the other view, so that one is brought forward and
    // no caption changes.
    EXPECT_EQ(document->SetHostNames("Book", "Sheet"), OleStatus::Ok);
    EXPECT_EQ(MdiActiveChild(app.display.mdiClient), named->window);
    EXPECT_EQ(current->caption, "Chart in Book (100%)");
    EXPECT_EQ(ViewGetCaption(*named), "Sheet in Book");
}

TEST_F(Ole, ClosingWaitsForTheClientAndExitEndsTheFrame) {
    ASSERT_TRUE(Start());
    Embed();
    // The answer comes before the notice: the client learns of the closing only when the messages
    // are pumped, after Close has returned.
    EXPECT_EQ(document->Close(), OleStatus::WaitForRelease);
    EXPECT_TRUE(heard.empty());
    PumpMessages();
    EXPECT_THAT(heard, ElementsAre(Closed));

    // Exit takes the frame down as well and clears its handle, so the fixture's destructor finds
    // kNoWindow there.
    EXPECT_EQ(OleFindServer("QVPRO")->Exit(), OleStatus::Ok);
    EXPECT_FALSE(OleFindServer("QVPRO"));
    EXPECT_EQ(app.frame, kNoWindow);
}

}  // namespace
}  // namespace qv
