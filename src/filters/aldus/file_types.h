// The file types that the Aldus filter offers its host.

#pragma once

#include <string_view>

namespace qv {

// Maps a file extension to the format requested from the engine and the name shown to the host.
// The filter lists these rows for the host, and looks up a source file's type here to choose its
// output format. The members are views of string literals, so rows can be copied freely.
struct FileType {
    std::string_view extension;
    std::string_view destType;  // What the engine is asked to make of it.
    std::string_view name;
};

// This text also serves as the type of the scratch file when the filter converts to a file.
constexpr std::string_view kRaster = "DIB";
constexpr std::string_view kDrawing = "WMF";

// Extensions must be in upper case, because the lookup converts its key to upper case and compares
// exactly. They need at least three characters, since the filter reads the first three by index
// without checking. Each extension occurs once; a second row with the same one would be listed but
// never found, as the search stops at the first. Names may repeat, as for RAS and SUN. The order
// of the rows is the order in which the host receives them.
constexpr FileType kFileTypes[] = {
    {"ATT", kRaster, "QV AT&T Group 4"},
    {"BMP", kRaster, "QV Windows/OS2 Bitmap"},
    {"CAL", kRaster, "QV CALS Raster"},
    {"CGM", kDrawing, "QV CGM Metafile"},
    {"CLP", kDrawing, "QV Windows Clipboard"},
    {"CMP", kRaster, "QV JPEG"},
    {"CPR", kRaster, "QV Knowledge Access"},
    {"CUT", kRaster, "QV Dr. Halo"},
    {"DBX", kRaster, "QV DataBeam"},
    {"DIB", kRaster, "QV Windows/OS2 Bitmap"},
    {"DRW", kDrawing, "QV Micrografx Draw"},
    {"DXF", kDrawing, "QV AutoCAD"},
    {"ED5", kRaster, "QV EDMICS"},
    {"GCA", kDrawing, "QV IBM GOCA"},
    {"GED", kRaster, "QV Wicat"},
    {"GEM", kDrawing, "QV GEM Metafile"},
    {"GIF", kRaster, "QV CompuServe"},
    {"ICA", kRaster, "QV IBM IOCA"},
    {"ICO", kRaster, "QV Windows Icon"},
    {"IFF", kRaster, "QV Amiga ILBM"},
    {"QDM", kDrawing, "QV Zenta Systems QDM"},
    {"IMG", kRaster, "QV GEM Image"},
    {"JPG", kRaster, "QV JPEG"},
    {"KFX", kRaster, "QV Kofax Group 4"},
    {"MAC", kRaster, "QV MacPaint"},
    {"MSP", kRaster, "QV Microsoft Paint"},
    {"P10", kDrawing, "QV Tektronix Plot 10"},
    {"PCD", kRaster, "QV Photo CD"},
    {"PCL", kDrawing, "QV HP LaserJet II"},
    {"PCT", kDrawing, "QV Macintosh PICT"},
    {"PCX", kRaster, "QV PC Paintbrush"},
    {"PGL", kDrawing, "QV HP Plotter 7475A"},
    {"PIC", kDrawing, "QV Lotus"},
    {"PIX", kDrawing, "QV Zenta Systems PIX"},
    {"RAS", kRaster, "QV Sun Raster"},
    {"RLE", kRaster, "QV Windows Compressed Bitmap"},
    {"SBP", kRaster, "QV IBM Storyboard PIC"},
    {"SUN", kRaster, "QV Sun Raster"},
    {"TGA", kRaster, "QV Truevision Targa"},
    {"WMF", kDrawing, "QV Windows Metafile"},
    {"WPG", kDrawing, "QV WordPerfect"},
    {"FAX", kRaster, "QV Fax Type"},
    {"F01", kRaster, "QV Fax Type"},
    {"301", kRaster, "QV Fax Type"},
    {"001", kRaster, "QV Fax Type"},
    {"FCX", kRaster, "QV Fax Type"},
    {"FTF", kRaster, "QV Fax Type"},
    {"FFF", kRaster, "QV Fax Type"},
    {"DCX", kRaster, "QV Fax Type"},
    {"OAZ", kRaster, "QV Fax Type"},
    {"SCI", kRaster, "QV Fax Type"},
    {"FLD", kRaster, "Vimbra Folder"},
};

}  // namespace qv
