// The TABLES section of a DXF file.

#include "readers/cad/dxf/tables.h"

#include <cmath>

#include "readers/styles.h"

namespace qv::dxf {
namespace {

// Sorts the records of the TABLES section into layers, line styles and fonts, and answers lookups
// by name. Add files each record under its name in capitals, and the first record of a name stays.
// The lookups go through FindOr, which capitalises in the same way and falls back to a plain
// value. DxfAddStandardFonts has to run before Add, since it replaces the Device's font list, and
// new fonts are numbered from the last one in it.
constexpr std::int16_t kUnknownStyle = -1;

constexpr int kFrozenFlag = 1;
constexpr int kDashGroup = 49;
constexpr int kDashCountGroup = 73;
constexpr int kLastColour = 255;

// The ids of these are their places.
constexpr std::string_view kDxfStyleFontNames[] = {"txt",     "monotxt", "romans",  "romand",  "romanc", "romant",
                                                   "italicc", "italict", "scripts", "scriptc", "greeks", "greekc",
                                                   "gothice", "gothicg", "gothici", "simplex", "complex"};
// The place of "italicc" in the list above; the two must change together.
constexpr std::int16_t kItalicFont = 6;
constexpr std::size_t kMaxFonts = 1024;

// The first that a name contains decides.
constexpr std::pair<std::string_view, std::int16_t> kLineTypeWords[] = {
    {"CONTIN", kSolidLine},       {"DASHED", kDashedLine},   {"HIDDEN", kDashedLine}, {"CENTER", kDashDotLine},
    {"PHANTOM", kDashDotDotLine}, {"DASHDOT", kDashDotLine}, {"DOT", kDottedLine},    {"BORDER", kDashDotLine},
    {"DIVIDE", kDashDotDotLine},  {"SOLID", kSolidLine},
};

std::int16_t StyleOfDashAndGap(const DxfRecord& record) {
    std::vector<double> lengths;
    for (const DxfGroupEntry& entry : record.Numbers()) {
        if (entry.code == kDashGroup)
            lengths.push_back(entry.value);
    }
    // A gap of 0 is caught here too, before it can become a divisor.
    if (lengths.size() < 2 || lengths[1] == 0)
        return kLongDashedLine;
    // The sign is dropped so that gaps may be negative: a dash of 0.5 with a gap of -0.25 gives 2,
    // which is dashed, and a dash of 0 gives 0, which is dotted.
    const double ratio = std::abs(lengths[0] / lengths[1]);
    return ratio >= 3 ? kLongDashedLine : ratio <= 0.1 ? kDottedLine : kDashedLine;
}

std::int16_t ReadLineType(const DxfRecord& record) {
    if (const std::int16_t style = DxfLineType(record.Text(group::kName)); style != kUnknownStyle)
        return style;
    // The name suggested nothing, so the number of dashes and gaps decides: four fit dash, gap,
    // dot, gap, and six have one more dot and gap.
    switch (record.Int(kDashCountGroup)) {
    case 0:
    case 1: return kSolidLine;
    case 2: return StyleOfDashAndGap(record);
    case 4: return kDashDotLine;
    case 6: return kDashDotDotLine;
    default: return kUnknownStyle;
    }
}

// A negative colour, or line type, switches the layer off. DEFPOINTS holds the helper points of dimensions.
DxfLayer ReadLayer(const DxfRecord& record) {
    const int colour = record.Has(group::kColour) ? record.Int(group::kColour) : kDefaultColour;
    const std::string& lineType = record.Text(group::kLineType);
    // A colour out of range is stored as the default: -3 gives 7 on a hidden layer, and 300 gives
    // 7 on one that may still be visible.
    return {.colour = colour >= 0 && colour <= kLastColour ? static_cast<std::int16_t>(colour) : kDefaultColour,
            .lineType = lineType,
            .visible = colour >= 0 && LeadingInteger(lineType) >= 0 && !(record.Int(group::kFlags) & kFrozenFlag) &&
                       !EqualsIgnoringCase(record.Text(group::kName), "DEFPOINTS")};
}

std::int16_t DxfStyleFontId(Device& source, std::string_view name) {
    if (const FontEntry* font = FontFindByName(source, name))
        return font->id;
    if (EqualsIgnoringCase(name, "italic"))
        return kItalicFont;
    if (name.empty() || source.fonts.size() >= kMaxFonts)
        return kPlainFont;
    // Needs a font list that is not empty. Right after the standard fonts, whose last id is 16,
    // the first new font gets 17.
    const auto id = static_cast<std::int16_t>(source.fonts.back().id + 1);
    FontAdd(source, name, id);
    return id;
}

template <class Value>
const Value& FindOr(const std::unordered_map<std::string, Value>& table, std::string_view name, const Value& absent) {
    // The result refers either to the table's entry or to the caller's fallback, so the fallback
    // must outlive its use.
    const auto found = table.find(StrUpr(name));
    return found != table.end() ? found->second : absent;
}

}  // namespace

void DxfTables::Add(const DxfRecord& record, Device& source) {
    // The values below are worked out before the tables look for the name, so a STYLE record with
    // a name already taken can still add its font to the Device.
    const std::string name = StrUpr(record.Text(group::kName));
    if (record.Name() == "LAYER")
        layers_.try_emplace(name, ReadLayer(record));
    else if (record.Name() == "LTYPE")
        lineStyles_.try_emplace(name, ReadLineType(record));
    else if (record.Name() == "STYLE" && !name.empty())
        fonts_.try_emplace(name, DxfStyleFontId(source, record.Text(group::kFontFile)));
}

const DxfLayer& DxfTables::Layer(std::string_view name) const {
    // Static, because a reference to it is returned.
    static const DxfLayer kPlainLayer;
    return FindOr(layers_, name, kPlainLayer);
}

std::int16_t DxfTables::DxfLineTypeStyle(std::string_view name) const {
    // A line type that is in the table but was not recognised gives -1, not the solid line of a
    // missing name.
    return FindOr(lineStyles_, name, kSolidLine);
}

std::int16_t DxfTables::StyleFont(std::string_view name) const {
    return FindOr(fonts_, name, kPlainFont);
}

void DxfAddStandardFonts(Device& source) {
    // "txt" is listed twice, here under the default id and below under id 0.
    source.fonts = {{.id = kDefaultFontId, .name = std::string{kDxfStyleFontNames[0]}}};
    std::int16_t id = 0;
    for (const std::string_view name : kDxfStyleFontNames)
        source.fonts.push_back({.id = id++, .name = std::string{name}});
}

std::int16_t DxfLineType(std::string_view name) {
    // The order of the words matters: "DASHDOT" also contains "DOT", so it has to be tried first.
    for (const auto& [word, style] : kLineTypeWords) {
        if (name.find(word) != std::string_view::npos)
            return style;
    }
    return kUnknownStyle;
}

}  // namespace qv::dxf
