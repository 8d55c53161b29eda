// The replay of a page, and what each operator does to the strip.

#include "vector/scan/scan_converter.h"

#include "vector/text/text_state.h"

namespace qv {
namespace {

// Paints a page by reading the same stretch of operators once for each strip of the canvas.
// ScanConvPage walks the strips, PaintStrip seeks back to the page's start and reads up to the
// Page operator, and Paint passes each operator to a drawing method or to SetAttribute. They share
// now_, which is put back before each strip, so that a colour set late in the page does not reach
// the top of the next strip. The canvas is opened first, then pages are painted while HasMorePages
// says so.
constexpr std::uint16_t kPolygonPointLimit = 1000;

// MakeRasteriser gives the translator this list. Each code in it needs a case in Paint or
// SetAttribute, as one without a case stops the page with BadOperator.
constexpr Cap kRasterCaps[] = {
    {Gop::MoveTo},
    {Gop::LineTo},
    {Gop::Polygon, kPolygonPointLimit},
    {Gop::Polyline},
    {Gop::LineWidth},
    {Gop::LineColorIndex},
    {Gop::FillColorIndex},
    {Gop::LineStyle},
    {Gop::Nop},
    {Gop::Page},
    {Gop::BitmapBand},
    {Gop::PixmapBand},
    {Gop::FillStyle},
    {Gop::Text},
    {Gop::SelectFont},
    {Gop::CharSize},
    {Gop::TextAngle, static_cast<std::uint16_t>(NativeAngles::Any)},
    {Gop::FillPattern},
    {Gop::EdgeVisible},
    {Gop::BkColorIndex},
    {Gop::BkMode},
    {Gop::ColorMap},
};

// As VisitOp, for a use that can fail.
template <class Payload, class Use>
Status With(OpView op, Use use) {
    Payload payload;
    QV_TRY(ReadOp(op, payload));
    return use(payload);
}

template <class Payload, class Field>
Status Store(OpView op, Field& field) {
    return VisitOp<Payload>(op, [&](Payload payload) { field = static_cast<Field>(payload.value); });
}

}  // namespace

CapList RasterCapList() {
    return kRasterCaps;
}

// The canvas is built from the clone and not from the parameter, so picture_ must stay declared
// before canvas_.
ScanConverter::ScanConverter(const Device& picture, Device& dest, Step& next, std::vector<PclFontSlot> softFonts)
    : picture_{DeviceClone(picture)},
      canvas_{picture_, dest, next},
      patterns_{picture.resources},
      softFonts_{std::move(softFonts)} {
    now_.lineColour = now_.fillColour = picture.paletteInfo.blackIndex;
    now_.backColour = picture.paletteInfo.whiteIndex;
}

Status ScanConverter::Open() {
    return canvas_.Open();
}

Status ScanConverter::ScanConvPage() {
    const Attributes atStart = now_;
    // The canvas decides how high a strip is: if the first one ends at row 40, the next starts at
    // 40. EndRow is asked only after StartStrip has set the strip.
    for (int row = 0; row < picture_.height; row = canvas_.EndRow()) {
        now_ = atStart;
        canvas_.StartStrip(row);
        QV_TRY(PaintStrip());
        QV_TRY(canvas_.Deliver());
    }
    // The last strip has read past the Page operator, so the next page begins here. The other
    // attributes carry over to it as that strip left them; only the current point goes back to its
    // default.
    pageStart_ = picture_.opStream->Position();
    now_.current = {};
    return Status::Ok;
}

Status ScanConverter::PaintStrip() {
    OpStream& ops = *picture_.opStream;
    QV_TRY(ops.Seek(pageStart_));
    // Cleared for each replay, and set again only if a Page operator ends it. On the last page the
    // stream runs out instead, and it stays false.
    hasMorePages_ = false;
    for (CancelPacer pacer; !hasMorePages_ && ops.Read(op_);) {
        QV_TRY(pacer.Check(picture_));
        QV_TRY(Paint(op_));
    }
    // The loop also ends when Read returns false, so the stream's error decides whether the strip
    // is complete.
    return TempSpaceError(ops.Error());
}

Status ScanConverter::Paint(OpView op) {
    if (!op.word.IsPlain())
        return Status::BadOperator;
    switch (op.Code()) {
    case Gop::MoveTo: return VisitOp<op::MoveTo>(op, [this](auto move) { now_.current = move.to; });
    case Gop::LineTo: return VisitOp<op::LineTo>(op, [this](auto line) { DrawLine(line); });
    case Gop::Polygon:
    case Gop::Polyline: return DrawPoly(op);
    case Gop::BitmapBand:
    case Gop::PixmapBand: return DrawBand(op);
    case Gop::Text: return With<op::Text>(op, [this](const auto& text) { return DrawText(text); });
    case Gop::Page: hasMorePages_ = true; return Status::Ok;
    case Gop::ClipRect: return VisitOp<op::ClipRect>(op, [this](const auto& clip) { SetClip(clip); });
    // Accepted without effect; the line colour comes from LineColorIndex.
    case Gop::Nop:
    case Gop::Palette:
    case Gop::Signal24:
    case Gop::LineColor: return Status::Ok;
    default: return SetAttribute(op);
    }
}

Status ScanConverter::SetAttribute(OpView op) {
    switch (op.Code()) {
    case Gop::LineColorIndex: return Store<op::LineColorIndex>(op, now_.lineColour);
    case Gop::FillColorIndex: return Store<op::FillColorIndex>(op, now_.fillColour);
    case Gop::BkColorIndex: return Store<op::BkColorIndex>(op, now_.backColour);
    case Gop::LineWidth: return Store<op::LineWidth>(op, now_.lineWidth);
    case Gop::FillStyle: return Store<op::FillStyle>(op, now_.fillStyle);
    case Gop::EdgeVisible: return Store<op::EdgeVisible>(op, now_.edges);
    case Gop::BkMode: return Store<op::BkMode>(op, now_.background);
    case Gop::TextAngle: return Store<op::TextAngle>(op, now_.textStyle.angle);
    case Gop::LineStyle:
        // The pen points into the map in patterns_. Entries of a std::map do not move when others
        // are added, so the pointer also holds in the copy that each strip starts from.
        return VisitOp<op::LineStyle>(op, [this](auto style) { now_.dashes = &patterns_.Dashes(style.value); });
    case Gop::FillPattern:
        // One operator both selects and defines the pattern. A later FillStyle selects another
        // style and leaves now_.pattern as it is.
        now_.fillStyle = FillStyle::Pattern;
        return With<op::FillPattern>(op, [this](const auto& pattern) { return ScanSetPattern(pattern, now_.pattern); });
    case Gop::CharSize:
        return VisitOp<op::CharSize>(op, [this](auto size) {
            now_.textStyle.width = size.width;
            now_.textStyle.height = size.height;
        });
    case Gop::SelectFont: return With<op::SelectFont>(op, [this](auto font) { return ScanSelectFont(font); });
    case Gop::ColorMap: return VisitOp<op::ColorMap>(op, [this](auto entry) { SetTransparency(entry); });
    default: return Status::BadOperator;
    }
}

Pen ScanConverter::CurrentPen() const {
    return {now_.lineColour, now_.lineWidth, now_.dashes};
}

void ScanConverter::DrawLine(op::LineTo line) {
    // std::exchange hands over the old point as the start and moves the current point to the end.
    ScanDrawLine(canvas_, CurrentPen(), std::exchange(now_.current, line.to), line.to);
}

Status ScanConverter::DrawPoly(OpView op) {
    QV_TRY(ReadOp(op, poly_));
    if (poly_.points.size() < 2)
        return Status::Ok;
    // Set before the test below, so that a LineTo after this shape starts at the right point even
    // in a strip that the shape misses.
    now_.current = poly_.points.back();
    const int margin = std::max<int>(now_.lineWidth, 1);
    // The margin allows for the line's thickness. In a strip that starts at row 40, a shape whose
    // bottom is 36 is skipped with width 3, as 39 < 40, but painted with width 4.
    if (poly_.bounds.bottom + margin < canvas_.FirstRow() || poly_.bounds.top - margin >= canvas_.EndRow())
        return Status::Ok;
    if (op.Code() == Gop::Polyline) {
        ScanDrawPolyline(canvas_, CurrentPen(), poly_.points);
        return Status::Ok;
    }
    // The fill goes first, so that the outline lies on top of it. For a style outside the hatch
    // range, Hatch returns an empty record, which fills solid.
    if (now_.fillStyle != FillStyle::Hollow) {
        const Brush brush{now_.fillColour,
                          now_.fillStyle == FillStyle::Pattern ? &now_.pattern : &patterns_.Hatch(now_.fillStyle),
                          now_.background == Opacity::Opaque ? std::optional{now_.backColour} : std::nullopt};
        ScanConvFillPolygon(canvas_, brush, poly_.points, edges_);
    }
    if (now_.edges == Edges::Visible)
        ScanDrawOutline(canvas_, CurrentPen(), poly_.points);
    return Status::Ok;
}

Status ScanConverter::DrawBand(OpView op) {
    Band band;
    QV_TRY(ReadBand(op, band));
    // Set for this one call and taken off again, or it would also apply to the lines and polygons
    // that follow.
    canvas_.SetClip(now_.clip);
    ScanPaintBand(canvas_, band, now_.transparent);
    canvas_.SetClip(std::nullopt);
    return Status::Ok;
}

// A drawing without text opens no font file.
Status ScanConverter::DrawText(const op::Text& text) {
    // The opened typeface is kept in now_, which the next strip puts back, so that strip may ask
    // typefaces_ again.
    if (!now_.typeface.IsOpen()) {
        const std::optional<std::string>& name = now_.typefaceName;
        QV_TRY(
            typefaces_.OpenOrDefault(name.value_or(DefaultTypefaceName(picture_)), now_.typeface, now_.typefaceStyle));
    }
    const auto draw = [&](std::string_view characters, Point origin) {
        return textPainter_.ScanDrawGlyphs(
            {characters, origin, now_.textStyle, now_.lineColour, now_.fillColour, picture_.paletteInfo.blackIndex},
            now_.typeface);
    };
    canvas_.SetClip(now_.clip);
    Status status = text.Spacing().empty() ? draw(text.text, now_.current) : Status::Ok;
    const double radians = AngleToWholeDegreeRadians(now_.textStyle.angle);
    std::int64_t distance = 0;
    // Each character is placed from the string's start, so rounding does not add up. Advances of
    // 10, 12 and 9 put the characters at 0, 10 and 22. A failure ends the loop without returning,
    // so that the clip is still taken off.
    for (std::size_t i = 0; i < text.Spacing().size() && status == Status::Ok; distance += text.advances[i++])
        status = draw(text.text.substr(i, 1),
                      AlongLine(now_.current, radians, now_.textStyle.yAxis, static_cast<double>(distance)));
    canvas_.SetClip(std::nullopt);
    return status;
}

Status ScanConverter::ScanSelectFont(op::SelectFont font) {
    const FontEntry* entry = FontFindById(picture_, font.value);
    // An unknown font leaves the present one selected and is no error.
    if (!entry)
        return Status::Ok;
    const std::optional<std::string> name = TypefaceNameFor(picture_, *entry);
    if (!name && picture_.key == kPclKey)
        return Status::Ok;
    TpfFont downloaded;
    if (name && !softFonts_.empty()) {
        const auto slot = std::find_if(softFonts_.begin(), softFonts_.end(),
                                       [&](const PclFontSlot& soft) { return soft.fontId == font.value; });
        if (slot == softFonts_.end())
            return Status::NoFontMatrix;
        downloaded = slot->typeface;
    }
    now_.typefaceName = name;
    now_.typefaceStyle = FontStyleOf(*entry);
    // Without a soft font this is an unopened typeface, which makes DrawText open the new name at
    // the next text.
    now_.typeface = downloaded;
    return Status::Ok;
}

void ScanConverter::SetClip(const op::ClipRect& clip) {
    now_.clip.reset();
    if (clip.enabled.value_or(1) != 0)
        now_.clip = BoundsOf(std::array{clip.corner1, clip.corner2});
}

void ScanConverter::SetTransparency(op::ColorMap entry) {
    // New entries are false, so opaque, and those set earlier are kept. An index past the palette
    // is ignored.
    now_.transparent.resize(picture_.palette.size());
    if (const auto index = static_cast<ColourIndex>(entry.index); index < now_.transparent.size())
        now_.transparent[index] = entry.opacity != Opacity::Opaque;
}

}  // namespace qv
