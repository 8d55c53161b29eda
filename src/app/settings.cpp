// The settings files, and the tags that the program maintains by itself.

#include "app/settings.h"

#include "app/texts.h"
#include "base/path.h"
#include "base/swapper.h"
#include "fonts/soft_fonts.h"
#include "platform/home.h"
#include "platform/profile.h"
#include "platform/truetype.h"

namespace qv {
namespace {

// Fills the engine's global tags from the settings file in the home directory or, failing that,
// from the factory file with the setup file merged over it. Files that exist but cannot be read
// are remembered in settingsUnreadable and hiddenSettingsFile, and SaveSettings then refuses to
// write, so that they are neither overwritten nor hidden. ApplySettings derives the temporary
// directory, the memory settings and the format lists from the tags, and has to run again whenever
// these are replaced. The remaining functions keep font mappings and file extensions registered.
constexpr char kSettingsFile[] = "qvimport.set";
constexpr char kFactoryFile[] = "qvimport.org";
constexpr char kSetupFile[] = "qvisetup.set";
// Prefix of the font mapping keys; the name of a face follows it.
constexpr std::string_view kAnyFormatFace = "????F";

void ReportUnreadable(const std::string& path, Status reason) {
    Alert(kNoWindow, Concat(path, ": ", StatusText(reason)));
}

// Status::FileNotFound, and nothing said, when the file is not there; TagFileRead alone would go on to look along
// PATH. One that is there but cannot be read is the user's all the same: it is reported, and left as it is.
Status ReadIfPresent(TagList& tags, const std::string& path) {
    if (!FileExists(path))
        return Status::FileNotFound;
    const Status read = TagFileRead(tags, path);
    if (read != Status::Ok)
        ReportUnreadable(path, read);
    return read;
}

// False when the file has not been read.
bool ReadDefaults(Engine& engine, TagList& tags, const std::string& path) {
    const Status read = ReadIfPresent(tags, path);
    // A missing file is no obstacle to saving. Only one that is there but failed to load is noted.
    if (read != Status::Ok && read != Status::FileNotFound)
        engine.hiddenSettingsFile = path;
    return read == Status::Ok;
}

bool TempDirTest(const std::string& directory) {
    // Asks for write access to the directory itself: "/tmp" is tested as "/tmp/.".
    return FileAllows(WithTrailingSlash(directory) + '.', FileAccess::Write);
}

bool IsOff(const TagList& tags, std::string_view key) {
    return EqualsIgnoringCase(TagGet(tags, key).value_or(""), "OFF");
}

void RegisterExtension(const std::string& extension) {
    const std::string key = '.' + extension;
    // Any other owner ends the matter here, so the WIN.INI entry is left alone too. An extension
    // without an owner is claimed.
    if (const auto owner = RegQueryValue(key); owner && *owner != "QVWIN1.0")
        return;
    RegSetValue(key, "QVPRO");
    const auto command = GetProfileString("Extensions", extension);
    // An entry in WIN.INI is replaced only when there is none or when it names QVWIN in any case.
    // For "bmp" the new one is the program path followed by " ^.bmp".
    if (!command || StrUpr(*command).find("QVWIN") != std::string::npos)
        WriteProfileString("Extensions", extension, ProgramPath() + " ^" + key);
}

}  // namespace

// Without its settings file the engine starts from the defaults.
void LoadSettings(Engine& engine) {
    const Status read = ReadIfPresent(engine.tags, HomeDirectory() + kSettingsFile);
    if (read == Status::Ok)
        return;
    // Stays false when the file is simply absent, so that a later save may create it.
    engine.settingsUnreadable = read != Status::FileNotFound;
    LoadDefaultSettings(engine);
}

void LoadDefaultSettings(Engine& engine) {
    const ScopeSetAside aside{engine.tags};
    engine.tags.entries.clear();
    // Cleared first, so that only a failure of this load can block saving.
    engine.hiddenSettingsFile.clear();
    // Without the factory file the tags stay empty, and the setup file is not looked at.
    if (!ReadDefaults(engine, engine.tags, ProgramDirectory() + kFactoryFile))
        return;
    // Read into a child scope and merged only on success, so a setup file that fails halfway adds
    // nothing to the settings.
    const auto setup = TagListPushChild(engine.tags);
    if (ReadDefaults(engine, *setup, HomeDirectory() + kSetupFile))
        static_cast<void>(TagListMerge(*setup));
}

void ReportUnreadableProfiles() {
    for (const auto& [path, error] : UnreadableProfiles())
        ReportUnreadable(path, SettingsFileStatus(error));
}

Status SaveSettings(const Engine& engine) {
    if (engine.settingsUnreadable || !engine.hiddenSettingsFile.empty())
        return Status::TagFileWriteFailed;
    std::string home;
    QV_TRY(GetWinDir(home));
    return TagListWrite(engine.tags, home + kSettingsFile);
}

void SaveSettingsOrAlert(const Engine& engine) {
    const Status result = SaveSettings(engine);
    if (result == Status::Ok)
        return;
    const std::string path = HomeDirectory() + kSettingsFile;
    // Tests the two refusals of SaveSettings in the same order; whatever is left is a real failure
    // to find the directory or to write.
    if (engine.settingsUnreadable)
        Alert(engine.frame, Text(TextId::SettingsKept, {path}));
    else if (!engine.hiddenSettingsFile.empty())
        Alert(engine.frame, Text(TextId::SettingsWouldHide, {path, engine.hiddenSettingsFile}));
    else
        Alert(engine.frame, StatusText(result));
}

void ApplySettings(Engine& engine) {
    TempPathInit(engine.tags);
    VmReadLimit(engine.tags);
    engine.job.memCheck = TagIsExactlyOn(engine.tags, "MEMCHECK");
    engine.sourceFormats = FormatListBuild(engine.tags, kSourceFormatStrings);
    engine.destFormats = FormatListBuild(engine.tags, kDestinationFormatStrings);
}

void TempPathInit(TagList& tags) {
    // The home directory is the last resort, taken when none of the candidates below can be
    // written to.
    std::string chosen = HomeDirectory();
    // The first usable entry wins. A tag or variable that is not set is an empty optional and is
    // passed over.
    for (const auto& directory : {TagGet(tags, "TEMPPATH"), Environment("TEMP"), Environment("TMPDIR"), {"/tmp"}}) {
        if (directory && TempDirTest(*directory)) {
            chosen = *directory;
            break;
        }
    }
    TempPathSet(chosen);
    // Stored back, so the tag names the directory really in use, even when the one it named before
    // was rejected.
    TagSetLocal(tags, "TEMPPATH", chosen);
}

void ClearPclFontTags(TagList& tags) {
    if (!TagIsExactlyOn(tags, "CLEARPCL"))
        return;
    TagDeleteMatching(tags, "PCLLF");
    static_cast<void>(SfCatRebuild());  // A catalogue that cannot be cleared must not keep the program from starting.
}

void RegisterTrueTypeTags(TagList& tags) {
    if (!IsOff(tags, "CLEANTRUETYPE")) {
        // Collected first and changed together after the loop, not while the tags are being
        // enumerated.
        std::vector<Tag> selfMapped;
        for (const Tag& face : TagEnum(tags, kAnyFormatFace)) {
            // The key comes without its prefix here, so a face "Arial" with the value "ARIAL"
            // counts as mapped to itself.
            if (EqualsIgnoringCase(face.key, face.value))
                selfMapped.push_back({Concat(kAnyFormatFace, face.key), ""});
        }
        TagSetEachLocal(tags, std::move(selfMapped));
    }
    if (IsOff(tags, "SETUPTRUETYPE"))
        return;
    // A key that is absent and one marked as deleted are treated alike: both get the mapping.
    for (const InstalledFace& face : EnumFonts()) {
        // A mapping to another face is the user's, and stays.
        if (const std::string key = Concat(kAnyFormatFace, face.name);
            TagGetExact(tags, key).value_or(Concat(kDeletedTag)) == kDeletedTag)
            TagSetLocal(tags, key, face.name);
    }
}

bool IsPathValue(std::string_view value) {
    return value.find('/') != std::string_view::npos;
}

void SetTypedTag(TagList& tags, std::string_view key, std::string_view value) {
    // The key is always put in capitals, the value only without a slash: "on" becomes "ON", while
    // "/tmp/Work" keeps its case.
    TagSet(tags, StrUpr(key), IsPathValue(value) ? std::string{value} : StrUpr(value));
}

void RegisterExtensions(const Engine& engine) {
    for (const FormatEntry& format : engine.sourceFormats) {
        if (format.key != "TXT")
            RegisterExtension(StrLwr(format.key));
    }
}

}  // namespace qv
