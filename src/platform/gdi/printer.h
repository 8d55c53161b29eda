// The printer, which writes its pages to a PDF file.

#pragma once

#include "platform/gdi/dc.h"

namespace qv::gdi {

// The page is all printable; by default 8 by 10 inches.
struct PrinterSetup {
    std::string path;
    int width = 2400;
    int height = 3000;
    int dotsPerInch = 300;
    int bits = 24;  // Or 1.
};

// The first StartDoc creates the file, and fails without the desktop module. Later documents add their pages to it,
// and it is complete when the context goes.
std::shared_ptr<Dc> CreatePrinterDC(PrinterSetup setup);

}  // namespace qv::gdi
