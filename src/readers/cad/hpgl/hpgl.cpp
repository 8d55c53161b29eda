// HP-GL plotter files: two-letter commands with numbers, drawn with sixteen pens.

#include <cmath>

#include "readers/cad/cad_readers.h"
#include "readers/cad/hpgl/plotter.h"

namespace qv {
namespace hpgl {
namespace {

// Sets up the plotter's sheet, then reads commands one by one, finds each in a sorted table and
// runs its handler. All handlers work on one HpglState, which carries the pen, text settings and
// extents from command to command and holds the output that drawing operations go to. The sheet's
// box is fitted after the last command, because the extents are not complete before then.
constexpr int kCommandsPerPoll = 100;

constexpr Cap kCaps[] = {
    {Gop::MoveTo},      {Gop::LineTo},       {Gop::Polygon},        {Gop::Polyline},
    {Gop::Text},        {Gop::SelectFont},   {Gop::CharSize},       {Gop::LineColorIndex},
    {Gop::LineStyle},   {Gop::FillStyle},    {Gop::FillColorIndex}, {Gop::BkColorIndex},
    {Gop::Palette},     {Gop::TextAngle, 3}, {Gop::LineWidth},      {Gop::Pie},
    {Gop::Arc},         {Gop::ClipRect},     {Gop::AltCharSize},    {Gop::TextAngle},
    {Gop::CharUpAngle}, {Gop::CharAngle},
};

template <Coordinates coordinates>
void PlotIn(HpglState& plotter) {
    // The mode is stored before Plot runs and is not put back afterwards, so a PU straight after
    // PR still finds relative coordinates.
    plotter.plotting = coordinates;
    Plot(plotter);
}

void PlotPenUp(HpglState& plotter) {
    plotter.penDown = false;
    Plot(plotter);
}

// Encoded polylines are HP-GL/2, which often draws all of a plot in them: without them the picture would be wrong.
void RefuseEncodedPolyline(HpglState& plotter) {
    if (plotter.in.SkipRawData())
        plotter.out.Keep(Status::WrongFlavour);
}

// A semicolon straight after DT, or none at all, gives back the usual terminator.
void SetLabelTerminator(HpglState& plotter) {
    // Taken as a raw byte, so a letter here becomes the terminator and does not begin the next
    // command.
    const int c = plotter.in.RawByte();
    plotter.terminator = c < 0 || c == ';' ? ascii::kEndOfText : c;
}

using Handler = void(HpglState&);

struct Command {
    std::string_view mnemonic;
    Handler* run;
};

// Keep the rows in ascending order of their letters, as FindHandler searches by halving. The
// lambdas must not capture anything, or they would no longer convert to plain function pointers.
constexpr Command kCommands[] = {
    {"AA", [](HpglState& p) { DrawArc(p, Coordinates::Absolute); }},
    {"AR", [](HpglState& p) { DrawArc(p, Coordinates::Relative); }},
    {"BP", [](HpglState& p) { p.in.SkipQuotedParameters(); }},
    {"CI", DrawCircle},
    {"CO", [](HpglState& p) { p.in.SkipQuotedParameters(); }},
    {"CP", MoveByCharacters},
    {"DF", HpglDefaults},
    {"DI", [](HpglState& p) { SetDirection(p, Coordinates::Absolute); }},
    {"DR", [](HpglState& p) { SetDirection(p, Coordinates::Relative); }},
    {"DT", SetLabelTerminator},
    {"EA", [](HpglState& p) { DrawRectangle(p, Coordinates::Absolute, Paint::Edge); }},
    {"ER", [](HpglState& p) { DrawRectangle(p, Coordinates::Relative, Paint::Edge); }},
    {"EW", [](HpglState& p) { DrawWedge(p, Paint::Edge); }},
    {"FT", SetFillType},
    {"IN", HpglInitialize},
    {"IP", SetScalingPoints},
    {"LB", DrawLabel},
    {"LT", SetLineType},
    {"PA", PlotIn<Coordinates::Absolute>},
    {"PD", PlotPenDown},
    {"PE", RefuseEncodedPolyline},
    {"PR", PlotIn<Coordinates::Relative>},
    {"PU", PlotPenUp},
    {"RA", [](HpglState& p) { DrawRectangle(p, Coordinates::Absolute, Paint::Fill); }},
    {"RO", SetRotation},
    {"RR", [](HpglState& p) { DrawRectangle(p, Coordinates::Relative, Paint::Fill); }},
    {"SA", [](HpglState& p) { p.out.Emit(op::SelectFont{kAlternateFont}); }},
    {"SC", SetUserScale},
    {"SI", SetAbsoluteSize},
    {"SP", SelectPen},
    {"SR", SetRelativeSize},
    {"SS", [](HpglState& p) { p.out.Emit(op::SelectFont{kStandardFont}); }},
    {"TL", SetTickLengths},
    {"UC", DrawUserCharacter},
    {"WG", [](HpglState& p) { DrawWedge(p, Paint::Fill); }},
    {"XT", DrawXTick},
    {"YT", DrawYTick},
};

constexpr std::pair<char, char> LettersOf(const Command& command) {
    return {command.mnemonic[0], command.mnemonic[1]};
}

// A row out of order stops the build here; otherwise the search could miss a command at run time.
// A repeated mnemonic would still pass, and the search would then find its first row.
static_assert(std::ranges::is_sorted(kCommands, {}, LettersOf));

Handler* FindHandler(Mnemonic mnemonic) {
    const std::pair letters{mnemonic.first, mnemonic.second};
    const Command* found = std::ranges::lower_bound(kCommands, letters, {}, LettersOf);
    // The search gives the first row not below the letters, which for an unknown command is a
    // neighbour or the end. XX, for example, lands on YT, fails the comparison and yields null.
    return found != std::end(kCommands) && LettersOf(*found) == letters ? found->run : nullptr;
}

void BeginPlot(HpglState& plotter) {
    // The size has to be stored first, since EmitCharSize reads it from the state.
    plotter.charSize = DefaultCharSize(plotter);
    EmitCharSize(plotter);
    plotter.out.Emit(op::TextAngle{plotter.direction});
    plotter.out.Emit(op::SelectFont{kStandardFont});
    plotter.out.Emit(op::FillStyle{FillStyle::Solid});
    plotter.out.Emit(op::BkColorIndex{kPaperIndex});
}

// A sheet may be blank only when the file has commands and all of them are known.
Status HpglInterpret(HpglState& plotter) {
    Poller poller{kCommandsPerPoll};
    bool knownSeen = false;
    BeginPlot(plotter);
    while (const auto mnemonic = plotter.in.NextCommand()) {
        // The conditional below chooses which flag to set: `knownSeen` when there is a handler,
        // `passedOver` when there is none. An unknown command does not stop the reading.
        Handler* const handler = FindHandler(*mnemonic);
        (handler ? knownSeen : plotter.passedOver) = true;
        if (handler)
            handler(plotter);
        QV_TRY(poller.Poll(plotter.out));
    }
    // The loop also ends when the stream fails, so that is reported before the content is judged;
    // a broken read would otherwise pass for the wrong flavour.
    QV_TRY(ReadFailure(*plotter.source.stream));
    // Ink outweighs unknown commands. Without ink, a file of IN and SP finishes as a blank sheet,
    // but adding an unknown XX makes it the wrong flavour.
    return plotter.drew || (knownSeen && !plotter.passedOver) ? plotter.out.Finish() : Status::WrongFlavour;
}

void CropSheet(const Reach& framed, int& origin, int& size) {
    // Rounding outwards keeps the whole reach inside: 10.4 to 20.2 gives origin 10 and size 11.
    // The size is at least 1 even if both ends round to the same unit.
    origin = Saturate<std::int16_t>(std::floor(framed.low));
    size = std::max(1, Saturate<std::int16_t>(std::ceil(framed.high)) - origin);
}

void GrowSheet(const Reach& drawn, int& origin, int& size) {
    // The reach must not be empty, because its infinite bounds have no int value; FitSheet returns
    // early in that case.
    GrowToHold(origin, size, static_cast<int>(drawn.low), static_cast<int>(drawn.high));
}

void FitSheet(const HpglState& plotter, Device& source) {
    if (plotter.extents.IsEmpty() || (plotter.tracking == Tracking::Ink && !plotter.drew))
        return;
    if (plotter.tracking == Tracking::Ink) {
        const Extents framed = FramedDrawing(plotter.extents);
        CropSheet(framed.x, source.x, source.width);
        CropSheet(framed.y, source.y, source.height);
    } else {
        GrowSheet(plotter.extents.x, source.x, source.width);
        GrowSheet(plotter.extents.y, source.y, source.height);
    }
}

}  // namespace
}  // namespace hpgl

Status HpglOpen(Device& source) {
    using namespace hpgl;
    source.key = "PGL";
    DescribeSheet(source, kCaps, kSheetWidth, kSheetHeight, DeviceFlag::YUp);
    SetPenPalette(source, kPlotterPens);
    // Fonts are added before interpreting, since BeginPlot already measures the standard face on
    // this source.
    FontAdd(source, "STANDARD", kStandardFont);
    FontAdd(source, "ALTERNATE", kAlternateFont);

    HpglState plotter{source};
    // OFF, also assumed when the tag is absent, starts the extents at the full sheet, so the final
    // box takes that in as well as the drawing. ON starts them empty and crops to ink. Any other
    // value leaves tracking and extents at their defaults.
    const std::string crop = TagGet(*source.tags, "PGLMINMAX").value_or("OFF");
    if (crop == "ON")
        plotter.tracking = Tracking::Ink;
    else if (crop == "OFF")
        plotter.extents = {.x = {0, kSheetWidth}, .y = {0, kSheetHeight}};
    QV_TRY(HpglInterpret(plotter));
    FitSheet(plotter, source);
    return Status::Ok;
}

}  // namespace qv
