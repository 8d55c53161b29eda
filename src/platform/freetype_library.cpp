// Loads FreeType and keeps the faces opened through it.

#include "platform/freetype_library.h"

#include <dlfcn.h>

#include <map>

namespace qv {
namespace {

// Binds FreeType's functions at run time and keeps one face for each file name. Both public
// functions go through a single session, which the first call builds and which lasts until the
// program exits. When loading fails the library handle stays null, and OpenFace then gives null
// for every file.
constexpr const char* kLibraryName = "libfreetype.so.6";

template <typename Function>
bool Bind(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

class FreeTypeSession {
public:
    FreeTypeSession() {
        void* module = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
        decltype(&FT_Init_FreeType) start = nullptr;
        // The chain stops at the first name that is missing and leaves the later pointers null, so
        // only a non-null handle shows that the whole table can be used.
        const bool bound =
            module != nullptr && Bind(module, "FT_Init_FreeType", start) && Bind(module, "FT_Done_FreeType", finish_) &&
            Bind(module, "FT_New_Face", library_.newFace) && Bind(module, "FT_Done_Face", library_.doneFace) &&
            Bind(module, "FT_Request_Size", library_.requestSize) && Bind(module, "FT_Load_Char", library_.loadChar) &&
            Bind(module, "FT_Outline_Decompose", library_.decompose) &&
            Bind(module, "FT_Outline_Transform", library_.transform) &&
            Bind(module, "FT_Outline_Translate", library_.translate) &&
            Bind(module, "FT_Outline_Get_CBox", library_.controlBox) &&
            Bind(module, "FT_Outline_Get_Bitmap", library_.render);
        if (!bound || start(&library_.handle) != 0)
            library_.handle = nullptr;
    }
    FreeTypeSession(const FreeTypeSession&) = delete;
    FreeTypeSession& operator=(const FreeTypeSession&) = delete;
    ~FreeTypeSession() {
        if (library_.handle != nullptr)
            finish_(library_.handle);  // Closes its faces too.
    }

    const FreeTypeLibrary& Library() const { return library_; }

    FT_Face Face(const std::string& file) {
        // A new name enters the map as null. A file that fails to open keeps that null and is
        // tried again at the next call.
        FT_Face& face = faces_[file];
        if (face == nullptr)
            face = Open(file);
        return face;
    }

private:
    FT_Face Open(const std::string& file) const {
        FT_Face face = nullptr;
        if (library_.handle == nullptr || library_.newFace(library_.handle, file.c_str(), 0, &face) != 0)
            return nullptr;
        // Bitmap-only faces are closed again, as are those whose ascender is not above their
        // descender, so a face given out has a positive height between the two.
        if (FT_IS_SCALABLE(face) && face->ascender > face->descender)
            return face;
        library_.doneFace(face);
        return nullptr;
    }

    FreeTypeLibrary library_;
    decltype(&FT_Done_FreeType) finish_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

FreeTypeSession& Session() {
    static FreeTypeSession session;
    return session;
}

}  // namespace

const FreeTypeLibrary& FreeType() {
    return Session().Library();
}

FT_Face OpenFace(const std::string& file) {
    return Session().Face(file);
}

}  // namespace qv
