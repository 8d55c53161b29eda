// Plays the scripts from within the dialogs' own message loops.

#include "app/dialogs/dialog_test.h"

#include "app/dialogs/resource_list.h"
#include "platform/window/queue.h"

namespace qv {

// Runs scripts against dialogs from inside the message loop that serves them. Opening a dialog
// posts a message to a player window, whose procedure takes the next script from the queue and
// hands it a User. The User reports each action to the dialog and pumps messages before the script
// goes on. This works only while the fixture is the registered display, so it registers itself on
// construction and withdraws at the end, where it also checks that no script is left over.
void User::Do(const ControlEvent& event) {
    EXPECT_TRUE(event.control == kIdCancel || sees.IsEnabled(event.control)) << event.control;
    auto& input = const_cast<Dialog&>(sees);
    input.Report({event.control, ControlAction::FocusGained});
    input.Report(event);
    PumpMessages();
}

void User::Click(ControlId id) {
    Do({id, ControlAction::Clicked});
}

void User::Type(ControlId id, std::string text) {
    Do({id, ControlAction::TextChanged, std::move(text)});
}

void User::Pick(ControlId id, const std::vector<std::string>& texts) {
    ControlEvent event{id, ControlAction::Selected};
    for (const std::string& text : texts)
        event.selection.push_back(IndexOfText(sees.Items(id), text));
    // A negative index means that the list lacks one of the texts.
    EXPECT_THAT(event.selection, testing::Each(testing::Ge(0))) << texts.front();
    Do(event);
}

std::string User::Refused(ControlId button) {
    testing::internal::CaptureStderr();
    Click(button);
    EXPECT_TRUE(IsWindow(sees.Handle()));
    return testing::internal::GetCapturedStderr();
}

DialogTest::DialogTest() {
    ConnectDialogs(app);
    SetDialogDisplay(this);
    app.job.optionsContext = OptionsContext::Processing;
    app.connections.showHelp = [this](const HelpRequest& request) { helpAsked.push_back(*request.context); };
    app.connections.dialogTemplate = [this](DialogId dialog) {
        return supplied_.contains(dialog) ? supplied_[dialog] : LoadDialogTemplate(dialog);
    };
    player_.Create({.procedure = [this](const Message& message) {
        if (message.id == Msg::User)
            Play(*reinterpret_cast<Dialog*>(message.lParam), static_cast<Modality>(message.wParam));
        return 0;
    }});
}

DialogTest::~DialogTest() {
    EXPECT_EQ(scripts_.size(), 0u) << "dialogs did not open";
    DestroyWindow(app.frame);
    SetDialogDisplay(nullptr);
}

void DialogTest::Open(WindowHandle, WindowHandle, Modality modality, const DialogTemplate&, DialogInput& input) {
    // Posted rather than sent, so that the opening call returns before the script runs. The cast
    // to Dialog comes first because the receiver turns the number straight back into a Dialog
    // pointer.
    PostMessage({player_.Handle(), Msg::User, static_cast<WParam>(modality),
                 reinterpret_cast<LParam>(&static_cast<Dialog&>(input))});
}

void DialogTest::Play(Dialog& dialog, Modality modality) {
    User user{dialog};
    const WindowHandle window = dialog.Handle();
    if (scripts_.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog.Caption();
    } else {
        // Taken off the queue before it runs, as the script may open a dialog whose own script
        // must then be at the front.
        const Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(user);
    }
    // A modal dialog left open would keep its caller waiting. A modeless one stays, so that a test
    // can look at it later.
    if (modality == Modality::Modal && IsWindow(window))
        user.Click(kIdCancel);
}

bool DialogTest::Show(DialogId dialog, Script script) {
    // Goes to the front, so that scripts already queued with Next serve the dialogs that this one
    // opens.
    scripts_.push_front(std::move(script));
    return DoDialog(app, dialog);
}

void DialogTest::Supply(DialogId dialog, form::Controls controls) {
    supplied_[dialog] = form::Layout("Options", {form::Column(controls), form::OkCancelHelp()});
}

void DialogTest::Convert(std::string source, std::string dest) {
    // Read before the key is moved from. The source must be a known format, as the result is
    // dereferenced.
    app.job.source.kind = FormatFind(app.sourceFormats, source)->kind;
    app.job.source.key = std::move(source);
    app.job.dest.resolvedKey = std::move(dest);
}

void DialogTest::Set(std::string_view settings) {
    for (const std::string_view setting : Split(settings, ' '))
        TagLineParse(app.tags, setting);
}

std::string DialogTest::Tags(std::string_view keys) const {
    std::string values;
    for (const std::string_view key : Split(keys, ' '))
        values += (values.empty() ? "" : " ") + TagGet(app.tags, key).value_or("-");
    return values;
}

std::string DialogTest::AllTags() const {
    std::string text;
    for (const Tag& tag : app.tags.entries)
        text += Concat(tag.key, '=', tag.value, '\n');
    return text;
}

}  // namespace qv
