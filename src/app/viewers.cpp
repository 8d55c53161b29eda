// Closing and naming viewer windows.

#include "app/viewers.h"

#include "app/messages.h"
#include "app/progress.h"
#include "display/view_queries.h"
#include "platform/engine_protocol.h"
#include "platform/window/queue.h"

namespace qv {

// Stops work and destroys window views, asks about unsaved changes, and resets printing.
// CloseAllDocs does not ask, so a caller that wants the question runs QuerySaveAll first and goes
// on only when that gives true.
void CloseAllDocs(Engine& engine) {
    if (!ViewFirstWindow(engine.display))
        return;
    if (engine.documents.queue.Busy())
        static_cast<void>(engine.documents.queue.Post({{OpCommand::StopAll}}));
    // The loop walks a copy, which stays whole if destroying a window changes the slots.
    const auto views = engine.display.views.slots;
    for (const std::shared_ptr<DocView>& view : views) {
        if (view && view->IsWindowView())
            ViewDestroyNow(*view);
    }
}

void SetDocTitle(WindowHandle window, std::string_view name) {
    SetWindowText(window, Concat(kServiceName, " - ", name.empty() ? Text(TextId::Untitled) : StrUpr(name)));
}

bool QuerySaveDoc(Engine& engine, DocView& view) {
    if (!IsWindow(view.window) || !view.document->flags.Has(DocumentFlag::Changed))
        return true;
    // Held apart from the view, as the save command runs before the flag is read again.
    const DocumentPtr document = view.document;
    const std::string question = Text(TextId::SaveQuestion, {ViewGetCaption(view)});
    const Answer answer = Alert(view.window, question, BoxIcon::Question, BoxButtons::YesNoCancel);
    if (answer == Answer::Yes)
        SendMessage({engine.frame, Msg::Command, kSaveCommand});
    else if (answer == Answer::No)
        document->flags.Clear(DocumentFlag::Changed);
    // The flag decides, not the answer: Cancel leaves it set, and so does a save that did not
    // clear it.
    return !document->flags.Has(DocumentFlag::Changed);
}

bool QuerySaveAll(Engine& engine) {
    const auto views = engine.display.views.slots;
    // Stops at the first refusal, so later views are not asked about.
    return std::ranges::all_of(views, [&](const auto& view) { return !view || QuerySaveDoc(engine, *view); });
}

void PrintSetupReset(Engine& engine, std::shared_ptr<gdi::Dc>& printer, TagList* scope) {
    printer.reset();
    TagListAttachChild(engine.tags, scope);
    StatusStateFromView(engine);
}

}  // namespace qv
