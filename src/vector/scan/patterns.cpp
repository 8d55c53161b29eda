// Reading dash and fill patterns.

#include "vector/scan/patterns.h"

#include "base/fields.h"
#include "base/indexed_file.h"

namespace qv {
namespace {

// Turns pattern resources and lists of runs into dashes for each pixel and rows of ink and
// background. StandardPatterns keeps what it loads in two maps and hands out references to the
// entries. Hatches and a picture's own patterns both go through ScanSetPattern, so one check
// covers the two. A load that fails is kept as an empty pattern, which paints solid and is not
// tried again.
constexpr int kLineStyleBits = 0x0FFF;
constexpr std::uint16_t kDashResources[] = {36, 37, 38, 39, 40, 41, 37};  // For the styles from 1 on.
constexpr std::size_t kFirstDashRun = 2;                                  // After the period and a count.
constexpr int kDot = 255;                                                 // One pixel that the period does not count.

struct HatchSet {
    std::uint16_t firstResource;  // There is one for each row.
    std::int16_t size;
};

// The place in the table is the style less FirstHatch, so the entries must follow the order of
// FillStyle up to LastHatch.
constexpr HatchSet kHatchSets[] = {{42, 4}, {46, 8}, {54, 8}, {78, 8}, {62, 8}, {70, 8}, {86, 8}};

std::vector<std::int16_t> LoadWords(IFile* resources, std::uint16_t id) {
    ByteVector bytes;
    std::vector<std::int16_t> words;
    if (ResLoad(resources, id, bytes) != Status::Ok)
        return words;
    for (FieldReader in{bytes}; in.Remaining() >= sizeof(std::int16_t);)
        words.push_back(in.I16());
    return words;
}

DashPattern LoadDashes(IFile* resources, int style) {
    if (style < 1 || style > std::ssize(kDashResources))
        return {};
    const std::vector<std::int16_t> words = LoadWords(resources, kDashResources[style - 1]);
    DashPattern pattern;
    // Words 10, 4, 6, 2, 255, 2 give 6 pixels down, 2 up, a dot down and 2 up: 11 pixels for a
    // period of 10. The size is tested first, so an empty list never reaches words[0].
    for (std::size_t run = kFirstDashRun, counted = 0; run < words.size() && std::cmp_less(counted, words[0]); ++run) {
        const bool dot = words[run] == kDot;
        const std::size_t length = dot ? 1 : std::clamp<std::int64_t>(words[run], 0, words[0] - counted);
        pattern.insert(pattern.end(), length, run % 2 == 0);
        counted += dot ? 0 : length;
    }
    return pattern;
}

FillPatternRecord ScanLoadHatch(IFile* resources, FillStyle style) {
    if (style < FillStyle::FirstHatch || style > FillStyle::LastHatch)
        return {};
    const HatchSet& set = kHatchSets[static_cast<int>(style) - static_cast<int>(FillStyle::FirstHatch)];
    op::FillPattern pattern{set.size, set.size, {}};
    for (int row = 0; row < set.size; ++row) {
        const std::vector<std::int16_t> words = LoadWords(resources, set.firstResource + row);
        // A missing row adds no runs; with the other rows exactly full, the count then falls short
        // and ScanSetPattern refuses the whole hatch.
        if (!words.empty())
            pattern.runs.insert(pattern.runs.end(), words.begin() + 1, words.end());
    }
    FillPatternRecord record;
    return ScanSetPattern(pattern, record) == Status::Ok ? record : FillPatternRecord{};
}

}  // namespace

Status ScanSetPattern(const op::FillPattern& pattern, FillPatternRecord& record) {
    record = {pattern.width, {}};
    int left = 0;
    bool isInk = true;
    for (const std::int16_t length : pattern.runs) {
        // A row opens only when a run arrives and the last row is full. With width 8, the runs 0,
        // 8, 3, 5 give a row of background, then one of 3 ink and 5 background; the 0 swaps the
        // colour and is not stored.
        if (left == 0) {
            record.rows.emplace_back();
            left = pattern.width;
            isInk = true;
        }
        if (length < 0 || length > left || pattern.width <= 0)
            return Status::BadPattern;
        if (length > 0)
            record.rows.back().push_back({length, isInk});
        left -= length;
        isInk = !isInk;
    }
    return left == 0 && std::ssize(record.rows) == pattern.rows ? Status::Ok : Status::BadPattern;
}

const DashPattern& StandardPatterns::Dashes(std::int16_t lineStyle) {
    const auto [entry, isNew] = dashes_.try_emplace(lineStyle);
    if (isNew)
        entry->second = LoadDashes(resources_, lineStyle & kLineStyleBits);
    return entry->second;
}

const FillPatternRecord& StandardPatterns::Hatch(FillStyle style) {
    const auto [entry, isNew] = hatches_.try_emplace(style);
    if (isNew)
        entry->second = ScanLoadHatch(resources_, style);
    return entry->second;
}

}  // namespace qv
