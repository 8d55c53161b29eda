// The layouts of the processing options, and of the adjustments that they open.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/layouts.h"
#include "platform/dialog/form.h"

namespace qv {

using namespace form;

// clang-format off
DialogTemplate RasterOptionsLayout() {
    using namespace id::raster;
    // The Curve Quality list and the Stroke Fonts box belong to id::vector but are laid out here
    // as well, hidden, so code that looks them up by id finds them in this dialog too. The letter
    // after each & is the access key, and those written here are all different, the hidden
    // controls included: Rotate has R, so Reverse uses E, and Height has H, so Horiz uses Z. A new
    // caption needs a letter that is still free. Space closes the column with fewer controls, here
    // the right one.
    return Layout("Raster Processing Options", {
        Row({
            Group("Size", {
                Grid({
                    Row({Label(FlavourLabel, "Flavor:"), DropList(Flavour)}),
                    Row({Label(UnitsLabel, "&Units:"), DropList(Units)}),
                    Row({Label(ScalingLabel, "&Scaling:"), DropList(Scaling)}),
                    Row({Label(WidthLabel, "Maximum &Width:"), Edit(Width)}),
                    Row({Label(HeightLabel, "Maximum &Height:"), Edit(Height)}),
                    Row({Label(AspectLabel, "&Distort Aspect:"), Edit(Aspect)}),
                    Row({Label(HorizontalLabel, "Hori&z Resolution:"), Edit(HorizontalResolution)}),
                    Row({Label(VerticalLabel, "&Vert Resolution:"), Edit(VerticalResolution)}),
                    Row({Hidden(Label(id::vector::CurvesLabel, "Curve &Quality:")), Hidden(DropList(id::vector::Curves))}),
                }),
                CheckBox(Smooth, "Sm&oothing"),
                Hidden(CheckBox(id::vector::StrokeFonts, "Stroke &Fonts")),
            }),
            Column({
                Group("Colors", {
                    CheckBox(Grey, "&Grayscale"),
                    CheckBox(Black, "&All Colors to Black"),
                    CheckBox(ReverseBlackAndWhite, "R&everse Black and White"),
                    CheckBox(Invert, "&Invert Colors"),
                    CheckBox(Reveal, "Reveal Bac&kground Color Objects"),
                }),
                Button(Contrast, "Contrast/&Brightness..."),
                Button(Colours, "Reduce &Colors..."),
                Button(Rotate, "&Rotate..."),
                Space(),
            }),
        }),
        Row({CheckBox(Memorize, "&Memorize Settings"), OkCancelHelp()}),
    });
}

// Offers the raster dialog's controls without Scaling, the two resolutions and Smoothing, and
// shows the curve quality and stroke font controls that are hidden there. Its ids come from
// id::vector even where the captions are the same, so a handler written for one dialog doesn't fit
// the other by itself. The using directive stays inside the function because both namespaces have
// names such as Width and Grey.
DialogTemplate VectorOptionsLayout() {
    using namespace id::vector;
    return Layout("Vector Processing Options", {
        Row({
            Group("Size", {
                Grid({
                    Row({Label(FlavourLabel, "Flavor:"), DropList(Flavour)}),
                    Row({Label(UnitsLabel, "&Units:"), DropList(Units)}),
                    Row({Label(WidthLabel, "Maximum &Width:"), Edit(Width)}),
                    Row({Label(HeightLabel, "Maximum &Height:"), Edit(Height)}),
                    Row({Label(AspectLabel, "&Distort Aspect:"), Edit(Aspect)}),
                    Row({Label(CurvesLabel, "Curve &Quality:"), DropList(Curves)}),
                }),
                CheckBox(StrokeFonts, "Stroke &Fonts"),
                Space(),
            }),
            Column({
                Group("Colors", {
                    CheckBox(Grey, "&Grayscale"),
                    CheckBox(Black, "&All Colors to Black"),
                    CheckBox(ReverseBlackAndWhite, "R&everse Black and White"),
                    CheckBox(Invert, "&Invert Colors"),
                    CheckBox(Reveal, "Reveal Bac&kground Color Objects"),
                }),
                Button(Contrast, "Contrast/&Brightness..."),
                Button(Colours, "Reduce &Colors..."),
                Button(Rotate, "&Rotate..."),
            }),
        }),
        Row({CheckBox(Memorize, "&Memorize Settings"), OkCancelHelp()}),
    });
}

DialogTemplate ContrastLayout() {
    using namespace id::contrast;
    // Each of the three quantities has a text field and a slider with separate ids. Nothing in the
    // layout ties the two together, so the code behind the dialog must keep them in step. In the
    // grid with the curve, the empty labels fill the first cell of the upper and lower rows.
    // Without them the captions would slide into the narrow column of the OUT label instead of
    // standing above and below the picture. The line breaks in that label set its letters one
    // under another.
    return Layout("Contrast and Brightness", {
        Row({
            Column({
                Grid({
                    Row({Label(ContrastLabel, "&Contrast:"), Edit(ContrastText, 5), Slider(Contrast)}),
                    Row({Label(BrightnessLabel, "&Brightness:"), Edit(BrightnessText, 5), Slider(Brightness)}),
                    Row({Label(GammaLabel, "&Gamma Correction:"), Edit(GammaText, 5), Slider(Gamma)}),
                }),
                CheckBox(Histogram, "Histogram E&qualization"),
                Space(),
            }),
            Grid({
                Row({Label(""), Row({Space(), Label(CurveLabel, "Intensity Curve"), Space()})}),
                Row({Label(AxisOut, "O\nU\nT"), Picture(Curve, 128, 128)}),
                Row({Label(""), Row({Space(), Label(AxisIn, "IN"), Space()})}),
            }),
            Picture(Preview, 192, 160),
        }),
        OkCancelHelp(),
    });
}

DialogTemplate ColoursLayout() {
    using namespace id::colours;
    // The four methods share one group, so picking one clears the others. The palette check box
    // stands outside it and combines with whichever method is picked.
    return Layout("Reduce/Expand Colors", {
        Row({
            Column({Label(CountLabel, "&Number of Colors:"), List(Count, 18, 10)}),
            Column({
                Group("Reduction Method", {
                    Radio(Snap, "&Snap"),
                    Radio(Dither, "&Dither"),
                    Radio(Halftone, "H&alftone"),
                    Radio(Diffuse, "Diff&use"),
                    Row({Label(FrequencyLabel, "Screen &Frequency:"), Edit(Frequency, 6)}),
                }),
                CheckBox(OptimisePalette, "&Optimize Palette"),
                Space(),
            }),
        }),
        OkCancelHelp(),
    });
}

DialogTemplate RotateLayout() {
    using namespace id::rotate;
    // Type and direction are independent choices, so their radio buttons need two groups. In a
    // single group, picking Clockwise would clear Absolute.
    return Layout("Rotation Options", {
        Grid({Row({Label("&Rotation:"), ComboBox(Degrees)})}),
        Row({
            Group("Type of Rotation", {Radio(Absolute, "&Absolute"), Radio(Incremental, "&Incremental")}),
            Group("Direction", {Radio(Clockwise, "&Clockwise"), Radio(Counterclockwise, "C&ounterclockwise")}),
        }),
        OkCancelHelp(),
    });
}

DialogTemplate ForceRasterLayout() {
    using namespace id::force;
    // Passes its own ids for the three buttons, where the other dialogs here take the defaults of
    // OkCancelHelp. Code that waits for a button of this dialog has to compare with the ids of
    // id::force.
    return Layout("Force To Raster", {
        Group("Write the picture as a raster image?", {Radio(Yes, "&Yes"), Radio(No, "&No")}),
        OkCancelHelp(Ok, Cancel, Help),
    });
}
// clang-format on

}  // namespace qv
