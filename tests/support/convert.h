// Whole conversions for tests. `settings` is blank-separated KEY=VALUE pairs; no factory settings apply.

#pragma once

#include <span>

#include "core/document.h"
#include "support/picture.h"

namespace qv {

struct Converted {
    Status status = Status::Ok;
    ByteVector bytes;  // Of the first page.
    Picture picture;   // When the destination is BMP.
    std::vector<Warning> warnings;
};

// In memory.
Converted Convert(std::string_view sourceKey, ByteVector contents, std::string_view destinationKey = "BMP",
                  std::string_view settings = {});

// A file as a reader may meet it, and what converting it must give.
struct ExpectedOutcome {
    ByteVector file;
    Status status;
    std::vector<Warning> warnings;
    std::string_view what;
};

// Converts each file to BMP and checks its status and warnings.
void ExpectOutcomes(std::string_view sourceKey, std::span<const ExpectedOutcome> cases);

// From a file, for a reader that looks for others beside it.
Converted ConvertFile(std::string_view sourceKey, const std::string& path, std::string_view destinationKey = "BMP",
                      std::string_view settings = {});

// From file to file, with the keys that the extensions give. Further pages go to numbered files.
Status ConvertFileTo(const std::string& sourcePath, const std::string& destinationPath, std::string_view settings = {});

// Reads a BMP file of any flavour that the program writes, without the program's own reader.
Picture DecodeBmp(Bytes file);

// A plain Windows BMP file of 1, 4, 8 or 24 bits. The values, from the top row down, are indices or 0xRRGGBB.
ByteVector MakeBmp(int width, int height, int bits, const std::vector<std::uint32_t>& values, Palette palette = {});

// The Documents of a program without windows.
struct TestDocuments : DocumentHost {
    explicit TestDocuments(std::string_view settings = {});

    void ReportResult(Status status, const JobStatus&) override { results.push_back(status); }

    TagList tags;
    DocList list{*this, tags};
    std::vector<Status> results;
};

}  // namespace qv
