// The application's side of its viewer windows and of printing.

#pragma once

#include "app/engine.h"

namespace qv {

// Destroys every window view without asking. A running operation is stopped first.
void CloseAllDocs(Engine& engine);

// The program's name and the Document's, in capitals.
void SetDocTitle(WindowHandle window, std::string_view name);

// Offers to save a changed Document. False when the view's window is to stay open.
bool QuerySaveDoc(Engine& engine, DocView& view);
bool QuerySaveAll(Engine& engine);

// Lets go of the printer, and makes `scope` the settings in force again.
void PrintSetupReset(Engine& engine, std::shared_ptr<gdi::Dc>& printer, TagList* scope);

}  // namespace qv
