// What the DDE items do. Settings that a client makes live in the request scope, until its next conversion has ended.

#include "app/dde_items.h"

#include <algorithm>
#include <array>

#include "app/filter_import.h"
#include "app/job.h"
#include "app/settings.h"
#include "app/system_menu.h"
#include "base/path.h"
#include "platform/link/link.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

constexpr std::size_t kMaxKeyField = 5;
constexpr char kCorelTextWidth[] = "70";

// The modes of the option items in which the user may have hidden the dialogs. The second also makes the
// destination's kind that of the source.
constexpr int kOptionalMode = 1;
constexpr int kOptionalSameKindMode = 3;

// The last field runs to the end of the text, and missing ones are empty.
template <std::size_t kCount>
std::array<std::string, kCount> Fields(std::string_view text) {
    // Fields<2> of "a.cmf,b,c.wmf" gives "a.cmf" and "b,c.wmf": only the last field may hold a
    // comma.
    std::array<std::string, kCount> fields;
    for (std::string& field : fields) {
        // Without a comma, find returns npos, which min turns into the length of the text.
        const std::size_t end = &field == &fields.back() ? text.size() : std::min(text.find(','), text.size());
        field = Trim(text.substr(0, end), " ");
        // Skips the comma too. The limit matters when no comma is left, because remove_prefix must
        // not go past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return fields;
}

std::string WithoutBlanks(std::string field) {
    std::erase(field, ' ');
    return field;
}

std::string KeyField(const std::string& field) {
    // Blanks go before the cut, so they don't use up any of the five characters.
    return StrUpr(WithoutBlanks(field)).substr(0, kMaxKeyField);
}

// Does nothing when a scope is already open, so several setting items in a row collect in the same
// one.
void DdeScopePush(Engine& engine) {
    if (!engine.requestScope)
        engine.requestScope = TagListPushChild(engine.tags);
}

// Whether a conversion item opens the request scope itself, or only uses one that the client has opened.
enum class ScopeUse : std::uint8_t { Open, Existing };

// The request scope of a conversion item, which ends with it.
class ConversionScope {
public:
    // With Existing, a client that has set nothing gets no scope, and the conversion runs on the
    // engine's own settings.
    ConversionScope(Engine& engine, ScopeUse use) : engine_{engine} {
        if (use == ScopeUse::Open)
            DdeScopePush(engine);
    }
    ConversionScope(const ConversionScope&) = delete;
    ConversionScope& operator=(const ConversionScope&) = delete;
    // Runs on every return of the item, early ones included. Settings that the client made
    // beforehand therefore end even when the conversion fails or is cancelled.
    ~ConversionScope() { engine_.requestScope.reset(); }

    // Keeps the request's settings for good, if the user wants that.
    void Memorize(std::span<const std::string_view> exceptKeys = {}) const {
        // The scope is dereferenced below, so it must be open, as ScopeUse::Open ensures for both
        // callers.
        if (!TagIsExactlyOn(engine_.tags, "MEMORIZE"))
            return;
        // These keys are erased from the scope itself before the merge, so they end with the
        // request instead of being kept.
        for (const std::string_view key : exceptKeys)
            std::erase_if(engine_.requestScope->entries,
                          [key](const Tag& tag) { return EqualsIgnoringCase(tag.key, key); });
        static_cast<void>(TagListMerge(*engine_.requestScope));
    }

private:
    Engine& engine_;
};

// An unknown key counts as raster.
FormatKind KindIn(const std::vector<FormatEntry>& formats, std::string_view key) {
    const FormatEntry* format = FormatFind(formats, key);
    return format ? format->kind : FormatKind::Raster;
}

// False when the dialog is not to be shown.
bool BeginOptions(Engine& engine, std::int64_t mode) {
    // Leaves before the job or the scope is touched. In any other mode the dialog is shown
    // whatever the user has chosen.
    if ((mode == kOptionalMode || mode == kOptionalSameKindMode) && !FilterOptionsShown(engine.tags))
        return false;
    engine.job.optionsContext = OptionsContext::Processing;
    engine.job.dialogMode = engine.job.opCode = OpCode::Convert;
    DdeScopePush(engine);
    return true;
}

// The "-1" of a dialog that did not end with OK differs from the empty reply of an item that shows
// none.
std::string DialogReply(const Engine& engine, DialogId dialog) {
    return engine.connections.doDialog(dialog) ? "1" : "-1";
}

void SetSource(Engine& engine, const std::string& path) {
    engine.job.source.path = path;
    JobSplitSource(engine.job);
    JobMakeSourcePath(engine);
}

Status ConvertToDestination(Engine& engine, OpCode opCode) {
    // Must come first: the conversion below reads the work path and the resolved key through the
    // reference to the job's destination.
    JobMakeDestPath(engine);
    const JobFile& dest = engine.job.dest;
    return WithSourceDocument(engine, opCode, [&](const DocumentPtr& document) {
        return DocConvert(engine.documents, document, engine.tags, {dest.workPath}, dest.resolvedKey);
    });
}

bool ChooseImportSource(Engine& engine, const std::string& caption) {
    engine.job.importCaption = caption;
    engine.job.opCode = OpCode::Import;
    return ChooseSource(engine);
}

}  // namespace

