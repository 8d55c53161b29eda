// The processing options and the adjustments that they lead to.

#include <set>

#include "app/dialogs/dialog_test.h"
#include "app/dialogs/tag_controls.h"
#include "display/render.h"
#include "platform/dialog/colour_dialog.h"
#include "platform/gdi/screen.h"
#include "platform/window/mdi.h"
#include "support/convert.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Dialogs = DialogTest;
namespace raster = id::raster;

// Checks the dialog layouts as a whole and then the processing options: size, contrast, colours,
// rotation and colour pairs. Walk calls the visitor for a control before its children, which lets
// the layout test see every control in a tree. The other tests mostly set tags, let a script
// change a dialog, and read the tags back, since what the dialog shows and what is stored often
// differ in unit or form. Some put a document, a view or a screen mode in place first, and take it
// away again before they end.
void Walk(const Control& control, const std::function<void(const Control&)>& visit) {
    visit(control);
    for (const Control& child : control.children)
        Walk(child, visit);
}

TEST(DialogLayouts, HaveOneDefaultButtonAndNoIdOrMnemonicTwice) {
    // Walks the numbers from 0 up to ConvertProgress and passes over those without a template.
    for (int number = 0; number <= static_cast<int>(DialogId::ConvertProgress); ++number) {
        const auto layout = LoadDialogTemplate(DialogId{number});
        if (!layout)
            continue;
        std::set<ControlId> ids;
        std::set<char> mnemonics;
        int defaults = 0;
        Walk(layout->root, [&](const Control& control) {
            const std::size_t mark = control.text.find('&');
            // Controls without an identity share the id 0, so it may repeat. For the others,
            // insert reports false the second time.
            EXPECT_TRUE(control.id == 0 || ids.insert(control.id).second) << control.id;
            // Compared in upper case, since a mnemonic works in either case. Only the first
            // ampersand of a text is looked at.
            EXPECT_TRUE(mark == std::string::npos || mnemonics.insert(ToUpper(control.text[mark + 1])).second)
                << control.text;
            defaults += control.isDefault;
        });
        EXPECT_EQ(defaults, 1) << layout->caption;
    }
}

TEST(ResourceLists, GoOnInTheNextStringAndHaveNoEmptyItems) {
    // A tilde ends an item, and one that follows directly belongs to the next, hence ~B. The tilde
    // at the end of string 1 carries the list on into string 2, which has none at its end, so D is
    // never reached.
    const auto strings = [](int id) -> std::string_view { return id == 1 ? "A~~B~" : id == 2 ? "C" : "D"; };
    EXPECT_THAT(ResListSplit(ListId{1}, strings), ElementsAre("A", "~B", "C"));
    EXPECT_EQ(ResListItem(ListId::VectorUnitCodes, 2), "");
}

TEST_F(Dialogs, WithNoDisplayNothingWaitsAndNothingChanges) {
    // Without a display a dialog takes its defaults at once. PcdSource has a template and
    // succeeds, while JpgDest has none supplied here and fails.
    SetDialogDisplay(nullptr);
    const std::string before = AllTags();
    EXPECT_TRUE(DoDialog(app, DialogId::PcdSource));
    EXPECT_FALSE(DoDialog(app, DialogId::JpgDest));
    EXPECT_EQ(app.connections.showOpenDialog(), FileDialogResult::Cancelled);
    EXPECT_EQ(app.connections.createImportDialog(), kNoWindow);
    EXPECT_EQ(AllTags(), before);
}

TEST_F(Dialogs, CancelChangesNoSetting) {
    Convert("PGL", "BMP");
    Set("BMPA=1 ROTDIR=CLOCK BMPROT=90 BMPHR=1245 BMPDEP=8 BMPSFREQ=1245");
    const std::string before = AllTags();
    using enum DialogId;
    for (const DialogId dialog :
         {RasterOptions, VectorOptions, Contrast, Colours, Rotate, PglPens, PclSource, PixSource}) {
        // The script only asks for help and leaves the dialog open, so it is cancelled, and values
        // converted for display must not be written back.
        EXPECT_FALSE(Show(dialog, [](User& user) { user.Click(kIdHelp); }));
        EXPECT_EQ(AllTags(), before);
    }
    // One request for each dialog, in the order of the list above. The raster and vector options
    // share a page.
    EXPECT_THAT(helpAsked, ElementsAre(406, 406, 407, 422, 423, 454, 410, 456));
}

