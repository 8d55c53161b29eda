// WIN.INI and the registration database, as files of [section] lines and key=value lines.

#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/file.h"
#include "platform/home.h"
#include "platform/text.h"

namespace qv {
namespace {

// Looks up and changes settings kept as lines of text. Each call builds an IniFile, which loads
// its file afresh, so nothing is remembered between calls. Get and Set both rely on Find to locate
// the section and key, and Set ends in Save, which writes all lines back. A file that exists but
// cannot be read leaves its error in the object, and that error keeps Set from overwriting it.
constexpr std::string_view kProfileFile = "WIN.INI";
constexpr std::string_view kRegistryFile = "REG.INI";
// The whole path of a registry key is one key of this section: setting a\b to c gives the line
// a\b=c below [Classes].
constexpr std::string_view kRegistrySection = "Classes";

// Keeps every line as it was found, so that a change disturbs nothing else in the file.
class IniFile {
public:
    explicit IniFile(std::string_view name) : path_{Concat(HomeDirectory(), name)} {
        // A file that exists under another spelling, such as win.ini, is the one used. Otherwise
        // the path stays as given, and Save creates the file there.
        path_ = FindFileInAnyCase(path_).value_or(path_);
        std::string text;
        if (error_ = ReadSettingsFile(path_, text); error_ == ENOENT)
            error_ = 0;
        else if (error_ != 0)
            return;
        for (const std::string_view line : Split(text, '\n'))
            lines_.emplace_back(line);
        // A text that ends in a newline splits into one piece too many: "a\n" gives "a" and "".
        // Save ends each line with a newline, so keeping the empty piece would add a blank line at
        // every change.
        if (lines_.back().empty())
            lines_.pop_back();
    }

    const std::string& Path() const { return path_; }
    int Error() const { return error_; }

    std::optional<std::string> Get(std::string_view section, std::string_view key) {
        const Place place = Find(section, key);
        if (!place.keyFound)
            return std::nullopt;
        // Only the first '=' separates, so "a = b=c" gives "b=c".
        return std::string{Trim(std::string_view{*place.line}.substr(place.line->find('=') + 1))};
    }

    bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
        const std::string entry = Concat(key, '=', value.value_or(""));
        // A line break in any part would put further lines into the file, which could pass for
        // other keys or sections.
        if (error_ != 0 || Concat(section, entry).find_first_of("\r\n") != std::string::npos)
            return false;
        // Deleting a key that is not there ends here too, since neither side has a value. So no
        // heading is added for a deletion.
        if (Get(section, key) == value)
            return true;
        Place place = Find(section, key);
        // The iterator that erase returns marks where the old line stood, so a changed entry keeps
        // its place in the section.
        if (place.keyFound)
            place.line = lines_.erase(place.line);
        // Here the place is the end of the file. Inserting invalidates iterators, so the place is
        // taken anew, just below the heading.
        if (!place.sectionFound)
            place.line = lines_.insert(place.line, Concat('[', section, ']')) + 1;
        if (value)
            lines_.insert(place.line, entry);
        return Save();
    }

private:
    struct Place {
        std::vector<std::string>::iterator line;  // Of the key, or where it belongs.
        bool sectionFound = false;
        bool keyFound = false;
    };

    Place Find(std::string_view section, std::string_view key) {
        const std::string heading = Concat('[', section, ']');
        auto line =
            std::ranges::find_if(lines_, [&](const auto& text) { return EqualsIgnoringCase(Trim(text), heading); });
        if (line == lines_.end())
            return {line};
        // The search ends at the next heading or the end of the file, which is then where a new
        // key goes. Lines without '=' are passed over.
        for (++line; line != lines_.end() && !Trim(*line).starts_with('['); ++line) {
            const std::size_t equals = line->find('=');
            if (equals != std::string::npos && EqualsIgnoringCase(Trim(line->substr(0, equals)), key))
                return {line, true, true};
        }
        return {line, true};
    }

    bool Save() const {
        std::string text;
        for (const std::string& line : lines_)
            text += line + '\n';
        return MakeDirectories(HomeDirectory()) == 0 && ReplaceWholeFile(path_, AsBytes(text)) == 0;
    }

    std::string path_;
    int error_ = 0;  // Of a file that is there but cannot be read, and so is left alone.
    std::vector<std::string> lines_;
};

}  // namespace

std::optional<std::string> GetProfileString(std::string_view section, std::string_view key) {
    return IniFile{kProfileFile}.Get(section, key);
}

int GetProfileInt(std::string_view section, std::string_view key, int fallback) {
    const auto value = GetProfileString(section, key);
    // The fallback serves only when there is no value to read. Numbers beyond int are held at its
    // limits, so 3000000000 becomes 2147483647.
    return value ? static_cast<int>(std::clamp<std::int64_t>(LeadingInteger(*value), INT_MIN, INT_MAX)) : fallback;
}

bool WriteProfileString(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    return IniFile{kProfileFile}.Set(section, key, value);
}

std::vector<std::pair<std::string, int>> UnreadableProfiles() {
    std::vector<std::pair<std::string, int>> unreadable;
    for (const std::string_view name : {kProfileFile, kRegistryFile}) {
        if (const IniFile file{name}; file.Error() != 0)
            unreadable.emplace_back(file.Path(), file.Error());
    }
    return unreadable;
}

std::optional<std::string> RegQueryValue(std::string_view key) {
    return IniFile{kRegistryFile}.Get(kRegistrySection, key);
}

bool RegSetValue(std::string_view key, std::string_view value) {
    return IniFile{kRegistryFile}.Set(kRegistrySection, key, value);
}

}  // namespace qv
