// The screen's palette and pixel format, and the scaling, conversion and drawing of rows.

#include "display/display_output.h"

#include "display/display.h"
#include "platform/gdi/window_dc.h"
#include "raster/palette.h"

namespace qv {
namespace {

using enum RowFormat;

// Converts the rows of a stored image to the screen's pixel format and draws them one by one. On a
// screen with a palette, DisplayPaletteSetup has to run first: it fills a DisplayOutput with the
// method, thresholds and colours that DisplayBand reads later. DisplayBand settles the pixel
// format, opens the paint and hands over to a RowPainter, which reads, scales, converts and draws
// each row in turn. Both steps share the display's lastIndexMap, which holds one map between two
// palettes.
constexpr int kSixteenColourBits = 4;

// The values of the tag DISPTYPE; the positive ones are those of kNamedFormats.
constexpr int kDibOutput = -1;
constexpr RowFormat kNamedFormats[] = {Planar4, RedFirst24, BlueFirst24, Rgb555, Bgr555,
                                       Rgb565,  Bgr565,     Rgb655,      Rgb664, BlueFirst32};

// A screen deeper than 8 bits gets 24-bit rows, the depth that RowPainter gives its DIB there, and
// GDI converts them. Depths 2 to 4 share Packed4, 5 to 8 share Indexed8.
RowFormat DibFormat(int bits) {
    if (bits > kMaxPaletteDepth)
        return BlueFirst24;
    if (bits == 1)
        return Mono;
    return bits <= kSixteenColourBits ? Packed4 : Indexed8;
}

ByteVector BytesOfColour(Rgb colour, RowFormat format) {
    RowCvtContext context;
    context.format = format;
    ByteVector bytes(DisplayRowBytes(format, 1));
    RowCvt(ByteVector{colour.blue, colour.green, colour.red}, kDirectColourDepth, bytes, 1, context);
    // A 32-bit pixel loses its fourth byte, which holds no colour, so that DisplayFormatProbe does
    // not compare it with what the device put there.
    bytes.resize(std::min<std::size_t>(bytes.size(), kDirectColourDepth / 8));
    return bytes;
}

Pixel ValueOfColour(Rgb colour, RowFormat format) {
    const ByteVector bytes = BytesOfColour(colour, format);
    return GetRowCell(bytes.data(), static_cast<int>(bytes.size()) * 8, 0);
}

// Lets GDI itself encode the colour: one pixel is set in a bitmap of this depth and its raw bytes
// are read back.
ByteVector DisplayProbeDdb(Rgb colour, int bits) {
    gdi::Bitmap pixel{1, 1, bits};
    gdi::Dc{pixel}.SetPixel({0, 0}, {colour});
    return gdi::GetBitmapBits(pixel);
}

// Auto shares only while at most one view is listed and source, destination and screen all have 8
// bits. Variable and System share for any indexed destination on an 8-bit screen.
bool SharesPalette(const DocView& view, const Device& source, const Device& destination) {
    const Display& display = view.display;
    if (view.caps.bits != kMaxPaletteDepth || !destination.IsIndexed())
        return false;
    if (display.palette.Mode() != PaletteMode::Auto)
        return display.palette.Mode() != PaletteMode::Fixed;
    return display.views.ordered.size() <= 1 && source.bits == kMaxPaletteDepth && destination.bits == source.bits;
}

ByteVector DisplayBuildIndexMap(PaletteIndexMap& last, const Palette& from, const Palette& to) {
    // Each colour is searched for in the whole other palette, so the last result is kept under
    // both palettes. A call with another pair replaces it, but callers hold copies.
    if (last.from != from || last.to != to) {
        last = {from, to, {}};
        for (const Rgb colour : from)
            last.indices.push_back(static_cast<std::uint8_t>(PaletteNearest(colour, to)));
    }
    return last.indices;
}

// For colour the thresholds become offsets around zero, which on 8 bits span one step of the colour cube.
ThresholdMatrix DisplayHalftoneSetup(const Device& source, const Device& screen, ColourMethod method) {
    constexpr int kMiddleThreshold = 126;
    constexpr int kCubeSteps = 5;
    ThresholdMatrix matrix = PlanSetupHalftone(source, screen, method);
    if (screen.bits == 1)
        return matrix;
    for (std::uint8_t& cell : matrix.cells) {
        // On 8 bits a cell of 0 gives -126 / 5 = -25 and one of 255 gives 129 / 5 = 25, together
        // the 51 levels of one cube step. At other depths 129 exceeds a signed byte and becomes
        // 127. The unsigned cell keeps the sign as two's complement: -25 is stored as 231.
        const int offset = (cell - kMiddleThreshold) / (screen.bits == kMaxPaletteDepth ? kCubeSteps : 1);
        cell = static_cast<std::uint8_t>(Saturate<std::int8_t>(offset));
    }
    return matrix;
}

void DisplayFillSidePanel(const DocView& view, gdi::Dc& dc, const Device& destination) {
    const std::optional<std::string> tag = TagGet(*destination.tags, "BKGD");
    const gdi::Rect& extent = view.extent;
    dc.FillRect({extent.right, extent.top, extent.right + view.sidePanel, extent.bottom},
                gdi::SolidBrush(gdi::PaletteRgb(tag ? ParseHexRgb(*tag) : kWhite)));
}

// Paints the rows of one image at the size of the view's extent.
class RowPainter {
public:
    // Fields are initialised in the order of their declaration, and later ones build on earlier
    // ones: shrinksBilevel_ needs rows_ and width_, palette_ needs shrinksBilevel_. Moving a field
    // can make another read it unset.
    RowPainter(const DocView& view, RasterStore& image, const DisplayOutput& output, RowFormat format, bool asDib)
        : view_{view},
          rows_{image, view.imageRect},
          width_{view.extent.Width()},
          asDib_{asDib},
          shrinksBilevel_{rows_.Bits() == 1 && width_ < rows_.Width()},
          palette_{shrinksBilevel_ ? GreyScaleRamp(image.palette) : image.palette},
          scaled_(DisplayRowBytes(BlueFirst24, width_)),
          row_{width_, 1, view.caps.bits > kMaxPaletteDepth ? kDirectColourDepth : view.caps.bits} {
        row_.colours.assign(output.shownColours.begin(), output.shownColours.end());
        // The buffer serves both as a DIB row and as device pixels, so it takes the larger size.
        // For 100 pixels a 24-bit DIB row needs 300 bytes, but BlueFirst32 needs 400.
        row_.rows.resize(std::max(row_.Stride(), DisplayRowBytes(format, width_)));
        SetUpConversion(output, format);
    }

