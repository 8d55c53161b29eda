// Fills and strokes figures with QPainter, in memory or on the pages of a PDF file. Text arrives as outlines, so
// neither a display nor Qt's fonts are needed.

#include "platform/qt/painters.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include "platform/qt/images.h"

namespace qv {
namespace {

// Translates figures, inks and line shapes into Qt's paths, brushes and pens, and draws them
// through FillFigure and StrokeFigure, which both painters share. BitmapPainter sets up a new
// QPainter over the bitmap's pixels for each call, so nothing carries over between calls. PdfFile
// keeps one QPainter for the whole document and has to keep track of its clip.
constexpr double kPointsPerInch = 72;

QRect ToQt(gdi::Rect rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

// A copy, since a PDF page may keep it.
QImage ToQt(const gdi::Bitmap& bitmap) {
    // In this format the top byte of a pixel is its opacity, which the RGB32 view ignores.
    return ViewOf(bitmap, QImage::Format_ARGB32).copy();
}

QPainterPath ToQt(const gdi::Figure& figure, gdi::Closure closure) {
    QPainterPath path;
    for (const gdi::Trace& trace : figure) {
        // An empty trace has no first point to move to.
        if (trace.empty())
            continue;
        path.moveTo(trace.front().x, trace.front().y);
        for (const gdi::Position& position : std::span{trace}.subspan(1))
            path.lineTo(position.x, position.y);
        if (closure == gdi::Closure::Closed)
            path.closeSubpath();
    }
    return path;
}

QBrush BrushOf(const gdi::Ink& ink) {
    // White has all colour bits set, so the exclusive or in BitmapPainter::Paint flips each of
    // them: 0x123456 becomes 0xEDCBA9. This goes before any tile or colour.
    if (ink.inverts)
        return QColor{Qt::white};
    return ink.tile != nullptr ? QBrush{ToQt(*ink.tile)} : QBrush{QColor::fromRgb(ink.colour)};
}

QPen PenOf(const gdi::LineShape& line, const gdi::Ink& ink) {
    QPen pen{BrushOf(ink), line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
    if (!line.dashes.empty()) {
        // Qt counts dashes in pen widths: at a width of 4, a dash of 3 and a gap of 1 are 12 and 4
        // long. Round caps would add 2 at each end and close that gap, hence the flat ones.
        pen.setDashPattern({line.dashes.begin(), line.dashes.end()});
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

void FillFigure(QPainter& painter, const gdi::Figure& figure, gdi::FillKind kind, const gdi::Ink& ink) {
    QPainterPath path = ToQt(figure, gdi::Closure::Closed);
    // In an area, a trace inside another leaves a hole. Glyph outlines that overlap in the same
    // direction stay filled.
    path.setFillRule(kind == gdi::FillKind::Area ? Qt::OddEvenFill : Qt::WindingFill);
    // Set either way on each call, since the painter of a PDF file would otherwise keep the last
    // setting.
    painter.setRenderHint(QPainter::Antialiasing, kind == gdi::FillKind::SmoothGlyphs);
    painter.fillPath(path, BrushOf(ink));
}

// Lines run through the middle of the pixels that name them.
void StrokeFigure(QPainter& painter, const gdi::Figure& figure, const gdi::LineShape& line, const gdi::Ink& ink) {
    painter.strokePath(ToQt(figure, line.closure).translated(0.5, 0.5), PenOf(line, ink));
}

class BitmapPainter final : public gdi::Painter {
public:
    // Only a reference is kept, so the bitmap must outlive the painter.
    explicit BitmapPainter(gdi::Bitmap& bitmap) : bitmap_{bitmap} {}

    void Fill(const gdi::Figure& figure, gdi::FillKind kind, const gdi::Ink& ink) override {
        Paint(ink, [&](QPainter& painter) { FillFigure(painter, figure, kind, ink); });
    }

    void Stroke(const gdi::Figure& figure, const gdi::LineShape& line, const gdi::Ink& ink) override {
        Paint(ink, [&](QPainter& painter) { StrokeFigure(painter, figure, line, ink); });
    }

private:
    // The bitmap may have been given other pixels since the last call.
    void Paint(const gdi::Ink& ink, const auto& draw) {
        auto* bytes = reinterpret_cast<uchar*>(bitmap_.Pixels().data());
        // The image writes straight into the bitmap. This takes the pointer to non-const bytes: an
        // image over const data, such as ViewOf makes, would copy them at the first write and
        // leave the bitmap as it was.
        QImage image{bytes, bitmap_.Width(), bitmap_.Height(), QImage::Format_RGB32};
        QPainter painter{&image};
        painter.setClipRect(ToQt(ink.clip));
        if (ink.inverts)
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        draw(painter);
    }

    gdi::Bitmap& bitmap_;
};

class PdfFile final : public gdi::PdfPainter {
public:
    explicit PdfFile(const gdi::PdfSetup& setup) : writer_{QString::fromLocal8Bit(setup.path)} {
        // 2480 dots at 300 to the inch make 595.2 points. ExactMatch keeps that size from being
        // rounded to a standard one nearby.
        const QSizeF points = QSizeF(setup.width, setup.height) * kPointsPerInch / setup.dotsPerInch;
        writer_.setTitle(QString::fromLatin1(setup.title));
        // One unit of the painter is now one dot of the setup. Resolution, size and margins are
        // settled before begin, which starts the first page.
        writer_.setResolution(setup.dotsPerInch);
        writer_.setPageSize(QPageSize{points, QPageSize::Point, {}, QPageSize::ExactMatch});
        writer_.setPageMargins({});
        if (painter_.begin(&writer_))
            painter_.setRenderHint(QPainter::LosslessImageRendering);
    }

    // False if begin failed, for instance because the file could not be created.
    bool IsOpen() const { return painter_.isActive(); }

    void Fill(const gdi::Figure& figure, gdi::FillKind kind, const gdi::Ink& ink) override {
        Clip(ink.clip);
        FillFigure(painter_, figure, kind, ink);
    }

    void Stroke(const gdi::Figure& figure, const gdi::LineShape& line, const gdi::Ink& ink) override {
        Clip(ink.clip);
        StrokeFigure(painter_, figure, line, ink);
    }

    void Image(gdi::Rect to, const gdi::Bitmap& image, gdi::Rect clip) override {
        Clip(clip);
        // A negative width or height asks for a mirrored image. Qt gets the rectangle in order and
        // the image already flipped.
        painter_.drawImage(ToQt(to.Ordered()), ToQt(image).mirrored(to.Width() < 0, to.Height() < 0));
    }

    bool NewPage() override {
        // Forgotten so that the first figure of the new page sets its clip again, even if it is
        // the same as the last one.
        clip_ = {};
        return writer_.newPage();
    }

private:
    // Every change of the clip is written to the file.
    void Clip(gdi::Rect clip) {
        if (std::exchange(clip_, clip) != clip)
            painter_.setClipRect(ToQt(clip));
    }

    // Declared before the painter, so that the painter is destroyed first and ends the document
    // while its writer still exists.
    QPdfWriter writer_;
    QPainter painter_;
    gdi::Rect clip_;
};

}  // namespace

std::unique_ptr<gdi::Painter> MakeBitmapPainter(gdi::Bitmap& bitmap) {
    return std::make_unique<BitmapPainter>(bitmap);
}

std::unique_ptr<gdi::PdfPainter> MakePdfPainter(const gdi::PdfSetup& setup) {
    auto file = std::make_unique<PdfFile>(setup);
    return file->IsOpen() ? std::move(file) : nullptr;
}

}  // namespace qv
