// The files that one conversion writes. Each grows under a temporary name, and none takes its real name before all are
// complete, so a conversion that fails leaves nothing and replaces nothing.

#pragma once

#include <span>

#include "base/file_stream.h"
#include "picture/device.h"

namespace qv {

// The files that earlier conversions wrote, which a conversion must not write over.
class WrittenFiles {
public:
    // Status::FileExists for a file that is taken.
    [[nodiscard]] virtual Status Claim(const std::string& path) = 0;
    // Notes the files of a conversion before they take their names, so that recording them then takes no memory.
    virtual void Prepare(std::span<const std::string> paths) = 0;
    virtual void Record() = 0;

protected:
    ~WrittenFiles() = default;
};

class OutputFiles {
public:
    explicit OutputFiles(WrittenFiles* batch = nullptr) : batch_{batch} {}

    // Fails with Status::FileExists for a file that the batch has written already.
    // Closes the file before, and gives the Device a Stream for the file that its path names.
    Status Start(Device& destination);

    Status Commit();

    // The file that the last failure of Start or Commit concerns.
    const std::string& Refused() const { return refused_; }

private:
    struct Output {
        std::string path;
        std::unique_ptr<FileStream> stream;
    };

    Status CloseLast();

    WrittenFiles* batch_;
    std::vector<Output> outputs_;
    std::string refused_;
};

}  // namespace qv
