// Offering, rendering and releasing the clipboard's picture, and pasting one.

#include "app/exchange/clipboard.h"

#include <algorithm>

#include "app/exchange/clip_data.h"
#include "app/job.h"
#include "app/messages.h"
#include "platform/exchange/system_clipboard.h"
#include "platform/scoped_value.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Puts pictures on the clipboard as promises and converts them when a program asks for one. A copy
// goes through ClipSetSource, which empties the clipboard and records the source; formats are then
// offered without data, and a later RenderFormat message leads OnRenderFormat to open that source
// again and fill the format in. Copying a Document also renders its first format at once, from the
// Document itself. Both ways end in ClipRenderFormat and ReportRender. Pasting goes the other way
// and opens the best available format as a listed Document.
constexpr SharedClipFormat kSharedFormats[] = {
    {ClipFormat::Dib, kMimeBmp, [](const ClipData& data) { return BmpFileOf(std::get<ByteVector>(data)); }},
    {ClipFormat::MetafilePict, kMimeWmf, [](const ClipData& data) { return WmfFileOf(std::get<MetafilePict>(data)); }},
};

// The best first.
constexpr ClipFormat kPasteFormats[] = {ClipFormat::MetafilePict, ClipFormat::Dib, ClipFormat::Tiff, ClipFormat::Text,
                                        ClipFormat::Bitmap};

// When the conversion fails, this returns before any data is set, so the promise is still empty
// and ReportRender can withdraw it.
Status ClipRenderFormat(Engine& engine, const DocumentPtr& document, ClipFormat format) {
    const ScopedValue unbroken{engine.job.pumpSuppressed, true};
    Rendering rendering;
    QV_TRY(RenderAs(engine, document, format, rendering));
    SetClipboardData(format, std::move(rendering.data));
    // A bitmap's colours travel as a format of their own, so one request can fill two formats.
    if (!rendering.palette.empty())
        SetClipboardData(ClipFormat::Palette, std::move(rendering.palette));
    return Status::Ok;
}

// Also called on success, when it withdraws nothing. The error names the path in clipboardSource,
// so ClipSetSource must have run before.
void ReportRender(Engine& engine, ClipFormat format, Status result) {
    if (result != Status::Ok)
        WithdrawClipboardFormat(format);
    const ScopedValue boxed{engine.job.errorBoxes, true};
    ReportError(engine, result, TextId::ErrorCreatingImage, engine.clipboardSource.path);
}

// Another program may paste while a file dialog is open, so the JobRecord's names are only borrowed.
Status RenderFromFile(Engine& engine, ClipFormat format) {
    const ScopeSetAside aside{engine.tags};
    const auto scope = TagListPushChild(engine.tags);
    if (engine.menuScope)
        scope->entries = engine.menuScope->entries;
    const ScopedValue unbroken{engine.job.pumpSuppressed, true};
    // The conversion works on the job's source, so the one recorded at copy time takes its place
    // until this returns. The job may have moved on to another file since.
    const ScopedValue source{engine.job.source, engine.clipboardSource};
    return WithSourceDocument(engine, OpCode::CopyToClipboard,
                              [&](const DocumentPtr& document) { return ClipRenderFormat(engine, document, format); });
}

// Inside a running conversion the promise stays open, for a later paste.
void OnRenderFormat(Engine& engine, ClipFormat format) {
    // A format without a file key cannot be converted here, and one that has been withdrawn is no
    // longer available.
    if (FormatKeyOf(format).empty() || !IsClipboardFormatAvailable(format) || engine.documents.queue.Busy())
        return;
    const Occupation occupation{engine, Occupation::Kind::Exclusive};
    const ScopedValue opCode{engine.job.opCode, OpCode::CopyToClipboard};
    SetWindowCursor(engine.frame, Cursor::Wait);
    const Status result = RenderFromFile(engine, format);
    SetWindowCursor(engine.frame, Cursor::Arrow);
    ReportRender(engine, format, result);
}

void ClipReleaseSource(DocList& list) {
    // The list's reference is cleared before the Document is closed. A Document that is also in
    // the list of open ones stays open, and only one that the clipboard alone held is closed.
    const DocumentPtr document = std::exchange(list.clipboard, nullptr);
    if (document && std::ranges::count(list.documents, document) == 0)
        DocClose(list, document);
}

