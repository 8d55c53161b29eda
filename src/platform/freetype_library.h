// FreeType, loaded on first use so that a conversion without text does not pay for it.

#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

namespace qv {

struct FreeTypeLibrary {
    FT_Library handle = nullptr;
    decltype(&FT_New_Face) newFace = nullptr;
    decltype(&FT_Done_Face) doneFace = nullptr;
    decltype(&FT_Request_Size) requestSize = nullptr;
    decltype(&FT_Load_Char) loadChar = nullptr;
    decltype(&FT_Outline_Decompose) decompose = nullptr;
    decltype(&FT_Outline_Transform) transform = nullptr;
    decltype(&FT_Outline_Translate) translate = nullptr;
    decltype(&FT_Outline_Get_CBox) controlBox = nullptr;
    decltype(&FT_Outline_Get_Bitmap) render = nullptr;
};

// Only to be called once OpenFace has given a face.
const FreeTypeLibrary& FreeType();

// The scalable face in a file, or null. Faces stay open and are shared, size and glyph slot too.
FT_Face OpenFace(const std::string& file);

}  // namespace qv
