// The colour model of a CGM, and the elements that select colours by it.

#include "raster/colour.h"
#include "readers/metafile/cgm/state.h"

namespace qv {
namespace {

constexpr int kFullLevel = 255;

// Any precision other than 8 is read as 16 bits.
int ReadComponent(const CgmColourModel& model, FieldReader& in) {
    return model.precision == 8 ? in.U8() : in.U16();
}

std::array<int, 3> ReadComponents(const CgmColourModel& model, FieldReader& in) {
    // The braces fix the order of the reads as red, green, blue. As arguments of an ordinary call
    // they could be read in any order.
    return {ReadComponent(model, in), ReadComponent(model, in), ReadComponent(model, in)};
}

Rgb ReadDirectColour(const CgmColourModel& model, FieldReader& in) {
    const std::array<int, 3> values = ReadComponents(model, in);
    const auto level = [&](int channel) {
        // Levels are stretched from the declared range to 0 to 255: with a range of 0 to 63, a
        // value of 21 gives 21 * 255 / 63 = 85. An empty range would divide by zero, so the value
        // is then used as it stands.
        const int range = model.highest[channel] - model.lowest[channel];
        return static_cast<std::uint8_t>(range == 0 ? values[channel]
                                                    : (values[channel] - model.lowest[channel]) * kFullLevel / range);
    };
    return {level(0), level(1), level(2)};
}

// A word above the limit is taken for an 8-bit index whose pad byte was counted in the element's length.
int ReadIndex(FieldReader& in, int limit) {
    const int index = in.Remaining() == 1 ? in.U8() : in.U16();
    // With a limit of 255, the bytes 07 00 read as 1792, which is too high, and the shift gives
    // index 7.
    return index > limit ? index >> 8 : index;
}

void ReadColourTable(CgmState& cgm, FieldReader& in) {
    int index = 0;
    // GB files have no starting index, and their entries count from 0. Elsewhere the size tells
    // its width: colours take a multiple of 3 bytes, so 2 bytes over mean a 16-bit index and 1
    // over an 8-bit one.
    if (!cgm.producer.Has(CgmProducer::Gb))
        index = in.Remaining() % 3 == 2 ? in.U16() : in.U8();
    for (; std::in_range<std::uint16_t>(index); ++index) {
        const Rgb colour = ReadDirectColour(cgm.colours, in);
        // Running out of data is the normal end of the table, and a colour cut short is not
        // stored.
        if (!in.Ok())
            break;
        cgm.colours.table[index] = colour;
    }
}

// Some GSS drivers write levels on a much smaller scale than they declare.
void BrightenDimTable(std::map<int, Rgb>& table) {
    constexpr int kDimmestUsable = 51;
    int brightest = 0;
    for (const auto& [index, colour] : table)
        brightest = std::max({brightest, +colour.red, +colour.green, +colour.blue});
    if (brightest == 0 || brightest >= kDimmestUsable)
        return;
    // The brightest level becomes 255 and the rest keep their proportion. If it was 15, everything
    // is multiplied by 17.
    for (auto& [index, colour] : table)
        colour = Blend(kBlack, colour, kFullLevel, brightest);
}

Rgb ReadColour(CgmState& cgm, FieldReader& in) {
    CgmColourModel& model = cgm.colours;
    // The first use of a colour is the moment when the table has been read but not yet consulted.
    // The flag is set for every producer, and the brightening runs at most once.
    if (!std::exchange(model.inUse, true) && cgm.producer.Has(CgmProducer::Gss))
        BrightenDimTable(model.table);
    if (model.direct)
        return ReadDirectColour(model, in);

    const int black = cgm.source.paletteInfo.blackIndex;
    int index = ReadIndex(in, model.maxIndex);
    // An index still too high after ReadIndex is drawn in the black entry.
    if (index > model.maxIndex)
        index = black;
    if (const auto entry = model.table.find(index); entry != model.table.end())
        return entry->second;
    // The file's own table comes first, then the drawing's palette, and the black entry if that is
    // too short as well.
    return cgm.source.palette[index < std::ssize(cgm.source.palette) ? index : black];
}

// Whatever has no colour of its own is then drawn in the one that stands out best.
void SetBackground(CgmState& cgm, Rgb background) {
    cgm.out.Emit(op::PageColor{background});
    PaletteInfo& info = cgm.source.paletteInfo;
    // The two indices stand for page and ink, not for white and black as such: on a dark page
    // blackIndex points at a light colour.
    info.whiteIndex = PaletteNearest(background, cgm.source);
    info.blackIndex = PaletteNearest(Complement(background), cgm.source);
    const Rgb ink = cgm.source.palette[info.blackIndex];
    // Colours selected before the background are overwritten, so the file has to choose its own
    // after it.
    cgm.line.colour = cgm.edge.colour = cgm.marker.colour = cgm.text.colour = cgm.fill.colour = ink;
    CgmEmitFillColour(cgm);
}

}  // namespace

void CgmEmitFillColour(CgmState& cgm) {
    // Density matters to hatches alone. At 25 percent the fill is three parts white to one part of
    // its colour.
    const int density = cgm.fill.interior == CgmInterior::Hatch ? cgm.fill.densityPercent : 100;
    cgm.out.Set(op::FillColor{Blend(cgm.fill.colour, kWhite, 100 - density, 100)});
}

// Precision has to be known before any element that holds direct colours, because it sets how many
// bytes each component takes.
void CgmSetColour(CgmState& cgm, CgmElement element, FieldReader& in) {
    constexpr int kLargestTable = 256;
    CgmColourModel& model = cgm.colours;
    switch (element) {
    case CgmElement::ColourPrecision: model.precision = in.U16(); break;
    case CgmElement::MaximumColourIndex: model.maxIndex = ReadIndex(in, kLargestTable); break;
    case CgmElement::ColourSelectionMode: model.direct = in.U16() != 0; break;
    case CgmElement::ColourValueExtent:
        model.lowest = ReadComponents(model, in);
        model.highest = ReadComponents(model, in);
        break;
    case CgmElement::ColourTable: ReadColourTable(cgm, in); break;
    case CgmElement::BackgroundColour:
        if (!cgm.producer.Has(CgmProducer::Micrografx))
            SetBackground(cgm, ReadDirectColour(model, in));
        break;
    case CgmElement::LineColour: cgm.line.colour = ReadColour(cgm, in); break;
    case CgmElement::EdgeColour: cgm.edge.colour = ReadColour(cgm, in); break;
    case CgmElement::MarkerColour: cgm.marker.colour = ReadColour(cgm, in); break;
    case CgmElement::TextColour: cgm.text.colour = ReadColour(cgm, in); break;
    case CgmElement::FillColour:
        cgm.fill.colour = ReadColour(cgm, in);
        // The fill colour is emitted at once, while the other colours wait in the state until
        // something is drawn with them.
        CgmEmitFillColour(cgm);
        break;
    default: break;
    }
}

}  // namespace qv
