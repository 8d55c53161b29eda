// The format lists of the file dialogs, and the dialogs for palette files, font files and folders.

#include "app/dialogs/file_dialogs.h"

#include "app/dialogs/options_dialog.h"
#include "app/job.h"
#include "app/units.h"
#include "base/path.h"
#include "platform/gdi/dc.h"
#include "platform/scoped_value.h"

namespace qv {
namespace {

using namespace id::file;

// Supplies the file dialogs with their filters, paints the entries of their type lists, and runs
// the choosers for palettes, fonts and folder files. Filters are built from the engine's format
// lists, and DrawFormatItem splits such an entry into two columns at its first blank. Each chooser
// builds a request, passes it to RunDialog and reads Chosen() only when that returned true. The
// palette and font choosers keep their result and directory in tags, so that the next request can
// start from there.
constexpr int kTextIndent = 2;       // In pixels, from the entry's left edge.
constexpr int kKeyShareOfWidth = 5;  // The key's column takes a fifth of the entry.

// A dotted frame along the edges of the entry when it has the focus, else the list's own colour there.
void DrawItemFocus(const ItemDrawing& drawing) {
    const gdi::Rect& area = drawing.area;
    const gdi::Colour window = gdi::GetSysColor(gdi::SysColor::Window);
    const auto paint = [&](int x, int y) {
        // The sum of the coordinates makes neighbouring pixels alternate, round the corners too:
        // (10, 5) is black, (11, 5) and (10, 6) are white. Without the focus the same pixels get
        // the window colour, which wipes out dots drawn earlier.
        const gdi::Colour dot = (x + y) % 2 == 0 ? gdi::kBlack : gdi::kWhite;
        drawing.dc.SetPixel({x, y}, {drawing.focused ? dot : window});
    };
    for (int x = area.left; x < area.right; ++x) {
        paint(x, area.top);
        // The right and bottom edges lie outside the area, so the last row and column are one
        // less.
        paint(x, area.bottom - 1);
    }
    // The corners belong to the rows drawn above, so the columns start one pixel lower and end one
    // pixel higher.
    for (int y = area.top + 1; y < area.bottom - 1; ++y) {
        paint(area.left, y);
        paint(area.right - 1, y);
    }
}

// Inside the frame, and the colour of the text.
void DrawItemBackground(const ItemDrawing& drawing) {
    using enum gdi::SysColor;
    gdi::Dc& dc = drawing.dc;
    const gdi::Rect& area = drawing.area;
    dc.FillRect({area.left + 1, area.top + 1, area.right - 1, area.bottom - 1},
                gdi::SolidBrush({gdi::GetSysColor(drawing.selected ? Highlight : Window)}));
    dc.state.textColour = {gdi::GetSysColor(drawing.selected ? HighlightText : WindowText)};
    // Transparent text leaves the fill just painted visible between the letters.
    dc.state.bkMode = WmfBkMode::Transparent;
}

// On one line, centred from top to bottom, and cut at the column's edges.
void DrawColumn(gdi::Dc& dc, gdi::Rect column, std::string_view text) {
    const gdi::TextExtent extent = dc.GetTextExtent(text);
    // The clip stays set after the call. Each column therefore sets its own before it draws.
    dc.state.clip = column;
    // In a column 20 high, text with an ascent of 11 and a descent of 3 starts 3 below the top.
    dc.TextOut({column.left, column.top + (column.Height() - extent.ascent - extent.descent) / 2}, text);
}

void DrawItemText(const Dialog& dialog, const ItemDrawing& drawing, TypeList list) {
    // With no item there is no text to look up, and the entry keeps just its frame and background.
    if (drawing.item == kNoSelection)
        return;
    const std::string text = dialog.Items(drawing.control).at(static_cast<std::size_t>(drawing.item));
    gdi::Rect key = drawing.area;
    key.left += kTextIndent;
    if (list == TypeList::Sources && drawing.item == kKnownFormatsEntry)
        return DrawColumn(drawing.dc, key, text);
    // An entry from 0 to 200 has its key between 2 and 42, and the name from 42 to 200.
    key.right = key.left + drawing.area.Width() / kKeyShareOfWidth;
    // "BMP - Bitmap" is split into "BMP" and "- Bitmap". A text with no blank goes whole into the
    // first column, and the limit on the second substr keeps its start within the text.
    const std::size_t blank = std::min(text.find(' '), text.size());
    DrawColumn(drawing.dc, key, std::string_view{text}.substr(0, blank));
    DrawColumn(drawing.dc, {key.right, key.top, drawing.area.right, key.bottom},
               std::string_view{text}.substr(std::min(blank + 1, text.size())));
}

FileFilter FilterOf(const FormatEntry& format) {
    return {TitleFormat(format.name, format.key), "*." + StrLwr(format.key)};
}

// Proposes the palette file that shares the picture's name: for a source named parrot, the list is
// searched for that name with the extension pal. The base class's OnInit runs first, since the
// search needs the list of files.
class CutPaletteDlgHook final : public FileDialogWithHelp {
public:
    using FileDialogWithHelp::FileDialogWithHelp;

