// The road that every raster band takes from one Device to another: crop, scale, recolour, hand on.

#include "raster/row_convert.h"

#include "picture/step.h"
#include "raster/palette.h"
#include "raster/recolour.h"
#include "raster/resample.h"
#include "raster/smooth_scale.h"

namespace qv {
namespace {

// The picture that a band belongs to at some point of the road.
struct Stage {
    // The position is read only by EndsWithDestination and is not scaled along with the width and
    // height.
    int x;
    int y;
    int width;
    int height;
    PixelMeaning meaning;
    bool hasRowForm;
    // Work still to be done: cropping here, and smooth scaling below. Each is cleared once it is
    // dealt with, or the band would go round again.
    bool clipped;
    bool smooth;
};

bool HasRowForm(const Device& device) {
    return device.flags.HasAny({DeviceFlag::PackedBands, DeviceFlag::PlanarBands});
}

// Each operation makes one difference to the destination go away, and sends its results down the road again.
class Road {
public:
    Road(const Device& source, const Device& destination, RasterPlan& plan)
        : source_{source}, destination_{destination}, plan_{plan} {}

    // Describes the band as part of the untouched source; from here on the Stage, not the source,
    // says what remains to be done.
    Status Start(GraphOp& op) {
        MutableBand band;
        QV_TRY(Take(op, band));
        return Convert(
            op, band,
            {source_.x, source_.y, source_.width, source_.height, MeaningOf(band, source_), HasRowForm(source_),
             source_.paletteState.Has(PaletteState::Clipped), source_.paletteState.Has(PaletteState::Smoothed)});
    }

private:
    // Runs for the bands in between too, so a cancelled job stops even in the middle of scaling.
    Status Take(GraphOp& op, MutableBand& band) const {
        QV_TRY(CheckCancel(source_));
        return source_.IsVector() ? ReadPlacedBand(op, band) : ReadBand(op, band);
    }

    Status Resume(GraphOp& op, const Stage& stage) {
        MutableBand band;
        QV_TRY(Take(op, band));
        return Convert(op, band, stage);
    }

    // The sink refers to the caller's Stage, so it may be used only until that caller returns.
    BandSink Onward(const Stage& stage) {
        return [this, &stage](GraphOp& op) { return Resume(op, stage); };
    }

    // Picks the first difference that remains. Cropping precedes scaling because the clip is in
    // source coordinates, and recolouring comes last, when the size is final.
    Status Convert(GraphOp& op, const MutableBand& band, const Stage& stage) {
        // An empty band, such as one cropped away entirely, ends here without an error and without
        // reaching the next step.
        if (band.rows == 0 || band.width == 0)
            return Status::Ok;
        if (stage.clipped && stage.hasRowForm)
            return Crop(band, stage);
        const bool sameSize = stage.width == destination_.width && stage.height == destination_.height;
        if (!sameSize || (stage.smooth && !EndsWithDestination(stage)))
            return Scale(band, stage);
        // Without a row form on both sides the operation is passed on with its colours as they
        // are.
        if (!stage.hasRowForm || !HasRowForm(destination_))
            return Forward(op);
        if (destination_.bits < 1 || destination_.bits > kMaxBandDepth)
            return Status::Internal;
        // Nothing is left to do after recolouring, so its results go straight to Forward instead
        // of round the road again.
        return Recolour(op, band, stage.meaning, destination_, plan_,
                        [this](GraphOp& result) { return Forward(result); });
    }

    // Compares right and bottom edges, not sizes: a stage at 10 with width 100 ends with a
    // destination at 0 with width 110.
    bool EndsWithDestination(const Stage& stage) const {
        return stage.x + stage.width == destination_.x + destination_.width &&
               stage.y + stage.height == destination_.y + destination_.height;
    }

    Status Crop(const Band& band, Stage stage) {
        const Rect clip = source_.clip;
        // From here the clip rectangle is the whole picture, so scaling works from its width and
        // height.
        stage = {clip.left, clip.top, clip.Width(), clip.Height(), stage.meaning, true, false, stage.smooth};
        return RowConvertCrop(band, clip, Onward(stage));
    }

