// Writes the typeface files: make_typefaces HERSHEY_DIRECTORY OUTPUT_DIRECTORY.

#include <cstdio>

#include "fonts/typeface.h"
#include "typefaces.h"

namespace qv {
namespace {

// Writes the typeface files listed in two tables, one for faces made from Hershey strokes and one
// for cell faces made from the installed font. WriteTypefaces opens each output in turn and hands
// it to the matching writer, and main turns the resulting status into an exit code.
struct StrokeTypeface {
    const char* name;
    const char* hersheyFile;
};

struct CellTypeface {
    const char* name;
    CellWeight weight;
};

constexpr StrokeTypeface kStrokeTypefaces[] = {{"DEFAULT.TPF", "rowmans.jhf"}, {"CAD.TPF", "futural.jhf"}};

// Glyph polygons are drawn with their outline, which in a small cell is most of their weight.
constexpr CellTypeface kCellTypefaces[] = {
    {"IBMPCCRS.TPF", {.thinning = 5.2}},
    {"IBMPCMED.TPF", {.thinning = 3}},
    {"IBMPC.TPF", {}},
    {"IBMPCBLD.TPF", {.bold = true}},
};

// Stops at the first failure, so files written before it stay in the output directory.
Status WriteTypefaces(const std::string& hersheyDirectory, const std::string& directory) {
    std::unique_ptr<IFile> file;
    for (const auto& [name, hersheyFile] : kStrokeTypefaces) {
        QV_TRY(IFileOpenNamed(file, Concat(directory, "/", name), kStreamCreate, kTpfFileType));
        QV_TRY(WriteStrokeTypeface(*file, Concat(hersheyDirectory, "/", hersheyFile)));
    }
    for (const auto& [name, weight] : kCellTypefaces) {
        QV_TRY(IFileOpenNamed(file, Concat(directory, "/", name), kStreamCreate, kTpfFileType));
        QV_TRY(WriteCellTypeface(*file, weight));
    }
    return Status::Ok;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // The count of 3 includes the program's own name; any other number of arguments is reported as
    // a bad parameter.
    const qv::Status status = argc == 3 ? qv::WriteTypefaces(argv[1], argv[2]) : qv::Status::BadParameter;
    if (status == qv::Status::Ok)
        return 0;
    std::fprintf(stderr, "make_typefaces: %s\n", qv::StatusText(status).c_str());
    return 1;
}
