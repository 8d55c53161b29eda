// Runs a reader on a window of the source file.

#include "readers/metafile/embedded.h"

#include "base/memory_stream.h"

namespace qv {
namespace {

class EmbeddedReader final : public Driver {
public:
    EmbeddedReader(Stream& whole, FilePart part) : whole_{whole}, window_{whole, part.start, part.size} {}

    Status Open(Device& source, const std::function<ReaderOpen>& open) {
        source.stream = &window_;
        const Status status = open(source);
        // The inner driver is taken out of the Device because OpenEmbedded puts this reader in its
        // place; Next and Close then pass their calls on to it.
        inner_ = std::move(source.driverState);
        return status;
    }

    Status Next(Device& source) override {
        if (inner_)
            return inner_->Next(source);
        source.end = true;
        return Status::Ok;
    }

    Status Close(Device& source) override {
        const Status status = inner_ ? inner_->Close(source) : Status::Ok;
        // The inner driver closes while the window is still the Device's stream. The whole file
        // comes back even if that close fails.
        source.stream = &whole_;
        return status;
    }

private:
    Stream& whole_;
    WindowStream window_;
    std::unique_ptr<Driver> inner_;  // None for a reader that has delivered everything in its open.
};

}  // namespace

Status OpenEmbedded(Device& source, FilePart part, std::string_view key, const std::function<ReaderOpen>& open) {
    const DeviceFields before = source;
    // The reader lives on the heap, so the address of its window, which the Device holds, stays
    // valid when ownership moves to driverState.
    auto reader = std::make_unique<EmbeddedReader>(*source.stream, part);
    source.key = key;
    if (const Status status = reader->Open(source, open); status != Status::Ok) {
        // This also drops the pointer to the window, which is destroyed with the reader on return.
        static_cast<DeviceFields&>(source) = before;
        return FirstError(source.opStream->Clear(), status);
    }
    source.key = before.key;
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
