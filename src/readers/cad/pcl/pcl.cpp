// PCL print files: text, soft fonts, uncompressed raster rows and rectangles on letter pages of 300 dpi.

#include "platform/home.h"
#include "readers/cad/cad_readers.h"
#include "readers/cad/pcl/printer.h"

namespace qv {
namespace pcl {
namespace {

// In CVT.RES.
constexpr std::uint16_t kPaletteId = 3;
constexpr std::uint16_t kCapsId = 12;

// Macros may replay this many bytes, and so many more for each byte of the file.
constexpr std::int64_t kMacroAllowance = 1 << 20;
constexpr std::int64_t kMacroAllowancePerByte = 256;
constexpr std::int64_t kMaxNewFonts = 1000;

// Holds what the Device refers to, and takes back the tags that name the job's typefaces.
class PclReader final : public Driver {
public:
    PclReader(const TagList& tags, std::vector<Cap> caps)
        : caps_{std::move(caps)}, defaultTypeface_{TagGet(tags, "PCLSFDEFAULT")} {}

    CapList Caps() const { return caps_; }

    Status Next(Device& source) override {
        source.end = true;
        return Status::Ok;
    }

    Status Close(Device& source) override {
        source.capList = {};
        TagDeleteMatching(*source.tags, "PCLSF");
        if (defaultTypeface_)
            TagSet(*source.tags, "PCLSFDEFAULT", *defaultTypeface_);
        return Status::Ok;
    }

private:
    std::vector<Cap> caps_;
    std::optional<std::string> defaultTypeface_;
};

Status DescribePage(Device& source) {
    ByteVector caps;
    ByteVector palette;
    QV_TRY(LoadResource(source, kCapsId, caps));
    QV_TRY(LoadResource(source, kPaletteId, palette));
    auto reader = std::make_unique<PclReader>(*source.tags, CapsFromBytes(caps));
    source.key = kPclKey;
    DescribeSheet(source, reader->Caps(), kPclPageWidth, kPclPageHeight, DeviceFlag::YDown);
    source.driverState = std::move(reader);
    source.flags.Clear(DeviceFlag::MediumCellFace);
    source.flags.Set({DeviceFlag::PlanarBands, DeviceFlag::HasImages, DeviceFlag::PitchFromFile});
    SetInkPalette(source);
    source.paletteInfo.flags.Set(PaletteFlag::Own);
    source.palette = PaletteFromBytes(palette);
    source.palette.resize(kInkIndex + 1);
    return Status::Ok;
}

Status BeginJob(PclState& printer) {
    printer.setup = ReadPageSetup(*printer.source.tags);
    Reset(printer);
    Emitter& out = printer.out;
    out.Emit(op::Palette{printer.source.palette});
    out.Emit(op::FillStyle{FillStyle::Solid});
    out.Emit(op::LineColorIndex{kInkIndex});
    out.Emit(op::FillColorIndex{kInkIndex});
    out.Emit(op::BkColorIndex{kPaperIndex});
    out.Emit(op::ColorMap{kPaperIndex, Opacity::Transparent});
    EmitPageAttributes(printer);
    return OpenDefaultTypeface(printer);
}

// A job may well draw nothing, as when it only downloads fonts.
Status PrintJob(PclState& printer, std::string_view job) {
    QV_TRY(BeginJob(printer));
    printer.in = PclInput{job};
    printer.allowance = {.macroBytes = kMacroAllowance + kMacroAllowancePerByte * std::ssize(job),
                         .pages = std::ssize(job),
                         .newFonts = kMaxNewFonts};
    PclInterpret(printer);
    RunOverlay(printer);
    FinishDownload(printer);
    QV_TRY(printer.out.Finish());
    return job.empty() || (printer.dropped && !printer.drew) ? Status::WrongFlavour : Status::Ok;
}

// Only a single page without text can be cropped, since the extents of text are not known.
void CropToGraphics(const PclState& printer, Device& source) {
    if (!TagIsExactlyOn(*source.tags, "PCLMINMAX") || printer.page.ejected || printer.page.hasText ||
        printer.extents.IsEmpty())
        return;
    source.x = static_cast<int>(printer.extents.x.low);
    source.y = static_cast<int>(printer.extents.y.low);
    source.width = std::max(1, static_cast<int>(printer.extents.x.Length()));
    source.height = std::max(1, static_cast<int>(printer.extents.y.Length()));
}

}  // namespace
}  // namespace pcl

Status PclOpen(Device& source) {
    using namespace pcl;
    if (!FindFileInAnyCase(ProgramDirectory() + "SOFTFNT.ORG"))
        return Status::PclNotInstalled;
    QV_TRY(DescribePage(source));
    ByteVector job(static_cast<std::size_t>(source.stream->Remaining()));
    QV_TRY(source.stream->ReadExactly(job));

    PclState printer{source};
    static_cast<void>(SfRegOpen(printer.registry, *source.tags));  // A damaged catalogue only lacks some fonts.
    if (printer.registry.refused)
        DeviceWarn(source, Warning::SoftFontsNotKept);
    const Status printed = PrintJob(printer, AsText(job));
    QV_TRY(FirstError(printed, SfRegClose(printer.registry)));
    CropToGraphics(printer, source);
    source.end = true;
    return Status::Ok;
}

}  // namespace qv
