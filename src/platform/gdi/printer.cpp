// Sends what is drawn on a printer context to the pages of a PDF file.

#include "platform/gdi/printer.h"

#include <utility>

#include "platform/desktop_module.h"
#include "platform/gdi/stylus.h"

namespace qv::gdi {
namespace {

// Paper cannot be read back, so the colour that would leave the page as it is becomes clear.
std::optional<Colour> ClearColour(RasterOp op, const DcState& state, int bits) {
    // White changes nothing under SrcAnd, and black changes nothing under SrcPaint.
    if (op != RasterOp::SrcCopy)
        return op == RasterOp::SrcAnd ? kWhite : kBlack;
    // A plain copy drops the background colour only in transparent mode. It is first brought to
    // the device's depth, so that it can equal the colour of a pixel there.
    return state.bkMode == WmfBkMode::Transparent ? std::optional{NearestColour(bits, state.bkColour.colour)}
                                                  : std::nullopt;
}

// Builds a new image of the size of `from` and leaves the source alone. Parts of `from` beyond the
// source become clear: with a left edge of -2, the first two columns. When `clear` is empty, no
// colour equals it and the other pixels stay.
Bitmap ImageOf(const BlitJob& job, std::optional<Colour> clear) {
    Bitmap image{job.from.Width(), job.from.Height(), job.source.Bits()};
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Point at{job.from.left + x, job.from.top + y};
            const Pixel pixel = job.source.Bounds().Contains(at) ? job.source.Row(at.y)[at.x] : kClearPixel;
            image.Row(y)[x] = ToColour(pixel) == clear ? kClearPixel : pixel;
        }
    }
    return image;
}

// NewFrame only marks a drawn page as finished, and the next drawing makes the page break. Two
// calls in a row thus give one break, and a document does not end in an empty page.
class PrinterSurface final : public Surface {
public:
    explicit PrinterSurface(PrinterSetup setup) : setup_{std::move(setup)} {}

    DeviceCaps Caps() const override { return {setup_.width, setup_.height, setup_.bits, setup_.dotsPerInch, false}; }

    // A page is begun only when something is drawn on it.
    PdfPainter* BeginDrawing() override {
        // The first page needs no NewPage, as page_ is still Blank. When a new page fails the file
        // is let go, and from then on drawing does nothing and NewFrame returns false.
        if (file_ && page_ == Page::Finished && !file_->NewPage())
            file_.reset();
        page_ = file_ ? Page::Drawn : Page::Blank;
        return file_.get();
    }

    void Flood(const Ink& ink) override {
        // The clip is itself the area to flood, so its corners serve as the figure.
        if (Painter* painter = BeginDrawing())
            painter->Fill({Corners(ink.clip)}, FillKind::Area, ink);
    }

    void Blit(const BlitJob& job, const DcState& state) override {
        if (PdfPainter* painter = BeginDrawing())
            painter->Image(job.to, ImageOf(job, ClearColour(job.op, state, setup_.bits)), job.clip);
    }

    bool StartDoc(std::string_view name) override {
        // started_ is set only once the module has loaded, so a failed load can be tried again.
        // After that the file is never opened a second time, even if it was lost, which would
        // begin it anew.
        if (DesktopModule* module = LoadDesktopModule(); module != nullptr && !std::exchange(started_, true)) {
            // A string_view need not end in a zero, which the title's char pointer relies on.
            const std::string title{name};
            file_ =
                module->PaintPdf({setup_.path.c_str(), title.c_str(), setup_.width, setup_.height, setup_.dotsPerInch});
        }
        return file_ != nullptr;
    }

    bool NewFrame() override {
        if (page_ == Page::Drawn)
            page_ = Page::Finished;
        return file_ != nullptr;
    }

private:
    enum class Page { Blank, Drawn, Finished };

    PrinterSetup setup_;
    std::unique_ptr<PdfPainter> file_;
    Page page_ = Page::Blank;
    bool started_ = false;
};

}  // namespace

std::shared_ptr<Dc> CreatePrinterDC(PrinterSetup setup) {
    return std::make_shared<Dc>(std::make_unique<PrinterSurface>(std::move(setup)));
}

}  // namespace qv::gdi
