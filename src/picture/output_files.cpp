// Temporary output files and their renaming.

#include "picture/output_files.h"

namespace qv {

Status OutputFiles::Start(Device& destination) {
    QV_TRY(CloseLast());
    Output output{destination.path, nullptr};
    QV_TRY(ReplacementStreamCreate(output.stream, output.path));
    destination.stream = outputs_.emplace_back(std::move(output)).stream.get();
    return Status::Ok;
}

Status OutputFiles::Commit() {
    QV_TRY(CloseLast());
    // The file that was asked for by name comes last, so that it stays as it was if any rename fails.
    for (; !outputs_.empty(); outputs_.pop_back())
        QV_TRY(outputs_.back().stream->CommitAs(std::move(outputs_.back().path)));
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
