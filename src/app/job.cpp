// The course of a job, from its file names to its result.

#include "app/job.h"

#include "app/messages.h"
#include "app/progress.h"
#include "base/path.h"
#include "platform/home.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

void Split(JobFile& file) {
    file.dir = PathGetDir(file.path);
    file.name = file.path.substr(file.dir.size());
    file.key = StrUpr(PathGetExt(file.path));
}

void MakePath(JobFile& file, const TagList& tags) {
    file.workPath = (file.dir.empty() ? file.dir : WithTrailingSlash(file.dir)) + file.name;
    file.resolvedKey = file.key;
    FormatResolveAlias(tags, file.resolvedKey);
}

bool Choose(const std::function<FileDialogResult()>& showDialog) {
    FileDialogResult result{};
    do {
        result = showDialog();
    } while (result == FileDialogResult::ShowAgain);
    return result == FileDialogResult::Chosen;
}

bool TakeFromList(JobFile& file, const std::vector<FormatEntry>& formats) {
    const FormatEntry* format = FormatFind(formats, file.key);
    if (format) {
        file.formatName = Concat(format->name, ' ', file.key);
        file.kind = format->kind;
    }
    return format != nullptr;
}

Status CheckPresetNames(Engine& engine, JobOrigin origin) {
    JobRecord& job = engine.job;
    JobSplitSource(job);
    JobSplitDest(job);
    const bool sourceListed = TakeFromList(job.source, engine.sourceFormats);
    const bool destListed = TakeFromList(job.dest, engine.destFormats);
    if (origin == JobOrigin::User && !TagIsExactlyOn(engine.tags, "SKIPVERIFY")) {
        if (!sourceListed)
            return Status::UnsupportedSource;
        if (!destListed || (job.source.kind == FormatKind::Raster && job.dest.kind == FormatKind::Vector))
            return Status::UnsupportedDestination;
    }
    return FileAllows(job.source.path, FileAccess::Read) ? Status::Ok : Status::FileNotFound;
}

// With a Document on display, the user is first asked whether that is the one to convert.
bool WantsFileConverted(Engine& engine) {
    if (!DocCurrent(engine.documents))
        return true;
    if (!engine.connections.doDialog(DialogId::ConvertQuery))
        return false;
    const bool saveInstead = EqualsIgnoringCase(TagGet(engine.tags, "CVTQUERY").value_or(""), "S");
    if (saveInstead)
        PostMessage({engine.frame, Msg::Command, kSaveAsCommand});
    return !saveInstead;
}

bool AskForNames(Engine& engine) {
    engine.job.dialogStop = false;
    return ChooseSource(engine) && Choose(engine.connections.showSaveAsDialog) && !engine.job.dialogStop;
}

// Once the source is open, a failure of the file system is the destination's, unless it is one of reading.
bool ConcernsDestination(Status result) {
    return result == Status::UnsupportedDestination || result == Status::NoDiskSpace || result == Status::CloseFailed ||
           result == Status::ShortWrite || (result <= Status::FileNotFound && result >= Status::DiskFull) ||
           result == Status::OpenFailed || result == Status::WriteFailed;
}

// The conversion would have written over a file that an earlier one of the command line wrote, and wrote nothing.
void ReportTaken(Engine& engine) {
    JobRecord& job = engine.job;
    job.result = Status::FileExists;
    job.opCode = OpCode::None;
    const std::string& refused = job.batch->refused;
    const Console& console = *engine.console;
    StatusSetError(engine, Text(TextId::DestinationTaken,
                                {console.AsTyped(refused), console.AsTyped(job.batch->sources.at(refused))}));
    TellConsole(engine, job.source.path, job.statusText);
}

void Convert(Engine& engine) {
    JobRecord& job = engine.job;
    JobMakeSourcePath(engine);
    JobMakeDestPath(engine);
    bool opened = false;
    std::string refused;  // A page's file, say, rather than the one that was named.
    const Status result = WithSourceDocument(engine, OpCode::Convert, [&](const DocumentPtr& document) {
        opened = true;
        const Status converted = DocConvert(engine.documents, document, engine.tags,
                                            {job.dest.workPath, nullptr, job.batch}, job.dest.resolvedKey);
        refused = document->jobStatus.refusedFile;
        return converted;
    });
    if (refused.empty())
        refused = job.dest.path;
    if (result == Status::FileExists && job.batch && !job.batch->refused.empty())
        ReportTaken(engine);
    else
        ReportError(engine, result, opened ? TextId::ErrorWritingImage : TextId::ErrorCreatingImage,
                    opened && ConcernsDestination(result) ? refused : job.source.path);
}

// The last job may have left its failure on display, and a cancel may have come too late for it.
void ClearLastJob(Engine& engine) {
    SendMessage({engine.frame, kUmJobDone});
    DropMessagesFor(engine.frame, kUmJobDone);
    engine.job.faulted = false;
    engine.job.quietErrors = false;
    engine.job.refusedTag.clear();
}

