// The ids of the controls, dialog by dialog. The buttons of a radio group have consecutive ids.

#pragma once

#include "platform/dialog/control.h"

namespace qv::id {

namespace about {
// Gives the controls of each dialog their numbers, in one namespace per dialog. Names and numbers
// recur between dialogs, as Trim does in three of them and 1024 in open and save, so an id means
// something only together with its dialog. An enumerator without a number is one more than its
// predecessor, so inserting one shifts those after it up to the next explicit number.
enum : ControlId { Ok = 1200, Logo, FileDate, FreeResources, Product };
}

namespace import {
enum : ControlId { Cancel = 2500, Lines, Percent };
}

namespace details {
enum : ControlId { Source = 1100, Dest, Lines };
}

namespace open {
enum : ControlId { Options = 1024, Browser };
}

namespace save {
enum : ControlId { Options = 1024, Application, SaveAll, NotifyOverwrite = 1040 };
}

// The raster size group, and the rest of the raster options.
namespace raster {
// These run from 1500 to 1527. The destination dialogs derived from the raster group use them
// beside their own ids, so the two ranges must not meet.
enum : ControlId {
    Flavour = 1500,
    Units,
    FlavourLabel,
    UnitsLabel,
    Scaling,
    ScalingLabel,
    Smooth,
    Width,
    WidthLabel,
    Height,
    HeightLabel,
    Aspect,
    AspectLabel,
    HorizontalResolution,
    HorizontalLabel,
    VerticalResolution,
    VerticalLabel,
    Compress,
    Grey,
    Black,
    ReverseBlackAndWhite,
    Invert,
    Reveal,
    Contrast,
    Colours,
    Rotate,
    Remap,
    Memorize,
};
}

namespace vector {
// Shares many names with the raster group, but in another order: Width is 1404 here and 1507
// there. No fixed offset leads from one to the other.
enum : ControlId {
    Flavour = 1400,
    Curves,
    FlavourLabel,
    CurvesLabel,
    Width,
    WidthLabel,
    Height,
    HeightLabel,
    Aspect,
    AspectLabel,
    UnitsLabel,
    Units,
    StrokeFonts,
    Grey,
    Black,
    ReverseBlackAndWhite,
    Invert,
    Reveal,
    Contrast,
    Colours,
    Rotate,
    Remap,
    Compress,
    Memorize,
};
}

// Each slider follows its label and its field.
namespace contrast {
enum : ControlId {
    ContrastLabel = 1600,
    ContrastText,
    Contrast,
    BrightnessLabel,
    BrightnessText,
    Brightness,
    GammaLabel,
    GammaText,
    Gamma,
    Histogram,
    Curve,
    AxisIn,
    AxisOut,
    CurveLabel = 1615,
    Preview,
};
}

namespace colours {
// ColoursDialog binds Snap to Diffuse as one radio group by its first and last id, so the four
// must stay together and nothing else may come between them.
enum : ControlId {
    Count = 1700,
    CountLabel,
    Snap = 1703,
    Dither,
    Halftone,
    Diffuse,
    FrequencyLabel,
    Frequency,
    OptimisePalette
};
}

namespace rotate {
// The gap at 1805 separates two pairs, 1803 with 1804 and 1806 with 1807.
enum : ControlId { Degrees = 1801, Absolute = 1803, Incremental, Clockwise = 1806, Counterclockwise };
}

namespace remap {
enum : ControlId { Change = 3100, Delete, DeleteAll, Pairs, Enabled = 3106 };
}

namespace cgm {
enum : ControlId { Trim = 4400 };
}

namespace clp {
enum : ControlId { Dib = 1301, Wmf, Bitmap, Text, Tiff };
}

namespace pcd {
enum : ControlId { Resolution = 2600, ResolutionLabel };
}

namespace pix {
enum : ControlId { Coarse = 2700, Medium, Fine, Auto };
}

namespace pen {
enum : ControlId { Trim = 1040, WidthLabel = 1088, Number = 1136, Colour, Width };
}

namespace pcl {
enum : ControlId { Add = 3700, Delete, Clear, Files, FilesLabel, Trim };
}

namespace fax {
// Fine and Standard form a radio group, 3206 and 3207, which FaxOptions binds in this order.
enum : ControlId { LeftOffset = 3200, LeftOffsetLabel, TopOffset, TopOffsetLabel, MultiPage, Fine = 3206, Standard };
}

namespace tif {
enum : ControlId { Custom = 3300, NameOk = 3500, NameCancel, NameHelp, Name = 3504 };
}

namespace eps {
// SmoothOrStroke is a single box with two meanings, and EpsOptions picks its tag by the kind of
// picture. RgbModel and CmykModel are a radio group and must stay neighbours.
enum : ControlId {
    SmoothOrStroke = 3400,
    FormFeed,
    RemovalLabel,
    Removal,
    RgbModel = 3405,
    CmykModel,
    PreviewLabel,
    Preview,
    CurvesLabel,
    Curves,
};
}

namespace jpg {
enum : ControlId { QualityLabel = 4700, Quality, QualityText };
}

namespace force {
enum : ControlId { Ok = 3600, Cancel, Help, Yes = 3604, No };
}

namespace application {
enum : ControlId { Names = 2400 };
}

namespace card {
enum : ControlId { Names = 2200 };
}

namespace query {
enum : ControlId { Ok = 2000, Cancel, Screen = 2003, File };
}

}  // namespace qv::id
