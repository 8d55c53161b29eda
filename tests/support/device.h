// Devices that stand alone, for testing a reader, a writer or a stage without the rest of a conversion.

#pragma once

#include "base/indexed_file.h"
#include "base/memory_stream.h"
#include "picture/device.h"
#include "support/picture.h"

namespace qv {

// A Device with its own memory Stream, OpStream, tags, JobStatus and resource file.
struct TestDevice : Device {
    // Without contents the Stream is for writing. `settings` is blank-separated KEY=VALUE pairs.
    explicit TestDevice(std::string_view formatKey, std::string_view settings = {});
    TestDevice(std::string_view formatKey, ByteVector contents, std::string_view settings = {});
    ~TestDevice();

    std::unique_ptr<MemoryStream> file;
    OpStream ops;
    TagList settingsList;
    JobStatus job;
    std::unique_ptr<IFile> resourceFile;
};

void SetTags(TagList& tags, std::string_view settings);

// Opens the reader that the table has for the Device's key.
Status OpenReader(Device& source);

struct RasterResult {
    Status status = Status::Ok;
    std::vector<Picture> pages;
    std::vector<Warning> warnings;
};

// Drains an open raster reader as the pipeline does, and puts its bands together.
RasterResult ReadPages(Device& source);

// Opens and drains the reader of that key.
RasterResult ReadRaster(std::string_view key, ByteVector contents, std::string_view settings = {});

}  // namespace qv
