// Playback of a metafile: the loop over its records, and those that change the device context or its objects.

#include "readers/metafile/wmf/player.h"

#include "readers/styles.h"

namespace qv {
namespace {

// Playback reads the records one at a time, looks up each function in a sorted table and calls the
// handler found there with a reader over the record's parameters. A handler updates the state in
// `dc_`, and the Emit methods turn that state into operators on `out_`. Created objects wait in
// `objects_`; selecting one copies its attributes into `dc_`, so a later deletion does not disturb
// what is in force. RestoreDc takes back a saved copy of the state and sends its attributes again.
// Once the records end, Play works out why they ended, then frames and finishes the picture.
constexpr std::size_t kMaxSavedStates = 20;
// Sent by SetBkMode as long as no valid mode has been set.
constexpr Opacity kUnsetBackMode{-100};

// By WmfPenStyle; the null pen has none.
constexpr std::optional<std::int16_t> kLineStyles[] = {kSolidLine,      kDashedLine,  kDottedLine, kDashDotLine,
                                                       kDashDotDotLine, std::nullopt, kSolidLine};

// By WmfHatch.
constexpr FillStyle kHatchStyles[] = {hatch::kHorizontal, hatch::kVertical, hatch::kFalling,
                                      hatch::kRising,     hatch::kCross,    hatch::kDiagonalCross};

// An unknown hatch leaves the style as it is.
FillStyle FillStyleOf(const WmfBrush& brush, FillStyle inForce) {
    switch (brush.style) {
    case WmfBrushStyle::Hatched: return ElementOr(kHatchStyles, static_cast<int>(brush.hatch), inForce);
    // A brush record carries a colour but no pattern bitmap, so these styles fill solid. Real
    // patterns are held as WmfPattern and selected through their own overload.
    case WmfBrushStyle::Solid:
    case WmfBrushStyle::Pattern:
    case WmfBrushStyle::Indexed: return FillStyle::Solid;
    default: return FillStyle::Hollow;
    }
}

}  // namespace

struct WmfPlayer::Handler {
    WmfFunction function;
    // Counted in 16-bit words without the record header, so LineTo with 2 needs 4 bytes.
    std::size_t words;  // A record with fewer parameters is skipped.
    void (WmfPlayer::*play)(FieldReader&);
};

// A record that creates an object is never skipped, because the objects after it would get the wrong indices.
const WmfPlayer::Handler* WmfPlayer::FindHandler(WmfFunction function) {
    using F = WmfFunction;
    static constexpr Handler kHandlers[] = {
        {F::SaveDc, 0, &WmfPlayer::SaveDc},
        {F::CreatePalette, 0, &WmfPlayer::CreateObject},
        {F::SetBkMode, 1, &WmfPlayer::SetBkMode},
        {F::RestoreDc, 0, &WmfPlayer::RestoreDc},
        {F::SelectObject, 1, &WmfPlayer::SelectObject},
        {F::SetTextAlign, 1, &WmfPlayer::SetTextAlign},
        {F::DibCreatePatternBrush, 0, &WmfPlayer::CreateObject},
        {F::DeleteObject, 1, &WmfPlayer::DeleteObject},
        {F::CreatePatternBrush, 0, &WmfPlayer::CreateObject},
        {F::SetBkColor, 2, &WmfPlayer::SetBkColor},
        {F::SetTextColor, 2, &WmfPlayer::SetTextColor},
        {F::SetWindowOrg, 2, &WmfPlayer::SetWindowOrg},
        {F::SetWindowExt, 2, &WmfPlayer::SetWindowExt},
        {F::LineTo, 2, &WmfPlayer::LineTo},
        {F::MoveTo, 2, &WmfPlayer::MoveTo},
        {F::SelectPalette, 1, &WmfPlayer::SelectPalette},
        {F::CreatePenIndirect, 0, &WmfPlayer::CreateObject},
        {F::CreateFontIndirect, 0, &WmfPlayer::CreateObject},
        {F::CreateBrushIndirect, 0, &WmfPlayer::CreateObject},
        {F::Polygon, 1, &WmfPlayer::Polygon},
        {F::Polyline, 1, &WmfPlayer::Polyline},
        {F::ScaleWindowExt, 4, &WmfPlayer::ScaleWindowExt},
        {F::IntersectClipRect, 4, &WmfPlayer::IntersectClipRect},
        {F::Ellipse, 4, &WmfPlayer::Ellipse},
        {F::Rectangle, 4, &WmfPlayer::Rectangle},
        {F::SetPixel, 4, &WmfPlayer::SetPixel},
        {F::TextOut, 3, &WmfPlayer::TextOut},
        {F::PolyPolygon, 1, &WmfPlayer::PolyPolygon},
        {F::RoundRect, 6, &WmfPlayer::RoundRect},
        {F::PatBlt, 6, &WmfPlayer::PatBlt},
        {F::DrawText, 6, &WmfPlayer::DrawText},
        {F::CreateRegion, 0, &WmfPlayer::CreateRegion},
        {F::Arc, 8, &WmfPlayer::Arc},
        {F::Pie, 8, &WmfPlayer::Pie},
        {F::BitBlt, 0, &WmfPlayer::Bitmap},
        {F::DibBitBlt, 0, &WmfPlayer::Bitmap},
        {F::ExtTextOut, 4, &WmfPlayer::ExtTextOut},
        {F::DibStretchBlt, 0, &WmfPlayer::Bitmap},
        {F::StretchDib, 0, &WmfPlayer::Bitmap},
    };
    // The lookup is a binary search, so a new row must go in by the value of its function; a
    // misplaced one stops the build here.
    static_assert(std::ranges::is_sorted(kHandlers, {}, &Handler::function));
    const Handler* handler = std::ranges::lower_bound(kHandlers, function, {}, &Handler::function);
    // For an unknown function the search stops at a later row or at the end, so both must be ruled
    // out.
    return handler != std::end(kHandlers) && handler->function == function ? handler : nullptr;
}

// The table gets more slots than the header declares: for 5 objects it is given 6, or 7 when the
// file has a placeable header.
WmfPlayer::WmfPlayer(Device& source, const WmfHeader& header, const WmfSpace& space)
    : source_{source},
      out_{source},
      dc_{.space = space, .position = MakePoint(source.x, source.y)},
      objects_{header.objectCount + (header.box ? 2 : 1)} {}

// The Stream must stand at the first record, where WmfReadHeader leaves it.
Status WmfPlayer::Play() {
    out_.Emit(textAlign_);
    out_.Set(op::FillStyle{FillStyle::Hollow});
    out_.Set(op::LineColor{kBlack});
    out_.Set(op::BkColor{kWhite});
    out_.Assume(op::EdgeVisible{Edges::Visible});
    while (WmfReadRecord(*source_.stream, record_)) {
        QV_TRY(out_.Checkpoint());
        const Handler* handler = FindHandler(record_.function);
        // This is a view of the buffer in `record_`, which the next read overwrites, so a handler
        // must copy what it wants to keep.
        FieldReader in{Bytes{record_.parameters}};
        if (handler && in.Remaining() >= 2 * handler->words)
            (this->*handler->play)(in);
    }
    // The loop stops for several reasons, and the flags in the record tell them apart. The end
    // record leaves both flags clear, and so does a polygon with a wrong count, which therefore
    // counts as a normal end.
    if (record_.unallocated)
        return Status::NoWorkMemory;
    QV_TRY(out_.Result());
    if (record_.unended)
        QV_TRY(KeepCutDrawing(source_, out_.HasMarked()));
    // The frame depends on every point touched, so it can be set only after the last record.
    FrameOnDrawing();
    return out_.Finish();
}

// Gives a picture without a window the box of what was drawn as its position and size.
void WmfPlayer::FrameOnDrawing() {
    if (dc_.space.framed || drawn_.IsEmpty())
        return;
    const Rect box = drawn_.Box();
    source_.x = box.left;
    source_.y = box.top;
    // A drawing may have no extent in one direction: a single horizontal line has height 0, and is
    // given 1.
    source_.width = std::max(box.Width(), 1);
    source_.height = std::max(box.Height(), 1);
}

void WmfPlayer::SaveDc(FieldReader&) {
    // Beyond the limit a save is dropped, so after 21 saves the first single restore returns to
    // the 20th state.
    if (saved_.size() < kMaxSavedStates)
        saved_.push_back(dc_);
}

// A parameter of -n goes back n states, and any other goes back one.
void WmfPlayer::RestoreDc(FieldReader& in) {
    if (saved_.empty())
        return;
    // The negation is done in int, so even -32768 has a positive counterpart. Zero and positive
    // parameters come out below 1 and are raised to 1.
    const auto steps = static_cast<std::size_t>(std::max(-in.I16(), 1));
    // This drops the states that are passed over and leaves the wanted one last. With 5 saved and
    // a parameter of -2, 4 remain, the 4th is restored and 3 stay saved. Going back too far
    // restores the oldest.
    saved_.resize(saved_.size() - std::min(steps, saved_.size()) + 1);
    // This must be compared before the move below replaces `dc_`.
    const bool clipChanges = saved_.back().clip != dc_.clip;
    dc_ = std::move(saved_.back());
    saved_.pop_back();
    if (clipChanges)
        EmitClip();
    EmitFont();
    EmitPen();
    out_.Set(op::BkColor{dc_.backColour});
    EmitBrush();
    if (dc_.backMode)
        out_.Set(op::BkMode{*dc_.backMode});
}

void WmfPlayer::SetWindowOrg(FieldReader& in) {
    // Points are mapped as they are read, so a new origin affects later records and not what has
    // been emitted. As part of `dc_` it is also undone by RestoreDc.
    dc_.space.current.origin = WmfReadYX(in);
}

void WmfPlayer::SetWindowExt(FieldReader& in) {
    dc_.space.current.SetExtent(in);
}

void WmfPlayer::ScaleWindowExt(FieldReader& in) {
    // The survey refuses a file whose extents grow out of range; here, one that would stays as it is.
    static_cast<void>(dc_.space.current.Scale(in));
}

void WmfPlayer::SetBkMode(FieldReader& in) {
    const WmfBkMode mode{in.I16()};
    // Any other value keeps the mode set before, which is then sent again.
    if (mode == WmfBkMode::Transparent || mode == WmfBkMode::Opaque)
        dc_.backMode = mode == WmfBkMode::Opaque ? Opacity::Opaque : Opacity::Transparent;
    out_.Emit(op::BkMode{dc_.backMode.value_or(kUnsetBackMode)});
}

void WmfPlayer::SetBkColor(FieldReader& in) {
    dc_.backColour = WmfReadColour(in);
    out_.Emit(op::BkColor{dc_.backColour});
}

// It replaces the earlier rectangle, since the records that would widen the region again are not played.
void WmfPlayer::IntersectClipRect(FieldReader& in) {
    const Rect box = ReadBox(in);
    dc_.clip.reset();
    // A box without width means no clipping. Otherwise BoundsOf puts the corners in order, which
    // Touch relies on when it clamps a point between the sides.
    if (box.left != box.right)
        dc_.clip = BoundsOf(std::array{Point{box.left, box.top}, Point{box.right, box.bottom}});
    EmitClip();
}

// The translator cuts everything drawn at it. A destination that clips by itself takes no notice of the switch, so
// clipping ends there with a rectangle that covers every point.
void WmfPlayer::EmitClip() {
    constexpr Rect kEverywhere{-INT16_MAX, -INT16_MAX, INT16_MAX, INT16_MAX};
    const Rect box = dc_.clip.value_or(kEverywhere);
    // The last field is 1 while a clip rectangle is in force and 0 otherwise.
    out_.Set(op::ClipRect{{box.left, box.top}, {box.right, box.bottom}, std::int16_t{dc_.clip.has_value()}});
}

WmfObject WmfPlayer::MakeObject(FieldReader& in) const {
    switch (record_.function) {
    case WmfFunction::CreatePenIndirect: {
        const WmfPenStyle style{in.I16()};
        const std::int16_t width = in.I16();
        in.Skip(2);  // The unused y of the width.
        // The braces matter: they fix the order of evaluation, so fields are read as they are
        // stored. A null pen takes the background colour in force at its creation and leaves the
        // stored colour unread. A width of 0 becomes 1.
        return WmfPen{style, width != 0 ? width : std::int16_t{1},
                      style == WmfPenStyle::Null ? dc_.backColour : WmfReadColour(in)};
    }
    case WmfFunction::CreateBrushIndirect:
        return WmfBrush{WmfBrushStyle{in.I16()}, WmfReadColour(in), WmfHatch{in.I16()}};
    // The font is made with the window mapping in force now, not with the one at the time it is
    // selected.
    case WmfFunction::CreateFontIndirect: return WmfMakeFont(in, dc_.space, source_.fonts);
    case WmfFunction::CreatePatternBrush: return WmfMakePatternBrush(in);
    case WmfFunction::DibCreatePatternBrush: return WmfMakeDibPatternBrush(in);
    // Of the functions that the handler table sends to CreateObject, CreatePalette alone has no
    // case above.
    default: return WmfMakePalette(in);
    }
}

void WmfPlayer::CreateObject(FieldReader& in) {
    lastNamed_ = objects_.Add(MakeObject(in));
    // Pattern brushes are not noted, because CreateRegion looks for a plain colour.
    if (record_.function == WmfFunction::CreateBrushIndirect)
        newestBrush_ = lastNamed_;
}

void WmfPlayer::SelectObject(FieldReader& in) {
    lastNamed_ = in.U16();
    // The type held in the slot picks the overload. Palettes and objects without effect end up in
    // the empty generic one, so selecting them changes nothing but `lastNamed_`.
    std::visit([this](const auto& object) { Select(object); }, objects_.At(*lastNamed_));
}

void WmfPlayer::SelectPalette(FieldReader& in) {
    lastNamed_ = in.U16();
    if (const auto* colours = std::get_if<Palette>(&objects_.At(*lastNamed_)))
        EmitPalette(*colours);
}

void WmfPlayer::DeleteObject(FieldReader& in) {
    lastNamed_ = in.U16();
    // What was selected from the slot stays in force, since `dc_` has its own copy and shares
    // ownership of a pattern.
    objects_.Delete(*lastNamed_);
}

void WmfPlayer::Select(const WmfPen& pen) {
    // A negative style turns into a huge index and fails the bound. Unknown styles and the null
    // pen both keep the line style that was in force.
    if (const auto style = static_cast<std::size_t>(pen.style); style < std::size(kLineStyles))
        dc_.lineStyle = kLineStyles[style].value_or(dc_.lineStyle);
    dc_.pen = pen;
    EmitPen();
}

void WmfPlayer::Select(const WmfBrush& brush) {
    dc_.fillStyle = FillStyleOf(brush, dc_.fillStyle.value_or(FillStyle::Solid));
    dc_.fillColour = brush.colour;
    EmitBrush();
}

// A pattern's foreground is the text colour.
void WmfPlayer::Select(const WmfPattern& pattern) {
    dc_.fillStyle = FillStyle::Pattern;
    dc_.fillColour = dc_.textColour;
    dc_.pattern = pattern;
    EmitBrush();
}

void WmfPlayer::Select(const WmfFont& font) {
    dc_.font = font;
    EmitFont();
}

void WmfPlayer::EmitPen() {
    out_.Set(op::EdgeVisible{PenEdges()});
    // The null pen works by hiding edges, so it sends no line style. Before any pen is selected,
    // edges are visible and the colour is black.
    if (dc_.pen && !PenIsNull())
        out_.Set(op::LineStyle{dc_.lineStyle});
    if (dc_.pen)
        out_.Set(op::LineWidth{dc_.pen->width});
    out_.Set(op::LineColor{LineColour()});
}

void WmfPlayer::EmitBrush() {
    if (!dc_.fillStyle)
        return;
    out_.Set(op::FillStyle{*dc_.fillStyle});
    // The overloads for brushes and patterns set the colour together with the style, and the one
    // for patterns sets the pattern too. Code that sets `fillStyle` must keep to this, or these
    // dereferences fail.
    out_.Set(op::FillColor{*dc_.fillColour});
    if (dc_.fillStyle == FillStyle::Pattern) {
        out_.Emit(*dc_.pattern);
        out_.Forget(Gop::FillColor);  // A destination without patterns is given a blend in its place.
    }
}

void WmfPlayer::EmitFont() {
    if (!dc_.font)
        return;
    out_.Set(dc_.font->size);
    out_.Set(op::CharAngle{dc_.font->charAngle});
    out_.Set(op::TextAngle{dc_.font->textAngle});
    out_.Set(op::SelectFont{StyledFontId(*dc_.font)});
}

// A bold or italic font is one of its own in the picture's table, so that it can stay bold or italic.
std::int16_t WmfPlayer::StyledFontId(const WmfFont& font) {
    const FontEntry* plain = FontFindById(source_, font.id);
    // A font without styles, or one whose id is not in the table, goes by its own id.
    if (font.style.IsEmpty() || !plain)
        return font.id;
    // A font that is italic but not bold passes a weight of 0.
    const std::int16_t weight = font.style.Has(FaceStyle::Bold) ? kBoldWeight : std::int16_t{0};
    return FontStyled(source_, *plain, weight, font.style.Has(FaceStyle::Italic)).id;
}

}  // namespace qv