std::string DdeImport(Engine& engine, const DdeRequest& request) {
    const auto [vectorKey, rasterKey, caption, directory] = Fields<4>(request.arguments);
    const ConversionScope scope{engine, ScopeUse::Existing};
    // The source has to be chosen first, since its kind decides which of the two keys applies and
    // its name becomes the destination's.
    if (!ChooseImportSource(engine, caption))
        return {};
    JobFile& dest = engine.job.dest;
    dest.dir = directory;
    dest.key = KeyField(engine.job.source.kind == FormatKind::Raster ? rasterKey : vectorKey);
    // The source's name with the destination key as its extension; the folder is held apart in
    // dir.
    dest.name = PathJoin({"", PathGetName(engine.job.source.name), dest.key});
    JobMakeDestPath(engine);
    dest.path = dest.workPath;
    // A successful reply is the path followed by one blank. A cancelled dialog and a failed
    // conversion both give an empty reply.
    return ConvertToDestination(engine, OpCode::Import) == Status::Ok ? dest.workPath + ' ' : "";
}

std::string DdeConvert(Engine& engine, const DdeRequest& request) {
    const ConversionScope scope{engine, ScopeUse::Existing};
    if (request.arguments.empty())
        return {};
    const auto [source, dest] = Fields<2>(request.arguments);
    engine.job.source.path = source;
    engine.job.dest.path = dest;
    // Marks both names as given in advance, as the command line's batch does for its jobs.
    engine.job.namesPreset = true;
    RunConvertJob(engine, JobOrigin::DdeRequest);
    return DdeResult(engine.job.result);
}

// Holds no ConversionScope, so what the dialog sets in the request scope is still there for the
// client's next conversion.
std::string DdeSetDestOptions(Engine& engine, const DdeRequest& request) {
    const auto [sourceKey, destKey, modeField] = Fields<3>(request.arguments);
    const std::int64_t mode = LeadingInteger(modeField);
    if (!BeginOptions(engine, mode))
        return {};
    JobRecord& job = engine.job;
    job.source.key = KeyField(sourceKey);
    job.dest.key = KeyField(destKey);
    JobMakeSourcePath(engine);
    JobMakeDestPath(engine);
    job.source.kind = KindIn(engine.sourceFormats, job.source.key);
    job.dest.kind = KindIn(engine.destFormats, job.dest.key);
    // A metafile destination takes the source's kind in any mode. With a raster source, the
    // general dialog below is then the raster one.
    if (mode == kOptionalSameKindMode || job.dest.kind == FormatKind::Metafile)
        job.dest.kind = job.source.kind;
    const DialogId general = job.dest.kind == FormatKind::Raster ? DialogId::RasterOptions : DialogId::VectorOptions;
    // The format's own dialog comes first; the general one is used only when there is none.
    return DialogReply(
        engine, FormatOptionsDialog(FormatSide::Destination, job.dest.resolvedKey, engine.tags).value_or(general));
}

std::string DdeSetSourceOptions(Engine& engine, const DdeRequest& request) {
    const auto [path, mode] = Fields<2>(request.arguments);
    // The empty text is tested first, so that such a request opens no scope.
    if (request.arguments.empty() || !BeginOptions(engine, LeadingInteger(mode)))
        return {};
    SetSource(engine, path);
    JobFile& source = engine.job.source;
    source.kind = KindIn(engine.sourceFormats, source.key);
    // Palette files have a dialog of their own, which replies with an empty text, not "-1", when
    // it is cancelled.
    if (source.resolvedKey == "CUT")
        return engine.connections.showCutPaletteDialog() ? "1" : "";
    const auto dialog = FormatOptionsDialog(FormatSide::Source, source.resolvedKey, engine.tags);
    // Unlike a destination, a source format without its own dialog has no general one to fall back
    // on.
    return dialog ? DialogReply(engine, *dialog) : "";
}