    // Diffusion starts at the top wherever painting does, so that a part looks as it does in the whole.
    Status Paint(gdi::Dc& dc, gdi::Rect area) {
        const gdi::Rect& extent = view_.extent;
        const int first = context_.method == ColourMethod::Diffuse ? 0 : std::max(area.top - extent.top, 0);
        // Rows count from the top of the extent: with that at 40, an area from 60 to 90 inside it
        // ends before row 50. An image without rows gives 0, so nothing is read.
        const int end = rows_.Height() > 0 ? std::min(area.bottom, extent.bottom) - extent.top : 0;
        for (context_.row = first; context_.row < end; ++context_.row) {
            Bytes source;
            QV_TRY(ReadScaled(context_.row, source));
            // A shrunk bilevel row arrives as one grey byte per pixel, so its depth is 8 and no
            // longer that of the image.
            RowCvt(source, shrinksBilevel_ ? kMaxPaletteDepth : rows_.Bits(), row_.rows, width_, context_);
            if (!Draw(dc, {extent.left, extent.top + context_.row}))
                return Status::Undefined;
        }
        return Status::Ok;
    }

private:
    void SetUpConversion(const DisplayOutput& output, RowFormat format) {
        context_.format = format;
        context_.method = output.method;
        context_.thresholds = output.thresholds;
        context_.sourcePalette = palette_;
        context_.displayColours = output.shownColours;
        context_.sharedPalette = output.sharedPalette;
        context_.indexMap = output.indexMap;
        // The shared map starts from the image's own colours, but the pixels of a shrunk bilevel
        // image are numbers in the grey ramp, so they need a map from that ramp.
        if (output.sharedPalette && shrinksBilevel_) {
            rampMap_ = DisplayBuildIndexMap(view_.display.lastIndexMap, palette_, output.shownColours);
            context_.indexMap = rampMap_;
        }
        if (rows_.Bits() == 1 && view_.caps.bits > kMaxPaletteDepth)
            context_.monoPixels = {ValueOfColour(palette_.front(), format), ValueOfColour(palette_.back(), format)};
    }

    // `bytes` may end up viewing scaled_, so it holds only until the next call. Outside the grey
    // path height is scaled by the choice of source row, so a row of the right width needs no more
    // work.
    Status ReadScaled(int row, Bytes& bytes) {
        const int height = view_.extent.Height();
        if (GreyScaleFits(rows_, width_, height)) {
            bytes = scaled_;
            return GreyScaleRow(rows_, row, MutableBytes{scaled_}.first(width_));
        }
        QV_TRY(rows_.Read(rows_.RowFalling(row, height), bytes));
        if (width_ == rows_.Width())
            return Status::Ok;
        if (shrinksBilevel_)
            RowScale1ToGrey(bytes, scaled_, rows_.Width(), width_);
        else
            RowScale(bytes, rows_.Bits(), scaled_, rows_.Width(), width_);
        bytes = scaled_;
        return Status::Ok;
    }

    bool Draw(gdi::Dc& dc, gdi::Point at) const {
        if (asDib_)
            return dc.SetDIBitsToDevice(at, row_);
        // CreateBitmap takes the bytes as the device's own pixels and converts nothing, so the
        // row's format must fit the screen's depth.
        const std::optional<gdi::Bitmap> bitmap = gdi::CreateBitmap(width_, 1, view_.caps.bits, row_.rows);
        if (bitmap)
            dc.BitBlt(at, *bitmap, bitmap->Bounds());
        return bitmap.has_value();
    }