    // Shrinking comes first, which keeps the bands in between small.
    Status Scale(const Band& band, Stage stage) {
        // A ScaleRatio divides by its extents and needs both positive.
        if (std::min({stage.width, stage.height, destination_.width, destination_.height}) <= 0)
            return Status::OutOfBounds;
        if (stage.smooth && !EndsWithDestination(stage))
            return ScaleSmoothly(band, stage);
        // Scaling one direction moves an edge, which could otherwise send a half-scaled band into
        // ScaleSmoothly.
        stage.smooth = false;
        // One direction is scaled per pass, and Convert returns here for the other. From 400 by
        // 100 to 200 by 300, the width shrinks first and then the height grows; from 100 by 400 to
        // 300 by 200, the height goes first.
        if (destination_.width < stage.width)
            return ScaleWidth(band, stage);
        if (destination_.height < stage.height || destination_.width == stage.width)
            return ScaleHeight(band, stage);
        return ScaleWidth(band, stage);
    }

    Status ScaleWidth(const Band& band, Stage stage) {
        // The ratio must be taken before the stage gets its new width, or it would always be one
        // to one.
        const ScaleRatio ratio{stage.width, destination_.width};
        stage.width = destination_.width;
        if (ratio.to > ratio.from)
            return RasScaleWReplicate(band, ratio, source_.bandBudget, plan_.scaler.columns, Onward(stage));
        if (plan_.scaleMode == ScaleMode::Dumb)
            return RasScaleWSample(band, ratio, plan_.scaler.columns, Onward(stage));
        return RasScaleWReduce(band, ratio, destination_.paletteInfo.blackIndex, Onward(stage));
    }

    Status ScaleHeight(const Band& band, Stage stage) {
        const ScaleRatio ratio{stage.height, destination_.height};
        stage.height = destination_.height;
        // Repeating and merging rows each carry their own state across bands, since a group of
        // rows may straddle two of them; choosing rows needs none.
        if (ratio.to > ratio.from)
            return RasScaleHReplicate(band, ratio, source_.bandBudget, plan_.scaler.replication, Onward(stage));
        if (plan_.scaleMode == ScaleMode::Dumb)
            return RasScaleHSample(band, ratio, Onward(stage));
        return RasScaleHReduce(band, ratio, plan_.scaler.merging, Onward(stage));
    }

    Status ScaleSmoothly(const Band& band, const Stage& stage) {
        static const Palette kGreys = GreyPalette(kMaxPaletteDepth);
        const bool grey = SmoothScalesToGrey(source_, destination_, plan_.correction.greyMode);
        const SmoothRequest request{{stage.width, destination_.width},
                                    {stage.height, destination_.height},
                                    grey ? SmoothDepth::Grey : SmoothDepth::Colour,
                                    source_.bandBudget};
        // Both directions are finished at once, so the stage takes the destination's place and
        // size. Its pixels are now grey levels or packed colours, no longer values in the source's
        // meaning.
        const Stage scaled{
            destination_.x, destination_.y, destination_.width, destination_.height, {grey, kGreys}, true,
            false,          false};
        return RowConvertScale(band, stage.meaning, request, plan_.scaler.smooth, Onward(scaled));
    }

    Status Forward(GraphOp& op) const {
        QV_TRY(plan_.next ? plan_.next->Put(op) : Status::Internal);
        // A write error in the destination's stream is returned even when the next step itself
        // reported success.
        return destination_.opStream ? TempSpaceError(destination_.opStream->Error()) : Status::Ok;
    }

    const Device& source_;
    const Device& destination_;
    RasterPlan& plan_;
};

}  // namespace

// A Road lives for one band only. What must last between bands is in the plan's scaler state, so
// the bands of one picture should come in order with the same plan.
Status RowConvert(GraphOp& band, const Device& source, const Device& destination, RasterPlan& plan) {
    return Road{source, destination, plan}.Start(band);
}

}  // namespace qv
