// The common Open and Save As dialog. A hook is a class derived from it, with a layout that holds these controls.

#pragma once

#include "platform/dialog/dialog.h"

namespace qv {

namespace id::file {
enum : ControlId { DirectoryName = 1088, Files = 1120, Directories, Types = 1136, Name = 1152 };
}

struct FileFilter {
    std::string description;
    std::string pattern;
};

enum class FileCheck : std::uint8_t { FileMustExist, PathMustExist, OverwritePrompt };

struct OpenFileName {
    std::vector<FileFilter> filters{};
    int filterIndex = 0;
    std::string directory{};  // The current one when it does not exist.
    std::string name{};
    std::string defaultExtension{};
    FileCheck check = FileCheck::FileMustExist;
};

// The dialog keeps a directory of its own; that of the process never changes.
class FileDialog : public DialogProcedure {
public:
    explicit FileDialog(OpenFileName request) : request_{std::move(request)} {}

    void OnInit(Dialog& dialog) override;
    void OnCommand(Dialog& dialog, ControlId id, ControlAction action) override;

    // The full path, once the dialog has been accepted.
    const std::string& Chosen() const { return chosen_; }

    // Ends in '/'.
    const std::string& Directory() const { return request_.directory; }

protected:
    virtual bool Lists(const std::string& name) const;

    // The name field has been typed in, or filled in from one of the lists.
    virtual void OnNameChanged(Dialog& dialog);
    virtual void OnTypeChanged(Dialog& dialog);

    // The last word on a name that has passed the checks.
    virtual bool Accepts(Dialog&, const std::string&) { return true; }

    // The name field as a full path.
    std::string TypedPath(const Dialog& dialog) const;
    void SetName(Dialog& dialog, std::string_view name);
    void SetFilters(Dialog& dialog, std::vector<FileFilter> filters);

    // Leaves the list and its selection alone when the same files would be listed.
    void FileListRefresh(Dialog& dialog) const;

    OpenFileName request_;
    std::string pattern_ = "*";

private:
    void EnterDirectory(Dialog& dialog, const std::string& path);
    void EnterSelectedDirectory(Dialog& dialog);
    void OnOk(Dialog& dialog);
    bool PassesCheck(const Dialog& dialog, const std::string& path) const;

    std::string chosen_;
};

}  // namespace qv