TEST_F(Dialogs, OptionsOfARequestReachItsPictureAndThenEnd) {
    Next([](User& user) {
        user.Pick(raster::Units, "Pixels");
        user.Type(raster::Width, "20");
        user.Click(raster::Memorize);
        user.Ok();
    });
    // The first request only records options. The second is the one that makes a picture with
    // them.
    EXPECT_EQ(Request("SetDestOptions (BMP,BMP,2)"), "1");
    Request(Concat("Convert (", dir.Write("in.bmp", FlatBmp(4, 2)), ',', dir.Path("out.bmp"), ')'));
    const ByteVector out = dir.Read("out.bmp");
    // The two BMP headers take 54 bytes, and the bytes read next lie within them.
    ASSERT_GT(out.size(), 54u);
    // Bytes 18 and 22 are the low bytes of width and height. The source is 4 x 2, so a width of 20
    // gives a height of 10.
    EXPECT_EQ(out[18], 20);
    EXPECT_EQ(out[22], 10);
    // The width was meant for that one request and is gone, while the wish to memorize stays.
    EXPECT_EQ(Tags("BMPW MEMORIZE"), "- ON");
}

TEST_F(Dialogs, SizeFollowsTheUnitsAndFieldsFollowTheScaling) {
    Convert("PCX", "BMP");
    // The tag holds 254000 divided by the dots per inch: 847 is shown as 300. At that resolution
    // 2.5 inches make 750 pixels.
    Set("BMPW=2.5 BMPHR=847 PCXBMPCOG=g PCXBMPINV=on PCXBMPREVBW=YES");
    EXPECT_TRUE(Show(DialogId::RasterOptions, [](User& user) {
        using namespace raster;
        EXPECT_FALSE(user.sees.Has(Flavour));
        EXPECT_EQ(user.sees.Text(HorizontalResolution), "300");
        user.Pick(Units, "Pixels");
        EXPECT_EQ(user.sees.Text(Width), "750");
        EXPECT_FALSE(user.sees.IsEnabled(VerticalResolution));
        user.Pick(Units, "Inches");
        EXPECT_EQ(user.sees.Text(Width), "2.5");
        user.Pick(Scaling, "Fit in Height");
        EXPECT_FALSE(user.sees.IsEnabled(Width));
        // Stored as 254000 / 100 = 2540.
        user.Type(VerticalResolution, "100");
        user.Click(Black);
        EXPECT_FALSE(user.sees.IsChecked(Grey));
        user.Ok();
    }));
    // Fitting in height disables the width field, but its value of 2.5 is kept.
    EXPECT_EQ(Tags("BMPW BMPH BMPA BMPHR BMPVR BMPSCALING"), "2.5 - 1 847 2540 Fit in Height");
    // A setting that was not touched keeps its spelling, as the small "on" shows. The value YES
    // does not count as ON and is stored as OFF.
    EXPECT_EQ(Tags("PCXBMPCOG PCXBMPINV PCXBMPREVBW"), "B on OFF");

    Show(DialogId::RasterOptions, [](User& user) {
        user.Pick(raster::Scaling, "Fit in Frame");
        user.Pick(raster::Units, "Multiples");
        user.Type(raster::Width, "3");
        // An empty height takes the width's value, so both multiples are stored as 3. The
        // resolution has no meaning in multiples and is removed.
        user.Type(raster::Height, "");
        // Black is already chosen from the first round, so this click takes it back and the
        // setting returns to C.
        user.Click(raster::Black);
        user.Ok();
    });
    EXPECT_EQ(Tags("BMPUNITS BMPW BMPH BMPA BMPHR PCXBMPCOG"), "MULT 3 3 - - C");
}

TEST_F(Dialogs, AValueOutOfRangeCostsOneMessageAndStoresNothing) {
    Convert("PCX", "BMP");
    EXPECT_FALSE(Show(DialogId::RasterOptions, [](User& user) {
        // This value is valid, but it must not be stored either when another field is refused.
        user.Type(raster::Width, "7");
        user.Type(raster::HorizontalResolution, "-1");
        // Out of range as well, yet checking stops at the first bad field, so only the horizontal
        // resolution is reported.
        user.Type(raster::VerticalResolution, "1e9");
        const std::string message = user.Refused();
        EXPECT_THAT(message, HasSubstr("HORIZ RESOLUTION must be between 0 and 999999.99."));
        EXPECT_THAT(message, testing::Not(HasSubstr("VERT")));
    }));
    EXPECT_EQ(Tags("BMPW BMPHR BMPA"), "- - 1");
}

