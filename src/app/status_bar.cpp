// Drawing the status bar.

#include "app/status_bar.h"

#include "platform/scoped_value.h"

namespace qv {
namespace {

// Paints the bar from right to left: space for the Cancel button, then the percentage box, and
// what remains becomes the field for the status text. Each part narrows the field for the next, so
// their order decides the layout. Both fields share the sunken frame and the text state, which a
// ScopedValue holds only while it is in scope.
constexpr gdi::Colour kFace{192, 192, 192};
constexpr gdi::Colour kShadow{128, 128, 128};
constexpr gdi::Colour kRed{255, 0, 0};
constexpr int kMargin = 2;  // Around a field, and again around its text.
// The width of the percentage box as a multiple of its height.
constexpr int kPercentBoxInHeights = 4;

gdi::Rect Inset(gdi::Rect rect, int by) {
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

bool IsOnOrAbsent(const TagList& tags, std::string_view key) {
    return TagGet(tags, key).value_or("ON") == "ON";
}

void PaintSunkenField(gdi::Dc& dc, gdi::Rect field) {
    // Three fills, each over the last, so their order matters: white everywhere, grey on all but
    // the right and bottom pixel, and the face colour inside. A one-pixel edge remains, dark at
    // the top left and light at the bottom right.
    dc.FillRect(field, gdi::SolidBrush({gdi::kWhite}));
    dc.FillRect({field.left, field.top, field.right - 1, field.bottom - 1}, gdi::SolidBrush({kShadow}));
    dc.FillRect(Inset(field, 1), gdi::SolidBrush({kFace}));
}

gdi::DcState TextState(gdi::Rect field) {
    return {.font = {.height = field.Height() - 2 * kMargin, .face = "Helv"},
            .bkMode = WmfBkMode::Transparent,
            .clip = Inset(field, 1)};
}

}  // namespace

void StatusBarPaint(gdi::Dc& dc, gdi::Rect bar, const JobRecord& job, const TagList& tags, int cancelWidth) {
    dc.FillRect(bar, gdi::SolidBrush({kFace}));
    gdi::Rect field = Inset(bar, kMargin);
    if (job.progressDialog != kNoWindow && IsOnOrAbsent(tags, "ABORTBUTTON"))
        field.right -= cancelWidth;
    if (IsOnOrAbsent(tags, "PERCENTDONE")) {
        // A bar 24 high has a field 20 high, which gives a box 80 wide.
        const int left = field.right - kPercentBoxInHeights * field.Height();
        StatusPercentPaint(dc, {left, field.top, field.right, field.bottom}, job.percentDone, tags);
        field.right = left - kMargin;
    }
    PaintSunkenField(dc, field);
    const ScopedValue state{dc.state, TextState(field)};
    dc.TextOut({field.left + 2 * kMargin, field.top + kMargin}, job.statusText);
}

// The part that is done is red, or else inverted together with its text.
void StatusPercentPaint(gdi::Dc& dc, gdi::Rect box, int percent, const TagList& tags) {
    PaintSunkenField(dc, box);
    gdi::Rect done = Inset(box, 1);
    // The clamp keeps the bar inside its box, though the text shows the percentage as given. With
    // 80 pixels inside the edge, 50 percent fills 40.
    done.right = done.left + done.Width() * std::clamp(percent, 0, 100) / 100;
    const bool red = EqualsIgnoringCase(TagGet(tags, "STATUS").value_or(""), "RED");
    if (red)
        dc.FillRect(done, gdi::SolidBrush({kRed}));

    // The text goes on top of the red fill but before the inversion below, which has to cover it
    // as well.
    const ScopedValue state{dc.state, TextState(box)};
    const std::string text = std::to_string(percent) + "%";
    dc.TextOut({box.left + (box.Width() - dc.GetTextExtent(text).width) / 2, box.top + kMargin}, text);
    if (red)
        return;
    // Not inverts whatever is already drawn, and the null pen keeps an outline from being inverted
    // too.
    dc.state.rop2 = gdi::Rop2::Not;
    dc.state.pen.style = WmfPenStyle::Null;
    dc.Polygon(std::array<gdi::Point, 4>{
        {{done.left, done.top}, {done.right, done.top}, {done.right, done.bottom}, {done.left, done.bottom}}});
}

}  // namespace qv
