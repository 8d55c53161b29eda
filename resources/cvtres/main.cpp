// Writes CVT.RES, the tables that the program loads at run time.

#include <cstdio>

#include "base/indexed_file.h"
#include "tables.h"

namespace qv {
namespace {

// Gathers the tables in memory, keyed by entry id, and writes them to the file named by the single
// argument. WriteResourceFile creates the file, appends each table under its id and closes it. Any
// status but Ok is printed and makes the exit code 1.
ResourceTables AllTables() {
    ResourceTables tables;
    AddCadTables(tables);
    AddCcittTables(tables);
    AddLinePatterns(tables);
    AddPalettes(tables);
    AddMetafileTables(tables);
    return tables;
}

Status WriteResourceFile(const std::string& path) {
    std::unique_ptr<IFile> file;
    QV_TRY(IFileOpenNamed(file, path, kStreamCreate, kResourceFileType));
    for (const auto& [id, data] : AllTables())
        QV_TRY(IFileAppendEntry(*file, data, id));
    return IFileClose(*file);
}

}  // namespace

// Low byte first, sixteen bits each: 300 becomes 0x2C 0x01 and -1 becomes 0xFF 0xFF.
ByteVector Words(std::span<const int> words) {
    ByteVector bytes;
    for (const int word : words)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
    return bytes;
}

}  // namespace qv

int main(int argc, char** argv) {
    const qv::Status status = argc == 2 ? qv::WriteResourceFile(argv[1]) : qv::Status::BadParameter;
    if (status == qv::Status::Ok)
        return 0;
    std::fprintf(stderr, "make_cvtres: %s\n", qv::StatusText(status).c_str());
    return 1;
}
