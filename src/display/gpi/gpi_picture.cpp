// Lines, shapes and text become metafile records, which are played at once; all else goes to the context directly.

#include "display/gpi/gpi_picture.h"

#include "display/gpi/gpi_cell_text.h"
#include "display/gpi/gpi_images.h"
#include "display/gpi/gpi_soft_fonts.h"
#include "display/view_messages.h"
#include "platform/gdi/metafile_player.h"
#include "vector/geometry/angles.h"
#include "vector/scan/primitives.h"
#include "writers/wmf/wmf_drawing.h"

namespace qv {
namespace {

// Plays a picture onto the context, operator by operator. Draw reads the stream, and DrawOp hands
// each payload to the overload of Draw that records it, passes it to the images or changes the
// context itself. Records gather in buffer_, and GpiPlayRecords empties them into the context
// before the next operator is handled, so that direct drawing lands on top of earlier shapes. The
// order of the members matters, since records_ is built on buffer_ and drawing_ on records_.
constexpr std::size_t kHandleCount = 10;
constexpr int kQuarterTurnTenths = kTenthsPerTurn / 4;

// Where the context's font and alignment put a string. Only text that stands upright or on its side is boxed exactly.
gdi::Rect TextBox(const gdi::Dc& dc, Point at, std::string_view text, bool centredOnItsHeight) {
    const auto [width, ascent, descent] = dc.GetTextExtent(text);
    const int turn = dc.state.font.escapement;
    if (turn == kQuarterTurnTenths || turn == 3 * kQuarterTurnTenths)
        return {at.x - ascent, turn == kQuarterTurnTenths ? at.y - width : at.y + width, at.x + descent, at.y};
    const gdi::Rect box{at.x, at.y - ascent, at.x + width, at.y + descent};
    if (turn % (2 * kQuarterTurnTenths) != 0)
        return box;
    // The flags for centre and baseline include the bits of those for right and bottom, so each
    // serves as the mask of its axis and the result is compared for equality.
    const int across = dc.state.textAlign & kWmfAlignCentre;
    const int down = dc.state.textAlign & kWmfAlignBaseline;
    // The box was built for a left-aligned baseline and is shifted to the real anchor. With a
    // width of 100, an ascent of 20 and a descent of 5 at (0, 0), centre and bottom turn (0, -20,
    // 100, 5) into (-50, -25, 50, 0).
    const int dx = across == kWmfAlignCentre ? -width / 2 : across == kWmfAlignRight ? -width : 0;
    const int dy = down == kWmfAlignBaseline ? 0 : down == kWmfAlignBottom ? -descent : ascent;
    return box.Moved(dx, dy + (centredOnItsHeight ? (std::abs(dc.state.font.height) + 1) / 2 : 0));
}

class GpiPicture {
public:
    explicit GpiPicture(const GpiState& state)
        : state_{state},
          viewClip_{state.dc.state.clip},
          records_{buffer_, state.colours.ArePaletteRelative() ? WmfColours::PaletteRelative : WmfColours::Plain},
          drawing_{records_, state.destination, {.view = &state.dc}},
          images_{state} {
        // These records wait in the buffer and are played ahead of the first operator.
        records_.PutFirstModes(state.colours.Background());
    }

    Status Draw() {
        OpStream& ops = *state_.destination.opStream;
        GraphOp op;
        CancelPacer pacer;
        while (ops.Read(op) && (op.Code() != Gop::Page || state_.view.IsPrinter())) {
            QV_TRY(pacer.Check(state_.destination));
            QV_TRY(DrawOp(op));
        }
        // The last operator's records are still unplayed when the loop ends, so they are flushed
        // here.
        drawing_.Prepare(Gop::End);
        GpiPlayRecords();
        return ops.Error();
    }

private:
    Status DrawOp(GraphOp& op) {
        using namespace op;
        drawing_.Prepare(op.Code());
        GpiPlayRecords();
        // The images read the band from the operator itself, so it bypasses the visitor.
        if (op.Code() == Gop::PixmapBand)
            return images_.Draw(op);
        Status drawn = Status::Ok;
        QV_TRY((VisitOp<LineTo, MoveTo, Polygon, Polyline, Text, Arc, Pie, ArcClosed, PathBegin, PathEnd, LineWidth,
                        LineStyle, LineColor, EdgeVisible, FillColor, op::FillStyle, FillPattern, BkColor, BkMode,
                        SelectFont, CharSize, TextAngle, CharAngle, TextAlign, PixelSize, ColorMap, op::Palette,
                        ClipRect, CellText, Page>(op, [&](auto& payload) { drawn = Draw(std::move(payload)); })));
        return drawn;
    }

    void GpiPlayRecords() {
        gdi::PlayMetaFileRecords(state_.dc, handles_, buffer_);
        buffer_.clear();
    }

    Status Record(const auto& payload) {
        drawing_.Draw(payload);
        return drawing_.Result();
    }

    // A payload that GpiImages::Set accepts goes there and the others are recorded. A new overload
    // of Set therefore reroutes its operator, unless a more specific Draw below takes it first.
    template <class Payload>
    Status Draw(Payload payload) {
        if constexpr (requires { images_.Set(payload); }) {
            images_.Set(std::move(payload));
            return Status::Ok;
        } else {
            return Record(payload);
        }
    }

    // More specialised than the template above, so an operator that carries a single colour is
    // corrected before it is recorded.
    template <Gop code>
    Status Draw(op::Single<code, Rgb> colour) {
        return Record(op::Single<code, Rgb>{state_.colours.GpiMatchColour(colour.value)});
    }

    Status Draw(op::LineWidth width) {
        lineWidth_ = width.value;
        return Record(width);
    }

