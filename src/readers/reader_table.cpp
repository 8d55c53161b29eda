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
#include "readers/raster/tiff/tiff.h"

namespace qv {
namespace {

constexpr ReaderRow kReaderTable[] = {
    // Raster pictures
    {"BMP RLE", BmpOpen},
    {"PCX PCC FCX", PcxOpen},
    {"DCX", DcxOpen},
    {"GIF", GifOpen},
    {"TGA WIN VDA ICB VST", TgaOpen},
    {"IFF LBM", IlbmOpen},
    {"IMG", GemImgOpen},
    {"MAC", MacPaintOpen},
    {"MSP MP1 MP2", MspOpen},
    {"ICO", IcoOpen},
    {"SUN", SunOpen},
    {"CUT", CutOpen},
    {"SBP", SbpOpen},
    {"JPG", JpegOpen},
    {"PCD", PcdOpen},

    // TIFF
    {"TIF EFX EF3 FTF", TiffOpen},

    // Fax and document images
    {"CG3 FAX", RawG3Open},
    {"SMF", SmfOpen},
    {"ADT F01 F02", AdtOpen},
    {"RIC 001", RicOpen},
    {"EZF", EzfOpen},
    {"WPF", WpfOpen},
    {"SCI", SciOpen},
    {"JTF", JtfOpen},
    {"F96", F96Open},
    {"BRK 301", BrkOpen},
    {"TEF", TefOpen},
    {"PRD", PrdOpen},
    {"OAZ XFX", OazOpen},
    {"MIF", MifOpen},
    {"CFP", CfpOpen},
    {"GAM", GamOpen},
    {"DXN", DxnOpen},
    {"TBF", TbfOpen},
    {"TGS TRI", TgsOpen},
    {"JET FFF", JetOpen},
    {"CPF", CpfOpen},
    {"CAN", CanOpen},
    {"CAL", CalsOpen},
    {"ATT CG4", AttOpen},
    {"KFX", KfxOpen},
    {"ED5", Ed5Open},
    {"DBX", DbxOpen},
    {"ICA", IocaOpen},
    {"CPR", CprOpen},
    {"GED", GedOpen},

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

std::span<const ReaderRow> ReaderTable() {
    return kReaderTable;
}

std::optional<ReaderRecord> ReaderLookup(std::string_view key, const TagList& tags) {
    std::string wanted = ResolveFormatKey(key, tags);

    // A number in the tag GCA is a setting of that reader, not an alias.
    if (EqualsIgnoringCase(key, "GCA") && std::ranges::none_of(wanted, IsLetter))
        wanted = "GCA";
    for (const ReaderRow& row : kReaderTable) {
        if (std::ranges::count(Split(row.keys, ' '), wanted) > 0)
            return ReaderRecord{row.open, wanted};
    }
    return std::nullopt;
}

}  // namespace qv
