// Contrast and Brightness, with the intensity curve or a small copy of the picture on display.

#include <algorithm>

#include "app/dialogs/adjustment_dialog.h"
#include "app/dialogs/control_ids.h"
#include "app/dialogs/procedures.h"
#include "app/units.h"
#include "base/numeric.h"
#include "display/adjust_preview.h"
#include "display/view_queries.h"
#include "raster/correction.h"

namespace qv {
namespace {

using namespace id::contrast;

constexpr ValueRange kPercentRange{-100, 100};

constexpr PackedRgb kPaper = 0xFFFFFF;
constexpr PackedRgb kInk = 0x000000;
constexpr PackedRgb kFadedInk = 0xC8C8C8;

void IntensityCurveDraw(Control& box, const Dialog& dialog) {
    std::vector<std::uint8_t> table(static_cast<std::size_t>(box.width));
    PlanGammaTable(dialog.Position(Gamma), dialog.Position(Contrast), dialog.Position(Brightness), table);
    const PackedRgb ink = dialog.IsChecked(Histogram) ? kFadedInk : kInk;
    const int top = box.height - 1;
    const auto levelAt = [&](int x) { return std::min(ElementOr(table, x, 0), top); };
    box.image = {box.width, box.height};
    for (int y = top; y >= 0; --y) {
        for (int x = 0; x < box.width; ++x) {
            const bool onFrame = x == 0 || y == 0 || x == box.width - 1 || y == top;
            const bool onCurve = y == levelAt(x) || (y > levelAt(x - 1) && y < levelAt(x));
            box.image.pixels.push_back(onFrame || onCurve ? ink : kPaper);
        }
    }
}

ControlImage ImageOf(const gdi::Bitmap& bitmap) {
    ControlImage image{bitmap.Width(), bitmap.Height()};
    for (const gdi::Pixel pixel : bitmap.Pixels())
        image.pixels.push_back(pixel & ~gdi::kOpaque);
    return image;
}

class ContrastDialog final : public AdjustmentDialog {
public:
    explicit ContrastDialog(Engine& engine)
        : AdjustmentDialog{
              engine,
              HelpContext::Contrast,
              {
                  bind::Scroll(Contrast, ContrastText, ContrastLabel, {Per::Pair, "CONTRAST"}, kPercentRange),
                  bind::Scroll(Brightness, BrightnessText, BrightnessLabel, {Per::Pair, "BRIGHT"}, kPercentRange),
                  bind::Scroll(Gamma, GammaText, GammaLabel, {Per::Pair, "GAMMA"}, kPercentRange),
                  bind::Check(Histogram, {Per::Pair, "HIST"}),
              }} {}

private:
    void Prepare(Dialog& dialog) override {
        AdjustmentDialog::Prepare(dialog);
        dialog.Enable({Histogram}, raster_);
        if (!WantsPreview() || CreatePreview(*dialog.Find(Preview)) != Status::Ok) {
            preview_.reset();
            return dialog.Remove(Preview);
        }
        for (const ControlId part : {Curve, CurveLabel, AxisIn, AxisOut})
            dialog.Remove(part);
    }

    void AfterLoad(Dialog& dialog) override {
        // A stored equalisation that cannot be switched off here must not lock the sliders.
        if (!raster_)
            dialog.Check(Histogram, false);
        ShowSettings(dialog);
    }

    void OnControl(Dialog& dialog, ControlId, ControlAction action) override {
        if (action != ControlAction::FocusGained && action != ControlAction::TextChanged)
            ShowSettings(dialog);
    }

    bool WantsPreview() const {
        using enum OptionsContext;
        const bool ofShownPicture = context_ == None || context_ == View || context_ == Clipboard ||
                                    (context_ == SaveAsDialog && engine_.job.dialogMode == OpCode::Save);
        return ofShownPicture && !engine_.job.namesPreset && DocCurrent(engine_.documents) && engine_.display.current;
    }

    // The picture is to fit the frame even when it is turned.
    Status CreatePreview(const Control& frame) {
        const DocView& view = *engine_.display.current;
        const Extents size{static_cast<double>(ViewImageWidth(view)), static_cast<double>(ViewImageHeight(view))};
        const Extents turned = RotatedExtents(TagGetDouble(tags_, Key(Per::Dest, "ROT")), size);
        if (turned.width == 0 || turned.height == 0)
            return Status::OutOfBounds;
        const double scale = std::min(frame.width / turned.width, frame.height / turned.height);
        return AdjustPreviewCreate(preview_.emplace(), engine_.display, std::max(Saturate<int>(size.width * scale), 1),
                                   std::max(Saturate<int>(size.height * scale), 1));
    }

    void ShowSettings(Dialog& dialog) {
        const bool equalised = dialog.IsChecked(Histogram);
        dialog.Enable({ContrastLabel, ContrastText, Contrast, BrightnessLabel, BrightnessText, Brightness, GammaLabel,
                       GammaText, Gamma, CurveLabel, AxisIn, AxisOut},
                      !equalised);
        if (!preview_)
            return dialog.Change(Curve, [&dialog](Control& box) { IntensityCurveDraw(box, dialog); });
        const Status result = equalised ? AdjustGrey(*preview_)
                                        : AdjustBrightness(*preview_, dialog.Position(Brightness),
                                                           dialog.Position(Contrast), dialog.Position(Gamma));
        if (result == Status::Ok)
            dialog.Change(Preview, [this](Control& frame) { frame.image = ImageOf(preview_->pixels); });
    }

    std::optional<AdjustPreview> preview_;
};

}  // namespace

DlgProc ContrastDlgProc(Engine& engine) {
    return std::make_unique<ContrastDialog>(engine);
}

}  // namespace qv
