// The desktop module, which holds all that needs Qt. The program loads it on first need and works without it.

#pragma once

#include <memory>

namespace qv {

class DisplayConnection;
struct ProgramCalls;

namespace gdi {
class Bitmap;
class Painter;
class PdfPainter;
struct PdfSetup;
}  // namespace gdi

// The program exports no symbol, so the module can call only inline functions and the interfaces handed to it.
class DesktopModule {
public:
    // Draws into the bitmap, which must outlive the painter. Needs no display.
    virtual std::unique_ptr<gdi::Painter> PaintBitmap(gdi::Bitmap& bitmap) = 0;

    // Null when the file cannot be written. Needs no display.
    virtual std::unique_ptr<gdi::PdfPainter> PaintPdf(const gdi::PdfSetup& setup) = 0;

    // Null when the display cannot be reached. There may be one connection at a time; `calls` must outlive it.
    virtual std::unique_ptr<DisplayConnection> Connect(const ProgramCalls& calls) = 0;

protected:
    ~DesktopModule() = default;
};

// Null when the module or Qt is not installed. It is never unloaded.
DesktopModule* LoadDesktopModule();

}  // namespace qv

// The module's one entry point.
extern "C" [[gnu::visibility("default")]] qv::DesktopModule* QvDesktopModule();
