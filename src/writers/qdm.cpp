// A QDM file takes whatever its source can produce, so it stores the operators as they come.

#include "writers/qdm.h"

#include "picture/ops.h"
#include "picture/qdm_format.h"
#include "raster/colour.h"
#include "vector/text/text_state.h"
#include "writers/bitmap_parts.h"

namespace qv {
namespace {

// Copies the source's traits to the destination, stores them as the file's description, and then
// passes the operators through to one last entry. SetUpDevice must finish first, since the header,
// palette, capabilities and fonts are written as soon as the writer opens. The operators' entry
// stays open from Open to Close, and Next appends to it, changing only where bands are placed.
constexpr std::int16_t kDefaultFontId = -1;

// The source's fonts, each named by the typeface that draws it, so that a picture read from the file keeps them.
std::vector<FontEntry> TypefacesOf(const Device& source) {
    std::vector<FontEntry> fonts;
    for (FontEntry font : source.fonts) {
        // SetUpDevice adds its own entry with this id, so the source's would be a second one.
        if (font.id == kDefaultFontId)
            continue;
        font.name = TypefaceNameFor(source, font).value_or(DefaultTypefaceName(source)).substr(0, kMaxFontName);
        fonts.push_back(std::move(font));
    }
    return fonts;
}

void SetBlackAndWhite(const Device& source, Device& destination) {
    PaletteInfo& info = destination.paletteInfo;
    // This stands when the source has no usable indices; it needs the highest index that
    // SetUpDestPalette has left.
    info.blackIndex = info.highestIndex;
    const PaletteInfo& given = source.paletteInfo;
    // One index outside the palette rejects both, and an empty palette is caught here too.
    if (!source.IsIndexed() || std::max(given.blackIndex, given.whiteIndex) >= source.palette.size())
        return;
    info.blackIndex = static_cast<std::uint16_t>(PaletteNearest(source.palette[given.blackIndex], destination));
    info.whiteIndex = static_cast<std::uint16_t>(PaletteNearest(source.palette[given.whiteIndex], destination));
}

Status SetUpDevice(const Device& source, Device& destination) {
    destination.flags = source.flags;
    destination.page = source.page;
    destination.bandBudget = source.bandBudget;
    destination.capList = source.capList;
    destination.bits = std::max(destination.bits, 1);
    QV_TRY(SetUpDestPalette(source, destination));
    if (destination.IsIndexed())
        SetBlackAndWhite(source, destination);
    destination.fonts.clear();
    destination.runFlags.Set(RunFlag::FontsAreTypefaces);
    LoadFontTableFromTags(destination);
    for (FontEntry& font : TypefacesOf(source)) {
        // Fonts from the tags win: if they define font 3 and the source has 3 and 5, the table
        // holds the tags' 3, the source's 5 and then the default.
        if (!FontFindById(destination, font.id))
            destination.fonts.push_back(std::move(font));
    }
    destination.fonts.push_back({.id = kDefaultFontId, .name = "Default"});
    return Status::Ok;
}

Status WriteDescription(IFile& file, const Device& destination) {
    ByteVector header;
    QV_TRY(EncodeQdmHeader(destination, header));
    QV_TRY(IFileAppendEntry(file, header, kQdmHeader));
    if (destination.IsIndexed())
        QV_TRY(IFileAppendEntry(file, PaletteToBytes(destination.palette), kQdmPalette));
    QV_TRY(IFileAppendEntry(file, CapsToBytes(destination.capList), kQdmCapList));
    return IFileAppendEntry(file, EncodeQdmFonts(destination.fonts), kQdmFonts);
}

class QdmWriter final : public Driver {
public:
    Status Open(Device& destination) {
        QV_TRY(IFileOpen(file_, *destination.stream, kQdmFileType));
        QV_TRY(WriteDescription(*file_, destination));
        // The tag's name starts with the destination's key, so a key of "QDM" looks for "QDMCOMP".
        if (TagIsExactlyOn(*destination.tags, Concat(destination.key, "COMP")))
            file_->type |= kIFileCompressed;
        return IFileBeginEntry(*file_, kQdmOperators, ops_);
    }

    Status Next(Device& destination) override {
        while (destination.opStream->Read(op_)) {
            if (op_.Code() == Gop::Page)
                rowCount_ = 0;
            else if (destination.IsRaster() && IsBand(op_.Code()))
                QV_TRY(PlaceBand(destination));
            QV_TRY(ops_->Write(op_));
        }
        // Reading stops both at the end and on a failure, and the stream's error tells which it
        // was.
        return destination.opStream->Error();
    }

    Status Close(Device&) override {
        // The operators' entry has to be ended before the file that holds it is closed.
        QV_TRY(IFileEndEntry(*file_, std::move(ops_)));
        return IFileClose(*file_);
    }

private:
    // A reader cuts off the rows that lie below the header's picture, so the bands must count from its origin.
    Status PlaceBand(const Device& destination) {
        Band band;
        QV_TRY(ReadBand(op_, band));
        band.x = destination.x;
        // The exchange yields the count before this band and stores the count after it. With an
        // origin of 10, bands of 8, 8 and 4 rows start at 10, 18 and 26.
        band.firstRow = destination.y + std::exchange(rowCount_, rowCount_ + band.rows);
        return BandSetHeader(op_, band);
    }

    std::unique_ptr<IFile> file_;
    std::unique_ptr<OpStream> ops_;
    GraphOp op_;
    int rowCount_ = 0;  // Of this page.
};

}  // namespace

Status QdmBegin(Device& source, Device& destination) {
    QV_TRY(SetUpDevice(source, destination));
    auto writer = std::make_unique<QdmWriter>();
    QV_TRY(writer->Open(destination));
    // The driver is handed over only once it has opened, so a failure leaves none installed by
    // this function.
    destination.driverState = std::move(writer);
    return Status::Ok;
}

}  // namespace qv
