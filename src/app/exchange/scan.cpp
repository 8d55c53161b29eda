// From a scanned image to a Document in a window.

#include "app/exchange/scan.h"

#include "app/job.h"
#include "app/progress.h"
#include "display/render.h"
#include "readers/raster/acquire/twain.h"

namespace qv {
namespace {

Status Reported(Engine& engine, Status result, TextId fallback) {
    ReportError(engine, result, fallback, Text(TextId::AcquiredImage));
    return result;
}

Status ShowScannedImage(Engine& engine) {
    DocumentPtr document;
    QV_TRY(Reported(engine, DocOpen(engine.documents, document, {}, "TWN"), TextId::ErrorCreatingImage));
    DocListAdd(engine.documents, document);
    DocView* view = nullptr;
    QV_TRY(Reported(engine, ViewCreateDevice(engine.display, view, ViewKind::Window), TextId::ErrorCreatingImage));
    document->sourceName = Text(TextId::AcquiredImage);
    QV_TRY(Reported(engine, RenderDocToView(document, {}, *view), TextId::ErrorRenderingImage));
    ViewSetFlags(*view, ViewFlag::FontsChanged);
    DocSetProgress(*document, ProgressCallbackOf(engine));
    return Status::Ok;
}

// The source holds its image only until the transfer ends, so this cannot wait for a running operation.
Status AcquireOne(Engine& engine) {
    OpQueue& queue = engine.documents.queue;
    if (!queue.Busy())
        return ShowScannedImage(engine);
    queue.SetImmediate(true);
    const Status status = ShowScannedImage(engine);
    queue.SetImmediate(false);
    return status;
}

}  // namespace

bool ScannerTakesMessage(Engine& engine, const Message& message) {
    return TwainProcessMessage(message, engine.tags, [&engine] { return AcquireOne(engine); });
}

}  // namespace qv