    const DocView& view_;
    ImageRows rows_;
    int width_;
    bool asDib_;
    bool shrinksBilevel_;  // Into greys, so that thin lines stay.
    Palette palette_;
    ByteVector scaled_;
    ByteVector rampMap_;
    gdi::Dib row_;  // In the screen's format.
    RowCvtContext context_;
};

// A positive DISPTYPE counts from 1: 6 picks element 5, Rgb565. Such a named format must fill
// exactly the screen's depth. DIB output skips that check because GDI converts its rows.
Status ChooseFormat(int bits, int displayType, RowFormat& format) {
    if (displayType == kDibOutput || displayType == 0) {
        const std::optional<RowFormat> found = displayType == 0 ? DisplayFormatProbe(bits) : DibFormat(bits);
        format = found.value_or(format);
        return found ? Status::Ok : Status::UnsupportedVideoMode;
    }
    format = ElementOr(kNamedFormats, std::int64_t{displayType} - 1, DibFormat(bits));
    // Sixteen pixels fill whole bytes even below 8 bits each: at 4 bits they take 8 bytes, whereas
    // a single pixel would be rounded up to one byte and never match.
    constexpr int kSomePixels = 16;
    const bool fits = DisplayRowBytes(format, kSomePixels) * 8 == static_cast<std::size_t>(bits * kSomePixels);
    return fits ? Status::Ok : Status::UnsupportedVideoMode;
}

}  // namespace

std::optional<RowFormat> DisplayFormatProbe(int bits) {
    if (bits <= kMaxPaletteDepth)
        return DibFormat(bits);
    // One colour would not do, since formats that place red alike can still differ in the width of
    // green. All three must agree.
    static constexpr Rgb kProbes[] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 255}};
    for (const RowFormat format : std::span{kNamedFormats}.subspan(1)) {
        const auto agrees = [&](Rgb colour) {
            const ByteVector expected = BytesOfColour(colour, format);
            ByteVector found = DisplayProbeDdb(colour, bits);
            found.resize(expected.size());
            return found == expected;
        };
        if (std::cmp_equal(DisplayRowBytes(format, 1) * 8, bits) && std::ranges::all_of(kProbes, agrees))
            return format;
    }
    return std::nullopt;
}

Status DisplayPaletteSetup(DocView& view, const Device& source, const Device& destination, DisplayOutput& output) {
    if (view.caps.bits > kMaxPaletteDepth)
        return Status::Ok;
    output.sharedPalette = SharesPalette(view, source, destination);
    Device screen = DeviceClone(destination);
    screen.bits = view.caps.bits;
    if (!output.sharedPalette)
        QV_TRY(PaletteLoadDefault(source, screen));
    screen.palette.resize(std::size_t{1} << screen.bits);

    // Build sets view.palette to None as it starts, so the old palette must be discarded before
    // its handle is lost.
    ViewDiscardPalette(view);
    output.shownColours.resize(screen.palette.size());
    QV_TRY(view.display.palette.Build(view, source, screen, output.shownColours, view.palette));
    output.method = PlanReadMethod(*destination.tags, source, destination, ColourMethod::Dither);
    output.thresholds = DisplayHalftoneSetup(source, screen, output.method);
    // Conversion yields numbers in screen.palette, while Build has put into shownColours what the
    // system really holds, perhaps in another order. The map leads from one to the other.
    if (screen.bits == kMaxPaletteDepth)
        output.indexMap = DisplayBuildIndexMap(view.display.lastIndexMap, screen.palette, output.shownColours);
    return Status::Ok;
}

Status DisplayBand(DocView& view, const Device& destination, const DisplayOutput& output, gdi::Rect area) {
    RasterStore* image = AsRasterStore(destination.opStream);
    if (!image)
        return Status::Internal;
    if (view.extent.IsEmpty())
        return Status::Ok;
    const int displayType = TagGetInt(*destination.tags, "DISPTYPE");
    RowFormat format{};
    QV_TRY(ChooseFormat(view.caps.bits, displayType, format));

    // Windows clips a window's paint to its invalid region, so the area has to be marked before
    // the paint begins.
    gdi::InvalidateRect(view.window, area, gdi::Erase::No);
    std::shared_ptr<gdi::Dc> dc = ViewBeginPaint(view);
    if (!dc)
        return Status::Undefined;
    UseDevicePixels(*dc);
    if (view.kind == ViewKind::Desktop)
        dc->FillRect({0, 0, view.caps.width, view.caps.height}, gdi::SolidBrush({kBlack}));
    DisplayFillSidePanel(view, *dc, destination);
    // The status is held back rather than returned at once, so that ViewEndPaint also runs after a
    // failed row.
    const Status painted = RowPainter{view, *image, output, format, displayType == kDibOutput}.Paint(*dc, area);
    ViewEndPaint(view, dc);
    return painted;
}

}  // namespace qv
