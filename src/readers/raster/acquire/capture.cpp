// Screen capture: a copy of the screen in the display's own depth, with the cursor and a border if the tags ask.

#include <algorithm>

#include "platform/exchange/cursor_image.h"
#include "platform/exchange/real_screen.h"
#include "platform/gdi/screen.h"
#include "platform/system.h"
#include "platform/window/pointer.h"
#include "raster/band_access.h"
#include "readers/raster/acquire/formats.h"
#include "readers/raster/describe.h"

namespace qv {
namespace {

// Takes one picture of the screen when the image is opened and then hands it out row by row from
// memory. CapOpen lets TakeCapture fill a Capture, has Describe give the device its size, depth
// and palette, and only then builds the CapReader, which sizes its row buffer and masks from the
// device. For each row ReadBand reads the screen pixels, draws the cursor over them and adds the
// border last; the three steps share one row buffer, so their order matters.
struct Capture {
    gdi::Bitmap screen;
    gdi::Rect area;
    int border = 0;                       // Its width in pixels.
    std::optional<gdi::Point> pointer{};  // On the screen; only when the cursor is wanted.
};

// The tag counts as on unless its second letter is F: "OFF" turns the cursor off, while "ON", a
// single letter or an empty value leaves it on. A missing tag means no cursor.
bool WantsCursor(const TagList& tags) {
    const auto value = TagGet(tags, "SHOWCURSOR");
    return value && (value->size() < 2 || ToUpper((*value)[1]) != 'F');
}

gdi::Point GetCursorPos(RealScreen* real) {
    return real ? real->CursorPosition() : gdi::Point{CurrentPointer()};
}

// Nothing when the user cancels, or there is no display to ask on.
std::optional<gdi::Rect> ChooseArea(const TagList& tags, RealScreen* real, const gdi::Bitmap& screen) {
    const std::string method = TagGet(tags, "CAPMETHOD").value_or("");
    if (!method.starts_with('A') && !method.starts_with('W'))
        return screen.Bounds();
    if (!real)
        return std::nullopt;
    return real->Select(screen, method.starts_with('A') ? SelectionMode::Area : SelectionMode::Window);
}

// The screen is copied before anything is asked, so a menu that was open then is in the picture.
Status TakeCapture(const TagList& tags, Capture& capture) {
    RealScreen* real = CurrentRealScreen();
    capture.border = TagIsOn(tags, "CAPBORDER") ? 1 : 0;
    // The position is read before the user selects anything, since selecting may move the pointer.
    if (WantsCursor(tags))
        capture.pointer = GetCursorPos(real);
    capture.screen = real ? real->Grab() : gdi::ScreenPixels();
    if (capture.screen.Bounds().IsEmpty())
        return Status::NoMemory;
    const auto chosen = ChooseArea(tags, real, capture.screen);
    // A cancelled selection becomes an empty rectangle, so it ends in UserAbort just as an area
    // wholly off the screen does. The intersection also keeps ReadScreenRow within the rows and
    // columns of the copy.
    capture.area = gdi::IntersectRect(chosen.value_or(gdi::Rect{}), capture.screen.Bounds());
    return capture.area.IsEmpty() ? Status::UserAbort : Status::Ok;
}

Status Describe(Device& source, const Capture& capture) {
    const int bits = capture.screen.Bits() > kMaxPaletteDepth ? kDirectColourDepth : capture.screen.Bits();
    // The border lies outside the chosen area, once on each side: 100 by 50 pixels become 102 by
    // 52.
    const int added = 2 * capture.border;
    QV_TRY(DescribeRaster(source, capture.area.Width() + added, capture.area.Height() + added, bits));
    source.pitchX = source.pitchY = kPitch300Dpi;
    if (bits > kMaxPaletteDepth)
        return Status::Ok;
    Palette palette;
    for (const gdi::Colour colour : gdi::DeviceColours(bits))
        palette.push_back({colour.red, colour.green, colour.blue});
    SetPalette(source, std::move(palette), kPaintPalette);
    source.paletteInfo.whiteIndex = source.paletteInfo.highestIndex;
    return Status::Ok;
}

class CapReader final : public RasterReader {
public:
    CapReader(Capture capture, const Device& source)
        : capture_{std::move(capture)},
          colours_{gdi::DeviceColours(source.bits)},
          allBits_{(Pixel{1} << source.bits) - 1},
          row_(static_cast<std::size_t>(source.width)) {}

private:
    // Clamping makes a border row repeat the nearest row inside. With a border of 1 and a height
    // of 52, y = 0 gives inner = 1 and y = 51 gives inner = 50, the first and last rows of the
    // area; y differs from inner on border rows alone.
    Status ReadBand(Device& source, MutableBand& band) override {
        const int border = capture_.border;
        for (int y = band.firstRow; y < band.EndRow(); ++y) {
            const int inner = std::clamp(y, border, source.height - 1 - border);
            const int screenRow = capture_.area.top + inner - border;
            ReadScreenRow(screenRow);
            if (capture_.pointer)
                DrawCursor(screenRow);
            if (border != 0)
                AddBorder(y != inner);
            PixWriteRow(band, y, row_);
        }
        if (band.EndRow() == source.height)
            Beep();
        return Status::Ok;
    }

