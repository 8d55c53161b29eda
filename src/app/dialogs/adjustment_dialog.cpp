// The keys of an adjustment dialog.

#include "app/dialogs/adjustment_dialog.h"

namespace qv {

// Settles which keys the dialog edits and whether they concern a raster: by the destination when
// opening, saving or going monochrome, else by the current document or, without one, the job's
// source. Derived dialogs call it first because they read raster_.
void AdjustmentDialog::Prepare(Dialog& dialog) {
    using enum OptionsContext;
    if (context_ == OpenDialog || context_ == SaveAsDialog || context_ == Monochrome) {
        raster_ = OptionsDescInit(engine_, prefixes_.dest).kind == FormatKind::Raster;
        PrefixCaption(dialog, engine_.job.dest.formatName);
    } else {
        const DocumentPtr document = DocCurrent(engine_.documents);
        raster_ = document ? document->kind == DocumentKind::Raster : engine_.job.source.kind == FormatKind::Raster;
        UseViewedKeys();
    }
    dialog.Focus(kIdOk);
}

}  // namespace qv
