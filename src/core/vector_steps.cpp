// Translation and cropping of drawings.

#include "core/vector_steps.h"

#include "vector/xlat/translator.h"

namespace qv {
namespace {

// The translator can clip straight lines only, and makes all else of them for a Device that takes no more.
constexpr Cap kClippedCaps[] = {{Gop::MoveTo},    {Gop::LineTo},    {Gop::Polygon},   {Gop::Polyline},
                                {Gop::LineColor}, {Gop::FillColor}, {Gop::FillStyle}, {Gop::EdgeVisible},
                                {Gop::LineWidth}, {Gop::LineStyle}, {Gop::Page}};

}  // namespace

Status TranslateStep::Begin(Device& drawing) {
    return XlatNew(drawing, pipeline_.destination, translator_);
}

Status TranslateStep::Put(GraphOp& op) {
    return XlatOperator(*translator_, op);
}

Status TranslateStep::EndPage() {
    // The translator exists only after Begin, and a page can end without one.
    if (translator_)
        QV_TRY(XlatFinish(*translator_));
    return LinkedStep::EndPage();
}

// A view has the colours collected, to make its palette of them.
Status TranslateStep::Finish() {
    if (translator_)
        QV_TRY(XlatFinish(*translator_));
    if (translator_ && translator_->colourTable)
        XlatBuildPalette(*translator_);
    return LinkedStep::Finish();
}

Status CropDrawingStep::Begin(Device& drawing) {
    // Two Devices come of the drawing: clipper_ is what the translator writes to, and cropped_ is
    // what the next step is told about. The second is cloned from the first once stream,
    // capabilities and flags are set, and then gets back the real tags and the smaller area.
    clipper_ = DeviceClone(drawing);
    clipper_.tags = &noTags_;
    clipper_.opStream = &clippedOps_;
    clipper_.capList = kClippedCaps;
    clipper_.flags.Clear({DeviceFlag::FloatExtents, DeviceFlag::View3D, DeviceFlag::HasImages});
    cropped_ = DeviceClone(clipper_);
    cropped_.tags = drawing.tags;
    SetArea(cropped_, area_);

    const Point first = MakePoint(area_.x, area_.y);
    // An area at 10, 20 of 100 by 50 gives the corners 10, 20 and 110, 70.
    const Point end = MakePoint(area_.x + area_.width, area_.y + area_.height);
    clipper_.clip = {first.x, first.y, end.x, end.y};
    clipper_.paletteState.Set(PaletteState::Clipped);
    QV_TRY(XlatNew(drawing, clipper_, translator_));
    return next_.Begin(cropped_);
}

Status CropDrawingStep::Put(GraphOp& op) {
    QV_TRY(XlatOperator(*translator_, op));
    return PassClipped();
}

Status CropDrawingStep::Finish() {
    QV_TRY(XlatFinish(*translator_));
    // Whatever the translator wrote while finishing must reach the next step before that step is
    // finished.
    QV_TRY(PassClipped());
    return next_.Finish();
}

// One operator can become several or, when it is clipped away, none, so the stream is emptied into
// the next step after each one and made ready for the next.
Status CropDrawingStep::PassClipped() {
    QV_TRY(clippedOps_.Rewind());
    QV_TRY(ForEachOp(clippedOps_, [this](GraphOp& clipped) { return next_.Put(clipped); }));
    return clippedOps_.Restart();
}

}  // namespace qv
