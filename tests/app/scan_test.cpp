// Scanned images become Documents in views.

#include "app/engine_fixture.h"
#include "app/progress.h"
#include "display/view_queries.h"
#include "platform/window/mdi.h"
#include "readers/raster/acquire/twain.h"
#include "support/picture.h"
#include "support/scanner.h"

namespace qv {
namespace {

using Scan = EngineTest;

// Runs a simulated scanner through the document queue. The same job is posted twice: without an
// MDI client no document appears, and once there is one, two documents do, both with a captioned
// view and with no transfer size left over.
TEST_F(Scan, TheJobsPumpOpensAViewForEachImageOnceThereIsAPlaceForViews) {
    Scanner scanner;
    scanner.values[twain::CapId::PixelType] = 2;
    scanner.Offer(twain::PixelType::Rgb, 24, 1, 2);
    // A row of one 24-bit pixel is three bytes padded to four, so eight bytes make the two rows
    // that the height check expects.
    scanner.blocks = {{{255, 0, 0, 0, 0, 0, 255, 0}}};
    scanner.pendingImages = 1;
    scanner.eventAnswer = twain::Verb::XferReady;
    ASSERT_OK(TwainSelectAndAcquire(app.frame, app.tags));
    const auto job = [this](const OpParams&) {
        PostMessage({app.frame, Msg::Null});
        ProgressPump(app);
        return Status::Ok;
    };
    ASSERT_OK(app.documents.queue.Post({{OpCommand::Convert}, job}));
    EXPECT_TRUE(app.documents.documents.empty());

    app.display.mdiClient = CreateMdiClient(app.frame, {0, 0, 640, 480});
    ASSERT_OK(app.documents.queue.Post({{OpCommand::Convert}, job}));
    ASSERT_EQ(app.documents.documents.size(), 2U);
    for (const DocumentPtr& document : app.documents.documents) {
        EXPECT_EQ(document->opened.height, 2);
        const DocView* view = DocFindView(app.display, *document);
        ASSERT_TRUE(view);
        EXPECT_THAT(ViewGetCaption(*view), testing::HasSubstr("Acquired Image"));
    }
    EXPECT_EQ(TwainXferSizeGet(), 0U);
}

}  // namespace
}  // namespace qv
