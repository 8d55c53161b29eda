// Loads the tables and fill patterns that readers keep in CVT.RES.

#include "readers/styles.h"

#include "base/fields.h"
#include "base/indexed_file.h"

namespace qv {

// Fetches numbered entries from the device's resource file and decodes those that hold fill
// patterns, with LoadFillPattern getting its bytes through LoadResource.
Status LoadResource(const Device& source, int id, ByteVector& data) {
    const Status status = ResLoad(source.resources, static_cast<std::uint16_t>(id), data);
    return status == Status::Ok ? status : Status::MissingResource;
}

Status LoadFillPattern(const Device& source, int id, std::int16_t side, op::FillPattern& pattern) {
    constexpr int kLengthBits = 0x7FFF;
    ByteVector entry;
    QV_TRY(LoadResource(source, id, entry));
    FieldReader in{entry};
    pattern = {side, side};
    // The length counts its own word, so 5 means four runs, and 0 or 1 means none. Its top bit is
    // masked off. An entry shorter than its length ends the loop through Ok().
    for (int words = in.U16() & kLengthBits; words > 1 && in.Ok(); --words)
        pattern.runs.push_back(in.I16());
    return in.Ok() ? Status::Ok : Status::MissingResource;
}

}  // namespace qv
