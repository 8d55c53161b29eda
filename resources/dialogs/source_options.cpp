// The layouts of the options of the source formats.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/layouts.h"
#include "platform/dialog/form.h"

namespace qv {

using namespace form;

// clang-format off
namespace {

// Lays out one small dialog for each source format that has options. TrimBox and PenRows supply
// the parts that recur, and each caller of TrimBox passes the id of its own dialog, so the same
// check box is a different control in each.
Control TrimBox(ControlId id) {
    return CheckBox(id, "&Trim surrounding whitespace");
}

// The PIC and PGL dialogs both use these rows with the ids of id::pen, so code that handles them
// can serve either.
Control PenRows() {
    using namespace id::pen;
    return Grid({
        Row({Label("Pen &Number:"), DropList(Number)}),
        Row({Label("Pen &Color:"), DropList(Colour)}),
        Row({Label(WidthLabel, "Pen &Width:"), DropList(Width)}),
    });
}

}  // namespace

DialogTemplate CgmSourceLayout() {
    return Layout("CGM Metafile Source Options", {TrimBox(id::cgm::Trim), OkCancelHelp()});
}

DialogTemplate ClpSourceLayout() {
    using namespace id::clp;
    // The formats exclude one another, so the five radio buttons stand in one group.
    return Layout("Clipboard Source Options", {
        Group("Select desired format", {
            Radio(Dib, "Windows &DIB"),
            Radio(Wmf, "Windows &WMF"),
            Radio(Bitmap, "Windows 2 &Bitmap"),
            Radio(Text, "&Ascii Text"),
            Radio(Tiff, "&Tiff"),
        }),
        OkCancelHelp(),
    });
}

DialogTemplate PcdSourceLayout() {
    using namespace id::pcd;
    return Layout("Photo CD Source Options", {
        Label(ResolutionLabel, "&Resolution:"),
        List(Resolution, 16, 5),
        OkCancelHelp(),
    });
}

DialogTemplate PixSourceLayout() {
    using namespace id::pix;
    return Layout("Zenta Systems PIX Source Options", {
        Group("Font Options", {
            Radio(Coarse, "&Coarse"),
            Radio(Medium, "&Medium"),
            Radio(Fine, "&Fine"),
            Radio(Auto, "&Auto"),
        }),
        OkCancelHelp(),
    });
}

DialogTemplate PicPensLayout() {
    // Has no trim box, unlike the PGL dialog, so code shared by the two must not count on
    // id::pen::Trim being there.
    return Layout("Lotus PIC Source Options", {PenRows(), OkCancelHelp()});
}

DialogTemplate PglPensLayout() {
    return Layout("HP Plotter PGL Source Options", {PenRows(), TrimBox(id::pen::Trim), OkCancelHelp()});
}

DialogTemplate PclSourceLayout() {
    using namespace id::pcl;
    // The buttons stand beside the list they act on. This dialog uses its own trim id, from
    // id::pcl.
    return Layout("HP LaserJet PCL Source Options", {
        Label(FilesLabel, "Downloaded HP PCL Font &Files:"),
        Row({
            List(Files, 44, 7),
            Column({Button(Add, "&Add..."), Button(Delete, "&Delete"), Button(Clear, "&Clear"), Space()}),
        }),
        TrimBox(Trim),
        OkCancelHelp(),
    });
}
// clang-format on

}  // namespace qv
