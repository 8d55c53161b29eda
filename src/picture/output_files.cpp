// Temporary output files and their renaming.

#include "picture/output_files.h"

namespace qv {

Status OutputFiles::Start(Device& destination) {
    QV_TRY(CloseLast());
    if (batch_ && batch_->sources.contains(destination.path)) {
        batch_->refused = destination.path;
        return Status::FileExists;
    }
    Output output{destination.path, nullptr};
    QV_TRY(ReplacementStreamCreate(output.stream, output.path));
    destination.stream = outputs_.emplace_back(std::move(output)).stream.get();
    return Status::Ok;
}

Status OutputFiles::Commit() {
    QV_TRY(CloseLast());
    // Noted before anything is renamed, since the memory for it may run out; handing it over takes none.
    std::map<std::string, std::string> written;
    for (const Output& output : outputs_) {
        if (batch_)
            written.emplace(output.path, batch_->source);
    }
    // The file that was asked for by name comes last, so that it stays as it was if any rename fails.
    for (; !outputs_.empty(); outputs_.pop_back())
        QV_TRY(outputs_.back().stream->CommitAs(std::move(outputs_.back().path)));
    if (batch_)
        batch_->sources.merge(written);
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
