// The one list of source formats.

#include "readers/reader_table.h"

#include <algorithm>

#include "readers/cad/cad_readers.h"
#include "readers/metafile/metafile_readers.h"
#include "readers/metafile/qdm.h"
#include "readers/metafile/wmf/wmf.h"
#include "readers/raster/acquire/formats.h"
#include "readers/raster/bmp.h"
#include "readers/raster/fax/formats.h"
#include "readers/raster/formats.h"
#include "readers/raster/raster_reader.h"
#include "readers/raster/tiff/old_jpeg.h"
#include "readers/raster/tiff/tiff.h"

namespace qv {
namespace {

// Document-imaging programs name their JPEG-compressed TIFF files as JPEG files.
Status JpegFileOpen(Device& source) {
    // WrongFlavour is the one status that sends the source on to the plain JPEG reader. Any other,
    // success or error, is final, so the caller gets the first reader's own error and not a
    // misleading one from the second.
    if (const Status tiff = OldJpegFileOpen(source); tiff != Status::WrongFlavour)
        return tiff;
    return JpegOpen(source);
}

// Rows are searched from the top and the search stops at the first match, so a key entered in two
// rows reaches only the upper one. Keys within a row are parted by one blank each. RasterOpen
// wraps the raster formats' own open functions; the readers from CGM down stand in the table
// directly.
constexpr ReaderRow kReaderTable[] = {
    // Raster pictures
    {"BMP RLE", RasterOpen<BmpOpen>},
    {"PCX PCC FCX", RasterOpen<PcxOpen>},
    {"DCX", RasterOpen<DcxOpen>},
    {"GIF", RasterOpen<GifOpen>},
    {"TGA WIN VDA ICB VST", RasterOpen<TgaOpen>},
    {"IFF LBM", RasterOpen<IlbmOpen>},
    {"IMG", RasterOpen<GemImgOpen>},
    {"MAC", RasterOpen<MacPaintOpen>},
    {"MSP MP1 MP2", RasterOpen<MspOpen>},
    {"ICO", RasterOpen<IcoOpen>},
    {"SUN", RasterOpen<SunOpen>},
    {"CUT", RasterOpen<CutOpen>},
    {"SBP", RasterOpen<SbpOpen>},
    {"JPG", RasterOpen<JpegFileOpen>},
    {"PCD", RasterOpen<PcdOpen>},

    // TIFF
    {"TIF EFX EF3 FTF", RasterOpen<TiffOpen>},

    // Fax and document images
    {"CG3 FAX", RasterOpen<RawG3Open>},
    {"SMF", RasterOpen<SmfOpen>},
    {"ADT F01 F02", RasterOpen<AdtOpen>},
    {"RIC 001", RasterOpen<RicOpen>},
    {"EZF", RasterOpen<EzfOpen>},
    {"WPF", RasterOpen<WpfOpen>},
    {"SCI", RasterOpen<SciOpen>},
    {"JTF", RasterOpen<JtfOpen>},
    {"F96", RasterOpen<F96Open>},
    {"BRK 301", RasterOpen<BrkOpen>},
    {"TEF", RasterOpen<TefOpen>},
    {"PRD", RasterOpen<PrdOpen>},
    {"OAZ XFX", RasterOpen<OazOpen>},
    {"MIF", RasterOpen<MifOpen>},
    {"CFP", RasterOpen<CfpOpen>},
    {"GAM", RasterOpen<GamOpen>},
    {"DXN", RasterOpen<DxnOpen>},
    {"TBF", RasterOpen<TbfOpen>},
    {"TGS TRI", RasterOpen<TgsOpen>},
    {"JET FFF", RasterOpen<JetOpen>},
    {"CPF", RasterOpen<CpfOpen>},
    {"CAN", RasterOpen<CanOpen>},
    {"CAL", RasterOpen<CalsOpen>},
    {"ATT CG4", RasterOpen<AttOpen>},
    {"KFX", RasterOpen<KfxOpen>},
    {"ED5", RasterOpen<Ed5Open>},
    {"DBX", RasterOpen<DbxOpen>},
    {"ICA", RasterOpen<IocaOpen>},
    {"CPR", RasterOpen<CprOpen>},
    {"GED", RasterOpen<GedOpen>},

    // Metafiles and drawings
    {"CGM GMF", CgmOpen},
    {"CLP", ClpOpen},
    {"DRW", DrwOpen},
    {"EPS", EpsOpen},
    {"GCA", GocaOpen},
    {"GEM", GemOpen},
    {"PCT", PictOpen},
    {"PIX", PixOpen},
    {"WMF", WmfReadOpen},
    {"WPG", WpgOpen},

    // CAD, plotter, text and printer files
    {"DXF", DxfOpen},
    {"P10", Plot10Open},
    {"PCL", PclOpen},
    {"PGL", HpglOpen},
    {"PIC", LotusPicOpen},
    {"TXT", TxtOpen},

    // Our own intermediate file, and the sources that are no file
    {"QDM", QdmReadOpen},
    {"TWN", TwnOpen},
    {"CAP", CapOpen},
};

}  // namespace

// The span points at the constant table itself, so it stays valid for as long as the program runs.
std::span<const ReaderRow> ReaderTable() {
    return kReaderTable;
}

// Resolves the key through the tags, then scans the table row by row. The record pairs the row's
// open function with the one key that was found, not with the row's whole list: PCC finds the row
// "PCX PCC FCX" and comes back as PCC.
std::optional<ReaderRecord> ReaderLookup(std::string_view key, const TagList& tags) {
    // For the key GCA this may come back as a bare number, which has no letter in it and is set
    // back to GCA below. An empty result is set back too, since none_of holds for an empty range.
    std::string wanted = ResolveFormatKey(key, tags);

    // A number in the tag GCA is a setting of that reader, not an alias.
    if (EqualsIgnoringCase(key, "GCA") && std::ranges::none_of(wanted, IsLetter))
        wanted = "GCA";
    // `wanted` must have its final value before this loop, as it is both what is searched for and
    // what is returned.
    for (const ReaderRow& row : kReaderTable) {
        // Splitting first makes this a match of whole keys: CG finds nothing, though "CG3 FAX"
        // begins with it. The match is exact, so `wanted` has to be in the capitals that the table
        // uses.
        if (std::ranges::count(Split(row.keys, ' '), wanted) > 0)
            return ReaderRecord{row.open, wanted};
    }
    // No row has the key. Nothing has been opened at this point.
    return std::nullopt;
}

}  // namespace qv
