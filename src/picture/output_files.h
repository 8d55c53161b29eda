// The files that one conversion writes. Each grows under a temporary name, and none takes its real name before all are
// complete, so a conversion that fails leaves nothing and replaces nothing.

#pragma once

#include <map>

#include "base/file_stream.h"
#include "picture/device.h"

namespace qv {

// The files that the conversions of one command line have written, so that none of them writes over another's.
struct BatchOutputs {
    std::map<std::string, std::string> sources;  // Each file written, and the source that it came from.
    std::string source;                          // The source of the conversion under way.
    std::string refused;                         // The file that it would have written over, and so did not.
};

class OutputFiles {
public:
    explicit OutputFiles(BatchOutputs* batch = nullptr) : batch_{batch} {}

    // Fails with Status::FileExists for a file that the batch has written already.
    // Closes the file before, and gives the Device a Stream for the file that its path names.
    Status Start(Device& destination);

    Status Commit();

private:
    struct Output {
        std::string path;
        std::unique_ptr<FileStream> stream;
    };

    Status CloseLast();

    BatchOutputs* batch_;
    std::vector<Output> outputs_;
};

}  // namespace qv