    void ReadScreenRow(int y) {
        const auto pixels = capture_.screen.Row(y).subspan(capture_.area.left, capture_.area.Width());
        Pixel* values = row_.data() + capture_.border;
        // A run of equal pixels reuses the value to its left, which saves the palette search in
        // ValueOf.
        for (std::size_t x = 0; x < pixels.size(); ++x)
            values[x] = x > 0 && pixels[x] == pixels[x - 1] ? values[x - 1] : ValueOf(pixels[x]);
    }

    // The index found refers to the same colours that Describe put in the palette, as both ask for
    // them by the same depth.
    Pixel ValueOf(gdi::Pixel pixel) const {
        if (colours_.empty())
            return pixel & allBits_;
        return static_cast<Pixel>(gdi::NearestIndex(colours_, gdi::ToColour(pixel)));
    }

    // A cursor whose square juts out to the left or right is left out altogether.
    void DrawCursor(int screenRow) {
        // The column in row_ where the cursor's square begins. With the pointer at 500, a hot spot
        // of 4, the area starting at 100 and a border of 1, it is 397.
        const int left = capture_.pointer->x - cursor_.hotSpot.x - capture_.area.left + capture_.border;
        const int line = screenRow - (capture_.pointer->y - cursor_.hotSpot.y);
        if (left < 0 || left + CursorImage::kSide > std::ssize(row_) || line < 0 || line >= CursorImage::kSide)
            return;
        for (int column = 0; column < CursorImage::kSide; ++column) {
            const std::uint32_t bit = CursorImage::kLeftmost >> column;
            Pixel& value = row_[left + column];
            // A set AND bit keeps the pixel and a clear one makes it 0; a set XOR bit then inverts
            // the result. Both bits set thus invert the screen, and AND alone is transparent.
            value = (cursor_.andMask[line] & bit ? value : 0) ^ (cursor_.xorMask[line] & bit ? allBits_ : 0);
        }
    }

    // Each pixel of the border stands out against the nearest one inside.
    void AddBorder(bool wholeRow) {
        const auto contrast = [this](Pixel value) { return value == 0 ? allBits_ : 0; };
        // The corners must be worked out before the transform below, while their neighbours still
        // hold the pixels from inside.
        row_.front() = contrast(row_[1]);
        row_.back() = contrast(row_[row_.size() - 2]);
        if (wholeRow)
            std::transform(row_.begin() + 1, row_.end() - 1, row_.begin() + 1, contrast);
    }

    // The reader owns the copy of the screen, because bands are read after CapOpen has returned.
    const Capture capture_;
    const CursorImage cursor_ = GetScreenCaptureCursor();
    const std::span<const gdi::Colour> colours_;
    const Pixel allBits_;
    std::vector<Pixel> row_;
};

}  // namespace

Status CapOpen(Device& source) {
    Beep();
    Capture capture;
    QV_TRY(TakeCapture(*source.tags, capture));
    QV_TRY(Describe(source, capture));
    source.driverState = std::make_unique<CapReader>(std::move(capture), source);
    return Status::Ok;
}

}  // namespace qv
