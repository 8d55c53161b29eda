// Contrast and Brightness, with the intensity curve or a small copy of the picture on display.

#include <algorithm>

#include "app/dialogs/adjustment_dialog.h"
#include "app/dialogs/control_ids.h"
#include "app/dialogs/procedures.h"
#include "app/units.h"
#include "base/numeric.h"
#include "display/adjust_preview.h"
#include "raster/correction.h"

namespace qv {
namespace {

using namespace id::contrast;

// Edits contrast, brightness and gamma, or histogram equalisation in their place, and shows the
// effect at once. Prepare decides for the dialog's lifetime between a small copy of the picture
// and a drawn curve, and removes the controls of the other. Loading and later control actions both
// lead to ShowSettings, which redraws from the positions in the controls and not from the stored
// tags.
constexpr ValueRange kPercentRange{-100, 100};

// Besides being the background colour, this serves ShowPreview as the mask for the low 24 bits of
// a pixel.
constexpr PackedRgb kPaper = 0xFFFFFF;
constexpr PackedRgb kInk = 0x000000;
constexpr PackedRgb kFadedInk = 0xC8C8C8;

void IntensityCurveDraw(Control& box, const Dialog& dialog) {
    // One entry for each column of the box, so the curve spans the box whatever its width.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(box.width));
    PlanGammaTable(dialog.Position(Gamma), dialog.Position(Contrast), dialog.Position(Brightness), table);
    const PackedRgb ink = dialog.IsChecked(Histogram) ? kFadedInk : kInk;
    const int top = box.height - 1;
    // Levels are cut off at the box's top row. Column 0 asks for the level at -1, but the frame
    // covers that column anyway.
    const auto levelAt = [&](int x) { return std::min(ElementOr(table, x, 0), top); };
    box.image = {box.width, box.height};
    // Rows are appended from the highest level down to 0, so higher levels come first in the
    // image.
    for (int y = top; y >= 0; --y) {
        for (int x = 0; x < box.width; ++x) {
            const bool onFrame = x == 0 || y == 0 || x == box.width - 1 || y == top;
            // The second half closes the gaps of a steep rise: from level 10 to level 14 it fills
            // 11 to 13 in the new column, and the first half draws 14.
            const bool onCurve = y == levelAt(x) || (y > levelAt(x - 1) && y < levelAt(x));
            box.image.pixels.push_back(onFrame || onCurve ? ink : kPaper);
        }
    }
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
        // Equalisation is offered for rasters only, and raster_ is known once the base has run.
        dialog.Enable({Histogram}, raster_);
        if (!WantsPreview() || !StartPreview(dialog)) {
            // StartPreview may fail after it has allocated the preview. Resetting keeps the rule
            // that a non-null preview_ can be drawn.
            preview_.reset();
            return dialog.Remove(Preview);
        }
        for (const ControlId id : {Curve, CurveLabel, AxisIn, AxisOut})
            dialog.Remove(id);
    }

    // A picture on display whose settings these are, and no job that would show it anew.
    bool WantsPreview() const {
        using enum OptionsContext;
        // Saving counts only when the job's dialog was opened for Save.
        const bool shown = context_ == None || context_ == View || context_ == Clipboard ||
                           (context_ == SaveAsDialog && engine_.job.dialogMode == OpCode::Save);
        return shown && !engine_.job.namesPreset && DocCurrent(engine_.documents) && engine_.display.current;
    }

    // The picture as the settings would turn it, as large as fits the frame.
    bool StartPreview(const Dialog& dialog) {
        const Control* frame = dialog.Find(Preview);
        const DocView& view = *engine_.display.current;
        const BoxSize turned =
            RotatedExtents(TagGetDouble(tags_, Key(Per::Dest, "ROT")),
                           {static_cast<double>(view.picture.width), static_cast<double>(view.picture.height)});
        // Guards the divisions below against an empty extent, and the use of a frame that the
        // template lacks.
        if (!frame || turned.width <= 0 || turned.height <= 0)
            return false;
        // The smaller ratio keeps the proportions. Extents of 480 by 640 in a frame of 120 by 120
        // give 0.25 and 0.1875, so the copy is 90 by 120.
        const double scale = std::min(frame->width / turned.width, frame->height / turned.height);
        preview_ = std::make_unique<AdjustPreview>();
        // A very flat picture could round to a height of 0, so each side is at least 1.
        return AdjustPreviewCreate(*preview_, engine_.display, std::max(RoundReal(turned.width * scale), 1),
                                   std::max(RoundReal(turned.height * scale), 1)) == Status::Ok;
    }

    void AfterLoad(Dialog& dialog) override {
        // A stored equalisation that cannot be switched off here must not lock the sliders.
        if (!raster_)
            dialog.Check(Histogram, false);
        ShowSettings(dialog);
    }

    void OnControl(Dialog& dialog, ControlId, ControlAction action) override {
        // Gaining the focus changes no setting, and text still being typed does not trigger a
        // redraw.
        if (action != ControlAction::FocusGained && action != ControlAction::TextChanged)
            ShowSettings(dialog);
    }

    void ShowSettings(Dialog& dialog) {
        const bool equalised = dialog.IsChecked(Histogram);
        // Equalisation takes no slider values, so the sliders are locked. Histogram is not in the
        // list, as it must stay usable to unlock them.
        dialog.Enable({ContrastLabel, ContrastText, Contrast, BrightnessLabel, BrightnessText, Brightness, GammaLabel,
                       GammaText, Gamma, CurveLabel, AxisIn, AxisOut},
                      !equalised);
        if (preview_)
            return ShowPreview(dialog, equalised);
        return dialog.Change(Curve, [&dialog](Control& box) { IntensityCurveDraw(box, dialog); });
    }

    // A picture that cannot be adjusted keeps showing what it showed last.
    void ShowPreview(Dialog& dialog, bool equalised) {
        // Equalising passes none of the three positions on, so they have no influence on this
        // picture.
        const Status adjusted = equalised ? AdjustGrey(*preview_)
                                          : AdjustBrightness(*preview_, dialog.Position(Brightness),
                                                             dialog.Position(Contrast), dialog.Position(Gamma));
        if (adjusted != Status::Ok)
            return;
        const gdi::Bitmap& pixels = preview_->pixels;
        dialog.Change(Preview, [&pixels](Control& frame) {
            frame.image = {pixels.Width(), pixels.Height(), {}};
            for (const gdi::Pixel pixel : pixels.Pixels())
                frame.image.pixels.push_back(pixel & kPaper);
        });
    }

    // Null means that the curve is drawn instead. Only Prepare and StartPreview change it.
    std::unique_ptr<AdjustPreview> preview_;
};

}  // namespace

DlgProc ContrastDlgProc(Engine& engine) {
    return std::make_unique<ContrastDialog>(engine);
}

}  // namespace qv
