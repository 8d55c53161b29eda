// WIN.INI and the registration database, both small text files in the home directory. Names match in any letter case.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

std::optional<std::string> GetProfileString(std::string_view section, std::string_view key);
int GetProfileInt(std::string_view section, std::string_view key, int fallback);

// No value deletes the key. False when the file could not be written.
bool WriteProfileString(std::string_view section, std::string_view key, std::optional<std::string_view> value);

// WIN.INI and the registration database, each when it is there but is no readable settings file, with the error of
// reading it (ReadSettingsFile). Such a file is neither read nor written.
std::vector<std::pair<std::string, int>> UnreadableProfiles();

// A key is a path of names joined by '\'.
std::optional<std::string> RegQueryValue(std::string_view key);
bool RegSetValue(std::string_view key, std::string_view value);

}  // namespace qv
