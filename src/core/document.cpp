// Opening, copying and closing Documents, and the list of those that are open.

#include "core/document.h"

#include <algorithm>

#include "base/path.h"
#include "core/operation.h"
#include "readers/reader_table.h"

namespace qv {
namespace {

// Such a source gets no file stream from OpenSourceStream, and OpenSource reads it in full at
// once.
bool IsCapture(const Document& document) {
    return EqualsIgnoringCase(document.formatKey, "CAP");
}

Status OpenSourceStream(Document& document, const SourceSpec& spec) {
    document.flags.Assign(DocumentFlag::CallersStream, spec.stream != nullptr);
    document.source.stream = spec.stream;
    // In these cases no file is opened: the source's stream is the caller's, or null when there is
    // none.
    if (spec.stream || spec.name.empty() || spec.name == kNoFileSource || IsCapture(document))
        return Status::Ok;
    QV_TRY(StreamOpen(document.sourceFile, spec.name));
    document.source.stream = document.sourceFile.get();
    // An empty file is refused here, before any reader is tried on it.
    return document.sourceFile->Size() > 0 ? Status::Ok : Status::UnexpectedEnd;
}

Status CreateOpStream(const TagList& tags, std::shared_ptr<OpStream>& shared) {
    std::unique_ptr<OpStream> stream;
    // Any DEBUG tag that is not deleted chooses the kept file, whatever its value. The shared
    // pointer is set only on success.
    QV_TRY(OpStreamCreate(stream, TagGet(tags, "DEBUG") ? OpStore::KeptFile : OpStore::Memory));
    shared = std::move(stream);
    return Status::Ok;
}

std::size_t BandBudget(const TagList& tags) {
    // An absent, zero or negative BUFFERSIZE gives the default, and one above kMaxBandBytes is cut
    // to that limit.
    const int asked = TagGetInt(tags, "BUFFERSIZE");
    return asked > 0 ? std::min(static_cast<std::size_t>(asked), kMaxBandBytes) : kDefaultBandBudget;
}

// Points the Devices at the Document's own records, and these back at them.
void LinkRecords(Document& document) {
    document.jobStatus.source = &document.source;
    document.jobStatus.dest = &document.destination;
    document.jobStatus.document = &document;
    // The Devices hold plain pointers to streams that the Document owns. This must run again
    // whenever those owners are replaced or Devices are copied from another Document, as Release
    // and DocClone do.
    document.source.opStream = document.opened.opStream = document.sourceOps.get();
    document.destination.opStream = document.destinationOps.get();
    document.destination.sizeSpec = &document.sizeSpec;
    for (Device* device : {&document.source, &document.opened, &document.destination}) {
        device->jobStatus = &document.jobStatus;
        device->cancel = document.progress;
    }
}

Status CreateDevices(DocList& list, Document& document) {
    QV_TRY(CreateOpStream(list.tags, document.sourceOps));
    QV_TRY(CreateOpStream(list.tags, document.destinationOps));
    LinkRecords(document);
    // The opened Device is left out, since NoteOpenedSource later replaces it with a copy of the
    // source.
    for (Device* device : {&document.source, &document.destination}) {
        device->tags = document.tags;
        device->resources = list.resources.get();
        device->bandBudget = BandBudget(list.tags);
    }
    return list.resources ? Status::Ok : Status::NoResourceFile;
}

// Opening counts as the first quarter of the job.
void ExpectReading(Document& document) {
    // 20 out of 20 + 60 makes the quarter. The second part stays at 0 until the progress list is
    // cleared.
    constexpr int kReadingWeight = 20;
    constexpr int kRemainingWeight = 60;
    const Device& source = document.source;
    // The stream is looked up on each call, because a source without a file may have none.
    JobAddProgress(document.jobStatus, ProgressId::SourceStream, kReadingWeight,
                   [&source] { return source.stream ? StreamProgress(*source.stream) : 0; });
    JobAddProgress(document.jobStatus, ProgressId::ReaderOpen, kRemainingWeight, [] { return 0; });
}

void NoteOpenedSource(Document& document) {
    document.kind = document.source.IsVector() ? DocumentKind::Vector : DocumentKind::Raster;
    // The capabilities are copied into the Document, and the opened Device takes its list from
    // that copy. Conversions start from the opened Device, not from the source that reading may
    // have changed since.
    document.caps.assign(document.source.capList.begin(), document.source.capList.end());
    document.opened = DeviceClone(document.source);
    document.opened.capList = document.caps;
}

Status OpenSource(DocList& list, Document& document, const SourceSpec& spec, DocumentUse use) {
    list.host.DisplayPaletteReset();
    const std::optional<ReaderRecord> reader = ReaderLookup(document.formatKey, list.tags);
    // An unknown format fails before any file is opened.
    if (!reader)
        return Status::UnsupportedSource;
    QV_TRY(OpenSourceStream(document, spec));
    QV_TRY(CreateDevices(list, document));
    document.source.key = reader->key;
    document.source.path = spec.name;
    ExpectReading(document);
    // The reader needs the stream, tags, operation stream and path, so it is opened after they are
    // in place.
    QV_TRY(reader->open(document.source));
    NoteOpenedSource(document);
    // A drawing has no RasterSource; code that uses bands has to allow for null.
    if (document.kind == DocumentKind::Vector)
        return Status::Ok;

    // The screen is taken as it is now, not as it will be when the conversion starts.
    const bool keeps = use == DocumentUse::Repeated || IsCapture(document);
    // Bands that may be asked for again are kept; otherwise they serve a single pass.
    document.bands = std::make_shared<RasterSource>(keeps ? KeepBands::Yes : KeepBands::No);
    return IsCapture(document) ? document.bands->ReadAll(document.source) : Status::Ok;
}

// A reader's close writes nothing, so it has no failure that anybody needs to hear of.
void Release(Document& document) {
    // The reader is closed first, while the streams that it may still use exist.
    static_cast<void>(DriverClose(document.source));
    document.jobStatus.progress.clear();
    document.bands.reset();
    // These pointers are cleared before the file that they may point to is destroyed.
    document.source.stream = document.opened.stream = nullptr;
    document.sourceFile.reset();
    document.sourceOps.reset();
    document.destinationOps.reset();
    // The operation streams are gone, so linking again sets the Devices' pointers to null. A clone
    // that shares the streams keeps its own hold on them.
    LinkRecords(document);
}

// Has the queue make the change instead of making it at once, so that it takes its place among the
// opens and conversions posted before it.
void PostChange(DocList& list, OpCommand command, const DocumentPtr& document, std::function<void()> change) {
    const auto run = [change = std::move(change)](const OpParams&) {
        change();
        return Status::Ok;
    };
    static_cast<void>(list.queue.Post({{command}, run, document}));
}

}  // namespace

DocList::DocList(DocumentHost& documentHost, TagList& globalTags)
    : host{documentHost}, tags{globalTags}, queue{documentHost} {
    // The list is still usable without the resources, but CreateDevices then fails each open with
    // NoResourceFile.
    if (ResOpen(resources) != Status::Ok)
        resources.reset();
}

Status DocOpen(DocList& list, DocumentPtr& document, const SourceSpec& source, std::string_view formatKey,
               CancelCallback progress, DocumentUse use) {
    // The caller gets the Document before the queue has opened it, so having one does not mean
    // that the open succeeded.
    document = std::make_shared<Document>();
    document->sourceName = source.name;
    document->formatKey = formatKey;
    document->progress = std::move(progress);
    document->tags = &list.tags;
    // The source is copied for a later run. The reference to the Document holds because the posted
    // operation keeps the pointer.
    const auto run = [&list, &opening = *document, source, use](const OpParams&) {
        const Status status = CatchingNoMemory([&] { return OpenSource(list, opening, source, use); });
        // A good open returns without DocReportError; the host is told of failures only.
        if (status == Status::Ok)
            return status;
        Release(opening);
        return DocReportError(list, opening, status);
    };
    return list.queue.Post({{OpCommand::Open}, run, document});
}

void DocClose(DocList& list, const DocumentPtr& document) {
    PostChange(list, OpCommand::Close, document, [&list, document] {
        if (list.selected == document)
            list.selected.reset();
        // A Document on the clipboard loses its selection but keeps its streams and bands, so it
        // can still be pasted.
        if (list.clipboard != document)
            Release(*document);
    });
}

void DocListAdd(DocList& list, const DocumentPtr& document) {
    PostChange(list, OpCommand::ListAdd, document, [&list, document] { list.documents.push_back(document); });
}

void DocListRemove(DocList& list, const DocumentPtr& document) {
    // Removes each entry for the Document, and changes nothing if there is none.
    PostChange(list, OpCommand::ListRemove, document, [&list, document] { std::erase(list.documents, document); });
}

DocumentPtr DocListFindBySource(const DocList& list, const Device& source) {
    const auto found =
        std::ranges::find(list.documents, &source, [](const DocumentPtr& each) { return &each->source; });
    return found == list.documents.end() ? nullptr : *found;
}

DocumentPtr DocCurrent(const DocList& list) {
    return list.selected ? list.selected : list.host.ViewedDocument();
}

Status DocClone(DocumentPtr& clone, Document& original) {
    // The clone gets no file or stream to read from, so the bands must be complete before they are
    // shared.
    if (original.bands)
        QV_TRY(original.bands->ReadAll(original.source));
    clone = std::make_shared<Document>();
    clone->sourceName = original.sourceName;
    clone->formatKey = original.formatKey;
    clone->progress = original.progress;
    clone->tags = original.tags;
    clone->sizeSpec = original.sizeSpec;
    // The operation streams are shared and not copied, so a change of position made through one
    // Document is seen by the other.
    clone->sourceOps = original.sourceOps;
    clone->destinationOps = original.destinationOps;
    clone->bands = original.bands;
    clone->source = DeviceClone(original.opened);
    clone->source.stream = nullptr;
    clone->destination = DeviceClone(original.destination);
    // The copied Devices still point at the original's records at this stage; LinkRecords below
    // points them at the clone's.
    NoteOpenedSource(*clone);
    clone->source.capList = clone->caps;
    LinkRecords(*clone);
    return Status::Ok;
}

void DocSetProgress(Document& document, CancelCallback progress) {
    document.progress = std::move(progress);
    // The Devices hold the callback separately, so changing the Document's alone would leave them
    // with the former one.
    for (Device* device : {&document.source, &document.opened, &document.destination})
        device->cancel = document.progress;
}

Status DocReportError(DocList& list, const Document& document, Status status) {
    // The operation is ended before the host hears of the result.
    list.queue.EndCurrent();
    // A Document without a progress callback gets no report; its result is only returned.
    if (document.progress)
        list.host.ReportResult(status, document.jobStatus);
    return status;
}

void DeviceSetPageFromName(Device& destination) {
    constexpr std::size_t kLongestExtension = 3;
    // An extension of 003 gives page 3, and 0125 is cut to 012 and gives 12. One with a character
    // that is no digit, such as TIF, gives page 1.
    const std::string extension = PathGetExt(destination.path).substr(0, kLongestExtension);
    destination.page = std::ranges::all_of(extension, IsDigit) ? static_cast<int>(LeadingInteger(extension)) : 1;
}

}  // namespace qv