TEST_F(Dialogs, VectorOptionsGiveWayToMetafileOptions) {
    Convert("DXF", "WMF");
    Set("WMFUNITS=CM WMFW=2.54");
    Show(DialogId::VectorOptions, [](User& user) {
        // Changing the unit converts the field: 2.54 centimetres become 1 inch.
        user.Pick(id::vector::Units, "Inches");
        EXPECT_EQ(user.sees.Text(id::vector::Width), "1");
        user.Pick(id::vector::Curves, "Coarse");
        user.Ok();
    });
    EXPECT_EQ(Tags("WMFUNITS WMFCRV DXFWMFCOG"), "IN 2 C");

    // The curve setting belongs to the destination, so Coarse is still selected for another
    // source. This pair of formats brings up the metafile caption in the same dialog, and its
    // source key is PCT.
    Convert("PICT", "WMF");
    Show(DialogId::VectorOptions, [](User& user) {
        EXPECT_EQ(user.sees.Caption(), "Metafile Processing Options");
        EXPECT_EQ(user.sees.SelectedText(id::vector::Curves), "Coarse");
        user.Click(id::vector::StrokeFonts);
        user.Ok();
    });
    EXPECT_EQ(Tags("WMFSTK PCTWMFCOG"), "ON C");
}

TEST_F(Dialogs, SlidersFieldsAndCurveStayInStep) {
    using namespace id::contrast;
    Convert("PCX", "BMP");
    // Queued for the contrast dialog, which opens from a button of the raster options further
    // down.
    Next([](User& user) {
        const std::vector<PackedRgb> straight = user.sees.Find(Curve)->image.pixels;
        // A moved slider updates its field at once. A typed value reaches its slider only when the
        // field loses the focus.
        user.Do({.control = Gamma, .action = ControlAction::Moved, .position = 40});
        EXPECT_EQ(user.sees.Text(GammaText), "40");
        EXPECT_NE(user.sees.Find(Curve)->image.pixels, straight);
        user.Type(ContrastText, "150");
        EXPECT_THAT(user.Refused(), HasSubstr("CONTRAST must be between -100 and 100."));
        user.Type(ContrastText, "-20");
        user.Do({ContrastText, ControlAction::FocusLost});
        EXPECT_EQ(user.sees.Position(Contrast), -20);
        user.Ok();
    });
    // The raster options are cancelled afterwards, but the contrast dialog was confirmed on its
    // own and its settings remain.
    Show(DialogId::RasterOptions, [](User& user) { user.Click(raster::Contrast); });
    EXPECT_EQ(Tags("PCXBMPCONTRAST PCXBMPBRIGHT PCXBMPGAMMA PCXBMPHIST"), "-20 - 40 OFF");

    Show(DialogId::Contrast, [](User& user) {
        // Choosing the histogram resets the values stored before: contrast goes from -20 to 0 and
        // gamma from 40 to 0.
        user.Click(Histogram);
        user.Ok();
    });
    EXPECT_EQ(Tags("PCXBMPCONTRAST PCXBMPGAMMA PCXBMPHIST"), "0 0 ON");
}

TEST_F(Dialogs, APictureOnDisplayIsPreviewedInPlaceOfTheCurve) {
    using namespace id::contrast;
    // Outside of a conversion the settings belong to the display, and three tildes take the place
    // of the destination's key.
    app.job.optionsContext = OptionsContext::None;
    Convert("BMP", "BMP");
    DocumentPtr document;
    ASSERT_OK(DocOpen(app.documents, document,
                      {dir.Write("a.bmp", MakeBmp(4, 2, 24, std::vector<std::uint32_t>(8, 0x404040)))}, "BMP"));
    app.display.mdiClient = CreateMdiClient(kNoWindow, {0, 0, 200, 160});
    DocView* view = nullptr;
    ASSERT_OK(ViewCreateDevice(app.display, view, ViewKind::Window));
    app.display.current = view;
    ASSERT_OK(RenderDocToView(document, {}, *view));
    EXPECT_TRUE(Show(DialogId::Contrast, [](User& user) {
        EXPECT_FALSE(user.sees.Has(Curve));
        const ControlImage plain = user.sees.Find(Preview)->image;
        // The preview keeps the picture's shape: 4 x 2 becomes 192 x 96.
        EXPECT_EQ(plain.width, 192);
        EXPECT_EQ(plain.height, 96);
        ASSERT_FALSE(plain.pixels.empty());
        EXPECT_EQ(plain.pixels[0], 0x404040U);
        user.Do({.control = Brightness, .action = ControlAction::Moved, .position = 50});
        EXPECT_GT(user.sees.Find(Preview)->image.pixels[0] & 0xFF, 0x40U);
        // Back at zero the preview must match the first one exactly, so each change has to start
        // from the untouched picture and not from the last preview.
        user.Do({.control = Brightness, .action = ControlAction::Moved, .position = 0});
        EXPECT_EQ(user.sees.Find(Preview)->image.pixels, plain.pixels);
        user.Do({.control = Brightness, .action = ControlAction::Moved, .position = 20});
        user.Ok();
    }));
    EXPECT_EQ(Tags("BMP~~~BRIGHT"), "20");
    // The view is taken out of use before it is destroyed, and the document is closed only after
    // the view that shows it.
    app.display.current = nullptr;
    ViewDestroy(*view);
    DocClose(app.documents, document);
    DestroyWindow(std::exchange(app.display.mdiClient, kNoWindow));
}

