// Draws sunken boxes with a line of text.

#include "app/dialogs/status_bar.h"

#include "app/dialogs/tag_controls.h"
#include "app/texts.h"
#include "platform/scoped_value.h"

namespace qv {
namespace {

using gdi::Dc;
using Box = gdi::Rect;

constexpr gdi::Colour kFace{192, 192, 192};
constexpr gdi::Colour kShadow{128, 128, 128};
constexpr gdi::Colour kRed{255, 0, 0};

constexpr int kMargin = 2;
constexpr int kTextMargin = 2;
constexpr int kGapAfterButton = 6;
// Leaves room for 100% with some space on either side.
constexpr int kPercentCharacters = 6;
constexpr int kButtonPaddingCharacters = 3;

Box Inset(Box box, int by) {
    return {box.left + by, box.top + by, box.right - by, box.bottom - by};
}

void Fill(Dc& dc, Box box, gdi::Colour colour) {
    dc.FillRect(box, gdi::SolidBrush({colour}));
}

void Invert(Dc& dc, Box box) {
    // With this mode the polygon flips the pixels under it, whatever the brush, so a second call
    // on the same box restores them. The outline is off so that no pen is drawn along the edge.
    // Both settings return to their old values on leaving.
    const ScopedValue inverting{dc.state.rop2, gdi::Rop2::Not};
    const ScopedValue noOutline{dc.state.pen.style, WmfPenStyle::Null};
    const gdi::Point corners[] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    dc.Polygon(corners);
}

// Returns the inside.
Box DrawSunken(Dc& dc, Box box) {
    // Each fill covers part of the one before. White remains as a line at the right and bottom,
    // grey at the top and left, and the face fills the rest.
    Fill(dc, box, gdi::kWhite);
    Fill(dc, {box.left, box.top, box.right - 1, box.bottom - 1}, kShadow);
    Fill(dc, Inset(box, 1), kFace);
    return Inset(box, 1);
}

void DrawGround(Dc& dc, Box box) {
    Fill(dc, box, kFace);
    Fill(dc, {box.left, box.top, box.right, box.top + 1}, gdi::kBlack);
}

gdi::DcState TextState(Box box) {
    // The clip keeps a long text from running over the box's border.
    return {
        .font = {.height = box.Height() - kTextMargin, .face = "Helv"}, .bkMode = WmfBkMode::Transparent, .clip = box};
}

void DrawCentred(Dc& dc, Box box, const std::string& text) {
    // Must come before the text is measured, since the width depends on the font. A text of 24 in
    // a box of 40 starts 8 from the left.
    const ScopedValue state{dc.state, TextState(box)};
    dc.TextOut({box.left + (box.Width() - dc.GetTextExtent(text).width) / 2, box.top + 1}, text);
}

// A missing tag reads as empty, so these parts of the bar show unless they are switched off.
bool IsOnOrAbsent(const TagList& tags, std::string_view key) {
    return TagEquals(tags, key, "") || TagEquals(tags, key, "ON");
}

}  // namespace

void StatusBarPaint(const Engine& engine, Dc& dc, Box bar) {
    DrawGround(dc, bar);
    // Space is taken from the right end of this box, first for the button, then for the
    // percentage. The status text gets what remains.
    Box rest = Inset(bar, kMargin);
    // An estimate, since no font is selected yet. A height of 16 gives 8, so a caption of six
    // letters reserves 9 * 8 = 72.
    const int characterWidth = rest.Height() / 2;
    if (engine.job.progressDialog != kNoWindow && IsOnOrAbsent(engine.tags, "ABORTBUTTON"))
        rest.right -= (static_cast<int>(Text(TextId::Cancel).size()) + kButtonPaddingCharacters) * characterWidth;
    if (IsOnOrAbsent(engine.tags, "PERCENTDONE")) {
        const int left = rest.right - kPercentCharacters * characterWidth;
        StatusPercentPaint(engine, dc, {left, rest.top, rest.right, rest.bottom});
        rest.right = left - kMargin;
    }
    const Box inside = DrawSunken(dc, rest);
    const ScopedValue state{dc.state, TextState(inside)};
    dc.TextOut({inside.left + kTextMargin, inside.top + 1}, engine.job.statusText);
}

void StatusPercentPaint(const Engine& engine, Dc& dc, Box box) {
    const Box inside = DrawSunken(dc, box);
    // Multiplying first keeps the integer division from dropping everything below 100 percent: a
    // width of 40 at 25 percent gives 10. A percentage outside 0 to 100 would take the strip out
    // of the box.
    const Box done{inside.left, inside.top, inside.left + inside.Width() * engine.job.percentDone / 100, inside.bottom};
    const bool red = TagEquals(engine.tags, "STATUS", "RED");
    // The red strip must lie under the number. The other kind is made by inverting, which has to
    // come after the number so that the digits are flipped with their ground and stay readable.
    if (red)
        Fill(dc, done, kRed);
    DrawCentred(dc, inside, std::to_string(engine.job.percentDone) + '%');
    if (!red)
        Invert(dc, done);
}

void CancelButtonDraw(Dc& dc, Box item, ButtonState state) {
    DrawGround(dc, item);
    // Done before the box is inset, so that the gap lies on the ground and outside the sunken
    // edge.
    item.right -= kGapAfterButton;
    const Box inside = DrawSunken(dc, Inset(item, kMargin));
    DrawCentred(dc, inside, Text(TextId::Cancel));
    if (state == ButtonState::Selected)
        Invert(dc, inside);
}

}  // namespace qv
