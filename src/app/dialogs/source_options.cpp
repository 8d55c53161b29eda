// The options of the source formats.

#include <algorithm>

#include "app/dialogs/control_ids.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/options_dialog.h"
#include "app/dialogs/procedures.h"
#include "fonts/soft_fonts.h"
#include "raster/correction.h"

namespace qv {
namespace {

using enum Per;

// The CGM, pen and PCL dialogs share this suffix, but the source's prefix goes in front, so each
// format keeps a setting of its own.
constexpr TagName kTrimTag{Source, "MINMAX"};
// Each font file has a tag of its own: this prefix followed by the file's path, with the value 1.
constexpr std::string_view kFontFileTags = "PCLLF";

// For dialogs whose behaviour is wholly covered by loading and storing one row, so that they need
// no class.
DlgProc OneRowDialog(Engine& engine, HelpContext help, Binding row) {
    return std::make_unique<OptionsDialog>(engine, help, std::initializer_list<Binding>{row});
}

class PixOptions final : public OptionsDialog {
public:
    explicit PixOptions(Engine& engine) : OptionsDialog{engine, HelpContext::Pix} {}

private:
    void Prepare(Dialog& dialog) override {
        using namespace id::pix;
        constexpr std::string_view kOwnKey = "PIX";
        Bind({bind::Radio(Coarse, Auto, {Source, "SFDEFAULT"}, ListId::CellFonts, Auto, Fine)});
        // The dialog also serves sources with another prefix. For those the help changes, and the
        // first PIX in the caption gives way to the prefix. A caption without it is left alone.
        if (prefixes_.source == kOwnKey)
            return;
        help_ = HelpContext::Qdm;
        std::string caption = dialog.Caption();
        if (const std::size_t key = caption.find(kOwnKey); key != std::string::npos)
            dialog.SetCaption(caption.replace(key, kOwnKey.size(), prefixes_.source));
    }
};

// The controls show one pen at a time, so the changes to the pens are collected until OK.
class PenOptions final : public OptionsDialog {
public:
    explicit PenOptions(Engine& engine)
        : OptionsDialog{engine, HelpContext::Pgl, {bind::Check(id::pen::Trim, kTrimTag)}} {
        // PIC has its own default colours and help, while the other sources keep those of PGL.
        // This can be decided here because the base class has set prefixes_ by now.
        if (prefixes_.source == "PIC") {
            help_ = HelpContext::Pic;
            defaultColours_ = ListId::PicPenDefaults;
        }
    }

private:
    // Remembers the pen that was showing at OK, so that the dialog opens on it the next time.
    static constexpr TagName kPenTag{Source, "SRCPEN"};

    void AfterLoad(Dialog& dialog) override {
        using namespace id::pen;
        dialog.SetItems(Number, ResListSplit(ListId::PenNumbers));
        // A stored number that the list does not have gives no index, and max turns that into the
        // first pen.
        dialog.Select(Number, std::max(ResListIndex(ListId::PenNumbers, Current(prefixes_.Key(kPenTag), "1")), 0));
        dialog.SetItems(Colour, ResListSplit(ListId::PenColours));
        dialog.Change(Colour, [](Control& list) {
            // The names and the codes are parallel lists: the item at a position gets the swatch
            // of the code at the same position, read as a hexadecimal number.
            for (int index = 0; ListItem & item : list.items)
                item.swatches = {HexToInt(ResListItem(ListId::PenColourCodes, index++))};
        });
        // Comes last because it reads the selected pen and selects in the colour list filled
        // above.
        ShowPen(dialog);
    }

    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        using namespace id::pen;
        if (action != ControlAction::Selected)
            return;
        // The new pen must be shown before the tests below, which read the colour and width lists
        // as that pen's choices.
        if (id == Number)
            ShowPen(dialog);
        // A colour or width that the lists do not offer stays until another is chosen.
        if (id == Colour || (id == Number && Current(PenKey(dialog, "P"), "").empty()))
            TagSet(changes_, PenKey(dialog, "P"), ResListItem(ListId::PenColourCodes, dialog.Selection(Colour)));
        // Works like the colour, but the width list is disabled for pen 0, which keeps a width
        // from being recorded for it.
        if (id == Width || (id == Number && dialog.IsEnabled(Width) && Current(PenKey(dialog, "W"), "").empty()))
            TagSet(changes_, PenKey(dialog, "W"), dialog.SelectedText(Width));
    }

    void AfterStore(Dialog& dialog) override {
        TagSet(tags_, prefixes_.Key(kPenTag), dialog.SelectedText(id::pen::Number));
        // Only now do the collected choices reach tags_. Until then Current finds them in
        // changes_.
        for (const Tag& change : changes_.entries)
            TagSet(tags_, change.key, change.value);
    }

    // Pen 0 is the paper, and has no width.
    void ShowPen(Dialog& dialog) const {
        using namespace id::pen;
        const int pen = dialog.Selection(Number);
        // The defaults hold positions in the colour list, not colours, so the number found for the
        // pen is looked up in the codes on the next line.
        const int defaultColour = static_cast<int>(LeadingInteger(ResListItem(defaultColours_, pen)));
        const std::string colour = Current(PenKey(dialog, "P"), ResListItem(ListId::PenColourCodes, defaultColour));
        // A colour that is not in the list shows as the first entry, though its tag keeps the real
        // value.
        dialog.Select(Colour, std::max(ResListIndex(ListId::PenColourCodes, colour), 0));
        dialog.Enable({Width, WidthLabel}, pen != 0);
        // The list is refilled for each pen because pen 0 leaves it empty.
        dialog.SetItems(Width, ResListSplit(pen != 0 ? ListId::PenWidths : ListId::None));
        dialog.Select(Width, std::max(ResListIndex(ListId::PenWidths, Current(PenKey(dialog, "W"), "")), 0));
    }

