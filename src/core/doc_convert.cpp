// Converting a Document: sizing the destination, choosing the route, running it, and putting the files in place.

#include <algorithm>

#include "core/conversion.h"
#include "core/document.h"
#include "core/operation.h"
#include "picture/geometry.h"
#include "picture/output_files.h"

namespace qv {
namespace {

using enum ItemType;

// One conversion, run once. It works on copies of the Document's Devices and size specification,
// the source as it was just after opening, so sizing and running leave those records as they were
// for the next conversion. Write sizes the destination, lays out the items, runs them and then
// commits the files.
class Conversion {
public:
    Conversion(Document& document, TagList& tags, const WriterRecord& writer, WrittenFiles* batch)
        : writer_{writer.open},
          sizeSpec_{document.sizeSpec},
          files_{batch},
          source_{DeviceClone(document.opened)},
          destination_{DeviceClone(document.destination)} {
        // Both copies read the caller's tags, which must therefore outlive the run.
        source_.tags = destination_.tags = &tags;
        destination_.key = writer.key;
        destination_.sizeSpec = &sizeSpec_;
        layout_.source = &source_;
        layout_.destination = &destination_;
    }

    // A picture too large for any band, or a drawing too large to rasterise, was asked for by the size tags or given by
    // the file, which the message names.
    Status Run(const SourceSpec& target) {
        const Status result = Write(target);
        if (result != Status::Ok && destination_.jobStatus)
            destination_.jobStatus->refusedFile = files_.Refused();
        // The size is named only when no tag has been blamed yet and the destination really is too
        // large; OutOfBounds can also come from a crop that misses the picture.
        if (result == Status::OutOfBounds && destination_.jobStatus && destination_.jobStatus->refusedTag.empty() &&
            destination_.IsRaster() && !DestinationFits())
            NoteRefusedSize(destination_, destination_.width, destination_.height);
        return result;
    }

private:
    // A drawing has a limit on its longer side besides the limit on the raster itself, so both are
    // tried.
    bool DestinationFits() const {
        if (source_.IsVector() && std::max(destination_.width, destination_.height) > kLongestRasterisedSide)
            return false;
        return CheckRasterSize(destination_.width, destination_.height, destination_.bits, BandForm::Packed) ==
               Status::Ok;
    }

    Status Write(const SourceSpec& target) {
        destination_.path = target.name;
        destination_.stream = target.stream;
        DeviceSetPageFromName(destination_);
        // A caller's stream is written in place. Otherwise files_ provides the output, and this
        // has to come before SizeDestination, which truncates the destination's stream.
        if (!target.stream)
            QV_TRY(files_.Start(destination_));
        QV_TRY(SizeDestination());
        LayOutRoute();
        QV_TRY(ConvRun(layout_, target.stream ? nullptr : &files_));
        // The writer must have finished before the output is flushed or committed. Any earlier
        // failure returns without reaching the commit.
        QV_TRY(DriverClose(destination_));
        return target.stream ? target.stream->Flush() : files_.Commit();
    }

    // Only a trial open tells whether the writer wants a raster picture or a drawing.
    Status SizeDestination() {
        QV_TRY(SetupDestGeometry(source_, destination_));
        // The trial open may alter the geometry, so the wanted one is kept and put back after the
        // close.
        const Geometry wanted = GeometryOf(destination_);
        QV_TRY(destination_.stream->Truncate());
        QV_TRY(writer_(source_, destination_));
        QV_TRY(DriverClose(destination_));
        SetGeometry(destination_, wanted);
        // Only now is it known that a drawing is to become a raster picture, which needs its
        // extents worked out.
        if (source_.IsVector() && destination_.IsRaster())
            QV_TRY(ComputeDestExtents(source_, destination_));
        return CheckUnaskedSize(destination_);
    }

    void LayOutRoute() {
        const Area whole = AreaOf(source_);
        // ConvRun takes the writer and the wanted area from this last item.
        const LayoutItem last{Destination, AreaOf(destination_), writer_};
        // When the kinds differ the items are fixed: a drawing is rasterised, and a picture is
        // traced. Only when they agree are the options loaded and the layout computed.
        if (source_.IsVector() && destination_.IsRaster()) {
            layout_.items = {{Source, whole}, {Translation}, {Rasterise}, last};
        } else if (!source_.IsVector() && !destination_.IsRaster()) {
            layout_.items = {{Source, whole}, {Trace}, {Translation}, last};
        } else {
            layout_.items = {{Source, whole}, {source_.IsVector() ? Translation : Transform, whole}, last};
            LayoutLoadOptions(layout_, whole);
            LayoutCompute(layout_);
        }
    }

    WriterOpen* writer_;
    SizeSpec sizeSpec_;
    OutputFiles files_;  // Outlives the writer, which the destination owns.
    Device source_;
    Device destination_;
    PageLayout layout_;
};

Status Convert(DocList& list, Document& document, TagList& tags, const SourceSpec& target, std::string_view formatKey) {
    const std::optional<WriterRecord> writer = WriterLookup(formatKey, *document.tags, list.host.DisplayWriters());
    if (!writer)
        return Status::UnsupportedDestination;
    // Set again for the target, since opening set it for the source.
    document.flags.Assign(DocumentFlag::CallersStream, target.stream != nullptr);
    document.jobStatus.pageIndex = 0;
    // Left in place, names from a failed conversion would turn up in the report of this one.
    document.jobStatus.refusedTag.clear();
    document.jobStatus.refusedFile.clear();
    return Conversion{document, tags, *writer, target.batch}.Run(target);
}

}  // namespace

Status DocConvert(DocList& list, const DocumentPtr& document, TagList& tags, const SourceSpec& destination,
                  std::string_view formatKey) {
    // The operation may run after this call has returned, so the target and the key are copied.
    // The list and the tags are held by reference and must live until then; the posted operation
    // keeps the Document.
    const auto run = [&list, &converted = *document, &tags, destination,
                      key = std::string{formatKey}](const OpParams&) {
        if (!converted.IsOpen())  // Its open has failed, and has said so.
            return Status::Ok;
        converted.source.tags = &tags;
        const Status status = CatchingNoMemory([&] { return Convert(list, converted, tags, destination, key); });
        // Put back after failures as well, so the Document does not go on pointing at the caller's
        // tags.
        converted.source.tags = converted.tags;
        // Once the source has been read to its end the file is no longer needed. Before that it
        // stays open, as bands may still be read from it.
        if (converted.sourceFile && converted.source.end)
            static_cast<void>(converted.sourceFile->Close());
        return DocReportError(list, converted, status);
    };
    return list.queue.Post({{OpCommand::Convert}, run, document});
}

}  // namespace qv
