// The entry point of the desktop module.

#include "platform/desktop_module.h"
#include "platform/qt/connection.h"
#include "platform/qt/painters.h"

namespace qv {
namespace {

// Hands the program its painters and its display connection, each owned by the caller; PaintPdf
// gives null if its file cannot be opened.
class QtModule final : public DesktopModule {
public:
    std::unique_ptr<gdi::Painter> PaintBitmap(gdi::Bitmap& bitmap) override { return MakeBitmapPainter(bitmap); }
    std::unique_ptr<gdi::PdfPainter> PaintPdf(const gdi::PdfSetup& setup) override { return MakePdfPainter(setup); }
    std::unique_ptr<DisplayConnection> Connect(const ProgramCalls& calls) override { return MakeConnection(calls); }
};

}  // namespace
}  // namespace qv

qv::DesktopModule* QvDesktopModule() {
    // Made at the first call and kept until the process ends, so the caller must not delete it.
    static qv::QtModule module;
    return &module;
}
