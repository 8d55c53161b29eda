// The options of single formats, and custom TIFF flavours.

#include "app/dialogs/dialog_test.h"
#include "app/dialogs/procedures.h"
#include "app/dialogs/tiff_flavour.h"
#include "base/fields.h"
#include "platform/dialog/file_dialog.h"

namespace qv {
namespace {

using testing::ElementsAre;
using Dialogs = DialogTest;

// Checks which settings the option dialogs of single formats leave behind, and how a TIFF file is
// summed up as a flavour string. The dialog tests prepare a job with Convert and Set, let a script
// act on the dialog, and compare the stored tags afterwards. Sample builds small TIFF files in
// memory, both for the analyser itself and for the last test, where the analysed flavour ends up
// as a setting.
TEST_F(Dialogs, SourceOptionsStoreTheirOneChoice) {
    struct Case {
        const char *source, *before;
        DialogId dialog;
        ControlId click;
        const char *key, *after;
    };
    using enum DialogId;
    // Rows that click Help change no choice, so they show what Ok makes of the value already
    // there: ODD comes back as DIB, DEFAULT as IBMPC, and 512X768 as itself.
    const Case cases[] = {
        {"CGM", "", CgmSource, id::cgm::Trim, "CGMMINMAX", "ON"},
        {"CLP", "CLPPREF=ODD", ClpSource, kIdHelp, "CLPPREF", "DIB"},
        {"CLP", "", ClpSource, id::clp::Bitmap, "CLPPREF", "DDB"},
        {"PCD", "PCDRES=512X768", PcdSource, kIdHelp, "PCDRES", "512X768"},
        {"PIX", "PIXSFDEFAULT=DEFAULT", PixSource, kIdHelp, "PIXSFDEFAULT", "IBMPC"},
        {"PIX", "", PixSource, id::pix::Auto, "PIXSFDEFAULT", "-"},
        {"QDM", "", PixSource, id::pix::Medium, "QDMSFDEFAULT", "IBMPCMED"},
    };
    // Settings carry over from row to row. The second PIX row sets nothing and so starts from the
    // IBMPC stored by the row before it, which Auto then removes.
    for (const Case& each : cases) {
        Convert(each.source, "BMP");
        Set(each.before);
        Show(each.dialog, [&each](User& user) {
            // PIX and QDM share one dialog, and only the caption and the stored key tell them
            // apart.
            EXPECT_EQ(user.sees.Caption().find("QDM") != std::string::npos, each.key[0] == 'Q');
            user.Click(each.click);
            user.Ok();
        });
        EXPECT_EQ(Tags(each.key), each.after);
    }
}

TEST_F(Dialogs, EachPenKeepsItsOwnColourAndWidth) {
    using namespace id::pen;
    // The dialog opens on pen 1: the first two picks go to it, and the colour is found again after
    // a visit to pen 0, which has no width. Pen 5 is left selected, and that is the number stored
    // as PICSRCPEN.
    const auto editPens = [](User& user) {
        user.Pick(Colour, "Yellow");
        user.Pick(Width, "3");
        user.Pick(Number, "0");
        EXPECT_FALSE(user.sees.IsEnabled(Width));
        user.Pick(Number, "1");
        EXPECT_EQ(user.sees.SelectedText(Colour), "Yellow");
        user.Pick(Number, "5");
    };
    Convert("PIC", "BMP");
    // The script ends without Ok, so the dialog is cancelled and none of the pens may be stored.
    Show(DialogId::PicPens, editPens);
    EXPECT_EQ(Tags("PICP1 PICP5 PICSRCPEN"), "- - -");
    for (const auto& [key, dialog] : {std::pair{"PIC", DialogId::PicPens}, {"HPGL", DialogId::PglPens}}) {
        Convert(key, "BMP");
        Show(dialog, [&](User& user) { editPens(user), user.Ok(); });
    }
    EXPECT_EQ(Tags("PICP1 PICW1 PICP0 PICW0 PICP5 PICW5 PICSRCPEN PICMINMAX"), "FFFF55 3 FFFFFF - AA00AA 1 5 -");
    EXPECT_EQ(Tags("PGLP5 PGLMINMAX"), "AA0000 OFF");
}

TEST_F(Dialogs, PclFontFilesAreAddedAndDeletedWithoutHarmToOtherSettings) {
    using namespace id::pcl;
    // The literal is split because a hex escape takes in every hex digit that follows it, and the
    // E would be read as one.
    const std::string font = dir.Write("Font.pcl",
                                       "\x1B"
                                       "EHello\f");
    // Each font is a key of its own, made of PCLLF and the path. Set splits at spaces, so the
    // directory's path must not contain any.
    Set("PCLLF/old=1 PCLMINMAX=ON PCLFPATH=" + dir.Path());
    Next([&](User& user) {
        user.Click(Delete);
        EXPECT_FALSE(user.sees.IsEnabled(Delete));
        user.Click(Add);
        EXPECT_THAT(user.sees.Items(Files), ElementsAre(font));
        user.Click(id::pcl::Trim);
        user.Ok();
    });
    // Serves the file dialog that Add opens, while the script above is still waiting inside its
    // click.
    Next([](User& user) {
        user.Pick(id::file::Files, "Font.pcl");
        user.Ok();
    });
    EXPECT_EQ(Request("SetSourceOptions (/any/page.pcl,2)"), "1");
    EXPECT_EQ(app.job.source.path, "/any/page.pcl");
    // The request's scope is dropped first, so that the tags read next are those that outlast it.
    app.requestScope.reset();
    EXPECT_EQ(Tags("PCLLF/old PCLMINMAX PCLIEXT DXFBMPCSCVT PCLLF" + font), "- - pcl TOANSI 1");
}

TEST_F(Dialogs, DestinationOptionsAddToTheSizeGroup) {
    using namespace form;
    Convert("PCX", "FAX");
    // With this type the dialog stores its values under DCX keys instead of FAX keys.
    Set("FAXTYPE=DCX EPSUCR=0.25");
    Supply(DialogId::FaxDest, {Edit(id::fax::TopOffset), Radio(id::fax::Fine, ""), Radio(id::fax::Standard, "")});
    Show(DialogId::FaxDest, [](User& user) {
        EXPECT_TRUE(user.sees.IsChecked(id::fax::Fine));
        user.Click(id::fax::Standard);
        user.Type(id::fax::TopOffset, "0.5");
        user.Ok();
    });
    EXPECT_EQ(Tags("DCXVOFF DCXCF DCXHR DCXVR"), "0.5 3207 1245 2592");

    Convert("DXF", "EPS");
    Supply(DialogId::EpsDest,
           {CheckBox(id::eps::SmoothOrStroke, ""), Edit(id::eps::Removal), DropList(id::eps::Preview),
            Radio(id::eps::RgbModel, ""), Radio(id::eps::CmykModel, "")});
    Show(DialogId::EpsDest, [](User& user) {
        // The field shows a percentage and the tag holds a fraction: 0.25 appears as 25, and 50 is
        // stored as 0.5.
        EXPECT_EQ(user.sees.Text(id::eps::Removal), "25");
        user.Type(id::eps::Removal, "50");
        user.Click(id::eps::SmoothOrStroke);
        user.Pick(id::eps::Preview, "Amiga IFF");
        user.Ok();
    });
    EXPECT_EQ(Tags("EPSUCR EPSMODEL EPSSTK EPSEMBVIEW"), "0.5 CMYK ON IFF");

    Convert("PCX", "JPG");
    Supply(DialogId::JpgDest,
           {Label(id::jpg::QualityLabel, "&Quality:"), Slider(id::jpg::Quality), Edit(id::jpg::QualityText)});
    Show(DialogId::JpgDest, [](User& user) {
        // The refused value leaves the dialog open until it is cancelled, so JPGQ keeps the value
        // it had.
        user.Type(id::jpg::QualityText, "1");
        EXPECT_THAT(user.Refused(), testing::HasSubstr("QUALITY must be between 2 and 255."));
    });
    EXPECT_EQ(Tags("JPGQ"), "20");
}

TEST_F(Dialogs, AnswersBecomeSettings) {
    Supply(DialogId::ConvertQuery, {form::Radio(id::query::File, ""), form::Radio(id::query::Screen, "")});
    Show(DialogId::ConvertQuery, [](User& user) { user.Click(id::query::Screen), user.Ok(); });
    ApplyAppType(app.tags, "Publisher|RDESTTYPE=BMP|???BMPINV=ON", "GIF");
    // The card's key FX1 takes the place of FAX among the source formats.
    ApplyFaxCard(app, "DCX", "FX1");
    EXPECT_EQ(Tags("CVTQUERY RDESTTYPE GIFBMPINV PCXBMPINV FAXTYPE DCXSCALE"), "S BMP ON - DCX OFF");
    EXPECT_TRUE(FormatFind(app.sourceFormats, "FX1"));
    EXPECT_FALSE(FormatFind(app.sourceFormats, "FAX"));
}

// The count is written as given and need not agree with the cells, so a test can claim more values
// than the file holds. A type 5 value takes two cells.
struct Field {
    int tag;
    int type;
    std::uint32_t count;
    std::vector<std::uint32_t> cells;
};

ByteVector Sample(char order, const std::vector<Field>& fields) {
    const std::endian endian = order == 'M' ? std::endian::big : std::endian::little;
    ByteVector file, outside;
    FieldWriter out{file, endian};
    // The directory starts at offset 8, right behind the header of 2 + 2 + 4 bytes.
    out.U8(order).U8(order).U16(42).U32(8).U16(std::ssize(fields));
    for (const Field& field : fields) {
        ByteVector value;
        FieldWriter cells{value, endian};
        for (const std::uint32_t cell : field.cells)
            field.type <= 2 ? cells.U8(cell) : field.type == 3 ? cells.U16(cell) : cells.U32(cell);
        out.U16(field.tag).U16(field.type).U32(field.count);
        // TIFF keeps a value of up to four bytes in the entry itself, padded at the end. Three
        // cells of type 3 take six bytes and go outside.
        if (value.size() <= 4) {
            out.Write(value).Zeros(4 - value.size());
        } else {
            // The 14 is the header's 8 bytes, the entry count's 2 and the closing offset's 4. With
            // four entries of 12 bytes, the first outside value lies at 62.
            out.U32(14 + 12 * std::ssize(fields) + std::ssize(outside));
            outside.insert(outside.end(), value.begin(), value.end());
        }
    }
    out.U32(0).Write(outside);
    return file;
}

TEST(TiffFlavour, DescribesASample) {
    // The minus list names absent fields, and the plus parts repeat present ones. Not every field
    // is repeated: 273 is with one value but not with two, and 999 is ignored. A single sample of
    // 3 bits gives M4 and samples of 5, 6 and 5 give M24, while the repeated field keeps the
    // numbers as read. The zero that ends a text becomes FF.
    const std::pair<ByteVector, const char*> cases[] = {
        {Sample('I', {{256, 3, 1, {9}}, {259, 3, 1, {3}}, {273, 4, 1, {99}}, {999, 3, 1, {1}}}),
         "I1F3-254-258-262-277-282-283-284-296-266-292-297+273,4,1,99"},
        {Sample('M', {{254, 4, 1, {0}}, {258, 3, 1, {3}}, {273, 4, 2, {1, 2}}, {320, 3, 3, {0, 0, 0}}}),
         "M4P1-259-262-277-282-283-284-296+254,4,1,0+258,3,1,3"},
        {Sample('M', {{258, 3, 3, {5, 6, 5}}, {271, 2, 3, {'a', 'b', 0}}, {277, 3, 1, {3}}, {286, 5, 1, {1, 2}}}),
         "M24R1-254-259-262-282-283-284-296+258,3,3,5,6,5+271,2,3,ab\xFF+277,3,1,3+286,5,1,1,2"},
        {Sample('I', {{281, 3, 1, {4}}}), "I2G1-254-258-259-262-277-282-283-284-296+281,3,1,4"},
    };
    const ScratchDir dir;
    std::string flavour;
    for (const auto& [file, expected] : cases) {
        EXPECT_EQ(AnalyzeTiffFile(dir.Write("a.tif", file), flavour), Status::Ok);
        EXPECT_EQ(flavour, expected);
    }
    EXPECT_EQ(AnalyzeTiffFile(dir.Write("a.tif", "GIF89a.."), flavour), Status::WrongFlavour);
    // The four entries reach to byte 58, so 30 bytes end within the second one.
    EXPECT_EQ(AnalyzeTiffFile(dir.Write("a.tif", Bytes{cases[0].first}.first(30)), flavour), Status::UnexpectedEnd);
    // At eight bytes a value this claims 2 to the power of 34 bytes, which would wrap to zero in
    // 32 bits and look like a field that fits.
    EXPECT_EQ(AnalyzeTiffFile(dir.Write("a.tif", Sample('I', {{291, 5, 0x80000000, {}}})), flavour),
              Status::OutOfBounds);
}

TEST_F(Dialogs, ACustomTiffFlavourBecomesTheType) {
    using namespace form;
    Convert("PCX", "TIF");
    Supply(DialogId::TifDest, {DropList(id::raster::Flavour), Button(id::tif::Custom, "")});
    Supply(DialogId::TiffSample, {Edit(id::file::Name)});
    Supply(DialogId::TiffName, {Edit(id::tif::Name), Button(id::tif::NameOk, "")});
    // The three queued scripts serve the dialogs that Custom leads to, in the order in which they
    // open. Show puts its own script ahead of them.
    Next([this](User& user) {
        user.Type(id::file::Name, dir.Write("ScannerOfTheOffice.tif", Sample('I', {})));
        user.Ok();
        user.Ok();
    });
    Next([](User&) {});
    Next([](User& user) { user.Click(id::tif::NameOk); });
    Show(DialogId::TifDest, [](User& user) { user.Click(id::tif::Custom), user.Ok(); });
    // The file's name is cut to twelve characters for the flavour. A sample with no fields gives
    // nothing but a list of absent ones.
    EXPECT_EQ(Tags("TIFFLAV TIFTYPE"), "ScannerOfThe I1B1-254-258-259-262-277-282-283-284-296");
}

}  // namespace
}  // namespace qv
