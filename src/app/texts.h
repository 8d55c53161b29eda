// The texts of the application, by their numbers in the string table.

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/window/message_box.h"

namespace qv {

// Ties the texts used in code to string-table entries: Text casts an enumerator to int and loads
// the string of that number, so changing a value here shows a different string. The numbers have
// gaps, so a new enumerator needs its value written out. A caller first fills in the values with
// Text, in the order of the string's placeholders, and then hands the finished string to Alert,
// which shows it as it is. By default Alert gives an error box with an Ok button; its Answer tells
// the caller what was chosen.
enum class TextId {
    AboutLine = 11007,
    ConversionFailed = 11009,
    PageSuffix = 11011,
    RasterOutput = 11012,
    Opening = 11013,
    Saving = 11014,
    Converting = 11015,
    BlackAndWhite = 11017,
    OutOfRange = 11022,
    // QuerySaveDoc fills in the view's caption, so the string needs one placeholder for it.
    SaveQuestion = 11023,
    ErrorCaption = 11024,
    MenuCopyFile = 11028,
    ProcessingStart = 11031,
    Cancel = 11032,
    OutOfMemory = 11038,
    BitSuffix = 11039,
    KnownFormats = 11040,
    OpeningFile = 11054,
    SavingFile = 11055,
    ConvertingFile = 11056,
    ImportingFile = 11057,
    ExportingFile = 11058,
    PrintingFile = 11059,
    ErrorCreatingImage = 11060,
    Printing = 11061,
    Importing = 11062,
    Exporting = 11063,
    Processing = 11064,
    OutOfTempSpace = 11065,
    InvalidTiff = 11066,
    PaletteNotViewable = 11068,
    UpdateEmbedded = 11069,
    SaveLinked = 11070,
    ErrorWritingImage = 11079,
    ErrorRenderingImage = 11080,
    CannotFindFile = 11081,
    Paste = 11083,
    OleItem = 11087,
    RasterOptions = 11088,
    VectorOptions = 11089,
    // SetDocTitle puts this in the title when the Document has no name.
    Untitled = 11090,
    CannotLoadBrowser = 11112,
    Ok = 11187,
    AcquiredImage = 11194,
    UsingHelpFile = 11195,
    TroubleHelpFile = 11196,
    CloningFile = 11203,
    PreviewingFile = 11204,
    MetafileOptions = 11206,
    MenuLoadDefaults = 11800,
    MenuHelpIndex = 11801,
    MenuUsingHelp = 11802,
    MenuTroubleshooting = 11803,
    MenuAbout = 11804,
    MenuShowOptions = 11805,
    MenuHideOptions = 11806,
    SetFileQuestion = 12069,
    FontFiles = 12072,
    ScreenCapture = 12079,
    Same = 12080,
    Usage = 14000,
    EngineLost = 14001,
    CannotServe = 14002,
    DestinationTaken = 14003,
    LineWaits = 14004,
    SeeUsage = 14005,
    PageNotRead = 14006,
    SettingsKept = 14010,
    SettingsWouldHide = 14011,
    Smoothing = 14110,
    CannotOpenGuide = 14111,
};

// The text, with each %s, %d or %ld replaced by the next of the values.
std::string Text(TextId id, std::initializer_list<std::string_view> values = {});

// Beeps, and shows a message box with the program's caption.
Answer Alert(WindowHandle owner, std::string text, BoxIcon icon = BoxIcon::Error, BoxButtons buttons = BoxButtons::Ok);

}  // namespace qv
