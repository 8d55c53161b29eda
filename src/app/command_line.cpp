// Sorts the arguments of a command line, applies its settings and runs its jobs.

#include "app/command_line.h"

#include <algorithm>

#include "app/job.h"
#include "app/progress.h"
#include "app/settings.h"
#include "base/path.h"
#include "platform/home.h"
#include "platform/scoped_value.h"
#include "platform/window/desktop.h"

namespace qv {
namespace {

constexpr std::size_t kMaxKeyLength = 4;
constexpr Status kDestinationOpenFailed{-1001};

struct CommandLine {
    std::optional<std::string> setFile;
    std::vector<Tag> tags;  // The aliases too.
    std::vector<std::string> files;
    bool unload = false;
};

using Arguments = std::span<const std::string>;

// Programs that pass a line on may leave their own names in front.
void DropLeadingNames(Arguments& arguments) {
    if (!arguments.empty() && EqualsIgnoringCase(arguments.front(), "wowexec.exe"))
        arguments = arguments.subspan(1);
    if (!arguments.empty() &&
        (EqualsIgnoringCase(arguments.front(), "qvpro") || EqualsIgnoringCase(arguments.front(), "qvpro.exe")))
        arguments = arguments.subspan(1);
}

// The word may follow one character, as in /UNLOAD.
bool DropTrailingWord(Arguments& arguments, std::string_view word) {
    if (arguments.empty() || arguments.back().size() > word.size() + 1 || !StrUpr(arguments.back()).ends_with(word))
        return false;
    arguments = arguments.first(arguments.size() - 1);
    return true;
}

// Anything else that starts with '/' is an absolute path.
bool IsAlias(std::string_view argument) {
    return argument.starts_with('/') && argument.size() > 1 && argument.size() <= kMaxKeyLength + 1 &&
           std::ranges::all_of(argument.substr(1), [](char c) { return IsLetter(c) || IsDigit(c); });
}

CommandLine Parse(Arguments arguments) {
    CommandLine line;
    DropLeadingNames(arguments);
    line.unload = DropTrailingWord(arguments, "UNLOAD");
    DropTrailingWord(arguments, "BROWSER");
    std::string_view previous;
    for (const std::string& argument : arguments) {
        if (argument.starts_with('-')) {
            line.setFile = line.setFile.value_or(argument.substr(1));
        } else if (argument.starts_with('+')) {
            if (const std::size_t equals = argument.find('='); equals != std::string::npos)
                line.tags.push_back({argument.substr(1, equals - 1), argument.substr(equals + 1)});
        } else if (!IsAlias(argument)) {
            line.files.push_back(argument);
        } else if (const std::string extension = PathGetExt(previous);
                   !extension.empty() && extension.size() <= kMaxKeyLength) {
            line.tags.push_back({Concat("ALIAS_", argument.substr(1), '_', extension), "1"});
        }
        previous = argument;
    }
    return line;
}

std::optional<std::string> FindSetFile(const std::string& name, const Console& console) {
    std::optional<std::string> path = FindFileInAnyCase(console.Resolve(name));
    for (const std::string& directory : {ProgramDirectory(), HomeDirectory()}) {
        if (!path && PathGetDir(name).empty())
            path = FindFileInAnyCase(directory + name);
    }
    return path;
}

// False when the file cannot be read and the user will not go on without it.
bool LoadSetFile(Engine& engine, std::string name) {
    if (PathGetExt(name).empty())
        name += ".SET";
    TagList loaded;
    const auto path = FindSetFile(name, *engine.console);
    const Status read = path ? TagFileRead(loaded, *path) : Status::TagFileOpenFailed;
    if (read == Status::Ok) {
        engine.tags.entries = std::move(loaded.entries);
        engine.hiddenSettingsFile.clear();  // All that it held is replaced, as the user asked.
        return true;
    }
    TellConsole(engine, name, StatusText(read));
    // With nobody at a display to answer, the question would only take its safe answer; the dash may have been
    // meant as an option.
    if (!CurrentDesktop()) {
        engine.console->Say(Text(TextId::SeeUsage));
        return false;
    }
    return Alert(engine.frame, Text(TextId::SetFileQuestion), BoxIcon::Error, BoxButtons::YesNo) == Answer::Yes;
}

bool ApplyArguments(Engine& engine, const CommandLine& line) {
    if (line.setFile && !LoadSetFile(engine, *line.setFile))
        return false;
    ClearPclFontTags(engine.tags);
    for (const Tag& tag : line.tags)
        SetTypedTag(engine.tags, tag.key, tag.value);
    if (line.setFile || !line.tags.empty())
        ApplySettings(engine);
    return true;
}

// A name that exists is taken as it stands, since the shell may have expanded it already.
std::vector<std::string> FilesMatching(const std::string& pattern) {
    if (FileExists(pattern))
        return {pattern};
    const std::string directory = PathGetDir(pattern);
    const std::string name = pattern.substr(directory.size());
    if (name.find_first_of("*?") == std::string::npos)
        return {};
    std::vector<std::string> paths = FindFiles(directory, name);
    for (std::string& path : paths)
        path.insert(0, directory);
    return paths;
}

std::string DestinationFor(const std::string& source, const std::string& pattern) {
    const std::string sourceName = PathGetName(source);
    PathParts parts = PathSplit(pattern);
    std::string name;
    for (std::size_t at = 0; at < parts.name.size(); ++at) {
        const std::string rest = sourceName.substr(std::min(at, sourceName.size()));
        if (parts.name[at] == '*') {
            name += rest;
            break;
        }
        name += parts.name[at] == '?' ? rest.substr(0, 1) : parts.name.substr(at, 1);
    }
    parts.name = name;
    return PathJoin(parts);
}

// Collected before anything is written, so that a batch never meets its own output. False when a pattern finds nothing.
bool CollectSources(Engine& engine, Arguments patterns, std::vector<std::string>& sources) {
    bool allFound = true;
    for (const std::string& pattern : patterns) {
        const auto found = FilesMatching(engine.console->Resolve(pattern));
        sources.insert(sources.end(), found.begin(), found.end());
        if (found.empty()) {
            allFound = false;
            engine.job.result = Status::FileNotFound;
            StatusSetError(engine, Text(TextId::CannotFindFile, {pattern}));
            TellConsole(engine, pattern, engine.job.statusText);
        }
    }
    return allFound;
}

bool Refuse(Engine& engine, const std::string& argument, Status reason) {
    engine.job.errorBoxes = engine.job.quietErrors = false;
    return !ReportError(engine, reason, TextId::ErrorCreatingImage, argument);
}

// Without its folder no file of the batch could be written.
bool DestinationFolderExists(Engine& engine, const std::string& destination) {
    const std::string folder = PathGetDir(destination);
    return folder.empty() || IsDirectory(folder) ||
           !ReportError(engine, Status::PathNotFound, TextId::ErrorCreatingImage, destination);
}

bool RunBatch(Engine& engine, Arguments files) {
    if (files.size() == 1)
        return Refuse(engine, files.front(), Status::BadParameter);
    if (files.size() > 2 && PathGetName(files.back()).find('*') == std::string::npos)
        return Refuse(engine, files.back(), Status::BadParameter);
    const std::string destination = engine.console->Resolve(files.back());
    std::vector<std::string> sources;
    bool allConverted = CollectSources(engine, files.first(files.size() - 1), sources);
    JobRecord& job = engine.job;
    // Each file that a job writes is its own; a later job that would write over one is not converted.
    BatchOutputs outputs;
    const ScopedValue<BatchOutputs*> guarded{job.batch, &outputs};
    for (const std::string& source : sources) {
        if (LineWasStopped(engine)) {
            TellConsole(engine, source, StatusText(Status::UserAbort));
            return false;
        }
        job.dest.path = DestinationFor(source, destination);
        if (!DestinationFolderExists(engine, job.dest.path))
            return false;
        job.namesPreset = true;
        job.source.path = outputs.source = source;
        outputs.refused.clear();
        RunConvertJob(engine, JobOrigin::User);
        if (BatchStopCode(job.result))
            return false;
        allConverted = allConverted && job.result == Status::Ok;
    }
    return allConverted;
}

}  // namespace

bool ProcessCommandLine(Engine& engine, std::span<const std::string> arguments, Console& console) {
    const Occupation occupation{engine, Occupation::Kind::Exclusive};
    const ScopeSetAside aside{engine.tags};
    const ScopedValue<Console*> listening{engine.console, &console};
    const CommandLine line = Parse(arguments);
    if (!ApplyArguments(engine, line))
        return false;
    const bool allConverted = line.files.empty() || RunBatch(engine, line.files);
    if (line.unload)
        engine.exitAfterCommandLine = engine.closeWanted = true;
    return allConverted;
}

bool BatchStopCode(Status result) {
    using enum Status;
    constexpr Status kStopping[] = {
        UserAbort, kDestinationOpenFailed, DriveNotReady, PathNotFound, ShortWrite, WriteFailed, DiskFull};
    return std::ranges::count(kStopping, result) != 0;
}

}  // namespace qv
