// The procedures of the dialogs that need nothing but the engine.

#pragma once

#include "app/dialogs/dialogs.h"

namespace qv {

using DlgProc = std::unique_ptr<DialogProcedure>;

DlgProc RasterOptsDlgProc(Engine& engine);
DlgProc VectorOptsDlgProc(Engine& engine);

DlgProc ContrastDlgProc(Engine& engine);
DlgProc ColorsDlgProc(Engine& engine);
DlgProc RotateDlgProc(Engine& engine);
DlgProc RemapDlgProc(Engine& engine);

DlgProc CgmSrcDlgProc(Engine& engine);
DlgProc ClpSrcDlgProc(Engine& engine);
DlgProc PcdSrcDlgProc(Engine& engine);
DlgProc PixSrcDlgProc(Engine& engine);
DlgProc PenDlgProc(Engine& engine);
DlgProc PclSrcDlgProc(Engine& engine);
DlgProc GenericOptsDlgProc(Engine& engine);

DlgProc FaxDestDlgProc(Engine& engine);
DlgProc TifDestDlgProc(Engine& engine);
DlgProc EpsDestDlgProc(Engine& engine);
DlgProc IcoDestDlgProc(Engine& engine);
DlgProc JpgDestDlgProc(Engine& engine);

DlgProc ForceRasterDlgProc(Engine& engine);
DlgProc AppTypeDlgProc(Engine& engine);
DlgProc FaxCardDlgProc(Engine& engine);
DlgProc CvtQueryDlgProc(Engine& engine);

DlgProc AboutDlgProc(Engine& engine);

// Modeless, for the length of a job.
DlgProc CvtImportDlgProc(Engine& engine);
DlgProc ConvertDlgProc(Engine& engine);

// The grey of that brightness while the current view shows greys, else the colour itself.
PackedRgb ColorToGrey(const Engine& engine, PackedRgb colour);

// Applies an item "name|KEY=VALUE|..." of the application lists. In a key, all up to the last '?' stands for the
// source.
void ApplyAppType(TagList& tags, std::string_view item, std::string_view sourceKey);

// Lets the files of a fax card, with their extension, take the place of the format FAX.
void ApplyFaxCard(Engine& engine, const std::string& faxType, const std::string& extension);

}  // namespace qv
