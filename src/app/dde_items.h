// The handlers of the DDE items that do something.

#pragma once

#include <string>
#include <string_view>

#include "app/engine.h"

namespace qv {

struct DdeRequest {
    std::string arguments;  // Separated by commas.
    WindowHandle client;
};

// Returns the text of the reply, or nothing for the item's idle reply.
using DdeItemHandler = std::string(Engine& engine, const DdeRequest& request);

DdeItemHandler DdeImport, DdeConvert, DdeSetDestOptions, DdeSetSourceOptions, DdeImportForFilter, DdeSetTag,
    DdeImportToClipboard, DdeSourceFormatsList, DdeRegisterHandler, DdeMinimize, DdeClose, DdeBrowser, DdeCorelImport;

std::string DdeResult(Status result);

void AppendListed(std::string& list, char separator, std::string_view entry);

}  // namespace qv
