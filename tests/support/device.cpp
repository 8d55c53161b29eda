// Devices that stand alone, and a plain decoder of bands that shares nothing with the raster engine.

#include "support/device.h"

#include "readers/reader_table.h"
#include "support/seeds.h"

namespace qv {
namespace {

// Runs a raster reader on its own and turns the bands it stores into pages of RGB pixels.
// ReadRaster builds a TestDevice, OpenReader looks up the reader by key and tags, and ReadPages
// steps the driver until the source ends or fails. Each band goes to AppendBand, which gets every
// pixel's raw value from PixelValue and its colour from the current palette or from DirectColour.
std::uint32_t PixelValue(const Band& band, int x, int row) {
    std::uint32_t value = 0;
    const int cell = CellBits(band.bits);
    if (band.form == BandForm::Planar) {
        // Plane 0 gives the lowest bit of the value.
        for (int plane = 0; plane < band.bits; ++plane)
            value |= (band.Row(row, plane)[x / 8] >> (7 - x % 8) & 1U) << plane;
    } else if (cell < 8) {
        value = band.Row(row)[x * cell / 8] >> (8 - cell - x * cell % 8) & ((1U << cell) - 1);
    } else {
        // Copies only the cell's own bytes; a cell of 3 bytes leaves the value's top byte 0.
        std::memcpy(&value, &band.Row(row)[x * cell / 8], cell / 8);
    }
    return value;
}

// Channels of 4 to 8 bits are widened by repeating their top bits below them.
Rgb DirectColour(std::uint32_t value, const Band& band) {
    // 15 bits give 5 a channel; 32 would give 10, hence the cap.
    const int bits = std::min(band.bits / 3, 8);
    const auto third = [&](int i) {
        const std::uint32_t level = value >> i * bits & ((1U << bits) - 1);
        // With 5 bits, 22 becomes 22 << 3 | 22 >> 2 = 176 | 5 = 181, and the full 31 becomes 255.
        // With 8 bits the level stays as it is.
        return static_cast<std::uint8_t>(level << (8 - bits) | level >> (2 * bits - 8));
    };
    // Red is in the lowest third of a planar value but in the highest of a packed one.
    return band.form == BandForm::Planar ? Rgb{third(0), third(1), third(2)} : Rgb{third(2), third(1), third(0)};
}

void AppendBand(Picture& page, const Band& band, const Palette& palette) {
    // The height adds up over the bands, while the pixels so far are moved along, so bands must
    // come from the top down.
    page = {band.width, page.height + band.rows, band.bits, std::move(page.pixels)};
    for (int row = 0; row < band.rows; ++row) {
        for (int x = 0; x < band.width; ++x) {
            const std::uint32_t value = PixelValue(band, x, row);
            page.pixels.push_back(band.bits <= kMaxPaletteDepth ? palette.at(value) : DirectColour(value, band));
        }
    }
}

}  // namespace

TestDevice::TestDevice(std::string_view formatKey, std::string_view settings) : file{std::make_unique<MemoryStream>()} {
    EXPECT_OK(ResOpen(resourceFile));
    SetTags(settingsList, settings);
    key = formatKey;
    stream = file.get();
    opStream = &ops;
    tags = &settingsList;
    jobStatus = &job;
    resources = resourceFile.get();
    // Only a positive setting replaces the budget that the Device starts with.
    if (const int budget = TagGetInt(settingsList, "BUFFERSIZE"); budget > 0)
        bandBudget = budget;
}

TestDevice::TestDevice(std::string_view formatKey, ByteVector contents, std::string_view settings)
    : TestDevice{formatKey, settings} {
    KeepSourceSeed(formatKey, contents);
    file = std::make_unique<MemoryStream>(std::move(contents));
    // The delegated constructor aimed this at its own empty stream, which the line above has just
    // destroyed.
    stream = file.get();
}

TestDevice::~TestDevice() {
    // The driver's state belongs to the base, which outlives the members here. It has to go first,
    // as it may still use the stream or the ops.
    driverState.reset();
}

void SetTags(TagList& tags, std::string_view settings) {
    for (const std::string_view setting : Split(settings, ' '))
        TagLineParse(tags, setting);
}

Status OpenReader(Device& source) {
    const auto reader = ReaderLookup(source.key, *source.tags);
    return reader ? reader->open(source) : Status::UnsupportedSource;
}

RasterResult ReadPages(Device& source) {
    // Starts with one empty page, as a Page op only comes between pages: one such op makes two
    // pages.
    RasterResult result{.pages = {{}}};
    // Carries over from one step to the next, and from page to page, until a Palette op replaces
    // it.
    Palette palette = source.palette;
    while (!source.end && result.status == Status::Ok) {
        EXPECT_OK(source.opStream->Rewind());
        result.status = DriverNext(source);
        for (const StoredOp& op : result.status == Status::Ok ? AllOps(*source.opStream) : std::vector<StoredOp>{}) {
            if (op.word == Gop::Page)
                result.pages.emplace_back();
            else if (op.word == Gop::Palette)
                palette = op.As<op::Palette>().colours;
            else if (Band band; IsBand(op.word.Code()) && (result.status = ReadBand(op, band)) == Status::Ok)
                AppendBand(result.pages.back(), band, palette);
        }
    }
    return result;
}

RasterResult ReadRaster(std::string_view key, ByteVector contents, std::string_view settings) {
    TestDevice source{key, std::move(contents), settings};
    const Status opened = OpenReader(source);
    RasterResult result = opened == Status::Ok ? ReadPages(source) : RasterResult{opened};
    // Gathered after failures too, so a test can check the warnings of a file that was refused.
    for (const JobWarning& warning : source.job.warnings)
        result.warnings.push_back(warning.number);
    return result;
}

}  // namespace qv
