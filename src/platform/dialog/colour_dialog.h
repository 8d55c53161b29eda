// The common colour dialog.

#pragma once

#include "platform/dialog/dialog.h"

namespace qv {

namespace id::colour {
enum : ControlId { Red = 706, Green, Blue, Sample, Custom = 721 };
}

// Six upper-case hexadecimal digits: red, green, blue.
std::string FormatRgbHex(PackedRgb colour);

// Nothing when the dialog is cancelled. `help` is the hook for its Help button.
std::optional<PackedRgb> ChooseColor(WindowHandle owner, PackedRgb initial, const std::vector<PackedRgb>& custom,
                                     const std::function<void()>& help);

}  // namespace qv
