// The files that a command line's batch has written.

#include "app/batch_outputs.h"

namespace qv {

Status BatchOutputs::Claim(const std::string& path) {
    if (!sources.contains(path))
        return Status::Ok;
    refused = path;
    return Status::FileExists;
}

void BatchOutputs::Prepare(std::span<const std::string> paths) {
    prepared_.clear();
    for (const std::string& path : paths)
        prepared_.emplace(path, source);
}

void BatchOutputs::Record() {
    sources.merge(prepared_);
    prepared_.clear();
}

}  // namespace qv
