// Browsing directories and choosing a file.

#include "platform/dialog/file_dialog.h"

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/file.h"
#include "platform/home.h"
#include "platform/text.h"
#include "platform/window/message_box.h"

namespace qv {
namespace {

using namespace id::file;

// Lets a person browse directories and settle on a file path. EnterDirectory changes the directory
// and refills both lists, and the name field may hold a file, a directory or a wildcard pattern,
// which OnOk tells apart. Whatever sets the name through SetName ends in OnNameChanged, which
// lists the files again through Lists with the current pattern_. The directory in request_ ends in
// '/' once EnterDirectory has succeeded, and paths are built by plain appending on the strength of
// that.
constexpr std::size_t kLongestDirectoryLabel = 30;
constexpr std::string_view kAllFiles = "*.*";  // Those without an extension too.

// Resolves links and "..", so "/usr/lib/.." becomes "/usr/" where lib is no link. Nothing when the
// path is not a directory or cannot be resolved.
std::optional<std::string> CanonicalDirectory(const std::string& path) {
    char resolved[PATH_MAX];
    if (!IsDirectory(path) || !realpath(path.c_str(), resolved))
        return std::nullopt;
    return WithTrailingSlash(resolved);
}

// `directory` must end in '/', as the entry names are appended to it directly. One that cannot be
// opened yields no names but still gets "..", so the person can leave it.
std::vector<std::string> Subdirectories(const std::string& directory) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries{opendir(directory.c_str()), closedir};
    while (const dirent* entry = entries ? readdir(entries.get()) : nullptr) {
        // This also skips "." and "..", the latter being put back in front after sorting, except
        // at the root.
        if (entry->d_name[0] != '.' && IsDirectory(directory + entry->d_name))
            names.emplace_back(entry->d_name);
    }
    std::ranges::sort(names, [](const auto& a, const auto& b) { return StrCmpI(a, b) < 0; });
    if (directory != "/")
        names.insert(names.begin(), "..");
    return names;
}

// Leading components give way to "...", and no character marks a mnemonic.
std::string DirectoryLabel(std::string_view directory) {
    std::string label;
    if (directory.size() > kLongestDirectoryLabel) {
        // The search starts before the closing slash and finds the one in front of the last
        // component, which is thus kept whole however long it is. For the 34 characters of
        // "/home/user/projects/viewer/images/" the cut is at the first slash from index 4 on,
        // which gives ".../user/projects/viewer/images/".
        const std::size_t lastComponent = directory.rfind('/', directory.size() - 2);
        directory.remove_prefix(
            std::min(directory.find('/', directory.size() - kLongestDirectoryLabel), lastComponent));
        label = "...";
    }
    for (const char c : directory)
        label.append(c == '&' ? 2 : 1, c);
    return label;
}

}  // namespace

void FileDialog::OnInit(Dialog& dialog) {
    SetFilters(dialog, request_.filters);
    dialog.Select(Types, request_.filterIndex);
    // A filterIndex outside the list selects nothing, and pattern_ then keeps its initial "*".
    if (const int type = dialog.Selection(Types); type != kNoSelection)
        pattern_ = request_.filters[static_cast<std::size_t>(type)].pattern;
    // Not SetName, which would list files before the directory has been settled; EnterDirectory
    // does that next.
    dialog.SetText(Name, request_.name);
    EnterDirectory(dialog, IsDirectory(request_.directory) ? request_.directory : CurrentDirectory().value_or("/"));
    dialog.Focus(Name);
}

void FileDialog::OnCommand(Dialog& dialog, ControlId id, ControlAction action) {
    using enum ControlAction;
    // The order of the tests matters: OK while the focus is in the directory list opens the
    // selected directory, and must be tested before the plain OK. The selection tests keep
    // OnTypeChanged from indexing the filters with -1.
    if (id == kIdCancel && action == Clicked)
        dialog.End(false);
    else if ((id == Directories && action == DoubleClicked) ||
             (id == kIdOk && action == Clicked && dialog.Focused() == Directories))
        EnterSelectedDirectory(dialog);
    else if ((id == kIdOk && action == Clicked) || (id == Files && action == DoubleClicked))
        OnOk(dialog);
    else if (id == Files && action == Selected && dialog.Selection(Files) != kNoSelection)
        SetName(dialog, dialog.SelectedText(Files));
    else if (id == Types && action == Selected && dialog.Selection(Types) != kNoSelection)
        OnTypeChanged(dialog);
    else if (id == Name && action == TextChanged)
        OnNameChanged(dialog);
}

