// The layouts of the dialogs that choose a file.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/layouts.h"
#include "platform/dialog/file_dialog.h"
#include "platform/dialog/form.h"

namespace qv {

using namespace form;
using namespace id::file;

// clang-format off
namespace {

// Builds the dialogs that choose a file from one shared arrangement: name and file list beside the
// directory list, the type list beneath, and the buttons last. Each public function hands its
// caption, file list and buttons to FileLayout, which returns the finished template. All of them
// therefore share the control ids of id::file, and a change to FileLayout reaches every one. They
// differ in whether several files can be picked, in their buttons and in how the type list is
// drawn.
Control FileList() {
    return List(Files, 34, 12);
}

// Callers that leave out the last argument get a plain type list; the others pass FormatTypes.
DialogTemplate FileLayout(std::string_view caption, const Control& files, const Control& buttons,
                          const Control& types = DropList(Types)) {
    return Layout(caption, {
        Row({
            Column({Label("File &Name:"), Edit(Name), files}),
            Column({Label("&Directories:"), Label(DirectoryName, "", 30), List(Directories, 30, 12)}),
        }),
        Grid({Row({Label("List Files of &Type:"), types})}),
        buttons,
    });
}

Control FormatTypes() {
    return OwnerDrawn(DropList(Types));
}

// The button starts out disabled, so it does nothing until the code behind the dialog enables it.
Control OptionsButton() {
    return Disabled(Button(id::open::Options, "&Options..."));
}

}  // namespace

DialogTemplate OpenFileLayout() {
    return FileLayout("Open", MultiSelect(FileList()),
                      Row({OptionsButton(), Button(id::open::Browser, "&Browser..."), OkCancelHelp()}),
                      FormatTypes());
}

DialogTemplate ConvertFromLayout() {
    return FileLayout("Convert From...", MultiSelect(FileList()), Row({OptionsButton(), OkCancelHelp()}),
                      FormatTypes());
}

DialogTemplate ImportFileLayout() {
    return FileLayout("Import File", FileList(), Row({OptionsButton(), OkCancelHelp()}), FormatTypes());
}

DialogTemplate PclFontLayout() {
    return FileLayout("Add HP PCL Font File", FileList(), OkCancelHelp());
}

DialogTemplate CutPaletteLayout() {
    return FileLayout("Dr. Halo CUT Source Options", FileList(), OkCancelHelp());
}

DialogTemplate FolderLayout() {
    return FileLayout("Browse Folder", FileList(), Buttons({DefaultButton(kIdOk, "OK"), Button(kIdCancel, "Cancel")}));
}
// clang-format on

}  // namespace qv
