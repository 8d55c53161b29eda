// An engine whose dialogs are shown to a scripted user.

#pragma once

#include <deque>
#include <map>

#include "app/dialogs/control_ids.h"
#include "app/dialogs/dialogs.h"
#include "app/engine_fixture.h"
#include "platform/dialog/form.h"

namespace qv {

// Each action is reported as a display would report it, and has been handled when the call returns.
class User {
public:
    explicit User(Dialog& dialog) : sees{dialog} {}

    void Click(ControlId id);
    void Type(ControlId id, std::string text);
    void Pick(ControlId id, const std::vector<std::string>& texts);
    void Pick(ControlId id, const char* text) { Pick(id, std::vector<std::string>{text}); }
    void Do(const ControlEvent& event);
    void Ok() { Click(kIdOk); }

    // The message that the button brings up.
    std::string Refused(ControlId button = kIdOk);

    const Dialog& sees;
};

class DialogTest : public EngineTest, private DialogDisplay {
protected:
    using Script = std::function<void(User&)>;

    DialogTest();
    ~DialogTest() override;

    // What the user does in the next dialog that has no script yet. One that is left open is then cancelled.
    void Next(Script script) { scripts_.push_back(std::move(script)); }

    bool Show(DialogId dialog, Script script);

    // Stands in for a template that the program lacks.
    void Supply(DialogId dialog, form::Controls controls);

    void Convert(std::string source, std::string dest);
    void Set(std::string_view settings);  // "KEY=VALUE KEY=VALUE"

    // The values of "KEY KEY", with '-' for an absent one.
    std::string Tags(std::string_view keys) const;
    std::string AllTags() const;

    std::vector<int> helpAsked;

private:
    void Open(WindowHandle, WindowHandle, Modality modality, const DialogTemplate&, DialogInput& input) override;
    void Update(WindowHandle, const Control&) override {}
    void Focus(WindowHandle, ControlId) override {}
    void Close(WindowHandle) override {}
    void Play(Dialog& dialog, Modality modality);

    std::deque<Script> scripts_;
    std::map<DialogId, DialogTemplate> supplied_;
    OwnedWindow player_;
};

}  // namespace qv
