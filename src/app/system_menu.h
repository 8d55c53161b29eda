// The frame's system menu, which is all the menu that the program has.

#pragma once

#include "app/engine.h"

namespace qv {

constexpr WParam kScCopyFile = 260;
constexpr WParam kScLoadDefaults = 270;
constexpr WParam kScHelpIndex = 271;
constexpr WParam kScUsingHelp = 272;
constexpr WParam kScTroubleshooting = 273;
constexpr WParam kScAbout = 274;
constexpr WParam kScToggleOptions = 275;

void SysMenuBuild(const Engine& engine);
void SysMenuUpdate(const Engine& engine);

// With F1 down, has the highlighted command chosen, to be explained instead of run.
void OnMenuIdle(Engine& engine, const Message& message);

void RunSysCommand(Engine& engine, WParam command);

// Whether the filters that leave it to the user show the option dialogs.
bool FilterOptionsShown(const TagList& tags);

// The program's path with the extension HLP.
std::string HelpFilePath();

}  // namespace qv