// The queue would only defer an operation now, and answer as if it had been done.
Status OpenAndUse(Engine& engine, const DocumentAction& action, DocumentUse use) {
    if (engine.documents.queue.Busy())
        return Status::Undefined;
    const JobFile& source = engine.job.source;
    DocumentPtr document;
    QV_TRY(DocOpen(engine.documents, document, {source.workPath}, source.resolvedKey, ProgressCallbackOf(engine), use));
    DocListAdd(engine.documents, document);
    const Status result = action(document);
    engine.job.refusedTag = document->jobStatus.refusedTag;  // Whether or not a progress dialog was told.
    ShowWarnings(engine, document->jobStatus);
    ShowLostPages(engine, document->jobStatus);
    DocListRemove(engine.documents, document);
    DocClose(engine.documents, document);
    return result;
}

}  // namespace

void RunConvertJob(Engine& engine, JobOrigin origin) {
    const Occupation occupation{engine, Occupation::Kind::Exclusive};
    std::optional<ScopeSetAside> aside;
    if (origin == JobOrigin::User)
        aside.emplace(engine.tags);
    JobRecord& job = engine.job;
    const bool namesPreset = std::exchange(job.namesPreset, false);
    job.opCode = OpCode::Convert;
    job.errorBoxes = !namesPreset;
    job.quietErrors = false;
    if (namesPreset) {
        const Status result = CheckPresetNames(engine, origin);
        const JobFile& culprit = result == Status::UnsupportedDestination ? job.dest : job.source;
        if (!ReportError(engine, result, TextId::ErrorCreatingImage, culprit.path))
            Convert(engine);
    } else if (WantsFileConverted(engine) && AskForNames(engine)) {
        Convert(engine);
    }
    StatusStateFromView(engine);
}

Status WithSourceDocument(Engine& engine, OpCode opCode, const DocumentAction& action, DocumentUse use) {
    const Occupation occupation{engine, Occupation::Kind::Exclusive};
    JobRecord& job = engine.job;
    ClearLastJob(engine);
    JobStateSave(job, opCode);
    const Status result = OpenAndUse(engine, action, use);
    JobStateRestore(job);
    if (job.progressDialog == kNoWindow)
        SendMessage({engine.frame, kUmJobDone});
    return job.result = job.faulted.exchange(false) ? Status::MathResult : result;
}

bool ChooseSource(Engine& engine) {
    JobRecord& job = engine.job;
    job.source.key = kAnyFormat;
    if (!Choose(engine.connections.showOpenDialog))
        return false;
    JobSplitSource(job);
    if (job.source.key == kFolderKey && !BrowseFolderFile(engine, job.source.path))
        return false;
    JobMakeSourcePath(engine);
    TakeFromList(job.source, engine.sourceFormats);
    return true;
}

bool BrowseFolderFile(Engine& engine, const std::string& folderFile) {
    const auto chosen = engine.connections.chooseFromFolder(folderFile);
    if (!chosen)
        return false;
    engine.job.source.path = *chosen;
    JobSplitSource(engine.job);
    JobMakeSourcePath(engine);
    return true;
}

void JobSplitSource(JobRecord& job) {
    Split(job.source);
}

void JobSplitDest(JobRecord& job) {
    PathParts parts = PathSplit(job.dest.path);
    if (parts.name.starts_with('*')) {
        parts.name = parts.extension.empty() ? job.source.name : PathGetName(job.source.name);
        job.dest.path = PathJoin(parts);
    }
    Split(job.dest);
}

void JobMakeSourcePath(Engine& engine) {
    MakePath(engine.job.source, engine.tags);
}

void JobMakeDestPath(Engine& engine) {
    MakePath(engine.job.dest, engine.tags);
}

void JobStateSave(JobRecord& job, OpCode opCode) {
    job.opCode = opCode;
    job.saved = {opCode, job.source.path, job.dest.path};
}

void JobStateRestore(JobRecord& job) {
    if (auto saved = std::exchange(job.saved, std::nullopt)) {
        job.opCode = saved->opCode;
        job.source.path = std::move(saved->sourcePath);
        job.dest.path = std::move(saved->destPath);
    }
}

bool ReportError(Engine& engine, Status result, TextId fallback, const std::string& file) {
    JobRecord& job = engine.job;
    job.result = result;
    if (result == Status::Ok)
        return false;
    job.opCode = OpCode::None;
    if (result == Status::UserAbort && LineWasStopped(engine))
        TellConsole(engine, file, StatusText(result));
    if (result == Status::UserAbort || job.quietErrors)
        return true;
    std::string text = FailureText(job, result);
    if (text.empty())
        text = Text(fallback, {std::to_string(static_cast<int>(result))});
    TellConsole(engine, file, text);
    if (job.errorBoxes)
        Alert(engine.frame, std::move(text), BoxIcon::Information);
    else
        StatusSetError(engine, std::move(text));
    return true;
}

std::string FailureText(const JobRecord& job, Status result) {
    std::string text = StatusText(result);
    if (result == Status::OutOfBounds && !text.empty() && !job.refusedTag.empty())
        text += Concat(" (", job.refusedTag, ')');
    return text;
}

bool LineWasStopped(const Engine& engine) {
    return engine.console && (engine.console->Interrupted() || engine.closeWanted);
}

void TellConsole(Engine& engine, std::string_view file, std::string_view text) {
    if (engine.console)
        engine.console->Say(Concat(engine.console->AsTyped(file), ": ", text));
}

bool CancelJob(Engine& engine) {
    if (engine.job.busy)
        engine.job.faulted = true;
    return engine.job.busy;
}

}  // namespace qv
