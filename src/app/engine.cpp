// Connects the Documents to the engine's windows, and keeps the engine's pieces of work apart.

#include "app/engine.h"

#include "app/messages.h"
#include "app/progress.h"
#include "app/viewers.h"
#include "platform/window/queue.h"

namespace qv {

void Engine::ReportResult(Status result, const JobStatus& status) {
    job.refusedTag = status.refusedTag;
    if (job.progressDialog != kNoWindow)
        SendMessage({job.progressDialog, kUmJobResult, 0, static_cast<LParam>(result)});
    else
        SendMessage({frame, kUmJobDone});
}

void Engine::OpAbort() {
    job.abortRequested = true;
    PostMessage({job.progressDialog, Msg::Command, static_cast<WParam>(Answer::Cancel)});
}

void Engine::ShowNotice(ViewerNotice notice) {
    StatusSetText(*this, static_cast<TextId>(notice));
}

bool Engine::MayClose(DocView& view) {
    return QuerySaveDoc(*this, view);
}

Occupation::Occupation(Engine& engine, Kind kind) : engine_{engine}, kind_{kind} {
    ++engine_.occupations;
    engine_.exclusiveOccupations += kind_ == Kind::Exclusive;
}

Occupation::~Occupation() {
    engine_.exclusiveOccupations -= kind_ == Kind::Exclusive;
    --engine_.occupations;
    if (engine_.closeWanted) {
        if (engine_.occupations == 0)
            PostMessage({engine_.frame, Msg::Close});
    } else if (engine_.exclusiveOccupations == 0 && !engine_.waitingLines.empty()) {
        PostMessage({engine_.frame, kUmRunArgs});
    }
}

}  // namespace qv
