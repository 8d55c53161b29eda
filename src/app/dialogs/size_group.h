// The controls for a picture's size and colour mode, which the processing options and the destinations' options share.

#pragma once

#include "app/dialogs/options_dialog.h"
#include "app/units.h"

namespace qv {

// The raster and the vector dialog have these controls under different ids.
struct SizeGroupIds {
    ControlId units;
    ControlId width;
    ControlId height;
    ControlId firstAdjustment;  // The buttons for contrast, colours, rotation and remapping follow each other.
};

class SizeGroupDialog : public OptionsDialog {
protected:
    SizeGroupDialog(Engine& engine, SizeGroupIds ids, std::string_view kindKey);

    void Prepare(Dialog& dialog) override;
    void AfterLoad(Dialog& dialog) override;
    void AfterStore(Dialog& dialog) override;
    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override;

    ProcOptionsDesc desc_;
    BoxSize resolution_;  // In dots per inch.

private:
    void ChangeUnits(Dialog& dialog);

    const SizeGroupIds ids_;
    std::string units_;
    BoxSize size_;  // In `units_`, and not rounded as the fields are.
};

class RasterGroupDialog : public SizeGroupDialog {
public:
    explicit RasterGroupDialog(Engine& engine);

protected:
    void Prepare(Dialog& dialog) override;
    void ToShownForm() override;
    void AfterLoad(Dialog& dialog) override;
    void AfterStore(Dialog& dialog) override;
    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override;

    // No destination has flavours but those that a dialog lists itself.
    virtual Binding FlavourRow(Dialog& dialog);

private:
    void RasterGroupScalingRules(Dialog& dialog) const;
    void RasterGroupUnitsRules(Dialog& dialog) const;
    void ReadResolution(const Dialog& dialog);
};

}  // namespace qv
