// The progress of a job, and the status text.

#pragma once

#include "app/engine.h"
#include "app/texts.h"
#include "picture/job_status.h"

namespace qv {

// Starts the job's status at its first report, pumps messages, and shows how far it has got. Anything but Ok stops it.
Status ProgressCallback(Engine& engine, JobStatus& status);

// ProgressCallback in the form that a Document takes.
CancelCallback ProgressCallbackOf(Engine& engine);

void JobStatusBegin(Engine& engine);

// "Opening", "Converting" and so on.
std::string OperationWord(OpCode opCode);

// Dispatches the messages that are waiting, unless that is suppressed or already under way.
void ProgressPump(Engine& engine);

// Shows the warnings that have not been shown yet.
void ShowWarnings(Engine& engine, JobStatus& status);

// Tells of the pages that could not be read. The pages before them were converted, as a damaged file converts to what
// can be recovered of it, so the job does not fail for them: a failed job leaves every destination as it was.
void ShowLostPages(Engine& engine, JobStatus& status);

void StatusSetText(Engine& engine, TextId text);

// The text stays until the next job.
void StatusSetError(Engine& engine, std::string text);

// Returns to an idle state, unless an error is shown.
void StatusStateFromView(Engine& engine);

// Brings the status text into line with the state. False while a job runs or its error is still to be seen.
bool StatusRefresh(Engine& engine);

}  // namespace qv