TEST_F(Dialogs, ColourCountsAreStoredAsBits) {
    using namespace id::colours;
    Convert("PCX", "BMP");
    // The list shows numbers of colours and the tag holds bits: 16 is stored as 4 and 16777216 as
    // 24. Same removes the tag.
    for (const auto& [choice, depth] :
         {std::pair{"16", "4"}, {"Black and White", "1"}, {"16777216", "24"}, {"Same", "-"}}) {
        // Each round overwrites the depth, so it is set back to 8 bits, shown as 256.
        Set("BMPDEP=8");
        Show(DialogId::Colours, [&choice = choice](User& user) {
            EXPECT_EQ(user.sees.SelectedText(Count), "256");
            user.Pick(Count, choice);
            user.Ok();
        });
        EXPECT_EQ(Tags("BMPDEP"), depth);
    }
}

TEST_F(Dialogs, TheDisplaysCountIsTheSettingsElseThePicturesElseTheSame) {
    using namespace id::colours;
    app.job.optionsContext = OptionsContext::None;
    Convert("PCX", "BMP");
    const auto picture = std::make_shared<Document>();
    // An empty setting leaves the decision to the picture, and -1 stands for no picture at all. A
    // setting wins over the picture's bits, even one that the list lacks: 28 is shown as 16777216
    // and stored as 24.
    for (const auto& [depth, bits, shown, stored] : {std::tuple{"", -1, "Same", "-"},
                                                     {"", 4, "16", "4"},
                                                     {"", 24, "16777216", "24"},
                                                     {"28", 4, "16777216", "24"},
                                                     {"3", 4, "8", "3"}}) {
        Set(Concat("~~~DEP=", depth));
        picture->opened.bits = bits;
        app.documents.selected = bits < 0 ? nullptr : picture;
        Show(DialogId::Colours, [shown = shown](User& user) {
            EXPECT_EQ(user.sees.SelectedText(Count), shown);
            user.Ok();
        });
        EXPECT_EQ(Tags("~~~DEP"), stored) << depth << ' ' << bits;
    }
}

TEST_F(Dialogs, AFewColouredDisplayDithersAndWarnsOfAnOptimisedPalette) {
    using namespace id::colours;
    app.job.optionsContext = OptionsContext::None;
    // Four bits make 16 colours, fewer than the 256 that an optimised palette needs.
    gdi::SetScreenMode({.bits = 4});
    Convert("PCX", "BMP");
    Show(DialogId::Colours, [](User& user) {
        EXPECT_THAT(user.Refused(OptimisePalette),
                    HasSubstr("Palette Optimization cannot be viewed on a display with less than 256 colors."));
        // The message is only a warning, and the box stays ticked.
        EXPECT_TRUE(user.sees.IsChecked(OptimisePalette));
        user.Ok();
    });
    Convert("DXF", "BMP");
    // For a DXF source, snapping and palette optimisation are unavailable, and dithering is chosen
    // from the start.
    Show(DialogId::Colours, [](User& user) {
        EXPECT_FALSE(user.sees.IsEnabled(Snap));
        EXPECT_FALSE(user.sees.IsEnabled(OptimisePalette));
        EXPECT_TRUE(user.sees.IsChecked(Dither));
        user.Ok();
    });
    // The screen mode is shared by the whole process, so it is put back before the next test.
    gdi::SetScreenMode({});
    EXPECT_EQ(Tags("PCX~~~OPAL DXF~~~CPROC DXF~~~OPAL"), "ON DITH -");
}

