// DXF drawings in text form. Coordinates leave as 3-D reals, and blocks as definitions and inserts, so that views and
// transforms are applied later.

#include "readers/cad/cad_readers.h"
#include "readers/cad/dxf/state.h"

namespace qv {
namespace dxf {
namespace {

// In CVT.RES.
constexpr std::uint16_t kClassTableId = 13;
constexpr std::uint16_t kPalette16Id = 15;
constexpr std::uint16_t kPalette256Id = 16;

constexpr std::uint16_t kWhiteIndex = 8;
constexpr int kDotMode = 0;  // The point mode that draws points as dots.
// A drawing narrower than this counts as having no width.
constexpr double kNoWidth = 1e-10;

// Points leave with their depth through Float3D, whereas character sizes, line widths and arcs
// stay flat through Float2D.
constexpr Cap kCaps[] = {{Float3D(Gop::MoveTo)},
                         {Float3D(Gop::LineTo)},
                         {Float3D(Gop::Polygon)},
                         {Float3D(Gop::Polyline)},
                         {Gop::Text},
                         {Gop::TextAlign, 0x1707},
                         {Gop::SelectFont},
                         {Float2D(Gop::CharSize)},
                         {Gop::LineColorIndex},
                         {Gop::TextAngle, 3},
                         {Float2D(Gop::LineWidth)},
                         {Float2D(Gop::Arc)},
                         {Gop::LineStyle},
                         {Gop::CharUpAngle, 3},
                         {Gop::CharAngle, 3},
                         {Gop::Palette},
                         {Gop::FillStyle},
                         {Gop::FillColorIndex},
                         {Gop::BlockDef},
                         {Gop::PathBegin},
                         {Gop::PathEnd},
                         {Gop::BlockEnd},
                         {Gop::BlockInsert},
                         {Float3D(Gop::ExtrudedQuad)},
                         {Float3D(Gop::Cylinder)},
                         {Float3D(Gop::ExtrudedPoly)},
                         {Float3D(Gop::Mesh)},
                         {Gop::Transform}};

Status LoadPalette(Device& source, std::uint16_t id, int bits) {
    ByteVector triples;
    QV_TRY(LoadResource(source, id, triples));
    source.bits = bits;
    source.palette = PaletteFromBytes(triples);
    // The palette gets exactly 2^bits entries, 16 for 4 bits and 256 for 8, whatever the length of
    // the resource.
    source.palette.resize(std::size_t{1} << bits);
    return Status::Ok;
}

// The tags hold percentages: 80 becomes the factor 0.8, and 0 becomes 1, which changes nothing. A
// negative advance is first raised to 0 and so also ends as 1.
DxfTextFactors ReadTextFactors(const TagList& tags) {
    const auto factor = [](double percent) { return percent != 0 ? percent / 100 : 1; };
    return {.width = factor(TagGetDouble(tags, "DXFTW")),
            .height = factor(TagGetDouble(tags, "DXFTH")),
            .advance = factor(std::max(0.0, TagGetDouble(tags, "DXF???TXTW")))};
}

Status DxfReadTables(DxfState& state) {
    // The caller must have checked that the file has a TABLES section, since the position is
    // dereferenced here.
    QV_TRY(state.in.EnterSection(*state.sections.tables));
    while (!state.in.AtSectionEnd()) {
        QV_TRY(state.ReadRecord());
        state.tables.Add(state.record, state.source);
    }
    return Status::Ok;
}

// Reads the drawing for its extents alone.
Status MeasureDrawing(DxfState& state, Extents& drawn) {
    std::unique_ptr<OpStream> scratch;
    QV_TRY(OpStreamCreate(scratch));
    // The operators of this pass go to a scratch stream that lives only until the function
    // returns, so the real stream must be back in place before then.
    OpStream* const kept = std::exchange(state.source.opStream, scratch.get());
    // The status is kept rather than returned at once, so that a failed reading also restores the
    // stream.
    const Status status = DxfReadDrawing(state, drawn);
    state.source.opStream = kept;
    // The attributes that the emitter remembers went to the scratch stream. The real one has not
    // had them, so they must be sent again.
    state.out.ForgetAll();
    return status;
}

// Point marks that are a share of the picture's width take that of the drawing itself, when the header does not
// give one. A dot has no size, and a drawing without width keeps the default.
Status SizePointMarks(DxfState& state) {
    DxfHeader& header = state.header;
    if (!header.extentsFromData || !header.pointShare || header.pointMode == kDotMode)
        return Status::Ok;
    Extents drawn;
    QV_TRY(MeasureDrawing(state, drawn));
    // The width is taken as the view shows it, because a view that turns the drawing changes its
    // extent along x.
    const double width = (header.view ? MapExtents(drawn, *header.view) : drawn).x.Length();
    // A width of 200 and a share of 0.05 give marks of size 10.
    if (width >= kNoWidth)
        header.pointSize = DoubleToFloat(width * *header.pointShare);
    return Status::Ok;
}

// Goes through the drawing once, or twice when point marks need its width first. The class table
// is loaded before any record is read, as it decides what each group code means.
Status DxfReadFile(Device& source) {
    DxfState state{source};
    state.textFactors = ReadTextFactors(*source.tags);
    QV_TRY(LoadResource(source, kClassTableId, state.classes));
    QV_TRY(DxfFindSections(*source.stream, state.sections));
    QV_TRY(DxfReadHeader(state));
    if (state.sections.tables)
        QV_TRY(DxfReadTables(state));
    // This has to follow the tables, whose layers the measuring pass looks up, and precede the
    // real pass, which draws the points at the size found here.
    QV_TRY(SizePointMarks(state));
    Extents drawn;
    QV_TRY(DxfReadDrawing(state, drawn));
    // The extents gathered while drawing replace those of the header when it gives none or when
    // the drawing does not agree with them.
    if (state.header.extentsFromData || DxfMissesStatedExtents(state, drawn))
        DxfFitToData(state, drawn);
    return state.out.Finish();
}

}  // namespace

Status DxfLoadPalette16(Device& source) {
    return LoadPalette(source, kPalette16Id, 4);
}

// Called in the middle of a drawing, when an entity's colour lies beyond the palette in force:
// colour 30 does not fit in 16 entries. The palette then stays large for the rest of the file.
Status DxfLoadPalette256(Device& source) {
    return LoadPalette(source, kPalette256Id, 8);
}

}  // namespace dxf

Status DxfOpen(Device& source) {
    using namespace dxf;
    source.key = "DXF";
    DescribeSheet(source, kCaps, 0, 0, DeviceFlag::YUp);
    // The small palette must be in place before the file is read, because the entity code compares
    // each colour with the palette's size to decide whether the large one is needed.
    QV_TRY(DxfLoadPalette16(source));
    // The black entry is also the colour that the entity code starts with, kDefaultColour.
    source.paletteInfo = {.componentBits = kComponentBits,
                          .flags = {PaletteFlag::Indexed, PaletteFlag::Custom, PaletteFlag::Direct},
                          .blackIndex = kDefaultColour,
                          .whiteIndex = kWhiteIndex};
    DxfAddStandardFonts(source);
    return DxfReadFile(source);
}

}  // namespace qv
