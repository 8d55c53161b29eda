// The options of the destination formats: the raster size group, and what each adds to it.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/procedures.h"
#include "app/dialogs/size_group.h"
#include "app/dialogs/tiff_flavour.h"
#include "app/texts.h"

namespace qv {
namespace {

using enum Per;

// Adds the settings of single destination formats to the size group that RasterGroupDialog
// supplies. The overrides of Prepare, AfterLoad and AfterStore call the base first and then bind,
// adjust or store their own part, so theirs is the last word on a shared tag. ICO adds nothing and
// uses the base class as it is.
class FaxOptions final : public RasterGroupDialog {
public:
    using RasterGroupDialog::RasterGroupDialog;

private:
    void Prepare(Dialog& dialog) override {
        using namespace id::fax;
        RasterGroupDialog::Prepare(dialog);
        // DCX and SCI start out with fine quality, other fax types with standard.
        const ControlId usual = prefixes_.faxType == "DCX" || prefixes_.faxType == "SCI" ? Fine : Standard;
        Bind({
            bind::Real(LeftOffset, LeftOffsetLabel, {FaxType, "HOFF"}, kSizeRange),
            bind::Real(TopOffset, TopOffsetLabel, {FaxType, "VOFF"}, kSizeRange),
            bind::Check(MultiPage, {Dest, "MPAGE"}),
            bind::Radio(Fine, Standard, {FaxType, "CF"}, ListId::FaxQualityCodes, usual, usual),
        });
    }

    void AfterLoad(Dialog& dialog) override {
        constexpr BoxSize kFineDpi{205, 196}, kStandardDpi{205, 98};
        RasterGroupDialog::AfterLoad(dialog);
        // Waits for the base to load the controls, because the resolution depends on which quality
        // button is set.
        resolution_ = dialog.IsChecked(id::fax::Fine) ? kFineDpi : kStandardDpi;
    }

    void AfterStore(Dialog& dialog) override {
        // The pitches down follow from the lines per inch: 254000 / 196 is about 1296, and half as
        // many lines give twice the pitch, 2592.
        constexpr int kPitchAcross = 1245, kFinePitchDown = 1296, kStandardPitchDown = 2592;  // In 1/254000 inch.
        RasterGroupDialog::AfterStore(dialog);
        // Written after the base has stored its values, so the resolution of a fax always follows
        // from its quality.
        TagSetInt(tags_, Key(Dest, "HR"), kPitchAcross);
        TagSetInt(tags_, Key(Dest, "VR"), dialog.IsChecked(id::fax::Fine) ? kFinePitchDown : kStandardPitchDown);
    }
};

class TifOptions final : public RasterGroupDialog {
public:
    using RasterGroupDialog::RasterGroupDialog;

private:
    Binding FlavourRow(Dialog& dialog) override {
        dialog.SetItems(id::raster::Flavour, ResListSplit(ListId::TiffFlavours));
        // Custom flavours come after the built-in ones, so the positions of the built-in ones
        // still match the list of TIFF types that AfterStore reads.
        for (const Tag& custom : TagsInForce(tags_, Key(Dest, "_")))
            dialog.AddItem(id::raster::Flavour, custom.key);
        return bind::Choice(id::raster::Flavour, {Dest, "FLAV"});
    }

    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        if (id == id::tif::Custom && action == ControlAction::Clicked)
            TiffCustomFlavor(engine_, dialog);
        RasterGroupDialog::OnControl(dialog, id, action);
    }

    void AfterStore(Dialog& dialog) override {
        RasterGroupDialog::AfterStore(dialog);
        // A name found among the custom flavours supplies its own type. Otherwise the position
        // counts, so TiffFlavours and TiffTypes must keep the same order.
        const auto custom = TagGet(tags_, Key(Dest, "_") + dialog.SelectedText(id::raster::Flavour));
        TagSet(tags_, Key(Dest, "TYPE"),
               custom.value_or(ResListItem(ListId::TiffTypes, dialog.Selection(id::raster::Flavour))));
    }
};

class EpsOptions final : public RasterGroupDialog {
public:
    using RasterGroupDialog::RasterGroupDialog;

private:
    static constexpr double kPercent = 100;