    std::string PenKey(const Dialog& dialog, std::string_view property) const {
        // With source PIC and pen 3 selected, the property P gives PICP3. The number comes from
        // the list's text, so the key follows the selection at the moment of the call.
        return Key(Source, property) + dialog.SelectedText(id::pen::Number);
    }

    std::string Current(const std::string& key, const std::string& fallback) const {
        // A choice made in this dialog wins over the stored tag, and the fallback serves only when
        // neither exists. Going back to a pen therefore shows its new colour before OK.
        return TagGet(changes_, key).value_or(TagGet(tags_, key).value_or(fallback));
    }

    ListId defaultColours_ = ListId::PglPenDefaults;
    TagList changes_;
};

// The fonts outlast any request, so this dialog works on the program's own settings.
class PclOptions final : public OptionsDialog {
public:
    explicit PclOptions(Engine& engine)
        : OptionsDialog{engine, HelpContext::Pcl, {bind::Check(id::pcl::Trim, kTrimTag)}}, aside_{engine.tags} {}

private:
    void AfterLoad(Dialog& dialog) override {
        // Tags marked as deleted are left out by TagsInForce. The list holds what AfterStore later
        // puts behind the prefix again.
        for (const Tag& file : TagsInForce(tags_, kFontFileTags))
            dialog.AddItem(id::pcl::Files, file.key);
        SelectFile(dialog, 0);
        // With no files Delete is disabled, and the focus goes to OK.
        if (!dialog.IsEnabled(id::pcl::Delete))
            dialog.Focus(kIdOk);
    }

    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        using namespace id::pcl;
        if (action != ControlAction::Clicked)
            return;
        const int selected = dialog.Selection(Files);
        if (id == Add) {
            AddFile(dialog);
        } else if (id == Delete) {
            dialog.DeleteItem(Files, selected);
            // After the deletion the same index means the next file. If the last of three was
            // deleted, index 2 is cut back to 1, the new last one.
            SelectFile(dialog, selected);
        } else if (id == Clear) {
            dialog.SetItems(Files, {});
            SelectFile(dialog, kNoSelection);
            static_cast<void>(SfCatRebuild());  // The list is cleared even if the catalogue cannot be.
        }
    }

    void AfterStore(Dialog& dialog) override {
        // The row stores OFF for a box that is not checked. Here an empty value takes its place.
        if (!dialog.IsChecked(id::pcl::Trim))
            TagSet(tags_, prefixes_.Key(kTrimTag), "");
        // The old tags go first, so that files taken off the list do not survive. The loop then
        // writes one tag for each file still listed.
        TagDeleteMatching(tags_, kFontFileTags);
        for (const std::string& file : dialog.Items(id::pcl::Files))
            TagSet(tags_, Concat(kFontFileTags, file), "1");
    }

    void AddFile(Dialog& dialog) {
        // No path means that no file was added, and the list stays as it is.
        if (const auto path = AddPclFontFile(engine_)) {
            // A file that is already listed is selected, not listed a second time.
            const int listed = IndexOfText(dialog.Items(id::pcl::Files), *path);
            SelectFile(dialog, listed != kNoSelection ? listed : dialog.AddItem(id::pcl::Files, *path));
        }
    }

    static void SelectFile(Dialog& dialog, int index) {
        SelectOrDisable(dialog, id::pcl::Files, index, {id::pcl::Delete});
    }

    // A member, so that it lasts as long as the dialog, including the work of AfterStore.
    const ScopeSetAside aside_;
};

class GenericOptions final : public OptionsDialog {
public:
    explicit GenericOptions(Engine& engine) : OptionsDialog{engine, HelpContext::GenericOptions} {}

private:
    void Prepare(Dialog& dialog) override {
        const FormatEntry* format = FormatFind(engine_.sourceFormats, prefixes_.source);
        // A prefix without an entry in the format table stands in for the name.
        PrefixCaption(dialog, format ? format->name : prefixes_.source);
    }
};

}  // namespace

DlgProc CgmSrcDlgProc(Engine& engine) {
    return OneRowDialog(engine, HelpContext::Cgm, bind::Check(id::cgm::Trim, kTrimTag));
}

DlgProc ClpSrcDlgProc(Engine& engine) {
    using namespace id::clp;
    // The owner Program adds no prefix, so the tag is plain CLPPREF and does not depend on the
    // source.
    return OneRowDialog(engine, HelpContext::Clp,
                        bind::Radio(Dib, Tiff, {Program, "CLPPREF"}, ListId::ClipboardFormatCodes, Dib, Dib));
}

DlgProc PcdSrcDlgProc(Engine& engine) {
    using namespace id::pcd;
    // The list shows the names and stores the code at the same position, so the two resource lists
    // must stay in step.
    return OneRowDialog(
        engine, HelpContext::Pcd,
        bind::List(Resolution, ResolutionLabel, {Source, "RES"}, ListId::PcdResolutions, ListId::PcdResolutionCodes));
}

DlgProc PixSrcDlgProc(Engine& engine) {
    return std::make_unique<PixOptions>(engine);
}

DlgProc PenDlgProc(Engine& engine) {
    return std::make_unique<PenOptions>(engine);
}

DlgProc PclSrcDlgProc(Engine& engine) {
    return std::make_unique<PclOptions>(engine);
}

DlgProc GenericOptsDlgProc(Engine& engine) {
    return std::make_unique<GenericOptions>(engine);
}

}  // namespace qv
