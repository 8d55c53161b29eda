// The rule of a command line's batch: no conversion writes over a file that an earlier one wrote.

#pragma once

#include <map>
#include <string>

#include "picture/output_files.h"

namespace qv {

// The files that the conversions of one command line have written, so that none of them writes over another's.
struct BatchOutputs final : WrittenFiles {
    std::map<std::string, std::string> sources;  // Each file written, and the source that it came from.
    std::string source;                          // The source of the conversion under way.
    std::string refused;                         // The file that it would have written over, and so did not.

    Status Claim(const std::string& path) override;
    void Prepare(std::span<const std::string> paths) override;
    void Record() override;

private:
    std::map<std::string, std::string> prepared_;
};

}  // namespace qv
