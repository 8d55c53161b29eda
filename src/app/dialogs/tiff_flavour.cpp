// Asks for a sample TIFF file and a name, and makes a custom flavour of them.

#include "app/dialogs/tiff_flavour.h"

#include "app/dialogs/control_ids.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/options_dialog.h"
#include "app/texts.h"
#include "base/path.h"

namespace qv {
namespace {

constexpr std::size_t kLongestName = 12;

class TiffNameDlgProc final : public OptionsDialog {
public:
    TiffNameDlgProc(Engine& engine, std::string& name) : OptionsDialog{engine, HelpContext::TiffFlavour}, name_{name} {
        okButton_ = id::tif::NameOk;
        cancelButton_ = id::tif::NameCancel;
        helpButton_ = id::tif::NameHelp;
    }

private:
    void AfterLoad(Dialog& dialog) override {
        dialog.SetText(id::tif::Name, name_.substr(0, kLongestName));
        dialog.Focus(id::tif::Name);
    }

    void AfterStore(Dialog& dialog) override { name_ = dialog.Text(id::tif::Name).substr(0, kLongestName); }

    std::string& name_;
};

class TiffCustDlgHook final : public FileDialogWithHelp {
public:
    using FileDialogWithHelp::FileDialogWithHelp;

    const std::string& FlavourName() const { return name_; }

private:
    bool Accepts(Dialog&, const std::string& path) override {
        name_ = PathGetName(path);
        TiffNameDlgProc question{engine_, name_};
        return RunDialog(engine_, DialogId::TiffName, question) && !name_.empty();
    }

    std::string name_;
};

}  // namespace

bool TiffCustomFlavor(Engine& engine, Dialog& dialog) {
    TiffCustDlgHook hook{engine,
                         HelpContext::TiffFlavour,
                         {.filters = ResListFilters(ListId::TiffFilter),
                          .directory = TagText(engine.tags, "OPENDIR"),
                          .name = ResListItem(ListId::TiffFilter, 1)}};
    if (!RunDialog(engine, DialogId::TiffSample, hook))
        return false;
    std::string flavour;
    if (const Status result = AnalyzeTiffFile(hook.Chosen(), flavour); result != Status::Ok) {
        const std::string text = StatusText(result);
        Alert(dialog.Handle(), text.empty() ? Text(TextId::InvalidTiff) : text);
        return false;
    }
    using id::raster::Flavour;
    const std::string& name = hook.FlavourName();
    TagSet(engine.tags, "TIF_" + name, flavour);
    TagSet(engine.tags, "TIFFLAV", name);
    const int listed = IndexOfText(dialog.Items(Flavour), name);
    dialog.Select(Flavour, listed != kNoSelection ? listed : dialog.AddItem(Flavour, name));
    return true;
}

}  // namespace qv