bool FileDialog::Lists(const std::string& name) const {
    // "*.*" is taken apart from the wildcards so that a name without a dot, such as "README", is
    // listed too.
    return !name.starts_with('.') && (pattern_ == kAllFiles || MatchesWildcards(name, pattern_));
}

void FileDialog::OnNameChanged(Dialog& dialog) {
    FileListRefresh(dialog);
}

void FileDialog::OnTypeChanged(Dialog& dialog) {
    // Needs a selected type. The index fits because SetFilters fills the list in the order of the
    // filters.
    pattern_ = request_.filters[static_cast<std::size_t>(dialog.Selection(Types))].pattern;
    SetName(dialog, pattern_);
}

std::string FileDialog::TypedPath(const Dialog& dialog) const {
    const std::string name = dialog.Text(Name);
    // An empty name gives the directory itself, so OK then just lists it again.
    return name.starts_with('/') ? name : Directory() + name;
}

void FileDialog::SetName(Dialog& dialog, std::string_view name) {
    dialog.SetText(Name, name);
    // SetText causes no notice, so the hook has to be called here.
    OnNameChanged(dialog);
}

void FileDialog::SetFilters(Dialog& dialog, std::vector<FileFilter> filters) {
    request_.filters = std::move(filters);
    std::vector<std::string> descriptions;
    std::ranges::transform(request_.filters, std::back_inserter(descriptions), &FileFilter::description);
    // This clears the selected type and leaves pattern_ alone; the caller has to select again.
    dialog.SetItems(Types, descriptions);
}

void FileDialog::FileListRefresh(Dialog& dialog) const {
    std::vector<std::string> names = FindFiles(Directory(), "*");
    std::erase_if(names, [this](const std::string& name) { return !Lists(name); });
    // Choosing a file sets the name and so comes back here. Filling the list again would wipe out
    // the selection just made.
    if (names != dialog.Items(Files))
        dialog.SetItems(Files, names);
}

void FileDialog::EnterDirectory(Dialog& dialog, const std::string& path) {
    // A directory that cannot be entered leaves the dialog where it was.
    request_.directory = CanonicalDirectory(path).value_or(Directory());
    dialog.SetText(DirectoryName, DirectoryLabel(Directory()));
    dialog.SetItems(Directories, Subdirectories(Directory()));
    FileListRefresh(dialog);
}

void FileDialog::EnterSelectedDirectory(Dialog& dialog) {
    EnterDirectory(dialog, Directory() + dialog.SelectedText(Directories));
}

void FileDialog::OnOk(Dialog& dialog) {
    std::string path = TypedPath(dialog);
    const std::size_t nameStart = path.rfind('/') + 1;
    if (IsDirectory(path)) {
        EnterDirectory(dialog, path);
        return SetName(dialog, {});
    }
    if (!FileExists(path) && path.find_first_of("*?", nameStart) != std::string::npos) {
        pattern_ = path.substr(nameStart);
        EnterDirectory(dialog, path.substr(0, nameStart));
        return SetName(dialog, pattern_);
    }
    // With the default extension "png", "photo" becomes "photo.png", unless a file "photo" exists.
    // This precedes the checks so that they see the final path.
    if (!FileExists(path) && path.find('.', nameStart) == std::string::npos && !request_.defaultExtension.empty())
        path += '.' + request_.defaultExtension;
    if (PassesCheck(dialog, path) && Accepts(dialog, path)) {
        chosen_ = path;
        dialog.End(true);
    } else {
        dialog.Focus(Name);
    }
}

bool FileDialog::PassesCheck(const Dialog& dialog, const std::string& path) const {
    const auto tell = [&](std::string_view text, BoxIcon icon = BoxIcon::Error, BoxButtons buttons = BoxButtons::Ok) {
        // Anything but Yes counts as a refusal, so the plain error messages fail the check.
        return MessageBox({dialog.Handle(), Concat(path, '\n', text), dialog.Caption(), icon, buttons}) == Answer::Yes;
    };
    // The part up to the last slash is tested whatever the kind of check; for PathMustExist it is
    // the sole condition.
    if (!IsDirectory(path.substr(0, path.rfind('/') + 1)))
        return tell("The directory does not exist.");
    if (request_.check == FileCheck::FileMustExist && !FileExists(path))
        return tell("The file does not exist.");
    if (request_.check == FileCheck::OverwritePrompt && FileExists(path))
        return tell("The file exists already. Replace it?", BoxIcon::Question, BoxButtons::YesNo);
    return true;
}

}  // namespace qv
