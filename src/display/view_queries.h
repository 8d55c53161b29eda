// Questions about a Document and the views that show it, and the captions of their windows.

#pragma once

#include "display/display.h"

namespace qv {

// The oldest view of the Document, or null.
DocView* DocFindView(const Display& display, const Document& document);

// Zero stands for all 16 million colours.
std::uint32_t DocColourCount(const Document& document);
std::uint32_t ViewDocColourCount(const DocView& view);

// As many of those as the view's device can show.
std::uint32_t ViewShownColourCount(const DocView& view);

// Whether it is a drawing that is shown turned or cropped.
bool DocViewIsTransformed(const Display& display, const Document& document);

struct Closed {
    bool view = false;
    bool document = false;
};

// Destroys the view unless it has a window, and closes the Document unless a viewer shows it.
Closed DocViewClose(const DocumentPtr& document, DocView& view);

// In pixels: of a raster picture as it is turned, or of what is shown of a drawing.
int ViewImageWidth(const DocView& view);
int ViewImageHeight(const DocView& view);

// Whether the colours are treated otherwise than when the view was first rendered.
bool ViewColourOptionsChanged(const DocView& view);

// False for a text that is too long.
bool ViewSetCaption(DocView& view, std::string_view text);

// Without the zoom.
std::string ViewGetCaption(const DocView& view);

// The source's name, numbered when another view has it too.
void ViewMakeCaption(DocView& view);

// Brings the percentage in the caption up to date.
void ViewShowZoom(DocView& view);

}  // namespace qv
