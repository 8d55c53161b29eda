// Runs a drawing through the translator and the rasterise step.

#include "drawing_rig.h"

#include "raster/band_access.h"
#include "raster/colour.h"
#include "raster/palette.h"
#include "vector/scan/rasterise_step.h"
#include "vector/xlat/translator.h"

namespace qv {
namespace {

constexpr Cap kPagedBands[] = {{Gop::PixmapBand}, {Gop::Page}};

// Given to Pipeline to open the destination. The requested depth is raised to one that the writer
// keeps: 1 stays 1, 2 to 4 become 4, 5 to 8 become 8, and anything deeper becomes
// kDirectColourDepth.
Status OpenRasterWriter(Device& source, Device& dest) {
    dest.capList = kPagedBands;
    dest.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown};
    dest.bits = dest.bits == 1 ? 1 : dest.bits <= 4 ? 4 : dest.bits <= 8 ? 8 : kDirectColourDepth;
    // Cleared before the early return, so that a depth above kMaxPaletteDepth is left without a
    // palette.
    dest.palette.clear();
    dest.paletteInfo = {};
    if (dest.bits > kMaxPaletteDepth)
        return Status::Ok;
    dest.paletteInfo.flags = PaletteFlag::Indexed;
    return PaletteBuildDest(source, dest);
}

// Begin opens a page and notes its palette; the Put calls that follow append to the last page in
// the list.
class PageCollector final : public Step {
public:
    Status Begin(Device& picture) override {
        palette_ = picture.palette;
        pages.push_back({picture.width, picture.height, picture.bits, {}});
        return Status::Ok;
    }

    Status Put(GraphOp& op) override {
        Band band;
        QV_TRY(ReadBand(op, band));
        Picture& page = pages.back();
        // Pages are filled by appending, so bands must arrive from the top down without gaps: on a
        // page 10 wide, a band that starts at row 4 needs 40 pixels already stored.
        EXPECT_EQ(page.pixels.size(), static_cast<std::size_t>(band.firstRow) * page.width);
        std::vector<Pixel> row(band.width);
        for (int y = band.firstRow; y < band.firstRow + band.rows; ++y) {
            PixReadRow(band, y, row);
            // With an empty palette a pixel is turned straight into its colour; otherwise it is an
            // index into the palette.
            for (const Pixel pixel : row)
                page.pixels.push_back(palette_.empty() ? RgbOf(pixel) : palette_.at(pixel));
        }
        return Status::Ok;
    }

    std::vector<Picture> pages;

private:
    Palette palette_;
};

}  // namespace

DrawingRig::DrawingRig(int width, int height, std::string_view settings)
    : source{"SRC", settings}, dest{"DST", settings} {
    for (std::uint16_t code = 1; code < kGopCount; ++code)
        sourceCaps.push_back({Gop{code}, static_cast<std::uint16_t>(Gop{code} == Gop::TextAlign ? 0x1F07 : 0)});
    source.capList = sourceCaps;
    source.flags = dest.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    source.width = dest.width = width;
    source.height = dest.height = height;
    source.centreX = width / 2;
    source.centreY = height / 2;
    source.pitchX = source.pitchY = dest.pitchX = dest.pitchY = kDefaultPitch;
    source.bits = 4;
    source.palette = {kWhite, kBlack, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Four bits address 16 entries, so the five named colours are padded to that size. Their order
    // must match kRed, kGreen and kBlue in the header, and blackIndex.
    source.palette.resize(16);
    source.paletteInfo = {.flags = PaletteFlag::Indexed, .blackIndex = 1};
    Add(op::LineColor{kBlack}, op::FillColor{kBlack});
}

// Call it after any change to the source's width or height, because the extents are copied from
// them here. Both sets of flags are replaced, which drops YDown.
void DrawingRig::UseRealCoordinates() {
    source.flags = {DeviceFlag::Vector, DeviceFlag::YUp, DeviceFlag::FloatExtents};
    dest.flags = {DeviceFlag::Vector, DeviceFlag::YUp};
    source.extentSize = {static_cast<float>(source.width), static_cast<float>(source.height), 0};
    source.centreF = {source.extentSize.x / 2, source.extentSize.y / 2, 0};
}

DrawingRig& DrawingRig::Box(Rect box) {
    return Polygon({{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}});
}

RasterResult DrawingRig::Rasterise() {
    // These replace the vector flags from the constructor or UseRealCoordinates, and stay on dest
    // after the call.
    dest.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown};
    PageLayout layout;
    Pipeline pipeline{source, dest, layout, OpenRasterWriter};
    PageCollector collector;
    const std::unique_ptr<Step> step = MakeRasteriseStep(pipeline, collector);
    // A lambda, so that a failing QV_TRY leaves only the run, and the pages gathered until then
    // are still returned with the status.
    const auto run = [&] {
        QV_TRY(source.ops.Rewind());
        QV_TRY(step->Begin(source));
        QV_TRY(ForEachOp(source.ops, [&](GraphOp& op) { return step->Put(op); }));
        return step->Finish();
    };
    const Status status = run();
    return {status, std::move(collector.pages)};
}

std::vector<std::string> DrawingRig::Rows() {
    const RasterResult result = Rasterise();
    EXPECT_OK(result.status);
    // A run may yield no page, and front() must not be called on an empty vector.
    return result.pages.empty() ? std::vector<std::string>{} : result.pages.front().Rows();
}

Status DrawingRig::Translate(std::vector<Cap> accepted) {
    dest.capList = accepted;
    std::unique_ptr<XlatState> translator;
    QV_TRY(source.ops.Rewind());
    QV_TRY(XlatNew(source, dest, translator));
    return XlatRun(*translator);
}

}  // namespace qv
