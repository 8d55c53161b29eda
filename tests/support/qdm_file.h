// QDM files with any description and operators: the shortest way to a source of an unusual kind.

#pragma once

#include "picture/device.h"
#include "support/picture.h"

namespace qv {

class QdmFile {
public:
    // An indexed raster picture of 8 bits, whose palette begins with white, black, red and blue.
    static QdmFile Raster(int width, int height);

    // A drawing of lines and polygons in direct colours, with its y axis up.
    static QdmFile Drawing(int width, int height);

    template <class Payload>
    QdmFile& Add(const Payload& payload) {
        ops.push_back({Payload::kWord, EncodeOp(payload)});
        return *this;
    }

    // A band of rows in the letters of Picture::Rows.
    QdmFile& AddRows(const std::vector<std::string>& rows, int firstRow = 0, int x = 0);

    ByteVector Data() const;

    DeviceFields description;
    std::vector<Cap> caps;
    ByteVector textWindow;
    std::vector<StoredOp> ops;
};

// The operators stored in a QDM file of a drawing.
std::vector<StoredOp> OpsOfQdm(ByteVector file);

}  // namespace qv
