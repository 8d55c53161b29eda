// Dash and fill patterns: those of the resource file, loaded when first used, and a picture's own.

#pragma once

#include <map>

#include "picture/ops.h"

namespace qv {

struct IFile;

// For each pixel of one period, whether the pen is down. Empty for a solid line.
using DashPattern = std::vector<bool>;

struct PatternRun {
    int length;  // Never 0.
    bool isInk;  // Else it is background.
};

// Repeats from the page's origin in both directions. Without rows it is solid.
struct FillPatternRecord {
    int width = 0;
    std::vector<std::vector<PatternRun>> rows;
};

// BadPattern unless the runs make up exactly the stated rows.
Status ScanSetPattern(const op::FillPattern& pattern, FillPatternRecord& record);

// A style that has no pattern, or whose pattern is missing or damaged, is solid.
class StandardPatterns {
public:
    explicit StandardPatterns(IFile* resources) : resources_{resources} {}

    const DashPattern& Dashes(std::int16_t lineStyle);
    const FillPatternRecord& Hatch(FillStyle style);

private:
    IFile* resources_;
    std::map<std::int16_t, DashPattern> dashes_;
    std::map<FillStyle, FillPatternRecord> hatches_;
};

}  // namespace qv
