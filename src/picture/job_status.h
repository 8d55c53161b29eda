// What the progress display knows of a running job: how far its parts have got, and the warnings raised so far.

#pragma once

#include <array>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/flags.h"

namespace qv {

struct Device;
struct DocView;
struct Document;
struct PageLayout;
struct Pipeline;

enum class ProgressId {
    SourceStream = 0,
    SourceRead = 1,
    RasterPass = 2,
    Rasterise = 3,
    Translate = 4,
    ReaderOpen = 5,
    OptimisePalette = 6,
    Histogram = 7,
    Rotate = 8,
    Trace = 12,
};

struct ProgressSource {
    ProgressId id;
    int weight;
    std::function<int()> percent;
};

enum class WarningKind : std::uint8_t { General = 1, Preview = 2, Skipped = 4 };

constexpr Flags<WarningKind> kAllWarningKinds{WarningKind::General, WarningKind::Preview, WarningKind::Skipped};

struct JobWarning {
    Warning number;
    WarningKind kind;
};

// A page of the source that could not be read. The pages before it were converted all the same.
struct LostPage {
    int number;  // From 1.
    Status reason;
};

// One for each open Document, shared by its Devices. It owns nothing that it points to.
struct JobStatus {
    std::list<ProgressSource> progress;
    std::vector<JobWarning> warnings;
    std::size_t warningsSeen = 0;
    std::vector<LostPage> lostPages;  // Until they are shown.
    int pageIndex = 0;                // The current entry of the source's page list.
    std::size_t colourCount = 0;      // Of a drawing, once it has been rasterised for the display.
    Device* source = nullptr;
    Device* dest = nullptr;
    Document* document = nullptr;
    DocView* view = nullptr;  // Null in a conversion.
    PageLayout* layout = nullptr;
    Pipeline* pipeline = nullptr;
    std::optional<std::array<std::uint8_t, 256>> lut;  // The Document's histogram equalisation, once it is known.
    // What a conversion refused with Status::OutOfBounds: a setting as KEY=VALUE, or a size that no setting asked for.
    std::string refusedTag;
    std::string refusedFile;  // The file that a conversion could not create or put in place.
};

// Whatever `percent` refers to must live until the source is removed or the list is refilled for the next run.
ProgressSource& JobAddProgress(JobStatus& job, ProgressId id, int weight, std::function<int()> percent);
void JobRemoveProgress(JobStatus& job, const ProgressSource& source);
ProgressSource* JobFindProgress(JobStatus& job, ProgressId id);

// The weighted mean of the sources, 0 to 100.
int JobProgressPercent(const JobStatus& job);

// A warning that is already there is not added again.
void JobAddWarning(JobStatus& job, Warning number, WarningKind kind = WarningKind::General);

// Hands out each warning of those kinds once.
std::optional<Warning> JobNextWarning(JobStatus& job, Flags<WarningKind> kinds = kAllWarningKinds);

struct JobDestSize {
    int width;
    int height;
    int bits;  // At most 24.
};

JobDestSize JobGetDestSize(const JobStatus& job);

}  // namespace qv