    void Prepare(Dialog& dialog) override {
        using namespace id::eps;
        RasterGroupDialog::Prepare(dialog);
        // A vector source forced to raster counts as raster too. This has to be known before Bind,
        // which chooses the tag of the shared box by it.
        raster_ = engine_.job.source.kind == FormatKind::Raster || TagEquals(tags_, Key(Dest, "RVFORCE"), "R");
        dialog.SetCaption(Text(raster_ ? TextId::RasterOptions : TextId::VectorOptions));
        PrefixCaption(dialog, engine_.job.dest.formatName);
        if (raster_)
            dialog.SetText(SmoothOrStroke, Text(TextId::Smoothing));
        Bind({
            bind::Check(SmoothOrStroke, raster_ ? TagName{Pair, "SMOOTH"} : TagName{Dest, "STK"}),
            bind::Check(FormFeed, {Dest, "FF"}),
            bind::List(Preview, PreviewLabel, {Dest, "EMBVIEW"}, ListId::EpsPreviews, ListId::EpsPreviewCodes),
            bind::List(Curves, CurvesLabel, {Dest, "CURVE"}, ListId::CurveQualities),
            bind::Real(Removal, RemovalLabel, {Dest, "UCR"}, {0, kPercent}),
            bind::Radio(RgbModel, CmykModel, {Dest, "MODEL"}, ListId::ColourModels),
        });
    }

    void ToShownForm() override {
        RasterGroupDialog::ToShownForm();
        // The tag holds a fraction and the field a percentage: 0.5 is shown as 50, and AfterStore
        // multiplies by 0.01 to get 0.5 again.
        ScaleRemoval(kPercent);
    }

    void AfterLoad(Dialog& dialog) override {
        RasterGroupDialog::AfterLoad(dialog);
        dialog.Enable({id::eps::RgbModel}, raster_);
        // Without a raster the RGB button is disabled, so CMYK is ticked over whatever was loaded.
        // It comes before FollowModel, which reads the button.
        if (!raster_)
            dialog.Check(id::eps::CmykModel);
        FollowModel(dialog);
    }

    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        RasterGroupDialog::OnControl(dialog, id, action);
        // Runs for every control action, so a change of the model takes effect on the removal
        // field at once.
        FollowModel(dialog);
    }

    void AfterStore(Dialog& dialog) override {
        RasterGroupDialog::AfterStore(dialog);
        ScaleRemoval(1 / kPercent);
    }

    static void FollowModel(Dialog& dialog) {
        // Removal can be set only under the CMYK model.
        dialog.Enable({id::eps::Removal, id::eps::RemovalLabel}, dialog.IsChecked(id::eps::CmykModel));
    }

    void ScaleRemoval(double factor) {
        const std::string key = Key(Dest, "UCR");
        TagSetDouble(tags_, key, TagGetDouble(tags_, key) * factor, kTagDigits);
    }

    bool raster_ = false;
};

class JpgOptions final : public RasterGroupDialog {
public:
    using RasterGroupDialog::RasterGroupDialog;

private:
    void Prepare(Dialog& dialog) override {
        using namespace id::jpg;
        constexpr ValueRange kQualityRange{2, 255};
        RasterGroupDialog::Prepare(dialog);
        // The starting value has to be in the tags before the slider is bound to them. A stored
        // quality is left alone.
        if (!TagGet(tags_, Key(Dest, "Q")))
            TagSet(tags_, Key(Dest, "Q"), "20");
        Bind({bind::Scroll(Quality, QualityText, QualityLabel, {Dest, "Q"}, kQualityRange)});
    }
};

}  // namespace

DlgProc FaxDestDlgProc(Engine& engine) {
    return std::make_unique<FaxOptions>(engine);
}

DlgProc TifDestDlgProc(Engine& engine) {
    return std::make_unique<TifOptions>(engine);
}

DlgProc EpsDestDlgProc(Engine& engine) {
    return std::make_unique<EpsOptions>(engine);
}

DlgProc IcoDestDlgProc(Engine& engine) {
    return std::make_unique<RasterGroupDialog>(engine);
}

DlgProc JpgDestDlgProc(Engine& engine) {
    return std::make_unique<JpgOptions>(engine);
}

}  // namespace qv