void ClipSetSource(Engine& engine, const DocumentPtr& document) {
    // Emptying comes first: a message that it brings to ClipReleaseSource must still find the
    // former Document, not the new one.
    EmptyClipboard(engine.frame);
    engine.clipboardSource = engine.job.source;
    engine.documents.clipboard = document;
}

void OfferLink(std::string_view formatName, const Document& document) {
    SetClipboardData(FindClipboardFormat(formatName), MakeLinkData(document));
}

void ClipOfferFormats(const Document& document) {
    OfferLink(kOwnerLinkFormat, document);
    OfferLink(kObjectLinkFormat, document);
    // Unlike the two links, which get their data at once, these are promises. None fills the place
    // of a format that does not suit the Document, so a raster offers no metafile and only a TXT
    // source offers text.
    OfferClipboardFormats({FindClipboardFormat(kNativeFormat),
                           document.opened.IsVector() ? ClipFormat::MetafilePict : ClipFormat::None, ClipFormat::Bitmap,
                           ClipFormat::Palette, ClipFormat::Dib, ClipFormat::Tiff,
                           document.opened.key == "TXT" ? ClipFormat::Text : ClipFormat::None});
}

void CopyFile(Engine& engine) {
    ClipSetSource(engine, nullptr);
    const bool raster = engine.job.source.kind == FormatKind::Raster;
    if (raster)
        OfferClipboardFormats({ClipFormat::Bitmap, ClipFormat::Dib, ClipFormat::Palette});
    else
        OfferClipboardFormats({ClipFormat::MetafilePict});
    // Posted, not called, so the conversion starts only when the frame takes the message from its
    // queue. If an operation is running by then, OnRenderFormat returns and the format stays
    // promised.
    PostMessage(
        {engine.frame, Msg::RenderFormat, static_cast<WParam>(raster ? ClipFormat::Bitmap : ClipFormat::MetafilePict)});
}

Status CopyDocument(Engine& engine, const DocumentPtr& document) {
    engine.menuScope.reset();  // Those settings were meant for the picture that this one replaces.
    ClipSetSource(engine, document);
    ClipOfferFormats(*document);
    const ClipFormat first = document->kind == DocumentKind::Raster ? ClipFormat::Dib : ClipFormat::MetafilePict;
    const Status result = ClipRenderFormat(engine, document, first);
    ReportRender(engine, first, result);
    // The Document is held only while its first format is rendered. Later requests are served from
    // clipboardSource, and from here ClipSourceFlags finds no Document.
    engine.documents.clipboard.reset();
    return result;
}

}  // namespace

void ConnectClipboard(Engine& engine) {
    ShareClipboardFormats(kSharedFormats);
    Connections& connections = engine.connections;
    connections.copyFileToClipboard = [&engine] { CopyFile(engine); };
    connections.copyDocumentToClipboard = [&engine](const DocumentPtr& document) {
        return CopyDocument(engine, document);
    };
    connections.onClipboardMessage = [&engine](const Message& message) {
        if (message.id == Msg::RenderFormat)
            OnRenderFormat(engine, static_cast<ClipFormat>(message.wParam));
        else
            ClipReleaseSource(engine.documents);
    };
}

bool ClipboardHasPicture() {
    return std::ranges::any_of(kPasteFormats, IsClipboardFormatAvailable);
}

Status ClipPaste(Engine& engine) {
    // With both Dib and Bitmap on offer, Dib is taken, as it stands earlier in the list. No match,
    // or a match without data, ends as UnsupportedSource.
    const auto* format = std::ranges::find_if(kPasteFormats, IsClipboardFormatAvailable);
    const ClipData* data = format != std::end(kPasteFormats) ? GetClipboardData(*format) : nullptr;
    if (!data)
        return Status::UnsupportedSource;
    DocumentPtr document;
    QV_TRY(OpenListed(engine, document, *format, *data));
    // The name is set before the message, which carries it to the frame.
    document->sourceName = Text(TextId::Paste);
    SendMessage({.window = engine.frame, .id = kUmDocOpened, .text = document->sourceName});
    return Status::Ok;
}

Flags<DeviceFlag> ClipSourceFlags(const Engine& engine) {
    const DocumentPtr& document = engine.documents.clipboard;
    return document ? document->opened.flags : Flags<DeviceFlag>{};
}

}  // namespace qv
