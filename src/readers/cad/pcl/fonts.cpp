// Choosing the font of PCL text: a soft font by its id or by its traits, or else the default typeface.

#include "base/path.h"
#include "readers/cad/pcl/printer.h"

namespace qv::pcl {
namespace {

// Keeps what the job asks for (the primary and secondary choices) apart from the font in use
// (printer.font and printer.typeface). Trait commands change a choice and set traitsChanged, and
// PrepareFont makes the search later, while a choice by id takes effect at once. Both ways end in
// SfRegSelect, which has UseFont open the typeface and SizeSoftFont set the cell and the spacing.
// Shift out saves the font in use, and shift in brings back the primary one.
constexpr Units kDefaultCellWidth = kUnitsPerInch / 10;
constexpr Units kUnitsPerQuarterDot = kUnitsPerDot / 4;
constexpr Units kUnitsPerPoint = kUnitsPerInch / 72;
// Smaller differences between the stated cell and the real glyph width are ignored.
constexpr int kCellTolerance = 2;  // In dots.
constexpr int kDefaultFontValue = 3;
constexpr std::string_view kSymbolSetLetters = "ABDEFGIJKLMNOQSU";

// What a font on the wrong side of the wanted value costs.
constexpr int kWrongSide = 0x8000;
constexpr int kWrongWeightSide = 500;

// How far a font is from what is wanted. Each figure only decides between fonts that are equal in those before it.
std::array<int, 7> Misfit(const PclState& printer, const SoftFontDesc& font) {
    const FontTraits& want = printer.primary.traits;
    const FontTraits& has = font.traits;
    // The costs are graded so that one sum keeps their order: a wrong orientation (6) outweighs
    // the worst symbol set and a wrong spacing together (4 + 1), and any wrong symbol set
    // outweighs the spacing.
    const int symbols = has.symbolSet == want.symbolSet ? 0 : has.symbolSet == printer.previousSymbolSet ? 2 : 4;
    // Pitch is a width in quarter dots, so a larger value is a wider font. If 100 is wanted, 90
    // costs 10 but 110 costs 10 + 0x8000: too narrow is better than too wide.
    const int pitch = std::abs(want.pitch - has.pitch) + (want.pitch > 0 && has.pitch > want.pitch ? kWrongSide : 0);
    // For a wanted weight of 0, a font of weight 3 costs 3, but one of weight -1 costs 501.
    const bool weightOnWrongSide = want.weight >= 0 ? has.weight < want.weight : has.weight > want.weight;
    // Arrays compare element by element, which gives the order of importance. The last figure
    // settles ties in favour of the lowest id above the reserved ones.
    return {(has.orientation == want.orientation ? 0 : 6) + symbols + (has.spacing != want.spacing),
            has.IsProportional() ? 0 : pitch,
            std::abs(has.height - want.height),
            has.style != want.style,
            std::abs(has.weight - want.weight) + (weightOnWrongSide ? kWrongWeightSide : 0),
            (has.typeface != want.typeface) + (IsReservedFontId(font.id) ? 2 : 0),
            std::abs(font.id - kLastReservedFontId) + (font.id <= kLastReservedFontId ? kWrongSide : 0)};
}

void EmitCharSize(PclState& printer, op::CharSize size) {
    printer.font.size = size;
    printer.out.Set(size);
}

// The font table, and the tag that names the typeface, are how later stages find the font.
void ListFont(PclState& printer, std::int16_t id, const std::string& typefaceName) {
    const std::string name = FontBaseName(typefaceName).substr(0, kMaxFontName);
    // Each id is listed once, although UseFont comes here every time a font is opened.
    if (FontFindById(printer.source, id))
        return;
    FontAdd(printer.source, name, id);
    TagSet(*printer.source.tags, "PCLSF" + name, typefaceName);
}

void SizeSoftFont(PclState& printer) {
    // Needs a selected soft font; callers check printer.font.record or have just set it.
    const SoftFontDesc& desc = *printer.SoftFont();
    const TpfHeader& header = printer.typeface.Header();
    // A pitch of 120 quarter dots makes columns of 30 dots, unless the job has set the column
    // width itself.
    if (desc.traits.pitch != 0 && !printer.hmiStated)
        printer.hmi = kUnitsPerQuarterDot * desc.traits.pitch;
    // A reserved font takes the cell width that is already in force instead of one of its own.
    if (IsReservedFontId(desc.id))
        return SetCellWidth(printer, printer.font.cellWidth);
    // With a stated cell of 30 dots, glyphs 31 wide keep the 30, but glyphs 40 wide make the cell
    // 40.
    const bool cellFits = std::abs(header.width - desc.cellWidth) <= kCellTolerance;
    printer.font.cellWidth = kUnitsPerDot * (cellFits ? desc.cellWidth : header.width);
    // Only a font chosen by id sets the line spacing; a choice by traits leaves it alone.
    if (printer.font.chosenById)
        printer.vmi = kUnitsPerDot * header.height;
    EmitCharSize(printer, {header.width, header.height});
}

void SfRegSelect(PclState& printer, SoftFontIndex record) {
    printer.font.traitsChanged = false;
    // The typeface is opened again only for another record, but the size is set every time, as it
    // may have changed in between.
    if (printer.font.record != record) {
        printer.font.record = record;
        // Characters downloaded from now on, without a new id, go to the selected font. The record
        // must be set first, since SoftFont() looks it up.
        printer.downloadId = printer.SoftFont()->id;
        UseFont(printer);
    }
    SizeSoftFont(printer);
}

// Of fonts that fit equally well, this file's own come first.
void SelectByTraits(PclState& printer) {
    const std::vector<SoftFontIndex> candidates = SfRegOriginals(printer.registry);
    // Without candidates the font in use stays, and traitsChanged stays set for the next attempt.
    if (candidates.empty())
        return;
    // A proportional choice has no fixed pitch to compare, so the last one known from a
    // fixed-pitch font stands in.
    if (printer.primary.traits.IsProportional())
        printer.primary.traits.pitch = printer.savedPitch;
    const SoftFontIndex best = std::ranges::min(candidates, {}, [&](SoftFontIndex index) {
        const SoftFontDesc& font = printer.registry.records[index];
        // The second half counts only when all seven figures are equal; false sorts before true.
        return std::pair{Misfit(printer, font), font.sourcePath != printer.sourcePath};
    });
    const FontTraits& traits = printer.registry.records[best].traits;
    // Remembered for the next search, where a font with this symbol set costs 2 instead of 4.
    printer.previousSymbolSet = traits.symbolSet;
    if (!traits.IsProportional())
        printer.savedPitch = traits.pitch;
    SfRegSelect(printer, best);
}

// This file's font of that id, or else one that another file has left.
std::optional<SoftFontIndex> FindFont(PclState& printer, std::optional<int> id) {
    // A font still being downloaded gets its entry in fontsDefined only here.
    FinishDownload(printer);
    if (!id)
        return std::nullopt;
    if (const auto defined = printer.fontsDefined.find(*id); defined != printer.fontsDefined.end())
        return defined->second;
    const auto own = SfRegFind(printer.registry, *id, printer.sourcePath);
    return own ? own : SfRegFind(printer.registry, *id);
}

bool SelectById(PclState& printer, std::optional<int> id) {
    // If nothing is found the font in use is left untouched, and the caller learns of it from the
    // result.
    const auto record = FindFont(printer, id);
    if (record) {
        printer.font.chosenById = true;
        SfRegSelect(printer, *record);
    }
    return record.has_value();
}

// The secondary font is of no concern until SO makes it the one in use.
bool AffectsText(const PclState& printer, const FontChoice& choice) {
    // fontBeforeShift is set by shift out and cleared by shift in, so it also tells which of the
    // two is in force.
    return &choice == &printer.primary || printer.fontBeforeShift;
}

void RememberSymbolSet(PclState& printer, const FontChoice& choice) {
    if (&choice == &printer.primary)
        printer.previousSymbolSet = choice.traits.symbolSet;
}

void ChooseById(PclState& printer, FontChoice& choice, int id) {
    // Kept even if no such font exists yet, because the shifts look the id up again.
    choice.id = id;
    if (const auto record = FindFont(printer, id)) {
        // A copy, since its pitch may be changed below without touching the catalogue.
        FontTraits traits = printer.registry.records[*record].traits;
        RememberSymbolSet(printer, choice);
        // A proportional font keeps the pitch asked for before; a fixed one brings its own, and
        // the earlier pitch is saved.
        if (traits.IsProportional())
            traits.pitch = choice.traits.pitch;
        else
            printer.savedPitch = choice.traits.pitch;
        choice.traits = traits;
    }
    if (AffectsText(printer, choice)) {
        // Set even if the id is unknown; PrepareFont then leaves the font as it is instead of
        // searching by traits.
        printer.font.chosenById = true;
        SelectById(printer, id);
    }
}

bool Choose(PclState& printer, FontChoice& choice, const Parameter& parameter) {
    if (parameter.letter == 'X') {
        ChooseById(printer, choice, parameter.Int());
    } else if (parameter.letter == '@' && parameter.Int() == kDefaultFontValue) {
        RememberSymbolSet(printer, choice);
        choice.traits = {};
    } else if (kSymbolSetLetters.find(parameter.letter) != std::string_view::npos) {
        RememberSymbolSet(printer, choice);
        // The number takes the upper bits and the letter the lower five: 8U is 8 * 32 + 21 = 277.
        choice.traits.symbolSet = static_cast<std::uint16_t>(parameter.Int() * 32 + parameter.letter - '@');
        // chosenById is left alone, so a new symbol set by itself does not displace a font chosen
        // by id.
        printer.font.traitsChanged = printer.font.traitsChanged || AffectsText(printer, choice);
    } else {
        return false;
    }
    return true;
}

// Selection goes by the primary traits, so the size of a secondary font in use goes there too.
void SetPitch(PclState& printer, FontChoice& choice, double perInch) {
    const int hundredths = static_cast<int>(100 * perInch);
    // Guards the divisions below; anything under a hundredth of a character to the inch counts as
    // nothing.
    if (hundredths <= 0)
        return;
    // Kept as a width in quarter dots: 10 to the inch gives 120000 / 1000 = 120, which is 30 dots.
    choice.traits.pitch = Saturate<std::uint16_t>(DivideRoundingUp(100 * 4 * kDotsPerInch, hundredths));
    if (AffectsText(printer, choice)) {
        printer.primary.traits.pitch = choice.traits.pitch;
        SetCellWidth(printer, ToUnits(kUnitsPerInch / perInch));
        // The columns are those of the new pitch, unless the job has set their width itself.
        if (!printer.hmiStated)
            printer.hmi = printer.font.cellWidth;
    }
}

void SetHeight(PclState& printer, FontChoice& choice, double points) {
    // Also in quarter dots: 12 points come to 3617 / 18, about 200, which is 50 dots.
    choice.traits.height = Saturate<std::uint16_t>((kDotsPerInch * points + 17) / 18);
    if (AffectsText(printer, choice)) {
        printer.primary.traits.height = choice.traits.height;
        EmitCharSize(printer, {ToDots(printer.font.cellWidth), ToDots(ToUnits(kUnitsPerPoint * points))});
    }
}

bool SetTraits(PclState& printer, FontChoice& choice, const Parameter& parameter) {
    const auto byte = static_cast<std::uint8_t>(parameter.Int());
    switch (parameter.letter) {
    case 'P': choice.traits.spacing = byte; break;
    case 'H': SetPitch(printer, choice, parameter.Real()); break;
    case 'V': SetHeight(printer, choice, parameter.Real()); break;
    case 'S': choice.traits.style = byte; break;
    // A negative weight survives the detour through the unsigned byte: -3 becomes 253 and then -3
    // again.
    case 'B': choice.traits.weight = static_cast<std::int8_t>(byte); break;
    case 'T': choice.traits.typeface = byte; break;
    default: return false;
    }
    if (AffectsText(printer, choice)) {
        // The search is put off until PrepareFont, so several traits in a row cost only one.
        printer.font.traitsChanged = true;
        printer.font.chosenById = false;
    }
    return true;
}

// A bitmap typeface can only be used as the soft font that it belongs to.
Status OpenStatedTypeface(PclState& printer, std::string& name) {
    TpfFont& font = printer.defaultTypeface;
    if (FontOpen(name, font) != Status::Ok) {
        DeviceWarn(printer.source, Warning::PclDefaultFontMissing);
    } else if (!font.IsBitmap()) {
        return Status::Ok;
    } else {
        // The height must be read now, because the same object is opened again with the default
        // typeface below.
        printer.vmi = kUnitsPerDot * font.Header().height;
        printer.font.record = SfRegFindFile(printer.registry, name);
        // A bitmap typeface that is not in the catalogue cannot be used directly, so a font is
        // searched for by traits instead.
        printer.font.traitsChanged = !printer.font.record;
    }
    // The caller lists the typeface under this name, so it has to match the one that was opened.
    name = FontBaseName(kDefaultTypeface);
    return FontOpen(kDefaultTypeface, font);
}

}  // namespace

bool SetPrimaryTraits(PclState& printer, const Parameter& parameter) {
    // 'W' carries a character's data on the primary side and a font header on the secondary side;
    // both need the data taken from the input.
    if (parameter.letter != 'W')
        return SetTraits(printer, printer.primary, parameter);
    DownloadCharacter(printer, printer.in.TakeData(parameter));
    return true;
}

bool SetSecondaryTraits(PclState& printer, const Parameter& parameter) {
    if (parameter.letter != 'W')
        return SetTraits(printer, printer.secondary, parameter);
    DownloadFontHeader(printer, printer.in.TakeData(parameter));
    return true;
}

bool ChoosePrimary(PclState& printer, const Parameter& parameter) {
    return Choose(printer, printer.primary, parameter);
}

bool ChooseSecondary(PclState& printer, const Parameter& parameter) {
    return Choose(printer, printer.secondary, parameter);
}

Status OpenDefaultTypeface(PclState& printer) {
    const std::string stated = TagGet(*printer.source.tags, "PCLSFDEFAULT").value_or(std::string{kDefaultTypeface});
    std::string name = PathGetDir(stated) + FontBaseName(stated);
    QV_TRY(OpenStatedTypeface(printer, name));
    ListFont(printer, kDefaultFontId, name);

    const TpfHeader& header = printer.defaultTypeface.Header();
    // Columns are those of the printer's own font, ten to the inch, however wide the blank of the face that draws it.
    printer.hmi = kDefaultCellWidth;
    // Set before UseFont, which emits the size along with the font.
    printer.font.cellWidth = printer.hmi;
    printer.font.size = {ToDots(printer.hmi), header.height};
    UseFont(printer);
    if (printer.font.record)
        SizeSoftFont(printer);
    printer.lastAdvance = printer.hmi;
    return printer.out.Result();
}

void ShiftOut(PclState& printer) {
    // A second shift out must not overwrite the saved primary font with the secondary one.
    if (!printer.fontBeforeShift)
        printer.fontBeforeShift = printer.font;
    SelectById(printer, printer.secondary.id);
}

// A primary font that was not chosen by its id comes back as it was.
void ShiftIn(PclState& printer) {
    // Cleared first, so that from here on the secondary choice no longer affects the text.
    const auto before = std::exchange(printer.fontBeforeShift, std::nullopt);
    if (!SelectById(printer, printer.primary.id) && before) {
        // Restores the description only; UseFont then opens the typeface that goes with it.
        printer.font = *before;
        UseFont(printer);
    }
}

void SetCellWidth(PclState& printer, Units width) {
    printer.font.cellWidth = width;
    EmitCharSize(printer, {ToDots(width), printer.typeface.Header().height});
}

// A soft font may be selected before it has any characters.
void UseFont(PclState& printer) {
    // The default typeface is in place first and remains so when no soft font is selected.
    printer.typeface = printer.defaultTypeface;
    std::int16_t id = kDefaultFontId;
    if (const SoftFontDesc* desc = printer.SoftFont()) {
        const Status opened = FontOpen(desc->fileName, printer.typeface);
        printer.out.Keep(opened == Status::EmptySoftFont ? Status::Ok : opened);
        printer.downloadedFontUsed = printer.downloadedFontUsed || !IsReservedFontId(desc->id);
        // Later stages know the font by its catalogue index, not by the id that the job uses.
        id = static_cast<std::int16_t>(*printer.font.record);
        ListFont(printer, id, desc->fileName);
    }
    printer.out.Emit(op::SelectFont{id});
    printer.out.Emit(printer.font.size);
}

void PrepareFont(PclState& printer) {
    // A font just downloaded must be in the catalogue before it can take part in the choice, and
    // it may have grown, which is why one chosen by id is sized again.
    FinishDownload(printer);
    if (printer.font.chosenById && printer.font.record)
        SizeSoftFont(printer);
    else if (!printer.font.chosenById && printer.font.traitsChanged)
        SelectByTraits(printer);
}

}  // namespace qv::pcl
