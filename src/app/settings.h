// Loading and saving the global settings, and bringing the rest of the program into line with them.

#pragma once

#include <string>
#include <string_view>

#include "app/engine.h"

namespace qv {

// The saved settings, else the factory's.
void LoadSettings(Engine& engine);

// Replaces the settings by the factory's, with the installation's own laid over them.
void LoadDefaultSettings(Engine& engine);

// WIN.INI and the registration database are left alone when they cannot be read.
void ReportUnreadableProfiles();

Status SaveSettings(const Engine& engine);
void SaveSettingsOrAlert(const Engine& engine);

// Takes up what the tags say about temporary files, memory and the format lists.
void ApplySettings(Engine& engine);

// Uses the directory that TEMPPATH names if files can be created there, else the system's, and stores the choice.
void TempPathInit(TagList& tags);

// Forgets the PCL soft fonts and has their catalogue rebuilt, when the tag CLEARPCL asks for that.
void ClearPclFontTags(TagList& tags);

// Maps each TrueType face to itself for every source format.
void RegisterTrueTypeTags(TagList& tags);

bool IsPathValue(std::string_view value);

// Stores a tag that a user or a client has typed: in capitals, unless the value is a path.
void SetTypedTag(TagList& tags, std::string_view key, std::string_view value);

// Claims the source extensions that no other program has, in the registration database and in WIN.INI.
void RegisterExtensions(const Engine& engine);

}  // namespace qv