    Status Draw(op::LineTo line) {
        if (const auto pixels = OntoFarEdges(std::array{drawing_.CurrentPoint(), line.to}))
            return DrawInPixels(*pixels, line.to);
        return Record(line);
    }

    Status Draw(op::Polyline line) {
        if (const auto pixels = OntoFarEdges(line.points))
            return DrawInPixels(*pixels, line.points.back());
        return Record(line);
    }

    int PenPixels() const {
        const gdi::Dc& dc = state_.dc;
        // Subtracting the mapped origin leaves the bare length: where 1000 units span 500 pixels,
        // a width of 4 gives 2.
        return std::abs(dc.LPtoDP({lineWidth_, 0}).x - dc.LPtoDP({0, 0}).x);
    }

    // The far edges of the window map onto the first pixels past the view, so a thin line along one is moved onto
    // the last row or column, as the scan converter does in files. The points are given in pixels, since where one
    // logical unit spans several, no logical coordinate reaches the last.
    std::optional<std::vector<gdi::Point>> OntoFarEdges(std::span<const Point> points) const {
        const gdi::Dc& dc = state_.dc;
        if (points.size() < 2 || PenPixels() > kWidestHiddenLine)
            return std::nullopt;
        std::vector<gdi::Point> pixels;
        for (const Point point : points)
            pixels.push_back(dc.LPtoDP(point));
        const gdi::Rect edges = dc.RectToDevice(state_.window).Ordered();
        // False means that the line stays where it is, and the caller then records it in logical
        // units. The qualifier is needed because this method hides the function of the same name.
        if (!qv::OntoFarEdges(std::span<gdi::Point>{pixels}, gdi::Point{edges.right, edges.bottom}))
            return std::nullopt;
        return pixels;
    }

    // With the pen of lines, as wide in pixels as it is drawn in the window's mapping.
    Status DrawInPixels(std::span<const gdi::Point> pixels, Point end) {
        // The pen has to be selected and its record played first, because the code below copies
        // and alters the context's current pen.
        drawing_.UseLinePen();
        GpiPlayRecords();
        gdi::Dc& dc = state_.dc;
        const gdi::Pen pen = dc.state.pen;
        // The width must be taken before the mapping changes, since PenPixels measures through it.
        dc.state.pen.width = PenPixels();
        dc.SetMapping(gdi::MapMode::Text, state_.view.extent, state_.view.extent);
        dc.Polyline(pixels);
        dc.SetMapping(state_.view.mapMode, state_.window, state_.view.extent);
        dc.state.pen = pen;
        // The line went past the translator, so its current point is moved to the end for the next
        // operator to start from.
        return Record(op::MoveTo{end});
    }

    Status Draw(op::SelectFont font) {
        return state_.source.key == kPclKey ? softFont_.GdiOpenSoftFont(state_.source, font.value) : Record(font);
    }

    Status Draw(op::TextAlign align) {
        // The alignment flags of the context have no vertical middle, so it is remembered here for
        // TextBox.
        textIsCentredOnItsHeight_ = align.vertical == VerticalAlign::Middle;
        return Record(align);
    }

    Status Draw(op::Text string) {
        if (softFont_.IsBitmap()) {
            // The glyphs go straight to the context, and the pen that they have moved is then
            // recorded as the current point.
            Point pen = drawing_.CurrentPoint();
            QV_TRY(softFont_.GdiDrawGlyphText(state_.dc, pen, string.text));
            return Record(op::MoveTo{pen});
        }
        QV_TRY(Record(string));
        // Measuring uses the context's font and alignment, which are up to date only after the
        // records have been played.
        GpiPlayRecords();
        MeasureText(string.text);
        return Status::Ok;
    }

    // The translator could only guess the extents of the strings that it passed on.
    void MeasureText(std::string_view text) {
        std::vector<TextExtentRecord>& extents = state_.destination.textExtents;
        // Extents are matched to strings by order: entries of strings already drawn are skipped,
        // and each string passed on takes the next one. When none is left, nothing is stored.
        while (nextExtent_ < extents.size() && extents[nextExtent_].kind == TextKind::Drawn)
            ++nextExtent_;
        if (nextExtent_ < extents.size())
            extents[nextExtent_++].box =
                NarrowRect(TextBox(state_.dc, drawing_.CurrentPoint(), text, textIsCentredOnItsHeight_));
    }

    Status Draw(op::ClipRect clip) {
        const gdi::Rect area =
            state_.dc.RectToDevice({clip.corner1.x, clip.corner1.y, clip.corner2.x, clip.corner2.y}).Ordered();
        // Each rectangle is cut against the clip that the painting began with and not the previous
        // one, so a later clip can be larger again.
        state_.dc.state.clip = gdi::IntersectRect(area, viewClip_.value_or(area));
        return Status::Ok;
    }

    Status Draw(op::CellText page) { return GpiDrawCellText(state_, page, images_.Colours()); }
    // Reached only on a printer, because elsewhere a page break ends the loop in Draw.
    Status Draw(op::Page) { return state_.dc.NewFrame() ? Status::Ok : Status::WriteFailed; }

    const GpiState& state_;
    const std::optional<gdi::Rect> viewClip_;
    ByteVector buffer_;  // The records that are still to be played.
    std::array<gdi::MetafileObject, kHandleCount> handles_;
    WmfRecords records_;
    WmfDrawing drawing_;
    GpiImages images_;
    GpiSoftFont softFont_;
    bool textIsCentredOnItsHeight_ = false;
    std::size_t nextExtent_ = 0;
    int lineWidth_ = 0;  // Logical.
};

}  // namespace

Status GpiDrawPicture(const GpiState& state) {
    return GpiPicture{state}.Draw();
}

}  // namespace qv
