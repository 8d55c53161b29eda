// The commands of the system menu, and their help.

#include "app/system_menu.h"

#include <algorithm>

#include "app/job.h"
#include "app/progress.h"
#include "app/settings.h"
#include "base/path.h"
#include "platform/home.h"
#include "platform/system.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Adds the program's own commands to the frame's system menu and runs or explains them when they
// are chosen. RunSysCommand is the hub: it sends a command to the help file if OnMenuIdle has set
// helpPending, and otherwise carries it out. Copying a file and loading the defaults go through
// RunWhenFree, which only beeps while the engine is occupied. The text of the options item depends
// on the FILTEROPTIONS tag, so SysMenuUpdate has to follow a change of that tag.
struct CommandHelp {
    WParam command;
    int context;
};

constexpr CommandHelp kCommandHelp[] = {
    {kScMove, 704},     {kScClose, 705},     {kScTaskList, 706},  {kScLoadDefaults, 707},    {kScToggleOptions, 708},
    {kScCopyFile, 709}, {kScHelpIndex, 710}, {kScUsingHelp, 711}, {kScTroubleshooting, 712}, {kScAbout, 713},
};

std::string ToggleText(const TagList& tags) {
    return Text(FilterOptionsShown(tags) ? TextId::MenuHideOptions : TextId::MenuShowOptions);
}

void ShowHelp(const Engine& engine, const HelpRequest& request) {
    // The connection may be unset, and the request is then dropped.
    if (engine.connections.showHelp)
        engine.connections.showHelp(request);
}

void SysCommandHelp(const Engine& engine, WParam command) {
    const auto* found = std::ranges::find(kCommandHelp, command, &CommandHelp::command);
    // A command that the table does not list still opens the help file, only without a context.
    ShowHelp(engine, {HelpFilePath(), found == std::end(kCommandHelp) ? std::nullopt : std::optional{found->context}});
}

bool ChooseSourceInMenuScope(Engine& engine) {
    const ScopeSetAside aside{engine.tags};
    // Tags set during the choice go into a scope of their own, so they can be dropped or merged as
    // a whole.
    engine.menuScope = TagListPushChild(engine.tags);
    const bool chosen = ChooseSource(engine);
    const bool memorize = chosen && TagIsExactlyOn(engine.tags, "MEMORIZE");
    if (memorize)
        static_cast<void>(TagListMerge(*engine.menuScope));
    // The scope survives in one case only: a source was chosen without MEMORIZE. Its tags then
    // stay in force for the copy that follows, without becoming settings.
    if (memorize || !chosen)
        engine.menuScope.reset();
    return chosen;
}

void CopyFileToClipboard(Engine& engine) {
    // Held until the function returns, so the engine counts as occupied during both the choice and
    // the copying.
    const Occupation occupation{engine, Occupation::Kind::Exclusive};
    engine.job.opCode = OpCode::CopyToClipboard;
    // When the choice is cancelled there is no job to do, and the status goes back to an idle
    // state.
    if (!ChooseSourceInMenuScope(engine))
        StatusStateFromView(engine);
    else if (engine.connections.copyFileToClipboard)
        engine.connections.copyFileToClipboard();
}

void ReturnToDefaults(Engine& engine) {
    SetWindowCursor(engine.frame, Cursor::Wait);
    // Dropped before the tags below it are replaced.
    engine.requestScope.reset();
    LoadDefaultSettings(engine);
    // The order matters: the lists and paths are derived from the tags just loaded, and the font
    // mappings, cleared along with the old tags, have to be entered again.
    ApplySettings(engine);
    RegisterTrueTypeTags(engine.tags);
    SetWindowCursor(engine.frame, Cursor::Arrow);
    Beep();
}

// These would pull the names or the settings from under a running job.
void RunWhenFree(Engine& engine, void (*command)(Engine&)) {
    if (engine.occupations == 0)
        command(engine);
    else
        Beep();
}

