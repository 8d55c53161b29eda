// Progress and warnings of a job.

#include "picture/job_status.h"

#include <algorithm>

#include "picture/device.h"

namespace qv {

// Keeps a job's progress sources and warnings and sums the sources up as one percentage. A source
// is recognised by its address, which std::list keeps valid while others come and go, so the
// reference returned here can later be given to JobRemoveProgress. JobAddWarning appends, and
// warningsSeen marks how far JobNextWarning has read.
ProgressSource& JobAddProgress(JobStatus& job, ProgressId id, int weight, std::function<int()> percent) {
    return job.progress.emplace_back(ProgressSource{id, weight, std::move(percent)});
}

void JobRemoveProgress(JobStatus& job, const ProgressSource& source) {
    job.progress.remove_if([&](const ProgressSource& each) { return &each == &source; });
}

ProgressSource* JobFindProgress(JobStatus& job, ProgressId id) {
    const auto found = std::ranges::find(job.progress, id, &ProgressSource::id);
    return found != job.progress.end() ? &*found : nullptr;
}

int JobProgressPercent(const JobStatus& job) {
    std::int64_t done = 0;
    std::int64_t totalWeight = 0;
    for (const ProgressSource& source : job.progress) {
        // Weights 30 and 10 at 50 and 100 percent give 15 + 10 = 25 of 40, so 62.
        done += std::int64_t{source.percent()} * source.weight / 100;
        totalWeight += source.weight;
    }
    return totalWeight > 0 ? static_cast<int>(std::clamp<std::int64_t>(done * 100 / totalWeight, 0, 100)) : 0;
}

void JobAddWarning(JobStatus& job, Warning number, WarningKind kind) {
    if (std::ranges::count(job.warnings, number, &JobWarning::number) == 0)
        job.warnings.push_back({number, kind});
}

std::optional<Warning> JobNextWarning(JobStatus& job, Flags<WarningKind> kinds) {
    while (job.warningsSeen < job.warnings.size()) {
        // The index moves on before the kind is tested, so a warning of another kind is passed
        // over for good.
        const JobWarning& warning = job.warnings[job.warningsSeen++];
        if (kinds.Has(warning.kind))
            return warning.number;
    }
    return std::nullopt;
}

JobDestSize JobGetDestSize(const JobStatus& job) {
    return {job.dest->width, job.dest->height, std::min(job.dest->bits, kDirectColourDepth)};
}

}  // namespace qv
