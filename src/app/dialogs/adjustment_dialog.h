// What the dialogs for contrast, colour reduction and colour remapping share.

#pragma once

#include "app/dialogs/options_dialog.h"

namespace qv {

class AdjustmentDialog : public OptionsDialog {
protected:
    using OptionsDialog::OptionsDialog;

    // Chooses the keys, and whether the settings are those of a raster.
    void Prepare(Dialog& dialog) override;

    bool raster_ = false;
};

}  // namespace qv