void ShowAbout(Engine& engine) {
    const Occupation occupation{engine, Occupation::Kind::Shared};
    engine.connections.doDialog(DialogId::About);
}

void ToggleFilterOptions(TagList& tags) {
    const ScopeSetAside aside{tags};
    // A missing tag counts as shown, so the first toggle writes OFF.
    TagSet(tags, "FILTEROPTIONS", FilterOptionsShown(tags) ? "OFF" : "ON");
}

}  // namespace

void SysMenuBuild(const Engine& engine) {
    const Menu own{
        {},
        {kScLoadDefaults, Text(TextId::MenuLoadDefaults)},
        {kScToggleOptions, ToggleText(engine.tags)},
        {},
        {kScCopyFile, Text(TextId::MenuCopyFile)},
        {},
        {kScHelpIndex, Text(TextId::MenuHelpIndex)},
        {kScUsingHelp, Text(TextId::MenuUsingHelp)},
        {kScTroubleshooting, Text(TextId::MenuTroubleshooting)},
        {},
        {kScAbout, Text(TextId::MenuAbout)},
    };
    ChangeWindow(engine.frame, [&own](Window& frame) {
        // Takes out the standard commands for restoring, sizing, minimizing and maximizing before
        // the program's own are appended.
        for (const WParam command : {kScRestore, kScSize, kScMinimize, kScMaximize})
            DeleteMenuItem(frame.systemMenu, command);
        frame.systemMenu.insert(frame.systemMenu.end(), own.begin(), own.end());
    });
}

void SysMenuUpdate(const Engine& engine) {
    ChangeWindow(engine.frame, [&engine](Window& frame) {
        // Does nothing when the item is not in the menu.
        if (MenuItem* item = FindMenuItem(frame.systemMenu, kScToggleOptions))
            item->text = ToggleText(engine.tags);
    });
}

void OnMenuIdle(Engine& engine, const Message& message) {
    // Only the idle message of an open menu counts, and only while F1 is down.
    if (message.wParam != kIdleInMenu || !IsKeyDown(Key::F1))
        return;
    engine.helpPending = true;
    // The posted Return makes the menu choose its highlighted item. That arrives in RunSysCommand,
    // which finds helpPending set and explains the command.
    PostMessage({engine.frame, Msg::KeyDown, static_cast<WParam>(Key::Return)});
}

void RunSysCommand(Engine& engine, WParam command) {
    // The low bits of the standard commands are not part of the command and are masked off. The
    // program's own numbers, 260 to 275, lie below that range and must stay whole: with the usual
    // Windows mask 0xFFF0, 275 would become 272.
    if (command >= kScSize)
        command &= kSysCommandMask;
    // Reading the flag also clears it, so one press of F1 explains one command and the next one
    // runs again.
    if (std::exchange(engine.helpPending, false))
        return SysCommandHelp(engine, command);
    switch (command) {
    case kScCopyFile: return RunWhenFree(engine, CopyFileToClipboard);
    case kScLoadDefaults: return RunWhenFree(engine, ReturnToDefaults);
    case kScHelpIndex: return ShowHelp(engine, {HelpFilePath()});
    case kScUsingHelp: return ShowHelp(engine, {Text(TextId::UsingHelpFile)});
    case kScTroubleshooting: return ShowHelp(engine, {PathGetDir(HelpFilePath()) + Text(TextId::TroubleHelpFile)});
    case kScAbout: return ShowAbout(engine);
    case kScToggleOptions: return ToggleFilterOptions(engine.tags);
    case kScClose: PostMessage({engine.frame, Msg::Close});
    }
}

bool FilterOptionsShown(const TagList& tags) {
    // Only OFF, in any case, hides the options; any other value, or none, shows them.
    return !EqualsIgnoringCase(TagGet(tags, "FILTEROPTIONS").value_or(""), "OFF");
}

std::string HelpFilePath() {
    PathParts parts = PathSplit(ProgramPath());
    parts.extension = "HLP";
    return PathJoin(parts);
}

}  // namespace qv
