// Windows metafiles: describing the picture, then playing its records.

#include "readers/metafile/wmf/wmf.h"

#include "readers/metafile/wmf/player.h"

namespace qv {
namespace {

// Opens a Windows metafile in two passes over its records: one settles the coordinate space, from
// which the Device is described, and the other plays the picture into it. Listing the fonts is a
// separate path that scans for font records without playing anything. Both paths load the same
// font table.
constexpr std::uint16_t kPlainPitch = 177;  // 1440 units to the inch.

constexpr Cap kWmfCaps[] = {
    {Gop::MoveTo},       {Gop::LineTo},
    {Gop::Polygon},      {Gop::Polyline},
    {Gop::Text},         {Gop::TextAlign, 0x1705},
    {Gop::SelectFont},   {Gop::CharSize},
    {Gop::LineWidth},    {Gop::LineColorIndex},
    {Gop::Arc},          {Gop::Nop},
    {Gop::Palette},      {Gop::PixelSize},
    {Gop::TextAngle, 3}, {Gop::CharAngle, 2},
    {Gop::LineStyle},    {Gop::LineColor},
    {Gop::FillColor},    {Gop::FillPattern},
    {Gop::FillStyle},    {Gop::EdgeVisible},
    {Gop::BkColor},      {Gop::BkMode},
    {Gop::Pie},          {Gop::PathBegin},
    {Gop::PathEnd},      {Gop::PixmapBand},
    {Gop::ColorMap},     {Gop::ClipRect},
};

void DescribePicture(Device& source, const WmfHeader& header, const WmfSpace& space) {
    source.key = "WMF";
    source.capList = kWmfCaps;
    source.flags = {DeviceFlag::Vector, space.YUp() ? DeviceFlag::YUp : DeviceFlag::YDown};
    source.x = space.fixed.origin.x;
    // The lower edge of the window in either direction: an origin of 1000 with a height of -1000
    // gives 0.
    source.y = space.fixed.origin.y + std::min(space.fixed.height, 0);
    source.width = space.fixed.width;
    source.height = std::abs(space.fixed.height);
    // The added 1 keeps the pitch above 0 however many units the header puts in an inch.
    source.pitchX =
        header.unitsPerInch == 0 ? kPlainPitch : Saturate<std::uint16_t>(kPitchUnitsPerInch / header.unitsPerInch + 1);
    source.pitchY = source.pitchX;
    source.bits = 1;
    source.palette = {kWhite, kBlack};
    source.paletteInfo = {.flags = {PaletteFlag::Custom, PaletteFlag::Direct}, .blackIndex = 1, .whiteIndex = 0};
    WmfLoadFontTable(source);
}

// An id that the table lacks still gets a name, from the built-in list. Both suffixes can apply,
// in the order " italic BOLD".
std::string StyledName(const Device& table, const WmfLogFont& font) {
    const std::int16_t id = WmfMatchFont(table.fonts, font);
    const FontEntry* entry = FontFindById(table, id);
    return Concat(entry ? entry->name : WmfFontNames(id).displayName,
                  font.style.Has(FaceStyle::Italic) ? " italic" : "", font.style.Has(FaceStyle::Bold) ? " BOLD" : "");
}

}  // namespace

Status WmfReadOpen(Device& source) {
    Stream& stream = *source.stream;
    WmfHeader header;
    QV_TRY(WmfReadHeader(stream, header));
    // The survey reads to the end of the picture, so the place of the first record is kept for
    // playback to return to.
    const std::int64_t firstRecord = stream.Position();
    WmfSpace space;
    QV_TRY(WmfSurveyWindows(stream, header, space));
    DescribePicture(source, header, space);
    QV_TRY(stream.Seek(firstRecord));
    return WmfPlayer{source, header, space}.Play();
}

void WmfLoadFontTable(Device& device) {
    // Clearing first lets the table be loaded again without doubling its entries.
    device.fonts.clear();
    for (std::int16_t id = kDefaultFontId; id <= kWmfLastStockFont; ++id)
        FontAdd(device, WmfFontNames(id).displayName, id);
    AddTrueTypeFonts(device);
}

Status WmfListFonts(const std::string& path, std::vector<std::string>& names) {
    std::unique_ptr<Stream> stream;
    QV_TRY(StreamOpen(stream, path));
    WmfHeader header;
    QV_TRY(WmfReadHeader(*stream, header));
    Device table;
    WmfLoadFontTable(table);
    for (WmfRecord record; WmfScanRecord(*stream, record);) {
        if (record.function != WmfFunction::CreateFontIndirect)
            continue;
        FieldReader in{Bytes{record.parameters}};
        // The search covers what the caller already had in the list too, so several files can be
        // gathered into one list without repeats.
        if (std::string name = StyledName(table, WmfReadLogFont(in)); std::ranges::find(names, name) == names.end())
            names.push_back(std::move(name));
    }
    return Status::Ok;
}

}  // namespace qv
