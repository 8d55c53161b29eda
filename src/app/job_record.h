// The state of the current job.

#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "app/batch_outputs.h"
#include "base/status.h"
#include "core/format_list.h"
#include "platform/window/message.h"

namespace qv {

// What a job is doing. It chooses the status texts and the form of the progress display.
enum class OpCode : std::uint8_t {
    None = 0,
    Open = 1,
    Save = 2,
    Convert = 3,
    CopyToClipboard = 4,
    Export = 5,
    Print = 6,
    Import = 7,
    ImportForFilter = 10,
    Clone = 11,
    Preview = 12,
    CorelImport = 13,
};

enum class StatusState : std::uint8_t { None, Text, Idle, IdleWithView, IdleWithMarkedView, Running, Error };

// Who has opened an options dialog.
enum class OptionsContext : std::uint8_t {
    None = 0,
    OpenDialog = 1,
    SaveAsDialog = 2,
    View = 3,
    Monochrome = 4,
    Clipboard = 5,
    Processing = 6,
};

constexpr std::string_view kAnyFormat = "*";
constexpr std::string_view kFolderKey = "FLD";

// The source or the destination of a job.
struct JobFile {
    std::string path;
    std::string dir;
    std::string name;  // With its extension.
    std::string key;
    std::string formatName;
    FormatKind kind = FormatKind::Raster;
    std::string workPath;     // `dir` and `name` joined again.
    std::string resolvedKey;  // `key` after its alias.
};

struct SavedJobState {
    OpCode opCode;
    std::string sourcePath;
    std::string destPath;
};

// What the progress display has shown so far.
struct ShownProgress {
    std::int64_t nextTick = 0;  // Nothing is shown before then.
    int percent = 0;
    int page = 1;
    int rasterWidth = 0;
    int rasterHeight = 0;
    int rasterBits = 0;
};

struct JobRecord {
    JobFile source;
    JobFile dest;
    OpCode opCode = OpCode::None;
    std::optional<SavedJobState> saved;
    Status result = Status::Ok;

    BatchOutputs* batch = nullptr;  // While a command line runs.
    bool namesPreset = false;       // The next job needs no file dialogs.
    bool busy = false;              // From the job's first progress report to kUmJobDone.
    bool abortRequested = false;
    std::atomic<bool> faulted = false;  // A signal handler may set it.
    bool errorBoxes = false;            // Errors go to a message box, and not to the status text.
    bool quietErrors = false;           // The error has been shown already.
    std::string refusedTag;             // What the last job refused as out of bounds (JobStatus).

    std::string statusText;
    StatusState statusState = StatusState::Idle;
    StatusState statusShown = StatusState::None;
    bool statusWarning = false;
    int percentDone = 0;
    ShownProgress shown;
    WindowHandle progressDialog{};
    WindowHandle clientWindow{};  // Receives kUmProgress and kUmEngineFault.
    bool pumpActive = false;
    bool pumpSuppressed = false;
    bool memCheck = false;  // The pump then lets only one timer message through at a time.

    OpCode dialogMode = OpCode::None;  // Chooses the template of a file dialog.
    OptionsContext optionsContext = OptionsContext::None;
    bool dialogStop = false;  // The Save As dialog has asked for the job to end.
    std::string importCaption;
};

}  // namespace qv
