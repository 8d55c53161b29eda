// The files that one conversion writes. Each grows under a temporary name, and none takes its real name before all are
// complete, so a conversion that fails leaves nothing and replaces nothing.

#pragma once

#include "base/file_stream.h"
#include "picture/device.h"

namespace qv {

class OutputFiles {
public:
    // Closes the file before, and gives the Device a Stream for the file that its path names.
    Status Start(Device& destination);

    Status Commit();

private:
    struct Output {
        std::string path;
        std::unique_ptr<FileStream> stream;
    };

    Status CloseLast();

    std::vector<Output> outputs_;
};

}  // namespace qv
