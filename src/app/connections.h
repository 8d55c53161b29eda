// What the engine asks of the dialogs, the clipboard and the display. Each member starts out as the answer of an
// engine that has no display.

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/dialog_id.h"
#include "app/job_record.h"
#include "core/document.h"
#include "platform/window/message.h"

namespace qv {

using DocumentAction = std::function<Status(const DocumentPtr&)>;

enum class FileDialogResult : std::uint8_t { Cancelled, Chosen, ShowAgain };

struct HelpRequest {
    std::string file;
    std::optional<int> context{};  // The index when there is none.
};

struct Connections {
    // True when the dialog ended with OK.
    std::function<bool(DialogId)> doDialog = HasTemplate;
    std::function<std::optional<DialogTemplate>(DialogId)> dialogTemplate = LoadDialogTemplate;

    // They leave the choice in the JobRecord's source and dest.
    std::function<FileDialogResult()> showOpenDialog = [] { return FileDialogResult::Cancelled; };
    std::function<FileDialogResult()> showSaveAsDialog = [] { return FileDialogResult::Cancelled; };
    std::function<bool()> showCutPaletteDialog = [] { return false; };

    // Lets the user pick a file from a thumbnail folder.
    std::function<std::optional<std::string>(const std::string& folderFile)> chooseFromFolder = [](const std::string&) {
        return std::nullopt;
    };

    // The modeless dialog of a filter's import, which calls JobStatusBegin. Without one the frame shows the progress.
    std::function<WindowHandle()> createImportDialog = [] { return kNoWindow; };

    // Likewise for any other job, while the frame is more than an icon.
    std::function<WindowHandle()> createConvertDialog = [] { return kNoWindow; };

    // The rest are called only when they are set.
    std::function<void(const HelpRequest&)> showHelp;

    // Offers the job's source, with delayed rendering, and renders its first format.
    std::function<void()> copyFileToClipboard;
    DocumentAction copyDocumentToClipboard;
    std::function<void(const Message&)> onClipboardMessage;

    // Sees the commands that are not the frame's own.
    std::function<void(const Message&)> forwardFromFrame;
};

}  // namespace qv