std::string DdeImportForFilter(Engine& engine, const DdeRequest& request) {
    const ConversionScope scope{engine, ScopeUse::Open};
    if (request.arguments.empty())
        return {};
    const auto [path, sourceKey, destKey] = Fields<3>(request.arguments);
    SetSource(engine, path);
    // The client's key replaces the one that SetSource left, so the source path has to be made
    // again afterwards.
    engine.job.source.key = KeyField(sourceKey);
    engine.job.dest.key = KeyField(destKey);
    JobMakeSourcePath(engine);
    FilterPicture picture;
    const Status result = ImportForFilter(engine, picture);
    // Comes before the result is looked at, so the settings are kept even when the import fails.
    // The keys forced for the filter are left out.
    scope.Memorize(kTagsForcedForFilter);
    if (result != Status::Ok)
        return DdeResult(result);
    // Only the bits are moved away; the width and height are still read for the reply.
    const MetafileHandle metafile = SetMetaFileBits(std::move(picture.bits));
    if (metafile == MetafileHandle{} || !GiveMetafile(metafile, request.client))
        return DdeResult(Status::NoMemory);
    // Success replies with three numbers, such as "12,640,480", and failure with a single status
    // number, so a client can tell them apart by the commas.
    return Concat(std::to_string(static_cast<int>(metafile)), ',', std::to_string(picture.width), ',',
                  std::to_string(picture.height));
}

std::string DdeSetTag(Engine& engine, const DdeRequest& request) {
    const auto [key, value] = Fields<2>(request.arguments);
    if (key.empty())
        return {};
    DdeScopePush(engine);
    // Blanks are dropped from the key and from ordinary values, but a path keeps its own.
    SetTypedTag(engine.tags, WithoutBlanks(key), IsPathValue(value) ? value : WithoutBlanks(value));
    return "1";
}

std::string DdeImportToClipboard(Engine& engine, const DdeRequest& request) {
    const ConversionScope scope{engine, ScopeUse::Existing};
    const auto& copy = engine.connections.copyDocumentToClipboard;
    // The whole text is the caption, commas included. The user chooses first, and an unset
    // clipboard connection then ends the chain before the document is opened.
    const bool copied = ChooseImportSource(engine, request.arguments) && copy &&
                        WithSourceDocument(engine, OpCode::Import, copy, DocumentUse::Repeated) == Status::Ok;
    return copied ? "1" : "0";
}

std::string DdeSourceFormatsList(Engine& engine, const DdeRequest&) {
    std::string keys;
    for (const FormatEntry& format : engine.sourceFormats)
        AppendListed(keys, ',', format.key);
    return keys;
}

// The number is the client's own for its window, so a client can name no window but its own process's.
std::string DdeRegisterHandler(Engine& engine, const DdeRequest& request) {
    if (request.arguments.empty())
        return {};
    engine.job.clientWindow =
        WindowBeside(request.client, static_cast<std::uint16_t>(LeadingInteger(request.arguments)));
    return "1";
}

std::string DdeMinimize(Engine& engine, const DdeRequest&) {
    ShowWindow(engine.frame, ShowState::Minimized);
    return {};
}

std::string DdeClose(Engine& engine, const DdeRequest&) {
    // Posted to the queue, so this item returns before the frame handles the message.
    PostMessage({engine.frame, Msg::Close});
    return {};
}

std::string DdeBrowser(Engine& engine, const DdeRequest& request) {
    const auto [folderFile] = Fields<1>(request.arguments);
    return !folderFile.empty() && BrowseFolderFile(engine, folderFile) ? engine.job.source.path : "";
}

std::string DdeCorelImport(Engine& engine, const DdeRequest& request) {
    const ConversionScope scope{engine, ScopeUse::Open};
    if (request.arguments.empty())
        return {};
    const auto [source, dest] = Fields<2>(request.arguments);
    SetSource(engine, source);
    engine.job.dest.path = dest;
    JobSplitDest(engine.job);
    // Needs the resolved key, so it follows SetSource, and it must precede the conversion that
    // reads the settings. For a key "CGM" the tag is "CGMCMFTXTW".
    TagSet(engine.tags, engine.job.source.resolvedKey + "CMFTXTW", kCorelTextWidth);
    const Status result = ConvertToDestination(engine, OpCode::CorelImport);
    // Nothing is excepted here, and a failed conversion memorizes too.
    scope.Memorize();
    return DdeResult(result);
}

std::string DdeResult(Status result) {
    return std::to_string(static_cast<int>(result));
}

void AppendListed(std::string& list, char separator, std::string_view entry) {
    // The separator goes before each entry but the first, so the list never ends with one.
    if (!list.empty())
        list += separator;
    list += entry;
}

}  // namespace qv
