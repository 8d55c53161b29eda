// The dialogs that choose a file. They leave the choice in the JobRecord or in a tag.

#pragma once

#include "app/dialogs/dialogs.h"
#include "platform/dialog/file_dialog.h"

namespace qv {

// The JobRecord's `opCode` chooses the template, and is cleared unless a file is chosen.
FileDialogResult ShowOpenDialog(Engine& engine);
FileDialogResult ShowSaveAsDialog(Engine& engine);

bool ShowCutPaletteDialog(Engine& engine);

// Asks for a PCL file and puts its soft fonts into the catalogue. Nothing when none is chosen or it cannot be opened.
std::optional<std::string> AddPclFontFile(Engine& engine);

// Asks for a file in the directory of a thumbnail folder.
std::optional<std::string> ChooseFromFolder(Engine& engine, const std::string& folderFile);

// A file dialog with a Help button.
class FileDialogWithHelp : public FileDialog {
public:
    FileDialogWithHelp(Engine& engine, HelpContext help, OpenFileName request)
        : FileDialog{std::move(request)}, engine_{engine}, help_{help} {}

    void OnCommand(Dialog& dialog, ControlId id, ControlAction action) override;

protected:
    Engine& engine_;

private:
    HelpContext help_;
};

enum class TypeList : std::uint8_t { Sources, Destinations };

constexpr int kKnownFormatsEntry = 0;  // Of the source list.

// An entry of an owner-drawn type list, in two columns: its key, then "- " and the format's name. The entry of
// every known format in the source list is one text.
void DrawFormatItem(const Dialog& dialog, const ItemDrawing& drawing, TypeList list);

// Every known format first, then each by itself.
std::vector<FileFilter> BuildSourceFilterList(const Engine& engine);

// A raster source is offered no vector formats, unless the tag R2V is on.
std::vector<FileFilter> BuildDestFilterList(const Engine& engine, FormatKind sourceKind);

// From the source list, else from the destination list.
std::optional<FormatKind> FormatKindOf(const Engine& engine, std::string_view key);

// FAX stands for no format until a fax card has been chosen.
bool NeedsFaxCard(const Engine& engine, std::string_view key);

// Asks for the fax card, and gives the key of its files. Nothing when that is cancelled.
std::optional<std::string> SelectFaxType(Engine& engine);

// Writes a directory for the next dialog to start in.
void RememberDirectory(TagList& tags, std::string_view key, std::string_view path);

}  // namespace qv
