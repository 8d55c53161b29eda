// Opening the program's dialogs, and their help.

#pragma once

#include "app/engine.h"
#include "platform/dialog/dialog.h"

namespace qv {

// The topics that the Help buttons ask for.
enum class HelpContext {
    None = 0,
    SaveAs = 402,
    Open = 403,
    GenericOptions = 405,
    Processing = 406,
    Contrast = 407,
    Convert = 408,
    Remap = 409,
    Pcl = 410,
    ChooseColour = 412,
    AppType = 414,
    ForceRaster = 416,
    TiffFlavour = 417,
    Colours = 422,
    Rotate = 423,
    FaxCard = 425,
    Cgm = 449,
    Cut = 450,
    Pcd = 451,
    Clp = 452,
    Pic = 453,
    Pgl = 454,
    Pix = 455,
    Qdm = 456,
    CopyFile = 457,
};

// Gives the engine its dialogs and its help.
void ConnectDialogs(Engine& engine);

// Runs a dialog with its own procedure; true when it ended with OK. With no display one that has a template is
// accepted as it stands, and changes nothing.
bool DoDialog(Engine& engine, DialogId dialog);

// Runs a modal dialog above any that is open. It is cancelled when there is no display or no template.
bool RunDialog(Engine& engine, DialogId dialog, DialogProcedure& procedure);

void ShowDialogHelp(const Engine& engine, HelpContext context);

}  // namespace qv