TEST_F(Dialogs, DepthAndFrequencySurviveARefusedOk) {
    using namespace id::colours;
    Convert("PCX", "BMP");
    // The same steps end once in Cancel and once in Ok. The refused Ok between them must leave no
    // trace, so after Cancel both values are as they were set.
    for (const auto& [button, stored] : {std::pair{kIdCancel, "8 2540 -"}, {kIdOk, "8 5080 HALF"}}) {
        Set("BMPDEP=8 BMPSFREQ=2540");
        Show(DialogId::Colours, [button = button](User& user) {
            // The frequency is stored like a resolution: 2540 is shown as 100, and 50 becomes
            // 5080.
            EXPECT_EQ(user.sees.Text(Frequency), "100");
            EXPECT_FALSE(user.sees.IsEnabled(Frequency));
            // The field is enabled only for halftones, so this click has to come before typing.
            user.Click(Halftone);
            user.Type(Frequency, "100000");
            EXPECT_THAT(user.Refused(), HasSubstr("SCREEN FREQUENCY must be between 0 and 10000."));
            user.Type(Frequency, "50");
            user.Click(button);
        });
        EXPECT_EQ(Tags("BMPDEP BMPSFREQ PCXBMPCPROC"), stored);
    }
}

TEST_F(Dialogs, RotationIsStoredCounterClockwise) {
    using namespace id::rotate;
    Convert("PCX", "BMP");
    Set("ROTDIR=CLOCK BMPROT=90");
    Show(DialogId::Rotate, [](User& user) {
        // The tag counts counter-clockwise and the dialog clockwise, so 90 is shown as 360 - 90 =
        // 270 and goes back as 90.
        EXPECT_EQ(user.sees.Text(Degrees), "270");
        user.Ok();
    });
    EXPECT_EQ(Tags("BMPROT ROTTYPE"), "90 ABS");

    app.job.optionsContext = OptionsContext::View;
    Set("~~~ROT=30");
    Show(DialogId::Rotate, [](User& user) {
        user.Click(Incremental);
        user.Click(Counterclockwise);
        // An incremental turn is added to the stored one, 30 + 45 = 75, and the step itself is
        // kept in ROTINC.
        user.Type(Degrees, "45");
        user.Ok();
    });
    EXPECT_EQ(Tags("~~~ROT ~~~ROTINC ROTDIR"), "75 45 COUNTER");

    app.job.optionsContext = OptionsContext::Processing;
    DocView view{app.display, ViewKind::Window};
    view.rotation = 90;
    app.display.current = &view;
    Show(DialogId::Rotate, [](User& user) {
        // The dialog has remembered the incremental mode, so the field starts empty instead of
        // showing an angle. The step of 10 then turns 90 into 100.
        EXPECT_EQ(user.sees.Text(Degrees), "");
        user.Type(Degrees, "10");
        user.Ok();
    });
    // The view is a local variable, so the pointer to it must not outlive the test.
    app.display.current = nullptr;
    EXPECT_EQ(Tags("BMPROT BMPROTINC"), "100 10");
}

TEST_F(Dialogs, ColourPairsAreChangedAndDeleted) {
    using namespace id::remap;
    Convert("PCX", "BMP");
    // Tried before a template is supplied, so it has to fail without asking for a script.
    EXPECT_FALSE(DoDialog(app, DialogId::Remap));
    Supply(DialogId::Remap,
           {form::List(Pairs, 0, 0), form::Button(Change, ""), form::Button(Delete, ""), form::CheckBox(Enabled, "")});
    Set("RGBFF0000=00FF00 RGB102030=000000");
    Next([](User& user) {
        // Only green is moved. The result 10AB30 has the red and blue of the pair's key 102030, so
        // the colour dialog starts from the key and not from the old value 000000.
        user.Do({.control = id::colour::Green, .action = ControlAction::Moved, .position = 0xAB});
        user.Ok();
    });
    Show(DialogId::Remap, [](User& user) {
        // The order matters: Delete removes the first pair, FF0000, and Change then works on the
        // one that is left.
        for (const ControlId button : {Delete, Change, Enabled})
            user.Click(button);
        user.Ok();
    });
    EXPECT_EQ(Tags("RGBFF0000 RGB102030 PCXBMPREMAP"), "- 10AB30 ON");
}

}  // namespace
}  // namespace qv
