// Painting a stored image on a window or the screen, and printing it in strips.

#include "display/blt_writer.h"

#include "display/display_output.h"
#include "writers/bitmap_parts.h"

namespace qv {
namespace {

// Shows the image of a raster store on a view. BltBegin finds the view through the destination's
// JobStatus, settles depth and palette, and installs one of two writers, whose Next does the
// painting. For a screen, Next passes one rectangle to DisplayBand, with the output that Begin
// prepared. For a printer, it stretches the image onto the page strip by strip, to keep within the
// band budget.
constexpr int kSixteenColourBits = 4;

// Rounds up to a depth that is stored: 2 and 3 become 4, and 5 becomes kMaxPaletteDepth. Zero,
// negative and larger depths all become direct colour.
int StoredDepth(int bits) {
    if (bits <= 0 || bits > kMaxPaletteDepth)
        return kDirectColourDepth;
    if (bits == 1)
        return 1;
    return bits <= kSixteenColourBits ? kSixteenColourBits : kMaxPaletteDepth;
}

class ScreenWriter final : public Driver {
public:
    explicit ScreenWriter(DocView& view) : view_{view} {}

    Status Begin(const Device& source, Device& destination) {
        return DisplayPaletteSetup(view_, source, destination, output_);
    }

    Status Next(Device& destination) override {
        view_.emitted = true;
        gdi::Rect whole = view_.extent;
        whole.right += view_.sidePanel;
        // Paints just the rectangle that scrolling asks for, if it gives one, and otherwise the
        // whole extent with the side panel.
        return DisplayBand(view_, destination, output_, ViewScrollForPainting(view_).value_or(whole));
    }

    Status Close(Device&) override {
        ViewDiscardPalette(view_);
        return Status::Ok;
    }

private:
    DocView& view_;
    DisplayOutput output_;
};

class PrinterWriter final : public Driver {
public:
    explicit PrinterWriter(DocView& view) : view_{view} {}

    Status Next(Device& destination) override {
        view_.emitted = true;
        RasterStore* image = AsRasterStore(destination.opStream);
        if (!image)
            return Status::Internal;
        std::shared_ptr<gdi::Dc> dc = ViewBeginPaint(view_);
        if (!dc)
            return Status::WriteFailed;
        UseDevicePixels(*dc);
        // Where rows or columns are merged, BlackOnWhite keeps the black pixels, so thin lines
        // survive in a picture of one bit. ColorOnColor simply drops the surplus.
        dc->state.stretchMode =
            image->Description().bits == 1 ? gdi::StretchMode::BlackOnWhite : gdi::StretchMode::ColorOnColor;
        const Status printed = PrintStrips(*dc, *image, destination);
        // The page's painting is ended even after a failed strip, whose error then comes first.
        return FirstError(printed, ViewEndPaint(view_, dc) ? Status::Ok : Status::WriteFailed);
    }

private:
    Status PrintStrips(gdi::Dc& dc, RasterStore& image, const Device& destination) const {
        ImageRows rows{image, view_.imageRect};
        const gdi::Rect& page = view_.extent;
        // A strip's bottom and the next one's top come from the same sum, so strips neither
        // overlap nor leave gaps. For 300 rows in strips of 100 on a page 1000 high, the edges are
        // 0, 333, 666 and 1000. The product is taken in 64 bits because it can exceed an int.
        const auto pageRow = [&](int row) {
            return page.top + static_cast<int>(std::int64_t{row} * page.Height() / rows.Height());
        };
        gdi::Dib strip{rows.Width(), 0, rows.Bits(), {image.palette.begin(), image.palette.end()}};
        // A budget of 64000 and rows of 1500 bytes give 42 rows. At least one is taken, or the
        // loop would not advance when a row exceeds the budget.
        const int stripRows = std::max(static_cast<int>(destination.bandBudget / image.RowBytes()), 1);
        for (int first = 0; first < rows.Height(); first += stripRows) {
            QV_TRY(CheckCancel(destination));
            strip.height = std::min(stripRows, rows.Height() - first);
            QV_TRY(ReadStrip(rows, first, strip));
            if (!dc.StretchDIBits({page.left, pageRow(first), page.right, pageRow(first + strip.height)}, strip))
                return Status::Undefined;
        }
        return Status::Ok;
    }

    static Status ReadStrip(ImageRows& rows, int first, gdi::Dib& strip) {
        strip.rows.resize(strip.Stride() * strip.height);
        for (int row = 0; row < strip.height; ++row) {
            Bytes bytes;
            QV_TRY(rows.Read(first + row, bytes));
            // The strip is stored bottom row first, so its top row goes to the end of the buffer.
            std::ranges::copy(bytes, &strip.rows[(strip.height - 1 - row) * strip.Stride()]);
        }
        return Status::Ok;
    }

    DocView& view_;
};

// A printer that stretches the picture also halftones it, and so gets all its colours.
int PrinterDepth(const DocView& view, const Device& source, const Device& destination) {
    if (!destination.runFlags.Has(RunFlag::StretchedPrint))
        return std::min(StoredDepth(destination.bits), view.caps.bits);
    const bool asksForPrinters = TagGetInt(*destination.tags, "~~~DEP") == view.caps.bits;
    return StoredDepth(asksForPrinters ? source.bits : destination.bits);
}

}  // namespace

Status BltBegin(Device& source, Device& destination) {
    DocView* view = destination.jobStatus ? destination.jobStatus->view : nullptr;
    if (!view)
        return Status::Internal;
    destination.capList = kPackedBandCaps;
    destination.key = kDisplayKey;
    destination.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown};
    destination.end = false;
    destination.bits = view->IsPrinter() ? PrinterDepth(*view, source, destination) : StoredDepth(destination.bits);
    QV_TRY(SetUpDestPalette(source, destination));
    if (view->IsPrinter()) {
        destination.driverState = std::make_unique<PrinterWriter>(*view);
        return Status::Ok;
    }
    auto writer = std::make_unique<ScreenWriter>(*view);
    QV_TRY(writer->Begin(source, destination));
    destination.driverState = std::move(writer);
    return Status::Ok;
}

}  // namespace qv