    void OnInit(Dialog& dialog) override {
        FileDialogWithHelp::OnInit(dialog);
        const std::string companion = PathJoin({"", PathGetName(engine_.job.source.name), request_.defaultExtension});
        dialog.Select(Files, IndexOfText(dialog.Items(Files), companion));
        dialog.SetText(Name, dialog.SelectedText(Files));
    }

    // To accept no name is to want no palette file.
    void OnCommand(Dialog& dialog, ControlId id, ControlAction action) override {
        const std::string name = dialog.Text(Name);
        // An empty name or a pattern such as "*.pal" turns OK into Cancel, so ShowCutPaletteDialog
        // returns false and leaves CUTIPAL as it was. While the directory list has the focus, OK
        // is passed on unchanged.
        const bool noName = (name.empty() || name.starts_with('*')) && dialog.Focused() != Directories;
        FileDialogWithHelp::OnCommand(dialog, id == kIdOk && noName ? kIdCancel : id, action);
    }
};

std::vector<FileFilter> PclFilterList(const TagList& tags) {
    std::vector<FileFilter> filters = ResListFilters(ListId::AllFilesFilter);
    // The remembered extension goes to the front, because AddPclFontFile takes the first filter's
    // pattern as the starting name. The tag value "sfp" gives a title ending in "(*.SFP)" and the
    // pattern "*.sfp".
    if (const auto extension = TagGet(tags, "PCLIEXT"))
        filters.insert(filters.begin(),
                       {Concat(Text(TextId::FontFiles), " (*.", StrUpr(*extension), ')'), "*." + StrLwr(*extension)});
    return filters;
}

// Reading the file is what catalogues its fonts. False when it cannot be opened.
bool InstallPclFonts(Engine& engine, const std::string& path) {
    // The job's source and opCode are borrowed for the conversion and put back on return, so the
    // job in progress keeps its own.
    const ScopedValue source{engine.job.source, JobFile{.path = path, .workPath = path, .resolvedKey = "PCL"}};
    const ScopedValue opCode{engine.job.opCode, OpCode::Open};
    bool opened = false;
    static_cast<void>(WithSourceDocument(engine, OpCode::Open, [&](const DocumentPtr& document) {
        // Set as soon as a document is handed over. The result of the conversion is discarded, so
        // a file that opens but fails to convert still counts as opened.
        opened = true;
        return DocConvert(engine.documents, document, engine.tags, {}, "NUL");
    }));
    return opened;
}

}  // namespace

// Derived dialogs pass on here what they do not handle themselves. A click on Help ends here and
// does not reach FileDialog.
void FileDialogWithHelp::OnCommand(Dialog& dialog, ControlId id, ControlAction action) {
    if (id == kIdHelp && action == ControlAction::Clicked)
        return ShowDialogHelp(engine_, help_);
    FileDialog::OnCommand(dialog, id, action);
}

// The order counts: the background step fills the inside of the entry and leaves the text colour
// and mode in the Dc for the text step.
void DrawFormatItem(const Dialog& dialog, const ItemDrawing& drawing, TypeList list) {
    DrawItemFocus(drawing);
    DrawItemBackground(drawing);
    DrawItemText(dialog, drawing, list);
}

bool ShowCutPaletteDialog(Engine& engine) {
    CutPaletteDlgHook hook{engine,
                           HelpContext::Cut,
                           {.filters = ResListFilters(ListId::PaletteFilter),
                            .directory = TagGet(engine.tags, "CUTPATH").value_or(engine.job.source.dir),
                            .defaultExtension = "pal"}};
    // Cancelling returns before either tag is written, so the earlier palette and directory stay
    // in force.
    if (!RunDialog(engine, DialogId::CutPalette, hook))
        return false;
    TagSet(engine.tags, "CUTIPAL", hook.Chosen());
    RememberDirectory(engine.tags, "CUTPATH", hook.Chosen());
    return true;
}

std::optional<std::string> AddPclFontFile(Engine& engine) {
    // The first filter is read again below for the name, so the list is kept here and must not be
    // empty.
    const std::vector<FileFilter> filters = PclFilterList(engine.tags);
    FileDialogWithHelp hook{engine,
                            HelpContext::Pcl,
                            {.filters = filters,
                             .directory = TagText(engine.tags, "PCLFPATH"),
                             .name = filters.front().pattern,
                             .defaultExtension = TagText(engine.tags, "PCLIEXT")}};
    // The file is opened before the tags are written, so one that cannot be read does not become
    // the next starting point.
    if (!RunDialog(engine, DialogId::PclFont, hook) || !InstallPclFonts(engine, hook.Chosen()))
        return std::nullopt;
    RememberDirectory(engine.tags, "PCLFPATH", hook.Chosen());
    TagSet(engine.tags, "PCLIEXT", PathGetExt(hook.Chosen()));
    return hook.Chosen();
}

std::optional<std::string> ChooseFromFolder(Engine& engine, const std::string& folderFile) {
    std::vector<FileFilter> filters = BuildSourceFilterList(engine);
    // The narrowing to known formats is done by OpenDlgHook and not by the plain FileDialog used
    // here, so the first entry becomes one for all files. It can be replaced without a test, since
    // BuildSourceFilterList puts an entry there even when the engine has no formats.
    filters.front() = ResListFilters(ListId::AllFilesFilter).front();
    FileDialog chooser{{.filters = std::move(filters), .directory = PathGetDir(folderFile)}};
    return RunDialog(engine, DialogId::Folder, chooser) ? std::optional{chooser.Chosen()} : std::nullopt;
}

std::vector<FileFilter> BuildSourceFilterList(const Engine& engine) {
    // This entry has to stay first: kKnownFormatsEntry is its index, and both the drawing and
    // OpenDlgHook rely on that.
    std::vector<FileFilter> filters{{Text(TextId::KnownFormats), "*.*"}};
    for (const FormatEntry& format : engine.sourceFormats)
        filters.push_back(FilterOf(format));
    return filters;
}

std::vector<FileFilter> BuildDestFilterList(const Engine& engine, FormatKind sourceKind) {
    const bool vectorsToo = sourceKind != FormatKind::Raster || TagEquals(engine.tags, "R2V", "ON");
    std::vector<FileFilter> filters;
    for (const FormatEntry& format : engine.destFormats) {
        // Only the kind Vector is held back. Metafile destinations are offered to a raster source
        // even without R2V.
        if (vectorsToo || format.kind != FormatKind::Vector)
            filters.push_back(FilterOf(format));
    }
    return filters;
}

// An empty result means that neither list has the key, which OpenDlgHook takes as an unknown
// extension.
std::optional<FormatKind> FormatKindOf(const Engine& engine, std::string_view key) {
    for (const auto* formats : {&engine.sourceFormats, &engine.destFormats}) {
        if (const FormatEntry* format = FormatFind(*formats, key))
            return format->kind;
    }
    return std::nullopt;
}

bool NeedsFaxCard(const Engine& engine, std::string_view key) {
    // The presence of FAXTYPE is what counts, not its value.
    return EqualsIgnoringCase(key, "FAX") && !TagGet(engine.tags, "FAXTYPE");
}

std::optional<std::string> SelectFaxType(Engine& engine) {
    if (!DoDialog(engine, DialogId::FaxCard))
        return std::nullopt;
    // Read after the dialog has ended, so that tags it has set are seen. With no alias in force
    // the answer is plain "FAX", which callers may have to test again with NeedsFaxCard.
    const std::vector<Tag> aliases = TagsInForce(engine.tags, "ALIAS_FAX_");
    return aliases.empty() ? "FAX" : aliases.front().key;
}

void RememberDirectory(TagList& tags, std::string_view key, std::string_view path) {
    std::string directory = PathGetDir(path);
    // "/home/a/" is stored as "/home/a". A lone "/" is kept, since removing it would leave
    // nothing, and an empty directory is left alone too.
    if (directory.size() > 1)
        directory.pop_back();
    TagSet(tags, key, directory);
}

}  // namespace qv
