// Documents: a source is opened once, converted any number of times, and closed. An operation that is asked for while
// another runs returns Status::Ok at once and waits in the queue; either way its result also reaches the DocumentHost.

#pragma once

#include "base/indexed_file.h"
#include "core/op_queue.h"
#include "core/raster_source.h"
#include "picture/layout.h"
#include "picture/output_files.h"
#include "writers/writer_table.h"

namespace qv {

// The name of a source that is no file.
constexpr std::string_view kNoFileSource = "QV!";

// A file to read or write, or a Stream of the caller's that stands for one and is never closed here.
struct SourceSpec {
    std::string name;
    Stream* stream = nullptr;
    WrittenFiles* batch = nullptr;  // Of the command line whose conversion this is.
};

// A Document that is converted only once keeps none of its picture, so its memory does not grow with the height.
enum class DocumentUse { Repeated, Once };

enum class DocumentKind { Raster = 1, Vector = 2 };

enum class DocumentFlag : std::uint16_t {
    Rendered = 0x0001,  // It has been shown in a view.
    Changed = 0x0010,
    RenderAgain = 0x0020,
    RenderComplete = 0x0040,
    CallersStream = 0x0080,  // The source or the latest destination is a caller's Stream.
};

struct Document {
    Flags<DocumentFlag> flags;
    std::string sourceName;
    std::string formatKey;  // As the caller gave it.
    DocumentKind kind = DocumentKind::Raster;
    CancelCallback progress;  // Without one, results are not reported either.
    TagList* tags = nullptr;

    // Declared before the Devices, whose drivers may still use them while they are released.
    JobStatus jobStatus;
    SizeSpec sizeSpec;
    std::vector<Cap> caps;
    std::unique_ptr<Stream> sourceFile;
    std::shared_ptr<OpStream> sourceOps;
    std::shared_ptr<OpStream> destinationOps;

    Device source;                        // The reader's; it follows the page that is being read.
    Device opened;                        // The source as its open left it. Every conversion starts from a copy.
    Device destination;                   // Likewise a template.
    std::shared_ptr<RasterSource> bands;  // Of a raster source.

    bool IsOpen() const { return sourceOps != nullptr; }
};

using DocumentPtr = std::shared_ptr<Document>;

// What the Documents need of the application. As it stands it serves a program without windows.
class DocumentHost : public OpQueueHost {
public:
    // The result of a conversion or of a failed open, for the progress dialog or else the main window, with the
    // job's status, which names the setting that was refused.
    virtual void ReportResult(Status, const JobStatus&) {}

    // Another picture is coming, for which a shared display palette must be built anew.
    virtual void DisplayPaletteReset() {}

    // The Document of the current view.
    virtual DocumentPtr ViewedDocument() const { return nullptr; }

    // The BLT and GPI rows of the writer table.
    virtual std::span<const WriterRow> DisplayWriters() const { return {}; }
};

// The open Documents and what they share. The host and the tags must outlive it.
struct DocList {
    // Opens CVT.RES; when that is missing, DocOpen says so.
    DocList(DocumentHost& documentHost, TagList& globalTags);

    DocumentHost& host;
    TagList& tags;
    std::unique_ptr<IFile> resources;
    OpQueue queue;
    std::vector<DocumentPtr> documents;
    DocumentPtr clipboard;  // The one that the clipboard offers, which DocClose leaves open.
    DocumentPtr selected;
};

// `document` is set at once, even when the open must wait. After a failure it needs no DocClose.
Status DocOpen(DocList& list, DocumentPtr& document, const SourceSpec& source, std::string_view formatKey,
               CancelCallback progress = {}, DocumentUse use = DocumentUse::Repeated);

// `tags` are the conversion's settings, and must live until it has run.
Status DocConvert(DocList& list, const DocumentPtr& document, TagList& tags, const SourceSpec& destination,
                  std::string_view formatKey);

// Releases the reader, the source and the picture, whoever else still holds the Document.
void DocClose(DocList& list, const DocumentPtr& document);

void DocListAdd(DocList& list, const DocumentPtr& document);
void DocListRemove(DocList& list, const DocumentPtr& document);
DocumentPtr DocListFindBySource(const DocList& list, const Device& source);

// The selected Document, else that of the current view, else null.
DocumentPtr DocCurrent(const DocList& list);

// A Document for the same picture, whose conversions do not disturb those of the original.
Status DocClone(DocumentPtr& clone, Document& original);

void DocSetProgress(Document& document, CancelCallback progress);

// Ends the queue's current operation and, when the Document has a progress callback, tells the host. Returns `status`.
Status DocReportError(DocList& list, const Document& document, Status status);

// FOO.003 is page 3, FOO.BMP page 1, and FOO page 0.
void DeviceSetPageFromName(Device& destination);

}  // namespace qv
