// Jobs: one source file, read and put to some use.

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/engine.h"
#include "app/texts.h"

namespace qv {

// The job of a DDE request sees the request's settings, and its formats are not checked against the lists.
enum class JobOrigin : std::uint8_t { User, DdeRequest };

// Converts the job's source to its destination, asking for both unless the names are preset.
void RunConvertJob(Engine& engine, JobOrigin origin);

// Opens the job's source as a Document, hands that to `action`, and closes it. The outcome is also the job's `result`.
Status WithSourceDocument(Engine& engine, OpCode opCode, const DocumentAction& action,
                          DocumentUse use = DocumentUse::Once);

// Shows the Open dialog, and the folder browser for a folder file. False when the user cancels.
bool ChooseSource(Engine& engine);

// Lets the user pick a file from a thumbnail folder, and makes it the job's source.
bool BrowseFolderFile(Engine& engine, const std::string& folderFile);

// They derive `dir`, `name` and `key` from `path`.
void JobSplitSource(JobRecord& job);
void JobSplitDest(JobRecord& job);

// They derive `workPath` and `resolvedKey` from those.
void JobMakeSourcePath(Engine& engine);
void JobMakeDestPath(Engine& engine);

// Keeps the operation and its names safe until the job's first progress report.
void JobStateSave(JobRecord& job, OpCode opCode);
void JobStateRestore(JobRecord& job);

// The text of a failure, with the setting that the job refused as out of bounds.
std::string FailureText(const JobRecord& job, Status result);

// Records the result and, if it is an error that concerns `file`, shows it. True for an error.
bool ReportError(Engine& engine, Status result, TextId fallback, const std::string& file);

// Whether an interrupt, or the engine's closing, has stopped the command line that is running.
bool LineWasStopped(const Engine& engine);

// Writes a line about a file for the user of the command line that is running, if one is.
void TellConsole(Engine& engine, std::string_view file, std::string_view text);

// Ends the running job with Status::MathResult. Safe in a signal handler. False when no job runs.
bool CancelJob(Engine& engine);

}  // namespace qv
