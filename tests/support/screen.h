// What a device context has drawn, as a picture.

#pragma once

#include "platform/gdi/bitmap.h"
#include "support/picture.h"

namespace qv {

inline Picture PictureOf(const gdi::Bitmap& bitmap) {
    Picture picture{bitmap.Width(), bitmap.Height(), bitmap.Bits(), {}};
    for (const gdi::Pixel pixel : bitmap.Pixels()) {
        const gdi::Colour colour = gdi::ToColour(pixel);
        picture.pixels.push_back({colour.red, colour.green, colour.blue});
    }
    return picture;
}

}  // namespace qv
