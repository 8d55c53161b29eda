// The printer that a PCL file drives, and the commands that it knows.
//
// Places are on the portrait sheet. In landscape the text runs up that sheet: x is the line, and y falls as the column
// rises.

#pragma once

#include <map>

#include "fonts/bitmap_typeface.h"
#include "fonts/soft_fonts.h"
#include "readers/cad/extents.h"
#include "readers/cad/pcl/input.h"
#include "readers/cad/sheet.h"

namespace qv::pcl {

// In 1/3600 inch.
using Units = std::int64_t;

constexpr Units kUnitsPerInch = 3600;
constexpr int kDotsPerInch = 300;
constexpr Units kUnitsPerDot = kUnitsPerInch / kDotsPerInch;

constexpr std::int16_t ToDots(Units units) {
    return Saturate<std::int16_t>((units + kUnitsPerDot - 1) / kUnitsPerDot);
}

// Truncates, and keeps even absurd values so small that their sums cannot overflow.
constexpr Units ToUnits(double value) {
    return Saturate<std::int32_t>(value);
}

struct Position {
    Units x = 0;
    Units y = 0;

    Point InDots() const { return {ToDots(x), ToDots(y)}; }
};

struct Limits {
    Units left = 0;
    Units top = 0;
    Units right = 0;
    Units bottom = 0;
};

// From the tags.
struct PageSetup {
    Limits limits;
    Units statedTopMargin = 0;
    bool clip = false;
};

struct FontChoice {
    FontTraits traits;
    std::optional<int> id;
};

struct FontInUse {
    std::optional<SoftFontIndex> record;  // None for the default typeface.
    bool chosenById = false;
    bool traitsChanged = false;
    Units cellWidth = 0;
    op::CharSize size;
};

// What a called macro or an overlay may change only for itself.
struct Environment {
    Limits limits;
    Units vmi = kUnitsPerInch / 6;  // From line to line.
    int textLength = 60;            // In lines.
    int lineTermination = 0;
    bool underline = false;
    bool wrap = false;

    FontChoice primary;
    FontChoice secondary;
    FontInUse font;
    std::uint16_t savedPitch = FontTraits{}.pitch;
    std::uint16_t previousSymbolSet = 0;
    int downloadId = 0;

    int macroId = 0;
    std::optional<int> overlayId;

    std::optional<int> rasterDpi = 75;  // None after one that cannot be drawn.
    int rectangleWidth = 0;             // In dots.
    int rectangleHeight = 0;
};

struct PageProgress {
    int lineCount = 0;
    bool ejectPending = false;  // The next mark starts a new page, so that a job does not end with a blank one.
    bool positioned = false;    // The cursor has been placed since the eject was asked for.
    bool ejected = false;
    bool hasText = false;
    bool hasGraphics = false;
};

struct Download {
    SoftFontDesc desc;  // Its file name is empty until the font has been stored.
    std::string fontName;
    BitmapTypeface face;
    bool changed = false;
};

// What a job may still use up, so that macros which run each other cannot make a huge job of a small file.
struct Allowance {
    std::int64_t macroBytes = 0;
    std::int64_t pages = 0;
    std::int64_t newFonts = 0;
};

struct Macros {
    std::map<int, std::string> bodies;
    int depth = 0;
    bool overlayRunning = false;
};

struct PclState : Environment {
    explicit PclState(Device& device) : source{device}, out{device} {}

    void Warn() const { DeviceWarn(source, Warning::MaybePcl5); }

    // For something that belongs in the picture but cannot be drawn.
    void Drop() {
        dropped = true;
        Warn();
    }

    // Fails the job when there is not that much left.
    bool Spend(std::int64_t& left, std::int64_t amount) {
        left -= amount;
        out.Keep(left >= 0 ? Status::Ok : Status::OutOfBounds);
        return left >= 0;
    }

    // The coordinate that a line feed changes, and its value at the top of the text.
    Units& Line() { return landscape ? cursor.x : cursor.y; }
    Units& TopOfText() { return landscape ? limits.left : limits.top; }

    void Forward(Units distance) { landscape ? cursor.y -= distance : cursor.x += distance; }
    void ReturnCarriage() { landscape ? cursor.y = limits.bottom : cursor.x = limits.left; }
    bool IsClipped() const { return setup.clip && (landscape ? cursor.x > limits.right : cursor.y > limits.bottom); }
    void Track(Position at) { extents.Add(ToDots(at.x), ToDots(at.y)); }

