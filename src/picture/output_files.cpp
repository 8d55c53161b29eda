// Temporary output files and their renaming.

#include "picture/output_files.h"

namespace qv {

Status OutputFiles::Start(Device& destination) {
    QV_TRY(CloseLast());
    if (batch_)
        QV_TRY(batch_->Claim(destination.path));
    Output output{destination.path, nullptr};
    if (const Status status = ReplacementStreamCreate(output.stream, output.path); status != Status::Ok) {
        refused_ = std::move(output.path);
        return status;
    }
    destination.stream = outputs_.emplace_back(std::move(output)).stream.get();
    return Status::Ok;
}

Status OutputFiles::Commit() {
    QV_TRY(CloseLast());
    // Noted before anything is renamed, since the memory for it may run out; handing it over takes none.
    if (batch_) {
        std::vector<std::string> paths;
        for (const Output& output : outputs_)
            paths.push_back(output.path);
        batch_->Prepare(paths);
    }
    // The file that was asked for by name comes last, so that it stays as it was if any rename fails.
    for (; !outputs_.empty(); outputs_.pop_back()) {
        Output& last = outputs_.back();
        if (const Status status = last.stream->CommitAs(last.path); status != Status::Ok) {
            refused_ = std::move(last.path);
            return status;
        }
    }
    if (batch_)
        batch_->Record();
    return Status::Ok;
}

Status OutputFiles::CloseLast() {
    if (outputs_.empty())
        return Status::Ok;
    FileStream& stream = *outputs_.back().stream;
    QV_TRY(stream.SetBuffer(0));  // There may be thousands of pages.
    return stream.Close();
}

}  // namespace qv
