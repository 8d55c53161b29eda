// Shows the dialogs of the model.

#pragma once

#include <memory>

#include "platform/qt/event_pump.h"

namespace qv {

std::unique_ptr<DialogDisplay> MakeDialogDisplay(EventPump& pump);

}  // namespace qv