    // Null for the default typeface.
    const SoftFontDesc* SoftFont() const { return font.record ? &registry.records[*font.record] : nullptr; }

    static constexpr int kCommandsPerPoll = 256;

    Device& source;
    PclInput in;
    Emitter out;
    Poller poller{kCommandsPerPoll};
    PageSetup setup;
    Allowance allowance;

    PageProgress page;
    Position cursor;
    std::vector<Position> pushed;
    bool landscape = false;
    Units hmi = 0;  // From column to column.
    bool hmiStated = false;
    Units lastAdvance = 0;
    int backspaces = 0;        // Since the last character of a proportional font.
    bool transparent = false;  // Control codes are printed as characters.

    SoftFontRegistry registry;
    std::string sourcePath = SfSourcePath(source.path);
    TpfFont defaultTypeface;
    TpfFont typeface;
    std::optional<FontInUse> fontBeforeShift;   // Set between SO and SI.
    bool downloadedFontUsed = false;            // The file then breaks its own pages.
    std::map<int, SoftFontIndex> fontsDefined;  // By this file, under their ids.
    std::optional<Download> download;
    int downloadCode = 0;

    Macros macros;
    int compression = 0;
    int fillId = 0;
    std::vector<std::string_view> rasterRows;  // Of consecutive transfers, not drawn yet.

    Extents extents;  // In dots, of all but the text.
    bool drew = false;
    bool dropped = false;
};

// Runs `in` to its end. Failures are kept in `out`, here and in every command.
void PclInterpret(PclState& printer);

// A command takes one parameter of its sequence, and is false for a letter or a value that it does not know.
using Command = bool(PclState& printer, const Parameter& parameter);

// Cursor and page
PageSetup ReadPageSetup(const TagList& tags);
Command PositionCursor;        // ESC & a
Command PositionCursorInDots;  // ESC * p
Command SetSpacing;            // ESC & k
Command ControlPage;           // ESC & l
Command SetWrap;               // ESC & s
Command SetUnderline;          // ESC & d
void Reset(PclState& printer);
void FeedLine(PclState& printer);
void FeedHalfLine(PclState& printer);
void FeedForm(PclState& printer);
void CheckPageLength(PclState& printer);
void EmitPageAttributes(PclState& printer);

// To be called before anything is drawn; starts the new page if one is due.
void BeginMark(PclState& printer);

// Notes a move by a command, which a new page will then not undo.
void CursorMoved(PclState& printer);

// Draws the underline, if that is on, from there to the cursor.
void UnderlineFrom(PclState& printer, Position start);

// Fonts
Command SetPrimaryTraits;    // ESC ( s
Command SetSecondaryTraits;  // ESC ) s
Command ChoosePrimary;       // ESC (
Command ChooseSecondary;     // ESC )
Status OpenDefaultTypeface(PclState& printer);
void ShiftOut(PclState& printer);
void ShiftIn(PclState& printer);

// Sets the width of the characters and emits their size.
void SetCellWidth(PclState& printer, Units width);

// Opens the typeface of `printer.font`, and emits the font and its size.
void UseFont(PclState& printer);

// Settles the font and its size before text is printed.
void PrepareFont(PclState& printer);

// Prints from the input up to the next byte that is no part of a text.
void PrintText(PclState& printer);

// Prints every byte of the data as a character.
void PrintTransparent(PclState& printer, std::string_view data);

// Downloads
void DownloadFontHeader(PclState& printer, std::string_view data);
void DownloadCharacter(PclState& printer, std::string_view data);
void FinishDownload(PclState& printer);

// Graphics
Command SetRasterResolution;  // ESC * t
Command StartRaster;          // ESC * r
Command TransferRaster;       // ESC * b
Command FillRectangle;        // ESC * c, which also names the font and the character to download.
void DrawRasterRows(PclState& printer);

// Macros
Command ControlMacro;  // ESC & f, which also keeps a stack of cursor positions.
bool StartsMacroDefinition(const Parameter& parameter);
void RunOverlay(PclState& printer);

}  // namespace qv::pcl
